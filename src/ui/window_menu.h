#pragma once
#include <QToolButton>

class MainWindow;
class QAction;
class QMenu;
class RememberedSettings;

// The button under the strip, at the right of the checksum line, with the
// main window's menu: the blank check of the chip, the bench of several
// programmers, the files loaded last
// (one is loaded as the open button loads a file) and the language of the
// windows (applied at once and
// remembered). Placed in the row the checksum line added, so the drawn layout
// above stays as it was.
class WindowMenu : public QToolButton {
    Q_OBJECT
public:
    WindowMenu(MainWindow& window, RememberedSettings& settings);

    QMenu* recentMenu() const { return recent_; }
    QAction* vietnameseAction() const { return vietnamese_; }
    QAction* englishAction() const { return english_; }
    QAction* blankCheckAction() const { return blankCheck_; }
    QAction* benchAction() const { return bench_; }

    // The menu's own captions in the language now in use.
    void retranslate();

private:
    void fillRecent();
    void chooseLanguage(bool english);
    // The bench over the window: the programmers of the other ports.
    void openBench();

    MainWindow& window_;
    RememberedSettings& settings_;
    QMenu* menu_ = nullptr;
    QMenu* recent_ = nullptr;
    QMenu* language_ = nullptr;
    QAction* vietnamese_ = nullptr;
    QAction* english_ = nullptr;
    QAction* blankCheck_ = nullptr;
    QAction* bench_ = nullptr;
    QAction* classic_ = nullptr;
};
