#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;

// A combo box in the simple style: an edit field with its list always open
// under it. Every change of the selected row, by mouse, arrow keys or
// program, is reported by currentIndexChanged; the edit field then shows the
// row's text. Arrow and page keys in the edit field move the selection.
// Typing in the edit field selects the row whose text is exactly the typed
// text, and leaves no row selected (row -1 reported) for any other text.
class SimpleComboBox : public QWidget {
    Q_OBJECT
public:
    explicit SimpleComboBox(QWidget* parent = nullptr);
    ~SimpleComboBox() override;

    QLineEdit* edit() const { return edit_; }
    QListWidget* list() const { return list_; }

    void clear();
    void addItems(const QStringList& items);
    int count() const;
    QString itemText(int row) const;
    int currentIndex() const;
    void setCurrentIndex(int row);
    // The text shown in the edit field.
    QString text() const;
    // Places the edit field on top and the list under it, over the whole box.
    void layoutParts();

signals:
    void currentIndexChanged(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_ = nullptr;
    QListWidget* list_ = nullptr;
};
