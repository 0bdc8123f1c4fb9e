// pondrel - tray launcher. SPDX-License-Identifier: MIT
// What a user waits for at start: from the process start (dynamic loading, plugins, the
// start-up code) until the icon shows in the tray; and resident memory once idle there. Of
// pondrel beside a bare Qt tray program with a PNG icon, both started the same way, each
// with an empty configuration, in alternating rounds so that a busy machine weighs on both
// alike. Needs a display with a tray host: run it through bench/run-startup.sh.
//
// On an XEmbed tray the icon shows once a window of the process is viewable inside the
// tray's window; on a StatusNotifierItem host (PONDREL_SNI set) once the item has
// registered with the watcher and answered the properties a host asks for to draw it.
// Beside the wall-clock time, the CPU time the process used until then: it tells the
// program's own work from time lost to other processes on a loaded machine.
//
// PONDREL_STARTUP_KEYS=N gives pondrel a current list of N tasks, each with a global key
// (the bare Qt tray has nothing to read); its configuration is otherwise empty.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {
const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
constexpr int GiveUpMs = 20000;

struct TSample {
    double seconds = 0;
    double cpuMs = 0;
    qint64 idleRssKiB = 0;
};

struct TProgram {
    QString label;
    QByteArray path;
    std::vector<TSample> samples;
    size_t reported = 0;
};

bool sniMode()
{
    static const bool sni = qEnvironmentVariableIsSet("PONDREL_SNI");
    return sni;
}

void pause(int ms)
{
    QThread::usleep(ms * 1000);
}

int startupKeys()
{
    static const int keys = qEnvironmentVariableIntValue("PONDREL_STARTUP_KEYS");
    return keys;
}

// A configuration whose current list has that many tasks with a key each (Ctrl+Alt+A,
// Ctrl+Alt+B, ..., then with Shift), each task's script naming one file.
void writeKeyedList(const QString& configHome, int keys)
{
    const QString folder = configHome + QStringLiteral("/Wendle");
    QDir().mkpath(folder);
    QByteArray list;
    for (int i = 0; i < keys; ++i) {
        const QString script = folder + QStringLiteral("/task%1.pnts").arg(i);
        QFile file(script);
        if (file.open(QIODevice::WriteOnly))
            file.write(QFile::encodeName(folder + QStringLiteral("/file%1.txt\r\n").arg(i)));
        const QString key = QStringLiteral("Ctrl+Alt+%1%2")
                                .arg(i / 26 ? QStringLiteral("Shift+") : QString())
                                .arg(QChar(u'A' + i % 26));
        list += QStringLiteral("Task %1|%2|%3|||\r\n").arg(i).arg(script, key).toUtf8();
    }
    QFile listFile(folder + QStringLiteral("/keys.pntl"));
    if (listFile.open(QIODevice::WriteOnly))
        listFile.write(list);
    QFile config(folder + QStringLiteral("/Wendle.cfg"));
    if (config.open(QIODevice::WriteOnly))
        config.write("[pondrel]\r\nCurrentList=" + QFile::encodeName(listFile.fileName()) + "\r\n");
}

// ---- the process ----------------------------------------------------------------------

pid_t spawn(const QByteArray& program, const QByteArray& configHome)
{
    std::vector<QByteArray> variables;
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0)
            variables.emplace_back(*entry);
    }
    variables.push_back("XDG_CONFIG_HOME=" + configHome);
    std::vector<char*> envp;
    for (QByteArray& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    QByteArray argument0 = program;
    char* argv[] = { argument0.data(), nullptr };
    pid_t pid = -1;
    return posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, envp.data()) == 0 ? pid : -1;
}

