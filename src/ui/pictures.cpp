/*
 * Paints the program's pictures with QPainter at run time, so no image files are loaded. The
 * public functions create a blank image or pixmap, set up a painter and call the drawing helpers
 * above them. Icon helpers work in a design box of 32 by 32 units, or 96 by 32 for Connect, which
 * fitDesign must map onto the pixmap first; the placement helpers use image pixels directly. Pen
 * and brush stay set from one helper to the next, so each helper sets its own before drawing.
 * Nothing is cached: every call paints again.
 */
#include "ui/pictures.h"

#include <QLinearGradient>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygonF>
#include <QRadialGradient>
#include <QWidget>
#include <algorithm>

namespace pictures {

namespace {

const QColor kGround(212, 208, 200);
const QColor kBoard(0, 122, 64);
const QColor kBoardEdge(0, 82, 42);
const QColor kContact(214, 180, 70);
const QColor kChipBody(28, 28, 30);
const QColor kPin(190, 190, 196);

// ---- Placement pictures --------------------------------------------------------

constexpr double kRowTop = 34.0;     // y of the first contact row's centre
constexpr double kRowPitch = 10.4;   // distance between contact rows
constexpr double kLeftColumn = 22.0; // x of the left contact column's centre
constexpr double kRightColumn = 75.0;

// Rows count from 0: row 0 is centred at y 34 and row 19 at 34 + 19 * 10.4 = 231.6. Socket and
// chip both take their rows from here, which keeps pins on contacts.
double rowY(int row)
{
    return kRowTop + row * kRowPitch;
}

void drawSocket(QPainter& p)
{
    // The programmer's board around the socket.
    p.setPen(QPen(kBoardEdge, 1.5));
    p.setBrush(kBoard);
    // These are image pixels, not scaled units: the board reaches x 88.5 and y 262.5, and a
    // smaller image would cut it off.
    p.drawRoundedRect(QRectF(8.5, 2.5, 80, 260), 6, 6);

    // Mounting holes above and below the contacts.
    for (double y : {15.0, 250.0}) {
        p.setPen(QPen(QColor(170, 170, 160), 2));
        p.setBrush(kGround.darker(160));
        p.drawEllipse(QPointF(48.5, y), 6.5, 6.5);
    }

    // The socket body holding the two columns of twenty contacts.
    p.setPen(QPen(QColor(10, 60, 30), 1));
    p.setBrush(QColor(16, 96, 52));
    // Spans y 25 to 240.6, which leaves it clear of the holes, whose edges come to 21.5 above and
    // 243.5 below.
    p.drawRoundedRect(QRectF(13.5, rowY(0) - 9, 70, rowY(19) - rowY(0) + 18), 3, 3);

    for (int row = 0; row < 20; ++row) {
        for (double x : {kLeftColumn, kRightColumn}) {
            // A pad is 7 high and the rows are 10.4 apart, so 3.4 of the socket body shows between
            // neighbours.
            const QRectF pad(x - 4.5, rowY(row) - 3.5, 9, 7);
            p.setPen(QPen(kContact.darker(140), 1));
            p.setBrush(kContact);
            p.drawRect(pad);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 30, 10));
            p.drawRect(QRectF(x - 2, rowY(row) - 1, 4, 2));
        }
    }
}

// Must be drawn after the socket, since it covers the contacts. The chip sits at the top of the
// socket: 8 pins fill rows 0 to 3 and the body runs from y 28 to 71.2; 40 pins fill all twenty
// rows. The pin count must be even, as half of it goes on each side.
void drawPlacedChip(QPainter& p, int pins)
{
    const int rows = pins / 2;
    const double top = rowY(0) - 6;
    const double bottom = rowY(rows - 1) + 6;

    // Pins reaching out to the contacts.
    p.setPen(QPen(kPin.darker(150), 0.8));
    p.setBrush(kPin);
    for (int row = 0; row < rows; ++row) {
        // Left pins span x 19 to 29 and right pins 68 to 78, ending just short of the body's edges
        // at 29.5 and 67.5.
        p.drawRect(QRectF(kLeftColumn - 3, rowY(row) - 2, 10, 4));
        p.drawRect(QRectF(kRightColumn - 7, rowY(row) - 2, 10, 4));
    }

    // Black body with the notch at the top and a pin-1 mark.
    const QRectF body(29.5, top, 38, bottom - top);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(kChipBody);
    p.drawRoundedRect(body, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 92));
    // drawPie counts in sixteenths of a degree, counterclockwise from three o'clock. Starting at
    // 180 and sweeping 180 gives the lower half of a circle centred on the top edge, so the notch
    // falls inside the body.
    p.drawPie(QRectF(body.center().x() - 5, top - 5, 10, 10), 180 * 16, 180 * 16);
    p.setBrush(QColor(70, 70, 72));
    p.drawEllipse(QPointF(body.left() + 6, top + 8), 2.2, 2.2);
    // A faint highlight along the body's left edge.
    p.setPen(QPen(QColor(70, 70, 75), 1));
    p.drawLine(QPointF(body.left() + 1.5, top + 3), QPointF(body.left() + 1.5, bottom - 3));
}

