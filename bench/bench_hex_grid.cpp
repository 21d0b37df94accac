// The largest image the program handles, from a HEX file to the hex grid:
// reading a 64 KB Intel HEX file, converting it to the buffer text, building
// the buffer window on it and fetching the cells the user sees.
#include "buffer/buffer_grid_model.h"
#include "ui/buffer_window.h"
#include "buffer/image_load.h"
#include "buffer/intel_hex.h"
#include "ops/chip_selection.h"
#include "ops/progress_display.h"
#include "quiet_host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Each stage feeds the next: generated records go to a temporary file, parsing turns that into
// image bytes, conversion turns those into buffer text, and that text fills both the bare model
// and the buffer behind the windows. The timed lambdas write to variables outside them, so the
// last run's result is what the following stage works on, and the stages can't be reordered.
// Resident memory is sampled before the first stage and after the last.
constexpr int kImageBytes = 65536;
constexpr int kRuns = 15;

// Addresses stop at 65520 (FFF0), so the two address bytes suffice and no extended address record
// is needed.
QByteArray HexFileText()
{
    QByteArray text;
    for (int address = 0; address < kImageBytes; address += 16) {
        QByteArray record;
        record += char(16);
        record += char(address >> 8);
        record += char(address & 0xFF);
        record += char(0);
        for (int i = 0; i < 16; ++i)
            record += char((address * 7 + i * 13) & 0xFF);
        // The last byte brings the record's sum to 0 modulo 256. At address 0 the bytes add up to
        // 16 + 13 * 120 = 1576, which leaves 40, so the checksum is 216 (D8). The outer % 256
        // turns 256 into 0 when the sum is already a multiple.
        int sum = 0;
        for (char c : record)
            sum += static_cast<unsigned char>(c);
        record += char((256 - sum % 256) % 256);
        text += ":" + record.toHex().toUpper() + "\r\n";
    }
    text += ":00000001FF\r\n";
    return text;
}

// Reads Linux's own process status. Where the file or its VmRSS line is absent the result is -1,
// at both samples alike, so the growth printed is then 0.
long RssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

struct Stats {
    double median = 0, min = 0, max = 0;
};

// The body runs kRuns times with no warm-up run discarded, so it must be repeatable: it has to
// overwrite or restore whatever it changes.
template <typename F>
Stats Time(F&& body)
{
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        body();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // With 15 sorted runs, index 7 is the true middle; an even kRuns would pick the upper of the
    // two middle values.
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

void Print(const char* what, const Stats& s)
{
    std::printf("%-52s median %8.3f ms   (min %.3f, max %.3f, %d runs)\n", what, s.median, s.min, s.max, kRuns);
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed. A value set by
    // the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image64k.hex"));
    {
        // The enclosing scope closes the file, flushing it before its size is taken and it is read
        // back.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(HexFileText()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("HEX file: %lld bytes, %d data records, image %d bytes\n\n", QFile(path).size(), kImageBytes / 16,
                kImageBytes);

    const long rssStart = RssKb();

    // Reading: file to image bytes, as the loader does it.
    HexImage hex;
    Print("read file + parse HEX (whole image)", Time([&] {
              QFile f(path);
              f.open(QIODevice::ReadOnly);
              hex = ReadIntelHex(f.readAll(), kImageBytes);
          }));
    // Stops here on a short or damaged image, since the later timings would describe less data
    // than their labels say.
    if (hex.bytes.size() != kImageBytes || hex.badLines != 0) {
        std::fprintf(stderr, "unexpected image: %lld bytes, %d bad lines\n", qint64(hex.bytes.size()), hex.badLines);
        return 1;
    }
    const QByteArray fileText = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    Print("parse HEX only (text in memory)", Time([&] { hex = ReadIntelHex(fileText, kImageBytes); }));

    LoadedImage image;
    Print("image bytes to buffer text", Time([&] { image = LoadImage(hex.bytes, kImageBytes); }));

    // The grid on its own: rebuild and every cell of every row.
    BufferGridModel model;
    Print("grid model rebuild (4097 rows)", Time([&] { model.rebuild(image.text, kImageBytes); }));
    // Printed at the end so that the fetched text is used. This pass resets it on each run, while
    // the visible-row pass below keeps adding, so the total is one full pass plus kRuns visible
    // ones.
    qint64 chars = 0;
    Print("grid model: all cells of all 4097 rows", Time([&] {
              chars = 0;
              for (int r = 0; r < model.rowCount(); ++r)
                  for (int c = 0; c < BufferGridModel::kColumns; ++c)
                      chars += model.data(model.index(r, c)).toString().size();
          }));

    // The window as the user opens it: build, show, paint the visible rows.
    DataBuffer buffer{image.text};
    QuietHost main;
    SessionState state;
    ChipSelection selection(state);
    selection.setSizeChipCaption(QString::number(kImageBytes));
    ProgressDisplay progress(main);
    int visibleRows = 0;
    // The window is destroyed inside the lambda, so its teardown is timed too.
    Print("buffer window: build (load + UPDATE_BUFFER)", Time([&] {
              BufferWindow window(buffer, selection, progress);
              visibleRows = window.model()->rowCount();
          }));
    Print("buffer window: build + show + first paint", Time([&] {
              BufferWindow window(buffer, selection, progress);
              window.show();
              // Grabbing renders the viewport at once, which puts the painting inside the timed
              // span without an event loop.
              window.listView()->viewport()->grab();
              window.hide();
          }));

    {
        BufferWindow window(buffer, selection, progress);
        window.show();
        // Lets pending show and layout events run before positions in the viewport are turned into
        // rows.
        QApplication::processEvents();
        QTreeView* view = window.listView();
        const int top = view->indexAt(QPoint(1, 1)).row();
        int bottom = view->indexAt(QPoint(1, view->viewport()->height() - 2)).row();
        // No row lies at that point when the rows end above the viewport's bottom edge; indexAt
        // then gives row -1, and the last row is taken.
        if (bottom < 0)
            bottom = window.model()->rowCount() - 1;
        Print("visible rows: fetch every cell", Time([&] {
                  for (int r = top; r <= bottom; ++r)
                      for (int c = 0; c < BufferGridModel::kColumns; ++c)
                          chars += window.model()->data(window.model()->index(r, c)).toString().size();
              }));
        Print("scroll to the end and repaint", Time([&] {
                  view->scrollToBottom();
                  view->viewport()->grab();
                  // Back to the top so that the next run scrolls the same distance.
                  view->scrollToTop();
              }));
        std::printf("\nrows %d, visible rows %d..%d\n", visibleRows, top, bottom);
    }

    // The windows are gone by now, but the parsed image, file text, buffer text and model are
    // still alive and count towards the growth.
    const long rssEnd = RssKb();
    std::printf("buffer text %lld bytes; grid keeps a shared copy (no per-cell storage)\n",
                qint64(image.text.size()));
    std::printf("resident memory: %ld kB at start, %ld kB at end (+%ld kB)\n", rssStart, rssEnd, rssEnd - rssStart);
    std::printf("(checksum of fetched characters: %lld)\n", chars);
    return 0;
}
