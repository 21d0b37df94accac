/*
 * Keeps the wanted status text and progress in members and copies them to the controls later.
 * Setters change the members, raise a changed flag and tell the pacer, which calls put() to write
 * what is flagged; flush() is used where the change must not wait. connectedShown_ records whether
 * the line holds the connected text, which decides if a new result or programmer name rewrites it.
 * A hint covers the line for a while and is undone from a saved HintCover.
 */
#include "ui/status_display.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ui/twips.h"

#include <QLabel>
#include <QProgressBar>
#include <utility>

StatusDisplay::StatusDisplay(QLabel* status, QLabel* strip, QProgressBar* bar, Clock& clock, QObject* parent)
    : QObject(parent),
      status_(status),
      strip_(strip),
      bar_(bar),
      pacer_(new RepaintPacer(clock, [this] { put(); }, this)),
      statusText_(status->text())
{
}

void StatusDisplay::show(const SessionEvent& event)
{
    using Kind = SessionEvent::Kind;
    switch (event.kind) {
    case Kind::Status:
        setStatus(event.text);
        break;
    case Kind::Result:
        setResult(event.text);
        break;
    case Kind::ProgressRange:
        setProgressMax(event.value);
        break;
    case Kind::Progress:
        showProgress(event.value);
        break;
    case Kind::ProgressReset:
        resetProgress();
        break;
    case Kind::ProgressIdle:
        setProgressIdle();
        break;
    case Kind::ProgressShown:
        setBarVisible(true);
        break;
    case Kind::Connected:
        setConnected(event.text);
        break;
    case Kind::ProgrammerNamed:
        setProgrammer(event.text);
        break;
    default:
        break;
    }
}

void StatusDisplay::setStatus(const QString& text)
{
    // From here on a new result or programmer name is only stored, and does not overwrite this
    // text.
    connectedShown_ = false;
    showStatusText(text);
}

void StatusDisplay::setConnected(const QString& text)
{
    progress_.valueToZero();
    progressChanged_ = true;
    connectedText_ = text;
    connectedShown_ = true;
    showStatusText(withResult(text));
    bar_->setVisible(false);
    pacer_->flush();  // connected (an operation's end): shown at once
}

void StatusDisplay::setProgrammer(const QString& identity)
{
    // "ABC;1.0" gives the name "ABC"; without a semicolon the whole identity is the name.
    programmer_ = identity.section(QLatin1Char(';'), 0, 0).trimmed();
    status_->setToolTip(identity);
    if (connectedShown_)
        showStatusText(withResult(connectedText_));
    pacer_->flush();
}

void StatusDisplay::setResult(const QString& text)
{
    result_ = text;
    if (connectedShown_)
        showStatusText(withResult(connectedText_));
    pacer_->flush();
}

QString StatusDisplay::withResult(const QString& text) const
{
    QString line = text;
    // The name belongs to the connected text alone. With connected text "Ready", programmer "ABC"
    // and a result "Done", the line is "Ready (ABC)", the separator, then "Done".
    if (!programmer_.isEmpty() && text == connectedText_)
        line += QStringLiteral(" (%1)").arg(programmer_);
    return result_.isEmpty() ? line : line + storedText(texts::kResultSeparator) + result_;
}

void StatusDisplay::showStatusText(const QString& text)
{
    statusText_ = text;
    statusChanged_ = true;
    pacer_->changed();
}

void StatusDisplay::put()
{
    // Each flag is cleared as its part is written, so several changes between two repaints cost
    // one write with the latest value.
    if (statusChanged_) {
        statusChanged_ = false;
        status_->setText(statusText_);
    }
    if (progressChanged_) {
        progressChanged_ = false;
        bar_->setValue(static_cast<int>(progress_.value()));
        // Only the strip's width follows the progress; its place and height are read back and
        // kept.
        QRect r = strip_->geometry();
        r.setWidth(TwipsToPixels(progress_.stripWidth()));
        strip_->setGeometry(r);
    }
}

void StatusDisplay::setProgressMax(double maximum)
{
    // The bar takes its new range after the value it was given last.
    pacer_->flush();
    if (progress_.setMaximum(maximum))
        bar_->setMaximum(progress_.barMaximum());
}

void StatusDisplay::showProgress(double position)
{
    if (!progress_.show(position))
        return;
    progressChanged_ = true;
    pacer_->changed();
    // The last unit is shown as soon as it is done.
    if (progress_.value() >= progress_.maximum())
        pacer_->flush();
}

void StatusDisplay::resetProgress()
{
    progress_.reset();
    progressChanged_ = true;
    pacer_->changed();
}

void StatusDisplay::setProgressIdle()
{
    progress_.idle();
    progressChanged_ = true;
    pacer_->changed();
    // Unlike resetProgress(), which leaves the repaint to the pacer, this shows the idle state at
    // once.
    pacer_->flush();
}

void StatusDisplay::setBarVisible(bool visible)
{
    bar_->setVisible(visible);
}

void StatusDisplay::showHint(QObject* button, const QString& hint)
{
    // From one button straight to the next the first cover is kept: it holds
    // what was there before any hint.
    if (!hintCover_ || hintCover_->hint != statusText_)
        hintCover_ = HintCover{button, hint, statusText_, connectedShown_};
    hintCover_->button = button;
    hintCover_->hint = hint;
    setStatus(hint);
}

void StatusDisplay::endHint(QObject* button)
{
    // When the pointer has already reached another button, the cover belongs to that one, and the
    // late leave of the first changes nothing.
    if (!hintCover_ || hintCover_->button != button)
        return;
    const HintCover cover = *std::exchange(hintCover_, std::nullopt);
    if (statusText_ != cover.hint)
        return;  // written since: that text stays
    // The connected line is built anew instead of taken from the cover, because a result or
    // programmer name that came in under the hint was only stored.
    if (cover.coveredConnected) {
        connectedShown_ = true;
        showStatusText(withResult(connectedText_));
    } else {
        setStatus(cover.covered);
    }
}
