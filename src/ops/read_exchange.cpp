#include "ops/read_exchange.h"

#include "chips/catalogue.h"
#include "link/commands.h"
#include "ops/op_guard.h"
#include "ops/op_texts.h"
#include "base/hex_pair.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ops/operation_runner.h"
#include "ops/block_transfer.h"

#include <algorithm>
#include <limits>

QByteArray UnitReader::next()
{
    SessionState& state = link_.state();
    while (pending_.size() < unitChars_) {
        state.replyText.clear();
        if (poll_ == Link::Poll::Busy) {
            link_.readReplyBusy();
            link_.processEvents();
        } else {
            link_.readReply();
        }
        if (state.replyText.isEmpty()) {
            if (pending_ == "E" && link_.clock().now() - lastPiece_ >= kRefusalQuietSeconds) {
                link_.setTransferOpen(false);
                throw CommandRefused();
            }
            continue;
        }
        lastPiece_ = link_.clock().now();
        // Read data is kept as it comes: every piece moves the read on.
        link_.acceptAnswer();
        // A programmer that floods the line cannot grow what waits here
        // beyond a few units.
        pending_ += state.replyText.left(kMaxPendingUnits * unitChars_ - pending_.size());
        // The rest of the unit comes at the line's pace: it is taken once
        // it can all be there, not a character at a time.
        if (pending_.size() < unitChars_)
            link_.restForCharacters(int(unitChars_ - pending_.size()));
    }
    const QByteArray unit = pending_.left(unitChars_);
    pending_.remove(0, unitChars_);
    return unit;
}

qsizetype FirstNonHexDigit(QByteArrayView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return i;
    }
    return -1;
}

bool RefuseGarbledRead(OperationContext& ctx, QByteArrayView text)
{
    const qsizetype at = FirstNonHexDigit(text);
    if (at < 0)
        return false;
    // Two characters make a byte: a bad character at index 7 is shown as address 3.
    ctx.questions.showMessage(QString(), VniToUnicode(texts::kReadGarbled) + QLatin1Char(' ') + HexAddress(at / 2)
                                        + QLatin1Char('H'));
    NoteFailure(ctx, VniToUnicode(texts::kResultFailed));
    ReconnectLater(ctx);
    return true;
}

qsizetype ReadTextBound(qint64 bytes, int unitChars)
{
    // 8192 bytes in four-character units give 16384 + 8 = 16392.
    return qsizetype(2 * bytes + 2 * unitChars);
}

std::optional<QByteArray> RunReadExchange(OperationContext& ctx, ReadExchangeKind kind)
{
    Link& link = ctx.link;
    SessionState& state = ctx.state;

    const bool avr = IsAvrGroup(ctx.selection.selectedGroup());
    const bool eventsAroundN = kind == ReadExchangeKind::Read;
    const int unitChars = avr ? 4 : 2;

    FlashSizeRestore restore(state);
    // Taken before flashSize turns into words below; the image length and the progress still need
    // bytes.
    const qint64 bytes = WholeBytes(state.flashSize);
    const qint64 units = FlashFrameUnits(avr, bytes);
    const qsizetype bound = ReadTextBound(bytes, unitChars);
    if (avr)
        state.flashSize = double(units);

    SettleLine(link);
    link.setRts(true);
    if (link.blockTransfers()) {
        if (!SendCommand(link, 'a', ctx.selection.selectedChipIndex()))
            return std::nullopt;
        AwaitBlocksReady(link, std::numeric_limits<double>::infinity());
        const QByteArray image =
            ReadBlocks(link, Link::Poll::Busy, bytes, [&](qint64 done) {
                ctx.progress.showProgress(double(done));
                ShowPercentStatus(ctx.progress, texts::kReadingChip, double(done), double(bytes));
                if (eventsAroundN)
                    link.processEvents();
            });
        // toHex writes a-f, while the verification compares the text exactly, so the digits are
        // raised to A-F.
        return image.toHex().toUpper();
    }
    if (!SendCommand(link, 'A', ctx.selection.selectedChipIndex()))
        return std::nullopt;

    QByteArray readText;
    readText.reserve(bound);
    state.replyText.clear();
    const qint64 unitBytes = avr ? 2 : 1;

    // One reader serves the whole loop, because characters past a unit wait inside it for the next
    // pass.
    UnitReader reader(link, unitChars, Link::Poll::Busy);
    // Pass 0 only sends; each later pass first takes a unit. With 4 units, six "N" go out and five
    // units come in, the fifth lying past the image.
    for (qint64 i = 0; i <= units + 1; ++i) {
        if (i >= 1) {
            const QByteArray unit = reader.next();
            if (readText.size() < bound)
                readText.append(unit.left(bound - readText.size()));
        }
        if (eventsAroundN)
            link.processEvents();
        link.send(QByteArrayLiteral("N"));
        // The maximum was set in bytes, so an AVR word counts as two.
        ctx.progress.showProgress(avr ? 2.0 * double(i) : double(i));
        // The bytes gathered so far: all of them at the last unit.
        ShowPercentStatus(ctx.progress, texts::kReadingChip, double(std::min(i * unitBytes, bytes)), double(bytes));
        if (eventsAroundN)
            link.processEvents();
    }
    UpperCaseHexDigits(readText);
    return readText;
}

std::optional<QByteArray> ReadWholeChip(OperationContext& ctx, const char* status)
{
    const bool avr = IsAvrGroup(ctx.selection.selectedGroup());
    const qint64 bytes = WholeBytes(ctx.state.flashSize);
    if (RefuseUnsendable(ctx, double(FlashFrameUnits(avr, bytes)), double(bytes)))
        return std::nullopt;

    ctx.progress.setProgressMax(ctx.state.flashSize);
    ctx.progress.showProgressBar();
    // A reconnect still waiting could otherwise run its handshake in the middle of the read.
    ctx.reconnect.cancel();
    ctx.progress.setStatus(VniToUnicode(status));

    const std::optional<QByteArray> readText = RunReadExchange(ctx, ReadExchangeKind::Read);
    if (!readText) {
        ShowUnsendable(ctx, double(bytes));
        ReconnectLater(ctx);
        return std::nullopt;
    }
    // Cut before the check, so noise in the extra unit cannot fail a good image.
    QByteArray image = readText->left(qsizetype(2 * bytes));
    if (RefuseGarbledRead(ctx, image))
        return std::nullopt;
    return image;
}
