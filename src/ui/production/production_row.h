#pragma once
#include "ops/config_bytes.h"
#include "ui/production/run_list_window.h"

#include <QByteArray>
#include <QObject>
#include <optional>
#include <vector>

class MainWindow;
class QLabel;
class QPushButton;
class RememberedSettings;
struct ProductionChipRun;
struct ProductionSetup;

// The row under the checksum line that runs the program sequence: the
// program button (one chip, each click), the steps button (the sequence
// dialog), and a line with the chips passed and failed since the steps were
// chosen and the serial number the next chip gets; a click on the line opens
// the list of those chips. Below the drawn layout, which stays as it was.
//
// The program button runs one chip through the steps chosen (the dialog
// comes first when none were chosen yet, when a kept value is wrong, or
// when the serial state file has gone): the file opened again when asked,
// the chip prepared by the core (the image, the files, the number taken from
// the state file), the serial number shown on the status line, the steps,
// the line in the log. A buffer that is not the file as loaded (read from a
// chip, edited) is programmed only when the user says so, once for that
// buffer.
class ProductionRow : public QObject {
    Q_OBJECT
public:
    ProductionRow(MainWindow& window, RememberedSettings& settings);

    QPushButton* programButton() const { return program_; }
    QPushButton* stepsButton() const { return steps_; }
    QLabel* line() const { return line_; }
    int passed() const { return passed_; }
    int failed() const { return failed_; }
    const std::vector<RunRecord>& runs() const { return runs_; }

    // The dialog over the window; true when the user took a choice.
    bool chooseSteps();
    // One chip through the steps chosen.
    void programChip();
    // The chips of this run, in their window.
    void showRuns();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslate();
    void showLine();
    void tell(const QString& text);
    // Whether the user lets the buffer as it is go into the chip.
    bool bufferMayGo(const QString& problem);
    // The configuration bytes read from the chip selected now, for the dialog.
    std::optional<ConfigBytes> readChipBytes();
    void record(const ProductionChipRun& run);

    MainWindow& window_;
    RememberedSettings& settings_;
    QPushButton* program_ = nullptr;
    QPushButton* steps_ = nullptr;
    QLabel* line_ = nullptr;
    int passed_ = 0;
    int failed_ = 0;
    std::vector<RunRecord> runs_;
    // The buffer the user let go as it is.
    std::optional<QByteArray> consented_;
};
