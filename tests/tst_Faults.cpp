// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Faults between reading and writing, and files that change under a running command: in
// every case the user's old file stays whole and nothing already read is lost.
//
// The full and read-only file systems are small tmpfs mounts made by the test in a mount
// namespace of its own (root and unshare needed; the tests skip where that is refused).
#include "app/uMain.h"

#include "ConfigHome.h"
#include "Expect.h"
#include "Fixtures.h"
#include "TestFiles.h"

#include "config/uConfig.h"
#include "config/uIniEngine.h"
#include "forms/uErrorReport.h"
#include "platform/uAutostart.h"
#include "platform/uFileError.h"
#include "platform/uPlatform.h"
#include "platform/uTextFile.h"
#include "tasks/uTaskList.h"
#include "tasks/uTaskScript.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <optional>
#ifdef Q_OS_WIN
#include "HeldOpen.h"
#else
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace {

// Empty when this process has a private mount namespace; otherwise why not.
QString g_mountRefusal;

#ifdef Q_OS_WIN
void enterPrivateMountNamespace()
{
    g_mountRefusal = QStringLiteral("Windows has no mount namespaces");
}
#else
void enterPrivateMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        g_mountRefusal = QStringLiteral("unshare(CLONE_NEWNS): %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Mounts made from here on stay in this process and vanish with it.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        g_mountRefusal = QStringLiteral("making / private: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
}
#endif

#define SKIP_WITHOUT_MOUNTS()                                                                                          \
    do {                                                                                                               \
        if (!g_mountRefusal.isEmpty())                                                                                 \
            QSKIP(qPrintable(QStringLiteral("needs root and a private mount namespace to mount a small tmpfs: ")       \
                + g_mountRefusal));                                                                                    \
    } while (false)

#ifdef Q_OS_WIN
// Never made: every test that needs one skips first.
class SmallFileSystem final {
public:
    explicit SmallFileSystem(const QString&) { }
    bool mounted() const { return false; }
    QString error() const { return {}; }
    bool fill() { return false; }
    void release() { }
    bool apply(const QString&) { return false; }
    void undo(const QString&) { }
};
#else

// A small tmpfs that can be filled up or made read-only.
class SmallFileSystem final {
public:
    explicit SmallFileSystem(const QString& where)
        : m_where(where)
    {
        m_mounted = ::mount("tmpfs", QFile::encodeName(where).constData(), "tmpfs", 0, "size=256k,mode=0755") == 0;
        if (!m_mounted)
            m_error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_where).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }

    // Writes a filler file until no block is left.
    bool fill()
    {
        const QByteArray path = QFile::encodeName(m_where + QStringLiteral("/filler"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
            if (n <= 0)
                break;
        }
        // The last partial page too.
        while (::write(fd, "f", 1) == 1) { }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    void release() { ::unlink(QFile::encodeName(m_where + QStringLiteral("/filler")).constData()); }
    bool setReadOnly(bool readOnly)
    {
        return ::mount("tmpfs", QFile::encodeName(m_where).constData(), "tmpfs",
                   MS_REMOUNT | (readOnly ? MS_RDONLY : 0), "size=256k,mode=0755")
            == 0;
    }

    // Damages the file system the way the row names it, or undoes that.
    bool apply(const QString& fault) { return fault == QLatin1String("full") ? fill() : setReadOnly(true); }
    void undo(const QString& fault)
    {
        if (fault == QLatin1String("full"))
            release();
        else
            setReadOnly(false);
    }

private:
    QString m_where;
    bool m_mounted = false;
    QString m_error;
};
#endif

QStringList captions(QMenu* menu)
{
    QStringList out;
    for (QAction* action : menu->actions())
        if (action->isVisible())
            out << action->text();
    return out;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Makes the item at a path, a fixture maker's way; says whether it could.
using MakeItem = bool (*)(const QString&);

bool makeFolder(const QString& path)
{
    return QDir().mkpath(path);
}

const QByteArray OldConfig = "[pondrel]\r\nCurrentList=/home/u/old.pntl\r\nOnAppStart=\r\n; a note\r\n\r\n"
                             "[other]\r\nkept=1\r\n\r\n";

} // namespace

Q_DECLARE_METATYPE(MakeItem)

class tst_Faults final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void configFolderFailsBetweenReadAndWrite_data();
    void configFolderFailsBetweenReadAndWrite();
    void settingWrittenIntoAFailingFolder_data();
    void settingWrittenIntoAFailingFolder();
    void configFolderThatCouldNotBeCreated();
    void exitWithAFullConfigFolder();
    void savingIntoAFailingFileSystemKeepsTheOldFile_data();
    void savingIntoAFailingFileSystemKeepsTheOldFile();

    void unreadableConfigurationAtStart_data();
    void unreadableConfigurationAtStart();
    void taskListChangesBetweenMenuOpenings();
    void scriptRewrittenWhileItRuns();
    void longScriptKeepsTheMenuAnswering();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString configFile() const { return ConfigHome::configFile(m_dir.filePath(QStringLiteral("config"))); }
    void writeConfig(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(configFile()).path());
        putBytes(configFile(), bytes);
    }
    std::unique_ptr<TfrmMain> makeWindow() { return std::make_unique<TfrmMain>(); }

    QTemporaryDir m_dir;
    std::optional<ConfigHome> m_configHome;
    QStringList m_opened;
    QStringList m_errors;
};

