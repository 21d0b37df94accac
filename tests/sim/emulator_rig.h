#pragma once
#include "sim/programmer_emulator.h"

#include <QByteArray>
#include <initializer_list>

// Drives a ProgrammerEmulator with its own notion of time: each send happens
// at `t`, and collecting the answers moves `t` to the moment they were due.
struct EmulatorRig {
    explicit EmulatorRig(EmulatorKnobs knobs = {}) : emu(std::move(knobs)) {}

    // Sends and returns every answer the bytes caused.
    QByteArray send(const QByteArray& bytes)
    {
        emu.feed(bytes, t);
        return drain();
    }
    QByteArray sendByte(int value) { return send(QByteArray(1, static_cast<char>(value))); }
    QByteArray command(char letter, std::initializer_list<int> frame)
    {
        QByteArray bytes(1, letter);
        for (int b : frame)
            bytes.append(static_cast<char>(b));
        return send(bytes);
    }
    // Everything pending, moving the time to the last byte's due time.
    QByteArray drain()
    {
        QByteArray out;
        while (const auto due = emu.nextOutputTime()) {
            if (*due > t)
                t = *due;
            out += emu.takeOutput(t);
        }
        return out;
    }

    ProgrammerEmulator emu;
    double t = 100.0;
};

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// A deterministic image that is not the emulator's own fill.
inline QByteArray TestImage(int size, int seed)
{
    QByteArray out(size, Qt::Uninitialized);
    unsigned x = 2463534242u + unsigned(seed);
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return out;
}
