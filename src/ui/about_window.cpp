/*
 * Composes the version caption and the chip list as text, paints two pictures, and brings them
 * together in a small modal dialog. The constructor does all of the assembly: it places each child
 * widget, has each picture painted at the size its label was just given, fills in the texts and
 * centres the window. The caption, list and picture functions are free functions that use no
 * window state. The child widgets belong to the dialog through their parent, and ShowAboutWindow
 * keeps the dialog on the stack for one showing.
 */
#include "ui/about_window.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ui/twips.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <cmath>

namespace {

// The supported chips, exactly as the window has always listed them.
constexpr const char* kChipLines[] = {
    "MCS-51 ",
    "---------------------------------------------------------------------------",
    "Atmel",
    "AT89C1051, AT89C2051, AT89C4051,AT89C51, ",
    "AT89C52, AT89C55 , AT89C51-5,AT89C52-5,AT89LV51, ",
    "AT89LV52, ",
    "AT89LV55,AT89S51,AT89S52,AT89S53,AT89S8252, ",
    "",
    "",
    "Philips",
    "P89C51X2BN / P89C52X2BN / P89C54X2BN / ",
    "P89C58X2BN ",
    "",
    "AT24Cxxx EEPROM ",
    "AT24C01, AT24C02, AT24C04, AT24C08, AT24C16, ",
    "AT24C32, AT24C64, AT24C128, AT24C256, AT24C512 ",
    "",
    "AT93Cxx EEPROM ",
    "AT93C46, AT93C56, AT93C66 ",
    "",
    "Microchip",
    "",
    "24C01A, 24C02, 24C04, 24C08, 24C16, 24C32, 24C64, ",
    "24LC01, 24LC02, 24LC02B, 24LC04, 24LC04B, 24LC08, ",
    "24LC08B, 24LC16, 24LC16B, 24LC32, 24LC32A, ",
    "24LC64, 24LC128, 24LC256, 93C46B, 93C56B, 93C66B, ",
    "93LC46B, 93LC56B, 93LC66B",
    "",
    "AVR ( Adapter )",
    "ATTiny13 ( 8 pins ),ATTiny15 ( 8 pins )",
    "AT90S1200,AT90S2313,ATTiny2313 ( 20 pins )",
    "ATMega48,ATMega8,ATMega88 ( 28 pins )",
    "ATMega8515,ATMega8535,ATMega16,ATMega32,ATM",
    "ega64 (40 pins )",
    "ATMega406,ATMega162,ATMega165,ATMega168,ATM",
    "ega644",
};

} // namespace

QString AboutCaption(int major, int minor, int revision)
{
    auto part = [](int n) { return QLatin1Char(' ') + QString::number(n); };
    return QString::fromUtf8(texts::kVersionWord) + part(major) + QLatin1Char('.') + part(minor) + QLatin1Char('.') +
           part(revision);
}

QString AboutCaption()
{
    return AboutCaption(CORVENA_VERSION_MAJOR, CORVENA_VERSION_MINOR, CORVENA_VERSION_PATCH);
}

QStringList SupportedChipLines()
{
    QStringList lines;
    for (const char* line : kChipLines)
        lines << QString::fromLatin1(line);
    return lines;
}

QString SupportedChipsText()
{
    QString text;
    // The line end is added to blank entries too. Because the text closes with one, the text box
    // shows an empty line after the last chip.
    for (const char* line : kChipLines)
        text += QString::fromLatin1(line) + QStringLiteral("\r\n");
    return text;
}