void tst_Faults::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_configHome.emplace(m_dir.filePath(QStringLiteral("config")));
    errorreport::SetReporter([this](const QString& message) { m_errors << message; });
}

void tst_Faults::init()
{
    platform::setOpenHandler([this](const QString& opened) {
        m_opened << opened;
        return true;
    });
    m_opened.clear();
    m_errors.clear();
    QDir(m_dir.filePath(QStringLiteral("config"))).removeRecursively();
}

void tst_Faults::cleanup()
{
    platform::setOpenHandler({});
}

void tst_Faults::configFolderFailsBetweenReadAndWrite_data()
{
    // clang-format off
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder full") << "full" << "No space left on device";
    QTest::newRow("folder read-only") << "read-only" << "Read-only file system";
    // clang-format on
}

// The engine read the file; then the folder fails. The write reports the create error,
// the old file stays byte for byte, the change is kept in memory and goes out as soon as
// the folder works again.
void tst_Faults::configFolderFailsBetweenReadAndWrite()
{
    SKIP_WITHOUT_MOUNTS();
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    const QString folder = path(QStringLiteral("cfg-") + fault);
    QVERIFY(QDir().mkpath(folder));
    SmallFileSystem fs(folder);
    QVERIFY2(fs.mounted(), qPrintable(fs.error()));
    const QString file = folder + QStringLiteral("/Wendle.cfg");
    putBytes(file, OldConfig);

    TIniEngine ini(file);
    QCOMPARE(ini.ReadString(config::Section, config::CurrentList.key, QString()), QString("/home/u/old.pntl"));
    QVERIFY(fs.apply(fault));
    const QStringList before = entries(folder);

    ini.WriteString(config::Section, config::CurrentList.key, QStringLiteral("/home/u/new.pntl"));
    EXPECT_FILE_ERROR_REASON(ini.UpdateFile(), QStringLiteral("Unable to create file \"%1\": ").arg(file), reason);
    QVERIFY(ini.HasChanged());
    QCOMPARE(fileBytes(file), OldConfig);
    QCOMPARE(entries(folder), before); // no half-written temporary file left behind
    QCOMPARE(ini.ReadString(config::Section, config::CurrentList.key, QString()), QString("/home/u/new.pntl"));

    fs.undo(fault);
    ini.UpdateFile();
    QVERIFY(!ini.HasChanged());
    QCOMPARE(config::TSettings(file).value(config::CurrentList), QString("/home/u/new.pntl"));
    QCOMPARE(TIniEngine(file).ReadString(QStringLiteral("other"), QStringLiteral("kept"), QString()), QString("1"));
    QVERIFY(fileBytes(file).contains("; a note\r\n"));
}

