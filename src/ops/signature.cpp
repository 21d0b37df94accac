// Signature identification: the click handler of button_signature, also run
// by the lock and by the write's automatic lock for AVR chips.

#include "chips/catalogue.h"
#include "chips/signature.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "ops/signature_lock_frame.h"
#include "base/hex_pair.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "link/block_protocol.h"

#include <QRegularExpression>

namespace {

// The answer to "S" comes at once.
constexpr double kClockAnswerSeconds = 0.5;

// Polls before the identification gives up: one every 0.1 s, about 5 s.
constexpr int kSignaturePolls = 50;
// A signature is 3 to 7 hex pairs; longer text is garbage on the line. Only
// this much of a take is decoded and shown (the receive buffer of the classic
// port held 256 bytes, so no take ever showed more).
constexpr qsizetype kMaxReplyShown = 256;

void ShowTimeout(OperationContext& ctx)
{
    ctx.questions.showMessage(storedText(texts::kSignatureErrorCaption), VniToUnicode(texts::kSignatureTimeout));
    ReportFailure(ctx, VniToUnicode(texts::kNoChipIdentified));
}

// Shows what the reply means and selects the chip it names.
void ApplyReply(OperationContext& ctx, const QByteArray& reply)
{
    const QString group = ctx.selection.selectedGroup();
    const SignatureResult result =
        DecodeSignature(reply, group, ctx.selection.chipListText(), ctx.selection.chipName(), ctx.chipConfig);
    ctx.chipConfig = result.config;

    // The message lines are composed; the selection runs before the message
    // is shown, so the window behind it already shows the identified chip.
    // The list shown is never changed: a position it does not have (a chip
    // of another group in the socket) selects nothing.
    QString outcome = VniToUnicode(texts::kNoChipIdentified);
    if (result.selectPosition) {
        const int position = *result.selectPosition;
        if (position >= 0 && position < int(ChipsOfGroup(group).size())) {
            ctx.selection.selectChipPosition(position);
            outcome = VniToUnicode(texts::kResultIdentified) + ctx.selection.chipName();
            // An AVR chip that its signature named: its configuration is known.
            if (IsAvrGroup(group))
                ctx.chipConfig.readFrom = ctx.selection.chipListText();
        }
    }
    ctx.result.signature = reply;
    ctx.result.signatureLines = result.messageText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    ctx.result.identifiedPosition = std::nullopt;
    if (result.selectPosition && *result.selectPosition >= 0 && *result.selectPosition < int(ChipsOfGroup(group).size()))
        ctx.result.identifiedPosition = result.selectPosition;
    ReportDone(ctx, outcome);
    ctx.questions.showMessage(result.caption, result.messageText);
    // The handshake of the next Timer1 tick enables the window again.
    ctx.reconnect.later();
}

// A programmer with block transfers tells the serial clock the chip took.
void AskSerialClock(Link& link)
{
    link.setSerialClockKhz(0);
    if (!link.blockTransfers())
        return;
    link.send(QByteArrayLiteral("S"));
    QByteArray answer;
    const double until = link.clock().now() + kClockAnswerSeconds;
    while (answer.size() < blocks::kClockAnswerLength && link.clock().now() < until)
        answer += link.readRaw(Link::Poll::Busy, answer.isEmpty());
    if (const std::optional<int> khz = blocks::ParseClockAnswer(answer.left(blocks::kClockAnswerLength)))
        link.setSerialClockKhz(*khz);
}

} // namespace

void IdentifySignature(OperationContext& ctx)
{
    Link& link = ctx.link;
    SessionState& state = ctx.state;

    // Nothing is sent for a chip the frame cannot name; the window stays usable.
    const auto refuse = [&ctx](const QString& why) {
        ctx.questions.showMessage(storedText(texts::kSignatureErrorCaption), why);
        ReportFailure(ctx);
    };
    if (const std::optional<QString> refusal = SignatureLockRefusal(ctx)) {
        refuse(*refusal);
        return;
    }

    ctx.chipConfig.byte1 = 0;
    ctx.chipConfig.byte2 = 0;
    ctx.chipConfig.readFrom.clear();
    ctx.reconnect.cancel();
    link.setRts(true);

    // The 50 polls are this wait's own limit: the user is not asked about
    // silence meanwhile.
    SilenceWatch noWatch(link, false);

    // What waits in the receive buffer now is no signature: the answer to the
    // handshake's last "T" sits there ("OK"), and "OK" together with the
    // first pair of the signature in one take would decode as a wrong chip.
    // It goes before "E" is sent; an "OK" that arrives late, after "E", is
    // taken off the front of the reply below.
    DiscardReceived(link);
    state.replyText.clear();
    if (!SendSignatureLockCommand(ctx, 'E')) {
        refuse(VniToUnicode(texts::kNoChipSelected));
        return;
    }

    // The reply is put together from its pieces, however the line splits
    // it: it is whole once it holds at least four characters and a poll
    // 0.1 s later brought nothing more (a programmer sends its signature in
    // one go). Decoding the first piece alone, or only a later one, named a
    // wrong chip and wrong configuration bytes.
    QByteArray reply;
    for (int polls = 0;;) {
        state.replyText.clear();
        link.readReplyBusy();
        const bool heard = !state.replyText.isEmpty();
        if (heard && reply.size() < kMaxReplyShown)
            reply += state.replyText.left(kMaxReplyShown - reply.size());
        if (!heard && reply.size() >= 4)
            break;
        link.wait(0.1);
        // A reply that never comes, or never ends (noise), is no signature.
        if (++polls == kSignaturePolls) {
            ShowTimeout(ctx);
            return;
        }
    }
    UpperCaseHexDigits(reply);
    AskSerialClock(link);
    state.replyText = reply;
    ApplyReply(ctx, reply);
}
