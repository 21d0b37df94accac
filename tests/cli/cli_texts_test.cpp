/*
 * Scans source files with regular expressions and holds what they yield against the running
 * translation code. Source reads a file, a pattern cuts out the definitions, Literal turns the
 * quoted pieces into run-time text, and the tests compare languages, placeholders and leftover
 * marks. A pattern that matches nothing would let a loop pass unseen, so minimum counts are
 * asserted alongside. The language set by SetCliLanguage outlives a test, so the tests that switch
 * to English end by switching back to Vietnamese.
 */
#include "base/chip_config.h"
#include "base/english_texts.h"
#include "base/text_language.h"
#include "base/vni_to_unicode.h"
#include "chips/signature.h"
#include "cli/cli_texts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <map>

// The command line's texts, read from the sources so that texts added later
// are checked too: its own in both languages, and the English of every stored
// text the core shows.

namespace {

// A file that cannot be opened gives a null string, in which no pattern matches; for the text
// headers and the signature table the minimum counts then fail.
QString Source(const QString& relative)
{
    QFile file(QStringLiteral(CORVENA_SOURCE_DIR "/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The C++ string literals (adjacent pieces joined) of `text`, escapes undone
// for what the texts use (\n, \", \\, \uXXXX).
QString Literal(const QString& pieces)
{
    // A backslash is matched together with the character after it, so an escaped quote does not
    // end the piece. The pattern contains a parenthesis followed by a quote, hence the re
    // delimiter on the raw string.
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QString out;
    for (auto it = piece.globalMatch(pieces); it.hasNext();) {
        const QString body = it.next().captured(1);
        for (qsizetype i = 0; i < body.size(); ++i) {
            if (body[i] != QLatin1Char('\\') || i + 1 >= body.size()) {
                out.append(body[i]);
                continue;
            }
            const QChar e = body[++i];
            if (e == QLatin1Char('n')) {
                out.append(QLatin1Char('\n'));
            } else if (e == QLatin1Char('u') && i + 4 < body.size()) {
                // Here i stands on the u, so the digits are i + 1 to i + 4. Adding 4 leaves i on
                // the last digit, and the loop's own step goes past it.
                out.append(QChar(char16_t(body.mid(i + 1, 4).toUShort(nullptr, 16))));
                i += 4;
            } else {
                out.append(e);
            }
        }
    }
    return out;
}

// Order and repeats do not count in a set: "%1 of %2" and "%2: %1" agree. One digit is taken, so
// %12 counts as %1.
QSet<QString> Placeholders(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    QSet<QString> found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured(0));
    return found;
}

// Printable ASCII, newline and tab pass; a carriage return does not, which matters for the
// signature texts.
bool Ascii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7E || (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t')))
            return false;
    return true;
}

// A mark digit that the conversion left after a letter that takes marks: a
// typing slip ("a16", "d59").
bool LeftoverMark(const QString& shown)
{
    for (qsizetype i = 1; i < shown.size(); ++i) {
        if (shown[i] < QLatin1Char('1') || shown[i] > QLatin1Char('9'))
            continue;
        // Decomposition splits a converted letter into its bare letter and its marks, so base[0]
        // is plain: when "a16" has become "á6", the 6 follows á, which gives a.
        const QString base = QString(shown[i - 1]).normalized(QString::NormalizationForm_D);
        if (!base.isEmpty() && QStringLiteral("aeiouyAEIOUYdD").contains(base[0]))
            return true;
    }
    return false;
}

struct OwnText {
    QString name, vni, english;
};

std::vector<OwnText> OwnTexts()
{
    std::vector<OwnText> texts;
    // Matches one shape: the name, then two runs of quoted pieces with a comma between them, line
    // breaks allowed between pieces. A definition written otherwise, with a prefixed literal for
    // instance, drops out of the list without an error.
    static const QRegularExpression definition(
        QStringLiteral(R"re(inline constexpr CliText (\w+)\{\s*((?:"(?:[^"\\]|\\.)*"\s*)+),\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\};)re"));
    const QString source = Source(QStringLiteral("cli/cli_texts.h"));
    for (auto it = definition.globalMatch(source); it.hasNext();) {
        const auto m = it.next();
        texts.push_back({m.captured(1), Literal(m.captured(2)), Literal(m.captured(3))});
    }
    return texts;
}

std::map<QString, QString> StoredTexts()
{
    std::map<QString, QString> texts;
    static const QRegularExpression definition(
        QStringLiteral(R"re(inline constexpr char (\w+)\[\]\s*=\s*((?:"(?:[^"\\]|\\.)*"\s*)+);)re"));
    const QString source = Source(QStringLiteral("base/texts.h"));
    for (auto it = definition.globalMatch(source); it.hasNext();) {
        const auto m = it.next();
        texts[m.captured(1)] = Literal(m.captured(2));
    }
    return texts;
}

} // namespace

TEST(CliTexts, OwnTextsInBothLanguagesWithTheSamePlaceholders)
{
    const std::vector<OwnText> texts = OwnTexts();
    ASSERT_GE(texts.size(), 40u);
    for (const OwnText& t : texts) {
        EXPECT_FALSE(t.vni.isEmpty()) << t.name.toStdString();
        EXPECT_FALSE(t.english.isEmpty()) << t.name.toStdString();
        EXPECT_TRUE(Ascii(t.english)) << t.name.toStdString();
        EXPECT_EQ(Placeholders(t.vni), Placeholders(t.english)) << t.name.toStdString();
        const QString shown = VniToUnicode(t.vni);
        EXPECT_FALSE(LeftoverMark(shown)) << t.name.toStdString() << ": " << shown.toStdString();
    }
}

TEST(CliTexts, SayFollowsTheLanguage)
{
    SetCliLanguage(CliLanguage::English);
    // The switch acts on VniToUnicode as well as on Say: under English a stored VNI text comes
    // back as its translation, under Vietnamese it is converted and LookUpStoredText finds
    // nothing.
    EXPECT_EQ(Say(cli_texts::kPortSilent), QStringLiteral("no answer"));
    EXPECT_EQ(VniToUnicode("D9ang d9o5c chip ..."), QStringLiteral("Reading chip ..."));
    SetCliLanguage(CliLanguage::Vietnamese);
    EXPECT_EQ(Say(cli_texts::kPortSilent), QStringLiteral(u"không trả lời"));
    EXPECT_EQ(VniToUnicode("D9ang d9o5c chip ..."), QStringLiteral(u"Đang đọc chip ..."));
    EXPECT_FALSE(LookUpStoredText(QStringLiteral("D9ang d9o5c chip ...")));
}

// Every stored text that the core (the link, the chips, the buffer, the fuses
// and the operations) uses and that is not English already has an English
// text with the same placeholders.
TEST(CliTexts, EnglishForEveryVietnameseTextTheCoreShows)
{
    const std::map<QString, QString> stored = StoredTexts();
    ASSERT_GE(stored.size(), 50u);
    static const QRegularExpression use(QStringLiteral(R"(texts::(k\w+))"));
    QSet<QString> used;
    for (const char* folder : {"link", "chips", "buffer", "fuses", "ops"}) {
        const QDir dir(QStringLiteral(CORVENA_SOURCE_DIR "/") + QLatin1String(folder));
        for (const QString& file : dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}))
            for (auto it = use.globalMatch(Source(QLatin1String(folder) + QLatin1Char('/') + file)); it.hasNext();)
                used.insert(it.next().captured(1));
    }
    ASSERT_GE(used.size(), 40);
    for (const QString& name : used) {
        ASSERT_TRUE(stored.count(name)) << name.toStdString();
        const QString text = stored.at(name);
        // Relies on Vietnamese being active. Under English, VniToUnicode would return the
        // translation, and the texts this test is for would be skipped as ASCII.
        if (Ascii(VniToUnicode(text)))
            continue;
        // The key is the stored VNI text, not the constant's name, so rewording a stored text
        // means its English entry must follow.
        const std::optional<QString> english = EnglishOfStoredText(text);
        ASSERT_TRUE(english) << name.toStdString() << " has no English";
        EXPECT_TRUE(Ascii(*english)) << name.toStdString();
        EXPECT_EQ(Placeholders(*english), Placeholders(text)) << name.toStdString();
    }
    // The signature table's lines typed in VNI.
    static const QRegularExpression vniLine(QStringLiteral(R"re(V\(("(?:[^"\\]|\\.)*")\))re"));
    int lines = 0;
    for (auto it = vniLine.globalMatch(Source(QStringLiteral("chips/signature_table.cpp"))); it.hasNext(); ++lines)
        EXPECT_TRUE(EnglishOfStoredText(Literal(it.next().captured(1)))) << "signature line";
    EXPECT_GE(lines, 4);
}

TEST(CliTexts, SignatureDecodedInEnglish)
{
    SetCliLanguage(CliLanguage::English);
    for (const char* reply : {"1E5106", "1E9307E1D9FFFF", "15C2FD0072", "FFFFFFFFFFFFFF"}) {
        const SignatureResult r = DecodeSignature(QByteArray(reply), QStringLiteral("MCU Atmel AVR"),
                                                  QStringLiteral("ATMega8"), QStringLiteral("ATMega8"), ChipConfig{});
        // The parts of the message are separated by carriage returns, which Ascii rejects.
        const QString text = QString(r.messageText).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        EXPECT_TRUE(Ascii(text)) << text.toStdString();
    }
    SetCliLanguage(CliLanguage::Vietnamese);
}
