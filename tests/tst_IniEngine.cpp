// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "Expect.h"
#include "Fixtures.h"
#include "TestFiles.h"
#include "config/uIniEngine.h"
#include "platform/uFileError.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_WIN
#include "HeldOpen.h"
#else
#include "FileSizeLimit.h"
#endif

namespace {

// ListSectionLines appends to the list it is given, so starting from a new list leaves just this
// section's lines. The search behind it moves SectionList().LastFoundIndex, not
// LastSectionIndex(), which matters in the tests that check positions.
QStringList sectionLines(TIniEngine& ini, const QString& section)
{
    QStringList lines;
    ini.ListSectionLines(section, lines);
    return lines;
}

// ListSectionNames replaces what the list held. The names come back in list order and in the
// spelling of their headers, so callers can check order and case together.
QStringList sectionNames(TIniEngine& ini)
{
    QStringList names;
    ini.ListSectionNames(names);
    return names;
}

} // namespace

// Tests TIniEngine through real files: a test writes raw bytes with fixture(), opens or loads
// them, calls the engine, and then checks both the state in memory and the bytes on disk.
// Functions ending in _data supply the rows for the function of the same name. Several tests put
// the engine in a block of its own because its destructor still writes pending changes, so the
// file has its final content only after the block.
class tst_IniEngine final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // files left by the one before.
    void init();

    void readString_data();
    void readString();
    void readInt_data();
    void readInt();
    void readFlag_data();
    void readFlag();
    void writeIntAndFlagText();
    void colorRoundTrip_data();
    void colorRoundTrip();
    void readColorNamesAndNumbers();

    void readingOptions_data();
    void readingOptions();
    void optionsApplyToLaterLoadsOnly();

    void duplicateSectionsFirstSurvives();
    void duplicateSectionHandlerDecides();
    void duplicateSectionHandlerMayMergeLines();
    void threeDuplicatesDecidedPairByPair();
    void loadFileAppendsAndFlagsDroppedSection();

    void sectionSearchPositions();
    void sectionListSearchPositions();
    void longSectionListSearch();

    void writeString_data();
    void writeString();
    void writeStringWithEmptyKey();
    void removeKeyAddsEmptySectionNeverWritten();
    void removeSectionAndKey();
    void listOperations();
    void writeNormalisesLayout();
    void roundTripKeepsUntouchedLinesByteForByte();
    void roundTripKeepsOddBytes_data();
    void roundTripKeepsOddBytes();
    void hugeSingleLine();
    void randomTextsParseLikeReference();
    void smallBufferSizes_data();
    void smallBufferSizes();
    void setFilePathWritesPendingChanges();
    void updateFileWithoutPathClearsFlag();

    void unreadableFileGivesOpenError();
    void loadFileOfUnreadableFileGivesOpenError();
    void folderCountsAsNoFile();
    void uncreatableFileGivesCreateError();
    void failedWriteLeavesOldFile();
    void destructorSwallowsWriteError();
    void lineBreaksAreRefused_data();
    void lineBreaksAreRefused();

private:
    // Builds a name inside the temporary folder without creating anything, which is how tests get
    // the path of a file that does not exist yet.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Writes the bytes exactly as given and returns the full path. A second call with the same
    // name overwrites the first file, so a test that needs two files at once must name them.
    QString fixture(const QByteArray& content, const QString& name = QStringLiteral("test.ini"));

    // One folder shared by all tests of the object and deleted with it. init() empties it between
    // tests instead of making a new one.
    QTemporaryDir m_dir;
};

void tst_IniEngine::init()
{
    QVERIFY(m_dir.isValid());
    // Hidden entries are listed too, since a leftover one would upset the tests that compare the
    // folder's whole content.
    const QStringList entries = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries) {
        QFileInfo info(m_dir.filePath(entry));
        // isDir() follows symbolic links. A link to a folder must go down the other branch, so
        // that the link itself is removed and not the content of the folder it points to.
        if (info.isDir() && !info.isSymLink())
            QDir(info.filePath()).removeRecursively();
        else
            QFile::remove(info.filePath());
    }
}

QString tst_IniEngine::fixture(const QByteArray& content, const QString& name)
{
    const QString file = path(name);
    putBytes(file, content);
    return file;
}

// Each row gives the file's bytes, the section and key to ask for, and the value expected.
// Together the rows spell out how text is split into lines, headers, names and values.
void tst_IniEngine::readString_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Must be the same text that readString() passes as the default, because rows expecting it
    // assert that nothing was found.
    const QString def = QStringLiteral("<default>");
    QTest::newRow("section and key in other case") << QByteArray("[Pondrel]\r\ncurrentlist=/a/b.pntl\r\n") << "pondrel"
                                                   << "CurrentList"
                                                   << "/a/b.pntl";
    QTest::newRow("missing section") << QByteArray("[s]\r\nk=1\r\n") << "t"
                                     << "k" << def;
    QTest::newRow("missing key") << QByteArray("[s]\r\nk=1\r\n") << "s"
                                 << "m" << def;
    // Blanks around the equals sign are not trimmed by default: "k = v" has the name "k " and the
    // value " v", so asking for "k" finds nothing.
    QTest::newRow("blank before equals is part of the name") << QByteArray("[s]\nk = v\n") << "s"
                                                             << "k" << def;
    QTest::newRow("key with its trailing blank finds the line") << QByteArray("[s]\nk = v\n") << "s"
                                                                << "K "
                                                                << " v";
    // The default stands for a missing key only. A key that is there with nothing after the equals
    // sign yields an empty string.
    QTest::newRow("line ending at equals gives empty, not default") << QByteArray("[s]\nk=\n") << "s"
                                                                    << "k"
                                                                    << "";
    QTest::newRow("further equals belong to the value") << QByteArray("[s]\nk=a=b\n") << "s"
                                                        << "k"
                                                        << "a=b";
    // Names are compared without regard to case, so K=2 is a second line for the same key and the
    // first line wins.
    QTest::newRow("first of two equal keys") << QByteArray("[s]\nk=1\nK=2\n") << "s"
                                             << "k"
                                             << "1";
    QTest::newRow("line without equals is never a key") << QByteArray("[s]\nk\nk=2\n") << "s"
                                                        << "k"
                                                        << "2";
    // The name is whatever stands before the first equals sign, so "=x" is a line with an empty
    // name and the value "x".
    QTest::newRow("empty key finds a line starting with equals") << QByteArray("[s]\n=x\n") << "s"
                                                                 << ""
                                                                 << "x";
    // A header must have its bracket as the very first character. " [t]" is therefore an ordinary
    // line of [s], there is no section t, and k=1 belongs to s, as the next row confirms.
    QTest::newRow("blank before bracket is no header") << QByteArray("[s]\n [t]\nk=1\n") << "t"
                                                       << "k" << def;
    QTest::newRow("line with blank before bracket stays in previous section") << QByteArray("[s]\n [t]\nk=1\n") << "s"
                                                                              << "k"
                                                                              << "1";
    // The closing bracket must likewise be the last character of the line, so "[t] " opens no
    // section and k=1 still falls under s.
    QTest::newRow("blank after bracket is no header") << QByteArray("[s]\n[t] \nk=1\n") << "s"
                                                      << "k"
                                                      << "1";
    QTest::newRow("empty section name") << QByteArray("[]\nk=1\n") << ""
                                        << "k"
                                        << "1";
    QTest::newRow("section name is not trimmed") << QByteArray("[ s ]\nk=1\n") << "s"
                                                 << "k" << def;
    QTest::newRow("lines before the first header are dropped") << QByteArray("k=0\n[s]\nm=1\n") << "s"
                                                               << "k" << def;
    // The literal is split after \x1A because a hex escape takes in every hex digit that follows,
    // and "cd" would be read as part of it.
    QTest::newRow("code 26 ends the text inside a line") << QByteArray("[s]\nk=ab\x1A"
                                                                       "cd\nm=2\n")
                                                         << "s"
                                                         << "k"
                                                         << "ab";
    QTest::newRow("nothing after code 26 is read") << QByteArray("[s]\nk=ab\x1A"
                                                                 "cd\nm=2\n")
                                                   << "s"
                                                   << "m" << def;
    QTest::newRow("CR-only line ends") << QByteArray("[s]\rk=1\rm=2\r") << "s"
                                       << "m"
                                       << "2";
    QTest::newRow("mixed line ends, last line unterminated") << QByteArray("[s]\r\nk=1\nm=2\rn=3") << "s"
                                                             << "n"
                                                             << "3";
    // The first CR ends "k=1", and the CR LF after it counts as one line end that closes an empty
    // line. The empty line is dropped and m=2 is still found in s.
    QTest::newRow("CR CR LF is an empty line between") << QByteArray("[s]\rk=1\r\r\nm=2") << "s"
                                                       << "m"
                                                       << "2";
    // With the three mark bytes in front, the first line no longer begins with a bracket. It is no
    // header, so k=1 stands before any section and is dropped with it.
    QTest::newRow("byte-order mark spoils the first header") << QByteArray("\xEF\xBB\xBF[s]\r\nk=1\r\n") << "s"
                                                             << "k" << def;
    // The length is given because the constructor would otherwise stop at the NUL: four bytes for
    // "[s]" and its line end, six for "k=a", NUL, "b" and the line end.
    QTest::newRow("NUL bytes are kept") << QByteArray("[s]\nk=a\0b\n", 10) << "s"
                                        << "k" << QString::fromUtf8("a\0b", 3);
    QTest::newRow("invalid UTF-8 reads as replacement character") << QByteArray("[s]\nk=\xFF\n") << "s"
                                                                  << "k" << QString(QChar(0xFFFD));
    // Case is folded for letters beyond ASCII too: the file holds a capital A with diaeresis and
    // the query a small one.
    QTest::newRow("non-ASCII section in other case")
        << QByteArray("[\xC3\x84rger]\nk=1\n") << QString::fromUtf8("\xC3\xA4RGER") << "k"
        << "1";
    QTest::newRow("non-ASCII key in other case")
        << QByteArray("[s]\n\xC3\x96l=1\n") << "s" << QString::fromUtf8("\xC3\xB6L") << "1";
    // The three bytes encode U+212A, whose case folding is a plain "k". A comparison that folds
    // only ASCII, or that compares byte lengths first, would miss it.
    QTest::newRow("Kelvin sign folds to k") << QByteArray("[s]\n\xE2\x84\xAA=1\n") << "s"
                                            << "k"
                                            << "1";
    QTest::newRow("ASCII name is not a prefix match") << QByteArray("[s]\nkey=1\n") << "s"
                                                      << "ke" << def;
    // Sections whose names differ only in case count as duplicates. The later one is dropped whole
    // and not merged, so y=3 is lost although the first section has no y.
    QTest::newRow("later duplicate section is dropped") << QByteArray("[a]\nx=1\n[A]\nx=2\ny=3\n") << "a"
                                                        << "y" << def;
}

