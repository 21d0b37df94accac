#include "base/data_buffer.h"
#include "link/commands.h"
#include "ops/op_guard.h"
#include "ops/op_texts.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

// button_Write_EEprom: the first eepromSize bytes of DataBuffer into the AVR
// chip's data EEPROM.
void WriteEeprom(OperationContext& ctx)
{
    Link& link = ctx.link;
    SessionState& state = ctx.state;
    OperationHost& host = ctx.host;
    const int size = state.eepromSize;

    host.setProgressMax(size);
    host.setSizeChipCaption(QString::number(size));
    if (ctx.buffer.isEmpty()) {
        host.showMessage(QString(), VniToUnicode(texts::kBufferEmptyEeprom));
        EndB(ctx);
        return;
    }
    if (RefuseUnsendable(ctx, size, size))
        return;

    host.stopTimer1();
    state.replyText.clear();
    host.setWindowEnabled(false);
    host.resetProgress();
    host.setStatus(VniToUnicode(texts::kWritingEeprom));

    SettleLine(link);
    if (!SendCommand(link, 'H', host.selectedChipIndex())) {
        ShowUnsendable(ctx, size);
        EndB(ctx);
        return;
    }
    link.halfSecondPause();

    const QByteArray image = ctx.buffer.trimmed();
    const QString name = host.chipName();
    const double sizeS = ImageSizeS(host);
    for (int i = 0; i <= size - 2; ++i) {
        ShowPercentStatus(host, texts::kWritingEeprom, i, sizeS);
        state.replyText.clear();
        link.sendByte(ImageByte(image, i));
        link.awaitReply(Link::Poll::WithEvents, IsByteAnswer);
        if (state.replyText == "E") {
            host.showMessage(QString(), ChipAddressMessage(name, texts::kCannotWriteAt, i));
            EndB(ctx);
            return;
        }
        host.showProgress(i);
    }
    if (size >= 1)
        link.sendByte(ImageByte(image, size - 1));

    host.setWindowEnabled(true);
    host.setStatus(VniToUnicode(texts::kWriteDone));
    EndA(ctx);
}
