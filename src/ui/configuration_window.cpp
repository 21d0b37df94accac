#include "ui/configuration_window.h"

#include "fuses/clock_presets.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "base/vni_windows.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr int kClientWidth = 7800;
constexpr int kClientHeight = 4110;

// The clock presets, under the buttons; the window grows by their height.
constexpr int kClockLeft = 120;
constexpr int kClockTop = 4080;
constexpr int kClockWidth = 7455;
constexpr int kClockHeight = 375;
constexpr int kHeightWithClock = kClockTop + kClockHeight + 120;

// Frames "Byte 1" to "Byte 4".
constexpr int kFrameLeft[4] = {120, 2040, 3960, 5880};
constexpr int kFrameTop = 120;
constexpr int kFrameWidth = 1815;
constexpr int kFrameHeight = 3255;

// Boxes inside their frame: bit 0 at the top.
constexpr int BoxLeft(int frameIndex) { return frameIndex == 0 ? 240 : 120; }
constexpr int BoxTop(int bit) { return 240 + 360 * bit; }
constexpr int kBoxWidth = 1455;
constexpr int kBoxHeight = 255;

} // namespace

ConfigurationWindow::ConfigurationWindow(const ChipConfig& config, const QString& chipListText,
                                         FuseSelection& selection, UserQuestions& questions,
                                         const QPixmap& background, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      selection_(selection), questions_(questions)
{
    setObjectName(QStringLiteral("Configuration_bits_AVR"));
    setWindowTitle(QString::fromUtf8(texts::kConfigWindowCaption));
    setFixedSize(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));

    if (!background.isNull()) {
        QPalette pal = palette();
        pal.setBrush(QPalette::Window, QBrush(background));
        setPalette(pal);
        setAutoFillBackground(true);
    }

    for (int f = 0; f < 4; ++f) {
        auto* frame = new QGroupBox(QStringLiteral("Byte %1").arg(f + 1), this);
        frame->setObjectName(QStringLiteral("Frame1(%1)").arg(f));
        frame->setGeometry(TwipsRect(kFrameLeft[f], kFrameTop, kFrameWidth, kFrameHeight));
        frames_[std::size_t(f)] = frame;
        for (int j = 0; j < 8; ++j) {
            const int index = FuseBoxIndex(f + 1, j);
            auto* box = new QCheckBox(frame);
            box->setObjectName(QStringLiteral("Check1(%1)").arg(index));
            box->setGeometry(TwipsRect(BoxLeft(f), BoxTop(j), kBoxWidth, kBoxHeight));
            boxes_[std::size_t(index)] = box;
        }
    }

    cancelButton_ = new QPushButton(this);
    cancelButton_->setObjectName(QStringLiteral("button_cancel"));
    cancelButton_->setGeometry(TwipsRect(120, 3480, 1335, 495));

    okButton_ = new QPushButton(this);
    okButton_->setObjectName(QStringLiteral("button_ok"));
    okButton_->setGeometry(TwipsRect(1440, 3480, 1335, 495));
    // Enabled only once boxes show what the chip holds (step 5).
    okButton_->setEnabled(false);

    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("Label1"));
    hint_->setGeometry(TwipsRect(2880, 3480, 4695, 495));
    hint_->setWordWrap(true);

    // Shown, under the buttons in a window grown to hold it, only when it has
    // presets: a hidden list takes no focus, so no key changes a box unseen.
    clockList_ = new QComboBox(this);
    clockList_->setObjectName(QStringLiteral("easy_Clock"));
    clockList_->setEditable(false);
    clockList_->setGeometry(TwipsRect(kClockLeft, kClockTop, kClockWidth, kClockHeight));
    clockList_->hide();

    // Focus order: the boxes, then button_cancel, button_ok and easy_Clock.
    QWidget* previous = boxes_[0];
    for (int i = 1; i < kFuseBoxCount; ++i) {
        setTabOrder(previous, boxes_[std::size_t(i)]);
        previous = boxes_[std::size_t(i)];
    }
    setTabOrder(previous, cancelButton_);
    setTabOrder(cancelButton_, okButton_);
    setTabOrder(okButton_, clockList_);

    connect(okButton_, &QPushButton::clicked, this, &ConfigurationWindow::confirm);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // A new entry (by pointer, keyboard or program) applies its preset, and
    // so does the user choosing the entry already shown. A user's choice of a
    // new entry raises both signals; applying a preset twice in a row leaves
    // the same boxes and caption as applying it once.
    connect(clockList_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            chooseClock(index);
    });
    connect(clockList_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            chooseClock(index);
    });

    runOpeningSteps(config, chipListText);
}

