// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uMain.h"

#include "ConfigHome.h"
#include "ModalDriver.h"
#include "TestFiles.h"
#include "config/uConfig.h"
#include "forms/uDLGListEditor.h"
#include "forms/uDLGSettings.h"
#include "forms/uErrorReport.h"
#include "forms/uFileNameEdit.h"
#include "platform/uPlatform.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#ifdef Q_OS_WIN
#include "HeldOpen.h"
#endif

namespace {
QStringList visibleCaptions(QMenu* menu)
{
    QStringList captions;
    for (QAction* action : menu->actions()) {
        if (action->isVisible())
            captions << action->text();
    }
    return captions;
}
} // namespace

class TestMain final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::optional<ConfigHome> m_configHome;
    QStringList m_opened;
    QStringList m_errors;

    QString configFile() const { return ConfigHome::configFile(m_home.filePath("config")); }
    QString path(const QString& name) const { return m_home.filePath(name); }

    // A script that names one existing file per given name.
    QString makeScript(const QString& name, const QStringList& targets)
    {
        QByteArray text;
        for (const QString& target : targets) {
            putBytes(path(target), "content\n");
            text += path(target).toUtf8() + "\n";
        }
        putBytes(path(name), text);
        return path(name);
    }

    void writeConfig(const QByteArray& bytes)
    {
        QDir().mkpath(m_home.filePath("config/Wendle"));
        putBytes(configFile(), bytes);
    }

    std::unique_ptr<TfrmMain> makeWindow()
    {
        auto window = std::make_unique<TfrmMain>();
        // The window frees itself when it closes; the test owns it instead.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_configHome.emplace(m_home.filePath("config"));
        platform::setOpenHandler([this](const QString& opened) {
            m_opened << opened;
            return true;
        });
        errorreport::SetReporter([this](const QString& message) { m_errors << message; });
    }

    void init()
    {
        QDir(m_home.filePath("config")).removeRecursively();
        m_opened.clear();
        m_errors.clear();
    }

    void createsConfigFolderAndReadsCurrentList()
    {
        auto window = makeWindow();
        QCOMPARE(window->ConfigFileName, configFile());
        QVERIFY(QFileInfo(m_home.filePath("config/Wendle")).isDir());
        QVERIFY(!QFile::exists(configFile()));
        QVERIFY(window->CurrentListFile.isEmpty());

        writeConfig("[Pondrel]\r\nCurrentList=/some/list.pntl\r\n");
        QCOMPARE(makeWindow()->CurrentListFile, QString("/some/list.pntl"));
    }

    void menuIsBuiltFromTheCurrentList_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("launchEnabled");

        QTest::newRow("tasks in file order") << QByteArray("Mail|/m.pnts||||\r\nNews|/n.pnts||||\r\n")
                                             << QStringList{"Mail", "News"} << true;
        QTest::newRow("extra fields, empty name, duplicates")
            << QByteArray("A|/a|x|y\n|/b\nA|/c\n") << QStringList{"A", "", "A"} << true;
        QTest::newRow("ampersand shown as written") << QByteArray("Tom & Jerry|/t\n")
                                                    << QStringList{"Tom && Jerry"} << true;
        QTest::newRow("no task lines") << QByteArray("just text\n|\nA|\n\n") << QStringList() << false;
        QTest::newRow("empty file") << QByteArray() << QStringList() << false;
    }

    void menuIsBuiltFromTheCurrentList()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, captions);
        QFETCH(bool, launchEnabled);

        putBytes(path("list.pntl"), list);
        writeConfig("[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\n\r\n");
        auto window = makeWindow();
        for (int opening = 0; opening < 2; ++opening) {
            Q_EMIT window->popMain()->aboutToShow();
            QCOMPARE(visibleCaptions(window->launchMenu()), captions);
            QCOMPARE(window->launchMenu()->actions().size(), captions.size());
            QCOMPARE(window->mnuLaunch()->isEnabled(), launchEnabled);
        }
    }

    void withoutAListOnlyThePlaceholderRemains()
    {
        auto window = makeWindow();
        Q_EMIT window->popMain()->aboutToShow();
        const QList<QAction*> entries = window->launchMenu()->actions();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first()->objectName(), QString("mnuLaunchItem"));
        QVERIFY(!entries.first()->isVisible());
        QVERIFY(window->mnuLaunch()->isEnabled());
        entries.first()->trigger(); // the placeholder runs nothing
        QVERIFY(m_opened.isEmpty());
    }

    void aMissingListKeepsThePreviousEntries()
    {
        const QString script = makeScript("mail.pnts", {"inbox.txt"});
        putBytes(path("list.pntl"), "Mail|" + script.toUtf8() + "||||\r\n");
        writeConfig("[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\n");
        auto window = makeWindow();
        Q_EMIT window->popMain()->aboutToShow();

        writeConfig("[pondrel]\r\nCurrentList=" + path("gone.pntl").toUtf8() + "\r\n");
        Q_EMIT window->popMain()->aboutToShow();
        QCOMPARE(window->CurrentListFile, path("gone.pntl"));
        QCOMPARE(visibleCaptions(window->launchMenu()), QStringList{"Mail"});
        QVERIFY(window->mnuLaunch()->isEnabled());
        window->launchMenu()->actions().first()->trigger();
        QCOMPARE(m_opened, QStringList{path("inbox.txt")});
    }

    void choosingAnEntryRunsItsScript()
    {
        const QString first = makeScript("first.pnts", {"a.txt", "b.txt"});
        const QString second = makeScript("second.pnts", {"c.txt"});
        putBytes(path("list.pntl"),
                  "One|" + first.toUtf8() + "||||\r\nTwo|" + second.toUtf8() + "||||\r\nGone|/no/such.pnts\r\n");
        writeConfig("[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\n");
        auto window = makeWindow();
        Q_EMIT window->popMain()->aboutToShow();
        const QList<QAction*> entries = window->launchMenu()->actions();
        QCOMPARE(entries.size(), 3);

        entries.at(1)->trigger();
        entries.at(0)->trigger();
        entries.at(2)->trigger(); // missing script: nothing happens
        QCOMPARE(m_opened, (QStringList{path("c.txt"), path("a.txt"), path("b.txt")}));
        QVERIFY(m_errors.isEmpty());
    }

    // While a script runs, the menu may be opened again and its entries replaced; the
    // running script must go on undisturbed.
    void rebuildingWhileAScriptRuns()
    {
        const QString script = makeScript("long.pnts", {"1.txt", "2.txt", "3.txt"});
        putBytes(path("list.pntl"), "Long|" + script.toUtf8() + "||||\r\n");
        writeConfig("[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\n");
        auto window = makeWindow();
        Q_EMIT window->popMain()->aboutToShow();

        platform::setOpenHandler([&](const QString& opened) {
            m_opened << opened;
            Q_EMIT window->popMain()->aboutToShow();
            return true;
        });
        window->launchMenu()->actions().first()->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::setOpenHandler([this](const QString& opened) {
            m_opened << opened;
            return true;
        });
        QCOMPARE(m_opened, (QStringList{path("1.txt"), path("2.txt"), path("3.txt")}));
        QCOMPARE(visibleCaptions(window->launchMenu()), QStringList{"Long"});
    }

    // The same, chosen in the open menu as a user does: the submenu the entry was chosen
    // in is replaced while its own activation is still under way.
    void rebuildingWhileAScriptChosenInTheMenuRuns()
    {
        const QString script = makeScript("long.pnts", {"1.txt", "2.txt"});
        putBytes(path("list.pntl"), "Long|" + script.toUtf8() + "||||\r\n");
        writeConfig("[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\n");
        auto window = makeWindow();
        QPointer<QMenu> firstMenu;
        bool chosenMenuLived = true;
        platform::setOpenHandler([&](const QString& opened) {
            m_opened << opened;
            Q_EMIT window->popMain()->aboutToShow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            chosenMenuLived = chosenMenuLived && firstMenu;
            return true;
        });

        window->popMain()->popup(QPoint(10, 10));
        QTRY_VERIFY(window->popMain()->isVisible());
        firstMenu = window->launchMenu();
        QTest::keyClick(window->popMain(), Qt::Key_Down);
        QTest::keyClick(window->popMain(), Qt::Key_Right);
        QTRY_VERIFY(firstMenu->isVisible());
        QTest::keyClick(firstMenu, Qt::Key_Return);
        QTRY_COMPARE(m_opened.size(), 2);
        QVERIFY(window->launchMenu() != firstMenu);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::setOpenHandler([this](const QString& opened) {
            m_opened << opened;
            return true;
        });
        QCOMPARE(m_opened, (QStringList{path("1.txt"), path("2.txt")}));
        QCOMPARE(visibleCaptions(window->launchMenu()), QStringList{"Long"});
        QVERIFY(chosenMenuLived); // not while its activation was under way
        QVERIFY(!firstMenu); // but afterwards
        QCOMPARE(window->popMain()->findChildren<QMenu*>().size(), 1);
    }

    void startAndExitScriptsRun()
    {
        const QString start = makeScript("start.pnts", {"s1.txt", "s2.txt"});
        const QString stop = makeScript("stop.pnts", {"e1.txt"});
        writeConfig("[pondrel]\r\nCurrentList=/l.pntl\r\nOnAppStart=" + start.toUtf8() + "\r\nOnAppStop="
                    + stop.toUtf8() + "\r\n\r\n");
        const QByteArray before = fileBytes(configFile());

        auto window = makeWindow();
        QCOMPARE(m_opened, (QStringList{path("s1.txt"), path("s2.txt")}));
        QVERIFY(window->close());
        QCOMPARE(m_opened, (QStringList{path("s1.txt"), path("s2.txt"), path("e1.txt")}));
        QCOMPARE(fileBytes(configFile()), before); // CurrentList unchanged: file not rewritten
    }

    void exitStoresTheCurrentList()
    {
        auto window = makeWindow();
        QVERIFY(window->close());
        QCOMPARE(fileBytes(configFile()), QByteArray("[pondrel]\r\nCurrentList=\r\n\r\n"));

        // A value read later is what exit writes back, with the file's other lines kept.
        writeConfig("; mine\r\n[Pondrel]\r\nOther=1\r\n[x]\r\nk=v\r\n");
        auto second = makeWindow();
        second->CurrentListFile = "/chosen list.pntl";
        QVERIFY(second->close());
        QCOMPARE(fileBytes(configFile()),
                 QByteArray("[Pondrel]\r\nOther=1\r\nCurrentList=/chosen list.pntl\r\n\r\n[x]\r\nk=v\r\n\r\n"));
    }

    void exitThatCannotWriteKeepsTheTray()
    {
        auto window = makeWindow();
        // A regular file where the configuration folder should be: no one, root included,
        // can create the configuration file.
        QDir(m_home.filePath("config/Wendle")).removeRecursively();
        putBytes(m_home.filePath("config/Wendle"), "not a folder");
        window->CurrentListFile = "/l.pntl";

        QVERIFY(!window->close());
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().startsWith("Unable to create file \"" + configFile() + "\": "),
                 qPrintable(m_errors.first()));

        QFile::remove(m_home.filePath("config/Wendle"));
        QDir().mkpath(m_home.filePath("config/Wendle"));
        QVERIFY(window->close());
        QCOMPARE(fileBytes(configFile()), QByteArray("[pondrel]\r\nCurrentList=/l.pntl\r\n\r\n"));
    }

    void unreadableConfigurationIsReportedAtStart()
    {
        QDir().mkpath(m_home.filePath("config/Wendle"));
#ifdef Q_OS_WIN
        // Held open by another program, without sharing.
        putBytes(configFile(), "[pondrel]\r\n");
        HeldOpen held(configFile());
        QVERIFY(held.active());
#else
        // Reading /proc/self/mem from its start fails (EIO), for root too.
        QVERIFY(QFile::link("/proc/self/mem", configFile()));
#endif
        auto window = makeWindow();
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().startsWith("Unable to open file \"" + configFile() + "\""),
                 qPrintable(m_errors.first()));
        QVERIFY(window->sysTray()->isVisible());
    }

    void settingsOkWritesTheThreeKeys_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("typed"); // empty: leave the boxes as they are
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("no file: keys created in order")
            << QByteArray("<missing>") << QStringList()
            << QByteArray("[pondrel]\r\nCurrentList=\r\nOnAppStart=\r\nOnAppStop=\r\n\r\n");
        QTest::newRow("unchanged values: file untouched")
            << QByteArray("[pondrel]\r\n\r\nOnAppStop=/e.pnts\r\nCurrentList=/l.pntl\r\nOnAppStart=\r\n")
            << QStringList()
            << QByteArray("[pondrel]\r\n\r\nOnAppStop=/e.pnts\r\nCurrentList=/l.pntl\r\nOnAppStart=\r\n");
        QTest::newRow("typed values kept exactly, blanks included")
            << QByteArray("[pondrel]\r\nOnAppStart=/s.pnts\r\n") << QStringList{" /l.pntl", "", "/e=x.pnts "}
            << QByteArray("[pondrel]\r\nOnAppStart=\r\nCurrentList= /l.pntl\r\nOnAppStop=/e=x.pnts \r\n\r\n");
    }

    void settingsOkWritesTheThreeKeys()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, typed);
        QFETCH(QByteArray, after);
        if (before != "<missing>")
            writeConfig(before);
        auto window = makeWindow();

        WhenModal<TfrmDLGSettings>([typed](TfrmDLGSettings* dialog) {
            if (!typed.isEmpty()) {
                dialog->feCurrentList()->setFileName(typed.at(0));
                dialog->feStartList()->setFileName(typed.at(1));
                dialog->feExitList()->setFileName(typed.at(2));
            }
            dialog->findChild<QDialogButtonBox*>("ButtonPanel1")->button(QDialogButtonBox::Ok)->click();
        });
        window->actApplicationSettingsExecute();
        QCOMPARE(fileBytes(configFile()), after);
        if (!typed.isEmpty())
            QCOMPARE(window->CurrentListFile, typed.at(0));
    }

    void settingsShowTheStoredValuesAndCancelWritesNothing()
    {
        const QByteArray before = "[pondrel]\r\nCurrentList=/l.pntl\r\nOnAppStart=/s.pnts\r\n";
        writeConfig(before);
        auto window = makeWindow();
        QStringList shown;
        WhenModal<TfrmDLGSettings>([&shown](TfrmDLGSettings* dialog) {
            shown << dialog->feCurrentList()->fileName() << dialog->feStartList()->fileName()
                  << dialog->feExitList()->fileName();
            dialog->feCurrentList()->setFileName("/other.pntl");
            dialog->findChild<QDialogButtonBox*>("ButtonPanel1")->button(QDialogButtonBox::Cancel)->click();
        });
        window->actApplicationSettingsExecute();
        QCOMPARE(shown, (QStringList{"/l.pntl", "/s.pnts", ""}));
        QCOMPARE(fileBytes(configFile()), before);
        QCOMPARE(window->CurrentListFile, QString("/l.pntl"));
    }

    void settingsThatCannotBeStoredChangeNothing()
    {
        const QByteArray before = "[pondrel]\r\nCurrentList=/l.pntl\r\n";
        writeConfig(before);
        auto window = makeWindow();
        WhenModal<TfrmDLGSettings>([](TfrmDLGSettings* dialog) {
            dialog->feCurrentList()->setFileName("/new.pntl");
            dialog->feExitList()->setFileName("/x.pnts\nOnAppStart=/evil.pnts");
            dialog->findChild<QDialogButtonBox*>("ButtonPanel1")->button(QDialogButtonBox::Ok)->click();
        });
        window->actApplicationSettingsExecute();
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().endsWith("cannot be stored under \"OnAppStop\": it holds a line break"),
                 qPrintable(m_errors.first()));
        QCOMPARE(fileBytes(configFile()), before);
        QCOMPARE(window->CurrentListFile, QString("/l.pntl"));
        QVERIFY(window->close()); // Exit is not held up by the refused value
    }

    void doubleClickOpensTheListEditor()
    {
        putBytes(path("list.pntl"), "A|/a.pnts||||\r\n");
        writeConfig("[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\n");
        auto window = makeWindow();
        QString loaded;
        WhenModal<TfrmDLGListEditor>([&loaded](TfrmDLGListEditor* editor) {
            loaded = editor->ListFileName;
            editor->reject();
        });
        Q_EMIT window->sysTray()->activated(QSystemTrayIcon::DoubleClick);
        QCOMPARE(loaded, path("list.pntl"));
        QCOMPARE(window->CurrentListFile, path("list.pntl"));
    }

    void editorOkStoresTheEditorsList()
    {
        putBytes(path("list.pntl"), "A|/a.pnts||||\r\n");
        writeConfig("[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\n");
        auto window = makeWindow();
        // New empties the list's file name; OK then makes "no list" current.
        WhenModal<TfrmDLGListEditor>([](TfrmDLGListEditor* editor) {
            editor->ListModified = false;
            editor->actFileNewExecute();
            editor->accept();
        });
        window->actApplicationEditorExecute();
        QCOMPARE(window->CurrentListFile, QString());
        QCOMPARE(fileBytes(configFile()), QByteArray("[pondrel]\r\nCurrentList=\r\n\r\n"));
    }
};

QTEST_MAIN(TestMain)
#include "tst_Main.moc"