// ---- Pictogram helpers ------------------------------------------------------------

// Scales a drawing made in a design box of `design` units to fit `size`, centred.
void fitDesign(QPainter& p, QSize size, QSizeF design)
{
    // The smaller ratio keeps the proportions. A 32 by 32 design in 48 by 24 pixels scales by 0.75
    // to 24 by 24 and is moved 12 pixels right. The move comes before the scaling because it is
    // measured in pixels; the other way round it would be scaled too.
    const double scale = std::min(size.width() / design.width(), size.height() / design.height());
    p.translate((size.width() - design.width() * scale) / 2.0, (size.height() - design.height() * scale) / 2.0);
    p.scale(scale, scale);
}

// Pins stick out 3 units beyond `body` on both sides, so the caller must leave that margin within
// the design box.
void drawSmallChip(QPainter& p, const QRectF& body, int pinsPerSide = 3)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kPin);
    const double step = body.height() / pinsPerSide;
    for (int i = 0; i < pinsPerSide; ++i) {
        // Centres each pin in its share of the height; 1.1 is half the pin's own 2.2. A body 14
        // high with three pins has them centred 2.33, 7 and 11.67 below its top.
        const double y = body.top() + step * (i + 0.5) - 1.1;
        p.drawRect(QRectF(body.left() - 3, y, 3, 2.2));
        p.drawRect(QRectF(body.right(), y, 3, 2.2));
    }
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(kChipBody);
    p.drawRoundedRect(body, 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(95, 95, 98));
    p.drawPie(QRectF(body.center().x() - 2.2, body.top() - 2.2, 4.4, 4.4), 180 * 16, 180 * 16);
}

// A thick arrow from `from` to `to` with its head at `to`.
void drawArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, double width = 4.5)
{
    const QLineF line(from, to);
    // The head is twice as long as the shaft is wide, and its base reaches 0.75 of that length to
    // either side. For width 4.5 from (16, 1) to (16, 15) the head is 9 long, so its base lies at
    // (16, 6) and extends 6.75 each way. `from` and `to` must be further apart than the head
    // length, or no shaft remains between them.
    const double head = width * 2.0;
    QLineF back(to, from);
    back.setLength(head);
    const QPointF base = back.p2();
    QLineF normal = back.normalVector();
    normal.setLength(head * 0.75);
    const QPointF side = normal.p2() - normal.p1();

    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    QLineF shaft(from, base);
    QLineF sn = shaft.normalVector();
    sn.setLength(width / 2.0);
    const QPointF off = sn.p2() - sn.p1();
    QPolygonF arrow;
    arrow << from + off << base + off << base + side << to << base - side << base - off << from - off;
    p.drawPolygon(arrow);
}

