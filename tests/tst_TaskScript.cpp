// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "Expect.h"
#include "Fixtures.h"
#include "TestFiles.h"
#include "platform/uFileError.h"
#include "platform/uPlatform.h"
#include "tasks/uTaskScript.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <numeric>

// The folder layout every test runs in (the working folder is the root):
//   a.txt  with space.txt  Größe.txt  rel.txt  "  lead.txt"  sub/  sub/inner.txt
//   scripts/beside-script.txt  link-to-a -> a.txt  link-to-sub -> sub  broken-link -> gone
class tst_TaskScript final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void isScriptPathLine_data();
    void isScriptPathLine();
    void runOpens_data();
    void runOpens();
    void encodingsAndLineEnds_data();
    void encodingsAndLineEnds();
    void anyScriptNameRuns_data();
    void anyScriptNameRuns();
    void missingScriptOrFolderDoesNothing();
    void unreadableScriptThrowsAndOpensNothing_data();
    void unreadableScriptThrowsAndOpensNothing();
    void eventsProcessedAfterEveryLine();
    void openFailuresReportedAfterTheRun_data();
    void openFailuresReportedAfterTheRun();
    void missingAndUnopenedInOneReport();
    void realOpenFailsWithoutGuiApplication();

private:
    QString root(const QString& text) const { return QString(text).replace(QLatin1String("%D"), m_root); }
    QStringList root(const QStringList& lines) const
    {
        QStringList out;
        for (const QString& line : lines)
            out.append(root(line));
        return out;
    }
    QString scriptPath() const { return m_root + QStringLiteral("/scripts/run.pnts"); }
    // Runs the script; the report it ends with, or nothing.
    static QString runReport(const QString& script)
    {
        try {
            RunTaskScript(script);
        } catch (const EFileError& error) {
            return error.message();
        }
        return QString();
    }
    // The first line of a report on a script of the given number of path lines.
    QString reportHead(int failed, int paths) const
    {
        return paths == 1
            ? QStringLiteral("Unable to open the path in \"%1\":").arg(scriptPath())
            : QStringLiteral("Unable to open %1 of the %2 paths in \"%3\":").arg(failed).arg(paths).arg(scriptPath());
    }

    QTemporaryDir m_dir;
    QString m_root;
    QString m_oldCurrent;
    QStringList m_opened;
};

void tst_TaskScript::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_root = m_dir.path();
    QDir dir(m_root);
    QVERIFY(dir.mkpath(QStringLiteral("sub")));
    QVERIFY(dir.mkpath(QStringLiteral("scripts")));
    for (const char* name : { "a.txt", "with space.txt", "Größe.txt", "rel.txt", "  lead.txt", "sub/inner.txt",
             "scripts/beside-script.txt" })
        putBytes(dir.filePath(QString::fromUtf8(name)), "content\n");
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("a.txt")), dir.filePath(QStringLiteral("link-to-a"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("sub")), dir.filePath(QStringLiteral("link-to-sub"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("broken-link"))));
    m_oldCurrent = QDir::currentPath();
}

void tst_TaskScript::init()
{
    QVERIFY(QDir::setCurrent(m_root));
    m_opened.clear();
    platform::setOpenHandler([this](const QString& path) {
        m_opened.append(path);
        return true;
    });
}

void tst_TaskScript::cleanup()
{
    platform::setOpenHandler({});
    QFile::remove(scriptPath());
}

void tst_TaskScript::cleanupTestCase()
{
    QDir::setCurrent(m_oldCurrent);
}

