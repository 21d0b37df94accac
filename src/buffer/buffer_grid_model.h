#pragma once
#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>

// The hex grid of the buffer window: column "Address" then one column per
// byte "0" ... "F", one row per 16 bytes of the image and one more
// (rows = integer part of size / 16, plus 1). Cells are worked out when the
// view asks for them, from a copy of the buffer text taken at rebuild time,
// so a large image costs nothing until rows are shown.
class BufferGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 17;
    // Far above any image the program holds; keeps a nonsense size harmless.
    static constexpr qint64 kMaxRows = qint64(1) << 24;

    explicit BufferGridModel(QObject* parent = nullptr);

    // Removes all rows and builds them again for the buffer text and the
    // current image size (the work of UPDATE_BUFFER).
    void rebuild(const QByteArray& bufferText, double imageSize);

    static int RowsForSize(double imageSize);
    // "$" and the row's first offset in upper-case hex, six digits at least.
    static QString AddressText(int row);
    // Keys of the report list: columns "Address", "A0" ... "AF"; row r
    // (0-based) "Addre_A " followed by r + 2.
    static QString ColumnKey(int column);
    static QString RowKey(int row);
    // Header text of a column: "Address", "0" ... "F".
    static QString HeaderText(int column);

    // Cell `byteColumn` (0-15) of `row`: the two buffer characters, "0" and
    // the character when only one is left, "" when none is.
    QString cellText(int row, int byteColumn) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QByteArray& text() const { return text_; }

private:
    QByteArray text_;
    int rows_ = 1;
};
