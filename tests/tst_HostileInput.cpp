// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Hostile names and files through the runner, the readers and the command-line handler:
// every path reaches the default-handler seam exactly as written, or is refused with a
// clear message; nothing hangs on a device and nothing goes through a shell.
#include "app/uDispatch.h"

#include "ConfigHome.h"
#include "Expect.h"
#include "Fixtures.h"
#include "TestFiles.h"

#include "forms/uErrorReport.h"
#include "platform/uFileError.h"
#include "platform/uPlatform.h"
#include "platform/uTextFile.h"
#include "tasks/uTaskList.h"
#include "tasks/uTaskScript.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Names a shell would act on, or a program would take for an option.
const char* const HostileNames[] = {
    "with space.txt",
    "  leading blanks.txt",
    "it's.txt",
    "$(touch pwned)",
    "`touch pwned`",
    "$HOME",
    "~",
    "-rf",
    "--help",
    "-",
#ifndef Q_OS_WIN
    // Names Windows does not allow: these characters, blanks at the end.
    "  leading and trailing blanks  ",
    "\"quoted\".txt",
    "a;b&&c|d>e<f.txt",
    "*",
    "back\\slash.txt",
    "tab\there.txt",
    "#hash%percent?.txt",
#endif
    "Größe ünd ✓.txt",
};

} // namespace

class tst_HostileInput final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void runnerOpensHostileNamesExactly();
    void veryLongPaths();
    void namesThatAreNotUtf8();
    void deviceAndFifoFilesAreRefused_data();
    void deviceAndFifoFilesAreRefused();
    void commandLineWithHostileNames_data();
    void commandLineWithHostileNames();
    void commandLineWithADevice_data();
    void commandLineWithADevice();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    std::optional<ConfigHome> m_configHome;
    QString m_oldCurrent;
    QStringList m_opened;
    QStringList m_errors;
};

void tst_HostileInput::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_configHome.emplace(m_dir.filePath(QStringLiteral("config")));
    errorreport::SetReporter([this](const QString& message) { m_errors << message; });
    m_oldCurrent = QDir::currentPath();
}

void tst_HostileInput::init()
{
    platform::setOpenHandler([this](const QString& opened) {
        m_opened << opened;
        return true;
    });
    m_opened.clear();
    m_errors.clear();
}

void tst_HostileInput::cleanup()
{
    platform::setOpenHandler({});
    QDir::setCurrent(m_oldCurrent);
}

// Absolute and relative (a leading "-" included) lines reach the handler as written.
void tst_HostileInput::runnerOpensHostileNamesExactly()
{
    const QString folder = path(QStringLiteral("names"));
    QVERIFY(QDir().mkpath(folder));
    QStringList lines;
    for (const char* name : HostileNames) {
        const QString file = folder + QLatin1Char('/') + QString::fromUtf8(name);
        putBytes(file, "text\n");
        lines << file;
    }
    QVERIFY(QDir::setCurrent(folder));
    lines << QStringLiteral("-rf") << QStringLiteral("--help") << QStringLiteral("$(touch pwned)");
    const QString script = path(QStringLiteral("hostile.pnts"));
    textfile::writeLines(script, lines);

    RunTaskScript(script);
    QCOMPARE(m_opened, lines);
    QVERIFY(!QFile::exists(folder + QStringLiteral("/pwned")));
    QVERIFY(!QFile::exists(m_oldCurrent + QStringLiteral("/pwned")));
    QVERIFY(m_errors.isEmpty());

    // The same paths as task-list entries keep every character (a "|" cannot be in one).
    QList<TTask> tasks;
    for (const QString& line : std::as_const(lines))
        if (!line.contains(QLatin1Char('|')))
            tasks.append({ line, line });
    const QString list = path(QStringLiteral("hostile.pntl"));
    WriteTaskList(list, tasks);
    QCOMPARE(ReadTaskList(list), tasks);
}

// A path near the system's limit is opened as written; one beyond it names nothing and is
// passed over like any missing item.
void tst_HostileInput::veryLongPaths()
{
    QString deep = path(QStringLiteral("deep"));
    const QString part(200, QLatin1Char('d'));
    while (deep.size() < 3600)
        deep += QLatin1Char('/') + part;
    QVERIFY(QDir().mkpath(deep));
    const QString longFile = deep + QLatin1Char('/') + QString(250, QLatin1Char('f'));
    putBytes(longFile, "text\n");
    const QString tooLong = deep + QLatin1Char('/') + part + QLatin1Char('/') + part + QLatin1Char('/') + part;
    const QString longName = path(QString(300, QLatin1Char('n')));

    // The report names them; the line of a hundred thousand characters shortened in the
    // middle, so that the message still fits on the screen.
    const QString script = path(QStringLiteral("long-paths.pnts"));
    textfile::writeLines(script, { tooLong, longName, longFile, QString(100000, QLatin1Char('x')) });
    const auto listed = [](const QString& line) {
        return QStringLiteral("\n\"%1\": no such file or folder").arg(line.left(100) + QChar(0x2026) + line.right(99));
    };
    EXPECT_ERROR(EFileError, RunTaskScript(script),
        QStringLiteral("Unable to open 3 of the 4 paths in \"%1\":").arg(script) + listed(tooLong) + listed(longName)
            + listed(QString(100000, QLatin1Char('x'))));
    QCOMPARE(m_opened, QStringList { longFile });

    // A script or list whose own name is too long is no file: nothing happens, or the
    // reader's error names it.
    RunTaskScript(tooLong);
    QVERIFY_THROWS_EXCEPTION(EFileError, ReadTaskList(tooLong));
    QCOMPARE(m_opened.size(), 1);
}