// Body, pins and notch are shares of the size, so the drawing follows its box. At 100 x 100 the
// body spans 30 to 70 across and 8 to 92 down, and the pins reach out to 20 and 80.
QPixmap AboutChipPicture(const QSize& size)
{
    QPixmap picture(size);
    // A new QPixmap has undefined content, so the whole area is filled before anything is drawn on
    // it.
    picture.fill(QColor(0xEE, 0xF1, 0xF4));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();

    // A 40-pin package seen from above: a dark body, two rows of pins.
    const QRectF body(w * 0.30, h * 0.08, w * 0.40, h * 0.84);
    const int pinsPerSide = 10;
    const double pitch = body.height() / pinsPerSide;
    // No outline from here on: pins, body, notch and dot are plain filled shapes until the
    // lettering sets a pen again.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xB8, 0xBE, 0xC6));
    // A pin is 0.4 of the pitch high and starts 0.3 into its slot, which centres it there. With a
    // body 84 high from y = 8 the pitch is 8.4, so the first pin runs from 10.52 to 13.88 around
    // the slot's middle at 12.2.
    for (int i = 0; i < pinsPerSide; ++i) {
        const double y = body.top() + pitch * (i + 0.3);
        p.drawRect(QRectF(body.left() - w * 0.10, y, w * 0.10, pitch * 0.4));
        p.drawRect(QRectF(body.right(), y, w * 0.10, pitch * 0.4));
    }
    QLinearGradient shade(body.topLeft(), body.topRight());
    shade.setColorAt(0, QColor(0x3A, 0x3F, 0x47));
    shade.setColorAt(1, QColor(0x22, 0x26, 0x2C));
    p.setBrush(shade);
    p.drawRoundedRect(body, 3, 3);
    // The notch and the pin-1 mark.
    p.setBrush(QColor(0xEE, 0xF1, 0xF4));
    // The circle is centred on the top edge and has the background's colour. Its upper half
    // vanishes against the background and the lower half looks cut out of the body, so this colour
    // must stay equal to the fill colour above.
    p.drawEllipse(QPointF(body.center().x(), body.top()), body.width() * 0.14, body.width() * 0.14);
    p.setBrush(QColor(0x60, 0x66, 0x70));
    p.drawEllipse(QPointF(body.left() + body.width() * 0.2, body.top() + body.width() * 0.3), 2.5, 2.5);
    // The maker's mark, running along the body.
    p.setPen(QColor(0xD0, 0xD4, 0xDA));
    QFont mark(QStringLiteral("Arial"));
    // The lower bound of 8 keeps the letters readable in a small box and the pixel size above
    // zero, which QFont requires. A body 40 wide gives 12.
    mark.setPixelSize(qMax(8, int(body.width() * 0.30)));
    mark.setBold(true);
    p.setFont(mark);
    // The origin moves to the body's centre before the turn, so the text rotates about that point
    // and reads from bottom to top. The rectangle below therefore has the body's height as its
    // width. The transform stays on the painter: anything drawn after this would be turned as
    // well.
    p.translate(body.center());
    p.rotate(-90);
    p.drawText(QRectF(-body.height() / 2, -body.width() / 2, body.height(), body.width()), Qt::AlignCenter,
               QString::fromUtf8(texts::kProductName).toUpper());
    return picture;
}