void drawCheck(QPainter& p, const QColor& colour, double width)
{
    QPainterPath tick;
    tick.moveTo(9, 17);
    tick.lineTo(15, 24);
    tick.lineTo(28, 7);
    // Without this the brush left by the previous helper would fill the angle of the tick.
    p.setBrush(Qt::NoBrush);
    // The same path is drawn twice, first darker and 2 units wider, so a rim of 1 unit remains
    // around the coloured stroke.
    p.setPen(QPen(colour.darker(150), width + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
}

void drawWrite(QPainter& p)
{
    drawSmallChip(p, QRectF(10, 16, 12, 14));
    // The arrow points down and stops 1 unit above the chip; drawRead uses the same chip with the
    // ends swapped, so its arrow points away.
    drawArrow(p, QPointF(16, 1), QPointF(16, 15), QColor(226, 84, 24));
}

void drawRead(QPainter& p)
{
    drawSmallChip(p, QRectF(10, 16, 12, 14));
    drawArrow(p, QPointF(16, 15), QPointF(16, 1), QColor(30, 150, 60));
}

void drawVerify(QPainter& p)
{
    drawSmallChip(p, QRectF(6, 10, 12, 16));
    drawCheck(p, QColor(40, 180, 60), 4.0);
}

void drawLock(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(90, 90, 100), 3.6, Qt::SolidLine, Qt::FlatCap));
    QPainterPath shackle;
    shackle.moveTo(10, 15);
    shackle.lineTo(10, 10);
    // Starts at the left end of the oval, (10, 10), where the line before it stopped, and the
    // negative sweep runs clockwise over the top to (22, 10). A positive sweep would bend the
    // shackle downwards.
    shackle.arcTo(QRectF(10, 3, 12, 14), 180, -180);
    shackle.lineTo(22, 15);
    p.drawPath(shackle);

    QLinearGradient gold(0, 14, 0, 30);
    gold.setColorAt(0, QColor(250, 206, 70));
    gold.setColorAt(1, QColor(200, 140, 20));
    p.setPen(QPen(QColor(140, 95, 10), 1));
    p.setBrush(gold);
    // Painted after the shackle, whose legs end at y 15, so that the body, starting at y 14, hides
    // their ends.
    p.drawRoundedRect(QRectF(6, 14, 20, 16), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 30, 10));
    p.drawEllipse(QPointF(16, 20.5), 2.3, 2.3);
    p.drawRect(QRectF(15, 21, 2, 5));
}

void drawSignature(QPainter& p)
{
    drawSmallChip(p, QRectF(4, 2, 17, 17), 4);
    QFont font(QStringLiteral("Arial"));
    // The size is in design units, because the painter's scale applies to text as well; the
    // letters grow with the icon.
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(250, 250, 250));
    p.drawText(QRectF(4, 3, 17, 15), Qt::AlignCenter, QStringLiteral("ID"));

    // The magnifier below the chip's lower right corner.
    p.setPen(QPen(QColor(110, 70, 30), 4.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(25.5, 25.5), QPointF(30.5, 30.5));
    // The colours are partly transparent, so the chip's corner stays visible through the glass.
    // The lens is painted after the handle, and its rim covers the place where they join.
    QRadialGradient glass(QPointF(21, 20), 6);
    glass.setColorAt(0, QColor(235, 248, 255, 170));
    glass.setColorAt(1, QColor(150, 200, 240, 150));
    p.setPen(QPen(QColor(60, 60, 70), 2.0));
    p.setBrush(glass);
    p.drawEllipse(QPointF(22, 22), 5.5, 5.5);
}

void drawErase(QPainter& p)
{
    drawSmallChip(p, QRectF(4, 17, 14, 12));
    // The eraser is drawn around its own origin, moved to (20, 13) and tilted 35 degrees
    // counterclockwise. The saved state must be restored before the wipe marks, or they would be
    // shifted and tilted too.
    p.save();
    p.translate(20, 13);
    p.rotate(-35);
    p.setPen(QPen(QColor(120, 40, 60), 1));
    p.setBrush(QColor(240, 120, 150));
    p.drawRoundedRect(QRectF(-10, -5, 13, 10), 1.5, 1.5);
    p.setBrush(QColor(245, 245, 245));
    p.drawRoundedRect(QRectF(3, -5, 8, 10), 1.5, 1.5);
    p.restore();
    // Wipe marks.
    p.setPen(QPen(QColor(120, 120, 130), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22, 25), QPointF(30, 25));
    p.drawLine(QPointF(24, 29), QPointF(30, 29));
}

