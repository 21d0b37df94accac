#include "cli/port_finder.h"

#include "link/open_problem_text.h"
#include "link/port_scan.h"
#include "link/qt_serial_line.h"

namespace {

// The search's window, as the command line plays it: nothing to draw; the
// no-programmer message, shown at each switch to port 20, counts the rounds
// and ends the search after `rounds` of them.
class RoundCounter final : public PortScanHost {
public:
    explicit RoundCounter(int rounds) : rounds_(rounds) {}
    void watch(PortScan& scan) { scan_ = &scan; }
    void setStripTwentieths(int) override {}
    void setWindowEnabled(bool) override {}
    void showNoProgrammerMessage(const QString&) override
    {
        if (++seen_ >= rounds_ && scan_)
            scan_->stop();
    }
    void closeNoProgrammerMessage() override {}

private:
    int rounds_;
    int seen_ = 0;
    PortScan* scan_ = nullptr;
};

int Search(const std::shared_ptr<PortMap>& map, int rounds, Clock& clock, EventPump& pump)
{
    QtSerialLine line(map);
    RoundCounter host(rounds);
    PortScan scan(line, clock, pump, host);
    host.watch(scan);
    return scan.run();
}

} // namespace

int FindProgrammerPort(const std::shared_ptr<PortMap>& map, Clock& clock, EventPump& pump)
{
    return Search(map, 2, clock, pump);
}

DeviceAnswer ProbeDevice(const QString& device, int portNumber, Clock& clock, EventPump& pump, QString& why)
{
    const auto map = std::make_shared<PortMap>(QStringList{device});
    {
        QtSerialLine line(map);
        if (!line.open(1)) {
            why = OpenProblemText(portNumber, line.openProblem(), line.errorText());
            return DeviceAnswer::CannotOpen;
        }
    }
    return Search(map, 1, clock, pump) == 1 ? DeviceAnswer::Programmer : DeviceAnswer::Silent;
}