void tst_IniEngine::readString()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    TIniEngine ini(fixture(content));
    QCOMPARE(ini.ReadString(section, key, QStringLiteral("<default>")), expected);
    // Loading and reading must not mark the engine as changed, even where the load dropped lines
    // or a duplicate section. Otherwise merely opening a file would rewrite it.
    QVERIFY(!ini.HasChanged());
}

// No valid row yields -99, the default that readInt() passes, so that number in the expected
// column means the text was refused as an integer.
void tst_IniEngine::readInt_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");

    QTest::newRow("decimal") << QByteArray("v=42") << 42;
    QTest::newRow("negative") << QByteArray("v=-7") << -7;
    QTest::newRow("0x prefix") << QByteArray("v=0x1F") << 31;
    QTest::newRow("0X prefix, small digits") << QByteArray("v=0X1f") << 31;
    QTest::newRow("dollar hex") << QByteArray("v=$10") << 16;
    // Hex covers the full 32 bits and is taken as a bit pattern, so eight F digits give -1 instead
    // of failing as too large.
    QTest::newRow("hex covers 32 bits") << QByteArray("v=$FFFFFFFF") << -1;
    // Written as a subtraction because 2147483648 does not fit an int, so its negated literal
    // would have a wider type than the column.
    QTest::newRow("smallest int32") << QByteArray("v=-2147483648") << int(-2147483647 - 1);
    // One more than the largest int32, 2147483647. The number is refused and not wrapped round to
    // a negative value.
    QTest::newRow("out of range") << QByteArray("v=2147483648") << -99;
    QTest::newRow("trailing letters") << QByteArray("v=12abc") << -99;
    QTest::newRow("empty value") << QByteArray("v=") << -99;
    QTest::newRow("sign only") << QByteArray("v=-") << -99;
    QTest::newRow("0x without digits") << QByteArray("v=0x") << -99;
    // The line holds w while readInt() asks for v, so this is the plain case of a key that is not
    // there.
    QTest::newRow("missing key") << QByteArray("w=1") << -99;
}

void tst_IniEngine::readInt()
{
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    TIniEngine ini(fixture("[s]\n" + line + "\n"));
    QCOMPARE(ini.ReadInt(QStringLiteral("s"), QStringLiteral("v"), -99), expected);
}

// Each value is read twice, once with each default. Where the two columns agree, the stored value
// decided; where they differ, the text was no number and the default came through.
void tst_IniEngine::readFlag_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("withTrue");
    QTest::addColumn<bool>("withFalse");

    QTest::newRow("1") << QByteArray("1") << true << true;
    QTest::newRow("2") << QByteArray("2") << true << true;
    // Every number other than 0 counts as true, negative ones and hex ones included, not just the
    // 1 that WriteFlag stores.
    QTest::newRow("-1") << QByteArray("-1") << true << true;
    QTest::newRow("0x10") << QByteArray("0x10") << true << true;
    QTest::newRow("0") << QByteArray("0") << false << false;
    QTest::newRow("word true gives the default") << QByteArray("true") << true << false;
    QTest::newRow("word yes gives the default") << QByteArray("yes") << true << false;
}

void tst_IniEngine::readFlag()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, withTrue);
    QFETCH(bool, withFalse);
    TIniEngine ini(fixture("[s]\nf=" + value + "\n"));
    QCOMPARE(ini.ReadFlag(QStringLiteral("s"), QStringLiteral("f"), true), withTrue);
    QCOMPARE(ini.ReadFlag(QStringLiteral("s"), QStringLiteral("f"), false), withFalse);
}

// Pins the stored form of numbers and flags: decimal digits for integers, 1 and 0 for flags, with
// keys in the order in which they were first written.
void tst_IniEngine::writeIntAndFlagText()
{
    const QString file = path(QStringLiteral("w.ini"));
    {
        // The file does not exist yet. That is no error: the engine starts empty and UpdateFile
        // creates the file.
        TIniEngine ini(file);
        ini.WriteFlag(QStringLiteral("s"), QStringLiteral("on"), true);
        ini.WriteFlag(QStringLiteral("s"), QStringLiteral("off"), false);
        ini.WriteInt(QStringLiteral("s"), QStringLiteral("n"), -2147483647 - 1);
        ini.WriteInt(QStringLiteral("s"), QStringLiteral("z"), 0);
        ini.UpdateFile();
    }
    QCOMPARE(fileBytes(file), QByteArray("[s]\r\non=1\r\noff=0\r\nn=-2147483648\r\nz=0\r\n\r\n"));
}

