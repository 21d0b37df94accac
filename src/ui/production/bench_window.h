#pragma once
#include "ops/production/bench_station.h"
#include "ui/production/production_setup.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

// The bench: every programmer found besides the main window's own, a row
// each (device, chip, state, last chip's result, passed and failed counts)
// with a button that programs one chip on it, and one for all. Each row is a
// station of its own (its thread, its port, its session), so a programmer
// that fails or falls silent leaves the others alone; every station uses the
// program sequence as the sequence dialog chose it (steps, serial number,
// configuration bytes, log) on the chip and the file of the main window.
// The main window stays as it is, for its one programmer.
class BenchWindow : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        QStringList devices;
        QString chipName;
        QString file;              // "" when no file was loaded: nothing can start
        ProductionSetup production;
        QString defaultStatePath;  // the window's serial state file
    };
    explicit BenchWindow(Setup setup, QWidget* parent = nullptr, StationPortFactory ports = {});
    ~BenchWindow() override;

    QTableWidget* table() const { return table_; }
    QPushButton* startAllButton() const { return startAll_; }
    QPushButton* startButton(int row) const;
    QLabel* note() const { return note_; }
    BenchStation* station(int row) const { return stations_[size_t(row)].get(); }
    int rows() const { return int(stations_.size()); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();

    QTableWidget* table_ = nullptr;
    QPushButton* startAll_ = nullptr;
    QLabel* note_ = nullptr;
    std::vector<std::unique_ptr<BenchStation>> stations_;
    std::vector<QPushButton*> starts_;
    QTimer refresh_;
    bool canStart_ = false;
};

// Opens the bench over `parent` with the programmers of every port but
// `ownDevice` (the main window's).
void OpenBenchWindow(QWidget* parent, const QString& ownDevice, BenchWindow::Setup setup);