// The folder could not be made at start; the write's error names the reason for that, not
// merely that the folder is missing.
void tst_Faults::configFolderThatCouldNotBeCreated()
{
    SKIP_WITHOUT_MOUNTS();
    const QString mountPoint = path(QStringLiteral("no-folder"));
    QVERIFY(QDir().mkpath(mountPoint));
    SmallFileSystem fs(mountPoint);
    QVERIFY2(fs.mounted(), qPrintable(fs.error()));
    QVERIFY(fs.apply(QStringLiteral("read-only")));
    const QString folder = mountPoint + QStringLiteral("/Wendle/");
    config::CreateConfigFolder(folder);
    const QString file = config::ConfigFileName(folder);

    QVERIFY(
        !errorreport::Guarded([&] { storeSetting(file, config::CurrentList, QStringLiteral("/home/u/new.pntl")); }));
    QCOMPARE(m_errors.value(0), QStringLiteral("Unable to create file \"%1\": Read-only file system").arg(file));
    fs.undo(QStringLiteral("read-only"));
}

void tst_Faults::settingWrittenIntoAFailingFolder_data()
{
    configFolderFailsBetweenReadAndWrite_data();
}

// The path every command takes (one engine per write): the error leaves the command,
// the file is as it was.
void tst_Faults::settingWrittenIntoAFailingFolder()
{
    SKIP_WITHOUT_MOUNTS();
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    const QString folder = path(QStringLiteral("set-") + fault);
    QVERIFY(QDir().mkpath(folder));
    SmallFileSystem fs(folder);
    QVERIFY2(fs.mounted(), qPrintable(fs.error()));
    const QString file = folder + QStringLiteral("/Wendle.cfg");
    putBytes(file, OldConfig);
    QVERIFY(fs.apply(fault));

    const bool reported
        = !errorreport::Guarded([&] { storeSetting(file, config::CurrentList, QStringLiteral("/home/u/new.pntl")); });
    QVERIFY(reported);
    QCOMPARE(m_errors.size(), 1);
    QCOMPARE(m_errors.first(), QStringLiteral("Unable to create file \"%1\": %2").arg(file, reason));
    QCOMPARE(fileBytes(file), OldConfig);

    // Writing what is already there needs no write at all, so it cannot fail.
    QVERIFY(errorreport::Guarded([&] { storeSetting(file, config::CurrentList, QStringLiteral("/home/u/old.pntl")); }));
    fs.undo(fault);
}

// Exit writes CurrentList back; when it did not change, a full folder is no obstacle.
void tst_Faults::exitWithAFullConfigFolder()
{
    SKIP_WITHOUT_MOUNTS();
    const QString folder = QFileInfo(configFile()).path();
    QVERIFY(QDir().mkpath(folder));
    SmallFileSystem fs(folder);
    QVERIFY2(fs.mounted(), qPrintable(fs.error()));
    writeConfig(OldConfig);
    auto window = makeWindow();
    QCOMPARE(window->CurrentListFile, QString("/home/u/old.pntl"));
    QVERIFY(fs.fill());
    QVERIFY(window->close());
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join('\n')));
    QCOMPARE(fileBytes(configFile()), OldConfig);
    fs.release();
}

void tst_Faults::savingIntoAFailingFileSystemKeepsTheOldFile_data()
{
    // clang-format off
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    for (const char* kind : { "task list", "task script", "start-at-login entry" }) {
        QTest::addRow("%s, full", kind) << QString::fromLatin1(kind) << "full" << "No space left on device";
        // The system's reason, not Qt's "Existing file ... is not writable" naming the file again.
        QTest::addRow("%s, read-only", kind) << QString::fromLatin1(kind) << "read-only" << "Read-only file system";
    }
    // clang-format on
}

