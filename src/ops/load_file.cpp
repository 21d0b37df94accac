// The Click of button_open_file: a program image from an Intel HEX or a raw
// BIN file into the data buffer, refused when it is damaged or does not fit
// the selected chip.
#include "ops/operations.h"

#include "buffer/file_read.h"
#include "buffer/image_format.h"
#include "buffer/image_load.h"
#include "buffer/intel_hex.h"
#include "buffer/program_file.h"
#include "chips/size_display.h"
#include "ops/op_texts.h"
#include "ops/operation_runner.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace {

// Filter entry 0 of the open dialog is "Intel Bin (*.hex)"; the others read
// the file's bytes as they are.
constexpr int kHexFilterEntry = 0;

// Bytes converted between two moves of the progress display.
constexpr qint64 kProgressStep = 256;

// The longest piece of a bad HEX line quoted to the user.
constexpr qsizetype kQuotedLineLength = 60;

struct FileImage {
    QByteArray bytes;       // the image: every address the file gives, gaps 00
    ProgramFileCheck check; // what the file holds, and whether it may be loaded
    QString failure;        // why the file could not be read ("" when it was)
};

QString ReasonTooLarge()
{
    return VniToUnicode(texts::kFileTooLarge).arg(kMaxProgramFileBytes / (1024 * 1024));
}

// Reads the chosen file and checks it for a chip of `chipSize` bytes. The
// file is closed when this returns, whatever happened.
FileImage ReadImageFile(OperationContext& ctx, const QString& path, bool asHex, qint64 chipSize)
{
    FileImage result;
    QFile file;
    if (!OpenRegularFile(file, path, result.failure))
        return result;
    if (asHex) {
        const WholeFile whole = ReadWholeFile(file, kMaxProgramFileBytes);
        if (whole.status == WholeFile::Status::TooLarge) {
            result.failure = ReasonTooLarge();
            return result;
        }
        if (whole.status == WholeFile::Status::Failed) {
            result.failure = file.errorString();
            return result;
        }
        const QByteArray& text = whole.bytes;
        file.close();
        result.check = CheckIntelHex(text, chipSize);
        if (!result.check.ok())
            return result;
        // Window events between lines, as the load always allowed.
        result.bytes = ReadIntelHex(QByteArrayView(text).first(result.check.usedText), -1,
                                    [&ctx](int) { ctx.link.processEvents(); })
                           .bytes;
        return result;
    }
    result.check = CheckBinary(file.size(), chipSize);
    if (!result.check.ok())
        return result;
    const qint64 wanted = result.check.length;
    result.bytes = file.read(wanted);
    if (result.bytes.size() != wanted) {
        result.failure = file.error() != QFileDevice::NoError ? file.errorString()
                                                              : QStringLiteral("%1 / %2 bytes").arg(result.bytes.size()).arg(wanted);
        result.bytes.clear();
    }
    return result;
}

// A HEX line as the user is shown it: control characters as '?', long
// lines cut.
QString QuotedLine(const QByteArray& text)
{
    QString line = QString::fromLatin1(text.left(kQuotedLineLength));
    for (QChar& c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    if (text.size() > kQuotedLineLength)
        line += QChar(0x2026);
    return line;
}

QString Hex(qint64 value)
{
    return QString::number(value, 16).toUpper();
}

// Why a file that was read is not loaded.
QString RefusalText(const ProgramFileCheck& check, qint64 chipSize, const QString& chipName)
{
    using Problem = ProgramFileCheck::Problem;
    const QString line = QString::number(check.line);
    switch (check.problem) {
    case Problem::None: break;
    case Problem::Empty: return VniToUnicode(texts::kFileEmpty);
    case Problem::BadRecord: return VniToUnicode(texts::kHexBadRecord).arg(line, QuotedLine(check.lineText));
    case Problem::UnknownType:
        return VniToUnicode(texts::kHexUnknownType).arg(line, Hex(check.recordType).rightJustified(2, QLatin1Char('0')));
    case Problem::NoEndRecord: return VniToUnicode(texts::kHexNoEndRecord);
    case Problem::Beyond64K: return VniToUnicode(texts::kHexBeyond64K).arg(line, Hex(check.address));
    case Problem::PastChip:
        if (check.line > 0)
            return VniToUnicode(texts::kHexPastChip).arg(line, Hex(check.address), QString::number(chipSize), chipName);
        return VniToUnicode(texts::kFilePastChip).arg(QString::number(check.length), QString::number(chipSize), chipName);
    }
    return QString();
}

// What was loaded with a warning ("" when nothing).
QString WarningText(const ProgramFileCheck& check)
{
    QStringList lines;
    if (check.firstLineAfterEnd > 0)
        lines << VniToUnicode(texts::kHexAfterEnd).arg(check.firstLineAfterEnd);
    if (check.firstOverlapLine > 0)
        lines << VniToUnicode(texts::kHexOverlap).arg(QString::number(check.firstOverlapLine), Hex(check.overlapAddress));
    return lines.join(QLatin1Char('\n'));
}

// The first bytes of a file that is there to be read; nothing otherwise (the
// load itself then says why it cannot read it).
QByteArray FileHead(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kFormatProbeBytes);
}

