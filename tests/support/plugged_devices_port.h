#pragma once
// The serial devices of a machine as a test sets them: device paths plugged in
// and out, devices that are there but refuse to open (permission, busy), and
// the emulated programmer behind one of them. Port numbers come from a live
// PortMap over the devices plugged in, as on a real machine: a device plugged
// in is seen once the ports are listed again (refreshPorts).
#include "link/port_map.h"
#include "link/serial_port.h"
#include "sim/emulator_port.h"

#include <functional>
#include <map>

class PluggedDevicesPort final : public SerialPort {
public:
    explicit PluggedDevicesPort(Clock& clock) : line_(clock)
    {
        // Line 1 leads to the programmer, line 2 to a device where nobody answers.
        line_.setExistingPorts({1, 2});
        line_.setProgrammerPorts({1});
        connect(&line_, &SerialPort::lost, this, &SerialPort::lost);
    }

    QString programmer;                       // the device the programmer hangs on
    std::map<QString, OpenProblem> refusing;  // devices there that refuse to open
    int refreshes = 0;
    std::function<void(int refresh)> onRefresh;  // before the ports are listed

    void plugIn(const QString& device) { plugged_ << device; }
    // The device goes away; if it is the one open, the line fails underneath.
    void unplug(const QString& device)
    {
        plugged_.removeAll(device);
        if (line_.isOpen() && device_ == device) {
            device_.clear();
            line_.closeLine();
            line_.lineBack();
        }
    }
    const PortMap& map() const { return map_; }
    ProgrammerEmulator& emulator() { return line_.emulator(); }
    const QString& openDevice() const { return device_; }

    bool open(int n) override
    {
        close();
        number_ = n;
        problem_ = {};
        const QString device = map_.deviceFor(n);
        tried_ = device.isEmpty() ? map_.lastDeviceFor(n) : device;
        if (device.isEmpty() || !plugged_.contains(device)) {
            problem_ = {OpenFailure::NoDevice, device.isEmpty() ? map_.lastDeviceFor(n) : device, QString()};
            error_ = QStringLiteral("no device for port %1").arg(n);
            return false;
        }
        if (const auto it = refusing.find(device); it != refusing.end()) {
            problem_ = it->second;
            problem_.device = device;
            error_ = QStringLiteral("%1 refused").arg(device);
            return false;
        }
        if (!line_.open(device == programmer ? 1 : 2))
            return false;
        error_.clear();
        device_ = device;
        return true;
    }
    void close() override
    {
        line_.close();
        device_.clear();
    }
    bool isOpen() const override { return line_.isOpen(); }
    int portNumber() const override { return number_; }
    QString deviceName() const override { return tried_; }
    bool send(const QByteArray& bytes) override { return line_.send(bytes); }
    QByteArray takeReceived() override { return line_.takeReceived(); }
    bool waitForReceived(int ms) override { return line_.waitForReceived(ms); }
    void setRts(bool on) override { line_.setRts(on); }
    void setDtr(bool on) override { line_.setDtr(on); }
    QString errorText() const override { return error_.isEmpty() ? line_.errorText() : error_; }
    OpenProblem openProblem() const override { return problem_; }
    void refreshPorts() override
    {
        ++refreshes;
        if (onRefresh)
            onRefresh(refreshes);
        map_.refresh();
    }

private:
    EmulatorPort line_;
    QStringList plugged_;  // before map_: the map lists it as it is made
    PortMap map_ = PortMap::Live([this] { return plugged_; });
    int number_ = 1;
    QString device_;
    QString tried_;  // the device the last open tried
    QString error_;
    OpenProblem problem_;
};