void tst_Faults::savingIntoAFailingFileSystemKeepsTheOldFile()
{
    SKIP_WITHOUT_MOUNTS();
    QFETCH(QString, kind);
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    const bool list = kind == QLatin1String("task list");
    const bool entry = kind == QLatin1String("start-at-login entry");
    const QString folder = entry ? path(QStringLiteral("config/autostart"))
                                 : path(QStringLiteral("save-%1-%2").arg(kind, fault).replace(' ', '-'));
    QVERIFY(QDir().mkpath(folder));
    SmallFileSystem fs(folder);
    QVERIFY2(fs.mounted(), qPrintable(fs.error()));
    const QString file = folder
        + (list         ? QStringLiteral("/tasks.pntl")
                : entry ? QStringLiteral("/io.github.pondrel.Pondrel.desktop")
                        : QStringLiteral("/work.pnts"));
    const QByteArray old = list ? QByteArray("Mail|/home/u/mail.pnts||||\r\nWork|/home/u/work.pnts||||\r\n")
        : entry                 ? QByteArray("[Desktop Entry]\nType=Application\nName=pondrel\nExec=/old/pondrel\n")
                                : QByteArray("/home/u/a.txt\r\n// note\r\n/home/u/b\r\n");
    putBytes(file, old);
    QVERIFY(fs.apply(fault));
    const QStringList before = entries(folder);

    // Bigger than the old file, so a write in place would have to grow it.
    QByteArray bigger;
    for (int i = 0; i < 200; ++i)
        bigger += "/home/u/some/longer/path/number/" + QByteArray::number(i) + ".txt\r\n";
    const auto save = [&] {
        if (list)
            WriteTaskList(file, { { QStringLiteral("New"), QString::fromUtf8(bigger) } });
        else if (entry)
            platform::setAutostart(true);
        else
            textfile::writeBytes(file, bigger);
    };
    EXPECT_FILE_ERROR_REASON(save(), QStringLiteral("Unable to create file \"%1\": ").arg(file), reason);
    QCOMPARE(fileBytes(file), old);
    QCOMPARE(entries(folder), before);
    if (list)
        QCOMPARE(ReadTaskList(file).size(), 2);
    fs.undo(fault);
}

void tst_Faults::unreadableConfigurationAtStart_data()
{
    QTest::addColumn<MakeItem>("make");
    QTest::addColumn<bool>("reported");
#ifndef Q_OS_WIN
    QTest::newRow("configuration is /dev/zero") << MakeItem(makeDeviceLink) << true;
    QTest::newRow("configuration is a fifo") << MakeItem(makeFifo) << true;
#endif
    QTest::newRow("configuration is a folder") << MakeItem(makeFolder) << false;
}

// The start reports the configuration and goes on: the tray window exists, its menu opens.
// A folder counts as no configuration at all: nothing to report.
void tst_Faults::unreadableConfigurationAtStart()
{
    QFETCH(MakeItem, make);
    QFETCH(bool, reported);
    QDir().mkpath(QFileInfo(configFile()).path());
    QVERIFY(make(configFile()));

    auto window = makeWindow();
    QVERIFY(window);
    const QStringList errors { QStringLiteral("Unable to open file \"%1\": Not a regular file").arg(configFile()) };
    QCOMPARE(m_errors, reported ? errors : QStringList());
    QVERIFY(window->CurrentListFile.isEmpty());
    // The menu still opens; a configuration that cannot be read leaves "Launch" as it was.
    Q_EMIT window->popMain()->aboutToShow();
    QCOMPARE(window->mnuLaunch()->isEnabled(), !reported);
}

// The list is read from disk at every opening: edits show at once, and a list that turns
// unreadable is reported while the entries of the last good reading stay.
void tst_Faults::taskListChangesBetweenMenuOpenings()
{
    const QString list = path(QStringLiteral("changing.pntl"));
    putBytes(list, "One|/s/one.pnts||||\r\nTwo|/s/two.pnts||||\r\n");
    writeConfig("[pondrel]\r\nCurrentList=" + list.toUtf8() + "\r\n");
    auto window = makeWindow();
    Q_EMIT window->popMain()->aboutToShow();
    QCOMPARE(captions(window->launchMenu()), (QStringList { "One", "Two" }));

    putBytes(list, "Three|/s/three.pnts\nOne|/s/one.pnts\nFour|/s/four.pnts\n");
    Q_EMIT window->popMain()->aboutToShow();
    QCOMPARE(captions(window->launchMenu()), (QStringList { "Three", "One", "Four" }));
    QCOMPARE(window->launchMenu()->actions().at(2)->data().toString(), QString("/s/four.pnts"));

#ifdef Q_OS_WIN
    // Held open by another program: reported at once, entries kept.
    {
        HeldOpen held(list);
        QVERIFY(held.active());
        Q_EMIT window->popMain()->aboutToShow();
    }
    const int unreadableOpenings = 1;
#else
    // Replaced by a device and by a fifo: reported at once, no hang, entries kept.
    QVERIFY(makeDeviceLink(list));
    Q_EMIT window->popMain()->aboutToShow();
    QVERIFY(makeFifo(list));
    Q_EMIT window->popMain()->aboutToShow();
    const int unreadableOpenings = 2;
#endif
    QCOMPARE(m_errors.size(), unreadableOpenings);
    for (const QString& error : std::as_const(m_errors))
        QVERIFY2(error.startsWith(QStringLiteral("Unable to open file \"%1\"").arg(list)), qPrintable(error));
    QCOMPARE(captions(window->launchMenu()), (QStringList { "Three", "One", "Four" }));

    // Emptied: the menu follows.
    QFile::remove(list);
    putBytes(list, QByteArray());
    Q_EMIT window->popMain()->aboutToShow();
    QVERIFY(captions(window->launchMenu()).isEmpty());
}

