#pragma once
#include "base/chip_config.h"
#include "ops/user_questions.h"
#include "fuses/fuse_encoding.h"

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// Configuration_bits_AVR: the lock byte and up to three fuse bytes of an AVR
// chip as 32 check boxes (a tick is bit value 0). It reads ChipConfig and the
// chip list's text when it opens; only its OK button writes FuseSelection.
// Its notice goes to the user through the main window's messages.
class ConfigurationWindow : public QDialog {
    Q_OBJECT
public:
    // Runs the opening steps at once: bytes not read from this chip, or a lock
    // byte other than 255, get a notice (questions.showMessage) before the
    // window shows, and leave OK disabled.
    ConfigurationWindow(const ChipConfig& config, const QString& chipListText, FuseSelection& selection,
                        UserQuestions& questions, const QPixmap& background = {}, QWidget* parent = nullptr);

    // Opens the window modally over parent and returns when it has closed.
    static void Run(QWidget* parent, const ChipConfig& config, const QString& chipListText,
                    FuseSelection& selection, UserQuestions& questions, const QPixmap& background = {});

    QCheckBox* box(int index) const { return boxes_.at(std::size_t(index)); }
    QGroupBox* frame(int index) const { return frames_.at(std::size_t(index)); }
    QComboBox* clockList() const { return clockList_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QLabel* hintLabel() const { return hint_; }

    FuseTicks ticks() const;
    std::array<QString, kFuseBoxCount> captions() const;

private:
    void runOpeningSteps(const ChipConfig& config, const QString& chipListText);
    void setTicks(const FuseTicks& ticks);
    void chooseClock(int index);
    void confirm();

    FuseSelection& selection_;
    UserQuestions& questions_;
    std::array<QGroupBox*, 4> frames_{};
    std::array<QCheckBox*, kFuseBoxCount> boxes_{};
    QPushButton* cancelButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QLabel* hint_ = nullptr;
    QComboBox* clockList_ = nullptr;
};