// CPU time of every thread of the process so far, from the scheduler's own account.
double cpuMs(pid_t pid)
{
    double ns = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            ns += schedstat.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

qint64 residentKiB(pid_t pid)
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

bool running(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

// ---- XEmbed: the icon's window on the X server -----------------------------------------

// A tray takes an icon by moving its window from the root window into one of its own: the
// root hears of that. The icon shows once that window is viewable (it and all it lies in
// are mapped).
class TXEmbedTray {
public:
    TXEmbedTray()
        : m_x(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_x))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        m_pidAtom = atom("_NET_WM_PID");
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_x, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_x);
    }
    ~TXEmbedTray() { xcb_disconnect(m_x); }

    bool trayRunning() const
    {
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
            xcb_get_selection_owner_reply(m_x, xcb_get_selection_owner(m_x, atom("_NET_SYSTEM_TRAY_S0")), nullptr),
            &std::free);
        return owner && owner->owner != XCB_NONE;
    }

    // Forgets what an earlier start left in the queue.
    void reset()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_x))
            std::free(event);
        m_icon = XCB_NONE;
    }

    // Waits up to a millisecond for the tray to take a window of the process, then tells
    // whether that window is viewable.
    bool iconShown(pid_t pid)
    {
        if (m_icon == XCB_NONE) {
            pollfd x { xcb_get_file_descriptor(m_x), POLLIN, 0 };
            poll(&x, 1, 1);
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_x)) {
                if ((event->response_type & 0x7f) == XCB_REPARENT_NOTIFY) {
                    const auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
                    if (reparent->parent != m_root && windowPid(reparent->window) == pid)
                        m_icon = reparent->window;
                }
                std::free(event);
            }
            if (m_icon == XCB_NONE)
                return false;
        }
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(m_x, xcb_get_window_attributes(m_x, m_icon), nullptr), &std::free);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            return true;
        pause(1);
        return false;
    }

    bool iconGone() const
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(m_x, xcb_get_window_attributes(m_x, m_icon), nullptr), &std::free);
        return m_icon == XCB_NONE || !attributes;
    }

private:
    xcb_atom_t atom(const char* name) const
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_x, xcb_intern_atom(m_x, 0, uint16_t(std::strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : XCB_NONE;
    }

    pid_t windowPid(xcb_window_t window) const
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_x, xcb_get_property(m_x, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr),
            &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return -1;
        return pid_t(*static_cast<const uint32_t*>(xcb_get_property_value(reply.get())));
    }

    xcb_connection_t* m_x;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_pidAtom = XCB_NONE;
    xcb_window_t m_icon = XCB_NONE;
};

// ---- StatusNotifierItem: the watcher on the session bus --------------------------------

QStringList registeredItems()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        WatcherService, WatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << WatcherService << QStringLiteral("RegisteredStatusNotifierItems");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toStringList();
}