// Colours keep red in the lowest byte, so 0x0000FF is clRed. The second column is the exact text
// expected in the file.
void tst_IniEngine::colorRoundTrip_data()
{
    QTest::addColumn<quint32>("color");
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("named colour") << quint32(0x0000FF) << QByteArray("clRed");
    QTest::newRow("system colour") << quint32(0x80000005) << QByteArray("clWindow");
    // A colour without a name is stored as a dollar sign and eight hex digits, padded with zeros:
    // 0x123456 becomes $00123456.
    QTest::newRow("unnamed colour") << quint32(0x123456) << QByteArray("$00123456");
    // The top byte must survive the trip. Read back as a signed number this colour is negative, so
    // the result has to be taken as 32 plain bits.
    QTest::newRow("high bits set") << quint32(0xFF00AB00) << QByteArray("$FF00AB00");
}

void tst_IniEngine::colorRoundTrip()
{
    QFETCH(quint32, color);
    QFETCH(QByteArray, stored);
    const QString file = path(QStringLiteral("c.ini"));
    {
        TIniEngine ini(file);
        ini.WriteColor(QStringLiteral("s"), QStringLiteral("c"), color);
        ini.UpdateFile();
    }
    QCOMPARE(fileBytes(file), "[s]\r\nc=" + stored + "\r\n\r\n");
    // A second engine reads the value from disk and not from the memory of the first. The default
    // 0x00FF00 matches no row, so a failed lookup cannot pass for success.
    TIniEngine ini(file);
    QCOMPARE(ini.ReadColor(QStringLiteral("s"), QStringLiteral("c"), 0x00FF00), TColor(color));
}

// Reading accepts more than WriteColor produces: names in any case, hex and decimal numbers. The
// default covers a missing key only; text that is neither name nor number throws.
void tst_IniEngine::readColorNamesAndNumbers()
{
    TIniEngine ini(fixture("[s]\nlower=clred\nhex=$0000FF\ndec=255\nbad=reddish\nbadUtf8=r\xC3\xB6tlich\n"));
    const QString s = QStringLiteral("s");
    QCOMPARE(ini.ReadColor(s, QStringLiteral("lower"), 0), TColor(0x0000FF));
    QCOMPARE(ini.ReadColor(s, QStringLiteral("hex"), 0), TColor(0x0000FF));
    QCOMPARE(ini.ReadColor(s, QStringLiteral("dec"), 0), TColor(0x0000FF));
    QCOMPARE(ini.ReadColor(s, QStringLiteral("missing"), 0xABCDEF), TColor(0xABCDEF));
    QCOMPARE(ini.ReadColor(s, QStringLiteral("missing"), 0xFFFF00), TColor(0xFFFF00));
    // Unlike ReadInt, which answers bad text with its default, ReadColor raises an error for it.
    QVERIFY_THROWS_EXCEPTION(EConvertError, ini.ReadColor(s, QStringLiteral("bad"), 0));
    // The message reaches the user through the common base, non-ASCII text intact.
    EXPECT_ERROR(EPondrelError, ini.ReadColor(s, QStringLiteral("badUtf8"), 0),
        QString::fromUtf8("\"r\xC3\xB6tlich\" is an invalid integer"));
}

// The options column lists words that readingOptions() looks for, one per switch. A new word must
// not contain another one, since the lookup is by substring. The rows with two words pin the order
// in which the switches act.
void tst_IniEngine::readingOptions_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("options off keep everything") << "" << QByteArray(";c\nk = v\ntext\nq=\"v\"\nt=v \t")
                                                 << QStringList { ";c", "k = v", "text", "q=\"v\"", "t=v \t" };
    // Only a semicolon in the first column marks a comment; with a blank before it the line stays.
    QTest::newRow("drop comments") << "drop" << QByteArray(";c\n ;kept\nk=v") << QStringList { " ;kept", "k=v" };
    // A line passes if it holds an equals sign, even with an empty name, so "=x" stays while ";c"
    // and "text" go.
    QTest::newRow("key lines only") << "keys" << QByteArray(";c\ntext\nk=v\n=x") << QStringList { "k=v", "=x" };
    // Blanks and tabs go on both sides of the equals sign, but the value side is left alone when
    // the name is empty: "  = x" becomes "= x", not "=x". A line without an equals sign keeps its
    // trailing blank.
    QTest::newRow("trim around equals") << "trim" << QByteArray("k \t= \tv\n  = x\n= x\nk=\t\nnone ")
                                        << QStringList { "k=v", "= x", "= x", "k=", "none " };
    // Quotes go only as a matching pair around the whole value, and only one pair: "a"b" becomes
    // a"b. A lone quote, a mixed pair and a line with an empty name stay as they are.
    QTest::newRow("unquote values") << "unquote"
                                    << QByteArray("a=\"v\"\nb='v'\nc=\"v\nd=\"\"\ne=\"v'\nf=\"\n=\"v\"\ng=\"a\"b\"")
                                    << QStringList { "a=v", "b=v", "c=\"v", "d=", "e=\"v'", "f=\"", "=\"v\"",
                                           "g=a\"b" };
    // Headers are recognised before trimming, so "[t] " turns into "[t]" yet stays a line of s.
    // The line of blanks is kept as an empty line, and the no-break space is not trimmed.
    QTest::newRow("trim line ends") << "ends" << QByteArray("k=v \t\n   \nx=\xC2\xA0\n[t] ")
                                    << QStringList { "k=v", "", QString::fromUtf8("x=\xC2\xA0"), "[t]" };
    QTest::newRow("trim then unquote") << "trim unquote" << QByteArray("k = \"v\"") << QStringList { "k=v" };
    // Unquoting runs before line ends are trimmed. At that moment the value still ends in a blank
    // and not in a quote, so the pair is not recognised and stays after the blank has gone.
    QTest::newRow("quotes spoiled by trailing blank unless trimmed later")
        << "unquote ends" << QByteArray("k=\"v\" ") << QStringList { "k=\"v\"" };
    // Line ends are trimmed first and the filter for key lines runs on the result, so the emptied
    // line, having no equals sign, is dropped.
    QTest::newRow("line emptied by trimming is kept, then dropped by key filter")
        << "ends keys" << QByteArray("  \nk=v") << QStringList { "k=v" };
}

void tst_IniEngine::readingOptions()
{
    QFETCH(QString, options);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);

    // The section after the body shows that no option makes the reader lose or swallow the next
    // header.
    const QString file = fixture("[s]\n" + body + "\n[u]\nlast=1\n");
    // The constructor loads its file at once, which would be too early for the switches. With an
    // empty path nothing is loaded until LoadFile below.
    TIniEngine ini { QString() };
    ini.DropCommentLines = options.contains(QLatin1String("drop"));
    ini.KeyLinesOnly = options.contains(QLatin1String("keys"));
    ini.TrimAroundEquals = options.contains(QLatin1String("trim"));
    ini.UnquoteValues = options.contains(QLatin1String("unquote"));
    ini.TrimLineEnds = options.contains(QLatin1String("ends"));
    ini.LoadFile(file);
    QCOMPARE(sectionLines(ini, QStringLiteral("s")), expected);
    QCOMPARE(sectionNames(ini), (QStringList { "s", "u" }));
}

// The switches act while text is being read. Setting one leaves the lines already in memory as
// they are.
void tst_IniEngine::optionsApplyToLaterLoadsOnly()
{
    const QString first = fixture("[a]\n;c\n", QStringLiteral("a.ini"));
    const QString second = fixture("[b]\n;c\n", QStringLiteral("b.ini"));
    TIniEngine ini(first);
    ini.DropCommentLines = true;
    QCOMPARE(sectionLines(ini, QStringLiteral("a")), QStringList { ";c" });
    ini.LoadFile(second);
    QCOMPARE(sectionNames(ini), (QStringList { "a", "b" }));
    // Section b exists although its one line was dropped: a header alone is enough to add a
    // section to the list.
    QCOMPARE(sectionLines(ini, QStringLiteral("b")), QStringList());
    // LoadFile adds content but does not change which file the engine writes to.
    QCOMPARE(ini.FilePath(), first);
}

