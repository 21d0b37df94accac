// The help's option lines line up on the terminal in both languages, and the
// command line speaks the system's language unless --lang says otherwise.
#include "cli/cli_options.h"
#include "cli/cli_texts.h"
#include "cli/help_layout.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Where each option line's description begins, as the terminal shows it.
std::vector<std::pair<QString, int>> DescriptionColumns(const QString& help)
{
    // The lazy first group stops at the first run of two or more spaces, so an option keeps the
    // single space before its placeholder. A line with no such gap and description after it does
    // not match and is left out of the result.
    static const QRegularExpression optionLine(QStringLiteral("^(  -\\S.*?\\S)(  +)(\\S.*)$"));
    std::vector<std::pair<QString, int>> out;
    for (const QString& line : help.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = optionLine.match(line);
        // The column is the option's width on the terminal plus the spaces after it: "  --port
        // THIẾT_BỊ" takes 17 columns, and a gap of 6 puts the description at 23.
        if (m.hasMatch())
            out.emplace_back(m.captured(1), DisplayWidth(m.captured(1)) + int(m.captured(2).size()));
    }
    return out;
}

TEST(CliHelp, OptionDescriptionsLineUpInBothLanguages)
{
    for (const CliLanguage language : {CliLanguage::Vietnamese, CliLanguage::English}) {
        SCOPED_TRACE(language == CliLanguage::English ? "English" : "Vietnamese");
        SetCliLanguage(language);
        const QString help = AlignedHelp(Say(cli_texts::kHelp));
        const auto columns = DescriptionColumns(help);
        // Without a minimum count, a pattern that matched nothing would leave the loop below empty
        // and the test would pass.
        ASSERT_GE(columns.size(), 15u);
        for (const auto& [option, column] : columns)
            EXPECT_EQ(column, kHelpColumn) << option.toStdString();
    }
    // The loop ends with English set, and the next check looks for a Vietnamese line.
    SetCliLanguage(CliLanguage::Vietnamese);
    // The placeholder that took three bytes too many in UTF-8.
    EXPECT_TRUE(AlignedHelp(Say(cli_texts::kHelp)).contains(QStringLiteral(u"  --port THIẾT_BỊ      thiết bị")));
}

TEST(CliHelp, AlignedHelpKeepsWhatIsNoOptionLine)
{
    const QString help = QStringLiteral(u"Lệnh:\n  --ñame X  text\n  --a-very-long-option-name  text\n"
                                        "                       more\n  -q\n");
    // With column 14, "  --ñame X" is 10 wide and gets 4 spaces. The long option already ends past
    // 14 and keeps its gap of two; the continuation line and the bare -q come back unchanged.
    EXPECT_EQ(AlignedHelp(help, 14), QStringLiteral(u"Lệnh:\n  --ñame X    text\n  --a-very-long-option-name  text\n"
                                                    "                       more\n  -q\n"));
    // A decomposed tone mark takes no column.
    EXPECT_EQ(DisplayWidth(QStringLiteral(u"e\u0301")), 1);
}

// Sets the four variables for one case, and puts them back.
class LanguageEnvironment {
public:
    LanguageEnvironment(const char* language, const char* all, const char* messages, const char* lang)
    {
        // Same order as kNames, because the loop pairs the two arrays by index.
        const char* values[] = {language, all, messages, lang};
        for (int i = 0; i < 4; ++i) {
            // Read before qputenv overwrites it; the destructor has no other copy.
            saved_[i] = qgetenv(kNames[i]);
            qputenv(kNames[i], values[i]);
        }
    }
    ~LanguageEnvironment()
    {
        for (int i = 0; i < 4; ++i)
            qputenv(kNames[i], saved_[i]);
    }

private:
    static constexpr const char* kNames[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    QByteArray saved_[4];
};

TEST(CliLanguageChoice, TheSystemsLanguageUnlessLangSaysOtherwise)
{
    struct Case {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        QStringList extra;
        CliLanguage expected;
    };
    // The rows fix the precedence: --lang, then LANGUAGE, LC_ALL, LC_MESSAGES, LANG, where an
    // empty value passes the choice on. In a LANGUAGE list the first entry wins, so "en_US:vi"
    // gives English over a Vietnamese LANG. With nothing set, or with C.UTF-8, the result is
    // Vietnamese.
    const Case cases[] = {
        {"", "", "", "", {}, CliLanguage::Vietnamese},
        {"", "", "", "C.UTF-8", {}, CliLanguage::Vietnamese},
        {"", "", "", "en_GB.UTF-8", {}, CliLanguage::English},
        {"", "", "", "vi_VN.UTF-8", {}, CliLanguage::Vietnamese},
        {"en_US:vi", "", "", "vi_VN.UTF-8", {}, CliLanguage::English},
        {"vi:en", "en_US.UTF-8", "", "", {}, CliLanguage::Vietnamese},
        {"", "vi_VN.UTF-8", "en_US.UTF-8", "en_US.UTF-8", {}, CliLanguage::Vietnamese},
        {"", "", "en_US.UTF-8", "vi_VN.UTF-8", {}, CliLanguage::English},
        {"", "", "", "en_US.UTF-8", {"--lang", "vi"}, CliLanguage::Vietnamese},
        {"", "", "", "vi_VN.UTF-8", {"--lang", "en"}, CliLanguage::English},
    };
    for (const Case& c : cases) {
        // Must exist before ParseArguments runs, which the expected language depends on; it is
        // destroyed at the end of each pass, so no row sees the values of the one before.
        LanguageEnvironment env(c.language, c.all, c.messages, c.lang);
        SCOPED_TRACE(std::string(c.language) + "|" + c.all + "|" + c.messages + "|" + c.lang);
        const ParsedArguments p = ParseArguments(QStringList{"--chip", "ATMega8", "identify"} + c.extra);
        ASSERT_FALSE(p.error);
        EXPECT_EQ(p.options.language, c.expected);
    }
}

} // namespace
