#pragma once
#include "base/user_questions.h"

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// Open and save dialog filters in Qt's form, from the stored "label|pattern|" form.
QStringList QtFilters(const QString& stored);

// The open and save dialogs of the main window: the stored titles and
// filters, no question before replacing a file (the caller decides), and
// the file chosen last offered again.
class FileChooser {
public:
    // The chosen path and the 0-based filter entry, or nullopt for cancel.
    std::optional<FileChoice> askOpen(QWidget* parent);
    std::optional<FileChoice> askSave(QWidget* parent);

private:
    std::optional<FileChoice> ask(QWidget* parent, bool save);

    QString lastFileName_;
};
