// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Hostile names through the real desktop stack (Qt, xdg-open and the recording default
// handler of tests/e2e/desktop.sh): each arrives exactly as named, and nothing in a name
// is ever run by a shell.
#include "HangBound.h"
#include "TestFiles.h"
#include "platform/uPlatform.h"
#include "platform/uTextFile.h"
#include "tasks/uTaskScript.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every "pwned" below root, wherever a shell would have made it.
QStringList pwnedFiles(const QString& root)
{
    QStringList found;
    QDirIterator it(root, { QStringLiteral("pwned*") }, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

class tst_HostileDesktop final : public QObject {
    Q_OBJECT

private slots:
    void hostileNamesReachTheHandlerAsNamed();
};

void tst_HostileDesktop::hostileNamesReachTheHandlerAsNamed()
{
    const QString log = qEnvironmentVariable("PONDREL_OPENED_LOG");
    const QString root = qEnvironmentVariable("PONDREL_TEST_ROOT");
    QVERIFY2(!log.isEmpty() && !root.isEmpty(), "run through tests/e2e/desktop.sh");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));

    QTemporaryDir dir(root + QStringLiteral("/hostile-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString folder = dir.path();
    // Content matters: an empty file is not text/plain to xdg-open.
    const QStringList names { QStringLiteral("$(touch pwned)"), QStringLiteral("-starts-with-dash"),
        QStringLiteral("`touch pwned-tick`; touch pwned-semi"), QStringLiteral("\"quoted\" 'and' spaced") };
    for (const QString& name : names)
        putBytes(folder + QLatin1Char('/') + name, "some text\n");

    const QString oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder));
    QStringList lines;
    for (const QString& name : names)
        lines << folder + QLatin1Char('/') + name;
    lines << names.at(1) << names.at(0); // relative: the leading "-" and the "$(" first
    const QString script = root + QStringLiteral("/hostile.pnts");
    textfile::writeLines(script, lines);
    platform::setOpenHandler({}); // the real default-handler open

    RunTaskScript(script);
    QStringList expected;
    for (const QString& name : names)
        expected << folder + QLatin1Char('/') + name;
    expected << folder + QLatin1Char('/') + names.at(1) << folder + QLatin1Char('/') + names.at(0);
    // The handler runs detached; wait for all of it, then compare as sets (order of
    // arrival is the handlers').
    QTRY_COMPARE_WITH_TIMEOUT(fileLines(log).size(), expected.size(), hangBoundMs(30000));
    QStringList got = fileLines(log);
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);
    QDir::setCurrent(oldCurrent);
    QCOMPARE(pwnedFiles(root), QStringList());
    for (const QString& where : { oldCurrent, QDir::homePath(), QDir::tempPath() })
        QVERIFY(QDir(where).entryList({ QStringLiteral("pwned*") }, QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_MAIN(tst_HostileDesktop)
#include "tst_HostileDesktop.moc"
