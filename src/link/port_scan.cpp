#include "link/port_scan.h"

#include "base/data_buffer.h"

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
    port_.open(1);  // a failure skips just this step
    int t = 0;
    for (;;) {
        if (stopped_) {
            port_.close();
            running_ = false;
            return 0;
        }
        host_.setStripTwentieths(k + 1);
        pump_.waitUntil(clock_, clock_.now() + 0.001);

        t += 1;
        if (t == 10) {
            t = 0;
            k += 1;
            port_.close();
            port_.open(k);
            if (k == 20) {
                k = 0;
                host_.showNoProgrammerMessage();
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
    return found;
}