// Dropping a duplicate while opening a file does not count as a change, so the file keeps both
// sections until something else is modified. The next write then stores only the survivor, and x=2
// and y=3 are gone from disk.
void tst_IniEngine::duplicateSectionsFirstSurvives()
{
    const QByteArray content("[a]\nx=1\n[A]\nx=2\ny=3\n[other]\nk=v\n");
    const QString file = fixture(content);
    {
        TIniEngine ini(file);
        QCOMPARE(sectionNames(ini), (QStringList { "a", "other" }));
        QCOMPARE(sectionLines(ini, QStringLiteral("A")), QStringList { "x=1" });
        QVERIFY(!ini.HasChanged());
    }
    // Checked after the block, when the destructor has had its chance to write.
    QCOMPARE(fileBytes(file), content);

    TIniEngine ini(file);
    ini.WriteString(QStringLiteral("other"), QStringLiteral("k"), QStringLiteral("w"));
    ini.UpdateFile();
    QCOMPARE(fileBytes(file), QByteArray("[a]\r\nx=1\r\n\r\n[other]\r\nk=w\r\n\r\n"));
}

// The handler receives the later section's name and both line lists. Returning true keeps the
// earlier section, false the later one.
void tst_IniEngine::duplicateSectionHandlerDecides()
{
    for (const bool keepEarlier : { true, false }) {
        // Both files are written anew in each round. The engine of the first round ends with a
        // pending change, which its destructor writes to first.ini.
        const QString first = fixture("[a]\nx=1\n[b]\nk=v\n", QStringLiteral("first.ini"));
        const QString second = fixture("[A]\nx=2\n", QStringLiteral("second.ini"));
        TIniEngine ini(first);
        QStringList calls;
        ini.OnDuplicateSection = [&](const QString& name, TLineList& earlier, TLineList& later) {
            calls.append(name + QLatin1Char(':') + earlier.line(0) + QLatin1Char('/') + later.line(0));
            return keepEarlier;
        };
        ini.LoadFile(second);
        QCOMPARE(calls, QStringList { "A:x=1/x=2" });
        // A duplicate met by LoadFile marks the engine as changed, whichever of the two survives.
        // One met while the constructor loads its own file does not.
        QVERIFY(ini.HasChanged());
        QCOMPARE(ini.ReadString(QStringLiteral("a"), QStringLiteral("x"), QString()),
            keepEarlier ? QStringLiteral("1") : QStringLiteral("2"));
        // The survivor keeps its place in the list.
        QCOMPARE(sectionNames(ini), keepEarlier ? (QStringList { "a", "b" }) : (QStringList { "b", "A" }));
    }
}

// The handler may edit the lists before it decides. Here it copies the later lines into the
// earlier section and keeps that one: y=2 is appended, x=3 replaces x=1, and the result is x=3,
// y=2.
void tst_IniEngine::duplicateSectionHandlerMayMergeLines()
{
    const QString file = fixture("[s]\nx=1\n[t]\n[S]\ny=2\nx=3\n");
    TIniEngine ini { QString() };
    ini.OnDuplicateSection = [](const QString&, TLineList& earlier, TLineList& later) {
        for (int i = 0; i < later.count(); ++i) {
            // A negative index means the name is not in the earlier section yet, so the line is
            // added instead of replaced.
            const int at = earlier.indexOfName(later.name(i));
            if (at < 0)
                earlier.append(later.line(i));
            else
                earlier.setLine(at, later.line(i));
        }
        return true;
    };
    ini.LoadFile(file);
    QCOMPARE(sectionLines(ini, QStringLiteral("s")), (QStringList { "x=3", "y=2" }));
    QCOMPARE(sectionNames(ini), (QStringList { "s", "t" }));
}

void tst_IniEngine::threeDuplicatesDecidedPairByPair()
{
    const QString file = fixture("[d]\nn=1\n[D]\nn=2\n[d]\nn=3\n");
    TIniEngine ini { QString() };
    QStringList calls;
    // Keep the later of the first pair, then the earlier: the second section survives.
    ini.OnDuplicateSection = [&](const QString&, TLineList& earlier, TLineList& later) {
        calls.append(earlier.line(0) + QLatin1Char('/') + later.line(0));
        // The size is 1 in the first call, giving false, so n=1 goes. It is 2 in the second,
        // giving true, so n=2 stays and n=3 goes.
        return calls.size() == 2;
    };
    ini.LoadFile(file);
    QCOMPARE(calls, (QStringList { "n=1/n=2", "n=2/n=3" }));
    QCOMPARE(sectionNames(ini), QStringList { "D" });
    QCOMPARE(ini.ReadString(QStringLiteral("d"), QStringLiteral("n"), QString()), QStringLiteral("2"));
}

// LoadFile appends to what is already loaded. New sections alone do not set the changed flag, but
// a section dropped as a duplicate does.
void tst_IniEngine::loadFileAppendsAndFlagsDroppedSection()
{
    const QString first = fixture("[a]\nx=1\n", QStringLiteral("first.ini"));
    const QString fresh = fixture("[b]\ny=2\n", QStringLiteral("fresh.ini"));
    const QString dup = fixture("[B]\ny=3\n", QStringLiteral("dup.ini"));
    TIniEngine ini(first);
    ini.LoadFile(fresh);
    QVERIFY(!ini.HasChanged());
    QCOMPARE(sectionNames(ini), (QStringList { "a", "b" }));
    // A missing file is skipped without an error and leaves both the sections and the flag alone.
    ini.LoadFile(path(QStringLiteral("missing.ini")));
    QVERIFY(!ini.HasChanged());
    ini.LoadFile(dup);
    QVERIFY(ini.HasChanged());
    QCOMPARE(ini.ReadString(QStringLiteral("b"), QStringLiteral("y"), QString()), QStringLiteral("2"));
}

// The engine remembers where its last search ended and starts the next one there, going round the
// list. These checks fix that position after a hit, a wrap, a miss, an insertion and a removal.
void tst_IniEngine::sectionSearchPositions()
{
    TIniEngine ini(fixture("[a]\nk=a\n[b]\nk=b\n[c]\nk=c\n"));
    QCOMPARE(ini.LastSectionIndex(), 0);
    QCOMPARE(ini.ReadString(QStringLiteral("C"), QStringLiteral("k"), QString()), QStringLiteral("c"));
    QCOMPARE(ini.LastSectionIndex(), 2);
    // A search from 2 wraps round to find b.
    QCOMPARE(ini.ReadString(QStringLiteral("b"), QStringLiteral("k"), QString()), QStringLiteral("b"));
    QCOMPARE(ini.LastSectionIndex(), 1);
    // A miss ends on the section just before the start.
    QCOMPARE(ini.ReadString(QStringLiteral("zz"), QStringLiteral("k"), QStringLiteral("-")), QStringLiteral("-"));
    // The search began at 1 and went through 1, 2 and 0 before giving up, so it rests on 0.
    QCOMPARE(ini.LastSectionIndex(), 0);
    ini.WriteString(QStringLiteral("d"), QStringLiteral("k"), QStringLiteral("d"));
    QCOMPARE(ini.LastSectionIndex(), 3);
    // Removing the section the search stood on brings the position back inside the list.
    ini.RemoveSection(QStringLiteral("D"));
    // The position was 3 and the list is now three long, with 2 as its last index, so it returns
    // to 0.
    QCOMPARE(ini.LastSectionIndex(), 0);
    QCOMPARE(ini.ReadString(QStringLiteral("c"), QStringLiteral("k"), QString()), QStringLiteral("c"));
    // The section list's own position is independent of the engine's.
    QCOMPARE(ini.SectionList().LastFoundIndex, 0);
}

