#pragma once
// A serial port with a programmer that answers "T" after a set delay, on a
// chosen port number, for the handshake and port search tests.
#include "sim/fake_time.h"
#include "link/serial_port.h"

#include <QByteArray>
#include <QSet>
#include <deque>
#include <functional>
#include <map>

class ScriptedProgrammerPort final : public SerialPort {
public:
    explicit ScriptedProgrammerPort(FakeClock& clock) : clock_(clock) {}

    // Which port numbers exist (can be opened) and which one has the programmer.
    QSet<int> existing{1};
    int programmerPort = 1;
    QByteArray answer = "OK";
    double delay = 0.05;      // seconds from "T" to its answer
    bool silent = false;
    int failOpens = 0;        // the next n opens fail
    std::map<int, QString> devices;  // the device path of port n, when it has one
    // Why those opens fail, and why any open of port n fails (ports that
    // exist but refuse: permission, busy...).
    OpenProblem refusal{OpenFailure::Other, QString(), QString()};
    std::map<int, OpenProblem> refusing;
    int refreshes = 0;        // refreshPorts() calls
    std::function<void()> onRefresh;
    bool failSends = false;   // writes fail (a bridge unplugged)

    QByteArray sent;          // everything sent on the programmer's port
    QList<int> opened;        // every successful open, in order
    int rts = -1, dtr = -1;

    bool open(int n) override
    {
        number_ = n;
        problem_ = {};
        if (failOpens > 0) {
            --failOpens;
            problem_ = refusal;
            return false;
        }
        if (const auto it = refusing.find(n); it != refusing.end()) {
            problem_ = it->second;
            return false;
        }
        if (!existing.contains(n)) {
            problem_.kind = OpenFailure::NoDevice;
            return false;
        }
        open_ = true;
        opened << n;
        return true;
    }
    void close() override
    {
        open_ = false;
        pending_.clear();
    }
    bool isOpen() const override { return open_; }
    int portNumber() const override { return number_; }
    QString deviceName() const override
    {
        const auto it = devices.find(number_);
        return it == devices.end() ? QString() : it->second;
    }
    bool send(const QByteArray& bytes) override
    {
        if (!open_ || failSends)
            return false;
        if (number_ != programmerPort)
            return true;
        sent += bytes;
        for (char c : bytes)
            if (c == 'T' && !silent)
                pending_.push_back({clock_.now() + delay, answer});
        return true;
    }
    QByteArray takeReceived() override
    {
        QByteArray out = std::exchange(leftover, QByteArray());
        while (!pending_.empty() && pending_.front().first <= clock_.now()) {
            out += pending_.front().second;
            pending_.pop_front();
        }
        return out;
    }
    bool waitForReceived(int) override { return false; }
    void setRts(bool on) override { rts = on; }
    void setDtr(bool on) override { dtr = on; }
    QString errorText() const override { return QStringLiteral("scripted failure"); }
    OpenProblem openProblem() const override { return problem_; }
    void refreshPorts() override
    {
        ++refreshes;
        if (onRefresh)
            onRefresh();
    }

    QByteArray leftover;  // bytes waiting in the receive buffer before anything is sent

private:
    FakeClock& clock_;
    bool open_ = false;
    int number_ = 1;
    OpenProblem problem_;
    std::deque<std::pair<double, QByteArray>> pending_;
};
