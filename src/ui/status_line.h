#pragma once
#include <QLabel>

// The main window's status line: a one-line label that never cuts a text off
// unseen. A text wider than the line ends in "…" where it is cut, and the
// pointer resting on the line shows it whole. text() stays the whole text.
class StatusLine : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Whether the text is wider than the line (and shown cut).
    bool textCut() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
