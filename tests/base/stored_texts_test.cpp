/*
 * Runs the stored texts through VniToUnicode and looks for typing slips in what comes out.
 * StoredTexts parses the source of the header into a map from constant name to text, with
 * DecodeLiteral resolving the escapes. The first test compares a few entries with the compiled
 * constants, which checks the parser itself, and its size check reports a header that could not be
 * read, since that gives an empty map. The other tests search the whole map for bad patterns or
 * compare known texts letter for letter.
 */
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

// Every stored text, read from texts.h itself so that texts added later are
// checked too, and passed through the conversion: none may keep a mark digit
// right after a vowel or a d (a typing slip such as "a16" or "d59").

namespace {

QString DecodeLiteral(const QString& body)
{
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (body[i] != QLatin1Char('\\') || i + 1 >= body.size()) {
            out.append(body[i]);
            continue;
        }
        const QChar e = body[++i];
        if (e == QLatin1Char('u') && i + 4 < body.size()) {
            out.append(QChar(char16_t(body.mid(i + 1, 4).toUShort(nullptr, 16))));
            i += 4;
        } else if (e == QLatin1Char('n')) {
            out.append(QLatin1Char('\n'));
        } else {
            // The character after the backslash stands for itself, which fits an escaped quote or
            // backslash.
            out.append(e);
        }
    }
    return out;
}

std::map<QString, QString> StoredTexts()
{
    std::map<QString, QString> result;
    // The macro must expand to a string literal holding the path, as QStringLiteral accepts
    // nothing else.
    QFile file(QStringLiteral(CORVENA_TEXTS_H));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QString source = QString::fromUtf8(file.readAll());
    // Captures the name and the whole run of quoted pieces behind it. Only definitions of exactly
    // this form are found, so a text declared in another way would not be checked.
    static const QRegularExpression definition(
        QStringLiteral(R"re(inline constexpr char (\w+)\[\]\s*=\s*((?:"(?:[^"\\]|\\.)*"\s*)+);)re"));
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    for (auto it = definition.globalMatch(source); it.hasNext();) {
        const auto m = it.next();
        QString text;
        // The compiler joins neighbouring literals, so the pieces are put together with nothing
        // between them.
        for (auto p = piece.globalMatch(m.captured(2)); p.hasNext();)
            text += DecodeLiteral(p.next().captured(1));
        result[m.captured(1)] = text;
    }
    return result;
}

bool TakesMarks(QChar c)
{
    if (c == QLatin1Char('d') || c == QLatin1Char('D'))
        return true;
    // Decomposition puts the bare letter first, so ế gives e. The letter đ does not decompose and
    // is not listed, so it counts as taking no more marks; plain d is handled above.
    const QString base = QString(c).normalized(QString::NormalizationForm_D);
    return !base.isEmpty() && QStringLiteral("aeiouyAEIOUY").contains(base[0]);
}

} // namespace

TEST(StoredTexts, TheHeaderIsReadAsTheProgramSeesIt)
{
    const auto all = StoredTexts();
    ASSERT_GE(all.size(), 50u);
    EXPECT_EQ(all.at("kConnected"), QString::fromUtf8(texts::kConnected));
    EXPECT_EQ(all.at("kNoConnection"), QString::fromUtf8(texts::kNoConnection));
    EXPECT_EQ(all.at("kErasingStored"), QString::fromUtf8(texts::kErasingStored));
}

TEST(StoredTexts, NoMarkDigitLeftAfterAVowelOnceConverted)
{
    for (const auto& [name, text] : StoredTexts()) {
        const QString shown = VniToUnicode(text);
        // Starts at 1 because each digit is judged by the character before it. "a16" converts to
        // "á6", and since á decomposes to a, the 6 is reported.
        for (qsizetype i = 1; i < shown.size(); ++i) {
            const QChar c = shown[i];
            if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) {
                EXPECT_FALSE(TakesMarks(shown[i - 1]))
                    << name.toStdString() << ": \"" << shown.toStdString() << "\" at " << i;
            }
        }
    }
}