// Linux names are bytes; a script line decodes as UTF-8 with undecodable bytes replaced,
// so a name that is not UTF-8 cannot be named in a script and is never opened.
void tst_HostileInput::namesThatAreNotUtf8()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names are UTF-16, never undecodable bytes");
#else
    const QByteArray folder = QFile::encodeName(path(QStringLiteral("bytes")));
    QVERIFY(QDir().mkpath(path(QStringLiteral("bytes"))));
    const QByteArray badName = folder + "/bad\xff\xfe.txt";
    const int fd = ::open(badName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "x\n", 2), ssize_t(2));
    ::close(fd);
    const QString good = path(QStringLiteral("bytes/good.txt"));
    putBytes(good, "text\n");

    const QString script = path(QStringLiteral("bytes.pnts"));
    putBytes(script, badName + "\r\n" + good.toUtf8() + "\r\n" + folder + "/\xc3\x28\r\n");
    EXPECT_FILE_ERROR(RunTaskScript(script), QStringLiteral("Unable to open 2 of the 3 paths in \"%1\":").arg(script));
    QCOMPARE(m_opened, QStringList { good });

    // The same bytes as a task list: read, not refused, and the task keeps the line's text.
    const QString list = path(QStringLiteral("bytes.pntl"));
    putBytes(list, "Bad|" + badName + "||||\r\n");
    const QList<TTask> tasks = ReadTaskList(list);
    QCOMPARE(tasks.size(), 1);
    QVERIFY(tasks.first().scriptPath.contains(QChar(QChar::ReplacementCharacter)));
    QVERIFY(!platform::fileExists(tasks.first().scriptPath));
#endif
}

void tst_HostileInput::deviceAndFifoFilesAreRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    const QString notRegular = QStringLiteral("Not a regular file");
#ifdef Q_OS_WIN
    // Refused by the system, in its own words.
    QTest::newRow("NUL device") << path(QStringLiteral("NUL")) << QString();
#else
    QTest::newRow("/dev/zero itself") << QStringLiteral("/dev/zero") << notRegular;
    const QString link = path(QStringLiteral("zero-link.pnts"));
    QVERIFY(makeDeviceLink(link));
    QTest::newRow("link to /dev/zero") << link << notRegular;
    QTest::newRow("/dev/urandom") << QStringLiteral("/dev/urandom") << notRegular;
    const QString fifo = path(QStringLiteral("fifo.pnts"));
    QVERIFY(makeFifo(fifo));
    QTest::newRow("fifo with no writer") << fifo << notRegular;
#endif
    const QString huge = path(QStringLiteral("huge.pnts"));
    QVERIFY(makeSparseFile(huge, textfile::MaxTextFileSize + 4096));
    QTest::newRow("sparse file beyond the size bound") << huge << QStringLiteral("File is too large");
}

// As a task script or a task list: a clear error at once, no hang, no runaway memory.
void tst_HostileInput::deviceAndFifoFilesAreRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    const QString prefix = QStringLiteral("Unable to open file \"%1\": ").arg(file);
    EXPECT_FILE_ERROR_REASON(RunTaskScript(file), prefix, reason);
    EXPECT_FILE_ERROR_REASON(ReadTaskList(file), prefix, reason);
    QVERIFY(m_opened.isEmpty());
}

void tst_HostileInput::commandLineWithHostileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("leading dash") << "-x.pnts";
    QTest::newRow("double dash") << "--run.pnts";
    QTest::newRow("command substitution") << "$(touch pwned).pnts";
#ifndef Q_OS_WIN
    QTest::newRow("quotes and blanks") << "\"a b\" 'c'.pnts";
    QTest::newRow("shell operators") << "a;b|c&d.PNTS";
#endif
    QTest::newRow("blanks and ampersand") << "a b & 'c'.PNTS";
}

// "pondrel <script> run": the script is run by the name given, relative to the working
// folder, and its lines are opened as written.
void tst_HostileInput::commandLineWithHostileNames()
{
    QFETCH(QString, name);
    const QString folder = path(QStringLiteral("cli"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir::setCurrent(folder));
    const QString target = QStringLiteral("-target $(id).txt");
    putBytes(folder + QLatin1Char('/') + target, "text\n");
    putBytes(folder + QLatin1Char('/') + name, target.toUtf8() + "\n");

    QVERIFY(DispatchCommandLine({ name, QStringLiteral("--run"), QStringLiteral("$(touch pwned)") }));
    QCOMPARE(m_opened, QStringList { target });
    QVERIFY(m_errors.isEmpty());
    QVERIFY(!QFile::exists(folder + QStringLiteral("/pwned")));
}

void tst_HostileInput::commandLineWithADevice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("script to run") << "zero.pnts" << QStringList { QStringLiteral("run") };
    QTest::newRow("script to edit") << "zero-edit.pnts" << QStringList();
    QTest::newRow("task list to edit") << "zero.pntl" << QStringList();
}

// The handler refuses a device behind a script or list name with the reader's message,
// and opens no window that would wait for the user.
void tst_HostileInput::commandLineWithADevice()
{
#ifdef Q_OS_WIN
    QSKIP("needs a link to a device under a script's name; Windows links are shortcut files");
#else
    QFETCH(QString, name);
    QFETCH(QStringList, after);
    const QString file = path(name);
    QVERIFY(makeDeviceLink(file));

    QVERIFY(DispatchCommandLine(QStringList { file } + after));
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().startsWith(QStringLiteral("Unable to open file \"%1\"").arg(file)),
        qPrintable(m_errors.first()));
    QVERIFY(m_opened.isEmpty());
    QVERIFY(QApplication::topLevelWidgets().isEmpty() || !QApplication::activeModalWidget());
#endif
}

QTEST_MAIN(tst_HostileInput)
#include "tst_HostileInput.moc"
