/*
 * Checks VniToUnicode, which merges a letter and the mark digit after it into one accented letter.
 * Digits 6 to 9 change the shape of a letter and 1 to 5 give it a tone. The results are held
 * against expected tables, worked examples and ReferenceConvert, a plain second implementation
 * that runs beside it on random texts. Another test compares the program's own tables with the
 * expected ones row by row, so both must keep the same order.
 */
#include "base/vni_tables.h"
#include "base/vni_to_unicode.h"
#include "base/vni_cases.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <vector>

namespace {

QString Chars(std::initializer_list<char16_t> codes)
{
    QString s;
    for (char16_t c : codes)
        s.append(QChar(c));
    return s;
}

// The conversion written the slow, literal way: two passes, the bound fixed
// at the start of each pass, positions from 2, the text shortened in place.
QChar ReferenceCombine(QChar letter, QChar digit)
{
    for (const ExpectedShape& s : kExpectedShapes)
        if (digit == QLatin1Char(s.digit) && letter.unicode() == s.letter)
            return QChar(s.result);
    // The range check keeps the index below within the five tones: '1' is 0 and '5' is 4.
    if (digit >= QLatin1Char('1') && digit <= QLatin1Char('5'))
        for (const ExpectedToneRow& row : kExpectedTones)
            if (letter.unicode() == row.letter)
                return QChar(row.tones[digit.unicode() - u'1']);
    // The null character tells ReferenceConvert that the pair does not combine and stays as it is.
    return QChar();
}

QString ReferenceConvert(QString text)
{
    // A letter with shape and tone needs both passes. In "ie61" the first merges e6 into ê and
    // leaves "iê1"; its last position, 4, is now past the end. The second merges ê1 and gives
    // "iế".
    for (int pass = 0; pass < 2; ++pass) {
        const qsizetype n = text.size();
        for (qsizetype j = 2; j <= n; ++j) {
            // n keeps the length from the start of the pass while merges shorten the text, so late
            // positions can lie past the end and must not be read.
            if (j > text.size())
                continue;
            const QChar merged = ReferenceCombine(text[j - 2], text[j - 1]);
            // The digit that moves up behind the merged letter is not tried with it in this pass,
            // as j goes on to the next pair.
            if (!merged.isNull())
                text.replace(j - 2, 2, merged);
        }
    }
    return text;
}

} // namespace

TEST(VniToUnicode, EveryShapeRow)
{
    for (const ExpectedShape& row : kExpectedShapes) {
        const QString typed = QString(QChar(row.letter)) + QLatin1Char(row.digit);
        EXPECT_EQ(VniToUnicode(typed), Chars({row.result})) << typed.toStdString();
    }
}

TEST(VniToUnicode, EveryToneRowTypedAndPrecomposed)
{
    for (const ExpectedToneRow& row : kExpectedTones) {
        EXPECT_EQ(VniToUnicode(row.typed), Chars({row.letter})) << row.typed;
        for (int t = 0; t < 5; ++t) {
            // Tone t of a row belongs to digit t + 1.
            const QChar digit = QLatin1Char(char('1' + t));
            const QString typed = QString::fromLatin1(row.typed) + digit;
            EXPECT_EQ(VniToUnicode(typed), Chars({row.tones[t]})) << typed.toStdString();
            // The letter already precomposed takes its tone in the first pass.
            const QString precomposed = QString(QChar(row.letter)) + digit;
            EXPECT_EQ(VniToUnicode(precomposed), Chars({row.tones[t]})) << typed.toStdString();
        }
    }
}

TEST(VniToUnicode, ProgramTablesMatchTheExpectedTables)
{
    // The sizes must agree before the loop uses one index for both tables.
    ASSERT_EQ(VniShapeTests().size(), std::size(kExpectedShapes));
    for (size_t i = 0; i < std::size(kExpectedShapes); ++i) {
        EXPECT_EQ(VniShapeTests()[i].digit, kExpectedShapes[i].digit) << i;
        EXPECT_EQ(VniShapeTests()[i].letter, kExpectedShapes[i].letter) << i;
        EXPECT_EQ(VniShapeTests()[i].result, kExpectedShapes[i].result) << i;
    }
    ASSERT_EQ(VniToneRows().size(), std::size(kExpectedTones));
    for (size_t i = 0; i < std::size(kExpectedTones); ++i) {
        EXPECT_EQ(VniToneRows()[i].letter, kExpectedTones[i].letter) << i;
        for (int t = 0; t < 5; ++t)
            EXPECT_EQ(VniToneRows()[i].withTone[t], kExpectedTones[i].tones[t]) << i << " tone " << t;
    }
}

// The first match of a digit's tests is the only one: no result of a digit is
// the letter of a later test of the same digit.
TEST(VniToUnicode, NoResultIsALaterLetterOfTheSameDigit)
{
    const auto shapes = VniShapeTests();
    for (size_t i = 0; i < shapes.size(); ++i)
        for (size_t k = i + 1; k < shapes.size(); ++k)
            if (shapes[k].digit == shapes[i].digit) {
                EXPECT_NE(shapes[k].letter, shapes[i].result) << i << "," << k;
            }
    // Each tone digit applies to every row, so all five results of a row are compared with the
    // letters of all later rows. Shapes above need this only between rows of the same digit.
    const auto tones = VniToneRows();
    for (size_t i = 0; i < tones.size(); ++i)
        for (size_t k = i + 1; k < tones.size(); ++k)
            for (int t = 0; t < 5; ++t)
                EXPECT_NE(tones[k].letter, tones[i].withTone[t]) << i << "," << k;
}

