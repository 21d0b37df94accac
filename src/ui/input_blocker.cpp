#include "ui/input_blocker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

InputBlocker::InputBlocker(QWidget* window) : QObject(window), window_(window) {}

InputBlocker::~InputBlocker()
{
    if (blocked_ && qApp)
        qApp->removeEventFilter(this);
}

void InputBlocker::setBlocked(bool blocked)
{
    if (blocked == blocked_)
        return;
    blocked_ = blocked;
    if (!blocked) {
        qApp->removeEventFilter(this);
        return;
    }
    qApp->installEventFilter(this);
    // A button held down when the blocking starts must not click when it is
    // let go later: its release never arrives, so it is let up now (as
    // disabling it would do).
    if (window_)
        for (QAbstractButton* button : window_->findChildren<QAbstractButton*>())
            if (button->isDown())
                button->setDown(false);
}

bool InputBlocker::IsUserInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
        return true;
    default:
        return false;
    }
}

bool InputBlocker::aimedAtWindow(QObject* target, const QEvent* event) const
{
    if (!window_)
        return false;
    // Presses and the wheel are stopped at the window itself too: the
    // toolkit moves the focus to the control under the pointer before the
    // control's own filters see them. Releases go on to the window, so that
    // it lets go of the control pressed last; the control never gets them.
    if (target->isWindowType()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
            return static_cast<QWindow*>(target) == window_->windowHandle();
        default:
            return false;
        }
    }
    // A shortcut belongs to the control it was made for.
    while (target && !target->isWidgetType())
        target = target->parent();
    auto* widget = static_cast<QWidget*>(target);
    return widget && (widget == window_ || window_->isAncestorOf(widget));
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event)
{
    if (blocked_ && IsUserInput(event) && aimedAtWindow(watched, event)) {
        // An accepted override keeps the key from being taken as a shortcut;
        // the key itself is swallowed next.
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
