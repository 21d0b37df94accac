#pragma once
#include "link/clock.h"
#include "ops/front_end.h"
#include "ui/progress_meter.h"
#include "ui/repaint_pacer.h"

#include <QObject>
#include <QString>
#include <optional>

class QLabel;
class QProgressBar;

// What the main window shows of the work: the status line, the last result
// after the connected text, the progress strip and the (never seen) bar,
// and the buttons' hints that cover the status line while the pointer is on
// them. Values change at every unit of a transfer; they are put on the
// controls through a RepaintPacer.
class StatusDisplay : public QObject {
    Q_OBJECT
public:
    StatusDisplay(QLabel* status, QLabel* strip, QProgressBar* bar, Clock& clock, QObject* parent);

    // A session's status, result and progress events; others are not its own.
    void show(const SessionEvent& event);

    // The status line; the text is shown as given.
    void setStatus(const QString& text);
    // The connected text, and after it the last result while there is one:
    // "Đã kết nối máy nạp ! — Đọc chip xong: ATMega8, 8 KB". The progress
    // value is back at 0 and the bar hidden.
    void setConnected(const QString& text);
    // The programmer's identification: its name (the part before the first
    // ";") follows the connected text, the whole of it is the status line's
    // tooltip; "" for a programmer that gave none.
    void setProgrammer(const QString& identity);
    // Kept until the next operation starts; shown at once when the status
    // line shows the connected text.
    void setResult(const QString& text);
    const QString& result() const { return result_; }
    // `text`, then the result kept, if any.
    QString withResult(const QString& text) const;
    // The status text as it is now (also while it waits for its repaint).
    const QString& statusText() const { return statusText_; }

    void setProgressMax(double maximum);
    void showProgress(double position);
    // Back to 0 at the end of a transfer (the strip keeps its width).
    void resetProgress();
    // As when nothing runs: a stopped or failed operation's end.
    void setProgressIdle();
    void setBarVisible(bool visible);
    const ProgressMeter& meter() const { return progress_; }

    // A button's hint on the status line, and the pointer leaving it: the
    // covered text comes back unless the line was written meanwhile.
    void showHint(QObject* button, const QString& hint);
    void endHint(QObject* button);

    // Whatever waits for its repaint, on the controls now.
    void flush() { pacer_->flush(); }
    RepaintPacer* pacer() const { return pacer_; }

private:
    void showStatusText(const QString& text);
    void put();

    QLabel* status_;
    QLabel* strip_;
    QProgressBar* bar_;
    ProgressMeter progress_;
    RepaintPacer* pacer_;
    QString statusText_;
    bool statusChanged_ = false;
    bool progressChanged_ = false;
    QString result_;
    QString connectedText_;
    QString programmer_;
    bool connectedShown_ = false;
    struct HintCover {
        QObject* button = nullptr;
        QString hint;
        QString covered;
        bool coveredConnected = false;
    };
    std::optional<HintCover> hintCover_;
};
