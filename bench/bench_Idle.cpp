// pondrel - tray launcher. SPDX-License-Identifier: MIT
// What an idle tray costs: how often its threads wake, and the processor time it uses, per
// minute, of pondrel beside a bare Qt tray program with a PNG icon. Both run at the same
// time on the same tray host, each with an empty configuration, and are measured over the
// same minutes once they have settled. Needs a display (with or without a tray host): run
// it through bench/run-idle.sh.
//
// A wake-up is a context switch of any of the process's threads, voluntary (it waited for
// something that came) or not: each is the processor taken from sleep or from other work.
#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

struct TCounters {
    long long wakeups = 0;
    double cpuNs = 0;
};

struct TProgram {
    std::string label;
    std::string path;
    pid_t pid = -1;
    std::vector<TCounters> minutes; // per measured window, scaled to one minute
    size_t reported = 0;
};

std::string environment(const char* name, const char* fallback = "")
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

pid_t spawn(const std::string& program, const std::string& configHome)
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0)
            variables.emplace_back(*entry);
    }
    variables.push_back("XDG_CONFIG_HOME=" + configHome);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string argument0 = program;
    char* argv[] = { argument0.data(), nullptr };
    pid_t pid = -1;
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) == 0 ? pid : -1;
}

// Context switches and CPU time of every thread of the process so far.
TCounters counters(pid_t pid)
{
    TCounters total;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.find("ctxt_switches:") != std::string::npos)
                total.wakeups += std::atoll(line.substr(line.find(':') + 1).c_str());
        }
        std::ifstream schedstat(task.path() / "schedstat");
        double ns = 0;
        if (schedstat >> ns)
            total.cpuNs += ns;
    }
    return total;
}

bool running(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

void registerReport(TProgram& program, double seconds)
{
    benchmark::RegisterBenchmark(("BM_IdleMinute/" + program.label).c_str(),
        [&program, seconds](benchmark::State& state) {
            const TCounters& minute = program.minutes[program.reported++ % program.minutes.size()];
            for (auto _ : state)
                state.SetIterationTime(seconds);
            state.counters["wakeups_per_min"] = double(minute.wakeups);
            state.counters["cpu_us_per_min"] = minute.cpuNs / 1e3;
        })
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(int(program.minutes.size()))
        ->ReportAggregatesOnly(program.minutes.size() > 1)
        ->Unit(benchmark::kSecond);
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<TProgram> programs {
        { "minimalQtTray", environment("PONDREL_REFERENCE_TRAY"), -1, {}, 0 },
        { "pondrel", environment("PONDREL_BIN"), -1, {}, 0 },
    };
    if (programs[0].path.empty() || programs[1].path.empty()) {
        std::fprintf(stderr, "run through bench/run-idle.sh (needs PONDREL_BIN, PONDREL_REFERENCE_TRAY)\n");
        return 2;
    }
    const double seconds = std::atof(environment("PONDREL_IDLE_SECONDS", "60").c_str());
    const int windows = std::max(1, std::atoi(environment("PONDREL_IDLE_WINDOWS", "3").c_str()));
    // Past pondrel's wait for a tray host before its window stands in.
    const int settleSeconds = std::atoi(environment("PONDREL_IDLE_SETTLE", "6").c_str());

    char configTemplate[] = "/tmp/pondrel-idle.XXXXXX";
    const std::string configRoot = mkdtemp(configTemplate);
    for (TProgram& program : programs) {
        const std::string configHome = configRoot + "/" + program.label;
        std::filesystem::create_directories(configHome);
        program.pid = spawn(program.path, configHome);
        if (program.pid < 0) {
            std::fprintf(stderr, "cannot start %s\n", program.path.c_str());
            return 2;
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(settleSeconds));
    for (int window = 0; window < windows; ++window) {
        std::vector<TCounters> before;
        for (const TProgram& program : programs)
            before.push_back(counters(program.pid));
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        for (size_t i = 0; i < programs.size(); ++i) {
            if (!running(programs[i].pid)) {
                std::fprintf(stderr, "%s ended\n", programs[i].path.c_str());
                return 2;
            }
            const TCounters after = counters(programs[i].pid);
            const double perMinute = 60 / seconds;
            programs[i].minutes.push_back({ (long long)((after.wakeups - before[i].wakeups) * perMinute + 0.5),
                (after.cpuNs - before[i].cpuNs) * perMinute });
        }
    }
    for (TProgram& program : programs) {
        kill(program.pid, SIGTERM);
        waitpid(program.pid, nullptr, 0);
    }
    std::filesystem::remove_all(configRoot);

    for (TProgram& program : programs)
        registerReport(program, seconds);
    const int code = RunBenchmarks(argc, argv);
    std::printf("\n%s, %d windows of %.0f s: per minute, pondrel / bare Qt tray\n",
        environment("PONDREL_IDLE_HOST", "idle").c_str(), windows, seconds);
    for (int window = 0; window < windows; ++window) {
        const TCounters& pondrel = programs[1].minutes[size_t(window)];
        const TCounters& reference = programs[0].minutes[size_t(window)];
        std::printf("  wake-ups %6lld / %6lld   CPU %8.1f us / %8.1f us\n", pondrel.wakeups, reference.wakeups,
            pondrel.cpuNs / 1e3, reference.cpuNs / 1e3);
    }
    return code;
}
