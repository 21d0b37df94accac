// Qt's own words in the windows Corvena opens: the file dialog (Qt's own, not
// the desktop's), message box buttons and the edit menu, in Vietnamese.

#include "ui/translation.h"

#include <QAbstractButton>
#include <QDir>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Every word a person reads in a widget tree: labels, buttons, tool tips,
// column headers.
QStringList ShownTexts(QWidget* top)
{
    QStringList texts;
    // The mnemonic ampersand is dropped, so "&Open" is collected as "Open" and can be compared
    // with a plain word; blank texts are left out.
    auto add = [&texts](const QString& t) {
        if (!t.trimmed().isEmpty())
            texts.append(QString(t).remove(QLatin1Char('&')));
    };
    // The search goes through all descendants but not `top` itself, so a window title is not
    // collected.
    for (QWidget* w : top->findChildren<QWidget*>()) {
        // Visibility is judged relative to `top`: children hidden on purpose are skipped, whether
        // or not `top` is on screen.
        if (!w->isVisibleTo(top))
            continue;
        add(w->toolTip());
        if (auto* l = qobject_cast<QLabel*>(w))
            add(l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(b->text());
        // A header paints its column names from the model, so they are asked for section by
        // section.
        if (auto* h = qobject_cast<QHeaderView*>(w))
            for (int i = 0; i < h->count(); ++i)
                add(h->model()->headerData(i, h->orientation()).toString());
    }
    return texts;
}

class QtWordsInVietnamese : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure here skips the test body but not TearDown, which then gets the null
        // `translator`.
        ASSERT_TRUE(InstallQtTranslation(*qApp));
        // Children are listed in the order they were added, so the last translator under the
        // application is the one just installed.
        translator = qApp->findChildren<QTranslator*>().last();
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(translator);
        // Deleting it also takes it out of the application's children, so the next SetUp cannot
        // pick it up.
        delete translator;
    }
    QTranslator* translator = nullptr;
};

TEST_F(QtWordsInVietnamese, TheFileDialogs)
{
    for (const auto mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
        QFileDialog dialog(nullptr, QStringLiteral("Open File"));
        // A native dialog has no Qt child widgets to read the words from.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(mode);
        // The detail view brings up the column headers, whose names are checked below.
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        QApplication::processEvents();
        const QStringList shown = ShownTexts(&dialog);
        // `contains` compares whole entries: "Open" is found only as a text of its own, not inside
        // a longer one.
        for (const char* english : {"Look in:", "File name:", "Files of type:", "Cancel", "Open", "Save", "Back",
                                    "Forward", "Parent Directory", "Create New Folder", "List View", "Detail View",
                                    "Name", "Size", "Type", "Date Modified"})
            EXPECT_FALSE(shown.contains(QString::fromLatin1(english))) << english << " in " << shown.join('|').toStdString();
        // Without this check an empty list of texts would pass the one above.
        for (const char* vietnamese : {"Tìm trong:", "Tên tệp:", "Kiểu tệp:", "Bỏ qua", "Tên", "Ngày sửa"})
            EXPECT_TRUE(shown.contains(QString::fromUtf8(vietnamese))) << vietnamese << " not in " << shown.join('|').toStdString();
        EXPECT_TRUE(shown.contains(mode == QFileDialog::AcceptOpen ? QStringLiteral("Mở") : QStringLiteral("Lưu")));
    }
}

TEST_F(QtWordsInVietnamese, TheKindOfAFolderInTheFileList)
{
    QTemporaryDir dir;
    // The one entry in the directory, so row 0 below can only be this folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("firmware")));
    QFileDialog dialog(nullptr, QStringLiteral("Open File"), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    // The list fills in the background.
    QTRY_COMPARE(model->rowCount(view->rootIndex()), 1);
    // Column 2 is the type, after name and size.
    EXPECT_EQ(model->index(0, 2, view->rootIndex()).data().toString(), QStringLiteral("Thư mục"));
}

TEST_F(QtWordsInVietnamese, MessageBoxButtonsAndTheEditMenu)
{
    // The constructor creates the standard buttons, so their texts can be read without showing the
    // box.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Corvena"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Có"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Không"));
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("Đồng ý"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Bỏ qua"));

    QLineEdit edit;
    // The caller owns the menu; declared after `edit`, it is destroyed before it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    // A shortcut may follow the label after a tab: "&Undo\tCtrl+Z" would be kept as "Undo".
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            items.append(a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0));
    // The whole list is compared, so a missing, extra or reordered entry fails too.
    EXPECT_EQ(items, (QStringList{QStringLiteral("Hoàn tác"), QStringLiteral("Làm lại"), QStringLiteral("Cắt"),
                                  QStringLiteral("Sao chép"), QStringLiteral("Dán"), QStringLiteral("Xoá"),
                                  QStringLiteral("Chọn tất cả")}));
}

} // namespace
