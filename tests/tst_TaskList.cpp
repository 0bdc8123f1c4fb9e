// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "Expect.h"
#include "TestFiles.h"
#include "platform/uFileError.h"
#include "tasks/uTaskKeys.h"
#include "tasks/uTaskList.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// "name|path" per task: a failed comparison then shows readable text.
QStringList shown(const QList<TTask>& tasks)
{
    // The key is left out, so a wrong key goes unnoticed in a comparison of these strings; tests
    // about keys look at task.key or at the written bytes.
    QStringList out;
    for (const TTask& task : tasks)
        out.append(task.name + QLatin1Char('|') + task.scriptPath);
    return out;
}

} // namespace

// QtTest calls each private slot as a test, but a slot named like another plus _data only fills
// the table, and its partner then runs once per row.
class tst_TaskList final : public QObject {
    Q_OBJECT

private slots:
    void splitAtChar_data();
    void splitAtChar();
    void splitAtCharKeepsListOnEmptyText();
    void tasksFromLines();
    void readEncodingsAndLineEnds_data();
    void readEncodingsAndLineEnds();
    void writeUsesWriterFormAndCrLf();
    void writeEmptyListGivesEmptyFile();
    void readThenWriteNormalises();
    void readMissingListThrows();
    void keyFieldRoundTrips();
    void parseTaskKey_data();
    void parseTaskKey();
    void firstTaskKeepsAKey();

private:
    // Shared by all tests and removed with the object. Each test keeps to its own file name;
    // nothing may create missing.pntl, or the test for a missing list loses its point.
    QTemporaryDir m_dir;
};

// A bar ends a field rather than standing between two, so text after the last bar counts only if
// there is some: "A|B||||" has five bars and gives five fields, "A|" gives one. A line is a task
// from two fields up, even when both are empty, as in "||".
void tst_TaskList::splitAtChar_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("isTask");

    QTest::newRow("name and path") << "A|B" << QStringList { "A", "B" } << true;
    QTest::newRow("writer's form") << "A|B||||" << QStringList { "A", "B", "", "", "" } << true;
    QTest::newRow("further field") << "A|B|x" << QStringList { "A", "B", "x" } << true;
    QTest::newRow("empty name") << "|B" << QStringList { "", "B" } << true;
    QTest::newRow("empty middle field") << "A||B" << QStringList { "A", "", "B" } << true;
    QTest::newRow("two bars") << "||" << QStringList { "", "" } << true;
    QTest::newRow("trailing bar") << "A|" << QStringList { "A" } << false;
    QTest::newRow("bar alone") << "|" << QStringList { "" } << false;
    QTest::newRow("no bar") << "A" << QStringList { "A" } << false;
    QTest::newRow("empty line") << "" << QStringList {} << false;
    QTest::newRow("blanks kept") << " A | B " << QStringList { " A ", " B " } << true;
    QTest::newRow("leading blank in path") << "A| /x/y.pnts" << QStringList { "A", " /x/y.pnts" } << true;
    QTest::newRow("non-ASCII") << "Größe|/tmp/ü.pnts" << QStringList { "Größe", "/tmp/ü.pnts" } << true;
}

void tst_TaskList::splitAtChar()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    QFETCH(bool, isTask);

    QStringList list;
    SplitAtChar(list, text, QLatin1Char('|'));
    QCOMPARE(list, fields);

    // The same text goes through the list reader as a one-line list, which ties the task rule to
    // the field count. A failed size check leaves the test, so first() is not reached on an empty
    // list.
    const QList<TTask> tasks = TasksFromLines({ text });
    QCOMPARE(tasks.size(), isTask ? 1 : 0);
    if (isTask) {
        QCOMPARE(tasks.first().name, fields.at(0));
        QCOMPARE(tasks.first().scriptPath, fields.at(1));
    }
}

void tst_TaskList::splitAtCharKeepsListOnEmptyText()
{
    // Empty text leaves the caller's list as it was, so a caller that reuses one list across lines
    // would see the previous line's fields again.
    QStringList list { "old", "entries" };
    SplitAtChar(list, QString(), QLatin1Char('|'));
    QCOMPARE(list, (QStringList { "old", "entries" }));

    // A non-empty text starts from a cleared list, even when it yields no field at all.
    SplitAtChar(list, QStringLiteral("x|y"), QLatin1Char('|'));
    QCOMPARE(list, (QStringList { "x", "y" }));
    SplitAtChar(list, QStringLiteral("|"), QLatin1Char('|'));
    QCOMPARE(list, (QStringList { "" }));

    // Another separator splits only at itself.
    SplitAtChar(list, QStringLiteral("a=b|c"), QLatin1Char('='));
    QCOMPARE(list, (QStringList { "a", "b|c" }));
}

void tst_TaskList::tasksFromLines()
{
    // The line before an empty line must not leak its fields into the empty line's turn.
    const QStringList lines { "One|/a.pnts", "", "just text", "Two|", "|/b.pnts", "Three||x", "One|/a.pnts|ignored" };
    QCOMPARE(shown(TasksFromLines(lines)), (QStringList { "One|/a.pnts", "|/b.pnts", "Three|", "One|/a.pnts" }));
    QVERIFY(TasksFromLines({}).isEmpty());
}