// The trace line at 62 % of the height divides the picture: the name sits above it, the chip
// families below. At a height of 100 the line is at 62, the name's box ends at 58 and the lower
// text starts at 66.
QPixmap AboutNamePicture(const QSize& size)
{
    QPixmap picture(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(QPointF(0, 0), QSizeF(size));
    QLinearGradient sky(all.topLeft(), all.bottomLeft());
    sky.setColorAt(0, QColor(0x1F, 0x4E, 0x79));
    sky.setColorAt(1, QColor(0x12, 0x2E, 0x48));
    // The gradient covers the whole pixmap, so no separate fill is needed to replace its undefined
    // initial content.
    p.fillRect(all, sky);
    // A thin trace line under the name, like a track on a board.
    p.setPen(QPen(QColor(0xE0, 0xA8, 0x3C), 2));
    const double y = all.height() * 0.62;
    p.drawLine(QPointF(all.width() * 0.1, y), QPointF(all.width() * 0.9, y));
    p.setBrush(QColor(0xE0, 0xA8, 0x3C));
    p.drawEllipse(QPointF(all.width() * 0.1, y), 3, 3);
    p.drawEllipse(QPointF(all.width() * 0.9, y), 3, 3);

    QFont name(QStringLiteral("Arial"));
    name.setPixelSize(qMax(10, int(all.height() * 0.28)));
    name.setBold(true);
    p.setFont(name);
    p.setPen(Qt::white);
    // Bottom alignment makes the name rest 4 pixels above the line whatever its font size; the
    // lower text hangs from the top of its own box in the same way.
    p.drawText(QRectF(0, 0, all.width(), y - 4), Qt::AlignHCenter | Qt::AlignBottom,
               QString::fromUtf8(texts::kProductName));
    QFont sub(QStringLiteral("Arial"));
    sub.setPixelSize(qMax(8, int(all.height() * 0.11)));
    p.setFont(sub);
    p.setPen(QColor(0xC8, 0xD6, 0xE5));
    p.drawText(QRectF(0, y + 4, all.width(), all.height() - y - 4), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("MCS-51 \u00B7 AVR \u00B7 24Cxx \u00B7 93Cxx"));
    return picture;
}

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_About"));
    // CustomizeWindowHint drops the default title bar buttons, so just the title and the close
    // button named here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(TwipsToPixels(4755), TwipsToPixels(5805));

    image2_ = new QLabel(this);
    image2_->setObjectName(QStringLiteral("Image2"));
    image2_->setGeometry(TwipsRect(120, 120, 1740, 1620));
    image2_->setScaledContents(true);
    // The geometry has to be set before this call, because the picture is painted at the label's
    // current size. Painted that way, the scaled contents are not stretched out of proportion. The
    // same holds for the second picture.
    image2_->setPixmap(AboutChipPicture(image2_->size()));

    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setGeometry(TwipsRect(1920, 120, 2565, 1680));
    image1_->setScaledContents(true);
    image1_->setPixmap(AboutNamePicture(image1_->size()));

    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(TwipsRect(1560, 1800, 2115, 375));

    text1_ = new QPlainTextEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setGeometry(TwipsRect(120, 2160, 4455, 2415));
    text1_->setReadOnly(true);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A line of the list is never broken: a chip name stays whole, the
    // narrow box scrolls sideways instead.
    text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette listPalette = text1_->palette();
    // The list takes the colour of a button face instead of the white of an input field, which
    // marks it as text to read.
    listPalette.setColor(QPalette::Base, listPalette.color(QPalette::Button));
    text1_->setPalette(listPalette);
    text1_->setPlainText(SupportedChipsText());
    text1_->moveCursor(QTextCursor::Start);

    label3_ = new QLabel(this);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setGeometry(TwipsRect(120, 4680, 4455, 375));

    ok_ = new QPushButton(this);
    ok_->setObjectName(QStringLiteral("button_ok"));
    ok_->setGeometry(TwipsRect(1680, 5160, 1335, 495));
    // accept() ends the event loop that exec() runs, and with it the call in ShowAboutWindow.
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    // Start-up: caption, OK button, title, contact line.
    setWindowTitle(AboutCaption());
    ok_->setText(VniToUnicode(texts::kOkButton));
    label1_->setText(VniToUnicode(texts::kAboutTitle));
    // The address is joined after the conversion: it is no VNI text.
    label3_->setText(VniToUnicode(texts::kContactPrefix) + QString::fromUtf8(texts::kContactAddress));

    // Centring relies on the fixed size set above. With 1920 x 1040 available from 0, 0 and a
    // window of 300 x 400, the centres are 959, 519 and 149, 199, so the window moves to 810, 320.
    // Without a screen it stays where the system puts it.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void ShowAboutWindow(QWidget* parent)
{
    // exec() returns once the window is closed, and the window with its children is destroyed on
    // leaving the function. The next call builds a new one.
    AboutWindow window(parent);
    window.exec();
}
