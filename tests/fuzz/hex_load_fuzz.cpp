// Intel HEX reading and program file loading, fed any file.
//
// The last byte of the input picks the chip size and the open dialog's
// filter entry; the bytes before it are the file. A real HEX file ending in a
// line end is therefore a seed as it stands (its last line end is dropped).
#include "sim/fake_time.h"
#include "fuzz_support.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "buffer/image_load.h"
#include "buffer/intel_hex.h"
#include "buffer/program_file.h"
#include "link/link.h"
#include "ops/operation_context.h"
#include "ops/operations.h"
#include "support/recording_host.h"
#include "support/session_rig.h"
#include "support/recording_port.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kChipSizes[] = {0, 1, 64, 256, 1024, 4096, 8192, 32768, 65535, 65536};
constexpr int kChoices = int(std::size(kChipSizes));

// The reader's own promises: a cut image is the whole image cut, and nothing
// grows past 64 KB. Returns the whole image.
QByteArray CheckReader(QByteArrayView text, qint64 chip)
{
    const HexImage whole = ReadIntelHex(text);
    FUZZ_CHECK(whole.bytes.size() <= HexImage::kMaxImage);
    FUZZ_CHECK(whole.bytes.size() == whole.fullLength);
    FUZZ_CHECK(whole.badLines <= whole.lines && whole.dataRecords <= whole.lines);
    FUZZ_CHECK(whole.firstBadText.size() <= HexImage::kMaxKeptText);
    const HexImage cut = ReadIntelHex(text, chip);
    FUZZ_CHECK(cut.bytes == whole.bytes.left(chip));
    FUZZ_CHECK(cut.fullLength == whole.fullLength);
    FUZZ_CHECK(cut.badLines == whole.badLines && cut.droppedBytes == whole.droppedBytes);
    // The rule's view of the same text agrees with the reader: a file it
    // accepts reads, up to its end record, as an image of the length it says.
    const ProgramFileCheck check = CheckIntelHex(text, chip);
    FUZZ_CHECK(check.lineText.size() <= ProgramFileCheck::kMaxKeptText);
    FUZZ_CHECK(check.covered <= check.length && check.length <= HexImage::kMaxImage);
    if (check.ok()) {
        FUZZ_CHECK(check.length <= chip && check.covered > 0);
        const HexImage used = ReadIntelHex(text.first(check.usedText));
        FUZZ_CHECK(used.fullLength == check.length && used.badLines == 0);
        return used.bytes;
    }
    return whole.bytes;
}

// The open dialog on a file with these bytes: what lands in the buffer
// (`hexImage`: the file read as HEX).
void CheckLoad(const QByteArray& file, int chip, bool asHex, const QByteArray& hexImage)
{
    // In memory where the system offers it: a file system that writes each
    // rewritten file back to disk would cost more than the loading itself.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/corvena-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/corvena-fuzz-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("input.bin"));
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(file) == file.size());
    }

    RecordingSession rig;
    RecordingHost& host = rig.host;
    DataBuffer& buffer = rig.buffer;
    buffer.text = "5A";
    rig.state.flashSize = chip;
    host.chooseOpenFile(path, asHex ? 0 : 1);
    LoadProgramFile(rig.ctx);

    FUZZ_CHECK(host.windowEnabled());
    const ProgramFileCheck check = asHex ? CheckIntelHex(file, chip) : CheckBinary(file.size(), chip);
    if (host.lastStatus() == VniToUnicode(texts::kFileOpened)) {
        // Loaded: the file passed the rule, and the buffer holds its whole
        // image, which the chip can hold.
        FUZZ_CHECK(check.ok());
        const qint64 size = check.length;
        FUZZ_CHECK(size > 0 && size <= chip);
        const QByteArray image = asHex ? hexImage : file;
        FUZZ_CHECK(image.size() == size);
        FUZZ_CHECK(buffer.text.size() == 2 * size && buffer.text == buffer.text.toUpper());
        FUZZ_CHECK(QByteArray::fromHex(buffer.text) == image);
        FUZZ_CHECK(rig.selection.sizeChipCaption() == QString::number(size));
        FUZZ_CHECK(rig.state.flashSize == double(size));
    } else {
        // Refused: the image stays as it was.
        FUZZ_CHECK(!check.ok());
        FUZZ_CHECK(buffer.text == "5A");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int pick = data[size - 1];
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size - 1));
    const int chip = kChipSizes[pick % kChoices];
    // Mostly the HEX entry of the open dialog; one choice in four the raw one.
    const bool asHex = (pick / kChoices) % 4 != 3;
    CheckLoad(file, chip, asHex, CheckReader(file, chip));
    return 0;
}
