/*
 * Runs the open and save dialogs through one shared routine and remembers what was chosen for the
 * next call. Stored filter text is first turned into Qt's form, and the filter picked is matched
 * back to its position in that list. The remembered file and folders change only after an accepted
 * choice, so cancelling leaves them as they were.
 */
#include "ui/file_chooser.h"

#include "base/texts.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>

QStringList QtFilters(const QString& stored)
{
    QStringList parts = stored.split(QLatin1Char('|'));
    // A closing bar leaves an empty last part: "Hex|*.hex|" splits into "Hex", "*.hex" and "".
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QStringList filters;
    // Steps by label and pattern pairs; a label left without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& label = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // A label that already names its patterns in brackets is used as it stands.
        if (label.trimmed().endsWith(QLatin1Char(')')) && label.contains(QLatin1Char('(')))
            filters.append(label);
        else
            filters.append(label + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}

std::optional<FileChoice> FileChooser::ask(QWidget* parent, bool save)
{
    const QStringList filters = QtFilters(QString::fromUtf8(save ? texts::kSaveFilter : texts::kOpenFilter));
    QFileDialog dialog(parent, QString::fromUtf8(save ? texts::kSaveTitle : texts::kOpenTitle));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The relabelling below needs Qt's own dialog, since a native one has no combo box child to
    // find.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters(filters);
    // The dialog tidies the labels (" Intel Bin (*.bin)" loses its leading
    // blank); its filter list shows them as stored.
    if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        for (int i = 0; i < types->count() && i < filters.size(); ++i)
            types->setItemText(i, filters[i]);
    }
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    const QString offered = save ? lastSaved_ : lastChosen_;
    const QString folder = save && !saveFolder_.isEmpty() ? saveFolder_ : openFolder_;
    // An offered file's full path brings its folder along, so the remembered folder matters only
    // without one.
    if (!offered.isEmpty())
        dialog.selectFile(offered);
    else if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    lastChosen_ = files.first();
    if (save) {
        lastSaved_ = lastChosen_;
        saveFolder_ = QFileInfo(lastChosen_).absolutePath();
    } else {
        openFolder_ = QFileInfo(lastChosen_).absolutePath();
    }
    FileChoice choice;
    choice.path = lastChosen_;
    // Blanks are evened out on both sides because the dialog may have trimmed the label. If two
    // filters compare equal, the later index wins.
    const QString chosen = dialog.selectedNameFilter().simplified();
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i].simplified() == chosen)
            choice.filterIndex = static_cast<int>(i);
    return choice;
}

std::optional<FileChoice> FileChooser::askOpen(QWidget* parent)
{
    return ask(parent, false);
}

std::optional<FileChoice> FileChooser::askSave(QWidget* parent)
{
    return ask(parent, true);
}
