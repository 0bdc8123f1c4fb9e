// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The runner on the real desktop stack: Qt's xcb platform, QDesktopServices and xdg-open,
// with tests/e2e/desktop.sh's recording handler as the default application.
#include "Expect.h"
#include "HangBound.h"
#include "TestFiles.h"
#include "tasks/uTaskScript.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_RunnerDesktop final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void runOpensThroughXdgOpen();

private:
    QString m_log;
};

void tst_RunnerDesktop::initTestCase()
{
    m_log = qEnvironmentVariable("PONDREL_OPENED_LOG");
    QVERIFY2(!m_log.isEmpty(), "run through tests/e2e/desktop.sh");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void tst_RunnerDesktop::runOpensThroughXdgOpen()
{
    QTemporaryDir dir(qEnvironmentVariable("PONDREL_TEST_ROOT") + QStringLiteral("/runner-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    // Content matters: an empty file is not text/plain to xdg-open.
    for (const char* name : { "with space.txt", "Größe.txt", "-dash.txt", "hash#and%percent.txt" })
        putBytes(dir.filePath(QString::fromUtf8(name)), "some text\n");
    QVERIFY(QDir(root).mkdir(QStringLiteral("a folder")));

    const QString oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root));
    const QStringList script {
        root + "/with space.txt",
        root + "/a folder",
        root + "/missing.txt",
        "// " + root + "/with space.txt",
        root + "/with space.txt // note",
        "@" + root + "/with space.txt",
        "   ",
        "https://example.org/",
        "file://" + root + "/Größe.txt",
        root + "/Größe.txt",
        "-dash.txt",
        root + "/hash#and%percent.txt",
        root + "/with space.txt",
    };
    putBytes(dir.filePath(QStringLiteral("desktop.pnts")), script.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");

    // xdg-open starts for every path that exists: the report names the missing one alone.
    const QString scriptFile = dir.filePath(QStringLiteral("desktop.pnts"));
    EXPECT_ERROR(EFileError, RunTaskScript(scriptFile),
        QStringLiteral("Unable to open 1 of the 7 paths in \"%1\":\n\"%2/missing.txt\": no such file or folder")
            .arg(scriptFile, root));
    QDir::setCurrent(oldCurrent);

    // The handler sees absolute paths; the relative line is resolved against the working
    // folder of the run.
    QStringList expected {
        root + "/with space.txt",
        root + "/a folder",
        root + "/Größe.txt",
        root + "/-dash.txt",
        root + "/hash#and%percent.txt",
        root + "/with space.txt",
    };
    QTRY_COMPARE_WITH_TIMEOUT(fileLines(m_log).size(), expected.size(), hangBoundMs(60000));

    // A last run with one more file, started after all the others: by the time it is
    // logged, a stray open of the first run would have shown up too.
    const QString sentinel = dir.filePath(QStringLiteral("sentinel.txt"));
    putBytes(sentinel, "some text\n");
    putBytes(dir.filePath(QStringLiteral("sentinel.pnts")), sentinel.toUtf8() + "\r\n");
    RunTaskScript(dir.filePath(QStringLiteral("sentinel.pnts")));
    QTRY_VERIFY_WITH_TIMEOUT(fileLines(m_log).contains(sentinel), hangBoundMs(60000));
    expected.append(sentinel);

    // xdg-open runs detached, one process per line, and the handlers append to the log as
    // they finish: lines arrive in any order. The runner's own order is proven with the
    // recording seam in tst_TaskScript; here the set of paths must match exactly.
    QStringList logged = fileLines(m_log);
    logged.sort();
    expected.sort();
    QCOMPARE(logged, expected);
}

QTEST_MAIN(tst_RunnerDesktop)
#include "tst_RunnerDesktop.moc"
