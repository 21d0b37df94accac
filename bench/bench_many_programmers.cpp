// Several programmers at once: corvena-cli program driving one programmer,
// then four, each an emulated programmer at the line's pace (corvena-sim
// --throttle), an ATMega8 written and verified on each, in the same run.
// Prints the elapsed time and the CPU time of the process that drives them,
// and the ratios of four to one (the bench aims at most 1.3x the time and 4x
// the CPU).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

double ChildrenCpuSeconds()
{
    struct rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Figures {
    double seconds = 0;
    double cpu = 0;
    int status = -1;
};

// One corvena-cli program run over `ports`; its CPU is what it used, reaped
// alone (the emulators are still running).
Figures Program(const QStringList& ports, const QString& image, const QString& folder)
{
    QStringList args{"-q", "--chip", "ATMega8", "program", image, "--steps", "write,verify", "--log", folder + "/chips.csv"};
    for (const QString& port : ports)
        args << "--port" << port;
    const double cpuBefore = ChildrenCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    QProcess cli;
    cli.start(QStringLiteral(CORVENA_CLI_BIN), args);
    cli.waitForFinished(600000);
    Figures f;
    f.seconds = double(timer.nsecsElapsed()) / 1e9;
    f.cpu = ChildrenCpuSeconds() - cpuBefore;
    f.status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    if (f.status != 0)
        std::fprintf(stderr, "%s\n", cli.readAllStandardError().constData());
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString image = folder.filePath(QStringLiteral("atmega8.bin"));
    {
        QByteArray bytes(8192, Qt::Uninitialized);
        for (int a = 0; a < bytes.size(); ++a)
            bytes[a] = char((a * 7 + 3) & 0xFF);
        QFile f(image);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    std::vector<std::unique_ptr<QProcess>> sims;
    QStringList ports;
    for (int k = 0; k < 4; ++k) {
        auto sim = std::make_unique<QProcess>();
        sim->start(QStringLiteral(CORVENA_SIM_BIN), {"--throttle", "--erased"});
        if (!sim->waitForStarted() || !sim->waitForReadyRead(5000)) {
            std::fprintf(stderr, "corvena-sim did not start\n");
            return 1;
        }
        ports << QString::fromLocal8Bit(sim->readLine().trimmed());
        sims.push_back(std::move(sim));
    }
    std::printf("%-28s %10s %10s\n", "programmers", "seconds", "CPU s");
    Figures one;
    Figures four;
    for (int round = 0; round < 2; ++round) {
        one = Program(ports.mid(0, 1), image, folder.path());
        four = Program(ports, image, folder.path());
        std::printf("%-28s %10.2f %10.3f\n", "1 (one chip)", one.seconds, one.cpu);
        std::printf("%-28s %10.2f %10.3f\n", "4 (four chips at once)", four.seconds, four.cpu);
    }
    std::printf("time, four against one: %.2fx (at most 1.3x)\n", four.seconds / one.seconds);
    std::printf("CPU, four against one:  %.2fx (at most 4x)\n", four.cpu / one.cpu);
    for (auto& sim : sims) {
        sim->terminate();
        sim->waitForFinished(3000);
    }
    return one.status == 0 && four.status == 0 ? 0 : 1;
}
