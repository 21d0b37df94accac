#pragma once
#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;

// Keeps the user's input away from one window and its controls while the
// program works in it, without changing how they look: QWidget::setEnabled
// would grey out the status line, the progress strip and every picture.
//
// While blocking, an event filter on the application swallows the mouse
// (presses, releases, moves, wheel), keyboard, shortcut, context-menu, touch,
// tablet and drag events aimed at the window or at a control inside it, and
// the tool tips, so the user can neither start anything nor move the focus.
// (The press that would give a control the focus is stopped before it
// reaches the window's controls.)
// Repaints, timers and everything else go on. Other windows are untouched,
// the modal windows opened over this one included, even when it is their
// parent.
class InputBlocker : public QObject {
    Q_OBJECT
public:
    explicit InputBlocker(QWidget* window);
    ~InputBlocker() override;

    void setBlocked(bool blocked);
    bool blocked() const { return blocked_; }

    // True for the kinds of event the blocker swallows.
    static bool IsUserInput(const QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window itself or a control inside it (not a window of its own).
    bool aimedAtWindow(QObject* target, const QEvent* event) const;

    QPointer<QWidget> window_;
    bool blocked_ = false;
};
