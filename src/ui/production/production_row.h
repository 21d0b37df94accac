#pragma once
#include <QObject>

class MainWindow;
class QLabel;
class QPushButton;
class RememberedSettings;

// The row under the checksum line that runs the program sequence: the
// program button (one chip, each click), the steps button (the sequence
// dialog), and a line with the chips passed and failed since the steps were
// chosen and the serial number the next chip gets. Below the drawn layout,
// which stays as it was.
//
// The program button runs one chip through the steps chosen (the dialog
// comes first when none were chosen yet): the file opened again when asked,
// the serial number shown on the status line and stamped into a copy of the
// image, the steps, the line in the log, and the next number kept in the
// settings once the chip passed.
class ProductionRow : public QObject {
    Q_OBJECT
public:
    ProductionRow(MainWindow& window, RememberedSettings& settings);

    QPushButton* programButton() const { return program_; }
    QPushButton* stepsButton() const { return steps_; }
    QLabel* line() const { return line_; }
    int passed() const { return passed_; }
    int failed() const { return failed_; }

    // The dialog over the window; true when the user took a choice.
    bool chooseSteps();
    // One chip through the steps chosen.
    void programChip();

private:
    void retranslate();
    void showLine();
    void tell(const QString& text);

    MainWindow& window_;
    RememberedSettings& settings_;
    QPushButton* program_ = nullptr;
    QPushButton* steps_ = nullptr;
    QLabel* line_ = nullptr;
    int passed_ = 0;
    int failed_ = 0;
};
