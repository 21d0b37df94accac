/*
 * Checks the choice between Intel HEX and plain binary for a file, from its path and its first
 * bytes. The table needs no files on disk, since both are passed in as values.
 */
#include "buffer/image_format.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char* path;
    QByteArray head;
    ImageFormat expected;
};

// The name decides when its extension is known; the content decides
// otherwise, and never against the name.
TEST(ImageFormat, ChosenByExtensionThenByTheFirstNonBlankLine)
{
    // Only the last suffix of the file name counts, in either letter case: a folder named dir.hex
    // does not matter, and image.hex.txt falls back to its content. There, blank lines and a UTF-8
    // mark are skipped, but the colon must open its line, so a space before it means binary. Heads
    // starting with a zero byte need an explicit length, or the array would end up empty.
    const FormatCase cases[] = {
        {"/tmp/a.bin", ":10000000\n", ImageFormat::Binary},
        {"/tmp/a.BIN", "", ImageFormat::Binary},
        {"/tmp/a.hex", QByteArray("\x00\x01\x02", 3), ImageFormat::IntelHex},
        {"/tmp/a.Hex", "", ImageFormat::IntelHex},
        {"/tmp/a.ihx", "garbage", ImageFormat::IntelHex},
        {"/tmp/a.IHEX", "garbage", ImageFormat::IntelHex},
        {"/tmp/dir.hex/image", QByteArray("\x02\x00", 2), ImageFormat::Binary},
        {"/tmp/image", ":020000040000FA\n", ImageFormat::IntelHex},
        {"/tmp/image.txt", "\r\n  \n\t\r\n:00000001FF\r\n", ImageFormat::IntelHex},
        {"/tmp/image", "\xEF\xBB\xBF:00000001FF\n", ImageFormat::IntelHex},
        {"/tmp/image", " :00000001FF\n", ImageFormat::Binary},
        {"/tmp/image", "\n\nx:00000001FF\n", ImageFormat::Binary},
        {"/tmp/image", QByteArray("\x00:", 2), ImageFormat::Binary},
        {"/tmp/image", "", ImageFormat::Binary},
        {"/tmp/image", "\n \r\n", ImageFormat::Binary},
        {"/tmp/image.hex.txt", ":", ImageFormat::IntelHex},
        {"/tmp/image.hex.txt", "", ImageFormat::Binary},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(ImageFormatFor(QString::fromLatin1(c.path), c.head), c.expected)
            << c.path << " [" << c.head.toStdString() << "]";
}

} // namespace
