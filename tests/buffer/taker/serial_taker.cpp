// A program of a production run reduced to its serial numbers, for the test
// of several programs sharing one state file: it takes COUNT numbers from
// STATE one after the other and "programs" each into a chip by appending it
// to CHIPS, one line per number. Every TH number (when GIVEBACK is given)
// fails before anything reached its chip and is given back instead. It may
// be killed at any moment.
//
//   serial_taker STATE CHIPS COUNT [GIVEBACK]
#include "buffer/serial_state.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString state = QString::fromLocal8Bit(argv[1]);
    const int chips = ::open(argv[2], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    const int count = std::atoi(argv[3]);
    const int giveBackEvery = argc > 4 ? std::atoi(argv[4]) : 0;
    if (chips < 0 || count <= 0)
        return 2;
    SerialState serial(state, 1, 1);
    for (int k = 1; k <= count; ++k) {
        const SerialTake taken = serial.take({});
        if (!taken.number) {
            std::fprintf(stderr, "%s\n", taken.error.toLocal8Bit().constData());
            return 1;
        }
        if (giveBackEvery > 0 && k % giveBackEvery == 0) {
            serial.giveBack(*taken.number);
            continue;
        }
        const QByteArray line = QByteArray::number(*taken.number) + '\n';
        if (::write(chips, line.constData(), size_t(line.size())) != line.size())
            return 1;
    }
    return 0;
}
