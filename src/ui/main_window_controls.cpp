/*
 * Builds the main window's widgets at fixed rectangles given in twips and returns a struct of raw
 * pointers to them. Build makes the labels, lists, check boxes and bars itself, then sends each
 * row of the button table through MakeButton and files the result in an array indexed by the row's
 * id. The widgets are handed the window as parent, so the window deletes them and the struct owns
 * nothing. No signal is connected here.
 */
#include "ui/main_window_controls.h"

#include "base/texts.h"
#include "ui/checksum_line.h"
#include "ui/hints.h"
#include "ui/pictures.h"
#include "ui/progress_meter.h"
#include "ui/status_line.h"
#include "ui/twips.h"
#include "ui/wrap_button.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

namespace {

QFont Arial(double points, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QPushButton* MakeButton(QWidget* window, const MainButtonRow& row)
{
    QPushButton* button = row.picture ? new QPushButton(window) : new WrapButton(window);
    button->setObjectName(QString::fromLatin1(row.objectName));
    button->setGeometry(TwipsRect(row.left, row.top, row.width, row.height));
    // Otherwise, in a dialog, Enter pressed elsewhere could click whichever button had become the
    // default.
    button->setAutoDefault(false);
    if (row.picture) {
        // Reads the size set by setGeometry above, so the geometry must come first. The Connect
        // drawing is wide and takes nearly the whole button: a button of 120 by 33 pixels gets an
        // icon of 96 by 24. The others get a 32 by 32 square.
        const QSize iconSize = *row.picture == pictures::ButtonPicture::Connect
                                   ? QSize(button->width() - 24, button->height() - 9)
                                   : QSize(32, 32);
        button->setIcon(pictures::ButtonIcon(*row.picture, iconSize));
        button->setIconSize(iconSize);
    } else {
        // The classic small dialog type, so that "Write EEprom" fits in two lines.
        QFont font = button->font();
        font.setPointSizeF(8.25);
        button->setFont(font);
        button->setText(QString::fromUtf8(row.caption));
    }
    button->setEnabled(row.enabledAtStart);
    // The hint is looked up by object name, so the name must already be set.
    if (row.hint) {
        button->setMouseTracking(true);
        button->setToolTip(HintForControl(button->objectName()));
    }
    return button;
}

} // namespace

MainWindowControls MainWindowControls::Build(QWidget* window)
{
    MainWindowControls c;
    c.chipName = new QLabel(window);
    c.chipName->setObjectName(QStringLiteral("name_chip"));
    c.chipName->setGeometry(TwipsRect(120, 120, 4335, 495));
    c.chipName->setFrameShape(QFrame::Box);
    c.chipName->setFrameShadow(QFrame::Plain);
    c.chipName->setAlignment(Qt::AlignCenter);
    c.chipName->setFont(Arial(18, true));
    c.chipName->setAttribute(Qt::WA_TranslucentBackground);

    c.groupList = new QListWidget(window);
    c.groupList->setObjectName(QStringLiteral("ListManufacture"));
    c.groupList->setGeometry(TwipsRect(120, 720, 2175, 3855));

    c.chipList = new SimpleComboBox(window);
    c.chipList->setObjectName(QStringLiteral("List_Support_chips"));
    c.chipList->setFont(Arial(9.75));
    c.chipList->setGeometry(TwipsRect(2400, 720, 2055, 3780));
    c.chipList->layoutParts();

    // The id is used unchecked as an array index, so it must lie between 0 and kMainButtonCount -
    // 1. An id without a row leaves a null pointer in its place.
    for (const MainButtonRow& row : MainButtonTable())
        c.buttons[static_cast<int>(row.id)] = MakeButton(window, row);

    c.checkVerify = new QCheckBox(window);
    c.checkVerify->setObjectName(QStringLiteral("Check_verify"));
    c.checkVerify->setGeometry(TwipsRect(4560, 3960, 2175, 375));
    c.checkLock = new QCheckBox(window);
    c.checkLock->setObjectName(QStringLiteral("Check_Lock"));
    c.checkLock->setGeometry(TwipsRect(4560, 4320, 2175, 375));

    c.size = new QLabel(window);
    c.size->setObjectName(QStringLiteral("size_chip2"));
    c.size->setGeometry(TwipsRect(120, 4680, 2175, 375));

    // The text format is set to plain below, so a message containing angle brackets is shown
    // literally and not read as markup.
    c.status = new StatusLine(QString::fromUtf8(texts::kStatusDesignText), window);
    c.status->setObjectName(QStringLiteral("Label1"));
    c.status->setGeometry(TwipsRect(2400, 4680, 5895, 375));
    c.status->setTextFormat(Qt::PlainText);

    c.strip = new QLabel(window);
    c.strip->setObjectName(QStringLiteral("Picture3"));
    c.strip->setGeometry(TwipsRect(120, 5160, ProgressMeter::kFullTwips, 375));
    // With the picture pinned to the top left and not scaled, a narrower label cuts off its right
    // end and keeps the left.
    c.strip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The picture is painted in pixels, so the label's twips are converted to give it the same
    // size.
    c.strip->setPixmap(pictures::ProgressStrip(QSize(TwipsToPixels(ProgressMeter::kFullTwips), TwipsToPixels(375))));

    c.placement = new QLabel(window);
    c.placement->setObjectName(QStringLiteral("Picture1"));
    c.placement->setGeometry(TwipsRect(6840, 120, 1515, 4035));
    c.placement->setAlignment(Qt::AlignCenter);

    c.checksums = new ChecksumLine(window);
    c.checksums->setGeometry(TwipsRect(120, 5640, 6615, 375));

    // Carries the progress's value but is never seen: below the client area.
    c.progressBar = new QProgressBar(window);
    c.progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    c.progressBar->setGeometry(TwipsRect(120, 7560, 8055, 375));
    c.progressBar->setRange(0, 100);
    c.progressBar->setValue(0);
    return c;
}
