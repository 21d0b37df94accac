#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QWidget;
class StatusDisplay;

// The status line as the pointer moves over the main window: a button's hint
// while the pointer is on it (the text it covered comes back when it leaves),
// and over the window's own surface or a disabled button the surface hint
// with the last result. A move over a list, label or check box leaves the
// line as it is.
class ButtonHints : public QObject {
    Q_OBJECT
public:
    // Watches `window` and its buttons that have a hint.
    ButtonHints(QWidget* window, StatusDisplay& display, std::function<QString()> surfaceHint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSurfaceHint();

    QWidget* window_;
    StatusDisplay& display_;
    std::function<QString()> surfaceHint_;
};
