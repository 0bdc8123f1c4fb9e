// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uApplication.h"
#include "app/uLaunchMenu.h"
#include "app/uMain.h"
#include "app/uTrayIcon.h"

#include "ConfigHome.h"
#include "Fixtures.h"
#ifndef Q_OS_WIN
#include "FileSizeLimit.h"
#endif
#include "HangBound.h"
#include "ModalDriver.h"
#include "TestFiles.h"
#include "config/uConfig.h"
#include "forms/uDLGListEditor.h"
#include "forms/uDLGSettings.h"
#include "forms/uDLGTaskEditor.h"
#include "forms/uErrorReport.h"
#include "forms/uFileNameEdit.h"
#include "forms/uModalResult.h"
#include "forms/uSharedDialogs.h"
#include "platform/uPlatform.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdio>

#include <optional>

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

class tst_Main final : public QObject {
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

    std::unique_ptr<TfrmMain> makeWindow() { return std::make_unique<TfrmMain>(); }

    // Opens the settings from the tray and acts on the dialog, which must come.
    void inSettings(TfrmMain& window, std::function<void(TfrmDLGSettings*)> act)
    {
        TModalDriver driver;
        driver.then<TfrmDLGSettings>(std::move(act));
        window.actApplicationSettingsExecute();
        VerifyModalDriver(driver);
    }