// The load after the file was chosen: read, checked, converted and put in
// the buffer, or the reason it was not.
void LoadChosenFile(OperationContext& ctx, const QString& path, bool asHex)
{

    const qint64 chipSize = WholeImageSize(LeadingNumber(ctx.selection.sizeChipCaption()));
    const FileImage file = ReadImageFile(ctx, path, asHex, chipSize);
    const QString shownPath = QDir::toNativeSeparators(path);

    const QString fileName = QFileInfo(path).fileName();
    const auto refuse = [&](const QString& why) {
        // Nothing loaded: the image and the sizes stay as they are.
        ctx.progress.resetProgress();
        ctx.questions.showMessage(QString(), VniToUnicode(texts::kFileOpenFailed) + shownPath + QLatin1Char('\n') + why);
        ReportFailure(ctx, VniToUnicode(texts::kFileOpenFailed) + fileName);
    };
    if (!file.failure.isEmpty()) {
        refuse(file.failure);
        return;
    }
    if (!file.check.ok()) {
        refuse(RefusalText(file.check, chipSize, ctx.selection.chipName()));
        return;
    }

    const qint64 size = file.check.length;
    ctx.selection.setSizeChipCaption(QString::number(size));
    ctx.state.flashSize = double(size);
    ctx.progress.setProgressMax(double(size));

    QByteArray text;
    text.reserve(size * 2);
    const QByteArrayView bytes(file.bytes.constData(), size);
    for (qint64 done = 0; done < size;) {
        const qint64 step = std::min(kProgressStep, size - done);
        text += ImageHexText(bytes.sliced(done, step));
        done += step;
        ctx.progress.showProgress(double(done));
    }
    ctx.buffer.text = std::move(text);
    ctx.buffer.origin = ImageOrigin::FromFile(QFileInfo(path).absoluteFilePath(), file.check.given);

    ctx.progress.setStatus(VniToUnicode(texts::kFileOpened));
    ctx.progress.resetProgress();
    QString result = SizedResult(texts::kResultFileLoaded, fileName, size);
    if (file.check.covered < size)
        result += QStringLiteral(", ") + VniToUnicode(texts::kFileCoverage).arg(file.check.covered).arg(size);
    ReportDone(ctx, result, size);

    if (const QString warning = WarningText(file.check); !warning.isEmpty())
        ctx.questions.showMessage(VniToUnicode(texts::kWarningCaption), warning);
}

} // namespace

void LoadProgramFile(OperationContext& ctx)
{
    // The sizes come back from the catalogue first, even if the user cancels.
    ctx.selection.applyChipSizes();
    const std::optional<FileChoice> choice = ctx.questions.askOpenFile();
    if (!choice) {
        ctx.result.end = OperationEnd::Cancelled;
        return;
    }
    LoadChosenFile(ctx, choice->path, choice->filterIndex == kHexFilterEntry);
}

void LoadProgramFileAt(OperationContext& ctx, const QString& path)
{
    ctx.selection.applyChipSizes();
    const bool asHex = ImageFormatFor(path, FileHead(path)) == ImageFormat::IntelHex;
    LoadChosenFile(ctx, path, asHex);
}
