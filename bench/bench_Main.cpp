// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Opening the tray menu, with the "Launch" submenu as it is or rebuilt from a changed task
// list, beside filling a plain QMenu with the same number of entries.
#include "app/uMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QThread>

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {
QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString listPath()
{
    return scratch().filePath("list.pntl");
}

void writeList(int tasks, const char* name = "Task ")
{
    QByteArray list;
    for (int i = 0; i < tasks; ++i)
        list += name + QByteArray::number(i) + "|/home/user/tasks/task" + QByteArray::number(i) + ".pnts||||\r\n";
    QFile file(listPath());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(list);
}

void writeConfig()
{
    QDir().mkpath(scratch().filePath("Wendle"));
    QFile config(scratch().filePath("Wendle/Wendle.cfg"));
    config.open(QIODevice::WriteOnly | QIODevice::Truncate);
    config.write("[pondrel]\r\nCurrentList=" + listPath().toUtf8() + "\r\n");
}

// The replaced entries are deleted later; let that, and every other event the rebuild
// posted, happen inside the measurement.
void settleEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opening the menu while both files stay as they are: the usual case.
void BM_PopMainPopup(benchmark::State& state)
{
    writeList(int(state.range(0)));
    writeConfig();
    // Files changed within the last two seconds are read at every opening.
    QThread::msleep(2100);
    TfrmMain window;
    for (auto _ : state) {
        window.popMainPopup();
        settleEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Opening the menu after the task list changed, every time: read and rebuild.
void BM_PopMainPopupChanged(benchmark::State& state)
{
    const int tasks = int(state.range(0));
    writeConfig();
    TfrmMain window;
    bool other = false;
    for (auto _ : state) {
        state.PauseTiming();
        writeList(tasks, (other = !other) ? "Job " : "Task ");
        state.ResumeTiming();
        window.popMainPopup();
        settleEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainMenuFill(benchmark::State& state)
{
    const int entries = int(state.range(0));
    QStringList captions;
    for (int i = 0; i < entries; ++i)
        captions << QStringLiteral("Task %1").arg(i);
    QWidget owner;
    QMenu menu(&owner);
    const QIcon icon(QStringLiteral(":/icons/actions/media-playback-start.png"));
    for (auto _ : state) {
        menu.clear(); // deletes the entries the menu owns
        for (const QString& caption : captions)
            menu.addAction(icon, caption);
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations() * entries);
}
} // namespace

BENCHMARK(BM_PopMainPopup)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PopMainPopupChanged)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainMenuFill)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", scratch().path().toUtf8());
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
