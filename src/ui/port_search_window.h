#pragma once
#include "link/port_scan.h"
#include "ui/input_blocker.h"
#include "ui/program_exit.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class MainWindow;
class MessageWindow;
class QLabel;
class QTimer;

// The start-up window `auto_comport`: it searches serial ports 1 to 20 for a
// programmer that answers "T" with "OK" (PortScan), then hands the port over
// to the main window: the main window's port opened on it, the main window's
// Timer1 started, this window closed and the main window shown.
//
// main.cpp creates the main window (hidden) first and this window over it,
// then shows this window; its Timer1 (1000 ms) runs from construction.
class PortSearchWindow : public QWidget, public PortScanHost, public ProgramExit {
    Q_OBJECT
public:
    PortSearchWindow(SerialPort& scanPort, Clock& clock, EventPump& pump, MainWindow& mainWindow,
                     QWidget* parent = nullptr);
    ~PortSearchWindow() override;

    // "Corvena Version   3. 7. 425" for 3, 7, 425.
    static QString Caption(int major, int minor, int patch);
    // The caption of this build.
    static QString Caption();

    // The Timer1 tick: runs the search unless one is running; hands over the
    // port it found.
    void runSearch();
    // The hand-over to the main window for port `portNumber`.
    void handOver(int portNumber);

    // The exit button of the no-programmer message, and closing this window
    // before the hand-over: the search's port closed, then the main window's
    // exitProgram().
    void exitProgram() override;

    QTimer* timer1() const { return timer1_; }
    QLabel* label1() const { return label1_; }
    QLabel* strip() const { return picture2_; }
    PortScan& scan() { return scan_; }
    bool handedOver() const { return handedOver_; }
    // Whether the user can act on this window (setWindowEnabled); it looks the
    // same either way.
    bool windowEnabled() const { return windowEnabled_; }
    // Width of the visible strip Picture2, twips.
    float stripWidthTwips() const { return stripWidth_; }
    // Full width of the strip (the hidden Picture1), twips.
    static constexpr float kStripTwips = 5175.0f;

    // PortScanHost
    void setStripTwentieths(int twentieths) override;
    void setWindowEnabled(bool enabled) override;
    void showNoProgrammerMessage(const QString& portProblems) override;
    void closeNoProgrammerMessage() override;
    // The no-programmer message while it is shown, else nullptr.
    MessageWindow* noProgrammerMessage() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SerialPort& scanPort_;
    MainWindow& main_;
    PortScan scan_;
    QLabel* label1_ = nullptr;
    QLabel* picture2_ = nullptr;
    QTimer* timer1_ = nullptr;
    InputBlocker* inputBlocker_ = nullptr;
    bool windowEnabled_ = true;
    float stripWidth_ = 15.0f;
    bool handedOver_ = false;
    QPointer<MessageWindow> noProgrammer_;
};