struct Example {
    const char* input;
    const char16_t* expected;
};

class VniExamples : public ::testing::TestWithParam<Example> {};

TEST_P(VniExamples, Converts)
{
    const Example& e = GetParam();
    // The same input goes through the overload for char pointers and the one for QString.
    EXPECT_EQ(VniToUnicode(e.input), QString::fromUtf16(e.expected)) << e.input;
    EXPECT_EQ(VniToUnicode(QString::fromUtf8(e.input)), QString::fromUtf16(e.expected)) << e.input;
}

// The order of the digits counts: "ie61" takes shape and then tone, but in "a16" the tone comes
// first, and á followed by 6 is in no table, so the 6 stays.
INSTANTIATE_TEST_SUITE_P(
    Table, VniExamples,
    ::testing::Values(
        Example{"Chu7o7ng tri2nh", u"Ch\u01B0\u01A1ng tr\u00ECnh"},
        Example{"d9u7o75c", u"\u0111\u01B0\u1EE3c"},
        Example{"D9a4 ke61t no61i ma1y na5p !", u"\u0110\u00E3 k\u1EBFt n\u1ED1i m\u00E1y n\u1EA1p !"},
        Example{"D9ang d9o5c chip ...", u"\u0110ang \u0111\u1ECDc chip ..."},
        Example{"ie61", u"i\u1EBF"},
        Example{"a16", u"\u00E16"},
        Example{"O61", u"\u1ED0"},
        Example{"O64", u"\u1ED6"},
        Example{"ATMega8", u"ATMeg\u0103"},
        Example{"ATMega16", u"ATMeg\u00E16"},
        Example{"AT89C51", u"AT89C51"},
        Example{"24C02", u"24C02"},
        Example{"93C46", u"93C46"},
        Example{"STU1", u"ST\u00DA"},
        Example{"COM 3", u"COM 3"},
        Example{"b1 n5 x9 a0", u"b1 n5 x9 a0"},    // consonants, "0": no mark
        Example{"1a", u"1a"},                      // a digit at position 1 is never looked at
        Example{"9", u"9"},
        Example{"a", u"a"},
        Example{"", u""},
        Example{"aa1", u"a\u00E1"},
        Example{"a11", u"\u00E11"},                // the moved-in digit is skipped
        Example{"d9d9", u"\u0111\u0111"},
        Example{"u7o7", u"\u01B0\u01A1"},
        Example{"A61a", u"\u1EA4a"}));

TEST(VniToUnicode, NullPointerIsTheEmptyText)
{
    // The cast selects the overload for char pointers.
    EXPECT_EQ(VniToUnicode(static_cast<const char*>(nullptr)), QString());
}

TEST(VniToUnicode, CharactersOutsideTheTablesPassThrough)
{
    // A surrogate pair and other non-Latin text next to digits stay as they are.
    const QString text = QString::fromUtf16(u"\U0001F600" "1 \u4E2D" "5 \u00D1" "6");
    EXPECT_EQ(VniToUnicode(text), text);
}

TEST(VniToUnicode, AgreesWithTheLiteralAlgorithmOnRandomTexts)
{
    // The mark digits appear twice, so that pairs and chains of marks come up often. The letters
    // at the end already carry a shape and can take a tone in the first pass.
    const QString alphabet = QString::fromUtf16(
        u"aAeEiIoOuUyYdDbx 0123456789123456789\u00E2\u0103\u01A1\u01B0\u00CA");
    QRandomGenerator rng(20240607);
    for (int round = 0; round < 400; ++round) {
        // Lengths run from 0 to 59, so empty texts and single characters can occur as well.
        const int length = int(rng.bounded(0, 60));
        QString text;
        for (int i = 0; i < length; ++i)
            text.append(alphabet[int(rng.bounded(int(alphabet.size())))]);
        ASSERT_EQ(VniToUnicode(text), ReferenceConvert(text)) << text.toStdString();
    }
}

TEST(VniToUnicode, MegabyteTextConvertsInOnePiece)
{
    const QString alphabet = QString::fromUtf16(u"aAeEoOuUdDiy 0123456789\u00F4\u0110.");
    QRandomGenerator rng(7);
    QString text;
    const int length = 1 << 20;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text.append(alphabet[int(rng.bounded(int(alphabet.size())))]);
    const QString out = VniToUnicode(text);
    // A merge turns two characters into one, so the text can only shrink. A letter with two marks,
    // such as "a61", shrinks to a third, but random text holds too few of these to fall to half.
    EXPECT_LE(out.size(), text.size());
    EXPECT_GT(out.size(), text.size() / 2);
    // A sample of the text agrees with the literal algorithm.
    EXPECT_EQ(VniToUnicode(text.left(5000)), ReferenceConvert(text.left(5000)));
}
