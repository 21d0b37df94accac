// corvena-ring-host: one row of the catalogue ring. The window's own
// operations (the session, its handshake, IdentifySignature, WriteChip with
// its verification, ReadChip) on a real port, for one chip, over the first
// `--bytes` bytes of its memory: the whole catalogue fits the suite's time
// that way, the big chips included. Prints one line per step:
//   identify <ms> <signature>
//   write <ms> ok|failed <what was said>
//   read <ms> ok|differs|failed
//   programmer <its identification>
// and ends with 0 when every step went as it should.

#include "base/data_buffer.h"
#include "chips/catalogue.h"
#include "link/clock.h"
#include "link/port_map.h"
#include "link/qt_serial_line.h"
#include "ops/script_front_end.h"
#include "ops/operations.h"
#include "ops/programmer_session.h"
#include "ops/operation_runner.h"
#include "ops/read_exchange.h"
#include "base/texts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The read of the window, over the first bytes only: the window's own read
// takes the whole chip, which for the big memories is minutes of the line.
void ReadFirstBytes(OperationContext& ctx)
{
    std::optional<QByteArray> image = ReadWholeChip(ctx, texts::kReadingChip);
    if (!image)
        return;
    ctx.buffer.text = std::move(*image);
    ReconnectNow(ctx);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto value = [&](const char* name) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
    };
    const QString device = value("--port");
    const ChipEntry* chip = FindChip(value("--chip"));
    const int bytes = value("--bytes").toInt();
    const QByteArray image = ReadAll(value("--image"));
    if (device.isEmpty() || !chip || bytes <= 0 || bytes % 4 || image.size() != bytes) {
        std::fprintf(stderr, "usage: corvena-ring-host --port DEVICE --chip NAME --bytes N --image FILE\n"
                             "(N a multiple of 4, FILE of N bytes)\n");
        return 2;
    }

    SteadyClock clock;
    QtEventPump pump;
    QtSerialLine port(PortMap({device}));
    ProgrammerSession session(port, clock, pump);
    ScriptFrontEnd front;
    session.attach(front, 10.0);
    session.selection().selectGroup(QString::fromLatin1(chip->group));
    session.selection().selectChipPosition(chip->position);
    if (!port.open(1)) {
        std::printf("open failed %s\n", qPrintable(port.errorText()));
        return 3;
    }
    session.connect();
    bool good = true;

    // Each step over the first `bytes` bytes of the memory.
    const auto run = [&](void (*op)(OperationContext&)) {
        session.settle();
        front.said.clear();
        session.state().flashSize = bytes;
        QElapsedTimer t;
        t.start();
        std::optional<OperationResult> r = session.run(op);
        if (!r) {
            r.emplace();
            r->end = OperationEnd::Failed;
        }
        return std::make_pair(*r, t.elapsed());
    };

    const auto [identified, identifyMs] = run(IdentifySignature);
    std::printf("identify %lld %s\n", identifyMs, identified.signature.isEmpty() ? "-" : identified.signature.constData());
    good = good && identified.ok();

    session.buffer().text = image.toHex().toUpper();
    session.selection().setVerifyTicked(true);
    const auto [written, writeMs] = run(WriteChip);
    const bool wrote = written.ok() && written.verifiedSame.value_or(false);
    std::printf("write %lld %s %s\n", writeMs, wrote ? "ok" : "failed", qPrintable(front.said));
    good = good && wrote;

    session.buffer().text.clear();
    const auto [read, readMs] = run(ReadFirstBytes);
    const QByteArray back = QByteArray::fromHex(session.buffer().text.left(2 * bytes));
    const char* readResult = !read.ok() ? "failed" : back == image ? "ok" : "differs";
    std::printf("read %lld %s\n", readMs, readResult);
    good = good && back == image;

    std::printf("programmer %s\n", front.programmer.isEmpty() ? "-" : qPrintable(front.programmer));
    std::fflush(stdout);
    return good ? 0 : 1;
}