// The section list keeps a search position of its own, LastFoundIndex, which ListSectionLines and
// ListKeyNames move. ReadString and WriteString use the engine's position instead.
void tst_IniEngine::sectionListSearchPositions()
{
    TIniEngine ini(fixture("[a]\nk=a\n[b]\nk=b\n[c]\nk=c\n"));
    TSectionList& list = ini.SectionList();
    QCOMPARE(sectionLines(ini, QStringLiteral("c")), QStringList { "k=c" });
    QCOMPARE(list.LastFoundIndex, 2);
    QCOMPARE(ini.LastSectionIndex(), 0);
    QStringList names;
    ini.ListKeyNames(QStringLiteral("A"), names);
    QCOMPARE(list.LastFoundIndex, 0);
    QCOMPARE(list.indexOf(QStringLiteral("B")), 1);
    QCOMPARE(list.LastFoundIndex, 1);
    QCOMPARE(list.indexOf(QStringLiteral("none")), -1);
    // A miss leaves this position where the last hit put it, unlike the engine's own, which moves
    // even when nothing is found.
    QCOMPARE(list.LastFoundIndex, 1);
    // A position left outside the list does not break the search.
    list.LastFoundIndex = 99;
    QCOMPARE(list.indexOf(QStringLiteral("c")), 2);
    // The position stood on c at 2. With a gone the list is one shorter, the position reads 0, and
    // c is now found at 1.
    ini.RemoveSection(QStringLiteral("a"));
    QCOMPARE(list.LastFoundIndex, 0);
    QCOMPARE(list.indexOf(QStringLiteral("c")), 1);
}

// The faster search must keep the promises of the plain one: the same hits, the same case folding
// and the same positions, also after sections were added, removed or loaded.
void tst_IniEngine::longSectionListSearch()
{
    // Enough sections for the engine to search by hash; it must find what a plain search finds.
    QByteArray content;
    for (int i = 0; i < 40; ++i)
        content += "[Sec" + QByteArray::number(i) + "]\nk=" + QByteArray::number(i) + "\n";
    TIniEngine ini(fixture(content));
    const QString k = QStringLiteral("k");
    QCOMPARE(ini.ReadString(QStringLiteral("sec30"), k, QString()), QStringLiteral("30"));
    QCOMPARE(ini.LastSectionIndex(), 30);
    QCOMPARE(ini.ReadString(QStringLiteral("SEC5"), k, QString()), QStringLiteral("5"));
    QCOMPARE(ini.LastSectionIndex(), 5);
    QCOMPARE(ini.ReadString(QStringLiteral("Sec40"), k, QStringLiteral("-")), QStringLiteral("-"));
    // A miss has to leave the position a full walk would leave: starting at 5 and going round 40
    // sections, it ends on 4.
    QCOMPARE(ini.LastSectionIndex(), 4);

    ini.WriteString(QStringLiteral("kilo"), k, QStringLiteral("v"));
    // The 40 sections hold the indexes 0 to 39, so the new one lands on 40.
    QCOMPARE(ini.LastSectionIndex(), 40);
    QCOMPARE(ini.ReadString(QStringLiteral("sec0"), k, QString()), QStringLiteral("0"));
    // The Kelvin sign again, now in a section name: it must fold to "k" in the hash search as
    // well, or kilo would not be found.
    QCOMPARE(ini.ReadString(QString::fromUtf8("\xE2\x84\xAAILO"), k, QString()), QStringLiteral("v"));

    ini.RemoveSection(QStringLiteral("SEC0"));
    QCOMPARE(ini.ReadString(QStringLiteral("sec39"), k, QString()), QStringLiteral("39"));
    // Removing the first section moves every later one down by one, so Sec39 is now at 38. A
    // lookup that kept the old indexes would be off by one here.
    QCOMPARE(ini.LastSectionIndex(), 38);
    // The removed name must be forgotten as well, and not lead to the section that took its place.
    QCOMPARE(ini.ReadString(QStringLiteral("sec0"), k, QStringLiteral("-")), QStringLiteral("-"));

    // Adds a name beyond ASCII to the long list. It must be found in another case, and plain names
    // must still be found beside it.
    ini.WriteString(QString::fromUtf8("\xC3\x84rger"), k, QStringLiteral("1"));
    QCOMPARE(ini.ReadString(QString::fromUtf8("\xC3\xA4RGER"), k, QString()), QStringLiteral("1"));
    QCOMPARE(ini.ReadString(QStringLiteral("sec20"), k, QString()), QStringLiteral("20"));

    QCOMPARE(sectionLines(ini, QStringLiteral("SEC21")), QStringList { "k=21" });
    // Sec21 stands at 20 because Sec0 was removed above.
    QCOMPARE(ini.SectionList().LastFoundIndex, 20);

    ini.LoadFile(fixture("[SEC7]\nk=x\n[new]\nk=n\n", QStringLiteral("more.ini")));
    QCOMPARE(ini.ReadString(QStringLiteral("sec7"), k, QString()), QStringLiteral("7"));
    QCOMPARE(ini.ReadString(QStringLiteral("NEW"), k, QString()), QStringLiteral("n"));
    // 40 sections less Sec0, plus kilo, the non-ASCII one and new, make 42. SEC7 was dropped as a
    // duplicate of Sec7.
    QCOMPARE(ini.SectionList().count(), 42);
}

void tst_IniEngine::writeString_data()
{
    // clang-format off
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    // What ReadString gives before the write; "-" is the default and means the key is missing.
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("missing file gets three lines") << false << QByteArray() << QStringList() << "s" << "k" << "-"
                                                   << "v" << true << QByteArray("[s]\r\nk=v\r\n\r\n");
    // Not in the written form, so any rewrite would show.
    const QByteArray unwritten("\n[s]\nKey=v\n\n[empty]\n");
    // The key matches exactly and the value is equal, so nothing counts as changed and UpdateFile
    // leaves the file as it is. The section's spelling plays no part: S finds [s].
    QTest::newRow("same value changes nothing")
        << true << unwritten << QStringList { "s", "empty" } << "S" << "Key" << "v" << "v" << false << unwritten;
    // An equal value is not enough: the key is stored as the caller spells it, so a different case
    // is a change and the line becomes KEY=v.
    QTest::newRow("key under another case is rewritten")
        << true << QByteArray("[s]\nkey=v\n") << QStringList { "s" } << "s" << "KEY" << "v" << "v" << true
        << QByteArray("[s]\r\nKEY=v\r\n\r\n");
    // Only the line that ReadString finds is replaced. The second k and the line between keep
    // their places.
    QTest::newRow("first of duplicate keys replaced")
        << true << QByteArray("[s]\nk=1\nother\nk=2\n") << QStringList { "s" } << "s" << "k" << "1" << "3" << true
        << QByteArray("[s]\r\nk=3\r\nother\r\nk=2\r\n\r\n");
    // clang-format on
}

void tst_IniEngine::writeString()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, sections);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, old);
    QFETCH(QString, value);
    QFETCH(bool, changed);
    QFETCH(QByteArray, written);
    const QString file = exists ? fixture(content) : path(QStringLiteral("new.ini"));

    TIniEngine ini(file);
    QCOMPARE(sectionNames(ini), sections);
    QCOMPARE(ini.ReadString(section, key, QStringLiteral("-")), old);
    // Opening and reading must not create the file; it appears only with the first write.
    QCOMPARE(QFile::exists(file), exists);
    ini.WriteString(section, key, value);
    QCOMPARE(ini.HasChanged(), changed);
    QCOMPARE(ini.ReadString(section, key, QString()), value);
    ini.UpdateFile();
    QVERIFY(!ini.HasChanged());
    QCOMPARE(fileBytes(file), written);
}

