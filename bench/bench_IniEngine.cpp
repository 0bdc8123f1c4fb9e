// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The INI engine held against the plain file operations it cannot beat: reading a file
// and finding its line ends, reading and writing the same bytes, opening and reading a
// small file. Each engine benchmark runs beside its limit in the same run.
#include "config/uIniEngine.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <random>

namespace {

// Sections run from Section00000 to Section19999 and keys from key_00 to key_49. makeLookups draws
// its numbers from the same two constants, and BM_Update_Engine needs Section10000 and key_07 to
// exist, so keep both above those numbers.
constexpr int BigSections = 20000;
constexpr int BigKeys = 50;

QString g_bigFile;
QString g_updateFile;
QString g_smallFile;
// Byte count of the big file as generated, set in main before any benchmark runs. The update
// benchmarks use it too, although the first engine update shortens their file by a few bytes.
qint64 g_bigSize = 0;

QByteArray bigContent()
{
    QByteArray out;
    // A key line takes 52 bytes, or 54 with the spaced equals sign, so a section comes to about
    // 2,650 bytes and 20,000 of them to about 53 million. The reserve of 58.7 million holds that
    // without growing the array on the way.
    out.reserve(56 * 1024 * 1024);
    char line[160];
    out += "; generated settings for the benchmark\r\n\r\n";
    for (int s = 0; s < BigSections; ++s) {
        std::snprintf(line, sizeof line, "[Section%05d]\r\n; keys of section %d\r\n", s, s);
        out += line;
        for (int k = 0; k < BigKeys; ++k) {
            // Some odd spacing and a blank line now and then, as hand-edited files have.
            const char* equals = (k % 17 == 3) ? " = " : "=";
            std::snprintf(
                line, sizeof line, "key_%02d%s/home/user/projects/section%05d/file%02d.txt\r\n", k, equals, s, k);
            out += line;
            // Adds a blank line after keys 24 and 49, so each section also ends with one.
            if (k % 25 == 24)
                out += "\r\n";
        }
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure as well. The program ends here because the benchmarks
    // would otherwise measure a missing or partial file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Returns a field of /proc/self/status in bytes, or a negative number when the file cannot be
// opened or holds no such field. The name must include its colon, as in "VmRSS:".
long statusField(const char* name)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long value = -1;
    const size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, name, length) == 0) {
            // Steps over the name and the tab after it; atol skips the padding and stops before "
            // kB". A field of 1234 kB is returned as 1,263,616.
            value = std::atol(line + length + 1);
            break;
        }
    }
    std::fclose(status);
    return value * 1024;
}

// Lowers the peak-RSS mark to the current RSS (Linux 4.0 and later).
bool resetPeak()
{
    FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs)
        return false;
    const bool ok = std::fputs("5", refs) >= 0;
    // The stream is buffered, so a refused write may show only when fclose flushes it. fclose
    // stands first in the condition so that the file is closed even when fputs failed.
    return std::fclose(refs) == 0 && ok;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Counts LF bytes, so a CR LF pair counts once and a last line without an end is not counted:
// "a\r\nb\nc" gives 2.
size_t countLineEnds(const QByteArray& bytes)
{
    size_t lines = 0;
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    while (p < end) {
        const void* hit = std::memchr(p, '\n', size_t(end - p));
        if (!hit)
            break;
        p = static_cast<const char*>(hit) + 1;
        ++lines;
    }
    return lines;
}

// Peak memory of a load, as the growth of the resident set over the file's size.
template <typename Load> void measurePeak(benchmark::State& state, Load&& load)
{
    for (auto _ : state) {
        // Hands freed heap pages back to the kernel first. Pages kept from earlier work would
        // already be in the starting figure, and the load could reuse them without any visible
        // growth.
        malloc_trim(0);
        const long before = statusField("VmRSS:");
        if (!resetPeak()) {
            state.SkipWithError("cannot reset the peak RSS mark");
            return;
        }
        // Whatever the load allocates may be freed again before it returns; the peak mark still
        // holds the highest point reached.
        load();
        const long peak = statusField("VmHWM:");
        state.counters["file_MB"] = double(g_bigSize) / 1e6;
        state.counters["peak_growth_MB"] = double(peak - before) / 1e6;
        // A growth of 106 MB for a 53 MB file gives 2.0.
        state.counters["peak_per_file"] = double(peak - before) / double(g_bigSize);
    }
}

void BM_PeakMemory_Engine(benchmark::State& state)
{
    measurePeak(state, [] {
        TIniEngine ini(g_bigFile);
        benchmark::DoNotOptimize(ini.SectionList().count());
    });
}

void BM_PeakMemory_ReadAll(benchmark::State& state)
{
    measurePeak(state, [] {
        // The array lives through the scan, so the peak includes the whole file in memory.
        const QByteArray bytes = readAll(g_bigFile);
        benchmark::DoNotOptimize(countLineEnds(bytes));
    });
}

void BM_Load_Engine(benchmark::State& state)
{
    for (auto _ : state) {
        // The engine is built and destroyed inside the loop, so both are part of the measured
        // time.
        TIniEngine ini(g_bigFile);
        benchmark::DoNotOptimize(ini.SectionList().count());
    }
    state.SetBytesProcessed(state.iterations() * g_bigSize);
}

void BM_Load_ReadAndScanLimit(benchmark::State& state)
{
    for (auto _ : state) {
        const QByteArray bytes = readAll(g_bigFile);
        benchmark::DoNotOptimize(countLineEnds(bytes));
    }
    state.SetBytesProcessed(state.iterations() * g_bigSize);
}

