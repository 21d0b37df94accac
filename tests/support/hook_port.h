#pragma once
// A serial port that forwards to an EmulatorPort and lets a test watch and
// steer the exchange.
#include "link/clock.h"
#include "link/serial_port.h"
#include "sim/emulator_port.h"

#include <QByteArray>
#include <functional>
#include <vector>

// Forwards to an EmulatorPort; lets a test act just before and just after a
// send (e.g. make the programmer fall silent at the 100th "N") and counts the
// takes (one per receive step); can change what a take returns.
class HookPort final : public SerialPort {
public:
    HookPort(EmulatorPort& inner, Clock& clock) : inner_(inner), clock_(clock) {}

    std::function<void(const QByteArray&)> beforeSend;
    std::function<void(const QByteArray&)> afterSend;
    // Sees every take and returns what the program gets instead (e.g. noise
    // added to every poll).
    std::function<QByteArray(QByteArray)> onTake;
    int takes = 0;
    struct Send {
        double time;
        QByteArray bytes;
    };
    std::vector<Send> sends;

    bool open(int n) override { return inner_.open(n); }
    void close() override { inner_.close(); }
    bool isOpen() const override { return inner_.isOpen(); }
    int portNumber() const override { return inner_.portNumber(); }
    QString deviceName() const override { return inner_.deviceName(); }
    bool send(const QByteArray& bytes) override
    {
        if (beforeSend)
            beforeSend(bytes);
        sends.push_back({clock_.now(), bytes});
        const bool ok = inner_.send(bytes);
        if (afterSend)
            afterSend(bytes);
        return ok;
    }
    QByteArray takeReceived() override
    {
        ++takes;
        QByteArray got = inner_.takeReceived();
        return onTake ? onTake(std::move(got)) : got;
    }
    bool waitForReceived(int ms) override { return inner_.waitForReceived(ms); }
    void rest(double seconds) override { inner_.rest(seconds); }
    bool canRunBaud(int baud) const override { return inner_.canRunBaud(baud); }
    bool setBaudRate(int baud) override { return inner_.setBaudRate(baud); }
    int baudRate() const override { return inner_.baudRate(); }
    void setRts(bool on) override { inner_.setRts(on); }
    void setDtr(bool on) override { inner_.setDtr(on); }
    QString errorText() const override { return inner_.errorText(); }
    OpenProblem openProblem() const override { return inner_.openProblem(); }
    void refreshPorts() override { inner_.refreshPorts(); }

    // Everything sent, in order.
    QByteArray all() const
    {
        QByteArray out;
        for (const Send& s : sends)
            out += s.bytes;
        return out;
    }
    // Clock time at which byte `index` (of all()) was sent; -1 past the end.
    double timeOfByte(qsizetype index) const
    {
        for (const Send& s : sends) {
            if (index < s.bytes.size())
                return s.time;
            index -= s.bytes.size();
        }
        return -1;
    }

private:
    EmulatorPort& inner_;
    Clock& clock_;
};
