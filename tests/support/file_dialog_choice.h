#pragma once

// Answering a file dialog from a test the way a person would: the name is
// in the dialog, and the dialog says so, before it is accepted.

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// selectFile() goes to the name's folder but leaves the name field alone
// while it has the keyboard focus, which the dialog gives it once it is
// active: then the name first offered (the file just opened, say) would be
// the one accepted. So the name is typed into the field, as a person types
// it, and put in again until the dialog reports it, alone, a few times in a
// row; then the dialog is accepted.
inline void ChooseInFileDialog(QFileDialog* dialog, const QString& path)
{
    const QString wanted = QFileInfo(path).absoluteFilePath();
    auto chosen = [&] {
        const QStringList files = dialog->selectedFiles();
        return files.size() == 1 && QFileInfo(files.first()).absoluteFilePath() == wanted;
    };
    auto putIn = [&] {
        dialog->selectFile(path);
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(QFileInfo(path).fileName());
    };
    int inARow = 0;
    putIn();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (chosen())
                return ++inARow >= 3;
            inARow = 0;
            putIn();
            return false;
        },
        5000))
        << "the dialog holds " << dialog->selectedFiles().join(QLatin1Char(',')).toStdString() << ", not " << wanted.toStdString();
    static_cast<QDialog*>(dialog)->accept();
}
