// VniToUnicode and the hex helpers, fed any text.
#include "fuzz_support.h"

#include "base/data_buffer.h"
#include "base/hex_pair.h"
#include "base/vni_to_unicode.h"
#include "buffer/image_load.h"
#include "buffer/intel_hex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The conversion never grows a text: marks fold into their letters.
    for (const QString& text : {QString::fromUtf8(bytes), QString::fromLatin1(bytes)}) {
        const QString shown = VniToUnicode(text);
        FUZZ_CHECK(shown.size() <= text.size());
        FUZZ_CHECK(VniToUnicode(text) == shown);
    }

    // Any pair of characters reads as a byte; digits of either case read as
    // their value.
    for (qsizetype i = 0; i + 2 <= bytes.size() && i < 512; ++i) {
        const QByteArrayView pair(bytes.constData() + i, 2);
        const int value = HexPairToByte(pair);
        FUZZ_CHECK(value >= 0 && value <= 255);
        const int hi = HexDigitValue(pair[0]);
        const int lo = HexDigitValue(pair[1]);
        if (hi >= 0 && lo >= 0)
            FUZZ_CHECK(value == hi * 16 + lo);
    }
    FUZZ_CHECK(HexPairToByte(QByteArrayView()) == 0);

    // Bytes to hex text and back.
    const QByteArray text = ImageHexText(bytes);
    FUZZ_CHECK(text.size() == 2 * bytes.size());
    QByteArray appended;
    for (const char c : bytes)
        AppendHexByte(appended, static_cast<unsigned char>(c));
    FUZZ_CHECK(appended == text);
    for (qsizetype k = 0; k < bytes.size(); ++k)
        FUZZ_CHECK(ImageByte(text, k) == static_cast<unsigned char>(bytes[k]));
    FUZZ_CHECK(ImageByte(text, bytes.size()) == 0);

    // Any text read as an image: every byte is a byte.
    const QByteArray trimmed = TrimSpaces(bytes);
    FUZZ_CHECK(!trimmed.startsWith(' ') && !trimmed.endsWith(' '));
    for (qsizetype k = 0; k <= trimmed.size() / 2 && k < 512; ++k) {
        const int b = ImageByte(trimmed, k);
        FUZZ_CHECK(b >= 0 && b <= 255);
    }
    if (size >= 2) {
        const int value = int(std::int16_t(data[0] | (data[1] << 8)));
        const QString bits = ByteToBitText(value);
        FUZZ_CHECK(bits.size() == 8);
        if (value >= 0 && value <= 255)
            FUZZ_CHECK(bits.toInt(nullptr, 2) == value);
    }
    return 0;
}