TEST(StoredTexts, KnownTextsShowAsVietnamese)
{
    EXPECT_EQ(VniToUnicode(texts::kConnected), QString::fromUtf16(u"\u0110\u00E3 k\u1EBFt n\u1ED1i m\u00E1y n\u1EA1p !"));
    EXPECT_EQ(VniToUnicode(texts::kIdentifyingProgrammer),
              QString::fromUtf16(u"\u0110ang nh\u1EADn d\u1EA1ng b\u1ED9 n\u1EA1p ..."));
    EXPECT_EQ(VniToUnicode(texts::kNoConnection),
              QString::fromUtf16(u"Ch\u01B0\u01A1ng tr\u00ECnh kh\u00F4ng th\u1EC3 k\u1EBFt n\u1ED1i \u0111\u01B0\u1EE3c "
                                 u"v\u1EDBi b\u1ED9 n\u1EA1p ! Xin vui l\u00F2ng ki\u1EC3m tra l\u1EA1i d\u00E2y c\u00E1p , "
                                 u"ho\u1EB7c ngu\u1ED3n \u0111i\u1EC7n"));
}

// Typing slips the conversion cannot catch: a word typed twice, and a mark
// digit after a consonant ("khon6g"), which stays a digit inside the word.
TEST(StoredTexts, NoWordTwiceInARowAndNoDigitInsideAWord)
{
    // The conditions at both ends demand whole words, so "an an" matches but "an ang" does not.
    // The option lets \w take Vietnamese letters too.
    static const QRegularExpression twice(QStringLiteral(R"((?<!\S)(\w+)\s+\1(?!\S))"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    // Lower case is required on both sides, which leaves chip names such as AT89C51 alone.
    static const QRegularExpression digitInWord(QStringLiteral(R"(\p{Ll}[1-9]\p{Ll})"));
    for (const auto& [name, text] : StoredTexts()) {
        const QString shown = VniToUnicode(text);
        EXPECT_FALSE(twice.match(shown).hasMatch()) << name.toStdString() << ": \"" << shown.toStdString() << "\"";
        EXPECT_FALSE(digitInWord.match(shown).hasMatch()) << name.toStdString() << ": \"" << shown.toStdString() << "\"";
    }
}

// Texts once stored with a slip, as they show now.
TEST(StoredTexts, MendedTextsShowAsWritten)
{
    const std::map<QString, QString> expected = {
        {"kFileOpened", QStringLiteral(u"Hoàn tất việc mở file")},
        {"kHintSaveFile", QStringLiteral(u"Lưu file trong bộ đệm ở định dạng Binary")},
        {"kBufferEmpty", QStringLiteral(u"Nội dung bộ đệm hiện đang trống ! Xin mở file hoặc đọc từ chip ra")},
        {"kBufferEmptyEeprom", QStringLiteral(u"Nội dung bộ đệm hiện đang trống ! Xin mở file hoặc đọc từ chip ra")},
        {"kCannotWriteAtErase", QStringLiteral(u" không thể ghi được dữ liệu tại ")},
        {"kVerifyOkStatusTail", QStringLiteral(u" trong chip đúng với nội dung trong bộ đệm !")},
        {"kEraseFailedWrite", QStringLiteral(u" không xóa được !")},
        {"kReadingEeprom", QStringLiteral(u"Đang đọc eeprom ...")},
        {"kConfigHint", QStringLiteral(u"Đánh dấu chọn tương đương gán giá trị 0 cho bit")},
    };
    const auto all = StoredTexts();
    for (const auto& [name, shown] : expected) {
        // Checked first so that a renamed constant is reported by name; at() would throw instead.
        ASSERT_TRUE(all.count(name)) << name.toStdString();
        EXPECT_EQ(VniToUnicode(all.at(name)), shown) << name.toStdString();
    }
}
