// Reading Intel HEX text of the largest size the loader accepts (16 MiB), well
// formed and malformed: the cost should follow the length of the text, not
// what the lines claim. Malformed lines whose count promises bytes the line
// does not hold ("FF" alone reads as 255 bytes of 0) must cost about what a
// valid file of the same size costs.
#include "buffer/image_load.h"
#include "buffer/intel_hex.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 5;

QByteArray Record(int address, int count)
{
    QByteArray record;
    record += char(count);
    record += char(address >> 8);
    record += char(address & 0xFF);
    record += char(0);
    for (int i = 0; i < count; ++i)
        record += char((address * 7 + i * 13) & 0xFF);
    int sum = 0;
    for (char c : record)
        sum += static_cast<unsigned char>(c);
    record += char((256 - sum % 256) % 256);
    return ":" + record.toHex().toUpper() + "\r\n";
}

// Lines repeated until the text holds `bytes` characters.
QByteArray Filled(qsizetype bytes, const std::function<QByteArray(int)>& line)
{
    QByteArray text;
    text.reserve(bytes + 64);
    for (int n = 0; text.size() < bytes; ++n)
        text += line(n);
    text.truncate(bytes);
    return text;
}

double MedianMs(const QByteArray& text)
{
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const HexImage hex = ReadIntelHex(text);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (hex.lines == 0)
            std::printf("(no lines)\n");
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main()
{
    const qsizetype size = kMaxProgramFileBytes;
    struct Case {
        const char* name;
        QByteArray text;
    };
    const Case cases[] = {
        {"valid records, 16 bytes each", Filled(size, [](int n) { return Record((n * 16) & 0xFFFF, 16); })},
        {"\"FF\" alone on each line", Filled(size, [](int) { return QByteArray("FF\n"); })},
        {"records cut after the type", Filled(size, [](int n) { return Record((n * 16) & 0xFFFF, 16).left(9) + "\n"; })},
        {"random bytes", Filled(size, [](int n) {
             QByteArray b(64, Qt::Uninitialized);
             unsigned x = 2463534242u + unsigned(n);
             for (char& c : b) {
                 x ^= x << 13;
                 x ^= x >> 17;
                 x ^= x << 5;
                 c = char(x & 0xFF);
             }
             return b;
         })},
    };
    std::printf("%-32s %10s %10s\n", "16 MiB of HEX text", "median ms", "MiB/s");
    for (const Case& c : cases) {
        const double ms = MedianMs(c.text);
        std::printf("%-32s %10.1f %10.0f\n", c.name, ms, double(c.text.size()) / (1024.0 * 1024.0) / (ms / 1000.0));
    }
    return 0;
}
