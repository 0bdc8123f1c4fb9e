// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Per-line cost of running a task script whose lines open nothing: comments and blanks
// (classification only), missing paths (two existence tests each, and the report that
// names them) and a mix, with the pending events processed after every line as in the
// application. Reading the same file into lines is measured beside it.
#include "platform/uFileError.h"
#include "platform/uPlatform.h"
#include "platform/uTextFile.h"
#include "tasks/uTaskScript.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int ScriptLines = 100000;

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

enum class Kind { Skipped, Missing, Mixed };

QString writeScript(Kind kind)
{
    const QByteArray folder = scratch().path().toUtf8();
    QByteArray bytes;
    for (int i = 0; i < ScriptLines; ++i) {
        const bool skipped = kind == Kind::Skipped || (kind == Kind::Mixed && i % 2 == 0);
        if (!skipped)
            bytes += folder + "/documents/missing file " + QByteArray::number(i) + ".txt\r\n";
        else if (i % 3 == 0)
            bytes += "// " + folder + "/documents/note " + QByteArray::number(i) + "\r\n";
        else if (i % 3 == 1)
            bytes += "@" + folder + "/documents/off " + QByteArray::number(i) + ".txt\r\n";
        else
            bytes += "   \r\n";
    }
    const QString path = scratch().filePath(QStringLiteral("script-%1.pnts").arg(int(kind)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void perLine(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * ScriptLines);
    state.counters["per_line"]
        = benchmark::Counter(ScriptLines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RunTaskScript(benchmark::State& state, Kind kind)
{
    const QString script = writeScript(kind);
    if (script.isEmpty()) {
        state.SkipWithError("cannot write the script");
        return;
    }
    qint64 opened = 0;
    platform::setOpenHandler([&opened](const QString&) {
        ++opened;
        return true;
    });
    for (auto _ : state) {
        try {
            RunTaskScript(script);
        } catch (const EFileError& report) {
            benchmark::DoNotOptimize(report.message());
        }
    }
    platform::setOpenHandler({});
    if (opened != 0)
        state.SkipWithError("the script opened something");
    perLine(state);
}

void BM_ReadLinesOnly(benchmark::State& state, Kind kind)
{
    const QString script = writeScript(kind);
    for (auto _ : state)
        benchmark::DoNotOptimize(textfile::readLines(script));
    perLine(state);
}

} // namespace

BENCHMARK_CAPTURE(BM_RunTaskScript, skipped, Kind::Skipped)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunTaskScript, missing, Kind::Missing)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunTaskScript, mixed, Kind::Mixed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadLinesOnly, mixed, Kind::Mixed)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The runner processes pending events after every line; that needs an application.
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
