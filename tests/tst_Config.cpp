// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "ConfigHome.h"
#include "TestFiles.h"
#include "config/uConfig.h"
#include "platform/uFileError.h"
#include "platform/uPlatform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Sets or clears an environment variable for the span of one test.
class EnvOverride final {
public:
    // Takes both the old value and whether the variable was set, because qgetenv() returns an
    // empty array in either case. The initialisers run before the body changes the variable. With
    // set false the variable is cleared and value is ignored.
    EnvOverride(const char* name, const QByteArray& value, bool set = true)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    // Puts back the exact earlier state: a variable that was unset is unset again, not left behind
    // as an empty string, which could read differently to code under test.
    ~EnvOverride()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object. The callers pass string
    // literals, which do.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

class tst_Config final : public QObject {
    Q_OBJECT

private slots:
    void init();

    void location_data();
    void location();
    void createFolderWithMissingParents();
    void staleSavesAreRemoved();
    void missingFileReadsEmpty();
    void valuesStoredWhole_data();
    void valuesStoredWhole();
    void capitalisedSectionReadsAlike();
    void headerKeepsFirstSpelling_data();
    void headerKeepsFirstSpelling();
    void keysInOrderOfFirstWrite();
    void otherContentSurvivesWrites();
    void writeWithoutFolderFails();

private:
    QString file() const { return m_dir.filePath(QStringLiteral("Wendle.cfg")); }
    QTemporaryDir m_dir;
};

// The folder is shared by all tests of the class and just this one file is removed before each
// test or data row. Tests that need folders work in subfolders with names of their own.
void tst_Config::init()
{
    QVERIFY(m_dir.isValid());
    QFile::remove(file());
}

#ifdef Q_OS_WIN
// The AppData value of the user's Shell Folders key, read as it is: its letter case, a
// trailing separator and all.
void tst_Config::location_data()
{
    QTest::addColumn<QString>("appData"); // "<unset>" leaves the value out
    QTest::addColumn<QString>("expected");

    // The expected path is built from the value found on the machine, so the row does not depend
    // on the name of the user's profile.
    const QString own = AppDataOverride::key().value(QStringLiteral("AppData")).toString();
    QVERIFY(own.endsWith(QLatin1String("\\AppData\\Roaming"), Qt::CaseInsensitive));
    QTest::newRow("the prefix's own value") << own << own + "\\Wendle\\Wendle.cfg";
    QTest::newRow("another folder") << "D:\\Profiles\\Größe"
                                    << "D:\\Profiles\\Größe\\Wendle\\Wendle.cfg";
    QTest::newRow("ending in a separator doubles it") << "D:\\p\\"
                                                      << "D:\\p\\\\Wendle\\Wendle.cfg";
    QTest::newRow("no value gives a lone separator") << "<unset>"
                                                     << "\\Wendle\\Wendle.cfg";
}

void tst_Config::location()
{
    QFETCH(QString, appData);
    QFETCH(QString, expected);

    AppDataOverride appDataValue(appData, appData != QLatin1String("<unset>"));
    const QString folder = config::ConfigFolder();
    QVERIFY(folder.endsWith(QLatin1String("Wendle\\")));
    QCOMPARE(config::ConfigFileName(folder), expected);
}
#else
void tst_Config::location_data()
{
    QTest::addColumn<QString>("xdg"); // "<unset>" leaves XDG_CONFIG_HOME out
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected");

    QTest::newRow("XDG_CONFIG_HOME") << "/x/cfg"
                                     << "/h"
                                     << "/x/cfg/Wendle/Wendle.cfg";
    // A separator is joined to the variable's value without looking at how it ends: "/x/cfg/" plus
    // "/Wendle/" gives "/x/cfg//Wendle/". The row pins the doubled separator, so tidying the path
    // would change the result.
    QTest::newRow("XDG_CONFIG_HOME ending in a separator doubles it") << "/x/cfg/"
                                                                      << "/h"
                                                                      << "/x/cfg//Wendle/Wendle.cfg";
    QTest::newRow("HOME when XDG_CONFIG_HOME is unset") << "<unset>"
                                                        << "/home/u"
                                                        << "/home/u/.config/Wendle/Wendle.cfg";
    QTest::newRow("HOME when XDG_CONFIG_HOME is empty") << ""
                                                        << "/home/u"
                                                        << "/home/u/.config/Wendle/Wendle.cfg";
    QTest::newRow("HOME when XDG_CONFIG_HOME is relative") << "rel/cfg"
                                                           << "/home/u"
                                                           << "/home/u/.config/Wendle/Wendle.cfg";
}

void tst_Config::location()
{
    QFETCH(QString, xdg);
    QFETCH(QString, home);
    QFETCH(QString, expected);

    // Both overrides are named locals, so they stay in force until the test ends and
    // ConfigFolder() sees them. HOME is set in every row, also in those where XDG_CONFIG_HOME
    // wins.
    EnvOverride xdgEnv("XDG_CONFIG_HOME", xdg.toUtf8(), xdg != QLatin1String("<unset>"));
    EnvOverride homeEnv("HOME", home.toUtf8());
    const QString folder = config::ConfigFolder();
    QVERIFY(folder.endsWith(QLatin1String("Wendle/")));
    QCOMPARE(config::ConfigFileName(folder), expected);
}
#endif

void tst_Config::createFolderWithMissingParents()
{
    const QString base = m_dir.filePath(QStringLiteral("a/b/c"));
#ifdef Q_OS_WIN
    AppDataOverride appDataValue(QDir::toNativeSeparators(base));
#else
    EnvOverride xdgEnv("XDG_CONFIG_HOME", base.toUtf8());
#endif
    const QString folder = config::ConfigFolder();
    // Asking for the folder's name must not create it; that is left to CreateConfigFolder(), which
    // then has to make a, b and c as well.
    QVERIFY(!QFileInfo::exists(folder));
    config::CreateConfigFolder(folder);
    QVERIFY(platform::directoryExists(folder));
    config::CreateConfigFolder(folder); // an existing folder is fine

    const QString cfg = config::ConfigFileName(folder);
    storeSetting(cfg, config::CurrentList, QStringLiteral("/lists/a.pntl"));
    QCOMPARE(config::TSettings(cfg).value(config::CurrentList), QStringLiteral("/lists/a.pntl"));
}

// What a save cut off by a kill left beside the configuration goes at the next start, once
// it is old enough not to be another process's save under way; other files stay.
void tst_Config::staleSavesAreRemoved()
{
    const QString folder = m_dir.filePath(QStringLiteral("stale/"));
    QVERIFY(QDir().mkpath(folder));
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-120);
    // The flush has to come before setFileTime(): data still in the buffer would be written on
    // closing and would set the modification time to now again. The QVERIFY lines leave just this
    // lambda when they fail, not the test.
    const auto make = [&](const QString& name, bool aged) {
        QFile file(folder + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[pondrel]\r\n");
        file.flush();
        if (aged)
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    };
    make(QStringLiteral("Wendle.cfg"), true);
    // Of the files made here this is the one to go: the configuration's name, a dot, six letters
    // or digits, and an old time. "backup1" has seven characters, "bak" has three, and "other.cfg"
    // is another base name, so age alone does not remove them.
    make(QStringLiteral("Wendle.cfg.Ab3dE9"), true);
    make(QStringLiteral("Wendle.cfg.xYz123"), false); // a save under way
    make(QStringLiteral("Wendle.cfg.backup1"), true);
    make(QStringLiteral("Wendle.cfg.bak"), true);
    make(QStringLiteral("other.cfg.Ab3dE9"), true);

    config::CreateConfigFolder(folder);
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
        QStringList({ "Wendle.cfg", "Wendle.cfg.backup1", "Wendle.cfg.bak", "Wendle.cfg.xYz123", "other.cfg.Ab3dE9" }));
}

