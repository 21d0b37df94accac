#include "base/vni_to_unicode.h"

#include "base/text_language.h"
#include "base/vni_tables.h"

namespace {

// One pass over the text. The pass looks at positions 2 to n of the text as
// it changes: a digit at position j merges with the letter at j - 1 into one
// character; the character that then moves into position j is not tested as
// a digit in this pass, only used as the letter before position j + 1.
//
// Built front to back: `out` is the text before position j, `in[i]` the
// character at position j, so each step is constant time.
QString ConvertPass(const QString& in)
{
    const qsizetype n = in.size();
    if (n < 2)
        return in;
    QString out;
    out.reserve(n);
    out.append(in[0]);
    qsizetype i = 1;
    while (i < n) {
        const QChar d = in[i++];
        const char16_t merged = VniCombine(out.back().unicode(), d.unicode());
        if (merged == 0) {
            out.append(d);
            continue;
        }
        out.back() = QChar(merged);
        // The next character moves into position j and is skipped as a digit.
        if (i < n)
            out.append(in[i++]);
    }
    return out;
}

} // namespace

QString VniToUnicode(const QString& text)
{
    if (std::optional<QString> other = LookUpStoredText(text))
        return *other;
    // The second pass combines a tone digit typed after a shape digit
    // (ie61: the first pass makes ê, the second ế).
    return ConvertPass(ConvertPass(text));
}

QString VniToUnicode(const char* utf8)
{
    return VniToUnicode(utf8 ? QString::fromUtf8(utf8) : QString());
}
