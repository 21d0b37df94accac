#include "cli/cli_texts.h"
#include "cli/terminal_progress.h"
#include "sim/fake_time.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// What the display wrote to its stream.
QByteArray Written(std::FILE* f)
{
    std::fflush(f);
    QByteArray out;
    std::rewind(f);
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        out.append(chunk, qsizetype(n));
    return out;
}

} // namespace

TEST(ProgressLine, BarPercentRateAndTimeLeft)
{
    SetCliLanguage(CliLanguage::English);
    // Nothing moved yet, or no maximum: the label alone.
    EXPECT_EQ(ProgressLine(QStringLiteral("Reading chip ..."), -1, 8192, 0, 80), QStringLiteral("Reading chip ..."));
    EXPECT_EQ(ProgressLine(QStringLiteral("Connecting"), 10, 0, 3, 80), QStringLiteral("Connecting"));
    // Too early for a rate.
    EXPECT_EQ(ProgressLine(QStringLiteral("Reading chip ..."), 2048, 8192, 0.1, 80),
              QStringLiteral("Reading chip ... [######..................]  25%"));
    // 4096 of 8192 bytes in 2 s: 2 KB/s, 2 s left.
    EXPECT_EQ(ProgressLine(QStringLiteral("Writing chip ..."), 4096, 8192, 2.0, 80),
              QStringLiteral("Writing chip ... [############............]  50%  2.0 KB/s  0:02 left"));
    // Done: no time left shown; below 1 KB/s in bytes.
    EXPECT_EQ(ProgressLine(QStringLiteral("x"), 512, 512, 1.0, 80), QStringLiteral("x [########################] 100%  512 B/s"));
    // A position past the maximum is shown as full, never more.
    EXPECT_TRUE(ProgressLine(QStringLiteral("x"), 600, 512, 0.1, 80).endsWith(QStringLiteral("] 100%")));
    // On a narrow terminal the label gives way first, then the time left and
    // the rate; the line never reaches the last column (no wrap).
    const QString label = QStringLiteral("A long status text that does not fit");
    EXPECT_EQ(ProgressLine(label, 100, 200, 1.0, 80),
              QStringLiteral("A long status text that doe [############............]  50%  100 B/s  0:01 left"));
    EXPECT_EQ(ProgressLine(label, 100, 200, 1.0, 50), QStringLiteral("A long s [############............]  50%  100 B/s"));
    EXPECT_EQ(ProgressLine(label, 100, 200, 1.0, 30).size(), 29);
    SetCliLanguage(CliLanguage::Vietnamese);
}

TEST(ProgressLine, StatusWithoutTheOperationsPercentage)
{
    EXPECT_EQ(StatusWithoutPercent(QStringLiteral(u"Đang ghi chip ... 37%")), QStringLiteral(u"Đang ghi chip ..."));
    EXPECT_EQ(StatusWithoutPercent(QStringLiteral("Reading EEPROM ... -3%")), QStringLiteral("Reading EEPROM ..."));
    EXPECT_EQ(StatusWithoutPercent(QStringLiteral("Writing lock bits")), QStringLiteral("Writing lock bits"));
}

TEST(TerminalProgress, DrawsOnlyWhenEnabledAndClearsItsLine)
{
    FakeClock clock;
    {
        std::FILE* f = std::tmpfile();
        TerminalProgress off(f, false, clock);
        off.setStatus(QStringLiteral("Reading chip ..."));
        off.setProgressMax(100);
        off.showProgress(50);
        off.showProgress(100);
        off.clearLine();
        EXPECT_TRUE(Written(f).isEmpty());
        std::fclose(f);
    }
    {
        std::FILE* f = std::tmpfile();
        TerminalProgress on(f, true, clock);
        on.setStatus(QStringLiteral("Reading chip ... 0%"));
        on.setProgressMax(100);
        clock.advance(TerminalProgress::kRedrawSeconds);
        on.showProgress(10);
        clock.advance(0.01);
        on.showProgress(20);  // too soon after the last drawing: skipped
        clock.advance(TerminalProgress::kRedrawSeconds);
        on.showProgress(30);
        on.showProgress(100);  // the end is always drawn
        on.resetProgress();
        const QByteArray out = Written(f);
        EXPECT_EQ(out.count("\r\x1b[K"), 5);  // status, 10, 30, 100, then cleared
        EXPECT_TRUE(out.contains(" 10%"));
        EXPECT_FALSE(out.contains(" 20%"));
        EXPECT_TRUE(out.contains(" 30%"));
        EXPECT_TRUE(out.contains("100%"));
        EXPECT_TRUE(out.endsWith("\r\x1b[K"));
        EXPECT_FALSE(out.contains('\n'));
        std::fclose(f);
    }
}
