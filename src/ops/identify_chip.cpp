// button_signature: the identification, then the catalogue chips the reply
// names offered to the user where it did not settle the chip by itself.

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "chips/catalogue.h"
#include "chips/signature.h"
#include "chips/signature_match.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"

namespace {

// The selection as it was before a stand-in chip framed the request: put
// back when the identification selects nothing.
struct SelectionBefore {
    explicit SelectionBefore(OperationContext& ctx)
        : flashSize(ctx.state.flashSize), eepromSize(ctx.state.eepromSize), familyCode(ctx.state.familyCode),
          caption(ctx.selection.sizeChipCaption())
    {
    }
    void restore(OperationContext& ctx) const
    {
        ctx.selection.clearChip();
        ctx.state.flashSize = flashSize;
        ctx.state.eepromSize = eepromSize;
        ctx.state.familyCode = familyCode;
        ctx.selection.setSizeChipCaption(caption);
    }
    double flashSize;
    double eepromSize;
    int familyCode;
    QString caption;
};

// Whether the selection is the one chip of `chips`.
bool SettledOn(const std::vector<const ChipEntry*>& chips, const ChipSelection& selection)
{
    return chips.size() == 1 && selection.selectedChipIndex() >= 0
           && selection.selectedGroup() == QLatin1String(chips.front()->group)
           && selection.chipName() == QLatin1String(chips.front()->name);
}

} // namespace

void IdentifyChip(OperationContext& ctx)
{
    ChipSelection& selection = ctx.selection;
    // No chip picked: a chip whose request reads every chip of the group
    // stands in for the request, where the group has one.
    std::optional<SelectionBefore> before;
    const ChipEntry* probe = nullptr;
    if (selection.selectedChipIndex() < 0) {
        probe = SignatureProbeChip(selection.selectedGroup());
        if (!probe) {
            ctx.questions.showMessage(storedText(texts::kSignatureErrorCaption), VniToUnicode(texts::kPickChipFirst));
            ReportFailure(ctx);
            return;
        }
        before.emplace(ctx);
        selection.selectChipPosition(probe->position);
    }

    IdentifySignature(ctx);
    const bool identified = ctx.result.ok() && ctx.result.identifiedPosition.has_value();
    std::vector<const ChipEntry*> chips;
    if (ctx.result.ok())
        chips = CatalogueChipsForSignature(ctx.result.signature);

    bool taken = identified;
    if (!chips.empty() && !SettledOn(chips, selection)) {
        QStringList names;
        for (const ChipEntry* chip : chips)
            names << QString::fromLatin1(chip->name);
        const QString signature = QString::fromLatin1(ctx.result.signature.left(6));
        const QString text = chips.size() > 1 ? VniToUnicode(texts::kSignatureShared).arg(signature)
                                              : VniToUnicode(texts::kSignatureNamesChip).arg(signature, names.front());
        const std::optional<int> choice =
            ctx.questions.askChipChoice(VniToUnicode(texts::kChipChoiceCaption), text, names);
        if (choice && *choice >= 0 && *choice < int(chips.size())) {
            const ChipEntry& chip = *chips[size_t(*choice)];
            if (selection.selectedGroup() != QLatin1String(chip.group))
                selection.selectGroup(QString::fromLatin1(chip.group));
            selection.selectChipPosition(chip.position);
            taken = true;
            ReportDone(ctx, VniToUnicode(texts::kResultIdentified) + selection.chipName());
        }
    }
    if (!taken) {
        if (before)
            before->restore(ctx);
        return;
    }
    // Configuration bytes read through another family's request are not
    // taken as the chip's own: the configuration window reads them again.
    if (probe) {
        const ChipEntry* chosen = FindChip(selection.chipName());
        if (!chosen || chosen->familyCode != probe->familyCode)
            ctx.chipConfig.readFrom.clear();
    }
}
