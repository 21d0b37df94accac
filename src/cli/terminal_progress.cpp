/*
 * Turns a label, a position, a maximum and an elapsed time into one line of text and rewrites that
 * line in place on a terminal. The setters store the state, and the drawing step passes it to a
 * formatting function that touches no terminal. A maximum has to be set before a position can show
 * a bar. Accepting a new maximum, resetting or connecting puts the position back to -1, which
 * leaves the label alone and makes the next position restart the clock for the rate.
 */
#include "cli/terminal_progress.h"

#include "cli/cli_texts.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int kBarCells = 24;
constexpr double kRateAfterSeconds = 0.5;

QString Rate(double bytesPerSecond)
{
    if (bytesPerSecond >= 1024.0)
        return QStringLiteral("%1 KB/s").arg(bytesPerSecond / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 B/s").arg(qint64(std::lround(bytesPerSecond)));
}

QString Duration(double seconds)
{
    // Rounded up, so that a remainder under a second still shows as 0:01; 61.2 s becomes 62 and
    // reads 1:02.
    const qint64 s = qint64(std::ceil(seconds));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

int TerminalWidth(std::FILE* out)
{
    winsize size{};
    // When the size can't be read or is under 40 columns, the line is laid out for 80; wider
    // terminals count as 160 at most.
    if (::ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col >= 40)
        return std::min<int>(size.ws_col, 160);
    return 80;
}

} // namespace

QString StatusWithoutPercent(const QString& status)
{
    static const QRegularExpression percent(QStringLiteral("\\s*-?\\d+%$"));
    return QString(status).remove(percent);
}

QString ProgressLine(const QString& label, double position, double maximum, double elapsed, int width)
{
    // The bar and the percentage, then what fits of the rate and the time left.
    QStringList tail;
    if (maximum > 0 && position >= 0) {
        const double fraction = std::clamp(position / maximum, 0.0, 1.0);
        // Rounded down like the percentage, so a full bar and 100% appear only at the maximum:
        // 99.9% fills 23 of the 24 cells and reads 99%.
        const int filled = int(std::floor(fraction * kBarCells));
        tail << QStringLiteral(" [%1%2] %3%")
                    .arg(QString(filled, QLatin1Char('#')), QString(kBarCells - filled, QLatin1Char('.')))
                    .arg(int(std::floor(fraction * 100.0)), 3);
        if (elapsed >= kRateAfterSeconds && position > 0) {
            const double rate = position / elapsed;
            tail << QStringLiteral("  ") + Rate(rate);
            if (position < maximum)
                tail << QStringLiteral("  ") + Say(cli_texts::kTimeLeft).arg(Duration((maximum - position) / rate));
        }
    }
    // The last column stays free: a line that wrapped could not be erased by the carriage return,
    // which only reaches the current row.
    const int columns = std::max(0, width - 1);
    // The time left is dropped first, then the rate; the label gets whatever the tail leaves.
    while (tail.size() > 1 && tail.join(QString()).size() > columns)
        tail.removeLast();
    const QString end = tail.join(QString()).left(columns);
    return label.left(std::max<qsizetype>(0, columns - end.size())) + end;
}

TerminalProgress::TerminalProgress(std::FILE* out, bool enabled, Clock& clock)
    : out_(out), enabled_(enabled), clock_(clock)
{
    if (enabled_)
        width_ = TerminalWidth(out_);
}

void TerminalProgress::setStatus(const QString& text)
{
    const QString label = StatusWithoutPercent(text);
    if (label == label_)
        return;
    label_ = label;
    draw(false);
}

void TerminalProgress::setProgressMax(double maximum)
{
    // Written as a negation so that NaN is turned away too.
    if (!(maximum > 0) || !std::isfinite(maximum))
        return;
    maximum_ = maximum;
    position_ = -1;
}

void TerminalProgress::showProgress(double position)
{
    if (!std::isfinite(position))
        return;
    // A position that moves backwards counts as a new transfer, so the rate is not averaged over
    // the earlier one.
    if (position_ < 0 || position < position_)
        startedAt_ = clock_.now();
    position_ = position;
    draw(position >= maximum_);
}

void TerminalProgress::resetProgress()
{
    position_ = -1;
    clearLine();
}

void TerminalProgress::connected()
{
    position_ = -1;
    clearLine();
}

void TerminalProgress::clearLine()
{
    if (!lineShown_)
        return;
    std::fputs("\r\x1b[K", out_);
    std::fflush(out_);
    lineShown_ = false;
}

void TerminalProgress::draw(bool now)
{
    if (!enabled_)
        return;
    const double t = clock_.now();
    // A skipped redraw is not queued; the stored state shows with the next draw. Reaching the
    // maximum passes `now`, so the final position isn't lost here.
    if (!now && lastDraw_ >= 0 && t - lastDraw_ < kRedrawSeconds)
        return;
    lastDraw_ = t;
    const QString line = ProgressLine(label_, position_, maximum_, t - startedAt_, width_);
    std::fputs("\r\x1b[K", out_);
    std::fputs(line.toUtf8().constData(), out_);
    std::fflush(out_);
    lineShown_ = true;
}
