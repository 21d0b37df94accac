#pragma once
#include "ops/chip_selection.h"
#include "base/data_buffer.h"
#include "ops/progress_display.h"
#include "buffer/buffer_grid_model.h"

#include <QDialog>
#include <QPixmap>

class QPushButton;
class QTreeView;

// The buffer window frm_Buffer: the image as a hex grid of 16 bytes a row and
// the two fill buttons. Modal over the main window; built anew at every
// opening, discarded at closing. The constructor does the load: button
// texts, background, the 17 columns, UPDATE_BUFFER.
//
// It reads the image size from the main window's selection (the number at
// the start of the SizeChip caption) and shows the fills' progress on the
// main window's progress display.
class BufferWindow : public QDialog {
    Q_OBJECT
public:
    BufferWindow(DataBuffer& buffer, const ChipSelection& selection, ProgressDisplay& progress,
                 const QPixmap& background = QPixmap(), QWidget* parent = nullptr);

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
    double imageSize() const;
    qint64 currentSize() const;

    DataBuffer& buffer_;
    const ChipSelection& selection_;
    ProgressDisplay& progress_;
    QPixmap background_;
    QPushButton* sampleButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QTreeView* list_ = nullptr;
    BufferGridModel* model_ = nullptr;
};

// The Click of the main window's button_buffer: load the window, cut the
// buffer, show the window modally until the user closes it.
void OpenBufferWindow(DataBuffer& buffer, const ChipSelection& selection, ProgressDisplay& progress,
                      const QPixmap& background, QWidget* parent);
