#pragma once
#include "ops/user_questions.h"

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// Open and save dialog filters in Qt's form, from the stored "label|pattern|" form.
QStringList QtFilters(const QString& stored);

// The open and save dialogs of the main window: the stored titles and
// filters, no question before replacing a file (the caller decides). The
// open dialog offers the file chosen last in either dialog; the save dialog
// offers only the file saved last, never the one just opened (a save must
// not land on the program file by a slip), and otherwise starts in the
// folder of the last save, or of the last open.
class FileChooser {
public:
    // The chosen path and the 0-based filter entry, or nullopt for cancel.
    std::optional<FileChoice> askOpen(QWidget* parent);
    std::optional<FileChoice> askSave(QWidget* parent);

    // The folders of the last open and of the last save ("" when none); set
    // from remembered settings, they are where the dialogs start.
    const QString& openFolder() const { return openFolder_; }
    const QString& saveFolder() const { return saveFolder_; }
    void setOpenFolder(const QString& folder) { openFolder_ = folder; }
    void setSaveFolder(const QString& folder) { saveFolder_ = folder; }

private:
    std::optional<FileChoice> ask(QWidget* parent, bool save);

    QString lastChosen_;  // in either dialog
    QString lastSaved_;
    QString openFolder_;
    QString saveFolder_;
};