// Asks what a host asks on a new item, all of its properties (the icon among them).
bool itemAnswers(const QString& item)
{
    const qsizetype slash = item.indexOf(QLatin1Char('/'));
    QDBusMessage getAll = QDBusMessage::createMethodCall(
        item.left(slash), item.mid(slash), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    getAll << QStringLiteral("org.kde.StatusNotifierItem");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(getAll, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

class TItemRegistrations : public QObject {
    Q_OBJECT

public:
    TItemRegistrations()
    {
        QDBusConnection::sessionBus().connect(WatcherService, WatcherPath, WatcherService,
            QStringLiteral("StatusNotifierItemRegistered"), this, SLOT(registered(QString)));
    }
    QString next(const QElapsedTimer& clock)
    {
        QEventLoop loop;
        connect(this, &TItemRegistrations::arrived, &loop, &QEventLoop::quit);
        QTimer::singleShot(std::max<qint64>(GiveUpMs - clock.elapsed(), 0), &loop, &QEventLoop::quit);
        if (m_item.isEmpty())
            loop.exec();
        return std::exchange(m_item, QString());
    }

signals:
    void arrived();

private slots:
    void registered(const QString& item)
    {
        m_item = item;
        emit arrived();
    }

private:
    QString m_item;
};

// ---- one start -------------------------------------------------------------------------

TSample startToTray(const QByteArray& program)
{
    static TXEmbedTray xembed;
    static const std::unique_ptr<TItemRegistrations> registrations(sniMode() ? new TItemRegistrations : nullptr);
    TSample sample;
    QTemporaryDir config;
    if (startupKeys() > 0)
        writeKeyedList(config.path(), startupKeys());
    xembed.reset();
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = spawn(program, QFile::encodeName(config.path()));
    if (pid < 0) {
        std::fprintf(stderr, "cannot start %s\n", program.constData());
        std::exit(2);
    }
    bool shown = false;
    if (sniMode()) {
        const QString item = registrations->next(clock);
        shown = !item.isEmpty() && itemAnswers(item);
    } else {
        while (!(shown = xembed.iconShown(pid)) && running(pid) && clock.elapsed() < GiveUpMs) { }
    }
    sample.seconds = double(clock.nsecsElapsed()) / 1e9;
    sample.cpuMs = cpuMs(pid);
    if (!shown) {
        std::fprintf(stderr, "%s: no icon in the tray\n", program.constData());
        std::exit(2);
    }
    pause(1000); // settled
    sample.idleRssKiB = residentKiB(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // The next start must find the tray as this one did.
    while (clock.elapsed() < GiveUpMs && (sniMode() ? !registeredItems().isEmpty() : !xembed.iconGone()))
        pause(20);
    return sample;
}

// Rounds alternate which program starts first, so neither always follows the other.
void measure(std::vector<TProgram>& programs, int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < programs.size(); ++i) {
            TProgram& program = programs[round % 2 ? programs.size() - 1 - i : i];
            program.samples.push_back(startToTray(program.path));
        }
    }
}

// ---- report ----------------------------------------------------------------------------

template <typename Field> double median(const std::vector<TSample>& samples, Field field)
{
    std::vector<double> values;
    for (const TSample& sample : samples)
        values.push_back(double(field(sample)));
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void registerReport(TProgram& program)
{
    benchmark::RegisterBenchmark(("BM_StartToTray/" + program.label).toUtf8().constData(),
        [&program](benchmark::State& state) {
            const TSample& sample = program.samples[program.reported++ % program.samples.size()];
            for (auto _ : state)
                state.SetIterationTime(sample.seconds);
            state.counters["cpu_ms_to_tray"] = sample.cpuMs;
            state.counters["idle_RSS_KiB"] = double(sample.idleRssKiB);
        })
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(int(program.samples.size()))
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

void printRatios(const TProgram& pondrel, const TProgram& reference)
{
    const auto seconds = [](const TSample& s) { return s.seconds; };
    const auto cpu = [](const TSample& s) { return s.cpuMs; };
    const auto rss = [](const TSample& s) { return s.idleRssKiB; };
    std::printf("\n%s, %zu alternating rounds, %d keys in pondrel's list, medians: pondrel / bare Qt tray\n",
        sniMode() ? "StatusNotifierItem host" : "XEmbed tray", pondrel.samples.size(), startupKeys());
    std::printf("  start to icon shown  %7.1f ms / %7.1f ms = %.2fx\n", median(pondrel.samples, seconds) * 1e3,
        median(reference.samples, seconds) * 1e3,
        median(pondrel.samples, seconds) / median(reference.samples, seconds));
    std::printf("  CPU time until then  %7.1f ms / %7.1f ms = %.2fx\n", median(pondrel.samples, cpu),
        median(reference.samples, cpu), median(pondrel.samples, cpu) / median(reference.samples, cpu));
    std::printf("  idle RSS             %7.0f KiB / %5.0f KiB = %.2fx\n", median(pondrel.samples, rss),
        median(reference.samples, rss), median(pondrel.samples, rss) / median(reference.samples, rss));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<TProgram> programs {
        { QStringLiteral("minimalQtTray"), qgetenv("PONDREL_REFERENCE_TRAY"), {} },
        { QStringLiteral("pondrel"), qgetenv("PONDREL_BIN"), {} },
    };
    const bool trayFound = sniMode() ? QDBusConnection::sessionBus().isConnected() : TXEmbedTray().trayRunning();
    if (programs[0].path.isEmpty() || programs[1].path.isEmpty() || !trayFound) {
        std::fprintf(stderr, "run through bench/run-startup.sh (needs PONDREL_BIN, PONDREL_REFERENCE_TRAY, a tray)\n");
        return 2;
    }
    const int rounds = qEnvironmentVariableIntValue("PONDREL_STARTUP_ROUNDS");
    // One start of each first, not counted: it brings the libraries into the page cache.
    for (TProgram& program : programs)
        startToTray(program.path);
    measure(programs, rounds > 0 ? rounds : 15);
    for (TProgram& program : programs)
        registerReport(program);
    const int code = RunBenchmarks(argc, argv);
    printRatios(programs[1], programs[0]);
    return code;
}

#include "bench_Startup.moc"
