/*
 * Turns the programmer's signature reply into message text, a list position to select and
 * configuration bytes. The reply is cut into two-character pairs; pair 1, the maker, decides which
 * table is searched with the later pairs. An Atmel row supplies lines, position and byte order at
 * once, while the Philips chip, lock and clock rules are looked up independently of each other.
 * For another maker the configuration bytes are still read if the AVR group is selected.
 */
#include "chips/signature.h"

#include "base/hex_pair.h"
#include "chips/catalogue.h"
#include "chips/signature_table.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <QByteArrayView>
#include <algorithm>

namespace {

using namespace signature_table;

// The message text under construction: the reply first, then "\r" + line.
class Message {
public:
    explicit Message(const QByteArray& reply) : text_(QString::fromLatin1(reply)) {}

    void append(const Line& line)
    {
        // An unused line slot adds no "\r" either, so the text gets no blank line.
        if (!line.text)
            return;
        text_ += QChar(13);
        text_ += line.converted ? VniToUnicode(line.text) : QString::fromUtf8(line.text);
    }
    QString take() { return std::move(text_); }

private:
    QString text_;
};

// The comparison is exact, so "1e" or a cut-off "1" doesn't match "1E". A null code matches
// nothing.
bool PairIs(const QByteArray& pair, const char* code)
{
    return code && QByteArrayView(pair) == QByteArrayView(code);
}

// Pair number 0 leaves a byte as it was. With kOrderA, pair 6 goes to byte1, 4 to byte2, 5 to
// byte3 and 7 to byte4.
void FillConfig(ChipConfig& config, const QByteArray& reply, const ConfigPairs& pairs)
{
    const auto set = [&](int& byte, int pairNumber) {
        if (pairNumber > 0)
            byte = HexPairToByte(SignaturePair(reply, pairNumber));
    };
    set(config.byte1, pairs.byte1);
    set(config.byte2, pairs.byte2);
    set(config.byte3, pairs.byte3);
    set(config.byte4, pairs.byte4);
}

// The first match wins, so exact rows must stand before the row with a null pair 3: 51 06 finds
// AT89S51, 51 with anything else AT89C51.
const AtmelRow* FindAtmelRow(const QByteArray& pair2, const QByteArray& pair3)
{
    for (const AtmelRow& row : AtmelRows()) {
        if (PairIs(pair2, row.pair2) && (!row.pair3 || PairIs(pair3, row.pair3)))
            return &row;
    }
    return nullptr;
}

const PairRule* FindRule(std::span<const PairRule> rules, const QByteArray& pair)
{
    for (const PairRule& rule : rules) {
        if (PairIs(pair, rule.pair))
            return &rule;
    }
    return nullptr;
}

bool IsSmallAvrChip(const QString& name)
{
    const auto chips = SmallAvrChips();
    return std::any_of(chips.begin(), chips.end(),
                       [&](const char* chip) { return name == QLatin1String(chip); });
}

} // namespace

QByteArray SignaturePair(const QByteArray& reply, int n)
{
    if (n < 1)
        return {};
    // Pair 3 starts at offset 4; in a five-character reply it is one character long.
    const qsizetype start = qsizetype(n - 1) * 2;
    if (start >= reply.size())
        return {};
    return reply.mid(start, 2);
}

SignatureResult DecodeSignature(const QByteArray& reply, const QString& selectedGroup,
                                const QString& selectedChipName, const QString& nameChipCaption,
                                const ChipConfig& before)
{
    SignatureResult result;
    result.caption = storedText(texts::kSignatureCaptionPrefix) + nameChipCaption;
    result.config = before;
    // Only these two are cleared; byte3 and byte4 keep their earlier values unless a pair fills
    // them.
    result.config.byte1 = 0;
    result.config.byte2 = 0;

    Message message(reply);
    const QByteArray maker = SignaturePair(reply, 1);

    if (PairIs(maker, "1E")) {
        message.append({texts::kMakerAtmel, true});
        if (const AtmelRow* row = FindAtmelRow(SignaturePair(reply, 2), SignaturePair(reply, 3))) {
            // The chip name goes in first; the selection follows it, then
            // any further line.
            message.append(row->lines[0]);
            // Rows with -1 leave selectPosition empty, so the caller keeps its current selection.
            if (row->position >= 0)
                result.selectPosition = row->position;
            message.append(row->lines[1]);
            FillConfig(result.config, reply, row->config);
        }
    } else if (selectedGroup == QLatin1String(kGroupAvr)) {
        FillConfig(result.config, reply, IsSmallAvrChip(selectedChipName) ? kSmallAvr : kOrderA);
    }

    if (PairIs(maker, "15")) {
        message.append({texts::kMakerPhilips, true});
        if (const PairRule* chip = FindRule(PhilipsChipRules(), SignaturePair(reply, 3))) {
            message.append(chip->line);
            result.selectPosition = chip->position;
        }
        if (const PairRule* lock = FindRule(PhilipsLockRules(), SignaturePair(reply, 4)))
            message.append(lock->line);
        if (const PairRule* clock = FindRule(PhilipsClockRules(), SignaturePair(reply, 5)))
            message.append(clock->line);
    }

    if (PairIs(maker, "FF"))
        message.append({texts::kNoChipIdentified, true});

    result.messageText = message.take();
    return result;
}
