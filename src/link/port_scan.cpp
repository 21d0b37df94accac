#include "link/port_scan.h"

#include "base/data_buffer.h"
#include "link/open_problem_text.h"

#include <QStringList>
#include <algorithm>
#include <vector>

PortScan::PortScan(SerialPort& port, Clock& clock, EventPump& pump, PortScanHost& host)
    : port_(port), clock_(clock), pump_(pump), host_(host)
{
}

int PortScan::run()
{
    if (running_)
        return 0;
    running_ = true;
    stopped_ = false;
    tries_ = 0;

    // k is the scan position: 1 to 19 for that port, 0 while port 20 is tried.
    int k = 1;
    port_.close();
    port_.refreshPorts();
    problems_.clear();
    openPort(1);  // a failure skips just this step
    int t = 0;
    for (;;) {
        if (stopped_) {
            port_.close();
            running_ = false;
            host_.closeNoProgrammerMessage();
            return 0;
        }
        host_.setStripTwentieths(k + 1);
        pump_.waitUntil(clock_, clock_.now() + 0.001);

        t += 1;
        if (t == 10) {
            t = 0;
            k += 1;
            port_.close();
            if (k == 1)
                port_.refreshPorts();  // a new round
            openPort(k);
            if (k == 20) {
                k = 0;
                host_.showNoProgrammerMessage(problemLines());
            }
        }
        host_.setWindowEnabled(false);

        ++tries_;
        QByteArray reply;
        if (port_.isOpen() && port_.send(QByteArrayLiteral("T"))) {
            pump_.processPending();
            reply = TrimSpaces(port_.takeReceived());
            // Let the answer to this try arrive for the next one without spinning.
            if (reply.isEmpty())
                port_.waitForReceived(1);
        }
        if (reply == "OK")
            break;
    }
    const int found = port_.portNumber();
    port_.close();
    running_ = false;
    host_.closeNoProgrammerMessage();
    return found;
}

void PortScan::openPort(int portNumber)
{
    if (port_.open(portNumber)) {
        problems_.erase(portNumber);
        return;
    }
    const SerialPort::OpenProblem problem = port_.openProblem();
    // A number without a device is no failure: most of the twenty have none.
    if (problem.kind == SerialPort::OpenFailure::NoDevice || problem.kind == SerialPort::OpenFailure::None)
        problems_.erase(portNumber);
    else
        problems_[portNumber] = {problem, OpenProblemText(portNumber, problem, port_.errorText())};
}

QString PortScan::problemLines() const
{
    // Lowest port first (USB bridges have the lowest numbers); a cause told
    // once (every port of one group needs the same fix), two at most.
    constexpr int kMaxLines = 2;
    QStringList lines;
    std::vector<std::pair<SerialPort::OpenFailure, QString>> told;
    for (const auto& [number, problem] : problems_) {
        const std::pair cause{problem.problem.kind, problem.problem.group};
        if (std::find(told.begin(), told.end(), cause) != told.end())
            continue;
        told.push_back(cause);
        lines << problem.text;
        if (lines.size() == kMaxLines)
            break;
    }
    return lines.join(QLatin1Char('\r'));
}
