#pragma once
#include <QPushButton>

// A push button whose caption wraps onto several lines when it is wider than
// the button ("Write EEprom" on a narrow button). text() stays the caption.
class WrapButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
protected:
    void paintEvent(QPaintEvent* event) override;
};