void tst_TaskList::readEncodingsAndLineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Every row is a variant of this text and must read as the same two tasks; "plain line" has no
    // bar and drops out.
    const QString crlf = QStringLiteral("Ärger|/tmp/a b.pnts\r\nplain line\r\nZwei|rel/x.pnts||||\r\n");
    QTest::newRow("UTF-8, CR LF") << crlf.toUtf8();
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + crlf.toUtf8();
    QTest::newRow("UTF-16 LE with BOM") << QByteArray("\xFF\xFE") + encoded(QStringConverter::Utf16LE, crlf);
    QTest::newRow("UTF-16 BE with BOM") << QByteArray("\xFE\xFF") + encoded(QStringConverter::Utf16BE, crlf);
    QString lf = crlf;
    lf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QTest::newRow("LF only") << lf.toUtf8();
    QString cr = crlf;
    cr.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    QTest::newRow("CR only") << cr.toUtf8();
    QString mixed = crlf;
    // This leaves a lone CR, a lone LF and one CR LF at the very end, which chop(2) removes. The
    // last task then has to be read without any line end.
    mixed.replace(QLatin1String("\r\nplain line\r\n"), QLatin1String("\rplain line\n"));
    mixed.chop(2);
    QTest::newRow("mixed, no end after the last line") << mixed.toUtf8();
}

void tst_TaskList::readEncodingsAndLineEnds()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("read.pntl"));
    putBytes(path, bytes);
    QCOMPARE(shown(ReadTaskList(path)), (QStringList { "Ärger|/tmp/a b.pnts", "Zwei|rel/x.pnts" }));
}

void tst_TaskList::writeUsesWriterFormAndCrLf()
{
    const QString path = m_dir.filePath(QStringLiteral("write.pntl"));
    // These 55 bytes are just longer than the 52 written next, so a write that did not truncate
    // the file would leave 3 old bytes at its end.
    putBytes(path, "something much longer that must not survive the write\r\n");
    // A task with empty name and path still gets its line of five bars, and blanks around a name
    // or path are written untrimmed.
    WriteTaskList(path, { { "Ärger", "/tmp/a b.pnts" }, { "", "" }, { " A ", " rel.pnts" } });
    QCOMPARE(fileBytes(path), QString("Ärger|/tmp/a b.pnts||||\r\n|||||\r\n A | rel.pnts||||\r\n").toUtf8());
    QCOMPARE(TaskListLine({ "A", "B" }), QStringLiteral("A|B||||"));
}

void tst_TaskList::writeEmptyListGivesEmptyFile()
{
    const QString path = m_dir.filePath(QStringLiteral("empty.pntl"));
    putBytes(path, "Old|/old.pnts||||\r\n");
    WriteTaskList(path, {});
    // Saving no tasks empties the file instead of removing it. That matters to readers: an empty
    // list reads as no tasks, while a missing one throws.
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), 0);
    QVERIFY(ReadTaskList(path).isEmpty());
}

void tst_TaskList::readThenWriteNormalises()
{
    const QString path = m_dir.filePath(QStringLiteral("roundtrip.pntl"));
    // The BOM is a literal of its own because a hex escape runs on over hex digits and would
    // swallow the F of "First". The fields behind it show what a rewrite keeps: "extra" and " x"
    // survive as third fields, "fields" as a fourth is lost, and lines with fewer than two fields
    // vanish.
    putBytes(path,
        "\xEF\xBB\xBF"
        "First|/one.pnts\n"
        "\n"
        "no bar here\n"
        "Dangling|\n"
        "|\n"
        "Second|two.pnts|extra|fields\r"
        "Third|| x\r\n"
        "First|/one.pnts");
    // The argument is evaluated first, so the whole list is in memory before the same file is
    // overwritten.
    WriteTaskList(path, ReadTaskList(path));
    QCOMPARE(fileBytes(path),
        QByteArray("First|/one.pnts||||\r\n"
                   "Second|two.pnts|extra|||\r\n"
                   "Third|| x|||\r\n"
                   "First|/one.pnts||||\r\n"));
    // Written once more it stays the same.
    WriteTaskList(path, ReadTaskList(path));
    QCOMPARE(fileBytes(path),
        QByteArray("First|/one.pnts||||\r\nSecond|two.pnts|extra|||\r\nThird|| x|||\r\nFirst|/one.pnts||||\r\n"));
}

void tst_TaskList::readMissingListThrows()
{
    // The readers' callers skip a missing list before reading; reading one anyway is an error.
    const QString path = m_dir.filePath(QStringLiteral("missing.pntl"));
    EXPECT_FILE_ERROR(ReadTaskList(path), QStringLiteral("Unable to open file \"%1\": ").arg(path));
}

