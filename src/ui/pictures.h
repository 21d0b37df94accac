#pragma once
#include "chips/catalogue.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

class QWidget;

// Every picture of the program is drawn here with QPainter; no image files.
namespace pictures {

// Size of a placement picture in pixels.
inline constexpr int kPlacementWidth = 97;
inline constexpr int kPlacementHeight = 265;

// The programmer's 40-pin socket standing upright on a light grey ground
// (24-bit colour, 97 x 265): an 8-pin chip in the top four rows, a 20-pin chip
// in the top ten rows, a 40-pin chip over all twenty rows, or the empty socket.
QImage PlacementImage(Placement placement);
QPixmap PlacementPicture(Placement placement);

// The application icon (a chip under a programming arrow), in several sizes.
QIcon AppIcon();

// One tile of the window background; it is repeated over the whole window.
// Light, or dark while the application palette is a dark one.
QPixmap WindowBackground();
// Gives a window the background tile (auto-filled window brush).
void ApplyWindowBackground(QWidget* window);

// The progress strip, drawn at its full width; a narrower box shows its left part.
QPixmap ProgressStrip(QSize size);

// The pictures of the picture buttons.
enum class ButtonPicture {
    Write,      // button_write: an arrow into a chip
    Read,       // button_read: an arrow out of a chip
    Verify,     // button_verify: a chip with a check mark
    Lock,       // button_lock: a padlock
    Signature,  // button_signature: a magnifier over a chip's ID
    Erase,      // button_clear: an eraser wiping a chip
    OpenFile,   // button_open_file: an open folder
    SaveFile,   // button_save_file: a floppy disk
    Buffer,     // button_buffer: a hex grid
    About,      // Command1: an "i" in a circle
    Connect,    // button_connect: a plug going into a socket
};
QPixmap ButtonPixmap(ButtonPicture picture, QSize size);
QIcon ButtonIcon(ButtonPicture picture, QSize size);

} // namespace pictures