void tst_Config::missingFileReadsEmpty()
{
    QCOMPARE(config::TSettings(file()).value(config::OnAppStart), QString());
    // Reading must have no side effect: asking for a value leaves a missing file missing.
    QVERIFY(!QFile::exists(file()));
}

void tst_Config::valuesStoredWhole_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("equals signs") << "/x/a=b=c.pntl";
    QTest::newRow("trailing blank") << "/x/list.pntl ";
    QTest::newRow("leading blank") << " /x/list.pntl";
    QTest::newRow("quotes stay") << "\"/x/my list.pntl\"";
    QTest::newRow("empty") << "";
    QTest::newRow("non-ASCII") << QString::fromUtf8("/home/j\xC3\xBCrgen/\xE4\xBB\xBB\xE5\x8A\xA1.pntl");
}

void tst_Config::valuesStoredWhole()
{
    QFETCH(QString, value);
    storeSetting(file(), config::CurrentList, value);
    // Pins the raw form: the value follows the first equals sign as UTF-8, with no quoting,
    // escaping or trimming, and a blank line ends the section. Reading "/x/a=b=c.pntl" back whole
    // therefore means splitting at the first equals sign.
    QCOMPARE(fileBytes(file()), "[pondrel]\r\nCurrentList=" + value.toUtf8() + "\r\n\r\n");
    QCOMPARE(config::TSettings(file()).value(config::CurrentList), value);
}

