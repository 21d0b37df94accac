// Makes the README's screenshots: Corvena started as a user starts it, against
// corvena-sim, driven through its own buttons; each window grabbed to a PNG.
//
//   corvena-screenshots OUTDIR CORVENA_SIM_PATH [--dark]
//
// With --dark the desktop's palette is a dark one, and only the pictures of
// the dark theme are made (their names end in -dark).
//
// Run by scripts/screenshots on a virtual display.

#include "ui/buffer_window.h"
#include "ui/configuration_window.h"
#include "ui/dark_palette.h"
#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/message_window.h"
#include "ui/production/bench_window.h"
#include "ui/production/production_row.h"
#include "ui/remembered_settings.h"
#include "ui/production/sequence_dialog.h"
#include "ui/window_menu.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Leaves the program running when the main window would end it.
struct StayOpen final : ProgramExit {
    void exitProgram() override {}
};

bool waitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void save(QWidget* w, const QString& path)
{
    w->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Runs `click` and handles each modal window that comes up with the next handler.
void clickThrough(const std::function<void()>& click, QList<std::function<void(QWidget*)>> handlers)
{
    QTimer poll;
    QWidget* last = nullptr;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == last || handlers.isEmpty())
            return;
        last = modal;
        auto handler = handlers.takeFirst();
        QTimer::singleShot(300, modal, [modal, handler] { handler(modal); });
    });
    poll.start(20);
    click();
    waitFor([&] { return handlers.isEmpty() && !QApplication::activeModalWidget(); }, 20000);
}