// With an empty key WriteString stores nothing and removes the named section instead. The
// exception is a call with all three texts empty, which writes the file, so removing the section
// with the empty name this way takes a value that is not empty.
void tst_IniEngine::writeStringWithEmptyKey()
{
    const QString file = fixture("[]\nk=0\n[s]\nk=1\n[t]\nk=2\n");
    TIniEngine ini(file);
    ini.WriteString(QStringLiteral("s"), QString(), QString());
    QCOMPARE(sectionNames(ini), (QStringList { "", "t" }));
    QVERIFY(ini.HasChanged());
    // Section, key and value all empty: write the file now.
    ini.WriteString(QString(), QString(), QString());
    QVERIFY(!ini.HasChanged());
    QCOMPARE(fileBytes(file), QByteArray("[]\r\nk=0\r\n\r\n[t]\r\nk=2\r\n\r\n"));
    // Only a value: the section with the empty name goes, the value is ignored.
    ini.WriteString(QString(), QString(), QStringLiteral("ignored"));
    QCOMPARE(sectionNames(ini), QStringList { "t" });
    ini.WriteString(QStringLiteral("t"), QString(), QStringLiteral("ignored"));
    QCOMPARE(sectionNames(ini), QStringList());
    ini.UpdateFile();
    QCOMPARE(fileBytes(file), QByteArray());
}

// RemoveKey adds the section it is asked about if it is missing. This is harmless to the file: the
// changed flag stays off, and a section without lines is skipped on writing.
void tst_IniEngine::removeKeyAddsEmptySectionNeverWritten()
{
    const QString file = fixture("[s]\nk=1\n");
    TIniEngine ini(file);
    ini.RemoveKey(QStringLiteral("ghost"), QStringLiteral("k"));
    QCOMPARE(sectionNames(ini), (QStringList { "s", "ghost" }));
    QVERIFY(!ini.HasChanged());
    ini.WriteString(QStringLiteral("s"), QStringLiteral("m"), QStringLiteral("2"));
    ini.UpdateFile();
    QCOMPARE(fileBytes(file), QByteArray("[s]\r\nk=1\r\nm=2\r\n\r\n"));
}

void tst_IniEngine::removeSectionAndKey()
{
    const QString file = fixture("[s]\nk=1\nm=2\n[t]\nx=1\n");
    TIniEngine ini(file);
    // Removing a key or a section that is not there must not set the flag, or the file would be
    // rewritten for nothing.
    ini.RemoveKey(QStringLiteral("s"), QStringLiteral("none"));
    ini.RemoveSection(QStringLiteral("none"));
    QVERIFY(!ini.HasChanged());
    ini.RemoveKey(QStringLiteral("S"), QStringLiteral("K"));
    QVERIFY(ini.HasChanged());
    ini.RemoveSection(QStringLiteral("T"));
    ini.UpdateFile();
    QCOMPARE(fileBytes(file), QByteArray("[s]\r\nm=2\r\n\r\n"));
}

// The list calls treat their target differently: ListSectionNames replaces its content, while
// ListKeyNames, ListSectionLines and ListAllLines append to it. The "kept" and "replaced" entries
// make the difference visible.
void tst_IniEngine::listOperations()
{
    TIniEngine ini(fixture("[s]\nk=1\nnote\n=e\nK2 =2\n[empty]\n[t]\nx=1\n"));
    QStringList keys { "kept" };
    ini.ListKeyNames(QStringLiteral("S"), keys);
    // One entry per line, not per key: "note" has no equals sign and "=e" has no name, so both
    // give an empty string. "K2 " keeps its blank.
    QCOMPARE(keys, (QStringList { "kept", "k", "", "", "K2 " }));
    ini.ListKeyNames(QStringLiteral("none"), keys);
    // An unknown section adds nothing and leaves the five entries alone.
    QCOMPARE(keys.size(), 5);

    QStringList names { "replaced" };
    ini.ListSectionNames(names);
    QCOMPARE(names, (QStringList { "s", "empty", "t" }));

    QStringList lines { "kept" };
    ini.ListSectionLines(QStringLiteral("t"), lines);
    QCOMPARE(lines, (QStringList { "kept", "x=1" }));

    QStringList all { "kept" };
    ini.ListAllLines(all);
    // This is the layout used for writing as well: header, lines, then one empty entry as
    // separator. The section without lines is left out, header included.
    QCOMPARE(all, (QStringList { "kept", "[s]", "k=1", "note", "=e", "K2 =2", "", "[t]", "x=1", "" }));
}

// A write stores the engine's own layout and not the original one. The orphan line, the empty
// lines and the section without lines disappear, line ends become CR LF, and each section is
// followed by one empty line.
void tst_IniEngine::writeNormalisesLayout()
{
    const QString file = fixture("orphan=1\n\n[s]\n\n\nk=1\n[empty]\n\n[t]\r\nx=1");
    TIniEngine ini(file);
    ini.WriteString(QStringLiteral("t"), QStringLiteral("y"), QStringLiteral("2"));
    ini.UpdateFile();
    QCOMPARE(fileBytes(file), QByteArray("[s]\r\nk=1\r\n\r\n[t]\r\nx=1\r\ny=2\r\n\r\n"));
}

// The input already has the written layout, so the replaced line must be the only difference.
// Trailing blanks, tabs, backslashes, the repeated key, the header's spelling and lines without an
// equals sign all have to come through.
void tst_IniEngine::roundTripKeepsUntouchedLinesByteForByte()
{
    const QByteArray before = "[Pondrel]\r\n"
                              "; chosen in the settings dialog\r\n"
                              "CurrentList=/home/u/lists/work.pntl\r\n"
                              "OnAppStart = /home/u/start.pnts \r\n"
                              "currentlist=second occurrence\r\n"
                              "\t indented=tab\r\n"
                              "\r\n"
                              "[Foreign Tool]\r\n"
                              "Geometry=@ByteArray(\\x1\\0)\r\n"
                              "path=C:\\dir\\file.txt\r\n"
                              "\xC3\xBC"
                              "ber=gr\xC3\xBC\xC3\x9F"
                              "e\r\n"
                              "no equals here\r\n"
                              "\r\n";
    const QString file = fixture(before);
    {
        TIniEngine ini(file);
        ini.WriteString(QStringLiteral("pondrel"), QStringLiteral("CurrentList"), QStringLiteral("/new.pntl"));
        ini.UpdateFile();
    }
    QByteArray expected = before;
    expected.replace("CurrentList=/home/u/lists/work.pntl", "CurrentList=/new.pntl");
    QCOMPARE(fileBytes(file), expected);
}

// Rows with bytes that do not survive being decoded to text and encoded again. Invalid UTF-8 reads
// as U+FFFD, so it can return to the file intact only if the engine keeps the original bytes.
void tst_IniEngine::roundTripKeepsOddBytes_data()
{
    QTest::addColumn<QByteArray>("line");
    // The length 8 is needed because of the NULs: "nul=a" is five bytes, then come NUL, "b" and
    // NUL.
    QTest::newRow("NUL bytes") << QByteArray("nul=a\0b\0", 8);
    QTest::newRow("invalid UTF-8") << QByteArray("bad=\xFF\xFE\xC3(\x80");
    QTest::newRow("overlong encoding") << QByteArray("over=\xC0\xAF");
    QTest::newRow("lone surrogate encoded") << QByteArray("sur=\xED\xA0\x80");
    QTest::newRow("byte-order mark inside a line") << QByteArray("bom=\xEF\xBB\xBFx");
    // Code 26 is left out on purpose, as it would end the text.
    QTest::newRow("control characters") << QByteArray("ctl=\x01\x02\x1B[0m\t");
}

void tst_IniEngine::roundTripKeepsOddBytes()
{
    QFETCH(QByteArray, line);
    const QByteArray before = "[s]\r\n" + line + "\r\nk=1\r\n\r\n";
    const QString file = fixture(before);
    {
        TIniEngine ini(file);
        // Changes the neighbouring key so that the file really is rewritten with the odd line in
        // it. Without a change nothing would be written and the test would prove nothing.
        ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2"));
        ini.UpdateFile();
    }
    QCOMPARE(fileBytes(file), "[s]\r\n" + line + "\r\nk=2\r\n\r\n");
}