// The runner works on its own copy of the lines: a script rewritten (or deleted) after
// its first line was opened goes on with the lines it read.
void tst_Faults::scriptRewrittenWhileItRuns()
{
    QStringList targets;
    for (const char* name : { "a.txt", "b.txt", "c.txt", "x.txt" }) {
        targets << path(QString::fromLatin1(name));
        putBytes(targets.last(), "text\n");
    }
    const QString script = path(QStringLiteral("rewritten.pnts"));
    putBytes(script, (targets[0] + "\n" + targets[1] + "\n" + targets[2] + "\n").toUtf8());

    int calls = 0;
    platform::setOpenHandler([&](const QString& opened) {
        m_opened << opened;
        if (++calls == 1)
            textfile::writeBytes(script, (targets[3] + "\n").toUtf8());
        if (calls == 2)
            QFile::remove(script);
        return true;
    });
    RunTaskScript(script);
    QCOMPARE(m_opened, targets.mid(0, 3));
}

// A script of 100,000 lines runs on the GUI thread; events are handled after every line,
// so timers fire and the tray menu can be opened and rebuilt in the middle of the run.
void tst_Faults::longScriptKeepsTheMenuAnswering()
{
    const QString target = path(QStringLiteral("target.txt"));
    putBytes(target, "text\n");
    constexpr int Lines = 100000;
    QByteArray text;
    text.reserve(Lines * (target.size() + 4));
    int pathLines = 0;
    for (int i = 0; i < Lines; ++i) {
        if (i % 10 == 9) {
            text += "// note " + QByteArray::number(i) + "\r\n";
        } else {
            text += target.toUtf8() + "\r\n";
            ++pathLines;
        }
    }
    const QString script = path(QStringLiteral("long.pnts"));
    putBytes(script, text);
    const QString list = path(QStringLiteral("long.pntl"));
    putBytes(list, "Long|" + script.toUtf8() + "||||\r\n");
    writeConfig("[pondrel]\r\nCurrentList=" + list.toUtf8() + "\r\n");
    auto window = makeWindow();
    Q_EMIT window->popMain()->aboutToShow();
    QCOMPARE(captions(window->launchMenu()), QStringList { "Long" });

    int ticks = 0;
    int openedAtFirstTick = -1;
    QStringList captionsDuringRun;
    QTimer timer;
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, this, [&] {
        if (++ticks != 1)
            return;
        openedAtFirstTick = m_opened.size();
        putBytes(list, "Long|" + script.toUtf8() + "||||\r\nOther|/s/other.pnts||||\r\n");
        Q_EMIT window->popMain()->aboutToShow();
        captionsDuringRun = captions(window->launchMenu());
    });
    timer.start();
    window->launchMenu()->actions().first()->trigger();
    timer.stop();

    QCOMPARE(m_opened.size(), pathLines);
    QVERIFY(ticks > 1);
    QVERIFY2(openedAtFirstTick >= 0 && openedAtFirstTick < pathLines, "the timer fired only after the run");
    QCOMPARE(captionsDuringRun, (QStringList { "Long", "Other" }));
    QVERIFY(m_errors.isEmpty());
}

int main(int argc, char** argv)
{
    // Before any thread exists: a namespace cannot be entered by a threaded process.
    enterPrivateMountNamespace();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tst_Faults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Faults.moc"
