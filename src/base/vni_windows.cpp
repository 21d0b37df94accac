/*
 * Converts the text in one pass from left to right, building the output as it goes. Each character
 * is tried first as a mark on the last letter written, then as a whole letter, and is otherwise
 * copied unchanged. A flag carried from step to step tells whether that last letter may still
 * receive a mark. A text for which LookUpStoredText returns a value skips the conversion.
 */
#include "base/vni_windows.h"

#include "base/text_language.h"

namespace {

// Bytes that are whole letters.
struct WholeLetter {
    char16_t byte;
    char16_t letter;
};
// No code point here also occurs in kMarkBytes, so a character has one meaning at most and the
// order of the two lookups cannot change a result.
constexpr WholeLetter kWholeLetters[] = {
    {u'\u00F1', u'\u0111'}, {u'\u00D1', u'\u0110'},  // đ Đ
    {u'\u00F4', u'\u01A1'}, {u'\u00D4', u'\u01A0'},  // ơ Ơ
    {u'\u00F6', u'\u01B0'}, {u'\u00D6', u'\u01AF'},  // ư Ư
    {u'\u00ED', u'\u00ED'}, {u'\u00CD', u'\u00CD'},  // í Í
    {u'\u00EC', u'\u00EC'}, {u'\u00CC', u'\u00CC'},  // ì Ì
    {u'\u00E6', u'\u1EC9'}, {u'\u00C6', u'\u1EC8'},  // ỉ Ỉ
    {u'\u00F3', u'\u0129'}, {u'\u00D3', u'\u0128'},  // ĩ Ĩ
    {u'\u00F2', u'\u1ECB'}, {u'\u00D2', u'\u1ECA'},  // ị Ị
};

// Mark bytes: the combining marks they put on the letter before them. The
// shape (circumflex, breve) comes first, then the tone.
enum Shape : char16_t { NoShape = 0, Circumflex = 0x0302, Breve = 0x0306 };
// The values are the combining code points themselves, so the conversion can append them directly;
// 0 means there is nothing to append.
enum Tone : char16_t { NoTone = 0, Acute = 0x0301, Grave = 0x0300, Hook = 0x0309, Tilde = 0x0303, Dot = 0x0323 };
struct MarkByte {
    // Both forms put on the same marks. The case of the result comes from the letter, so a
    // followed by U+00D9 still gives á.
    char16_t lower, upper;
    Shape shape;
    Tone tone;
};
constexpr MarkByte kMarkBytes[] = {
    {u'\u00F9', u'\u00D9', NoShape, Acute},    {u'\u00F8', u'\u00D8', NoShape, Grave},
    {u'\u00FB', u'\u00DB', NoShape, Hook},     {u'\u00F5', u'\u00D5', NoShape, Tilde},
    {u'\u00EF', u'\u00CF', NoShape, Dot},      {u'\u00E2', u'\u00C2', Circumflex, NoTone},
    {u'\u00E1', u'\u00C1', Circumflex, Acute}, {u'\u00E0', u'\u00C0', Circumflex, Grave},
    {u'\u00E5', u'\u00C5', Circumflex, Hook},  {u'\u00E3', u'\u00C3', Circumflex, Tilde},
    {u'\u00E4', u'\u00C4', Circumflex, Dot},   {u'\u00EA', u'\u00CA', Breve, NoTone},
    {u'\u00E9', u'\u00C9', Breve, Acute},      {u'\u00E8', u'\u00C8', Breve, Grave},
    {u'\u00FA', u'\u00DA', Breve, Hook},       {u'\u00FC', u'\u00DC', Breve, Tilde},
    {u'\u00EB', u'\u00CB', Breve, Dot},
};

const MarkByte* FindMark(QChar c)
{
    for (const MarkByte& m : kMarkBytes)
        if (c.unicode() == m.lower || c.unicode() == m.upper)
            return &m;
    return nullptr;
}

char16_t WholeLetterOf(QChar c)
{
    for (const WholeLetter& w : kWholeLetters)
        if (c.unicode() == w.byte)
            return w.letter;
    return 0;
}

// Whether a mark byte can go on this letter (a plain vowel, or ơ/ư for a tone).
bool TakesMark(QChar letter, const MarkByte& mark)
{
    // Folding the case lets one list serve both cases, Ơ and Ư included.
    const char16_t l = QChar::toLower(letter.unicode());
    switch (mark.shape) {
    case Circumflex: return l == u'a' || l == u'e' || l == u'o';
    case Breve: return l == u'a';
    case NoShape: break;
    }
    // Only pure tone marks get here. The letters â, ê, ô and ă are absent because one byte brings
    // their shape and tone together, as U+00E1 does for circumflex and acute.
    return l == u'a' || l == u'e' || l == u'i' || l == u'o' || l == u'u' || l == u'y' || l == u'\u01A1'
           || l == u'\u01B0';
}

} // namespace

QString VniWindowsToUnicode(const QString& text)
{
    if (std::optional<QString> other = LookUpStoredText(text))
        return *other;
    QString out;
    out.reserve(text.size());
    bool lastTakesMarks = false;  // the last letter appended is still bare
    for (const QChar c : text) {
        // The flag is tested before out.back() is read, and it is true only after a letter has
        // been appended, so the output cannot be empty there.
        if (const MarkByte* mark = FindMark(c); mark && lastTakesMarks && TakesMark(out.back(), *mark)) {
            // The letter and its marks are composed into one character: a with U+00E4 becomes a,
            // U+0302, U+0323, which normalizes to ậ even though the dot below comes last.
            QString decomposed(out.back());
            if (mark->shape != NoShape)
                decomposed.append(QChar(mark->shape));
            if (mark->tone != NoTone)
                decomposed.append(QChar(mark->tone));
            out.chop(1);
            out.append(decomposed.normalized(QString::NormalizationForm_C));
            // A letter takes one mark byte only. In a, U+00F9, U+00F9 the first makes á and the
            // second is copied as ù.
            lastTakesMarks = false;
            continue;
        }
        if (const char16_t letter = WholeLetterOf(c)) {
            out.append(QChar(letter));
            // Of the whole letters only ơ and ư, in either case, can still take a tone: U+00F4
            // then U+00F9 gives ớ.
            lastTakesMarks = letter == u'\u01A1' || letter == u'\u01A0' || letter == u'\u01B0' || letter == u'\u01AF';
            continue;
        }
        out.append(c);
        // Consonants set the flag too; TakesMark turns them down later. Letters from U+0080 up do
        // not set it, so a copied accented letter gets no second mark.
        lastTakesMarks = c.isLetter() && c.unicode() < 0x80;
    }
    return out;
}

QString VniWindowsToUnicode(const char* utf8)
{
    return VniWindowsToUnicode(utf8 ? QString::fromUtf8(utf8) : QString());
}
