#pragma once
#include "buffer/buffer_grid_model.h"
#include "base/data_buffer.h"

#include <QDialog>
#include <QPixmap>
#include <functional>

class QPushButton;
class QTreeView;

// What the buffer window needs from the main window.
struct BufferWindowHooks {
    // The current image size: the number at the start of the SizeChip
    // caption (the main window passes LeadingNumber(SizeChip caption)).
    std::function<double()> imageSize;
    // The main window's progress display: maximum, show a position, and the
    // position back to 0 after the sample fill (showPosition(0) when unset).
    std::function<void(double)> setProgressMax;
    std::function<void(double)> showPosition;
    std::function<void()> positionToZero;
};

// The buffer window frm_Buffer: the image as a hex grid of 16 bytes a row and
// the two fill buttons. Modal over the main window; built anew at every
// opening, discarded at closing. The constructor does the load: button
// texts, background, the 17 columns, UPDATE_BUFFER.
class BufferWindow : public QDialog {
    Q_OBJECT
public:
    BufferWindow(DataBuffer& buffer, BufferWindowHooks hooks, const QPixmap& background = QPixmap(),
                 QWidget* parent = nullptr);

    // Removes all rows of ListView1 and builds them again from DataBuffer
    // and the current image size.
    void UPDATE_BUFFER();

    // Second step of the opening: DataBuffer cut to its first 2 x image size
    // characters, spaces trimmed at both ends.
    void cutBuffer();

    // Click handlers of Clear_buffer and test_inc_data.
    void clearBuffer();
    void fillSampleData();

    BufferGridModel* model() const { return model_; }
    QTreeView* listView() const { return list_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 currentSize() const;

    DataBuffer& buffer_;
    BufferWindowHooks hooks_;
    QPixmap background_;
    QPushButton* sampleButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QTreeView* list_ = nullptr;
    BufferGridModel* model_ = nullptr;
};

// The Click of the main window's button_buffer: load the window, cut the
// buffer, show the window modally until the user closes it.
void OpenBufferWindow(DataBuffer& buffer, const BufferWindowHooks& hooks, const QPixmap& background,
                      QWidget* parent);
