#pragma once
#include "link/low_latency.h"
#include "link/port_map.h"
#include "link/serial_port.h"

#include <QSerialPort>
#include <functional>
#include <memory>

// The serial port on a real device (or a pseudo-terminal), through QSerialPort:
// 57600 baud (or a rate agreed later), 8N1, no flow control. After opening, the driver is asked for
// low-latency mode (best effort; switched off again at close when it was
// this line that switched it on).
class QtSerialLine final : public SerialPort {
    Q_OBJECT
public:
    explicit QtSerialLine(PortMap map, QObject* parent = nullptr);
    // Lines that share a map agree on what port n is.
    explicit QtSerialLine(std::shared_ptr<PortMap> map, QObject* parent = nullptr);
    ~QtSerialLine() override;

    bool open(int portNumber) override;
    void close() override;
    bool isOpen() const override;
    int portNumber() const override { return number_; }
    QString deviceName() const override { return device_; }
    bool send(const QByteArray& bytes) override;
    QByteArray takeReceived() override;
    bool waitForReceived(int milliseconds) override;
    void rest(double seconds) override;
    bool canRunBaud(int baud) const override;
    bool setBaudRate(int baud) override;
    int baudRate() const override;
    void setRts(bool on) override;
    void setDtr(bool on) override;
    QString errorText() const override { return error_; }
    OpenProblem openProblem() const override { return problem_; }
    void refreshPorts() override { map_->refresh(); }

    const PortMap& map() const { return *map_; }

    // What the driver said to the low-latency request of the last open.
    LowLatency lowLatency() const { return lowLatency_; }
    // How that request is made, given the open device's descriptor; the
    // default asks the driver (RequestLowLatency).
    using LowLatencyRequest = std::function<LowLatency(int fd)>;
    void setLowLatencyRequest(LowLatencyRequest request);

    // At most this many received bytes wait in memory; a programmer that
    // floods the line cannot grow it further.
    static constexpr qint64 kReadBufferBytes = 64 * 1024;

private:
    void onError(QSerialPort::SerialPortError error);
    // Names in problem_ what holds `device`, which would not open.
    void findHolder(const QString& device);
    // The port failed underneath: closed, and lost() emitted.
    void loseLine(const QString& reason);

    std::shared_ptr<PortMap> map_;
    QSerialPort port_;
    int number_ = 1;
    QString device_;  // the device the last open tried
    QString error_;
    OpenProblem problem_;
    LowLatency lowLatency_ = LowLatency::NotAsked;
    LowLatencyRequest requestLowLatency_ = RequestLowLatency;
};
