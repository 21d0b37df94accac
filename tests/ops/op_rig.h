#pragma once
// A rig for the chip operations: the in-process emulated programmer behind
// its port, a fake clock, the fake event pump, a recording main window whose
// connectHandshake runs the real ConnectHandshake, and the process records.

#include "base/data_buffer.h"
#include "chips/catalogue.h"
#include "base/chip_config.h"
#include "ops/connect_handshake.h"
#include "link/link.h"
#include "ops/operation_context.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "base/vni_to_unicode.h"
#include "sim/emulator_port.h"
#include "support/hook_port.h"
#include "support/recording_host.h"
#include "support/session_rig.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>
#include <initializer_list>
#include <stdexcept>

namespace oprig {

// A command letter and its five frame bytes.
inline QByteArray Frame(char letter, std::initializer_list<int> five)
{
    QByteArray f(1, letter);
    for (int b : five)
        f.append(static_cast<char>(b));
    return f;
}

inline QByteArray Repeat(const QByteArray& piece, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The image of `bytes` as the program holds it: upper-case hex pairs.
inline QByteArray HexText(const QByteArray& bytes)
{
    return bytes.toHex().toUpper();
}

// Bytes 0..n-1 with value (a * 7 + 3) mod 256: distinct from the emulator's
// untouched pattern, so a read that returns it proves the write.
inline QByteArray TestImage(int n)
{
    QByteArray out(n, Qt::Uninitialized);
    for (int a = 0; a < n; ++a)
        out[a] = static_cast<char>((a * 7 + 3) & 0xFF);
    return out;
}

// The percentages of the statuses that show converted `stored` & " n%", in order.
inline std::vector<int> Percentages(const RecordingHost& host, const char* stored)
{
    const QString head = VniToUnicode(stored) + QLatin1Char(' ');
    std::vector<int> out;
    for (const QString& s : host.statuses)
        if (s.startsWith(head) && s.endsWith(QLatin1Char('%')))
            out.push_back(s.mid(head.size(), s.size() - head.size() - 1).toInt());
    return out;
}

// The silence watchdog as the window has it: asked after 8 s.
struct Rig : EmulatedDevices<FakeEventPump>, HostedSession {
    explicit Rig(EmulatorKnobs knobs = {})
        : EmulatedDevices<FakeEventPump>(std::move(knobs)), HostedSession(port, clock, pump, 8.0)
    {
        port.open(1);
        host.onConnectHandshake = [this] { handshakeMarks.push_back(emulator().received().size()); };
    }

    // Selects a chip as the chip selection would: group, row, name, sizes,
    // family code and the SizeChip caption.
    void select(const char* chipName)
    {
        const ChipEntry* chip = FindChip(QString::fromLatin1(chipName));
        if (!chip)
            throw std::logic_error("no such chip");
        SelectBeforehand(session, host, *chip);
    }

    // select(), and for an operation that sends the image, a test image of
    // the whole memory it writes in the buffer (the EEPROM's for an EEPROM
    // write: a larger image is refused).
    void selectWithImage(const char* chipName, bool withImage, void (*op)(OperationContext&) = nullptr)
    {
        select(chipName);
        const ChipEntry* chip = FindChip(QString::fromLatin1(chipName));
        if (withImage)
            buffer.text = HexText(TestImage(op == WriteEeprom ? chip->eepromSize : chip->flashSize));
    }

    // The handshake that precedes every operation; afterwards the marks are
    // set so that opBytes() holds only what the operation sent.
    void connect()
    {
        session.connect();
        // What the operation does from here on.
        host.connectHandshakeCalls = 0;
        host.connectedCalls = 0;
        startMark = emulator().received().size();
        sentMark = emulatorPort.totalSent();
        handshakeMarks.clear();
        firstEvent = host.events.size();
        retryAfterHandshake = state.retryCount;
    }

    // Runs a handler as the main window does.
    void run(void (*handler)(OperationContext&)) { RunOperation(ctx, handler); }

    ProgrammerEmulator& emulator() { return emulatorPort.emulator(); }
    const ProgrammerEmulator& emulator() const { return const_cast<EmulatorPort&>(emulatorPort).emulator(); }

    // What the operation sent: from the end of connect() to the first
    // handshake the operation ran (ReconnectNow), or to now.
    QByteArray opBytes() const
    {
        const QByteArray& all = emulator().received();
        const qsizetype end = handshakeMarks.empty() ? all.size() : handshakeMarks.front();
        return all.mid(startMark, end - startMark);
    }

    // The events since connect().
    QStringList opEvents() const { return host.events.mid(firstEvent); }

    qsizetype startMark = 0;
    qsizetype sentMark = 0;
    std::vector<qsizetype> handshakeMarks;
    qsizetype firstEvent = 0;
    int retryAfterHandshake = 0;
};

} // namespace oprig
