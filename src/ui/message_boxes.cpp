#include "ui/message_boxes.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ui/pictures.h"

#include <QMessageBox>
#include <QPushButton>

void ShowPlainMessage(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.setWindowIcon(pictures::AppIcon());
    box.exec();
}

bool AskStopWaiting(QWidget* parent, double silentSeconds)
{
    QMessageBox box(QMessageBox::Question, VniToUnicode(texts::kNoAnswerCaption),
                    VniToUnicode(texts::kNoAnswer).arg(silentSeconds), QMessageBox::NoButton, parent);
    box.setWindowIcon(pictures::AppIcon());
    QPushButton* stop = box.addButton(VniToUnicode(texts::kStopButton), QMessageBox::AcceptRole);
    QPushButton* keepWaiting = box.addButton(VniToUnicode(texts::kKeepWaitingButton), QMessageBox::RejectRole);
    box.setDefaultButton(stop);
    box.setEscapeButton(keepWaiting);
    box.exec();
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
