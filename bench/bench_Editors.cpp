// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The editors on large inputs, each beside the plain Qt operation it is held against.
//
// Task list editor: loading a list of 10,000 tasks into the editor, beside filling a bare
// QTreeWidget with the same rows from memory. Time per load; memory as the growth of the
// heap in use (heap_growth_kB) and of the resident set (rss_growth_kB) that the first load
// into a fresh, empty window causes. Later loads reuse the freed memory.
//
// Task script editor: opening a 10 MB task script in the editor (LoadTaskScript), beside
// reading the same file and setting its text on a bare QsciScintilla. Same counters.
#include "forms/uDLGListEditor.h"
#include "forms/uDLGTaskEditor.h"
#include "tasks/uTaskList.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "BenchMain.h"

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

// A task script of about megabytes MB: paths of files and folders, CR LF line ends.
QString taskScriptFile(int megabytes)
{
    const QString path = scratch().filePath(QStringLiteral("script-%1MB.pnts").arg(megabytes));
    if (!QFile::exists(path)) {
        QByteArray bytes;
        const qsizetype size = qsizetype(megabytes) * 1024 * 1024;
        bytes.reserve(size + 100);
        for (int i = 0; bytes.size() < size; ++i)
            bytes += "/home/user/projects/folder" + QByteArray::number(i % 997) + "/document" + QByteArray::number(i)
                + (i % 5 == 0 ? "/\r\n" : ".txt\r\n");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    return path;
}

void BM_TaskEditorLoad(benchmark::State& state)
{
    static bool measured = false;
    static double heapKb = 0;
    static double rssKb = 0;
    const QString path = taskScriptFile(int(state.range(0)));
    TfrmDLGTaskEditor editor;
    recordGrowth(state, measured, heapKb, rssKb, [&] { editor.LoadTaskScript(path); });
    for (auto _ : state)
        editor.LoadTaskScript(path);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

// The plain way: the file read whole, decoded, and set as the text of a bare editor.
void BM_PlainScintillaLoad(benchmark::State& state)
{
    static bool measured = false;
    static double heapKb = 0;
    static double rssKb = 0;
    const QString path = taskScriptFile(int(state.range(0)));
    QsciScintilla editor;
    editor.setUtf8(true);
    const auto load = [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        editor.setText(QString::fromUtf8(file.readAll()));
    };
    recordGrowth(state, measured, heapKb, rssKb, load);
    for (auto _ : state)
        load();
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

} // namespace

BENCHMARK(BM_TaskEditorLoad)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScintillaLoad)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListEditorLoad)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTreeFill)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTaskList)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