// Painted from back to front: the folder's back, the sheet, then the flap. The flap starts at y 14
// and hides the lower part of the sheet, which reaches down to y 20.
void drawOpenFile(QPainter& p)
{
    p.setPen(QPen(QColor(150, 105, 10), 1));
    p.setBrush(QColor(220, 170, 40));
    QPolygonF back;
    back << QPointF(2, 7) << QPointF(11, 7) << QPointF(14, 10) << QPointF(26, 10) << QPointF(26, 27)
         << QPointF(2, 27);
    p.drawPolygon(back);
    // A sheet inside the folder.
    p.setBrush(QColor(250, 250, 250));
    p.setPen(QPen(QColor(150, 150, 150), 0.8));
    p.drawRect(QRectF(6, 4, 15, 16));
    p.setPen(QPen(QColor(120, 140, 200), 1));
    for (double y : {8.0, 11.0, 14.0})
        p.drawLine(QPointF(8, y), QPointF(19, y));
    // The front flap, tipped open.
    QLinearGradient front(0, 13, 0, 28);
    front.setColorAt(0, QColor(255, 214, 90));
    front.setColorAt(1, QColor(236, 176, 40));
    p.setPen(QPen(QColor(150, 105, 10), 1));
    p.setBrush(front);
    QPolygonF flap;
    flap << QPointF(7, 14) << QPointF(31, 14) << QPointF(26, 27) << QPointF(2, 27);
    p.drawPolygon(flap);
}

void drawSaveFile(QPainter& p)
{
    QPolygonF disk;
    disk << QPointF(3, 3) << QPointF(25, 3) << QPointF(29, 7) << QPointF(29, 29) << QPointF(3, 29);
    p.setPen(QPen(QColor(10, 30, 80), 1));
    p.setBrush(QColor(40, 80, 170));
    p.drawPolygon(disk);
    // Metal shutter.
    p.setBrush(QColor(200, 204, 212));
    p.drawRect(QRectF(9, 3, 13, 9));
    // Repeats the disk's colour, so this rectangle looks like an opening in the shutter.
    p.setBrush(QColor(40, 80, 170));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(17, 4.5, 3, 6));
    // Label.
    p.setPen(QPen(QColor(10, 30, 80), 0.8));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(7, 16, 18, 13));
    p.setPen(QPen(QColor(200, 60, 60), 1));
    p.drawLine(QPointF(9, 19.5), QPointF(23, 19.5));
    p.setPen(QPen(QColor(150, 150, 160), 0.8));
    p.drawLine(QPointF(9, 23), QPointF(23, 23));
    p.drawLine(QPointF(9, 26), QPointF(23, 26));
}

void drawBuffer(QPainter& p)
{
    const QRectF grid(2, 4, 28, 24);
    p.setPen(QPen(QColor(60, 60, 70), 1));
    p.setBrush(QColor(252, 252, 252));
    p.drawRect(grid);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 100, 190));
    // Inset by half a unit so the fill leaves the grid's outline visible.
    p.drawRect(QRectF(2.5, 4.5, 27, 5));       // header row
    p.setBrush(QColor(200, 210, 230));
    p.drawRect(QRectF(2.5, 9.5, 6, 18));       // address column
    p.setPen(QPen(QColor(150, 150, 165), 0.7));
    for (double x : {8.5, 15.5, 22.5})
        p.drawLine(QPointF(x, 4.5), QPointF(x, 27.5));
    for (double y : {9.5, 15.5, 21.5})
        p.drawLine(QPointF(2.5, y), QPointF(29.5, y));
    // Hex digits hinted by short dashes.
    p.setPen(QPen(QColor(30, 30, 30), 1.4));
    for (double y : {12.5, 18.5, 24.5})
        for (double x : {10.5, 17.5, 24.5})
            p.drawLine(QPointF(x, y), QPointF(x + 3, y));
}

void drawAbout(QPainter& p)
{
    // The gradient's centre lies up and left of the ball's centre, which puts the bright spot
    // there. Points more than 16 away keep the last colour, so the lower right rim is evenly dark.
    QRadialGradient blue(QPointF(13, 11), 16);
    blue.setColorAt(0, QColor(90, 150, 240));
    blue.setColorAt(1, QColor(20, 70, 170));
    p.setPen(QPen(QColor(10, 40, 110), 1));
    p.setBrush(blue);
    p.drawEllipse(QPointF(16, 16), 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 8.5), 2.4, 2.4);
    p.drawRoundedRect(QRectF(13.8, 12.5, 4.4, 13), 1, 1);
}