void tst_TaskScript::isScriptPathLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isPath");

    QTest::newRow("empty") << "" << false;
    QTest::newRow("spaces") << "    " << false;
    QTest::newRow("spaces and tabs") << " \t \t" << false;
    QTest::newRow("other control characters") << "\x01\x1f\v\f" << false;
    QTest::newRow("@ line") << "@/tmp/a.txt" << false;
    QTest::newRow("@ after blanks") << " \t @/tmp/a.txt" << false;
    QTest::newRow("// at start") << "//tmp/a.txt" << false;
    QTest::newRow("// after blanks") << "   // a note" << false;
    QTest::newRow("URL") << "https://example.org/page" << false;
    QTest::newRow("file URL") << "file:///tmp/a.txt" << false;
    QTest::newRow("path then // note") << "/tmp/a.txt  // the notes" << false;
    QTest::newRow("// inside a path") << "/tmp//a.txt" << false;
    QTest::newRow("UNC-like path") << "\\\\server\\share" << true;
    QTest::newRow("plain path") << "/tmp/a.txt" << true;
    QTest::newRow("relative path") << "a.txt" << true;
    QTest::newRow("single slash") << "/" << true;
    QTest::newRow("quoted path") << "\"/tmp/a.txt\"" << true;
    QTest::newRow("leading blanks") << "  /tmp/a.txt" << true;
    QTest::newRow("trailing blanks") << "/tmp/a.txt \t" << true;
    QTest::newRow("@ not first") << "mail@example.org" << true;
    QTest::newRow("no-break space is no blank") << "\u00A0" << true;
    QTest::newRow("no-break space before @") << "\u00A0@x" << true;
}

void tst_TaskScript::isScriptPathLine()
{
    QFETCH(QString, line);
    QFETCH(bool, isPath);
    QCOMPARE(IsScriptPathLine(line), isPath);
}

void tst_TaskScript::runOpens_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QStringList>("missing"); // path lines that name nothing, reported after the run

    QTest::newRow("empty script") << QStringList {} << QStringList {} << QStringList {};
    QTest::newRow("only skipped lines")
        << QStringList { "", "   ", "\t \t", "@%D/a.txt", "  \t@%D/a.txt", "//%D/a.txt", "%D/a.txt // note",
               "%D/a.txt//", "file://%D/a.txt", "https://example.org/x" }
        << QStringList {} << QStringList {};
    QTest::newRow("files and folders in file order")
        << QStringList { "%D/sub", "%D/with space.txt", "%D/a.txt", "%D/sub/", "%D/Größe.txt" }
        << QStringList { "%D/sub", "%D/with space.txt", "%D/a.txt", "%D/sub/", "%D/Größe.txt" } << QStringList {};
    QTest::newRow("missing items reported, the others opened")
        << QStringList { "%D/missing.txt", "%D/a.txt", "%D/no such folder/", "%D/a.txt/" }
        << QStringList { "%D/a.txt" } << QStringList { "%D/missing.txt", "%D/no such folder/", "%D/a.txt/" };
    QTest::newRow("the one path missing") << QStringList { "// note", "%D/missing.txt" } << QStringList {}
                                          << QStringList { "%D/missing.txt" };
    QTest::newRow("duplicates opened twice")
        << QStringList { "%D/a.txt", "%D/sub", "%D/a.txt" } << QStringList { "%D/a.txt", "%D/sub", "%D/a.txt" }
        << QStringList {};
    // Blanks and quotes stay part of the name: only an item of that exact name opens.
#ifdef Q_OS_WIN
    // Windows drops blanks at the end of a name: that line names a.txt there.
    QTest::newRow("lines used as stored") << QStringList { "  %D/a.txt", "%D/a.txt ", "\t%D/a.txt", "\"%D/a.txt\"",
        "  lead.txt", "%D/  lead.txt" } << QStringList { "%D/a.txt ", "  lead.txt", "%D/  lead.txt" }
        << QStringList { "  %D/a.txt", "\t%D/a.txt", "\"%D/a.txt\"" };
#else
    QTest::newRow("lines used as stored")
        << QStringList { "  %D/a.txt", "%D/a.txt ", "\t%D/a.txt", "\"%D/a.txt\"", "  lead.txt", "%D/  lead.txt" }
        << QStringList { "  lead.txt", "%D/  lead.txt" }
        << QStringList { "  %D/a.txt", "%D/a.txt ", "\t%D/a.txt", "\"%D/a.txt\"" };
