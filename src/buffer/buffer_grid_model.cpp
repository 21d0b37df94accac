/*
 * Presents a copy of the buffer's hex text as a table of addresses and bytes. rebuild replaces the
 * text and the row count together, and data then works out each cell from its row and column. The
 * row count comes from the image size, not from the text, so rows may extend past the end of the
 * text and show empty cells.
 */
#include "buffer/buffer_grid_model.h"

#include <cmath>

BufferGridModel::BufferGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int BufferGridModel::RowsForSize(double imageSize)
{
    // Infinity and NaN must be dealt with before the conversion to int. NaN > 0 is false, so NaN
    // gives 0 rows, as minus infinity does.
    if (!std::isfinite(imageSize))
        return imageSize > 0 ? int(kMaxRows) : 0;
    // Sizes 0 to 15 give 1 row and 16 gives 2; a negative size gives 0.
    const double rows = std::floor(imageSize / 16.0) + 1.0;
    if (rows <= 0)
        return 0;
    // The limit is compared as double because converting a value too large for int is undefined.
    return rows >= double(kMaxRows) ? int(kMaxRows) : int(rows);
}

void BufferGridModel::rebuild(const QByteArray& bufferText, double imageSize)
{
    // Both fields change between the begin and end calls, so views drop their old indexes and do
    // not pair the new text with the old row count.
    beginResetModel();
    text_ = bufferText;
    rows_ = RowsForSize(imageSize);
    endResetModel();
}

QString BufferGridModel::AddressText(int row)
{
    // Row 1 gives "$000010". Padding does not shorten, so longer addresses keep all their digits.
    return QStringLiteral("$") + QString::number(qint64(row) * 16, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

QString BufferGridModel::ColumnKey(int column)
{
    if (column == 0)
        return QStringLiteral("Address");
    return QStringLiteral("A") + QString::number(column - 1, 16).toUpper();
}

QString BufferGridModel::RowKey(int row)
{
    return QStringLiteral("Addre_A ") + QString::number(qint64(row) + 2);
}

QString BufferGridModel::HeaderText(int column)
{
    if (column == 0)
        return QStringLiteral("Address");
    return QString::number(column - 1, 16).toUpper();
}

QString BufferGridModel::cellText(int row, int byteColumn) const
{
    // Each byte takes two characters: row 1, byte column 2 starts at character 36.
    const qint64 at = 2 * (qint64(row) * 16 + byteColumn);
    if (at >= text_.size())
        return QString();
    if (at + 1 == text_.size())
        return QStringLiteral("0") + QChar(uchar(text_[at]));
    return QString::fromLatin1(text_.constData() + at, 2);
}

int BufferGridModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : rows_;
}

int BufferGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant BufferGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_ || index.column() >= kColumns)
        return {};
    if (role == Qt::DisplayRole) {
        if (index.column() == 0)
            return AddressText(index.row());
        return cellText(index.row(), index.column() - 1);
    }
    if (role == Qt::UserRole && index.column() == 0)
        return RowKey(index.row());
    return {};
}

QVariant BufferGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return HeaderText(section);
    if (role == Qt::UserRole)
        return ColumnKey(section);
    return {};
}
