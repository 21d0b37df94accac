/*
 * Turns mouse movement over the main window into status line text, through one event filter
 * installed on the window and on the buttons whose table row has a hint. The surface text is
 * fetched anew for each move that shows it, so it follows whatever the supplied function returns
 * at that moment.
 */
#include "ui/button_hints.h"

#include "ui/hints.h"
#include "ui/main_buttons.h"
#include "ui/status_display.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

ButtonHints::ButtonHints(QWidget* window, StatusDisplay& display, std::function<QString()> surfaceHint)
    : QObject(window), window_(window), display_(display), surfaceHint_(std::move(surfaceHint))
{
    window->installEventFilter(this);
    for (const MainButtonRow& row : MainButtonTable())
        if (row.hint)
            if (auto* b = window->findChild<QPushButton*>(QString::fromLatin1(row.objectName)))
                b->installEventFilter(this);
}

void ButtonHints::showSurfaceHint()
{
    // The last result stays readable with it.
    display_.setStatus(display_.withResult(surfaceHint_()));
}

bool ButtonHints::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Leave)
        display_.endHint(watched);
    if (event->type() != QEvent::MouseMove)
        return QObject::eventFilter(watched, event);
    const auto* move = static_cast<QMouseEvent*>(event);
    if (watched == window_) {
        // Only the window's own surface (a disabled button counts as it).
        QWidget* child = window_->childAt(move->position().toPoint());
        auto* overButton = qobject_cast<QPushButton*>(child);
        // No child means bare surface. A label or list is a child but no QPushButton, so the cast
        // gives null and the line stays untouched.
        if (!child || (overButton && !overButton->isEnabled()))
            showSurfaceHint();
        return false;
    }
    auto* b = qobject_cast<QPushButton*>(watched);
    // With a mouse button held the move goes on to the button itself, so pressing and dragging off
    // it works as usual.
    if (b && b->parentWidget() == window_ && move->buttons() == Qt::NoButton) {
        if (b->isEnabled())
            display_.showHint(b, HintForControl(b->objectName()));
        else
            showSurfaceHint();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