#endif
    QTest::newRow("relative to the working folder, not the script's")
        << QStringList { "rel.txt", "beside-script.txt", "sub/inner.txt", "sub", "./a.txt", "scripts/../a.txt" }
        << QStringList { "rel.txt", "sub/inner.txt", "sub", "./a.txt", "scripts/../a.txt" }
        << QStringList { "beside-script.txt" };
#ifndef Q_OS_WIN
    // Links that QFile::link makes on Windows are shortcut files, which open as files.
    QTest::newRow("links followed")
        << QStringList { "%D/link-to-a", "%D/link-to-sub", "%D/broken-link" }
        << QStringList { "%D/link-to-a", "%D/link-to-sub" } << QStringList { "%D/broken-link" };
#endif
    const QString withNul = QStringLiteral("%D/a.txt") + QChar(0) + QStringLiteral("x");
    QTest::newRow("NUL inside a name") << QStringList { withNul } << QStringList {} << QStringList { withNul };
    // clang-format on
}

void tst_TaskScript::runOpens()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, opened);
    QFETCH(QStringList, missing);
    putBytes(scriptPath(), crlfLines(root(lines)));
    const QString report = runReport(scriptPath());
    QCOMPARE(m_opened, root(opened));
    if (missing.isEmpty()) {
        QCOMPARE(report, QString());
        return;
    }
    QStringList expected { reportHead(int(missing.size()), int(opened.size() + missing.size())) };
    // A NUL would cut the message short: it shows as the symbol for one.
    for (const QString& line : root(missing))
        expected << QStringLiteral("\"%1\": no such file or folder").arg(QString(line).replace(QChar(0), u'\u2400'));
    QCOMPARE(report, expected.join(u'\n'));
}

void tst_TaskScript::encodingsAndLineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QString text = root(QStringLiteral("%D/a.txt\r\n@note\r\n\r\n%D/Größe.txt\r\n%D/sub\r\n"));
    QString lf = text;
    lf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QString cr = text;
    cr.replace(QLatin1String("\r\n"), QLatin1String("\r"));

    QTest::newRow("UTF-8, CR LF") << text.toUtf8();
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("LF only") << lf.toUtf8();
    QTest::newRow("CR only") << cr.toUtf8();
    QTest::newRow("no end after the last line") << text.chopped(2).toUtf8();
    QTest::newRow("UTF-16 LE with BOM") << QByteArray("\xFF\xFE") + encoded(QStringConverter::Utf16LE, text);
    QTest::newRow("UTF-16 BE with BOM") << QByteArray("\xFE\xFF") + encoded(QStringConverter::Utf16BE, text);
}

void tst_TaskScript::encodingsAndLineEnds()
{
    QFETCH(QByteArray, bytes);
    putBytes(scriptPath(), bytes);
    RunTaskScript(scriptPath());
    QCOMPARE(m_opened, root(QStringList { "%D/a.txt", "%D/Größe.txt", "%D/sub" }));
}

void tst_TaskScript::anyScriptNameRuns_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("other extension") << "scripts/run.txt";
    QTest::newRow("no extension") << "scripts/run";
    QTest::newRow("blanks in the name") << "scripts/my run.pnts";
    QTest::newRow("relative script path") << "scripts/../scripts/rel run.pnts";
}

void tst_TaskScript::anyScriptNameRuns()
{
    QFETCH(QString, name);
    putBytes(m_root + QLatin1Char('/') + name, crlfLines({ root(QStringLiteral("%D/a.txt")) }));
    RunTaskScript(name);
    QCOMPARE(m_opened, root(QStringList { "%D/a.txt" }));
    QFile::remove(m_root + QLatin1Char('/') + name);
}

