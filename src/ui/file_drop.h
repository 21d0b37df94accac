#pragma once
#include <QObject>

class MainWindow;

// Files dropped on the main window: the first local file among them is
// loaded as `corvena FILE` loads one (MainWindow::openFileWhenIdle: HEX or
// binary by its name and first bytes, once the window is idle). Anything
// else dropped (text, a link, a folder) is refused while it is dragged.
class FileDrop : public QObject {
    Q_OBJECT
public:
    // Watches `window` and lets it take drops; owned by the window.
    explicit FileDrop(MainWindow& window);

    // The window's drag and drop events (the tests hand them in here: the
    // offscreen platform delivers no drags).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainWindow& window_;
};
