// The Click of button_save_file: the image of exactly the current image size,
// as a raw BIN file or as Intel HEX (SaveFormatFor).
#include "ops/operations.h"

#include "buffer/file_save.h"
#include "buffer/image_load.h"
#include "buffer/image_save.h"
#include "buffer/intel_hex_write.h"
#include "buffer/save_format.h"
#include "chips/size_display.h"
#include "ops/op_texts.h"
#include "ops/operation_runner.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <QDir>
#include <QFileInfo>

void SaveProgramFile(OperationContext& ctx)
{
    const std::optional<FileChoice> choice = ctx.questions.askSaveFile();
    if (!choice) {
        ctx.result.end = OperationEnd::Cancelled;
        return;
    }
    const auto fail = [&ctx, &choice](const QString& failure) {
        ctx.questions.showMessage(QString(), VniToUnicode(texts::kFileSaveFailed) + QDir::toNativeSeparators(choice->path) +
                                                 QLatin1Char('\n') + failure);
        ReportFailure(ctx, VniToUnicode(texts::kFileSaveFailed) + QFileInfo(choice->path).fileName());
    };
    // A link (even one to nothing) or a non-file is refused before anything
    // is asked.
    if (const QString problem = SaveTargetProblem(choice->path); !problem.isEmpty()) {
        fail(problem);
        return;
    }
    // An existing file (the one saved last, offered again) is replaced only
    // when the user says so.
    if (QFileInfo::exists(choice->path) &&
        !ctx.questions.askConfirmation(VniToUnicode(texts::kReplaceFileCaption),
                                       VniToUnicode(texts::kReplaceFile).arg(QDir::toNativeSeparators(choice->path)))) {
        ctx.result.end = OperationEnd::Cancelled;
        return;
    }

    // The name is used as typed; the entry chosen and the name tell the format.
    const qint64 size = WholeImageSize(LeadingNumber(ctx.selection.sizeChipCaption()));
    const QByteArray image = ImageFileBytes(ctx.buffer, size);
    const QByteArray bytes =
        SaveFormatFor(choice->path, choice->filterIndex) == ImageFormat::IntelHex ? IntelHexText(image) : image;

    // Written beside the target and renamed over it once complete: the file
    // holds exactly these bytes, and a failure leaves any old file as it was.
    if (const QString failure = SaveFileBytes(choice->path, bytes); !failure.isEmpty()) {
        fail(failure);
        return;
    }
    ctx.questions.showPlainMessage(storedText(texts::kFileSaved));
    ReportDone(ctx, SizedResult(texts::kResultFileSaved, QFileInfo(choice->path).fileName(), size), size);
}