void tst_TaskScript::missingScriptOrFolderDoesNothing()
{
    RunTaskScript(m_root + QStringLiteral("/scripts/missing.pnts"));
    RunTaskScript(QString());
    RunTaskScript(m_root + QStringLiteral("/sub"));
    RunTaskScript(m_root + QStringLiteral("/sub/"));
#ifndef Q_OS_WIN
    // On Windows the link is a shortcut file, which is run as a script of its bytes.
    RunTaskScript(m_root + QStringLiteral("/broken-link"));
#endif
    RunTaskScript(m_root + QStringLiteral("/a.txt/run.pnts"));
    QCOMPARE(m_opened, QStringList {});
}

void tst_TaskScript::unreadableScriptThrowsAndOpensNothing_data()
{
    // clang-format off
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");

#ifdef Q_OS_WIN
    // Refused in the system's words (an empty reason).
    QTest::newRow("device") << m_root + QStringLiteral("/scripts/NUL") << "";
#else
    // Opening a fifo blocks until someone writes; the runner must not wait for that.
    const QString fifo = m_root + QStringLiteral("/scripts/fifo.pnts");
    QVERIFY(makeFifo(fifo));
    QTest::newRow("fifo") << fifo << "Not a regular file";
    QTest::newRow("device") << "/dev/zero" << "Not a regular file";
#endif

    // A script of path lines larger than any reader accepts (sparse, so cheap to make).
    const QString huge = m_root + QStringLiteral("/scripts/huge.pnts");
    QFile file(huge);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(crlfLines({ root(QStringLiteral("%D/a.txt")) }));
    QVERIFY(file.resize(64 * 1024 * 1024 + 1));
    QTest::newRow("too large") << huge << "File is too large";
    // clang-format on
}

void tst_TaskScript::unreadableScriptThrowsAndOpensNothing()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    EXPECT_FILE_ERROR_REASON(RunTaskScript(path), QStringLiteral("Unable to open file \"%1\": ").arg(path), reason);
    QCOMPARE(m_opened, QStringList {});
}

void tst_TaskScript::eventsProcessedAfterEveryLine()
{
    // The outer script starts with skipped lines: an event queued before the run is handled
    // after one of them, before the first open. Opening A queues a command that rewrites
    // the outer script and runs a nested script; that run completes before the outer one
    // reaches its next line, and the outer run keeps the lines it read at the start.
    const QString inner = m_root + QStringLiteral("/scripts/inner.pnts");
    putBytes(inner, crlfLines(root(QStringList { "%D/with space.txt", "// nested note", "%D/sub" })));
    putBytes(scriptPath(),
        crlfLines(root(QStringList { "@start", "// note", "%D/a.txt", "%D/missing.txt", "%D/Größe.txt" })));

    platform::setOpenHandler([this, inner](const QString& path) {
        m_opened.append(path);
        if (path.endsWith(QLatin1String("/a.txt"))) {
            QTimer::singleShot(0, [this, inner] {
                m_opened.append(QStringLiteral("nested run starts"));
                putBytes(scriptPath(), crlfLines({ root(QStringLiteral("%D/rel.txt")) }));
                RunTaskScript(inner);
                m_opened.append(QStringLiteral("nested run ends"));
            });
        }
        return true;
    });
    QTimer::singleShot(0, [this] { m_opened.append(QStringLiteral("queued before the run")); });

    // The outer run's missing path is reported by the outer run alone, once it has ended.
    QCOMPARE(runReport(scriptPath()),
        reportHead(1, 3) + root(QStringLiteral("\n\"%D/missing.txt\": no such file or folder")));
    QCOMPARE(m_opened,
        root(QStringList { "queued before the run", "%D/a.txt", "nested run starts", "%D/with space.txt", "%D/sub",
            "nested run ends", "%D/Größe.txt" }));
    QFile::remove(inner);
}

