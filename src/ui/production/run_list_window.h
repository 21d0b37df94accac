#pragma once
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

class QTableWidget;

// One chip of the run, as the list shows it.
struct RunRecord {
    int number = 0;                 // 1 for the first chip since the steps were chosen
    QDateTime time;
    std::optional<quint64> serial;  // the number in the chip
    QString result;                 // passed, failed, stopped (in the window's language)
    QString failedStep;             // the step's name, "" when none failed
};

// The chips programmed since the steps were chosen, one row each: number,
// time, serial number, result, the step that failed. Opened from the count
// line of the production row; the whole text of every result is there to
// read, whatever fits the status line.
class RunListWindow : public QDialog {
    Q_OBJECT
public:
    RunListWindow(const std::vector<RunRecord>& runs, QWidget* parent = nullptr);
    QTableWidget* table() const { return table_; }

private:
    QTableWidget* table_ = nullptr;
};
