#pragma once

// Answering a file dialog from a test the way a person would: the name is
// in the dialog, and the dialog says so, before it is accepted.

#include <QFileDialog>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

// The dialog lists folders in the background, and a listing that lands
// after a name was put in (the folder of the name the dialog first
// offered, say) can put that name back. The name is put in again until the
// dialog reports it, alone, a few times in a row; then the dialog is
// accepted.
inline void ChooseInFileDialog(QFileDialog* dialog, const QString& path)
{
    const QString wanted = QFileInfo(path).absoluteFilePath();
    auto chosen = [&] {
        const QStringList files = dialog->selectedFiles();
        return files.size() == 1 && QFileInfo(files.first()).absoluteFilePath() == wanted;
    };
    int inARow = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (chosen())
                return ++inARow >= 3;
            inARow = 0;
            dialog->selectFile(path);
            return false;
        },
        5000))
        << "the dialog holds " << dialog->selectedFiles().join(QLatin1Char(',')).toStdString() << ", not " << wanted.toStdString();
    static_cast<QDialog*>(dialog)->accept();
}
