/*
 * Composes the status lines, messages and results that operations show, from converted stored
 * pieces with names and numbers joined in between. The chip messages build on one another down to
 * NamedMessage, and SizedResult takes its size from ResultSizeText. Only the percentage status
 * keeps state between calls, a per-thread copy of the last converted text; the other functions
 * depend on their arguments and the stored texts alone.
 */
#include "ops/op_texts.h"

#include "ops/progress_display.h"
#include "base/texts.h"
#include "base/text_language.h"
#include "base/vni_to_unicode.h"

#include <cmath>

std::optional<QString> PercentText(double done, double size)
{
    if (size == 0)
        return std::nullopt;
    // Truncated, not rounded, so 100 does not appear early: 1023 of 1024 is 99.9 and shows as 99.
    double percent = std::trunc(100.0 * done / size);
    // A NaN in either argument or an infinite `done` ends here instead of reaching the status line
    // as text.
    if (!std::isfinite(percent))
        return std::nullopt;
    // Negative zero compares equal to 0, so a quotient such as -0.4, truncated to -0, is replaced
    // by plain 0.
    if (percent == 0)
        percent = 0;  // no "-0"
    return QStringLiteral(" ") + QString::number(percent, 'f', 0);
}

namespace {

// A transfer shows the same stored text with every unit: it is converted
// once, not once per byte. Stored texts are arrays that live as long as the
// program, so their address names them. One per thread: programmers on
// threads of their own each show their own transfer.
const QString& ConvertedOnce(const char* stored)
{
    // There is a single slot per thread, so alternating between two texts converts each time. The
    // returned reference points into this slot and must be used before the next call with another
    // text.
    thread_local const char* last = nullptr;
    thread_local int language = -1;
    thread_local QString converted;
    // The address alone is not enough: after a language change the same address can stand for a
    // different text, so a new generation number forces a conversion.
    if (stored != last || language != StoredTextLookupGeneration()) {
        converted = VniToUnicode(stored);
        last = stored;
        language = StoredTextLookupGeneration();
    }
    return converted;
}

} // namespace

void ShowPercentStatus(ProgressDisplay& progress, const char* stored, double done, double total)
{
    if (const auto percent = PercentText(done, total))
        progress.setStatus(ConvertedOnce(stored) + *percent + QString::fromLatin1(texts::kPercentSign));
}

QString HexAddress(qint64 address)
{
    // number() gives lower-case digits, so 26 is first "1a" and then "1A".
    return QString::number(address, 16).toUpper();
}

QString ChipMessage(const QString& chipName, const char* tail)
{
    return NamedMessage(texts::kChipWord, chipName, tail);
}

QString ChipAddressMessage(const QString& chipName, const char* middle, qint64 address)
{
    return ChipMessage(chipName, middle) + HexAddress(address) + VniToUnicode(texts::kHexSuffix);
}

QString NamedMessage(const char* head, const QString& chipName, const char* tail)
{
    return VniToUnicode(head) + chipName + VniToUnicode(tail);
}

QString ResultSizeText(qint64 bytes)
{
    // 8192 is shown as 8 kilobytes, while 1536 is no whole multiple and stays in bytes. 0 is
    // divisible by 1024 too; the first test keeps it in bytes.
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QString::number(bytes / 1024) + QString::fromLatin1(texts::kSizeKilobytes);
    return QString::number(bytes) + QString::fromLatin1(texts::kSizeBytes);
}

QString WriteFailedResult(qint64 address, const QString& chipName)
{
    return VniToUnicode(texts::kResultWriteFailedAt) + HexAddress(address) +
           QString::fromLatin1(texts::kResultAddressSuffix) + chipName;
}

QString VerifyWrongResult(const char* head, const QString& chipName, qint64 differing)
{
    QString text = VniToUnicode(head) + chipName;
    // A count of 0 or less adds nothing, so a caller that has no count can pass 0.
    if (differing > 0)
        text += QStringLiteral(", ") + QString::number(differing) + VniToUnicode(texts::kResultBytesDiffer);
    return text;
}

QString SizedResult(const char* head, const QString& name, qint64 bytes)
{
    return VniToUnicode(head) + name + QStringLiteral(", ") + ResultSizeText(bytes);
}
