/*
 * Paints the label itself only when its text is too wide, and leaves the normal case to QLabel.
 * Painting and the tooltip both ask textCut(), so they agree on when a text is cut.
 */
#include "ui/status_line.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

bool StatusLine::textCut() const
{
    // A text exactly as wide as the contents still fits.
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void StatusLine::paintEvent(QPaintEvent* event)
{
    if (!textCut()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // QLabel's own painting is skipped on this path, so the frame, alignment, palette and enabled
    // state have to be applied here.
    drawFrame(&painter);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}

bool StatusLine::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        if (textCut())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}
