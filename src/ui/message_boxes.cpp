/*
 * Runs small modal dialogs and turns what the user did into a plain return value. Each dialog
 * lives on the stack and blocks its caller in exec, while the nested event loop goes on delivering
 * events. Dismissing a question without choosing gives the cautious answer: keep waiting, no, or
 * no chip.
 */
#include "ui/message_boxes.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ui/pictures.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

void ShowPlainMessage(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.setWindowIcon(pictures::AppIcon());
    box.exec();
}

bool AskStopWaiting(QWidget* parent, double silentSeconds)
{
    // The text is converted before the number goes in, so the digits don't pass through the
    // conversion. 3.0 seconds shows as 3, 2.5 as 2.5.
    QMessageBox box(QMessageBox::Question, VniToUnicode(texts::kNoAnswerCaption),
                    VniToUnicode(texts::kNoAnswer).arg(silentSeconds), QMessageBox::NoButton, parent);
    box.setWindowIcon(pictures::AppIcon());
    QPushButton* stop = box.addButton(VniToUnicode(texts::kStopButton), QMessageBox::AcceptRole);
    QPushButton* keepWaiting = box.addButton(VniToUnicode(texts::kKeepWaitingButton), QMessageBox::RejectRole);
    box.setDefaultButton(stop);
    // Escape and the close box count as keepWaiting, so only a press of the stop button ends the
    // operation.
    box.setEscapeButton(keepWaiting);
    box.exec();
    // Buttons with custom text have no standard code for exec to return, so the pressed button is
    // compared by pointer.
    return box.clickedButton() == stop;
}

bool AskConfirmation(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("confirmation"));
    box.setWindowIcon(pictures::AppIcon());
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<int> AskChipChoice(QWidget* parent, const QString& caption, const QString& text, const QStringList& chips)
{
    QDialog box(parent);
    box.setObjectName(QStringLiteral("chip_choice"));
    box.setWindowTitle(caption);
    box.setWindowIcon(pictures::AppIcon());
    auto* layout = new QVBoxLayout(&box);
    auto* label = new QLabel(text, &box);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* list = new QListWidget(&box);
    list->setObjectName(QStringLiteral("chip_choice_list"));
    list->addItems(chips);
    // On an empty list this selects nothing and the current row stays -1.
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    // The first press of the double click already makes that item current, so accepting is enough
    // to return it.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &box, &QDialog::accept);
    // The row test covers OK pressed with nothing selected, as with an empty list.
    if (box.exec() != QDialog::Accepted || list->currentRow() < 0)
        return std::nullopt;
    return list->currentRow();
}