// The key is the third field; a list without keys keeps its bytes, and a third field that is
// no usable key survives a write, as the user wrote it.
void tst_TaskList::keyFieldRoundTrips()
{
    const QString path = m_dir.filePath(QStringLiteral("keys.pntl"));
    // Each line already has the five bars the writer produces, so the bytes can come back
    // unchanged. Reading takes the third field as plain text; whether "hello" works as a key is
    // left to ParseTaskKey.
    const QByteArray bytes("Mail|/home/me/mail.pnts|Ctrl+Alt+M|||\r\n"
                           "Plain|/p.pnts||||\r\n"
                           "Odd|/o.pnts|hello|||\r\n");
    putBytes(path, bytes);
    const QList<TTask> tasks = ReadTaskList(path);
    QCOMPARE(tasks.size(), 3);
    QCOMPARE(tasks.at(0).key, QStringLiteral("Ctrl+Alt+M"));
    QCOMPARE(tasks.at(1).key, QString());
    WriteTaskList(path, tasks);
    QCOMPARE(fileBytes(path), bytes);
    QCOMPARE(TaskListLine({ "Mail", "/m.pnts", "Meta+F7" }), QStringLiteral("Mail|/m.pnts|Meta+F7|||"));
}

// There are three outcomes: blank text gives no key and no problem, a usable key comes back in its
// normal spelling, and anything else gives no key but a reason. Function keys may stand alone; a
// letter needs a modifier other than Shift, though Shift may join one, as in Ctrl+Shift+X.
void tst_TaskList::parseTaskKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key"); // portable text of the key, empty for none
    QTest::addColumn<bool>("problem");

    QTest::newRow("empty") << ""
                           << "" << false;
    QTest::newRow("blank") << "  "
                           << "" << false;
    QTest::newRow("ctrl alt") << "Ctrl+Alt+M"
                              << "Ctrl+Alt+M" << false;
    QTest::newRow("meta function key") << "Meta+F7"
                                       << "Meta+F7" << false;
    QTest::newRow("other case, blanks") << " ctrl+shift+x "
                                        << "Ctrl+Shift+X" << false;
    QTest::newRow("function key alone") << "F9"
                                        << "F9" << false;
    QTest::newRow("F24 alone") << "F24"
                               << "F24" << false;
    QTest::newRow("letter alone") << "M"
                                  << "" << true;
    QTest::newRow("shift is no modifier") << "Shift+M"
                                          << "" << true;
    QTest::newRow("two keys") << "Ctrl+A, Ctrl+B"
                              << "" << true;
    QTest::newRow("text") << "hello world"
                          << "" << true;
    QTest::newRow("modifier alone") << "Ctrl"
                                    << "" << true;
    QTest::newRow("unknown key") << "Ctrl+Frobnicate"
                                 << "" << true;
}

void tst_TaskList::parseTaskKey()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(bool, problem);

    QString why;
    const std::optional<QKeyCombination> parsed = ParseTaskKey(text, &why);
    // No key is compared as an empty string, which is the same for "" and for "M"; only the reason
    // in why tells blank text from refused text.
    QCOMPARE(parsed ? TaskKeyText(*parsed) : QString(), key);
    QCOMPARE(!why.isEmpty(), problem);
}

// Keys that cannot be used leave their task out of the keys and are named once each; the
// rest of the list keeps its keys.
void tst_TaskList::firstTaskKeepsAKey()
{
    // "Again" clashes with "Mail" although the spelling differs, so keys are compared after
    // parsing, and the earlier task wins. "None" has no key and causes no problem. That leaves two
    // keys, Mail and Other, and two problems, Again and Broken, both in list order.
    const TTaskKeys keys = TaskKeys({
        { "Mail", "/mail.pnts", "Ctrl+Alt+M" },
        { "None", "/none.pnts", "" },
        { "Again", "/again.pnts", "ctrl+alt+m" },
        { "Broken", "/broken.pnts", "M" },
        { "Other", "/other.pnts", "F8" },
    });
    QCOMPARE(keys.keys.size(), 2);
    QCOMPARE(keys.keys.at(0).id, QStringLiteral("Ctrl+Alt+M"));
    QCOMPARE(keys.keys.at(0).title, QStringLiteral("Mail"));
    QCOMPARE(keys.keys.at(0).scriptPath, QStringLiteral("/mail.pnts"));
    QCOMPARE(keys.keys.at(0).key, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_M));
    QCOMPARE(keys.keys.at(1).title, QStringLiteral("Other"));
    QCOMPARE(keys.problems.size(), 2);
    // The message on a clash has to name both the task that lost the key and the one holding it.
    // Only the names are checked, so the wording may change.
    QVERIFY2(
        keys.problems.at(0).contains("Again") && keys.problems.at(0).contains("Mail"), qPrintable(keys.problems.at(0)));
    QVERIFY2(keys.problems.at(1).contains("Broken"), qPrintable(keys.problems.at(1)));
}

// The suite runs under a QCoreApplication, so what it calls, key parsing included, must work
// without a QGuiApplication.
QTEST_GUILESS_MAIN(tst_TaskList)
#include "tst_TaskList.moc"