// A dark desktop theme, as a user's desktop sets it.
void UseDarkPalette()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(ExampleDarkPalette());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: corvena-screenshots OUTDIR CORVENA_SIM [--dark]\n");
        return 2;
    }
    const bool dark = argc > 3 && QByteArray(argv[3]) == "--dark";
    if (dark)
        UseDarkPalette();
    const QString suffix = dark ? QStringLiteral("-dark.png") : QStringLiteral(".png");
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());

    QProcess sim;
    sim.start(QString::fromLocal8Bit(argv[2]), {});
    if (!sim.waitForStarted() || !waitFor([&] { return sim.canReadLine(); }, 5000)) {
        std::fprintf(stderr, "corvena-sim did not start\n");
        return 1;
    }
    qputenv("CORVENA_PORTS", sim.readLine().trimmed());

    Application corvena;
    // The rows under the strip as the program has them, with settings of its own.
    QTemporaryDir settingsDir;
    RememberedSettings settings(corvena.mainWindow(), settingsDir.filePath(QStringLiteral("corvena.conf")));
    new WindowMenu(corvena.mainWindow(), settings);
    auto* production = new ProductionRow(corvena.mainWindow(), settings);
    corvena.start();
    MainWindow& main = corvena.mainWindow();
    const QString connected = VniToUnicode(texts::kConnected);
    // Connected, with or without the last result after the connected text.
    auto ready = [&] {
        return main.isVisible() && main.windowEnabled() && !main.session().running() &&
               main.statusLine()->text().startsWith(connected);
    };
    if (!waitFor(ready, 20000)) {
        std::fprintf(stderr, "Corvena did not connect to the emulator\n");
        return 1;
    }

    // The AVR group, the ATMega8, and its signature read.
    main.groupList()->setCurrentRow(1);
    main.chipList()->setCurrentIndex(8);
    waitFor(ready, 2000);

    if (dark) {
        // The chip read, the window, its buffer and the sequence's dialog.
        main.button(MainButton::Read)->click();
        waitFor(ready, 20000);
        save(&main, out.filePath(QStringLiteral("main-window") + suffix));
        clickThrough([&] { main.button(MainButton::Buffer)->click(); },
                     {[&](QWidget* w) {
                          save(w, out.filePath(QStringLiteral("buffer-window") + suffix));
                          w->close();
                      }});
        clickThrough([&] { production->stepsButton()->click(); },
                     {[&](QWidget* w) {
                          save(w, out.filePath(QStringLiteral("sequence-dialog") + suffix));
                          if (auto* d = qobject_cast<QDialog*>(w))
                              d->reject();
                      }});
        static StayOpen stayOpen;
        main.setExitAction(&stayOpen);
        sim.terminate();
        sim.waitForFinished(3000);
        return 0;
    }

    // The program sequence's dialog, with a serial number in each chip.
    clickThrough([&] { production->stepsButton()->click(); },
                 {[&](QWidget* w) {
                      if (auto* d = qobject_cast<SequenceDialog*>(w)) {
                          d->serialGroup()->setChecked(true);
                          d->serialAddress()->setText(QStringLiteral("0x1FFC"));
                          d->serialNext()->setText(QStringLiteral("1001"));
                      }
                      save(w, out.filePath(QStringLiteral("sequence-dialog.png")));
                      if (auto* d = qobject_cast<QDialog*>(w))
                          d->accept();
                  }});

    clickThrough([&] { main.button(MainButton::Signature)->click(); },
                 {[&](QWidget* w) {
                      save(w, out.filePath(QStringLiteral("signature.png")));
                      if (auto* m = qobject_cast<MessageWindow*>(w))
                          m->okButton()->click();
                  }});
    waitFor(ready, 5000);

    // The configuration window of the lock, then cancel.
    clickThrough([&] { main.button(MainButton::Lock)->click(); },
                 {[&](QWidget* w) {
                      save(w, out.filePath(QStringLiteral("configuration-window.png")));
                      if (auto* c = qobject_cast<QDialog*>(w))
                          c->reject();
                  }});
    waitFor(ready, 5000);

    // Read the chip: the window while it reads (grabbed once the status
    // passes 40 %), and afterwards with the result after the connected text.
    const QString reading = VniToUnicode(texts::kReadingChip) + QLatin1Char(' ');
    bool grabbed = false;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        const QString status = main.statusLine()->text();
        if (grabbed || !main.session().running() || !status.startsWith(reading))
            return;
        if (status.mid(reading.size()).chopped(1).toInt() >= 40) {
            grabbed = true;
            save(&main, out.filePath(QStringLiteral("read-in-progress.png")));
        }
    });
    during.start(10);
    main.button(MainButton::Read)->click();
    during.stop();
    waitFor(ready, 20000);
    save(&main, out.filePath(QStringLiteral("main-window.png")));
    clickThrough([&] { main.button(MainButton::Buffer)->click(); },
                 {[&](QWidget* w) {
                      save(w, out.filePath(QStringLiteral("buffer-window.png")));
                      w->close();
                  }});

    // One byte of the image changed: the verification says where.
    const qsizetype at = 0x1A4 * 2;
    const int was = main.session().buffer().text.mid(at, 2).toInt(nullptr, 16);
    main.session().buffer().text.replace(at, 2, QByteArray::number(was ^ 0x5A, 16).rightJustified(2, '0').toUpper());
    clickThrough([&] { main.button(MainButton::Verify)->click(); },
                 {[&](QWidget* w) {
                      save(w, out.filePath(QStringLiteral("verify-wrong.png")));
                      if (auto* m = qobject_cast<MessageWindow*>(w))
                          m->okButton()->click();
                  }});
    waitFor(ready, 20000);

    // The About window.
    clickThrough([&] { main.button(MainButton::About)->click(); },
                 {[&](QWidget* w) {
                      save(w, out.filePath(QStringLiteral("about-window.png")));
                      if (auto* d = qobject_cast<QDialog*>(w))
                          d->accept();
                  }});

    // The bench: three more programmers, one whose chip fails its verify,
    // each programmed once.
    {
        QTemporaryDir benchDir;
        const QString image = benchDir.filePath(QStringLiteral("firmware.bin"));
        {
            QFile f(image);
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(4000, '\x5A'));
        }
        std::vector<std::unique_ptr<QProcess>> benchSims;
        BenchWindow::Setup setup;
        for (const QStringList& args : {QStringList{}, QStringList{"--weak-at", "77"}, QStringList{}}) {
            auto p = std::make_unique<QProcess>();
            p->start(QString::fromLocal8Bit(argv[2]), QStringList{"--erase-ms", "20"} + args);
            if (p->waitForStarted() && waitFor([&] { return p->canReadLine(); }, 5000))
                setup.devices << QString::fromLocal8Bit(p->readLine().trimmed());
            benchSims.push_back(std::move(p));
        }
        setup.chipName = QStringLiteral("ATMega8");
        setup.file = image;
        setup.production.chosen = true;
        setup.production.steps = {ProgramStep::Write, ProgramStep::Verify};
        setup.production.serialOn = true;
        setup.production.place = {0x1FFC, 4, SerialByteOrder::Little};
        setup.defaultStatePath = benchDir.filePath(QStringLiteral("serial-next.txt"));
        QFile state(setup.defaultStatePath);
        state.open(QIODevice::WriteOnly);
        state.write("1001\n");
        state.close();
        BenchWindow bench(setup, &main);
        bench.show();
        waitFor([&] {
            for (int row = 0; row < bench.rows(); ++row)
                if (!bench.startButton(row)->isEnabled())
                    return false;
            return true;
        }, 15000);
        bench.startAllButton()->click();
        waitFor([&] {
            for (int row = 0; row < bench.rows(); ++row)
                if (bench.table()->item(row, 4)->text() == QStringLiteral("0") && bench.table()->item(row, 5)->text() == QStringLiteral("0"))
                    return false;
            return true;
        }, 60000);
        save(&bench, out.filePath(QStringLiteral("bench-window.png")));
        bench.close();
        waitFor([&] { return !bench.isVisible(); }, 10000);
        for (auto& p : benchSims) {
            p->terminate();
            p->waitForFinished(3000);
        }
    }

    static StayOpen stayOpen;
    main.setExitAction(&stayOpen);
    sim.terminate();
    sim.waitForFinished(3000);
    return 0;
}