void tst_IniEngine::hugeSingleLine()
{
    // 20 MiB, about forty times the engine's default buffer of 524287 bytes, so the line has to be
    // put together from many reads.
    const QByteArray value(20 * 1024 * 1024, 'x');
    const QString file = fixture("[s]\r\nbig=" + value + "\r\n\r\n[t]\r\nk=1\r\n\r\n");
    {
        TIniEngine ini(file);
        QCOMPARE(ini.ReadString(QStringLiteral("s"), QStringLiteral("big"), QString()).size(), value.size());
        // The change is in the other section, so the huge line passes through the writer
        // untouched.
        ini.WriteString(QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("2"));
        ini.UpdateFile();
    }
    QCOMPARE(fileBytes(file), "[s]\r\nbig=" + value + "\r\n\r\n[t]\r\nk=2\r\n\r\n");

    // A single line with no end at all, nor a header: nothing to read, no failure.
    const QString headless = fixture(value, QStringLiteral("headless.ini"));
    TIniEngine ini(headless);
    QCOMPARE(sectionNames(ini), QStringList());
}

// Compares ListAllLines with a slow, simple parser on 400 small generated texts. The parser below
// restates the reading rules, so a deliberate change to those rules has to be made in both places.
void tst_IniEngine::randomTextsParseLikeReference()
{
    // Line ends falling anywhere, also across the reader's sixteen-byte blocks, read
    // exactly as a plain byte-by-byte reading of the rules gives them.
    const auto reference = [](QByteArray text) {
        // Code 26 is handled first: all that follows it is cut off, and the line it interrupts
        // counts as the last one.
        const qsizetype eof = text.indexOf('\x1A');
        if (eof >= 0)
            text.truncate(eof);
        QList<QByteArray> lines;
        QByteArray line;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c != '\r' && c != '\n') {
                line += c;
                continue;
            }
            lines.append(line);
            line.clear();
            // A CR directly followed by LF is one line end, so the LF is skipped. A CR on its own,
            // or an LF on its own, also ends a line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        // A last line without a line end still counts.
        if (!line.isEmpty())
            lines.append(line);
        // A list of pairs and not a map, because the order of the sections matters and duplicates
        // must still be there for the step that picks the first.
        QList<QPair<QByteArray, QList<QByteArray>>> sections;
        for (const QByteArray& l : lines) {
            if (l.isEmpty())
                continue;
            // Both brackets must be the outermost characters: "[aA]" gives the name "aA" and "[]"
            // the empty name. Any other line goes to the current section, or is dropped if there
            // is none yet.
            if (l.size() >= 2 && l.front() == '[' && l.back() == ']')
                sections.append({ l.mid(1, l.size() - 2), {} });
            else if (!sections.isEmpty())
                sections.last().second.append(l);
        }
        QStringList all;
        QList<QByteArray> seen;
        for (const auto& section : sections) {
            if (seen.contains(section.first.toLower()))
                continue;
            // Noted before the check for emptiness, so an empty section still hides a later
            // duplicate: "[a]", "[A]", "b" on three lines yields nothing at all.
            seen.append(section.first.toLower());
            if (section.second.isEmpty())
                continue;
            all.append(QString::fromUtf8("[" + section.first + "]"));
            for (const QByteArray& l : section.second)
                all.append(QString::fromUtf8(l));
            all.append(QString());
        }
        return all;
    };

    // Repeated characters come up more often. Few letters in both cases make duplicate sections
    // likely, and brackets, equals signs and line ends are frequent enough to form real headers,
    // keys and CR LF pairs.
    const char alphabet[] = "aaaaaAAbb====[[]] \r\r\n\n\n\x1A";
    // A fixed seed gives the same 400 texts on every run, so a failure can be repeated.
    quint32 seed = 20240601;
    const auto next = [&seed]() {
        // Unsigned arithmetic wraps by definition, which is what this generator relies on. The
        // lowest eight bits are thrown away because they repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 400; ++round) {
        QByteArray text;
        // Lengths run from 0 to 119, so the empty file is among the cases.
        const int size = int(next() % 120);
        for (int i = 0; i < size; ++i)
            text += alphabet[next() % (sizeof alphabet - 1)];
        const QString file = fixture(text);
        TIniEngine ini(file);
        QStringList all;
        ini.ListAllLines(all);
        // The text is percent-encoded in the message so that CR, LF and code 26 can be told apart.
        QVERIFY2(all == reference(text), text.toPercentEncoding().constData());
    }
}

// With one byte per read every boundary is hit, including the one between CR and LF. Seven and
// 1000 bytes split lines at varying places.
void tst_IniEngine::smallBufferSizes_data()
{
    QTest::addColumn<int>("bufferSize");
    QTest::newRow("one byte") << 1;
    QTest::newRow("seven bytes") << 7;
    QTest::newRow("1000 bytes") << 1000;
    QTest::newRow("engine default") << 524287;
    QTest::newRow("platform default") << 0;
}

// The buffer size must not show in the result. The same content is loaded and written with each
// size and compared byte by byte with the expected text.
void tst_IniEngine::smallBufferSizes()
{
    QFETCH(int, bufferSize);
    // A section longer than any buffer, between short ones, with lines changed inside it.
    QByteArray big;
    for (int i = 0; i < 3000; ++i)
        big += "key" + QByteArray::number(i) + "=/some/path/to/file" + QByteArray::number(i) + ".txt\r\n";
    const QByteArray content = "[s]\r\nk=1\r\nlong line that spans several chunks=" + QByteArray(100, 'v')
        + "\r\n\r\n[big]\r\n" + big + "\r\n[t]\r\nx=1\r\n\r\n";
    const QString source = fixture(content, QStringLiteral("source.ini"));
    const QString target = path(QStringLiteral("target.ini"));
    // Started without a file so that BufferSize is set before the first byte is read.
    TIniEngine ini { QString() };
    ini.BufferSize = bufferSize;
    ini.LoadFile(source);
    // Switching the path discards the loaded sections and reads the new file. That one does not
    // exist, so the list is empty, and with no change pending nothing is written.
    ini.SetFilePath(target);
    QCOMPARE(sectionNames(ini), QStringList());
    // Loaded again, now with the target as the file to write to. Loading alone does not mark a
    // change, and neither do the next two calls, which write an equal value and remove a missing
    // key.
    ini.LoadFile(source);
    ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("1"));
    ini.RemoveKey(QStringLiteral("s"), QStringLiteral("none"));
    QVERIFY(!ini.HasChanged());
    ini.WriteString(QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("2"));
    ini.WriteString(QStringLiteral("big"), QStringLiteral("key1500"), QStringLiteral("changed"));
    ini.UpdateFile();
    QByteArray expected = content;
    expected.replace("key1500=/some/path/to/file1500.txt", "key1500=changed");
    // A new key goes to the end of its section, here after the long line. The pattern ends with
    // [big] so that it matches only at the end of that line of v characters.
    expected.replace("v\r\n\r\n[big]", "v\r\nn=2\r\n\r\n[big]");
    QCOMPARE(fileBytes(target), expected);
}

// Changes pending for the old file are saved there before the new one is loaded. Afterwards the
// engine holds only the new file's sections, with the flag off and the search position back at 0.
void tst_IniEngine::setFilePathWritesPendingChanges()
{
    const QString first = fixture("[s]\nk=1\n", QStringLiteral("first.ini"));
    const QString second = fixture("[t]\nx=9\n", QStringLiteral("second.ini"));
    TIniEngine ini(first);
    ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2"));
    ini.SetFilePath(second);
    QVERIFY(!ini.HasChanged());
    QCOMPARE(ini.FilePath(), second);
    QCOMPARE(fileBytes(first), QByteArray("[s]\r\nk=2\r\n\r\n"));
    QCOMPARE(sectionNames(ini), QStringList { "t" });
    QCOMPARE(ini.LastSectionIndex(), 0);
}

// Without a path there is nowhere to write. UpdateFile then counts the changes as dealt with,
// creates no file and raises no error.
void tst_IniEngine::updateFileWithoutPathClearsFlag()
{
    TIniEngine ini { QString() };
    ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
    QVERIFY(ini.HasChanged());
    ini.UpdateFile();
    QVERIFY(!ini.HasChanged());
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList());
}