void tst_Config::capitalisedSectionReadsAlike()
{
    // Section and key are written here in a letter case other than the one the program uses, and
    // both must still be found.
    putBytes(file(), "[Pondrel]\r\nCurrentList=/a.pntl\r\nonappstart=/start.pnts\r\n\r\n");
    QCOMPARE(config::TSettings(file()).value(config::CurrentList), QStringLiteral("/a.pntl"));
    QCOMPARE(config::TSettings(file()).value(config::OnAppStart), QStringLiteral("/start.pnts"));
}

void tst_Config::headerKeepsFirstSpelling_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("dispatch first") << config::DispatchSection << config::Section;
    QTest::newRow("settings first") << config::Section << config::DispatchSection;
}

void tst_Config::headerKeepsFirstSpelling()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    // The two section names address the same section. The first write creates the header, the
    // second replaces the value under it and the third adds a key there, so one header remains,
    // spelled as in the first write.
    storeSetting(file(), config::CurrentList, QStringLiteral("/one.pntl"), first);
    storeSetting(file(), config::CurrentList, QStringLiteral("/two.pntl"), second);
    storeSetting(file(), config::OnAppStop, QStringLiteral("/stop.pnts"), second);
    QCOMPARE(fileBytes(file()), "[" + first.toUtf8() + "]\r\nCurrentList=/two.pntl\r\nOnAppStop=/stop.pnts\r\n\r\n");
}

void tst_Config::keysInOrderOfFirstWrite()
{
    storeSetting(file(), config::OnAppStop, QStringLiteral("/stop.pnts"));
    // An empty value still creates the key and fixes its place. The last write fills it in, and
    // CurrentList stays second, between OnAppStop and OnAppStart.
    storeSetting(file(), config::CurrentList, QString());
    storeSetting(file(), config::OnAppStart, QStringLiteral("/start.pnts"));
    storeSetting(file(), config::CurrentList, QStringLiteral("/list.pntl"));
    QCOMPARE(fileBytes(file()),
        QByteArray("[pondrel]\r\nOnAppStop=/stop.pnts\r\nCurrentList=/list.pntl\r\nOnAppStart=/start.pnts\r\n\r\n"));
}

void tst_Config::otherContentSurvivesWrites()
{
    // The comment, the blanks around "k = v" and the unknown key show whether untouched lines are
    // copied as they are. The expected bytes differ from the old ones in the one replaced path.
    const QByteArray before = "[other]\r\n; a comment\r\nk = v\r\n\r\n[pondrel]\r\nCurrentList=/a.pntl\r\n"
                              "unknown=kept\r\n\r\n";
    putBytes(file(), before);
    storeSetting(file(), config::CurrentList, QStringLiteral("/b.pntl"));
    QByteArray expected = before;
    expected.replace("/a.pntl", "/b.pntl");
    QCOMPARE(fileBytes(file()), expected);
}

void tst_Config::writeWithoutFolderFails()
{
    // Storing a setting does not create the folder; without an earlier CreateConfigFolder() the
    // write fails, while reading gives an empty value.
    const QString cfg = m_dir.filePath(QStringLiteral("never-created/Wendle.cfg"));
    QCOMPARE(config::TSettings(cfg).value(config::CurrentList), QString());
    // The failed write is reported to the caller; the engine's destructor only warns.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unable to create file")));
    QVERIFY_THROWS_EXCEPTION(EFileError, storeSetting(cfg, config::CurrentList, QStringLiteral("/x")));
    QVERIFY(!QFileInfo::exists(cfg));
}

QTEST_GUILESS_MAIN(tst_Config)
#include "tst_Config.moc"