    static void press(TfrmDLGSettings* dialog, QDialogButtonBox::StandardButton button)
    {
        dialog->findChild<QDialogButtonBox*>("ButtonPanel1")->button(button)->click();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_configHome.emplace(m_home.filePath("config"));
        // Tray hosts are played by the tests, never taken from the desktop around them.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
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
        // clang-format off
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("launchEnabled");

        QTest::newRow("tasks in file order") << QByteArray("Mail|/m.pnts||||\r\nNews|/n.pnts||||\r\n")
                                             << QStringList{"Mail", "News"} << true;
        QTest::newRow("extra fields, empty name, duplicates")
            << QByteArray("A|/a|x|y\n|/b\nA|/c\n") << QStringList{"A", "", "A"} << true;
        QTest::newRow("ampersand shown as written") << QByteArray("Tom & Jerry|/t\n")
                                                    << QStringList{"Tom && Jerry"} << true;
        QTest::newRow("underscores and a tab") << QByteArray("__init__|/i\nmy\ttask|/t\n")
                                               << QStringList{"__init__", "my task"} << true;
        QTest::newRow("no task lines") << QByteArray("just text\n|\nA|\n\n") << QStringList() << false;
        QTest::newRow("empty file") << QByteArray() << QStringList() << false;
        // clang-format on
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

    // A long name is shortened in the middle, the whole name its tooltip; the entry still
    // runs its own script.
    void longNamesAreShortened()
    {
        const QString name = QString(40, u'a') + QStringLiteral("-middle-") + QString(40, u'z');
        putBytes(path("list.pntl"), name.toUtf8() + "|/long.pnts||||\r\nShort|/s.pnts||||\r\n");
        writeConfig("[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\n");
        auto window = makeWindow();
        Q_EMIT window->popMain()->aboutToShow();
        const QList<QAction*> entries = window->launchMenu()->actions();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0)->text(), QString(29, u'a') + QChar(0x2026) + QString(30, u'z'));
        QCOMPARE(entries.at(0)->toolTip(), name);
        QCOMPARE(entries.at(0)->data().toString(), QString("/long.pnts"));
        QCOMPARE(entries.at(1)->text(), QString("Short"));
        QVERIFY(window->launchMenu()->toolTipsVisible());
        QVERIFY(window->launchMenu()->style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, window->launchMenu()));
    }

    void captionShowsTheNameAsWritten_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("byQt");
        QTest::addColumn<QString>("byDBusMenu");
        QTest::addColumn<QString>("byGnomeShell");
        QTest::newRow("plain") << "Mail" << "Mail" << "Mail" << "Mail";
        QTest::newRow("underscores") << "__init__ my_task" << "__init__ my_task" << "____init____ my__task"
                                     << "___init__ my_task";
        QTest::newRow("one underscore") << "my_task" << "my_task" << "my__task" << "my__task";
        QTest::newRow("underscores at the end only") << "task__" << "task__" << "task____" << "task__";
        QTest::newRow("ampersands") << "A & B && C" << "A && B &&&& C" << "A && B &&&& C" << "A && B &&&& C";
        QTest::newRow("tab") << "a\tb" << "a b" << "a b" << "a b";
        QTest::newRow("60 characters stay whole") << QString(60, u'x') << QString(60, u'x') << QString(60, u'x')
                                                  << QString(60, u'x');
        const QString emoji = QStringLiteral("\U0001F600");
        // 28 plain characters and an emoji across the cut: the pair is never split.
        const QString cut = QString(28, u'a') + QChar(0x2026) + QString(30, u'b');
        QTest::newRow("no half character") << QString(28, u'a') + emoji + QString(40, u'b') << cut << cut << cut;
        // clang-format on
    }

    void captionShowsTheNameAsWritten()
    {
        QFETCH(QString, name);
        QFETCH(QString, byQt);
        QFETCH(QString, byDBusMenu);
        QFETCH(QString, byGnomeShell);
        QCOMPARE(TLaunchMenu::caption(name, TLaunchMenu::Shown::ByQt), byQt);
        QCOMPARE(TLaunchMenu::caption(name, TLaunchMenu::Shown::ByDBusMenu), byDBusMenu);
        QCOMPARE(TLaunchMenu::caption(name, TLaunchMenu::Shown::ByGnomeShell), byGnomeShell);
    }

    // A configuration that cannot be read while the menu opens is reported, and "Launch"
    // keeps the state it had.
    void unreadableConfigurationKeepsLaunchAsItWas()
    {
        putBytes(path("list.pntl"), "no tasks here\r\n");
        writeConfig("[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\n");
        auto window = makeWindow();
        Q_EMIT window->popMain()->aboutToShow();
        QVERIFY(!window->mnuLaunch()->isEnabled());

        const UnreadableFile unreadable(configFile(), QByteArray());
        QVERIFY(unreadable.ready());
        Q_EMIT window->popMain()->aboutToShow();
        QCOMPARE(m_errors.size(), 1);
        QVERIFY(!window->mnuLaunch()->isEnabled());
    }

    // The menu shows every change of the files, however little it alters their stamps: the
    // same size within the same second, the modification time put back, the file replaced
    // by one of the same size and time.
    void changedFilesShowAtTheNextOpening()
    {
        const QDateTime past = QDateTime::currentDateTimeUtc().addSecs(-3600);
        const auto setList = [&](const QByteArray& bytes, bool replace) {
            const QString target = path("list.pntl");
            const QString written = replace ? path("list.new") : target;
            QFile file(written);
            QVERIFY(file.open(QIODevice::ReadWrite)); // in place: no new file id
            QVERIFY(file.write(bytes) == bytes.size());
            QVERIFY(file.flush());
#ifndef Q_OS_WIN
            // Windows keeps no status-change time to give a put-back modification time away.
            QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
#endif
            file.close();
#ifdef Q_OS_WIN
            if (replace)
                QFile::remove(target); // rename() does not replace there
#endif
            if (replace)
                QVERIFY(
                    std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()) == 0);
        };
        const auto captions = [](TfrmMain& window) {
            Q_EMIT window.popMain()->aboutToShow();
            return visibleCaptions(window.launchMenu());
        };
        setList("Aa|/a.pnts\r\n", false);
        writeConfig("[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\n");
        auto window = makeWindow();
        QCOMPARE(captions(*window), QStringList { "Aa" });
        setList("Bb|/b.pnts\r\n", false); // same size, same second
        QCOMPARE(captions(*window), QStringList { "Bb" });

        // Once the files have settled, a stamp is trusted; a change must still alter it.
        QTest::qWait(2100);
        QCOMPARE(captions(*window), QStringList { "Bb" });
        setList("Cc|/c.pnts\r\n", false);
        QCOMPARE(captions(*window), QStringList { "Cc" });
        QTest::qWait(2100);
        QCOMPARE(captions(*window), QStringList { "Cc" });
        setList("Dd|/d.pnts\r\n", true);
        QCOMPARE(captions(*window), QStringList { "Dd" });

        // The configuration likewise: another list becomes current.
        putBytes(path("other.pntl"), "Ee|/e.pnts\r\n");
        writeConfig("[pondrel]\r\nCurrentList=" + path("other.pntl").toUtf8() + "\r\n");
        QCOMPARE(captions(*window), QStringList { "Ee" });
        QCOMPARE(window->CurrentListFile, path("other.pntl"));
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

    // A new user points at the empty "Launch", then makes a first list current: the
    // submenu that was opened over nothing must still come up on the screen with its tasks.
    void aFirstListShowsAfterTheEmptyLaunchWasOpened()
    {
        auto window = makeWindow();
        QMenu* popMain = window->popMain();
        QMenu* launch = window->launchMenu();
        const auto openLaunch = [&] {
            popMain->popup(QPoint(100, 100));
            QVERIFY(QTest::qWaitForWindowExposed(popMain));
            popMain->setActiveAction(window->mnuLaunch());
            QTest::keyClick(popMain, Qt::Key_Right);
        };
        openLaunch();
        QVERIFY(visibleCaptions(launch).isEmpty());
        popMain->hide();
        QTRY_VERIFY(!launch->isVisible());

        const QString script = makeScript("mail.pnts", { "inbox.txt" });
        putBytes(path("list.pntl"), "Mail|" + script.toUtf8() + "||||\r\n");
        writeConfig("[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\n");
        openLaunch();
        QTRY_VERIFY(launch->windowHandle() && launch->windowHandle()->isVisible());
        QCOMPARE(visibleCaptions(launch), QStringList { "Mail" });
        QVERIFY(launch->width() > 0 && launch->height() > 0);
        popMain->hide();
    }

    void aMissingListKeepsThePreviousEntries()
    {
        const QString script = makeScript("mail.pnts", { "inbox.txt" });
        putBytes(path("list.pntl"), "Mail|" + script.toUtf8() + "||||\r\n");
        writeConfig("[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\n");
        auto window = makeWindow();
        Q_EMIT window->popMain()->aboutToShow();

        writeConfig("[pondrel]\r\nCurrentList=" + path("gone.pntl").toUtf8() + "\r\n");
        Q_EMIT window->popMain()->aboutToShow();
        QCOMPARE(window->CurrentListFile, path("gone.pntl"));
        QCOMPARE(visibleCaptions(window->launchMenu()), QStringList { "Mail" });
        QVERIFY(window->mnuLaunch()->isEnabled());
        window->launchMenu()->actions().first()->trigger();
        QCOMPARE(m_opened, QStringList { path("inbox.txt") });
    }

    void choosingAnEntryRunsItsScript()
    {
        const QString first = makeScript("first.pnts", { "a.txt", "b.txt" });
        const QString second = makeScript("second.pnts", { "c.txt" });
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
        QCOMPARE(m_opened, (QStringList { path("c.txt"), path("a.txt"), path("b.txt") }));
        QVERIFY(m_errors.isEmpty());
    }

    // While a script runs, the menu may be opened again and its entries replaced; the
    // running script must go on undisturbed.
    void rebuildingWhileAScriptRuns()
    {
        const QString script = makeScript("long.pnts", { "1.txt", "2.txt", "3.txt" });
        putBytes(path("list.pntl"), "Long|" + script.toUtf8() + "||||\r\n");
        writeConfig("[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\n");
        auto window = makeWindow();
        Q_EMIT window->popMain()->aboutToShow();

        int opening = 0;
        platform::setOpenHandler([&](const QString& opened) {
            m_opened << opened;
            // Each opening finds another list: the entries change under the running script.
            QByteArray list;
            for (int i = 0; i <= opening % 2; ++i)
                list += "Next" + QByteArray::number(opening) + "|" + script.toUtf8() + "\r\n";
            ++opening;
            putBytes(path("list.pntl"), list);
            Q_EMIT window->popMain()->aboutToShow();
            return true;
        });
        window->launchMenu()->actions().first()->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::setOpenHandler([this](const QString& opened) {
            m_opened << opened;
            return true;
        });
        QCOMPARE(m_opened, (QStringList { path("1.txt"), path("2.txt"), path("3.txt") }));
        QCOMPARE(visibleCaptions(window->launchMenu()), QStringList { "Next2" });
    }

    // The same, chosen in the open menu as a user does: the entry that was chosen is
    // removed while its own activation is still under way.
    void rebuildingWhileAScriptChosenInTheMenuRuns()
    {
        const QString script = makeScript("long.pnts", { "1.txt", "2.txt" });
        putBytes(path("list.pntl"), "Long|" + script.toUtf8() + "||||\r\n");
        writeConfig("[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\n");
        auto window = makeWindow();
        QPointer<QAction> chosen;
        bool chosenLived = true;
        platform::setOpenHandler([&](const QString& opened) {
            m_opened << opened;
            putBytes(path("list.pntl"), "no tasks now\r\n");
            Q_EMIT window->popMain()->aboutToShow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            chosenLived = chosenLived && chosen;
            return true;
        });

        window->popMain()->popup(QPoint(10, 10));
        QTRY_VERIFY(window->popMain()->isVisible());
        QMenu* launch = window->launchMenu();
        chosen = launch->actions().value(0);
        QVERIFY(chosen);
        QTest::keyClick(window->popMain(), Qt::Key_Down);
        QTest::keyClick(window->popMain(), Qt::Key_Right);
        QTRY_VERIFY(launch->isVisible());
        QTest::keyClick(launch, Qt::Key_Return);
        QTRY_COMPARE(m_opened.size(), 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::setOpenHandler([this](const QString& opened) {
            m_opened << opened;
            return true;
        });
        QCOMPARE(m_opened, (QStringList { path("1.txt"), path("2.txt") }));
        QVERIFY(launch->actions().isEmpty());
        QCOMPARE(window->launchMenu(), launch); // the submenu itself stays
        QVERIFY(!window->mnuLaunch()->isEnabled());
        QVERIFY(chosenLived); // not while its activation was under way
        QVERIFY(!chosen); // but afterwards
    }

    // Every command may run inside a running script, as the user's clicks arrive between
    // its lines: another launch, the list changing under the menu, the list editor, and
    // Exit. Each finishes where it started, and the script goes on with its own lines.
    void commandsNestedInARunningScript()
    {
        const QString inner = makeScript("inner.pnts", { "i1.txt", "i2.txt" });
        const QString outer = makeScript("outer.pnts", { "1.txt", "2.txt", "3.txt", "4.txt" });
        const QString stop = makeScript("stop.pnts", { "e.txt" });
        putBytes(path("list.pntl"), "Outer|" + outer.toUtf8() + "||||\r\nInner|" + inner.toUtf8() + "||||\r\n");
        const QByteArray config
            = "[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\nOnAppStop=" + stop.toUtf8() + "\r\n";
        writeConfig(config);
        auto window = makeWindow();
        Q_EMIT window->popMain()->aboutToShow();
        const QPointer<QAction> outerEntry = window->launchMenu()->actions().at(0);

        QString editorsList;
        TModalDriver driver;
        driver.then<TfrmDLGListEditor>([&editorsList](TfrmDLGListEditor* editor) {
            editorsList = editor->ListFileName;
            editor->reject();
        });
        const auto between = [&window](auto command) { QTimer::singleShot(0, window.get(), command); };
        platform::setOpenHandler([&](const QString& opened) {
            m_opened << opened;
            if (opened == path("1.txt")) {
                between([&window] { window->launchMenu()->actions().at(1)->trigger(); });
            } else if (opened == path("2.txt")) {
                between([&] {
                    putBytes(path("list.pntl"), "Changed|" + inner.toUtf8() + "\r\n");
                    Q_EMIT window->popMain()->aboutToShow();
                });
            } else if (opened == path("3.txt")) {
                between([&window] { window->actApplicationEditorExecute(); });
            } else if (opened == path("4.txt")) {
                between([&window] { window->EndSession(); });
            }
            return true;
        });
        // From the event loop, as a click comes: Exit ends that loop once the script returns.
        QTimer::singleShot(0, outerEntry, &QAction::trigger);
        QTimer::singleShot(hangBoundMs(60000), [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
        platform::setOpenHandler([this](const QString& opened) {
            m_opened << opened;
            return true;
        });
        VerifyModalDriver(driver);

        QCOMPARE(m_opened,
            (QStringList { path("1.txt"), path("i1.txt"), path("i2.txt"), path("2.txt"), path("3.txt"), path("4.txt"),
                path("e.txt") }));
        QCOMPARE(editorsList, path("list.pntl"));
        QCOMPARE(visibleCaptions(window->launchMenu()), QStringList { "Changed" });
        QCOMPARE(fileBytes(configFile()), config); // nothing changed: not rewritten
        QVERIFY(m_errors.isEmpty());
    }

    void startAndExitScriptsRun()
    {
        const QString start = makeScript("start.pnts", { "s1.txt", "s2.txt" });
        const QString stop = makeScript("stop.pnts", { "e1.txt" });
        writeConfig("[pondrel]\r\nCurrentList=/l.pntl\r\nOnAppStart=" + start.toUtf8()
            + "\r\nOnAppStop=" + stop.toUtf8() + "\r\n\r\n");
        const QByteArray before = fileBytes(configFile());

        auto window = makeWindow();
        QCOMPARE(m_opened, (QStringList { path("s1.txt"), path("s2.txt") }));
        QVERIFY(window->close());
        QCOMPARE(m_opened, (QStringList { path("s1.txt"), path("s2.txt"), path("e1.txt") }));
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

    // After the error the user is asked whether to exit all the same: No keeps the tray,
    // Yes ends it, and the exit script runs then too.
    void exitThatCannotWriteAsksToExitAnyway()
    {
        const QString stop = makeScript("stop.pnts", { "e1.txt" });
        writeConfig("[pondrel]\r\nOnAppStop=" + stop.toUtf8() + "\r\n");
        auto window = makeWindow();
        window->CurrentListFile = "/l.pntl";
#ifdef Q_OS_WIN
        QSKIP("Windows has no file-size limit to make a readable configuration unwritable");
#else
        // The configuration stays readable, but no file as large as it can be written now.
        FileSizeLimit limit(8);
        QVERIFY(limit.active());
        const QString reason = "Unable to create file \"" + configFile() + "\": File too large";

        TModalDriver driver;
        driver.answer(mrNo);
        QVERIFY(!window->close());
        VerifyModalDriver(driver);
        QCOMPARE(driver.questions(), QStringList { "The settings could not be saved. Exit anyway?" });
        QCOMPARE(m_errors, QStringList { reason });
        QVERIFY(m_opened.isEmpty());

        driver.answer(mrYes);
        QVERIFY(window->close());
        VerifyModalDriver(driver);
        QCOMPARE(m_errors, QStringList({ reason, reason }));
        QCOMPARE(m_opened, QStringList { path("e1.txt") });
#endif
    }

    // Stored settings are not held hostage by an exit script that cannot be read.
    void unreadableExitScriptDoesNotHoldTheTray()
    {
        const QString stop = path("unreadable-stop.pnts");
        const UnreadableFile unreadable(stop, "C:\\x.txt\r\n");
        QVERIFY(unreadable.ready());
        writeConfig("[pondrel]\r\nOnAppStop=" + stop.toUtf8() + "\r\n");
        auto window = makeWindow();
        TModalDriver driver;
        QVERIFY(window->close());
        VerifyModalDriver(driver);
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().startsWith("Unable to open file \"" + stop + "\""), qPrintable(m_errors.first()));
        QCOMPARE(config::TSettings(configFile()).value(config::CurrentList), QString());
        QVERIFY(QFile::exists(configFile()));
    }

    // A task that names a path that is gone says so wherever it runs from: the start script,
    // a Launch entry and the exit script each end in one report, the other paths open, and
    // the tray goes on.
    void brokenTasksAreReported()
    {
        const auto withGonePath = [this](const QString& script) {
            const QString gone = path("gone-" + QFileInfo(script).completeBaseName() + ".txt");
            putBytes(script, fileBytes(script) + gone.toUtf8() + "\n");
            return QStringLiteral("Unable to open 1 of the 2 paths in \"%1\":\n\"%2\": no such file or folder")
                .arg(script, gone);
        };
        const QString start = makeScript("start.pnts", { "s1.txt" });
        const QString mail = makeScript("mail.pnts", { "inbox.txt" });
        const QString stop = makeScript("stop.pnts", { "e1.txt" });
        const QStringList reports { withGonePath(start), withGonePath(mail), withGonePath(stop) };
        putBytes(path("list.pntl"), "Mail|" + mail.toUtf8() + "||||\r\n");
        writeConfig("[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\nOnAppStart=" + start.toUtf8()
            + "\r\nOnAppStop=" + stop.toUtf8() + "\r\n");

        auto window = makeWindow();
        QCOMPARE(m_errors, reports.mid(0, 1));
        Q_EMIT window->popMain()->aboutToShow();
        window->launchMenu()->actions().first()->trigger();
        QCOMPARE(m_errors, reports.mid(0, 2));
        QVERIFY(window->close());
        QCOMPARE(m_errors, reports);
        QCOMPARE(m_opened, (QStringList { path("s1.txt"), path("inbox.txt"), path("e1.txt") }));
    }

    // Screen readers hear the stand-in window as a window and the dialogs' panels as groups,
    // not as filler and frames, once start-up has installed the roles.
    void accessibleRoles()
    {
        InstallAccessibleRoles();
        auto window = makeWindow();
        QCOMPARE(QAccessible::queryAccessibleInterface(window.get())->role(), QAccessible::Window);
        TfrmDLGSettings dialog;
        const QList<QFrame*> panels = dialog.findChildren<QFrame*>(QRegularExpression("^Panel\\d$"));
        QVERIFY(!panels.isEmpty());
        for (QFrame* panel : panels)
            QCOMPARE(QAccessible::queryAccessibleInterface(panel)->role(), QAccessible::Grouping);
    }

    void unreadableConfigurationIsReportedAtStart()
    {
        QDir().mkpath(m_home.filePath("config/Wendle"));
        const UnreadableFile unreadable(configFile(), "[pondrel]\r\n");
        QVERIFY(unreadable.ready());
        auto window = makeWindow();
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(
            m_errors.first().startsWith("Unable to open file \"" + configFile() + "\""), qPrintable(m_errors.first()));
        window->trayIcon()->hostsChanged(false, true);
        QVERIFY(window->sysTray() && window->sysTray()->isVisible());
    }

    void settingsOkWritesTheThreeKeys_data()
    {
        // clang-format off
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
        // clang-format on
    }

    void settingsOkWritesTheThreeKeys()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, typed);
        QFETCH(QByteArray, after);
        if (before != "<missing>")
            writeConfig(before);
        auto window = makeWindow();

        inSettings(*window, [typed](TfrmDLGSettings* dialog) {
            if (!typed.isEmpty()) {
                dialog->feCurrentList()->setFileName(typed.at(0));
                dialog->feStartList()->setFileName(typed.at(1));
                dialog->feExitList()->setFileName(typed.at(2));
            }
            press(dialog, QDialogButtonBox::Ok);
        });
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
        inSettings(*window, [&shown](TfrmDLGSettings* dialog) {
            shown << dialog->feCurrentList()->fileName() << dialog->feStartList()->fileName()
                  << dialog->feExitList()->fileName();
            dialog->feCurrentList()->setFileName("/other.pntl");
            press(dialog, QDialogButtonBox::Cancel);
        });
        QCOMPARE(shown, (QStringList { "/l.pntl", "/s.pnts", "" }));
        QCOMPARE(fileBytes(configFile()), before);
        QCOMPARE(window->CurrentListFile, QString("/l.pntl"));
    }

    void settingsThatCannotBeStoredChangeNothing()
    {
        const QByteArray before = "[pondrel]\r\nCurrentList=/l.pntl\r\n";
        writeConfig(before);
        auto window = makeWindow();
        inSettings(*window, [](TfrmDLGSettings* dialog) {
            dialog->feCurrentList()->setFileName("/new.pntl");
            dialog->feExitList()->setFileName("/x.pnts\nOnAppStart=/evil.pnts");
            press(dialog, QDialogButtonBox::Ok);
        });
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().endsWith("cannot be stored under \"OnAppStop\": it holds a line break"),
            qPrintable(m_errors.first()));
        QCOMPARE(fileBytes(configFile()), before);
        QCOMPARE(window->CurrentListFile, QString("/l.pntl"));
        QVERIFY(window->close()); // Exit is not held up by the refused value
    }

    QString autostartEntry() const
    {
        return m_home.filePath("config/autostart/io.github.pondrel.Pondrel.desktop");
    }

    // Opens the settings, records whether "start at login" shows ticked, sets it and
    // presses OK (or Cancel).
    bool setStartAtLogin(TfrmMain& window, bool tick, bool ok = true)
    {
        bool shown = false;
        inSettings(window, [&shown, tick, ok](TfrmDLGSettings* dialog) {
            shown = dialog->cbAutostart()->isChecked();
            dialog->cbAutostart()->setChecked(tick);
            press(dialog, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        });
        return shown;
    }

    // The units systemd's autostart generator makes from the user's autostart folder.
    QStringList autostartUnits()
    {
        const QString generator = "/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator";
        if (!QFileInfo(generator).isExecutable())
            return { "no generator: " + generator };
        QTemporaryDir units;
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_DIRS", units.filePath("no-system-entries"));
        run.setProcessEnvironment(env);
        run.start(generator, { units.path(), units.path(), units.path() });
        if (!run.waitForFinished(hangBoundMs(30000)) || run.exitCode() != 0)
            return { "generator failed: " + run.readAllStandardError() };
        return QDir(units.path()).entryList({ "*.service" }, QDir::Files);
    }

    // "Start pondrel when I log in" lives in the desktop's autostart folder only: ticked,
    // an entry that starts this very program and that the desktop's tools accept;
    // unticked, none. The configuration file never hears of it.
    void startAtLoginThroughTheSettings()
    {
#ifdef Q_OS_WIN
        QSKIP("on Windows the setting is the Run key's value, not a desktop entry");
#endif
        const QByteArray config = "[pondrel]\r\nCurrentList=/l.pntl\r\nOnAppStart=\r\nOnAppStop=\r\n";
        writeConfig(config);
        auto window = makeWindow();

        QVERIFY(!setStartAtLogin(*window, true, false)); // Cancel writes nothing
        QVERIFY(!QFile::exists(autostartEntry()));

        QVERIFY(!setStartAtLogin(*window, true));
        const QByteArray entry = fileBytes(autostartEntry());
        QVERIFY2(entry.contains("\nExec=" + QCoreApplication::applicationFilePath().toUtf8() + "\n"), entry);
        QProcess validate;
        validate.start("desktop-file-validate", { autostartEntry() });
        QVERIFY(validate.waitForFinished(hangBoundMs(30000)));
        QVERIFY2(validate.exitCode() == 0 && validate.readAll().isEmpty(), validate.readAllStandardError());
        QCOMPARE(autostartUnits(), QStringList { "app-io.github.pondrel.Pondrel@autostart.service" });
        QCOMPARE(fileBytes(configFile()), config);

        QVERIFY(setStartAtLogin(*window, false)); // shown ticked: the entry is there
        QVERIFY(!QFile::exists(autostartEntry()));
        QCOMPARE(autostartUnits(), QStringList());
        QVERIFY(!setStartAtLogin(*window, false));

        // An entry the user turned off in the desktop's settings shows unticked; ticking
        // writes it anew.
        putBytes(autostartEntry(), "[Desktop Entry]\nType=Application\nName=pondrel\nExec=/x\nHidden=true\n");
        QVERIFY(!setStartAtLogin(*window, true));
        QVERIFY(!fileBytes(autostartEntry()).contains("Hidden"));
        QVERIFY(setStartAtLogin(*window, false));
        QCOMPARE(fileBytes(configFile()), config);
    }

    void activationOpensTheListEditor_data()
    {
        QTest::addColumn<bool>("statusNotifier");
        QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
        QTest::addColumn<bool>("opens");

        QTest::newRow("XEmbed, double click") << false << QSystemTrayIcon::DoubleClick << true;
        QTest::newRow("XEmbed, single click") << false << QSystemTrayIcon::Trigger << false;
        QTest::newRow("XEmbed, middle click") << false << QSystemTrayIcon::MiddleClick << false;
        // A StatusNotifierItem host has no double click: its activate gesture is Trigger.
        QTest::newRow("D-Bus, activate") << true << QSystemTrayIcon::Trigger << true;
        QTest::newRow("D-Bus, secondary activate") << true << QSystemTrayIcon::MiddleClick << false;
        QTest::newRow("D-Bus, context menu") << true << QSystemTrayIcon::Context << false;
    }

    void activationOpensTheListEditor()
    {
        QFETCH(bool, statusNotifier);
        QFETCH(QSystemTrayIcon::ActivationReason, reason);
        QFETCH(bool, opens);

        putBytes(path("list.pntl"), "A|/a.pnts||||\r\n");
        writeConfig("[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\n");
        auto window = makeWindow();
        window->trayIcon()->hostsChanged(statusNotifier, !statusNotifier);
        QVERIFY(window->sysTray());
        QCOMPARE(window->trayIcon()->onDBus(), statusNotifier);
        QString loaded;
        TModalDriver driver; // an editor that should not open is closed and reported
        if (opens) {
            driver.then<TfrmDLGListEditor>([&loaded](TfrmDLGListEditor* editor) {
                loaded = editor->ListFileName;
                editor->reject();
            });
        }
        Q_EMIT window->sysTray()->activated(reason);
        QCoreApplication::processEvents();
        VerifyModalDriver(driver);
        QCOMPARE(loaded, opens ? path("list.pntl") : QString());
    }

    // No host: no icon, and the window stands in after a wait. The first host gets the
    // icon and the window goes; a host that leaves brings the window back, and when it
    // returns the same icon is used again.
    void trayIconWaitsForAHost()
    {
        auto window = makeWindow();
        TTrayIcon* tray = window->trayIcon();
        QVERIFY(!window->sysTray());
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), hangBoundMs(10 * TfrmMain::TrayWaitMs));

        tray->hostsChanged(true, false);
        QSystemTrayIcon* icon = window->sysTray();
        QVERIFY(icon && icon->isVisible());
        QCOMPARE(icon->objectName(), QString("sysTray"));
        QCOMPARE(icon->toolTip(), QString("R.Click for menu, Double Click for Editor"));
        QCOMPARE(icon->contextMenu(), window->popMain());
        QVERIFY(!window->isVisible());

        // An XEmbed tray is no host for an icon that Qt put on D-Bus.
        tray->hostsChanged(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), hangBoundMs(10 * TfrmMain::TrayWaitMs));
        tray->hostsChanged(true, true);
        QVERIFY(!window->isVisible());
        QCOMPARE(window->sysTray(), icon);
        QCOMPARE(window->findChildren<QSystemTrayIcon*>().size(), 1);

        // A host that leaves only for a moment does not bring the window up.
        tray->hostsChanged(false, false);
        tray->hostsChanged(true, false);
        QTest::qWait(TfrmMain::TrayWaitMs + 500);
        QVERIFY(!window->isVisible());
    }

    // The session's end (logout, SIGTERM) ends the tray as Exit does, without asking.
    void endSessionStoresTheListAndRunsTheExitScript()
    {
        const QString stop = makeScript("stop.pnts", { "e1.txt", "e2.txt" });
        writeConfig("[pondrel]\r\nCurrentList=/l.pntl\r\nOnAppStop=" + stop.toUtf8() + "\r\n");
        auto window = makeWindow();
        window->CurrentListFile = "/chosen.pntl";
        QTimer::singleShot(0, window.get(), &TfrmMain::EndSession);
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(m_opened, (QStringList { path("e1.txt"), path("e2.txt") }));
        QCOMPARE(fileBytes(configFile()),
            "[pondrel]\r\nCurrentList=/chosen.pntl\r\nOnAppStop=" + stop.toUtf8() + "\r\n\r\n");
        // Once ended, neither a second end nor Exit runs the script again.
        window->EndSession();
        QVERIFY(window->close());
        QCOMPARE(m_opened.size(), 2);
        QVERIFY(m_errors.isEmpty());
    }

    // With a dialog open, the end leaves its modal loop too, and what the dialog holds is
    // not applied.
    void endSessionClosesOpenDialogs()
    {
        const QString stop = makeScript("stop.pnts", { "e1.txt" });
        const QByteArray before = "[pondrel]\r\nCurrentList=/l.pntl\r\nOnAppStop=" + stop.toUtf8() + "\r\n";
        writeConfig(before);
        auto window = makeWindow();
        TModalDriver driver;
        driver.then<TfrmDLGSettings>([&window](TfrmDLGSettings* dialog) {
            dialog->feCurrentList()->setFileName("/typed.pntl");
            window->EndSession();
        });
        driver.onNeverCame([] { QCoreApplication::exit(1); });
        QTimer::singleShot(0, window.get(), &TfrmMain::actApplicationSettingsExecute);
        const int code = QCoreApplication::exec();
        VerifyModalDriver(driver);
        QCOMPARE(code, 0);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(m_opened, QStringList { path("e1.txt") });
        QCOMPARE(fileBytes(configFile()), before); // the list did not change: not rewritten
    }

    // A configuration that cannot be written is reported on standard error, not in a
    // message box nobody will answer; the exit script still runs.
    void endSessionThatCannotWriteReportsAndGoesOn()
    {
        const QString stop = makeScript("stop.pnts", { "e1.txt" });
        writeConfig("[pondrel]\r\nOnAppStop=" + stop.toUtf8() + "\r\n");
        auto window = makeWindow();
        window->CurrentListFile = "/a list whose line the file cannot take.pntl";
#ifdef Q_OS_WIN
        QSKIP("Windows has no file-size limit to make a readable configuration unwritable");
#else
        FileSizeLimit limit(20);
        QVERIFY(limit.active());
#endif
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^pondrel: Unable to "));
        QTimer::singleShot(0, window.get(), &TfrmMain::EndSession);
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(m_opened, QStringList { path("e1.txt") });
        QVERIFY(m_errors.isEmpty());
    }

    // An exit script that would take long is cut off: the session waits a few seconds at most.
    void endSessionBoundsTheExitScript()
    {
        QStringList targets;
        for (int i = 0; i < 100; ++i)
            targets << QString("slow%1.txt").arg(i);
        const QString stop = makeScript("stop.pnts", targets);
        writeConfig("[pondrel]\r\nOnAppStop=" + stop.toUtf8() + "\r\n");
        auto window = makeWindow();
        platform::setOpenHandler([this](const QString& opened) {
            m_opened << opened;
            QThread::msleep(200); // 20 s for the whole script
            return true;
        });
        QTimer::singleShot(0, window.get(), &TfrmMain::EndSession);
        QCOMPARE(QCoreApplication::exec(), 0);
        platform::setOpenHandler([this](const QString& opened) {
            m_opened << opened;
            return true;
        });
        QVERIFY(!m_opened.isEmpty());
        QVERIFY2(m_opened.size() < targets.size(), qPrintable(QString::number(m_opened.size())));
    }

    void editorOkStoresTheEditorsList()
    {
        putBytes(path("list.pntl"), "A|/a.pnts||||\r\n");
        writeConfig("[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\n");
        auto window = makeWindow();
        // New empties the list's file name; OK then makes "no list" current. What another
        // process stored while the editor was open stays.
        TModalDriver driver;
        driver.then<TfrmDLGListEditor>([this](TfrmDLGListEditor* editor) {
            storeSetting(configFile(), config::OnAppStart, QStringLiteral("/start.pnts"));
            editor->ListModified = false;
            editor->actFileNewExecute();
            editor->accept();
        });
        window->actApplicationEditorExecute();
        VerifyModalDriver(driver);
        QCOMPARE(window->CurrentListFile, QString());
        QCOMPARE(fileBytes(configFile()), QByteArray("[pondrel]\r\nCurrentList=\r\nOnAppStart=/start.pnts\r\n\r\n"));
    }

    // From the tray with no current list: a task added to the new list (its script saved)
    // and OK. The list gets a file first and becomes the current list; nothing is lost.
    void editorOkGivesANewListAFile()
    {
        SetUseNativeFileDialogs(false);
        auto window = makeWindow();
        const QString script = QDir::toNativeSeparators(path("mail.pnts"));
        const QString list = QDir::toNativeSeparators(path("my tasks.pntl"));
        TModalDriver driver;
        driver.then<TfrmDLGListEditor>([](TfrmDLGListEditor* editor) {
            editor->findChild<QAction*>("actTaskAdd")->trigger();
            editor->findChild<QDialogButtonBox*>("ButtonPanel1")->button(QDialogButtonBox::Ok)->click();
        });
        driver.choose(script);
        driver.then<TfrmDLGTaskEditor>([](TfrmDLGTaskEditor* scriptEditor) {
            scriptEditor->editor()->setText("/home\n");
            scriptEditor->actFileSaveExecute();
            scriptEditor->close();
        });
        driver.choose(list);
        window->actApplicationEditorExecute();
        VerifyModalDriver(driver);
        QCOMPARE(driver.titles(), QStringList({ "Save Task Script As...", "Save Task List..." }));
        QCOMPARE(fileBytes(list), "mail|" + script.toUtf8() + "||||\r\n");
        QCOMPARE(window->CurrentListFile, list);
        QCOMPARE(config::TSettings(configFile()).value(config::CurrentList), list);
        QVERIFY(m_errors.isEmpty());
    }
};

QTEST_MAIN(tst_Main)
#include "tst_Main.moc"
