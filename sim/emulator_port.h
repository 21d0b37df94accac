#pragma once
#include "sim/fake_time.h"
#include "link/serial_port.h"
#include "sim/programmer_emulator.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <set>
#include <vector>

// An in-process serial port with the emulated programmer on the other end.
// Time is the given clock's: with a FakeClock, waiting for bytes moves the
// clock to the moment they are due; with a real clock the wait sleeps.
//
// Ports 1 to 20: `existingPorts` can be opened (others fail, as a port that
// does not exist); of those, the ones in `programmerPorts` lead to the
// programmer, the rest are open lines where nobody answers.
class EmulatorPort final : public SerialPort {
    Q_OBJECT
public:
    // With an emulator of its own.
    explicit EmulatorPort(Clock& clock, EmulatorKnobs knobs = {}, QObject* parent = nullptr);
    // With an emulator the caller keeps (it must outlive the port).
    EmulatorPort(ProgrammerEmulator& emulator, Clock& clock, QObject* parent = nullptr);
    ~EmulatorPort() override;

    ProgrammerEmulator& emulator() { return *emulator_; }

    void setExistingPorts(std::set<int> ports) { existing_ = std::move(ports); }
    void setProgrammerPorts(std::set<int> ports) { programmer_ = std::move(ports); }
    // The device paths ports stand for (none by default: an in-process line).
    void setDeviceNames(std::map<int, QString> names) { deviceNames_ = std::move(names); }
    const std::set<int>& existingPorts() const { return existing_; }
    const std::set<int>& programmerPorts() const { return programmer_; }

    // The line goes down: an open port stops working (it is closed, lost() is
    // emitted once, errorText() says why) and no port opens until lineBack().
    void closeLine();
    void lineBack();
    bool lineDown() const { return lineDown_; }

    // SerialPort
    bool open(int portNumber) override;
    void close() override;
    bool isOpen() const override { return open_; }
    int portNumber() const override { return number_; }
    QString deviceName() const override;
    bool send(const QByteArray& bytes) override;
    QByteArray takeReceived() override;
    bool waitForReceived(int milliseconds) override;
    bool canRunBaud(int baud) const override;
    bool setBaudRate(int baud) override;
    int baudRate() const override { return baud_; }
    void setRts(bool on) override;
    void setDtr(bool on) override;
    QString errorText() const override { return error_; }
    OpenProblem openProblem() const override { return problem_; }

    bool rts() const { return rts_; }
    bool dtr() const { return dtr_; }

    // A change of a modem line, with how many bytes had been sent before it.
    struct LineChange {
        char line;        // 'R' (RTS) or 'D' (DTR)
        bool on;
        qsizetype sentBefore;
        double time;
    };
    const std::vector<LineChange>& lineChanges() const { return lineChanges_; }
    // Every open asked for, in order, with its outcome.
    struct OpenAttempt {
        int port;
        bool ok;
    };
    const std::vector<OpenAttempt>& openAttempts() const { return openAttempts_; }
    // Bytes sent while port n was open (each port capped at kMaxSentRecord).
    QByteArray sentOn(int port) const;
    qsizetype totalSent() const { return totalSent_; }

    static constexpr qsizetype kReceiveBufferLimit = 64 * 1024;
    static constexpr qsizetype kMaxSentRecord = 4 << 20;
    static constexpr std::size_t kMaxRecords = 100000;

private:
    bool talksToProgrammer() const { return open_ && programmer_.count(number_) > 0; }
    void pull();
    void moveClockTo(double time);

    std::unique_ptr<ProgrammerEmulator> own_;
    ProgrammerEmulator* emulator_;
    Clock& clock_;
    std::set<int> existing_{1};
    std::set<int> programmer_{1};
    std::map<int, QString> deviceNames_;
    bool open_ = false;
    bool lineDown_ = false;
    int number_ = 1;
    int baud_ = kBaseBaud;
    bool rts_ = false;
    bool dtr_ = false;
    QString error_;
    OpenProblem problem_;
    QByteArray rx_;
    qsizetype dropped_ = 0;
    qsizetype totalSent_ = 0;
    std::map<int, QByteArray> sent_;
    std::vector<LineChange> lineChanges_;
    std::vector<OpenAttempt> openAttempts_;
};