void tst_IniEngine::unreadableFileGivesOpenError()
{
    const QString file = path(QStringLiteral("unreadable.ini"));
    const UnreadableFile unreadableFile(file);
    QVERIFY(unreadableFile.ready());
    // The file is read in the constructor, so the constructor itself throws. A file that exists
    // but cannot be opened is an error, unlike a missing one.
    EXPECT_FILE_ERROR(TIniEngine ini(file), QStringLiteral("Unable to open file \"%1\": ").arg(file));
}

// A failed LoadFile must leave the engine as it was: the sections loaded before stay, and the flag
// stays off.
void tst_IniEngine::loadFileOfUnreadableFileGivesOpenError()
{
    const QString file = fixture("[s]\nk=1\n");
    const QString unreadable = path(QStringLiteral("unreadable.ini"));
    const UnreadableFile unreadableFile(unreadable);
    QVERIFY(unreadableFile.ready());
    TIniEngine ini(file);
    QVERIFY_THROWS_EXCEPTION(EFileError, ini.LoadFile(unreadable));
    QCOMPARE(sectionNames(ini), QStringList { "s" });
    QVERIFY(!ini.HasChanged());
}

// A folder is no file: it loads nothing and reads give their defaults, as a missing file.
void tst_IniEngine::folderCountsAsNoFile()
{
    const QString folder = path(QStringLiteral("folder.ini"));
    QVERIFY(QDir().mkpath(folder));
    TIniEngine ini(folder);
    QCOMPARE(ini.ReadString("s", "k", "default"), QString("default"));
    QVERIFY(!ini.HasChanged());
    // LoadFile follows the same rule as the constructor and does not throw for a folder.
    ini.LoadFile(folder);
    QCOMPARE(sectionNames(ini), QStringList());
}

void tst_IniEngine::uncreatableFileGivesCreateError()
{
    // The parent is a regular file: no one, root included, can create a file below it.
    const QString parent = fixture("not a folder", QStringLiteral("plain"));
    const QString file = parent + QStringLiteral("/settings.ini");
    // Opening does not fail: nothing exists at this path, so it is treated like any missing file.
    // The trouble shows only on writing.
    TIniEngine ini(file);
    ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_FILE_ERROR(ini.UpdateFile(), QStringLiteral("Unable to create file \"%1\": ").arg(file));
    // The flag must stay on after a failed write, or the change would count as saved and no later
    // call would try again.
    QVERIFY(ini.HasChanged());
    QCOMPARE(fileBytes(parent), QByteArray("not a folder"));
    // The destructor tries once more, and only warns.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unable to create file")));
}

// The old file must survive a failed write byte for byte, with no partial file beside it, and the
// engine must keep its changes for another attempt.
void tst_IniEngine::failedWriteLeavesOldFile()
{
    const QByteArray old("[s]\r\nk=1\r\n\r\n");
    const QString file = fixture(old);
    TIniEngine ini(file);
    // The value is 256 KiB, four times the 64 KiB limit set below, so writing gets well under way
    // before it fails.
    ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QString(256 * 1024, QLatin1Char('x')));
    {
#ifdef Q_OS_WIN
        // Another program holds the file open: the new content cannot replace it.
        HeldOpen fault(file);
        QVERIFY(fault.active());
#else
        // The new content is larger than the process may write: the write fails half way.
        FileSizeLimit fault(64 * 1024);
        if (!fault.active())
            QSKIP("cannot lower the file size limit");
#endif
        QVERIFY_THROWS_EXCEPTION(EFileError, ini.UpdateFile());
    }
    QVERIFY(ini.HasChanged());
    QCOMPARE(fileBytes(file), old);
    // Hidden files are listed too, so that a temporary file left behind by the failed write would
    // be noticed.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "test.ini" });

    // Once writing is possible again the same engine writes its content.
    ini.UpdateFile();
    QVERIFY(!ini.HasChanged());
    // The 11 extra bytes are "[s]" with its line end (5), "k=" (2), the line end after the value
    // (2) and the empty line (2).
    QCOMPARE(fileBytes(file).size(), 256 * 1024 + 11);
}

// An exception that leaves a destructor ends the program, so a write that fails there may only be
// reported as a warning.
void tst_IniEngine::destructorSwallowsWriteError()
{
    const QString file = fixture("x", QStringLiteral("plain")) + QStringLiteral("/settings.ini");
    // Has to be announced before the message is logged. Qt Test also fails the test if the message
    // never comes, so this line checks that the warning is given.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unable to create file")));
    {
        TIniEngine ini(file);
        ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
    }
}

// A line break in a value would let it plant lines of its own, even whole sections, in the
// file (a path named "a\nOnAppStart=x.pnts" would set the start script). The message names
// what holds the break.
void tst_IniEngine::lineBreaksAreRefused_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    // Code 26 is added as a character because "\x1Ab" in a literal would be read as one longer hex
    // escape. It is refused like a line break, since reading stops at it and everything behind it
    // in the file would be lost.
    const QString endOfText = QString("/a") + QChar(26) + "b";
    QTest::newRow("LF in a value")
        << "pondrel"
        << "CurrentList"
        << "/a\nOnAppStart=/evil.pnts"
        << "\"/a\nOnAppStart=/evil.pnts\" cannot be stored under \"CurrentList\": it holds a line break";
    QTest::newRow("CR in a value") << "pondrel"
                                   << "CurrentList"
                                   << "/a\r[other]"
                                   << "\"/a\r[other]\" cannot be stored under \"CurrentList\": it holds a line break";
    QTest::newRow("end-of-text mark in a value")
        << "pondrel"
        << "CurrentList" << endOfText
        << "\"" + endOfText + "\" cannot be stored under \"CurrentList\": it holds a line break";
    QTest::newRow("LF in a key") << "pondrel"
                                 << "Current\nList"
                                 << "/a"
                                 << "The key \"Current\nList\" cannot be stored: it holds a line break";
    // With breaks in both, the key is the one reported: it is checked before the value.
    QTest::newRow("CR in a key, and in the value")
        << "pondrel"
        << "Current\rList"
        << "/a\r"
        << "The key \"Current\rList\" cannot be stored: it holds a line break";
    QTest::newRow("LF in a section") << "pon\ndrel"
                                     << "CurrentList"
                                     << "/a"
                                     << "The section name \"pon\ndrel\" cannot be stored: it holds a line break";
    // The section comes before the key, so the order of the checks is section, key, value.
    QTest::newRow("end-of-text mark in a section, LF in the key")
        << QString("pon") + QChar(26) << "Current\nList"
        << "/a"
        << "The section name \"pon" + QString(QChar(26)) + "\" cannot be stored: it holds a line break";
    // An empty key normally removes the section. The value is checked before that happens, so the
    // call is refused and [pondrel] stays.
    QTest::newRow("LF with an empty key") << "pondrel"
                                          << ""
                                          << "\n"
                                          << "\"\n\" cannot be stored under \"\": it holds a line break";
}

void tst_IniEngine::lineBreaksAreRefused()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, message);
    const QByteArray before = "[pondrel]\r\nCurrentList=/old.pntl\r\n\r\n";
    const QString file = fixture(before);
    {
        TIniEngine ini(file);
        EXPECT_ERROR(EIniValueError, ini.WriteString(section, key, value), message);
        // The refusal comes before anything is stored: no flag is set, the old value is still
        // readable, and the UpdateFile below leaves the file as it was.
        QVERIFY(!ini.HasChanged());
        QCOMPARE(ini.ReadString("pondrel", "CurrentList", "-"), QString("/old.pntl"));
        ini.UpdateFile();
    }
    QCOMPARE(fileBytes(file), before);
}

// Runs the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(tst_IniEngine)
#include "tst_IniEngine.moc"
