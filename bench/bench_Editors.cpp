// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The editors on large inputs, each beside the plain Qt operation it is held against.
//
// Task list editor: loading a list of 10,000 tasks into the editor, beside filling a bare
// QTreeWidget with the same rows from memory. Time per load; memory as the growth of the
// heap in use (heap_growth_kB) and of the resident set (rss_growth_kB) that the first load
// into a fresh, empty window causes. Later loads reuse the freed memory.
#include "forms/uDLGListEditor.h"
#include "tasks/uTaskList.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

namespace {

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Resident set size in kB, from /proc/self/statm.
double residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024.0 : 0;
}

double heapInUseKb()
{
    return double(mallinfo2().uordblks) / 1024.0;
}

// Records the memory that fill() adds, measured on its first call only: the benchmark
// function runs several times and would otherwise see reused memory.
template <typename Fill>
void recordGrowth(benchmark::State& state, bool& measured, double& heapKb, double& rssKb, Fill&& fill)
{
    if (!measured) {
        const double heapBefore = heapInUseKb();
        const double rssBefore = residentKb();
        fill();
        heapKb = heapInUseKb() - heapBefore;
        rssKb = residentKb() - rssBefore;
        measured = true;
    } else {
        fill();
    }
    state.counters["heap_growth_kB"] = heapKb;
    state.counters["rss_growth_kB"] = rssKb;
}

QString taskListFile(int tasks)
{
    const QString path = scratch().filePath(QStringLiteral("list-%1.pntl").arg(tasks));
    if (!QFile::exists(path)) {
        QByteArray bytes;
        for (int i = 0; i < tasks; ++i)
            bytes
                += "Task " + QByteArray::number(i) + "|/home/user/tasks/task" + QByteArray::number(i) + ".pnts||||\r\n";
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    return path;
}

void BM_ListEditorLoad(benchmark::State& state)
{
    const QString path = taskListFile(int(state.range(0)));
    TfrmDLGListEditor editor;
    static bool measured = false;
    static double heapKb = 0, rssKb = 0;
    recordGrowth(state, measured, heapKb, rssKb, [&] { editor.LoadTaskList(path); });
    for (auto _ : state)
        editor.LoadTaskList(path);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same rows put into a bare two-column QTreeWidget one by one, from memory: no file,
// no icon, no delegate. The texts are copied, so that the rows own their strings as the
// editor's rows do.
void BM_PlainTreeFill(benchmark::State& state)
{
    const QList<TTask> tasks = ReadTaskList(taskListFile(int(state.range(0))));
    const auto copy = [](const QString& text) { return QString(text.constData(), text.size()); };
    const auto fill = [&tasks, &copy](QTreeWidget& view) {
        view.clear();
        for (const TTask& task : tasks)
            view.addTopLevelItem(new QTreeWidgetItem({ copy(task.name), copy(task.scriptPath) }));
    };
    QTreeWidget view;
    view.setColumnCount(2);
    static bool measured = false;
    static double heapKb = 0, rssKb = 0;
    recordGrowth(state, measured, heapKb, rssKb, [&] { fill(view); });
    for (auto _ : state)
        fill(view);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The file alone: reading and splitting the list, the part of a load that is not the view.
void BM_ReadTaskList(benchmark::State& state)
{
    const QString path = taskListFile(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTaskList(path));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_ListEditorLoad)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTreeFill)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTaskList)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
