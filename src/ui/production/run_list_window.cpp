/*
 * Copies the run records into a read-only table as the dialog is built, one row per record in the
 * order of the vector. The cells hold text of their own, so the window keeps no reference to the
 * vector, and a chip recorded later does not appear in a window already open.
 */
#include "ui/production/run_list_window.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ui/pictures.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

RunListWindow::RunListWindow(const std::vector<RunRecord>& runs, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("run_list"));
    setWindowTitle(VniToUnicode(texts::kRunListCaption));
    setWindowIcon(pictures::AppIcon());
    resize(560, 320);
    auto* layout = new QVBoxLayout(this);
    table_ = new QTableWidget(int(runs.size()), 5, this);
    table_->setObjectName(QStringLiteral("run_table"));
    table_->setHorizontalHeaderLabels({VniToUnicode(texts::kRunListNumber), VniToUnicode(texts::kRunListTime),
                                       VniToUnicode(texts::kRunListSerial), VniToUnicode(texts::kRunListResult),
                                       VniToUnicode(texts::kRunListStep)});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int row = 0; row < int(runs.size()); ++row) {
        const RunRecord& run = runs[size_t(row)];
        // A record without a serial number gives an empty cell, which keeps it apart from the
        // serial number 0.
        const QStringList cells{QString::number(run.number), run.time.toString(QStringLiteral("HH:mm:ss")),
                                run.serial ? QString::number(*run.serial) : QString(), run.result, run.failedStep};
        // The table takes ownership of the item set into it, so nothing here deletes one.
        for (int column = 0; column < cells.size(); ++column)
            table_->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->resizeColumnsToContents();
    table_->scrollToBottom();
    layout->addWidget(table_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role in a button box, so its click arrives as rejected() and not as
    // accepted().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
