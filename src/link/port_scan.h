#pragma once
#include "link/clock.h"
#include "link/serial_port.h"

#include <QByteArray>
#include <QString>
#include <map>

// What the port search does to its window.
class PortScanHost {
public:
    virtual ~PortScanHost() = default;
    // Width of the visible strip in twentieths of the full width (1 to 20).
    virtual void setStripTwentieths(int twentieths) = 0;
    virtual void setWindowEnabled(bool enabled) = 0;
    // The no-programmer message with its exit button. It returns at once and
    // the search goes on while it is shown; a message still shown is brought
    // up to date rather than joined by a second one. OK closes it, the exit
    // button ends the program. `portProblems`: why ports that exist would not
    // open, one line each ("" when none).
    virtual void showNoProgrammerMessage(const QString& portProblems) = 0;
    // The search ended (a programmer answered, or it was stopped): a message
    // still shown goes away.
    virtual void closeNoProgrammerMessage() = 0;
};

// Probes ports 1 to 20 with "T" until one answers exactly "OK". The first
// visit of port 1 gets 9 tries, every later visit 10; the answer to a try is
// read by the next try on the same port. The message comes at each switch to
// port 20, without holding the search up. Failures of port operations skip
// just that step.
//
// The platform's ports are listed again at the start of every round, so a
// programmer plugged in at any time is found in the next round. Ports that
// exist but would not open (permission, busy, gone) are told in the message,
// each cause once.
class PortScan {
public:
    PortScan(SerialPort& port, Clock& clock, EventPump& pump, PortScanHost& host);

    // Runs until a programmer answered; returns its port number (the search's
    // own port is closed again). Returns 0 when `stop()` was called.
    int run();
    void stop() { stopped_ = true; }
    bool running() const { return running_; }

    // Tries made so far (for tests).
    int triesMade() const { return tries_; }

private:
    void openPort(int portNumber);
    // Why ports would not open, for the message.
    QString problemLines() const;

    SerialPort& port_;
    Clock& clock_;
    EventPump& pump_;
    PortScanHost& host_;
    bool stopped_ = false;
    bool running_ = false;
    int tries_ = 0;
    struct Problem {
        SerialPort::OpenProblem problem;
        QString text;
    };
    std::map<int, Problem> problems_;  // port number -> why it would not open
};
