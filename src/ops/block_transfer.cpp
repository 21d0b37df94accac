#include "ops/block_transfer.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "link/block_protocol.h"
#include "ops/op_texts.h"

#include <algorithm>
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

namespace {

// The blocks on their way: asked for (or sent), not yet through. They go
// in order; one that did not come through goes again with all after it.
class BlocksOnTheirWay {
public:
    BlocksOnTheirWay(qint64 total, Answers& answers)
        : total_(total), count_(blocks::Count(total)), tries_(std::size_t(count_), 0), answers_(answers)
    {
    }
    bool finished() const { return front_ >= count_; }
    // Asks for (or sends, with `send`) blocks until kAhead are on their way.
    template <class Send>
    void topUp(const Send& send)
    {
        while (int(asked_.size()) < kAhead && next_ < count_) {
            send(next_);
            answers_.sent();
            asked_.push_back(next_++);
        }
    }
    int oldest() const { return asked_.front(); }
    // The oldest came through.
    void through(const BlockProgress& progress)
    {
        asked_.pop_front();
        ++front_;
        progress(std::min<qint64>(qint64(front_) * blocks::kBytes, total_));
    }
    // The oldest did not: once the line is quiet, it goes again with all
    // after it; after kTries, BlocksDamaged.
    void again()
    {
        if (++tries_[std::size_t(oldest())] >= kTries)
            throw BlocksDamaged(oldest());
        answers_.dropUntilQuiet();
        asked_.clear();
        next_ = front_;
    }

private:
    qint64 total_;
    int count_;
    std::vector<int> tries_;
    std::deque<int> asked_;
    int next_ = 0;
    int front_ = 0;
    Answers& answers_;
};

} // namespace

QByteArray ReadBlocks(Link& link, Link::Poll poll, qint64 total, const BlockProgress& progress)
{
    QByteArray image(total, char(0xFF));
    Answers answers(link, poll);
    BlocksOnTheirWay way(total, answers);
    while (!way.finished()) {
        way.topUp([&](int n) { link.send(blocks::ReadRequest(n)); });
        const int n = way.oldest();
        const int length = blocks::Length(total, n);
        const qsizetype whole = length + blocks::kReadOverhead;
        const bool intact = answers.fill(1, kReadQuietSeconds) && answers.in[0] == '#'
                            && answers.fill(whole, kReadQuietSeconds)
                            && blocks::ReadAnswerIntact(QByteArrayView(answers.in).first(whole), n, length);
        if (!intact) {
            way.again();
            continue;
        }
        image.replace(qsizetype(n) * blocks::kBytes, length, answers.in.sliced(3, length));
        answers.in.remove(0, whole);
        way.through(progress);
    }
    return image;
}

BlockOutcome WriteBlocks(Link& link, Link::Poll poll, const QByteArray& image, const BlockProgress& progress)
{
    const qint64 total = image.size();
    Answers answers(link, poll);
    BlocksOnTheirWay way(total, answers);
    // Answers for blocks already counted (sent twice after a lost answer)
    // are passed over, but not without end.
    int stale = 0;
    while (!way.finished()) {
        way.topUp([&](int n) {
            const QByteArrayView data = QByteArrayView(image).sliced(qsizetype(n) * blocks::kBytes, blocks::Length(total, n));
            link.send(blocks::WriteRequest(n, data));
        });
        const int n = way.oldest();
        blocks::WriteReply reply;
        if (answers.fill(1, kWriteQuietSeconds)) {
            const int length = blocks::WriteAnswerLength(answers.in);
            if (answers.fill(length, kReadQuietSeconds)) {
                reply = blocks::ParseWriteAnswer(QByteArrayView(answers.in).first(length));
                answers.in.remove(0, length);
            }
        }
        const bool written = reply.kind == blocks::WriteAnswer::Written;
        if (written && reply.number == n)
            way.through(progress);
        else if (reply.kind == blocks::WriteAnswer::Refused)
            return {false, reply.address};
        else if (!(written && reply.number < n && ++stale <= 4 * kAhead * kTries))
            way.again();
    }
    return {};
}

QString DamagedBlockText(const BlocksDamaged& damaged)
{
    return VniToUnicode(texts::kBlockDamaged)
        .arg(HexAddress(qint64(damaged.block) * blocks::kBytes) + QLatin1Char('H'))
        .arg(kTries);
}
