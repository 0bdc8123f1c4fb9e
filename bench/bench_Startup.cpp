// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Start-up to the icon docked in the tray, and resident memory once idle in the tray, of
// pondrel beside a minimal Qt tray program. Needs a display with a tray host: run it
// through bench/run-startup.sh. With PONDREL_SNI set the tray is a StatusNotifierItem host
// on the session bus, and the icon counts once its item is registered there.
#include <QCoreApplication>
#include <QDBusInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "TrayWindows.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {
QString g_pondrel;
QString g_reference;

int registeredItems()
{
    QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.kde.StatusNotifierWatcher"));
    return watcher.isValid() ? watcher.property("RegisteredStatusNotifierItems").toStringList().size() : -1;
}

int iconsInTray()
{
    static const bool sni = qEnvironmentVariableIsSet("PONDREL_SNI");
    return sni ? registeredItems() : windowsInTray();
}

qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void startToTray(benchmark::State& state, const QString& program)
{
    const int before = iconsInTray();
    qint64 rss = 0;
    for (auto _ : state) {
        QTemporaryDir config;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        process.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        process.start(program, {});
        while (iconsInTray() <= before && clock.elapsed() < 10000)
            ;
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        QThread::msleep(1000); // settle, then measure idle memory
        rss = residentKiB(process.processId());
        process.terminate();
        process.waitForFinished(5000);
        while (iconsInTray() > before)
            QThread::msleep(20);
    }
    state.counters["idle_RSS_KiB"] = double(rss);
}

void BM_StartToTray_pondrel(benchmark::State& state)
{
    startToTray(state, g_pondrel);
}
void BM_StartToTray_minimalQtTray(benchmark::State& state)
{
    startToTray(state, g_reference);
}
} // namespace

BENCHMARK(BM_StartToTray_minimalQtTray)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToTray_pondrel)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_pondrel = qEnvironmentVariable("PONDREL_BIN");
    g_reference = qEnvironmentVariable("PONDREL_REFERENCE_TRAY");
    if (g_pondrel.isEmpty() || g_reference.isEmpty() || iconsInTray() < 0) {
        std::fprintf(stderr, "run through bench/run-startup.sh (needs PONDREL_BIN, PONDREL_REFERENCE_TRAY, a tray)\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
