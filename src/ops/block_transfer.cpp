#include "ops/block_transfer.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "link/block_protocol.h"
#include "ops/op_texts.h"

#include <deque>
#include <vector>

namespace {

// What arrived of the answers, as it came.
class Answers {
public:
    Answers(Link& link, Link::Poll poll) : link_(link), poll_(poll) { last_ = link.clock().now(); }

    // Waits until `n` bytes are there; false once `quiet` seconds pass
    // without a byte (counted from the last one, or from the last request).
    bool fill(qsizetype n, double quiet)
    {
        while (in.size() < n) {
            const QByteArray got = link_.readRaw(poll_, false);
            const double now = link_.clock().now();
            if (!got.isEmpty()) {
                last_ = now;
                link_.acceptAnswer();
                in += got.left(kMaxHeld - in.size());
            } else if (now - last_ >= quiet) {
                return false;
            }
        }
        return true;
    }
    void sent() { last_ = link_.clock().now(); }

    // Drops everything until the line has been quiet for kQuietSeconds.
    void dropUntilQuiet()
    {
        in.clear();
        double lastByte = link_.clock().now();
        for (;;) {
            const QByteArray got = link_.readRaw(poll_, false);
            const double now = link_.clock().now();
            if (!got.isEmpty())
                lastByte = now;
            else if (now - lastByte >= kQuietSeconds)
                break;
        }
        last_ = link_.clock().now();
    }

    QByteArray in;

private:
    // A programmer that floods the line cannot grow this beyond a few blocks.
    static constexpr qsizetype kMaxHeld = 4 * (blocks::kBytes + blocks::kReadOverhead);
    Link& link_;
    Link::Poll poll_;
    double last_;
};

} // namespace

std::optional<char> AwaitBlocksReady(Link& link, double seconds)
{
    SessionState& state = link.state();
    const double until = link.clock().now() + seconds;
    while (link.clock().now() < until) {
        state.replyText.clear();
        link.readReplyBusy();
        if (state.replyText.isEmpty())
            continue;
        link.acceptAnswer();
        if (state.replyText == "Y" || state.replyText == "N")
            return state.replyText[0];
        if (state.replyText == "E") {
            link.setTransferOpen(false);
            throw CommandRefused();
        }
        return std::nullopt;  // no answer a block command has
    }
    return std::nullopt;
}

QByteArray ReadBlocks(Link& link, Link::Poll poll, qint64 total, const BlockProgress& progress)
{
    QByteArray image(total, char(0xFF));
    const int count = blocks::Count(total);
    std::vector<int> tries(std::size_t(count), 0);
    std::deque<int> asked;
    Answers answers(link, poll);
    int next = 0;
    int front = 0;
    while (front < count) {
        while (int(asked.size()) < kAhead && next < count) {
            link.send(blocks::ReadRequest(next));
            answers.sent();
            asked.push_back(next++);
        }
        const int n = asked.front();
        const int length = blocks::Length(total, n);
        const qsizetype whole = length + blocks::kReadOverhead;
        const bool intact = answers.fill(1, kReadQuietSeconds) && answers.in[0] == '#'
                            && answers.fill(whole, kReadQuietSeconds)
                            && blocks::ReadAnswerIntact(QByteArrayView(answers.in).first(whole), n, length);
        if (intact) {
            image.replace(qsizetype(n) * blocks::kBytes, length, answers.in.sliced(3, length));
            answers.in.remove(0, whole);
            asked.pop_front();
            ++front;
            progress(qint64(front) * blocks::kBytes < total ? qint64(front) * blocks::kBytes : total);
            continue;
        }
        if (++tries[std::size_t(n)] >= kTries)
            throw BlocksDamaged(n);
        answers.dropUntilQuiet();
        asked.clear();
        next = front;
    }
    return image;
}

BlockOutcome WriteBlocks(Link& link, Link::Poll poll, const QByteArray& image, const BlockProgress& progress)
{
    const qint64 total = image.size();
    const int count = blocks::Count(total);
    std::vector<int> tries(std::size_t(count), 0);
    std::deque<int> asked;
    Answers answers(link, poll);
    int next = 0;
    int front = 0;
    // Answers for blocks already counted (sent twice after a lost answer)
    // are passed over, but not without end.
    int stale = 0;
    while (front < count) {
        while (int(asked.size()) < kAhead && next < count) {
            const int length = blocks::Length(total, next);
            link.send(blocks::WriteRequest(next, QByteArrayView(image).sliced(qsizetype(next) * blocks::kBytes, length)));
            answers.sent();
            asked.push_back(next++);
        }
        const int n = asked.front();
        blocks::WriteReply reply;
        if (answers.fill(1, kWriteQuietSeconds)) {
            const int length = blocks::WriteAnswerLength(answers.in);
            if (answers.fill(length, kReadQuietSeconds)) {
                reply = blocks::ParseWriteAnswer(QByteArrayView(answers.in).first(length));
                answers.in.remove(0, length);
            }
        }
        if (reply.kind == blocks::WriteAnswer::Written && reply.number == n) {
            asked.pop_front();
            ++front;
            progress(qint64(front) * blocks::kBytes < total ? qint64(front) * blocks::kBytes : total);
            continue;
        }
        if (reply.kind == blocks::WriteAnswer::Refused)
            return {false, reply.address};
        if (reply.kind == blocks::WriteAnswer::Written && reply.number < n && ++stale <= 4 * kAhead * kTries)
            continue;
        if (++tries[std::size_t(n)] >= kTries)
            throw BlocksDamaged(n);
        answers.dropUntilQuiet();
        asked.clear();
        next = front;
    }
    return {};
}

QString DamagedBlockText(const BlocksDamaged& damaged)
{
    return VniToUnicode(texts::kBlockDamaged)
        .arg(HexAddress(qint64(damaged.block) * blocks::kBytes) + QLatin1Char('H'))
        .arg(kTries);
}