struct Lookup {
    QString section;
    QString key;
};

// Builds all names in advance, which keeps the formatting out of the measured time. The fixed seed
// gives the same sequence on every run.
std::vector<Lookup> makeLookups(bool clustered)
{
    std::vector<Lookup> lookups;
    std::mt19937 random(12345);
    int section = 0;
    for (int i = 0; i < 10000; ++i) {
        // Clustered: runs of 50 reads in one section, as a program reads its settings.
        if (!clustered || i % 50 == 0)
            section = int(random() % BigSections);
        // Draws 0 to 74 while the file ends at key_49, so 50 to 74 get the fallback.
        const int key = int(random() % (BigKeys + BigKeys / 2)); // a third of the keys are missing
        // Section 42 becomes "section00042" where the file has [Section00042], and keys are in
        // capitals where the file has small letters. A read finds its value only if the engine
        // ignores case.
        lookups.push_back({ QStringLiteral("section%1").arg(section, 5, 10, QLatin1Char('0')),
            QStringLiteral("KEY_%1").arg(key, 2, 10, QLatin1Char('0')) });
    }
    return lookups;
}

void lookups(benchmark::State& state, bool clustered)
{
    // Built before the loop, so constructing the engine is not counted as lookup time.
    TIniEngine ini(g_bigFile);
    const std::vector<Lookup> wanted = makeLookups(clustered);
    const QString fallback = QStringLiteral("-");
    for (auto _ : state) {
        qsizetype total = 0;
        for (const Lookup& lookup : wanted)
            total += ini.ReadString(lookup.section, lookup.key, fallback).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * qint64(wanted.size()));
}

void BM_Lookups10k_Clustered(benchmark::State& state)
{
    lookups(state, true);
}

void BM_Lookups10k_Scattered(benchmark::State& state)
{
    lookups(state, false);
}

void BM_Update_Engine(benchmark::State& state)
{
    int round = 0;
    for (auto _ : state) {
        TIniEngine ini(g_updateFile);
        // The round number makes the value differ from pass to pass within one run of this
        // function.
        ini.WriteString(
            QStringLiteral("Section10000"), QStringLiteral("key_07"), QStringLiteral("/changed/%1.txt").arg(++round));
        ini.UpdateFile();
    }
    state.SetBytesProcessed(state.iterations() * g_bigSize);
}

// The same bytes read and written back the same safe way: a temporary file renamed over
// the old one.
void BM_Update_ReadWriteLimit(benchmark::State& state)
{
    for (auto _ : state) {
        const QByteArray bytes = readAll(g_updateFile);
        QSaveFile file(g_updateFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * g_bigSize);
}

// For reference: the plain rewrite in place, without a temporary file.
void BM_Update_ReadWriteInPlace(benchmark::State& state)
{
    for (auto _ : state) {
        // Must come before the open below, which empties the file.
        const QByteArray bytes = readAll(g_updateFile);
        QFile file(g_updateFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * g_bigSize);
}

void BM_RealUse_Engine(benchmark::State& state)
{
    const QString section = QStringLiteral("pondrel");
    const QString keys[] = { QStringLiteral("CurrentList"), QStringLiteral("OnAppStart"), QStringLiteral("OnAppStop") };
    for (auto _ : state) {
        // A new engine for each pass, so the cost of opening the file is spread over just three
        // reads.
        TIniEngine ini(g_smallFile);
        for (const QString& key : keys)
            benchmark::DoNotOptimize(ini.ReadString(section, key, QString()));
    }
}

void BM_RealUse_OpenReadCloseLimit(benchmark::State& state)
{
    for (auto _ : state) {
        QFile file(g_smallFile);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
        file.close();
    }
}

} // namespace

// The peak benchmarks are registered first, so by default they run before the others have used the
// heap. One iteration is enough, since another would overwrite the counters.
BENCHMARK(BM_PeakMemory_Engine)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeakMemory_ReadAll)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Load_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Load_ReadAndScanLimit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Lookups10k_Clustered)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Lookups10k_Scattered)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time includes waiting for the disk, which processor time would leave out.
BENCHMARK(BM_Update_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Update_ReadWriteLimit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Update_ReadWriteInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RealUse_Engine)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RealUse_OpenReadCloseLimit)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Deletes the folder when main returns, so it has to outlive the benchmark run.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    g_bigFile = dir.filePath(QStringLiteral("big.ini"));
    g_updateFile = dir.filePath(QStringLiteral("update.ini"));
    g_smallFile = dir.filePath(QStringLiteral("Wendle.cfg"));
    {
        // The inner block frees this array before the benchmarks start; otherwise its 53 MB would
        // count in the memory they start from.
        const QByteArray big = bigContent();
        g_bigSize = big.size();
        writeFile(g_bigFile, big);
        // A second copy, because the update benchmarks rewrite their file while the load and
        // lookup benchmarks need theirs unchanged.
        writeFile(g_updateFile, big);
    }
    // Holds the three keys that BM_RealUse_Engine reads, so none of its reads needs the default.
    writeFile(g_smallFile,
        "[pondrel]\r\nCurrentList=/home/user/lists/work.pntl\r\nOnAppStart=/home/user/scripts/start.pnts\r\n"
        "OnAppStop=/home/user/scripts/stop.pnts\r\n\r\n");

    return RunBenchmarks(argc, argv);
}
