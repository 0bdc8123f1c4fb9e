// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uDispatch.h"
#include "platform/uPlatform.h"

#include <QDir>

#include <QTest>

// Checks how command line arguments are read: which extension one has, when dispatch declines a
// whole list, and which absolute path a list file gets. Each slot ending in _data fills a table,
// and Qt Test runs the slot it is named after once per row. QFETCH finds columns by name and type,
// so a column and its fetch must change together.
class tst_Dispatch final : public QObject {
    Q_OBJECT

private slots:
    void extension_data()
    {
        // clang-format off
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("extension");

        QTest::newRow("task script") << "/home/u/daily.pnts" << ".pnts";
        QTest::newRow("task list") << "list.pntl" << ".pntl";
        QTest::newRow("capitals are lowered") << "LIST.PNTL" << ".pntl";
        QTest::newRow("mixed case") << "x.Pntl" << ".pntl";
        QTest::newRow("only the last extension counts") << "x.pntl.bak" << ".bak";
        QTest::newRow("dot in a folder only") << "/tmp/a.pnts/b" << "";
        QTest::newRow("dot in a backslash folder only") << "C:\\a.pnts\\b" << "";
        // A dot that opens the file name starts no extension, so "/tmp/.pnts" gives an empty
        // string, not ".pnts".
        QTest::newRow("name that is only an extension") << "/tmp/.pnts" << "";
        QTest::newRow("bare dot name") << ".pnts" << "";
        QTest::newRow("dot name after backslash") << "C:\\Tasks\\.pntl" << "";
        QTest::newRow("drive colon ends the search") << "C:pnts" << "";
        // Unlike a slash, a drive colon may stand right before the dot: "C:.PNTS" still gives
        // ".pnts".
        QTest::newRow("dot right after a drive colon") << "C:.PNTS" << ".pnts";
        QTest::newRow("no dot") << "daily" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("trailing dot") << "daily." << ".";
        // Lowering covers A to Z only: P, N and T change, Ä stays.
        QTest::newRow("non-ASCII letters are not lowered") << "x.PNTÄ" << ".pntÄ";
        QTest::newRow("dotted name keeps its last part") << "my.daily.PNTS" << ".pnts";
        // clang-format on
    }

    void extension()
    {
        QFETCH(QString, argument);
        QFETCH(QString, extension);
        QCOMPARE(CommandLineExtension(argument), extension);
    }

    void argumentsForTheTray_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList();
        QTest::newRow("other extension") << QStringList{"notes.txt"};
        QTest::newRow("backup of a list") << QStringList{"x.pntl.bak", "more"};
        QTest::newRow("file inside a .pnts folder") << QStringList{"/tmp/a.pnts/b"};
        // clang-format on
    }

    // No row has an argument whose extension is .pnts or .pntl, so dispatch must return false for
    // each, the empty list included.
    void argumentsForTheTray()
    {
        QFETCH(QStringList, arguments);
        QVERIFY(!DispatchCommandLine(arguments));
    }

    // A list named on the command line is stored by the absolute path the tray can find;
    // an absolute one keeps every byte.
    void storedListPath_data()
    {
        // clang-format off
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        const QString here = QDir::currentPath();
        QTest::newRow("bare name") << "my list.pntl" << here + "/my list.pntl";
        // Dot segments stay in the result; the path is only prefixed with the current folder, not
        // tidied.
        QTest::newRow("relative with dots") << "../x/./l.pntl" << here + "/../x/./l.pntl";
        QTest::newRow("absolute, untidy") << "/a//b/../l.PNTL" << "/a//b/../l.PNTL";
        // clang-format on
    }

    void storedListPath()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        // Native separators are expected only for a relative input, since an absolute one must
        // come back unchanged, double slash included.
        QCOMPARE(
            platform::absolutePath(given), QDir::isAbsolutePath(given) ? stored : QDir::toNativeSeparators(stored));
    }
};

QTEST_MAIN(tst_Dispatch)
#include "tst_Dispatch.moc"
