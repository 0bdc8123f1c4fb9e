// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Global keys: binding and releasing 100 keys through the X11 back-end (passive grabs with
// every lock combination, checked in one round trip), and reading the keys of a list of 100
// tasks. The X11 part needs an X server: run it inside tests/e2e/desktop.sh --no-tray, e.g.
//   tests/e2e/desktop.sh --no-tray build/bench/bench_Hotkeys
// Without one it says so and measures the rest.
#include "platform/uHotkeys_p.h"
#include "tasks/uTaskKeys.h"

#include <QGuiApplication>
#include <QKeySequence>

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int KeyCount = 100;

// 100 different keys as users set them: four modifier sets over the 26 letters.
QStringList keyTexts()
{
    const char* modifiers[] = { "Ctrl+Alt+", "Ctrl+Shift+", "Alt+Shift+", "Ctrl+Alt+Shift+" };
    QStringList texts;
    for (int i = 0; i < KeyCount; ++i)
        texts << QLatin1String(modifiers[i / 26]) + QChar(u'A' + i % 26);
    return texts;
}

QList<TTask> tasks()
{
    QList<TTask> list;
    const QStringList keys = keyTexts();
    for (int i = 0; i < KeyCount; ++i)
        list.append(
            { QStringLiteral("Task %1").arg(i), QStringLiteral("/home/me/tasks/task %1.pnts").arg(i), keys.at(i) });
    return list;
}

std::unique_ptr<platform::THotkeys>& x11()
{
    static std::unique_ptr<platform::THotkeys> hotkeys = platform::createX11Hotkeys(nullptr);
    return hotkeys;
}

// The X11 back-end, or null with the benchmark skipped where there is no X server.
platform::THotkeys* x11For(benchmark::State& state)
{
    platform::THotkeys* hotkeys = x11().get();
    if (!hotkeys)
        state.SkipWithError("no X server: run inside tests/e2e/desktop.sh --no-tray");
    return hotkeys;
}

void BM_TaskKeys100(benchmark::State& state)
{
    const QList<TTask> list = tasks();
    for (auto _ : state) {
        TTaskKeys keys = TaskKeys(list);
        benchmark::DoNotOptimize(keys);
    }
    state.SetItemsProcessed(state.iterations() * KeyCount);
}
BENCHMARK(BM_TaskKeys100)->Unit(benchmark::kMicrosecond);

// One round: all 100 bound (and the server's answers read), then all released.
void BM_X11BindRelease100(benchmark::State& state)
{
    platform::THotkeys* hotkeys = x11For(state);
    if (!hotkeys)
        return;
    const QList<platform::THotkey> keys = TaskKeys(tasks()).keys;
    int refused = 0;
    QObject::connect(hotkeys, &platform::THotkeys::failed, [&refused] { ++refused; });
    for (auto _ : state) {
        hotkeys->setHotkeys(keys);
        hotkeys->releaseAll();
    }
    state.counters["refused"] = refused;
    state.SetItemsProcessed(state.iterations() * KeyCount);
}
BENCHMARK(BM_X11BindRelease100)->Unit(benchmark::kMillisecond);

// Binding alone: what the tray spends when it starts with a list of 100 keys.
void BM_X11Bind100(benchmark::State& state)
{
    platform::THotkeys* hotkeys = x11For(state);
    if (!hotkeys)
        return;
    const QList<platform::THotkey> keys = TaskKeys(tasks()).keys;
    for (auto _ : state) {
        hotkeys->setHotkeys(keys);
        state.PauseTiming();
        hotkeys->releaseAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * KeyCount);
}
BENCHMARK(BM_X11Bind100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt's xcb platform where there is a display; otherwise offscreen, and no X11 back-end.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int code = RunBenchmarks(argc, argv);
    x11().reset();
    return code;
}
