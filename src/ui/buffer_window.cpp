/*
 * Shows the buffer's text as a grid and lets two buttons replace it with cleared or sample
 * content. The window keeps references to the buffer, the selection and the progress display, so
 * these must outlive it, and changes to the text take effect in the shared buffer at once. The
 * image size is read anew from the selection's caption whenever it is needed. A fill computes its
 * text first, then stores it and rebuilds the grid.
 */
#include "ui/buffer_window.h"

#include "buffer/buffer_fill.h"
#include "chips/size_display.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ui/twips.h"

#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <QTreeView>
#include <cmath>

namespace {

// Measures in twips. The list starts at 120 and ends at 8775, which leaves 150 to the right edge.
constexpr double kClientWidth = 8925;
constexpr double kClientHeight = 6525;
constexpr double kListWidth = 8655;

} // namespace

BufferWindow::BufferWindow(DataBuffer& buffer, const ChipSelection& selection, ProgressDisplay& progress,
                           const QPixmap& background, QWidget* parent)
    : QDialog(parent), buffer_(buffer), selection_(selection), progress_(progress), background_(background)
{
    setObjectName(QStringLiteral("frm_Buffer"));
    setWindowTitle(QString::fromUtf8(texts::kBufferCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPointSizeF(9.75);
    setFont(windowFont);

    sampleButton_ = new QPushButton(this);
    sampleButton_->setObjectName(QStringLiteral("test_inc_data"));
    sampleButton_->setGeometry(TwipsRect(120, 120, 1575, 495));
    // Without this, Enter in the dialog could press a button and overwrite the buffer.
    sampleButton_->setAutoDefault(false);

    clearButton_ = new QPushButton(this);
    clearButton_->setObjectName(QStringLiteral("Clear_buffer"));
    clearButton_->setGeometry(TwipsRect(1680, 120, 1575, 495));
    clearButton_->setAutoDefault(false);

    model_ = new BufferGridModel(this);
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setGeometry(TwipsRect(120, 720, kListWidth, 5655));
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionsMovable(false);
    // The header has no sections until the model supplies columns, so the widths are set after
    // this.
    list_->setModel(model_);

    connect(clearButton_, &QPushButton::clicked, this, &BufferWindow::clearBuffer);
    connect(sampleButton_, &QPushButton::clicked, this, &BufferWindow::fillSampleData);

    // Load: button texts, background, columns, rows.
    sampleButton_->setText(VniToUnicode(texts::kSampleDataButton));
    clearButton_->setText(VniToUnicode(texts::kClearBufferButton));
    const double w = kListWidth;
    // The address column is a tenth of the list, but never so narrow that the
    // fonts of the system cut "$000000" short.
    const int addressText = list_->fontMetrics().horizontalAdvance(QStringLiteral("$000000")) +
                            2 * list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 8;
    list_->header()->resizeSection(0, std::max(TwipsToPixels(w / 10), addressText));
    // The remaining 7789.5 twips are divided by 16.8 rather than 16, about 464 each. The 16 byte
    // columns then leave some 371 twips spare for the frame and scroll bar.
    for (int c = 1; c < BufferGridModel::kColumns; ++c)
        list_->header()->resizeSection(c, TwipsToPixels((w - w / 10) / 16.8));
    UPDATE_BUFFER();

    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

double BufferWindow::imageSize() const
{
    return LeadingNumber(selection_.sizeChipCaption());
}

qint64 BufferWindow::currentSize() const
{
    const double n = imageSize();
    // An infinite or oversized number becomes one more than the limit, which marks it as too large
    // without casting it to qint64. NaN fails the comparison and gives 0.
    if (!std::isfinite(n))
        return n > 0 ? kFillLimit + 1 : 0;
    if (n > double(kFillLimit))
        return kFillLimit + 1;
    return qint64(std::floor(n));
}

void BufferWindow::UPDATE_BUFFER()
{
    model_->rebuild(buffer_.text, imageSize());
}

void BufferWindow::cutBuffer()
{
    const double n = imageSize();
    qint64 keep = 0;
    // A byte takes two characters. Size 4 keeps 8 of 20 characters; size 16 would allow 32, so all
    // 20 stay. Comparing as doubles first avoids casting a huge size. Zero, negative and NaN sizes
    // keep nothing and empty the buffer.
    if (std::isfinite(n) && n > 0)
        keep = n * 2 >= double(buffer_.text.size()) ? buffer_.text.size() : qint64(std::floor(n * 2));
    else if (n > 0)
        keep = buffer_.text.size();
    buffer_.text = TrimSpaces(buffer_.text.left(keep));
}

void BufferWindow::clearBuffer()
{
    const qint64 n = currentSize();
    progress_.setProgressMax(double(n));
    // Without a result the buffer and the grid stay as they were.
    if (auto text = ClearImageText(n)) {
        buffer_.text = std::move(*text);
        UPDATE_BUFFER();
    }
}

void BufferWindow::fillSampleData()
{
    const qint64 n = currentSize();
    progress_.setProgressMax(double(n));
    auto progress = [this](qint64 done) { progress_.showProgress(double(done)); };
    if (auto text = SampleImageText(n, progress)) {
        progress_.resetProgress();
        buffer_.text = std::move(*text);
        UPDATE_BUFFER();
    }
}

void BufferWindow::paintEvent(QPaintEvent* event)
{
    if (!background_.isNull()) {
        // The painter is confined to this block so that it has finished before the base class
        // paints the same widget.
        QPainter painter(this);
        painter.drawPixmap(0, 0, background_);
    }
    QDialog::paintEvent(event);
}

void OpenBufferWindow(DataBuffer& buffer, const ChipSelection& selection, ProgressDisplay& progress,
                      const QPixmap& background, QWidget* parent)
{
    BufferWindow window(buffer, selection, progress, background, parent);
    // The constructor has already built the grid. This step changes the text alone and does not
    // rebuild the rows.
    window.cutBuffer();
    window.exec();
}
