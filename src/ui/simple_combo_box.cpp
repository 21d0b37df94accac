/*
 * Keeps a line edit and a list in step, with the list's current row as the one selection state.
 * Clicks, setCurrentIndex(), typing and forwarded keys all work by changing that row, and a single
 * handler then updates the text and emits currentIndexChanged. Its setText() does not raise
 * textEdited, so it cannot loop back into the typing handler.
 */
#include "ui/simple_combo_box.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>

SimpleComboBox::SimpleComboBox(QWidget* parent) : QWidget(parent)
{
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edit"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("list"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    edit_->installEventFilter(this);
    setFocusProxy(list_);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 leaves the text alone, so unmatched typing is not wiped; the text is set before
        // the signal, so slots read the new one.
        if (row >= 0)
            edit_->setText(list_->item(row)->text());
        emit currentIndexChanged(row);
    });
    // Typing selects the row whose text is exactly what was typed; any other
    // text leaves no row selected, so nothing reads a chip the user did not pick.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        int match = -1;
        for (int row = 0; row < list_->count() && match < 0; ++row)
            if (list_->item(row)->text() == typed)
                match = row;
        if (match == list_->currentRow())
            return;
        // Drops the highlight before the row change is reported, so slots for row -1 find nothing
        // selected.
        if (match < 0)
            list_->clearSelection();
        list_->setCurrentRow(match);
    });
    // A click on the row already selected shows its text again in the edit field.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item && edit_->text() != item->text())
            edit_->setText(item->text());
    });
    layoutParts();
}

SimpleComboBox::~SimpleComboBox()
{
    // The parts go one by one; no selection change may reach a part already gone.
    list_->disconnect(this);
    edit_->removeEventFilter(this);
}

void SimpleComboBox::clear()
{
    list_->clear();
    // Needed separately, since losing the current row does not empty the edit field.
    edit_->clear();
}

void SimpleComboBox::addItems(const QStringList& items)
{
    list_->addItems(items);
}

int SimpleComboBox::count() const
{
    return list_->count();
}

QString SimpleComboBox::itemText(int row) const
{
    const QListWidgetItem* item = list_->item(row);
    return item ? item->text() : QString();
}

int SimpleComboBox::currentIndex() const
{
    return list_->currentRow();
}

void SimpleComboBox::setCurrentIndex(int row)
{
    // Blocking this box's signals silences currentIndexChanged only; the list's own signal still
    // updates the text.
    list_->setCurrentRow(row);
}

QString SimpleComboBox::text() const
{
    return edit_->text();
}

void SimpleComboBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void SimpleComboBox::layoutParts()
{
    // With a 24-pixel hint, a box 200 high gives the list 176; one 10 high gives the edit 10 and
    // the list 0.
    const int editHeight = std::min(height(), edit_->sizeHint().height());
    edit_->setGeometry(0, 0, width(), editHeight);
    list_->setGeometry(0, editHeight, width(), std::max(0, height() - editHeight));
}

bool SimpleComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // sendEvent() delivers before returning, so a copy on the stack is enough; returning
            // true keeps the key from the edit field.
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(list_, &copy);
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