// Drawn in a 96 x 32 design box: a cable and plug going into a wall socket.
void drawConnect(QPainter& p)
{
    // Cable.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 40, 45), 3.5, Qt::SolidLine, Qt::RoundCap));
    QPainterPath cable;
    cable.moveTo(4, 25);
    // Ends 1 unit inside the plug body, which starts at x 27 and is painted later, so no gap shows
    // at the joint.
    cable.cubicTo(14, 25, 16, 16, 28, 16);
    p.drawPath(cable);
    // Plug body and prongs.
    QLinearGradient body(0, 8, 0, 24);
    body.setColorAt(0, QColor(110, 110, 118));
    body.setColorAt(1, QColor(50, 50, 56));
    p.setPen(QPen(QColor(20, 20, 24), 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(27, 8, 20, 16), 3, 3);
    p.setBrush(QColor(215, 190, 90));
    // The prongs sit at y 10.5 and 18.5, the same heights as the slots of the socket below; move
    // one pair and the other must follow.
    p.drawRect(QRectF(47, 10.5, 10, 3));
    p.drawRect(QRectF(47, 18.5, 10, 3));
    // Motion towards the socket.
    drawArrow(p, QPointF(59, 16), QPointF(67, 16), QColor(40, 170, 70), 3.0);
    // Socket.
    p.setPen(QPen(QColor(90, 90, 100), 1.2));
    p.setBrush(QColor(245, 245, 240));
    p.drawRoundedRect(QRectF(70, 4, 22, 24), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 45));
    p.drawRect(QRectF(72, 10.5, 6, 3));
    p.drawRect(QRectF(72, 18.5, 6, 3));
    p.setBrush(QColor(40, 170, 70));
    p.drawEllipse(QPointF(86, 16), 2.2, 2.2);
}

} // namespace

// Returns a QImage, which, unlike a QPixmap, may also be painted outside the GUI thread. The
// format has no alpha, so the ground colour fills the whole image first.
QImage PlacementImage(Placement placement)
{
    QImage image(kPlacementWidth, kPlacementHeight, QImage::Format_RGB888);
    image.fill(kGround);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    drawSocket(p);
    // With no default case, a compiler can warn when a new placement has no branch. An empty
    // socket needs no further drawing.
    switch (placement) {
    case Placement::Pin8:
        drawPlacedChip(p, 8);
        break;
    case Placement::Pin20:
        drawPlacedChip(p, 20);
        break;
    case Placement::Pin40:
        drawPlacedChip(p, 40);
        break;
    case Placement::Empty:
        break;
    }
    p.end();
    return image;
}

QPixmap PlacementPicture(Placement placement)
{
    return QPixmap::fromImage(PlacementImage(placement));
}

QIcon AppIcon()
{
    QIcon icon;
    // Each size is painted from the shapes, not resized from one picture, so lines stay sharp: the
    // scale runs from 0.5 at 16 pixels to 4 at 128.
    for (int side : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(side, side);
        // A new pixmap's contents are undefined, so it must be cleared before painting; this also
        // keeps the rounded corners see-through.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing, true);
        fitDesign(p, pixmap.size(), QSizeF(32, 32));
        QLinearGradient ground(0, 0, 0, 32);
        ground.setColorAt(0, QColor(60, 150, 90));
        ground.setColorAt(1, QColor(0, 95, 50));
        p.setPen(QPen(QColor(0, 60, 30), 1));
        p.setBrush(ground);
        // The half-unit inset leaves room for the 1-unit outline, which then just reaches the
        // edges of the 32-unit box.
        p.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 6, 6);
        drawSmallChip(p, QRectF(10, 14, 12, 15));
        drawArrow(p, QPointF(16, 2), QPointF(16, 13.5), QColor(255, 190, 40), 4.0);
        // Painting must be finished before the pixmap is given to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap WindowBackground()
{
    // Light under a light desktop theme; under a dark one (its window colour
    // dark, its text light) a dark board, so the windows' text stays readable.
    const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    // The tile is repeated over the window when used as a brush. Its colours follow the palette at
    // the time of the call, so a later theme change needs a new tile.
    QPixmap tile(64, 64);
    tile.fill(dark ? QColor(40, 45, 50) : QColor(228, 233, 238));
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Faint traces of a circuit board.
    p.setPen(QPen(dark ? QColor(52, 59, 66) : QColor(214, 221, 228), 2));
    p.drawLine(QPointF(0, 16), QPointF(24, 16));
    p.drawLine(QPointF(24, 16), QPointF(40, 32));
    p.drawLine(QPointF(40, 32), QPointF(64, 32));
    p.drawLine(QPointF(48, 0), QPointF(48, 16));
    p.drawLine(QPointF(16, 48), QPointF(16, 64));
    p.drawLine(QPointF(16, 48), QPointF(32, 48));
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? QColor(58, 66, 74) : QColor(210, 218, 226));
    p.drawEllipse(QPointF(48, 16), 3, 3);
    p.drawEllipse(QPointF(32, 48), 3, 3);
    p.end();
    return tile;
}

