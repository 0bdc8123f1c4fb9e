// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "Expect.h"
#include "Fixtures.h"
#include "TestFiles.h"
#include "platform/uFileError.h"
#include "platform/uTextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_WIN
#include "HeldOpen.h"
#else
#include "FileSizeLimit.h"
#endif

// Checks the text-file helpers at three levels: bytes decoded to text, text split into lines, and
// whole files read from and written to disk. A slot with a table gets its rows from the slot of
// the same name ending in _data, which Qt Test runs before it. Failures are expected as file
// errors whose message starts with the operation and the quoted path. The slots share one
// temporary folder and keep to file names of their own in it; the failed-write check has a folder
// to itself, because it lists what is left behind.
class tst_TextFile final : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void splitLines_data();
    void splitLines();
    void readLinesFromFile();
    void writeLinesBytes();
    void writeFailsWhenTargetCannotBeCreated_data();
    void writeFailsWhenTargetCannotBeCreated();
    void failedWriteKeepsOldFile();
    void readFolderIsOpenError();
    void readRefusesItemsThatAreNoFiles_data();
    void readRefusesItemsThatAreNoFiles();
    void readSizeBound();

private:
    // Lives as long as the test object, so files made by a _data slot are still there when its
    // test slot runs.
    QTemporaryDir m_dir;
};

void tst_TextFile::decode_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("UTF-8 without mark") << QByteArray("a\xC3\xA4 b") << QString("aä b");
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and 'a' is one.
    QTest::newRow("UTF-8 mark dropped") << QByteArray("\xEF\xBB\xBF" "a\xC3\xA4") << QString("aä");
    QTest::newRow("UTF-8 mark alone") << QByteArray("\xEF\xBB\xBF") << QString();
    // One mark is dropped, not all: the first three bytes go, the next three decode to U+FEFF and
    // stay in the text.
    QTest::newRow("second UTF-8 mark is text")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a") << (QString(QChar(0xFEFF)) + QLatin1Char('a'));
    // The length is given because the bytes hold zeros, where the constructor would otherwise
    // stop: 2 for the mark and 4 units of 2 make 10.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE" "a\0\xE4\0\r\0\n\0", 10) << QString("aä\r\n");
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF" "\0a\0\xE4\0\n", 8) << QString("aä\n");
    // The units D83D and DE00, low byte first, are one character, U+1F600.
    QTest::newRow("UTF-16 LE surrogate pair")
        << QByteArray("\xFF\xFE" "\x3D\xD8\x00\xDE", 6) << QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("UTF-16 LE mark alone") << QByteArray("\xFF\xFE") << QString();
    // Five bytes are the mark, one whole unit and half a unit; the half must show as a replacement
    // character, not vanish.
    QTest::newRow("UTF-16 LE cut-off last byte")
        << QByteArray("\xFF\xFE" "a\0b", 5) << (QStringLiteral("a") + QChar(QChar::ReplacementCharacter));
    // Each zero byte becomes U+0000, so four bytes give four characters.
    QTest::newRow("UTF-16 without mark is read as UTF-8")
        << QByteArray("a\0b\0", 4) << QStringView(u"a\0b\0", 4).toString();
    // The byte FF occurs nowhere in valid UTF-8; it costs one replacement character, and decoding
    // goes on with 'b'.
    QTest::newRow("invalid UTF-8")
        << QByteArray("a\xFF" "b") << (QStringLiteral("a") + QChar(QChar::ReplacementCharacter) + 'b');
    // clang-format on
}

void tst_TextFile::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(textfile::decode(bytes), text);
}

void tst_TextFile::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty text, no line") << "" << QStringList {};
    // A line end closes a line rather than separating two, so this gives one line where
    // QString::split() would give two.
    QTest::newRow("one line end, one empty line") << "\n" << QStringList { "" };
    QTest::newRow("no end after the last line") << "a\r\nb" << QStringList { "a", "b" };
    QTest::newRow("end after the last line adds nothing") << "a\r\nb\r\n" << QStringList { "a", "b" };
    QTest::newRow("LF only") << "a\nb\n" << QStringList { "a", "b" };
    QTest::newRow("CR only") << "a\rb\r" << QStringList { "a", "b" };
    QTest::newRow("empty lines kept") << "a\n\n\nb" << QStringList { "a", "", "", "b" };
    // The first CR ends "a"; the CR LF after it counts as a single end and closes an empty line.
    QTest::newRow("CR CR LF is two ends") << "a\r\r\nb" << QStringList { "a", "", "b" };
    QTest::newRow("LF CR is two ends") << "a\n\rb" << QStringList { "a", "", "b" };
    QTest::newRow("blanks and tabs kept") << " a \t\n\tb " << QStringList { " a \t", "\tb " };
    QTest::newRow("other control characters kept") << QString("a\x01\f\vb") << QStringList { "a\x01\f\vb" };
}

void tst_TextFile::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(textfile::splitLines(text), lines);
}

void tst_TextFile::readLinesFromFile()
{
    const QString path = m_dir.filePath(QStringLiteral("lines.txt"));
    // After the mark come the units a, CR, LF, CR, b, LF: CR LF ends "a", the lone CR ends an
    // empty line, LF ends "b".
    putBytes(path, QByteArray("\xFE\xFF\0a\0\r\0\n\0\r\0b\0\n", 14));
    QCOMPARE(textfile::readLines(path), (QStringList { "a", "", "b" }));
    putBytes(path, QByteArray());
    QCOMPARE(textfile::readLines(path), QStringList {});
}