void ConfigurationWindow::Run(QWidget* parent, const ChipConfig& config, const QString& chipListText,
                              FuseSelection& selection, UserQuestions& questions, const QPixmap& background)
{
    ConfigurationWindow window(config, chipListText, selection, questions, background, parent);
    window.exec();
}

void ConfigurationWindow::runOpeningSteps(const ChipConfig& config, const QString& chipListText)
{
    // 1. Texts; the clock list starts empty.
    hint_->setText(VniToUnicode(texts::kConfigHint));
    cancelButton_->setText(VniToUnicode(texts::kCancelButton));
    okButton_->setText(VniToUnicode(texts::kOkButton));
    {
        const QSignalBlocker block(clockList_);
        clockList_->clear();
    }

    // 2. Every box disabled and captioned "0".
    for (QCheckBox* box : boxes_) {
        box->setEnabled(false);
        box->setText(QStringLiteral("0"));
    }

    // 3. Bytes not read from this chip, or a lock byte other than all ones:
    // the notice, and nothing more. OK stays disabled: only cancelling is
    // possible, and nothing the user could not see is sent.
    if (!config.knownFor(chipListText)) {
        questions_.showMessage(QString(), VniToUnicode(texts::kConfigUnknown));
        return;
    }
    if (config.byte1 != 255) {
        questions_.showMessage(QString(), VniWindowsToUnicode(texts::kChipLockedStored));
        return;
    }

    // 4. Ticks from the bytes read from the chip, for all 32 boxes.
    setTicks(TicksFromConfig(config));

    // 5.
    okButton_->setEnabled(true);

    // 6. The chip's layout: enabled boxes and captions; presets for ATMega8.
    const FuseBoxes layout = BoxesForChip(chipListText);
    for (int i = 0; i < kFuseBoxCount; ++i) {
        boxes_[std::size_t(i)]->setEnabled(layout[std::size_t(i)].enabled);
        boxes_[std::size_t(i)]->setText(layout[std::size_t(i)].caption);
    }
    if (chipListText == QLatin1String(kClockPresetChip)) {
        // Filling selects nothing: the list waits for the user's choice.
        const QSignalBlocker block(clockList_);
        clockList_->addItems(ClockPresetTexts());
        clockList_->setCurrentIndex(-1);
        setFixedSize(TwipsToPixels(kClientWidth), TwipsToPixels(kHeightWithClock));
        clockList_->show();
    }
}

FuseTicks ConfigurationWindow::ticks() const
{
    FuseTicks result{};
    for (int i = 0; i < kFuseBoxCount; ++i)
        result[std::size_t(i)] = boxes_[std::size_t(i)]->isChecked();
    return result;
}

std::array<QString, kFuseBoxCount> ConfigurationWindow::captions() const
{
    std::array<QString, kFuseBoxCount> result;
    for (int i = 0; i < kFuseBoxCount; ++i)
        result[std::size_t(i)] = boxes_[std::size_t(i)]->text();
    return result;
}

void ConfigurationWindow::setTicks(const FuseTicks& ticks)
{
    for (int i = 0; i < kFuseBoxCount; ++i)
        boxes_[std::size_t(i)]->setChecked(ticks[std::size_t(i)]);
}

void ConfigurationWindow::chooseClock(int index)
{
    const auto presets = ClockPresets();
    if (index < 0 || std::size_t(index) >= presets.size())
        return;
    FuseTicks current = ticks();
    ApplyClockPreset(presets[std::size_t(index)], captions(), current);
    setTicks(current);
}

void ConfigurationWindow::confirm()
{
    const std::array<int, 4> bytes = BytesFromTicks(ticks());
    selection_.byte1 = bytes[0];
    selection_.byte2 = bytes[1];
    selection_.byte3 = bytes[2];
    selection_.byte4 = bytes[3];
    selection_.accepted = true;
    accept();
}
