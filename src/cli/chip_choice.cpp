/*
 * Ranks catalogue names by their likeness to a mistyped chip name, and tells whether a command
 * suits a chip, judged by its family code and group. The ranking compares lower-cased text but
 * returns names as the catalogue spells them. A refusal is a text for the caller to show; nullopt
 * means no objection.
 */
#include "cli/chip_choice.h"

#include "chips/chip_table.h"

#include <algorithm>
#include <vector>

namespace {

// Letters to insert, delete or replace to turn one text into the other.
int EditDistance(const QString& a, const QString& b)
{
    // One row is enough: before the pass for a[i - 1], row[j] is the distance from the first i - 1
    // letters of a to the first j of b.
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

} // namespace

QStringList CloseChipNames(const QString& typed, int max)
{
    const QString wanted = typed.trimmed().toLower();
    if (wanted.isEmpty())
        return {};
    struct Candidate {
        int score;
        int order;
        QString name;
    };
    std::vector<Candidate> found;
    int order = 0;
    // Longer names may differ more: 6 letters allow 2 edits, 12 allow 4.
    const int allowed = std::max<int>(2, int(wanted.size()) / 3);
    for (const GroupRows& group : CatalogueGroups()) {
        for (const ChipEntry& chip : group.chips) {
            const QString name = QString::fromLatin1(chip.name);
            const QString lower = name.toLower();
            int score = EditDistance(wanted, lower);
            // A typed fragment would cost one edit per missing letter and could pass the limit; 1
            // keeps it, still behind a match that differs only in case, which scores 0.
            if (lower.contains(wanted) || wanted.contains(lower))
                score = std::min(score, 1);
            if (score <= allowed)
                found.push_back({score, order, name});
            ++order;
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Candidate& x, const Candidate& y) {
        return x.score != y.score ? x.score < y.score : x.order < y.order;
    });
    QStringList names;
    for (const Candidate& c : found) {
        if (names.size() >= max)
            break;
        names << c.name;
    }
    return names;
}

std::optional<CliText> CommandRefusal(CliCommand command, const ChipEntry& chip)
{
    const bool serial = IsSerialEepromFamily(chip.familyCode);
    const bool avr = IsAvrGroup(QString::fromLatin1(chip.group));
    switch (command) {
    case CliCommand::Erase:
        if (!serial)
            return cli_texts::kEraseOnlySerial;
        break;
    case CliCommand::Identify:
        if (serial)
            return cli_texts::kIdentifyOnlyMcu;
        break;
    case CliCommand::EepromRead:
    case CliCommand::EepromWrite:
        if (!avr)
            return cli_texts::kOnlyAvrEeprom;
        break;
    case CliCommand::Fuses:
        if (!avr)
            return cli_texts::kOnlyAvrFuses;
        break;
    default:
        break;
    }
    return std::nullopt;
}