void tst_TextFile::writeLinesBytes()
{
    const QString path = m_dir.filePath(QStringLiteral("written.txt"));
    textfile::writeLines(path, { "Größe", "", " x " });
    // The bytes are UTF-8 without a mark, every line ends in CR LF, the last one too, and blanks
    // are not trimmed.
    QCOMPARE(fileBytes(path), QString("Größe\r\n\r\n x \r\n").toUtf8());
    textfile::writeLines(path, {});
    // An empty list still writes: the three lines from before must be gone, but not the file.
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(fileBytes(path), QByteArray());
}

void tst_TextFile::writeFailsWhenTargetCannotBeCreated_data()
{
    // clang-format off
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");

    // Both items are obstacles for the rows below, and the test slot looks at them again after the
    // write.
    const QString plainFile = m_dir.filePath(QStringLiteral("plain file.txt"));
    putBytes(plainFile, "keep me\r\n");
    const QString folder = m_dir.filePath(QStringLiteral("a folder ü"));
    QVERIFY(QDir().mkpath(folder));

#ifdef Q_OS_WIN
    // In the system's words (an empty reason).
    QTest::newRow("parent is a regular file") << plainFile + QStringLiteral("/list.pntl") << "";
    QTest::newRow("target is a folder") << folder << "";
    QTest::newRow("parent missing") << m_dir.filePath(QStringLiteral("nowhere/list.pntl")) << "";
#else
    QTest::newRow("parent is a regular file") << plainFile + QStringLiteral("/list.pntl") << "Not a directory";
    QTest::newRow("target is a folder") << folder << "Is a directory";
    QTest::newRow("parent missing")
        << m_dir.filePath(QStringLiteral("nowhere/list.pntl")) << "No such file or directory";
#endif
    // clang-format on
}

void tst_TextFile::writeFailsWhenTargetCannotBeCreated()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);

    EXPECT_FILE_ERROR_REASON(
        textfile::writeLines(path, { "line" }), QStringLiteral("Unable to create file \"%1\": ").arg(path), reason);
    // Checked for every row, whichever path it used: a failed write must neither empty the file
    // nor replace the folder.
    QCOMPARE(fileBytes(m_dir.filePath(QStringLiteral("plain file.txt"))), QByteArray("keep me\r\n"));
    QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("a folder ü"))).isDir());
}

void tst_TextFile::failedWriteKeepsOldFile()
{
    // The write fails after it began (the file-size limit; on Windows, the target held open
    // by another program): the old content must survive and no temporary file may be left.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pntl"));
    putBytes(path, "Old|/old.pnts||||\r\n");

    // A line is 48 characters plus CR LF, so the whole comes to 100,000 bytes, far beyond the 4096
    // of the limit below.
    const QStringList lines(2000, QStringLiteral("New|/a/rather/long/path/to/a/new/script.pnts||||"));
    {
#ifdef Q_OS_WIN
        HeldOpen fault(path);
#else
        FileSizeLimit fault(4096);
#endif
        // Had the fault not taken hold, the write would succeed and the next check would fail for
        // the wrong reason. The inner block ends the fault before the file is looked at again.
        QVERIFY(fault.active());
        EXPECT_FILE_ERROR(
            textfile::writeLines(path, lines), QStringLiteral("Unable to create file \"%1\": ").arg(path));
    }
    QCOMPARE(fileBytes(path), QByteArray("Old|/old.pnts||||\r\n"));
    // Hidden items are listed too, since a temporary file may have a name that starts with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { "list.pntl" });

    // Without the limit the same write goes through.
    textfile::writeLines(path, lines);
    QCOMPARE(textfile::readLines(path), lines);
}

void tst_TextFile::readFolderIsOpenError()
{
    const QString folder = m_dir.filePath(QStringLiteral("read folder"));
    QVERIFY(QDir().mkpath(folder));
    // A folder must not pass for a file without lines; the reason after the path is left open.
    EXPECT_FILE_ERROR(textfile::readLines(folder), QStringLiteral("Unable to open file \"%1\": ").arg(folder));
}

void tst_TextFile::readRefusesItemsThatAreNoFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");

#ifdef Q_OS_WIN
    // A device name, in any folder: refused in the system's words.
    QTest::newRow("NUL") << m_dir.filePath(QStringLiteral("NUL")) << "";
#else
    const QString fifo = m_dir.filePath(QStringLiteral("a fifo"));
    QVERIFY(makeFifo(fifo));
    // Opening a fifo without a writer would block for ever.
    QTest::newRow("fifo") << fifo << "Not a regular file";
    // Never ends: without a bound the reader would eat all memory.
    QTest::newRow("/dev/zero") << "/dev/zero"
                               << "Not a regular file";
#endif
}

void tst_TextFile::readRefusesItemsThatAreNoFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    // That the call comes back at all is part of the check.
    EXPECT_FILE_ERROR_REASON(
        textfile::readLines(path), QStringLiteral("Unable to open file \"%1\": ").arg(path), reason);
}

void tst_TextFile::readSizeBound()
{
    // Sparse files: they take no room on disk.
    const QString atBound = m_dir.filePath(QStringLiteral("at bound"));
    const QString overBound = m_dir.filePath(QStringLiteral("over bound"));
    QVERIFY(makeSparseFile(atBound, textfile::MaxTextFileSize));
    QVERIFY(makeSparseFile(overBound, textfile::MaxTextFileSize + 1));
    // The bound is inclusive: exactly MaxTextFileSize bytes are read in full, and one more is
    // refused. Reading bytes instead of lines spares decoding all those zeros.
    QCOMPARE(textfile::readBytes(atBound).size(), textfile::MaxTextFileSize);
    EXPECT_FILE_ERROR_REASON(textfile::readBytes(overBound),
        QStringLiteral("Unable to open file \"%1\": ").arg(overBound), QStringLiteral("File is too large"));
}

// No window is opened here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(tst_TextFile)
#include "tst_TextFile.moc"