void ApplyWindowBackground(QWidget* window)
{
    if (!window)
        return;
    // Works on a copy of the window's palette and replaces just the Window brush, so text and
    // button colours stay as they were.
    QPalette palette = window->palette();
    palette.setBrush(QPalette::Window, QBrush(WindowBackground()));
    window->setPalette(palette);
    // Lets a child widget paint this background as well; by default only top-level windows fill
    // theirs.
    window->setAutoFillBackground(true);
}

QPixmap ProgressStrip(QSize size)
{
    // A zero or negative size would give a null pixmap, on which no painter can start, so each
    // side is at least 1.
    QPixmap strip(std::max(1, size.width()), std::max(1, size.height()));
    strip.fill(QColor(20, 40, 30));
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Runs across the whole strip, not each block, so the blocks pass gradually from green on the
    // left to blue on the right.
    QLinearGradient colours(0, 0, strip.width(), 0);
    colours.setColorAt(0, QColor(30, 190, 80));
    colours.setColorAt(1, QColor(20, 110, 220));
    QLinearGradient shine(0, 0, 0, strip.height());
    shine.setColorAt(0, QColor(255, 255, 255, 110));
    shine.setColorAt(0.45, QColor(255, 255, 255, 0));
    shine.setColorAt(1, QColor(0, 0, 0, 60));
    const int block = 9;
    // Blocks are 7 wide with a gap of 2, and the last is shortened to keep 2 pixels free at the
    // right. In a strip 100 wide the last block starts at 92 and is 6 wide. If it starts exactly 2
    // pixels before the end, its width is 0 and nothing is painted.
    for (int x = 2; x < strip.width() - 1; x += block) {
        const QRect cell(x, 2, std::min(block - 2, strip.width() - 2 - x), strip.height() - 4);
        p.fillRect(cell, colours);
        p.fillRect(cell, shine);
    }
    p.end();
    return strip;
}

QPixmap ButtonPixmap(ButtonPicture picture, QSize size)
{
    QPixmap pixmap(std::max(1, size.width()), std::max(1, size.height()));
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Handled apart because its design box is three times as wide. At 96 by 24 pixels it scales by
    // 0.75 to 72 by 24, centred with 12 free on each side.
    if (picture == ButtonPicture::Connect) {
        fitDesign(p, pixmap.size(), QSizeF(96, 32));
        drawConnect(p);
        p.end();
        return pixmap;
    }
    // Must precede the drawing, since a painter's transform affects only what is drawn afterwards.
    fitDesign(p, pixmap.size(), QSizeF(32, 32));
    switch (picture) {
    case ButtonPicture::Write: drawWrite(p); break;
    case ButtonPicture::Read: drawRead(p); break;
    case ButtonPicture::Verify: drawVerify(p); break;
    case ButtonPicture::Lock: drawLock(p); break;
    case ButtonPicture::Signature: drawSignature(p); break;
    case ButtonPicture::Erase: drawErase(p); break;
    case ButtonPicture::OpenFile: drawOpenFile(p); break;
    case ButtonPicture::SaveFile: drawSaveFile(p); break;
    case ButtonPicture::Buffer: drawBuffer(p); break;
    case ButtonPicture::About: drawAbout(p); break;
    // Already returned above; listed so that the switch names every picture.
    case ButtonPicture::Connect: break;
    }
    p.end();
    return pixmap;
}

// The icon holds this one pixmap, and QIcon doesn't enlarge pixmaps, so `size` should match the
// button's icon size, as MakeButton arranges. The greyed look of a disabled button is derived from
// it by Qt.
QIcon ButtonIcon(ButtonPicture picture, QSize size)
{
    return QIcon(ButtonPixmap(picture, size));
}

} // namespace pictures
