/*
 * Walks two hex texts two characters at a time, keeping the first unequal pair and counting them
 * all.
 */
#include "buffer/image_compare.h"

#include <algorithm>

std::optional<ImageDifference> FirstDifference(const QByteArray& expectedText, const QByteArray& actualText)
{
    const qsizetype longest = std::max(expectedText.size(), actualText.size());
    std::optional<ImageDifference> found;
    for (qsizetype at = 0; at < longest; at += 2) {
        // Past the end mid() gives an empty array, which differs from any pair present.
        const QByteArray expected = expectedText.mid(at, 2);
        const QByteArray actual = actualText.mid(at, 2);
        if (expected == actual)
            continue;
        if (!found)
            found = ImageDifference{at / 2, expected, actual, 0};
        ++found->count;
    }
    return found;
}
