// pondrel - tray launcher. SPDX-License-Identifier: MIT
// A second start while the tray runs: the time from starting a second pondrel until it has
// handed over to the running tray and ended, beside a bare Qt program's start to its end.
// Each handover is checked: the tray's task list editor comes up (and is closed again
// outside the measured time). Needs a display with a tray host: run it through
// bench/run-handover.sh, which chooses the session bus (none, a private one, or one that
// libdbus starts for the display).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "TrayWindows.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {
QString g_pondrel;
QString g_reference;
const QString EditorTitle = QStringLiteral("^pondrel Task List Editor$");

// Runs xdotool with the arguments; its output, or a null string when it failed or hung.
QString xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return tool.exitCode() == 0 ? QString::fromUtf8(tool.readAllStandardOutput()).trimmed() : QString();
}

bool editorShown()
{
    return !xdotool(
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), EditorTitle })
                .isNull();
}

// Waits for the editor the handover brings up and closes it; whether it came.
bool closeHandedOverEditor()
{
    const QString window = xdotool({ QStringLiteral("search"), QStringLiteral("--sync"),
        QStringLiteral("--onlyvisible"), QStringLiteral("--name"), EditorTitle });
    if (window.isEmpty())
        return false;
    xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), window.section(QLatin1Char('\n'), 0, 0),
        QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Escape") });
    QElapsedTimer clock;
    clock.start();
    while (editorShown() && clock.elapsed() < 20000)
        QThread::msleep(20);
    return !editorShown();
}

// Seconds from starting the program until it has ended with code 0; negative on failure.
double startToExit(const QString& program)
{
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? seconds : -1;
}

void BM_StartToExit_bareQtProgram(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = startToExit(g_reference);
        if (seconds < 0) {
            state.SkipWithError("the reference program failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_SecondStartHandsOver_pondrel(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = startToExit(g_pondrel);
        if (seconds < 0) {
            state.SkipWithError("the second start failed");
            return;
        }
        state.SetIterationTime(seconds);
        if (!closeHandedOverEditor()) {
            state.SkipWithError("the running tray did not bring up its editor");
            return;
        }
    }
}

// The running tray, its icon docked, with no start script and an empty task list.
bool startTray(QProcess& tray)
{
    const int before = windowsInTray();
    tray.setProcessChannelMode(QProcess::ForwardedChannels);
    tray.start(g_pondrel, {});
    QElapsedTimer clock;
    clock.start();
    while (windowsInTray() <= before && clock.elapsed() < 60000)
        QThread::msleep(20);
    return windowsInTray() > before;
}
} // namespace

BENCHMARK(BM_StartToExit_bareQtProgram)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondStartHandsOver_pondrel)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_pondrel = qEnvironmentVariable("PONDREL_BIN");
    g_reference = qEnvironmentVariable("PONDREL_REFERENCE_QUIT");
    if (g_pondrel.isEmpty() || g_reference.isEmpty() || windowsInTray() < 0) {
        std::fprintf(stderr, "run through bench/run-handover.sh (needs PONDREL_BIN, PONDREL_REFERENCE_QUIT, a tray)\n");
        return 2;
    }
    QProcess tray;
    if (!startTray(tray)) {
        std::fprintf(stderr, "the tray did not come up\n");
        return 1;
    }
    const int code = RunBenchmarks(argc, argv);
    tray.terminate();
    tray.waitForFinished(10000);
    return code;
}