void tst_TaskScript::openFailuresReportedAfterTheRun_data()
{
    QTest::addColumn<int>("paths");
    QTest::addColumn<QList<int>>("failing"); // the calls of the handler that fail
    QTest::addColumn<int>("listed");

    QTest::newRow("none fails") << 3 << QList<int> {} << 0;
    QTest::newRow("the only one") << 1 << QList<int> { 0 } << 1;
    QTest::newRow("the middle one") << 3 << QList<int> { 1 } << 1;
    QTest::newRow("the first and the last") << 3 << QList<int> { 0, 2 } << 2;
    QList<int> all(12);
    std::iota(all.begin(), all.end(), 0);
    QTest::newRow("more than a report lists") << 12 << all << 10;
}

// Every path has its turn; then one report names how many could not be opened, and why.
void tst_TaskScript::openFailuresReportedAfterTheRun()
{
    QFETCH(int, paths);
    QFETCH(QList<int>, failing);
    QFETCH(int, listed);
    int call = 0;
    platform::setOpenHandler([&](const QString& path) {
        m_opened.append(path);
        return !failing.contains(call++);
    });
    const QString target = root(QStringLiteral("%D/a.txt"));
    putBytes(scriptPath(), crlfLines(QStringList(paths, target)));

    const QString message = runReport(scriptPath());
    QCOMPARE(m_opened, QStringList(paths, target));
    if (failing.isEmpty()) {
        QCOMPARE(message, QString());
        return;
    }
    QStringList lines = message.split(QLatin1Char('\n'));
    QCOMPARE(lines.takeFirst(), reportHead(int(failing.size()), paths));
    const QString reason = QStringLiteral("\"%1\": the desktop could not start a handler for it").arg(target);
    QCOMPARE(lines.mid(0, listed), QStringList(listed, reason));
    const QStringList rest = failing.size() > listed
        ? QStringList { QStringLiteral("(and %1 more)").arg(failing.size() - listed) }
        : QStringList {};
    QCOMPARE(lines.mid(listed), rest);
}

// Paths that name nothing and paths no handler took go into one report, in file order; the
// others open as usual. Lines left when the deadline has passed have no turn: not reported.
void tst_TaskScript::missingAndUnopenedInOneReport()
{
    platform::setOpenHandler([this](const QString& path) {
        m_opened.append(path);
        return !path.endsWith(QLatin1String("with space.txt"));
    });
    putBytes(scriptPath(),
        crlfLines(root(QStringList {
            "%D/gone 1.txt", "%D/a.txt", "@%D/gone 2.txt", "%D/with space.txt", "%D/sub", "%D/gone 3/" })));
    QCOMPARE(runReport(scriptPath()),
        root(QStringList { reportHead(3, 5), "\"%D/gone 1.txt\": no such file or folder",
                 "\"%D/with space.txt\": the desktop could not start a handler for it",
                 "\"%D/gone 3/\": no such file or folder" })
            .join(u'\n'));
    QCOMPARE(m_opened, root(QStringList { "%D/a.txt", "%D/with space.txt", "%D/sub" }));

    m_opened.clear();
    RunTaskScript(scriptPath(), QDeadlineTimer(0));
    QCOMPARE(m_opened, QStringList {});
}

// This suite runs under a QCoreApplication. There the desktop's own open fails on Linux
// (QDesktopServices needs a QGuiApplication), and the run reports it like any other failure.
void tst_TaskScript::realOpenFailsWithoutGuiApplication()
{
#ifdef Q_OS_WIN
    QSKIP("the Windows shell opens without a GUI application");
#else
    platform::setOpenHandler({});
    const QString target = root(QStringLiteral("%D/a.txt"));
    putBytes(scriptPath(), crlfLines({ target }));
    QCOMPARE(runReport(scriptPath()),
        reportHead(1, 1) + QStringLiteral("\n\"%1\": the desktop could not start a handler for it").arg(target));
#endif
}

QTEST_GUILESS_MAIN(tst_TaskScript)
#include "tst_TaskScript.moc"
