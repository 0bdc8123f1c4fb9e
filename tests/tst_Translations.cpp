// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uMain.h"
#include "app/uTranslations.h"
#include "app/uTrayIcon.h"

#include "ConfigHome.h"
#include "Fixtures.h"
#include "ModalDriver.h"
#include "TestFiles.h"
#include "forms/uAsk.h"
#include "forms/uDLGListEditor.h"
#include "forms/uDLGSettings.h"
#include "forms/uDLGTaskEditor.h"
#include "forms/uDLGTaskKey.h"
#include "forms/uErrorReport.h"
#include "forms/uFileNameEdit.h"
#include "forms/uKeyRecorder.h"
#include "forms/uModalResult.h"
#include "forms/uSharedDialogs.h"
#include "platform/uAutostart.h"
#include "platform/uPlatform.h"
#include "tasks/uTaskScript.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <optional>

// The source tree's translations/ folder, from CMake.
#ifndef PONDREL_TS_DIR
#define PONDREL_TS_DIR "translations"
#endif

namespace {

// Checks that what the program shows can be translated and is. A walk opens the windows, triggers
// their commands and gathers each text with the place it came from; it runs under a translator
// that marks texts, in English and in the shipped languages. Modal dialogs hold up the command
// that opens them, so their answers are queued in a driver beforehand. Translators act on the
// whole application, so those of one walk must be removed before the next begins. Further slots
// check the choice of language, button captions, the start-at-login entry, caption sizes, reports
// with numbers, and start-up.
const QString Open = QStringLiteral("[[");
const QString Close = QStringLiteral("]]");
// Shown as they are in every language: names, not texts.
const QStringList Names { QStringLiteral("pondrelLaunch") };

// A translation made from a .ts file that marks every text it holds, so that a text shown
// unmarked is one that never went through tr(), or one that lupdate does not know. Qt's own
// texts (contexts "Q...") are marked as well: Qt's translations cover them.
class TPseudoTranslator final : public QTranslator {
public:
    // If the file cannot be opened, the set stays empty, and isEmpty() tells the caller so.
    explicit TPseudoTranslator(const QString& tsFile)
    {
        QFile file(tsFile);
        if (!file.open(QIODevice::ReadOnly))
            return;
        QXmlStreamReader xml(&file);
        QString context;
        // readNextStartElement() returns false at an end element too, so atEnd() decides when the
        // loop stops, and the check below passes over those ends.
        while (xml.readNextStartElement() || !xml.atEnd()) {
            if (!xml.isStartElement())
                continue;
            // In a .ts file the name of a context stands before its messages, so the last name
            // read belongs to the sources that follow.
            if (xml.name() == u"name")
                context = xml.readElementText();
            else if (xml.name() == u"source")
                m_known.insert(key(context, xml.readElementText()));
        }
    }
    // Nothing goes through load(), so the base class would call this translator empty, and Qt
    // sends no LanguageChange when an empty one is installed.
    bool isEmpty() const override { return m_known.isEmpty(); }
    // A null result makes Qt ask the next translator and in the end show the source text, which
    // then stands out for want of marks. The count is not needed here, since Qt fills in %n after
    // this returns.
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        const QString source = QString::fromUtf8(sourceText);
        if (context[0] != 'Q' && !m_known.contains(key(QString::fromUtf8(context), source)))
            return QString();
        // A file filter keeps its pattern: only the description is marked.
        const qsizetype bar = source.indexOf(u'|');
        // "Lists|*.pntl" becomes "[[Lists]]|*.pntl".
        return bar < 0 ? Open + source + Close : Open + source.left(bar) + Close + source.mid(bar);
    }

private:
    // The separator keeps the halves apart: without it "ab" with "c" and "a" with "bc" would be
    // the same key.
    static QString key(const QString& context, const QString& source) { return context + u'\x1f' + source; }
    QSet<QString> m_known;
};

// The place is built from object and class names, never from shown texts, so that two walks in
// different languages can be compared entry by entry.
struct TShown {
    QString where;
    QString text;
};

// Every text that a window shows a person: its title, labels, buttons, menu entries,
// actions and their tooltips, table headers, the question it asks, the titles and filters
// of its file dialogs. What the user typed or loaded (line edits, the script's text) and
// the insides of Qt's file dialog are left out.
class TShownTexts final {
public:
    void add(const QString& where, const QString& text)
    {
        // An empty text leaves no entry, so a text that a translation makes empty shows up as a
        // different number of entries.
        if (!text.isEmpty())
            m_texts.append({ where, text });
    }

    // Takes the title of the root, then its descendants in the order of the object tree, which is
    // the same for each window built alike. Widgets count even while hidden, since a message or a
    // page may appear later; actions count only when visible.
    void window(QWidget* root)
    {
        const QString name = root->objectName();
        add(name + QStringLiteral(".windowTitle"), root->windowTitle());
        for (QWidget* widget : root->findChildren<QWidget*>()) {
            // Names starting with "qt_" belong to helper widgets that Qt makes for itself.
            if (widget->objectName().startsWith(QLatin1String("qt_")) || insideFileDialog(widget, root))
                continue;
            const QString where
                = name + u'/' + widget->objectName() + u'(' + QLatin1String(widget->metaObject()->className()) + u')';
            add(where + QStringLiteral(".toolTip"), widget->toolTip());
            if (auto* label = qobject_cast<QLabel*>(widget))
                add(where + QStringLiteral(".text"), label->text());
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                add(where + QStringLiteral(".text"), button->text());
            if (auto* menu = qobject_cast<QMenu*>(widget))
                add(where + QStringLiteral(".title"), menu->title());
            if (auto* memo = qobject_cast<QTextEdit*>(widget))
                add(where + QStringLiteral(".text"), memo->toPlainText());
            // Header texts belong to an item, not to a widget, so the search for children does not
            // meet them.
            if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
                for (int column = 0; column < tree->columnCount(); ++column)
                    add(where + QStringLiteral(".header%1").arg(column), tree->headerItem()->text(column));
            }
        }
        // Actions are no widgets and need a search of their own.
        for (QAction* action : root->findChildren<QAction*>()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            add(name + u'/' + action->objectName() + QStringLiteral(".text"), action->text());
            add(name + u'/' + action->objectName() + QStringLiteral(".toolTip"), action->toolTip());
        }
        // The loop over widgets skipped these dialogs with all they contain; only what the program
        // sets on them is taken here.
        for (QFileDialog* dialog : root->findChildren<QFileDialog*>())
            fileDialog(name + u'/' + dialog->objectName(), dialog);
    }

    void fileDialog(const QString& where, QFileDialog* dialog)
    {
        add(where + QStringLiteral(".windowTitle"), dialog->windowTitle());
        for (const QString& filter : dialog->nameFilters())
            add(where + QStringLiteral(".filter"), filter);
    }

    // Keyboard accelerators that collide: two entries of one menu, or a menu of a menu bar
    // and a shortcut of its window. Named by the objects, so that languages compare.
    void accelerators(QWidget* root)
    {
        // Each menu is checked by itself, because the accelerators of its entries count only while
        // it is open.
        for (QMenu* menu : root->findChildren<QMenu*>())
            collisions(menu->objectName(), menu->actions(), {});
        // The letters of a menu bar work in the whole window, as Alt and the letter, and so
        // compete with shortcuts: "&File" takes Alt+F.
        QList<QAction*> shortcuts;
        for (QAction* action : root->findChildren<QAction*>()) {
            if (!action->shortcut().isEmpty())
                shortcuts.append(action);
        }
        for (QMenuBar* bar : root->findChildren<QMenuBar*>())
            collisions(bar->objectName(), bar->actions(), shortcuts);
    }

    const QList<TShown>& texts() const { return m_texts; }
    const QStringList& clashes() const { return m_clashes; }

private:
    // Climbs from the widget, itself included, to the root, which is not looked at: a root that is
    // a file dialog does not count.
    static bool insideFileDialog(QWidget* widget, QWidget* root)
    {
        for (QWidget* w = widget; w && w != root; w = w->parentWidget()) {
            if (qobject_cast<QFileDialog*>(w))
                return true;
        }
        return false;
    }

    // An entry that opens a menu goes by the menu's name.
    static QString nameOf(QAction* action)
    {
        return action->menu() ? action->menu()->objectName() : action->objectName();
    }

    // Shortcuts are entered first, then each entry is looked up before it is entered itself. With
    // three entries on one letter, the second is reported against the first and the third against
    // the second. Shortcuts that collide among themselves are not reported.
    void collisions(const QString& where, const QList<QAction*>& entries, const QList<QAction*>& shortcuts)
    {
        QHash<QKeySequence, QAction*> seen;
        for (QAction* shortcut : shortcuts)
            seen.insert(shortcut->shortcut(), shortcut);
        for (QAction* entry : entries) {
            // "&Open" gives Alt+O, the same form a shortcut has, so both fit in one table. A text
            // without an ampersand gives an empty key, which must be passed over, or all such
            // entries would collide.
            const QKeySequence key = QKeySequence::mnemonic(entry->text());
            if (entry->isSeparator() || !entry->isVisible() || key.isEmpty())
                continue;
            if (QAction* other = seen.value(key))
                m_clashes.append(where + u':' + nameOf(other) + u'/' + nameOf(entry));
            seen.insert(key, entry);
        }
    }

    QList<TShown> m_texts;
    QStringList m_clashes;
};

// Counts the translators installed while it lives: each sends the application a LanguageChange.
class TLanguageChanges final : public QObject {
public:
    // A filter on the application object sees the events of the other objects as well, which is
    // why eventFilter() looks at the receiver.
    TLanguageChanges() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Windows get a LanguageChange of their own; counting those would make the number depend
        // on how many are open.
        if (watched == qApp && event->type() == QEvent::LanguageChange)
            ++count;
        // The event goes on its way, so that counting changes nothing for the windows.
        return false;
    }
    int count = 0;
};

// A shipped language installed (pondrel's translation and Qt's) while it lives, also when a
// check fails on the way.
class TLanguage final {
public:
    // The translators that InstallLanguage() returns are owned here, from installing to deleting.
    explicit TLanguage(const QString& language)
        : translators(InstallLanguage(*qApp, language))
    {
    }
    ~TLanguage()
    {
        // They are taken out of the application first and deleted after. One that a test has
        // already removed does no harm: removing it again has no effect.
        for (QTranslator* translator : std::as_const(translators))
            QCoreApplication::removeTranslator(translator);
        qDeleteAll(translators);
    }
    // A copy would delete the same translators a second time.
    TLanguage(const TLanguage&) = delete;
    TLanguage& operator=(const TLanguage&) = delete;
    const QList<QTranslator*> translators;
};

// Returns when the command is done, including the dialogs it runs, so answers have to be queued
// before the call. QVERIFY2 leaves only this function: without the action the test has failed, but
// the caller goes on.
void trigger(QWidget& window, const char* actionName)
{
    auto* action = window.findChild<QAction*>(QLatin1String(actionName));
    QVERIFY2(action, actionName);
    action->trigger();
}

// Runs the window's modal loop and closes it once the loop is going.
void closeInItsLoop(QDialog& window, TModalDriver& driver)
{
    // The window is modal itself while exec() runs; without this the driver could take it for the
    // dialog it waits for.
    driver.ignore(&window);
    // The timer can fire only once an event loop runs, which is the one that exec() starts.
    // Closing may ask a question, which the driver then answers inside the same loop.
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    window.exec();
}

} // namespace

// The marking check and the shipped-language check both run the whole walk, and the latter pairs
// two walks by position. A step of the walk must therefore give the same entries in the same order
// each time, whatever the language and whatever earlier walks left in the folder.
class tst_Translations final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Optional, so that it starts in initTestCase(), once the folder is known to be valid, and
    // ends in cleanupTestCase(), before the folder goes.
    std::optional<ConfigHome> m_configHome;

    QString path(const QString& name) const { return m_home.filePath(name); }

    // Next, a file dialog: its title and filters are recorded, and it is cancelled.
    static void recordFileDialog(TModalDriver& driver, TShownTexts& shown)
    {
        // Only queued here: the functions run when the dialog appears, and the second keeps a
        // reference, so the collected texts must outlive the driver's work.
        driver.then(
            QStringLiteral("file dialog"), [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
            [&shown](QWidget* w) {
                auto* dialog = static_cast<QFileDialog*>(w);
                shown.fileDialog(QStringLiteral("file dialog"), dialog);
                // Cancelling ends the dialog without a file chosen.
                dialog->reject();
            });
    }

    void trayWindow(TShownTexts& shown)
    {
        TfrmMain window;
        // The signal is raised by hand instead of waiting for the icon to send it; the texts are
        // gathered before it is taken back below.
        emit window.trayIcon()->standInWanted(true);
        shown.window(&window);
        shown.accelerators(&window);
        emit window.trayIcon()->standInWanted(false);

        // Exit while the settings cannot be stored: a report, then a question.
        const QString configFile = window.ConfigFileName;
        // A folder under the file's name makes storing fail. The file has to go first, because
        // mkpath() cannot make a folder where a file stands.
        QFile::remove(configFile);
        QVERIFY(QDir().mkpath(configFile));
        TModalDriver driver;
        // Queued before close(), which does not return until the question is answered.
        driver.answer(mrNo);
        window.close();
        VerifyModalDriver(driver);
        // With the folder gone the settings can be stored, so the second close() has no answer
        // waiting for it.
        QVERIFY(QDir().rmdir(configFile));
        window.close();
        for (const QString& question : driver.questions())
            shown.add(QStringLiteral("question"), question);
    }

    void listEditor(TShownTexts& shown)
    {
        const QString list = path(QStringLiteral("walk.pntl"));
        // One entry is enough, but needed: the delete command further down selects row 0.
        putBytes(list, "Daily|" + path(QStringLiteral("daily.pnts")).toUtf8() + "||||\r\n");
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        shown.window(&editor);
        shown.accelerators(&editor);
        // This loads another list into the same editor, so the steps after it cannot count on the
        // first one.
        taskKeys(shown, editor);

        TModalDriver driver;
        // Set by hand to make the command ask about unsaved changes; No lets it go on without
        // saving.
        editor.ListModified = true;
        driver.answer(mrNo);
        trigger(editor, "actFileNew");
        // New has emptied the list, so it is loaded again. Open then needs two things queued, in
        // the order they appear: the answer to the question and the file dialog.
        editor.LoadTaskList(list);
        editor.ListModified = true;
        driver.answer(mrNo);
        recordFileDialog(driver, shown);
        trigger(editor, "actFileOpen");
        recordFileDialog(driver, shown);
        trigger(editor, "actFileSaveAs");
        recordFileDialog(driver, shown);
        trigger(editor, "actTaskAdd");
        recordFileDialog(driver, shown);
        trigger(editor, "actTaskSelect");
        // The row is still there because the file dialogs since the last load were cancelled.
        // Deleting works on the selected rows.
        editor.findChild<QTreeWidget*>(QStringLiteral("lvTasks"))->topLevelItem(0)->setSelected(true);
        driver.answer(mrNo);
        trigger(editor, "actTaskDelete");
        // Marked as changed once more, so that closing asks as well.
        editor.ListModified = true;
        driver.answer(mrNo);
        closeInItsLoop(editor, driver);
        VerifyModalDriver(driver);
        for (const QString& question : driver.questions())
            shown.add(QStringLiteral("question"), question);
    }

    // The Key column's reasons, and the key dialog with the reasons it gives for a key.
    void taskKeys(TShownTexts& shown, TfrmDLGListEditor& editor)
    {
        const QString list = path(QStringLiteral("keys.pntl"));
        // Two rows for two reasons: Mail's key can be read, but the working key set below is a
        // different one, and Notes has a text that is no key.
        putBytes(list, "Mail|m.pnts|Ctrl+Alt+M|||\r\nNotes|n.pnts|two words|||\r\n");
        editor.LoadTaskList(list);
        editor.setWorkingKeys({ { QStringLiteral("Ctrl+Alt+M"), Qt::META | Qt::Key_M } });
        auto* view = editor.findChild<QTreeWidget*>(QStringLiteral("lvTasks"));
        // The reasons are tooltips of items, in column 2, where window() does not look.
        for (int row = 0; row < view->topLevelItemCount(); ++row)
            shown.add(QStringLiteral("key reason"), view->topLevelItem(row)->toolTip(2));
        // Notes is chosen, not Mail, so that Mail's key belongs to another task when it is tried
        // in the dialog.
        view->topLevelItem(1)->setSelected(true);
        TModalDriver driver;
        driver.then<TfrmDLGTaskKey>([&shown](TfrmDLGTaskKey* dialog) {
            shown.window(dialog);
            auto* recorder = dialog->findChild<TKeyRecorder*>(QStringLiteral("edKey"));
            const auto* problem = dialog->findChild<QLabel*>(QStringLiteral("lblProblem"));
            // A letter without modifiers, to get the first message.
            QTest::keyClick(recorder, Qt::Key_L);
            shown.add(QStringLiteral("key refused"), problem->text());
            // The key that Mail has in the list, to get the second message.
            QTest::keyClick(recorder, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
            shown.add(QStringLiteral("key taken"), problem->text());
            // Ends the dialog; until then trigger() below does not return.
            QTest::keyClick(recorder, Qt::Key_Escape);
        });
        trigger(editor, "actTaskSetKey");
        VerifyModalDriver(driver);
    }

    void taskEditor(TShownTexts& shown)
    {
        const QString script = path(QStringLiteral("walk.pnts"));
        putBytes(script, "line\r\n");
        TfrmDLGTaskEditor editor;
        editor.LoadTaskScript(script);
        shown.window(&editor);
        shown.accelerators(&editor);

        TModalDriver driver;
        driver.answer(mrNo);
        trigger(editor, "actFileNew");
        editor.LoadTaskScript(script);
        // Inserting a character changes the script, so that Open asks before it shows its file
        // dialog.
        editor.editor()->insert(QStringLiteral("x"));
        driver.answer(mrNo);
        recordFileDialog(driver, shown);
        trigger(editor, "actFileOpen");
        // Changed again, so that closing has something to ask about whatever the cancelled Open
        // left behind.
        editor.editor()->insert(QStringLiteral("x"));
        driver.answer(mrNo);
        closeInItsLoop(editor, driver);
        VerifyModalDriver(driver);
        for (const QString& question : driver.questions())
            shown.add(QStringLiteral("question"), question);
    }

    void settings(TShownTexts& shown)
    {
        TfrmDLGSettings dialog;
        shown.window(&dialog);
        TModalDriver driver;
        // Each click returns only after its dialog is cancelled, so one recording is queued for
        // each.
        for (TFileNameEdit* box : { dialog.feCurrentList(), dialog.feStartList(), dialog.feExitList() }) {
            recordFileDialog(driver, shown);
            box->findChild<QToolButton*>(QStringLiteral("btnBrowse"))->click();
        }
        VerifyModalDriver(driver);
        // The driver keeps the questions but not the captions around them, so those are read from
        // a question box made for this.
        TfrmAsk ask;
        shown.window(&ask);
    }

    // Reports of failed commands: a script of a path that is gone and paths no program would
    // open, a script of one path, and a file that is none.
    void errorReports(TShownTexts& shown, QStringList& reports)
    {
        // This file is never created, so its reason differs from that of the targets below.
        QByteArray lines = path(QStringLiteral("gone.txt")).toUtf8() + "\r\n";
        // Twelve targets and the missing file make 13 failures. The report spells out ten and sums
        // up the rest, which gives the "(and 3 more)" that the marking check looks for.
        for (int i = 0; i < 12; ++i) {
            const QString target = path(QStringLiteral("target%1.txt").arg(i));
            putBytes(target, "content\n");
            lines += target.toUtf8() + "\r\n";
        }
        const QString script = path(QStringLiteral("unopened.pnts"));
        putBytes(script, lines);
        // Refuses every path, so that no real program starts and each existing file counts as
        // failed.
        platform::setOpenHandler([](const QString&) { return false; });
        // Guarded() passes the failure on to the reporter that collectShownTexts() has set, and so
        // it ends up in the reports.
        errorreport::Guarded([&script] { RunTaskScript(script); });
        const QString onePath = path(QStringLiteral("one path.pnts"));
        // The loop above has created this file, so what fails is the opening, not the search for
        // it. A script of one path has a wording of its own.
        putBytes(onePath, path(QStringLiteral("target0.txt")).toUtf8() + "\r\n");
        errorreport::Guarded([&onePath] { RunTaskScript(onePath); });
        platform::setOpenHandler({});
#ifndef Q_OS_WIN
        const QString fifo = path(QStringLiteral("fifo.pnts"));
        QVERIFY(makeFifo(fifo));
        TfrmDLGTaskEditor editor;
        errorreport::Guarded([&] { editor.LoadTaskScript(fifo); });
#endif
        // The list also holds the report from trayWindow(), as the reporter was set before the
        // walk began.
        for (const QString& report : std::as_const(reports))
            shown.add(QStringLiteral("report"), report);
    }

    // Opens every window and runs the commands that ask, report or open a file dialog.
    TShownTexts collectShownTexts()
    {
        TShownTexts shown;
        QStringList reports;
        errorreport::SetReporter([&reports](const QString& message) { reports.append(message); });
        trayWindow(shown);
        listEditor(shown);
        taskEditor(shown);
        settings(shown);
        errorReports(shown, reports);
        // The reporter refers to the local list above and must not outlive it.
        errorreport::SetReporter({});
        return shown;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Set before the first window is made, so that the settings go to the temporary folder.
        m_configHome.emplace(path(QStringLiteral("config")));
        // Qt's own file dialogs are widgets, which the driver can find, read and cancel; the
        // system's are not.
        SetUseNativeFileDialogs(false);
    }

    void cleanupTestCase()
    {
        m_configHome.reset();
    }

    void languageChosen_data()
    {
        // The first language that is English or shipped decides, and an empty result stands for
        // English. With "en-US", "de-DE" the search ends at English and German is not reached;
        // with "es-ES", "fr-FR" Spanish is passed over and French taken.
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << QStringList { "de-DE" } << "de";
        QTest::newRow("French of Canada") << QStringList { "fr-CA", "fr" } << "fr";
        // The form of the locale variables is accepted too, with an underscore and a character
        // set.
        QTest::newRow("locale name") << QStringList { "de_AT.UTF-8" } << "de";
        QTest::newRow("English") << QStringList { "en-GB" } << "";
        QTest::newRow("English before German") << QStringList { "en-US", "de-DE" } << "";
        QTest::newRow("untranslated, then French") << QStringList { "es-ES", "fr-FR" } << "fr";
        QTest::newRow("untranslated only") << QStringList { "pt-BR", "ja" } << "";
        QTest::newRow("C locale") << QStringList { "C" } << "";
        QTest::newRow("none") << QStringList {} << "";
    }

    void languageChosen()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QString, language);
        QCOMPARE(TranslationLanguage(uiLanguages), language);
    }

    // gettext's rule: the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty
    // decides whether LANGUAGE counts (Windows has the display language alone).
    void systemLanguage_data()
    {
        // Each row has two results: one for systems where the variables count, and one for
        // Windows, where the languages alone decide.
        QTest::addColumn<QStringList>("variables"); // NAME=VALUE
        QTest::addColumn<QStringList>("uiLanguages"); // as Qt reads them, LANGUAGE first
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("onWindows");
        const QStringList de { "de" };
        QTest::newRow("LANGUAGE under LC_ALL=C")
            << QStringList { "LC_ALL=C", "LANG=de_DE.UTF-8", "LANGUAGE=de" } << de << ""
            << "de";
        QTest::newRow("LC_MESSAGES=POSIX")
            << QStringList { "LC_MESSAGES=POSIX", "LANG=fr_FR.UTF-8", "LANGUAGE=fr" } << QStringList { "fr" } << ""
            << "fr";
        QTest::newRow("LANG=C") << QStringList { "LANG=C", "LANGUAGE=de:fr" } << QStringList { "de", "fr" } << ""
                                << "de";
        // Both empty variables are skipped and LANG=C decides, so LANGUAGE is ignored.
        QTest::newRow("empty LC_ALL passed over")
            << QStringList { "LC_ALL=", "LC_MESSAGES=", "LANG=C", "LANGUAGE=de" } << de << ""
            << "de";
        // With none of the three set, the outcome is that of the C locale.
        QTest::newRow("none set") << QStringList { "LANGUAGE=de" } << de << ""
                                  << "de";
        QTest::newRow("LC_ALL before LANG=C")
            << QStringList { "LC_ALL=de_DE.UTF-8", "LANG=C" } << QStringList { "de-DE" } << "de"
            << "de";
        QTest::newRow("LC_MESSAGES before LANG=POSIX")
            << QStringList { "LC_MESSAGES=fr_FR.UTF-8", "LANG=POSIX", "LANGUAGE=fr" } << QStringList { "fr" } << "fr"
            << "fr";
        QTest::newRow("C.UTF-8 keeps LANGUAGE, as glibc does")
            << QStringList { "LANG=C.UTF-8", "LANGUAGE=de" } << de << "de"
            << "de";
        QTest::newRow("German desktop") << QStringList { "LANG=de_DE.UTF-8", "LANGUAGE=de_DE:de" }
                                        << QStringList { "de-DE", "de" } << "de"
                                        << "de";
        // The locale is German and lets LANGUAGE count, but the list starts with English, so
        // nothing is translated.
        QTest::newRow("English first") << QStringList { "LANG=de_DE.UTF-8", "LANGUAGE=en:de" }
                                       << QStringList { "en", "de" } << ""
                                       << "";
    }

    void systemLanguage()
    {
        QFETCH(QStringList, variables);
        QFETCH(QStringList, uiLanguages);
        QFETCH(QString, language);
        QFETCH(QString, onWindows);
        QProcessEnvironment environment;
        // Split at the first equals sign only, the rest being the value. "LC_ALL=" is entered as
        // set but empty, which is not the same as absent.
        for (const QString& variable : variables)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
#ifdef Q_OS_WIN
        language = onWindows;
#endif
        QCOMPARE(SystemTranslationLanguage(environment, uiLanguages), language);
    }

    void pseudoTranslationReachesEveryText()
    {
        // The German file serves only as the list of known texts; its translations are not read.
        TPseudoTranslator pseudo(QStringLiteral(PONDREL_TS_DIR "/pondrel_de.ts"));
        // Without this check a file that was not found would show up as every text being
        // untranslatable.
        QVERIFY(!pseudo.isEmpty());
        QCoreApplication::installTranslator(&pseudo);
        const TShownTexts shown = collectShownTexts();
        // Removed before the checks, which leave the slot when they fail.
        QCoreApplication::removeTranslator(&pseudo);

        QStringList unmarked;
        QStringList all;
        for (const TShown& text : shown.texts()) {
            all.append(text.text);
            // Only the start is looked at, so a text put together from parts passes when its frame
            // is marked; the parts follow below.
            if (!text.text.startsWith(Open) && !Names.contains(text.text))
                unmarked.append(text.where + QStringLiteral(": ") + text.text);
        }
        QVERIFY2(unmarked.isEmpty(), qPrintable(QStringLiteral("not translatable:\n") + unmarked.join(u'\n')));
        // The parts a report is made of are translated too.
        const QString everything = all.join(u'\n');
        // The marks show the nesting: in the last of the common parts the reason closes with its
        // own marks and the report around it closes right after, hence four brackets.
        for (const char* part : {
                 "[[the desktop could not start a handler for it]]",
                 "[[\n(and 3 more)]]",
                 "[[no such file or folder]]",
                 ": [[the desktop could not start a handler for it]]]]",
#ifndef Q_OS_WIN
                 "[[Not a regular file]]",
#endif
             })
            QVERIFY2(everything.contains(QLatin1String(part)), part);
    }

    void shippedLanguage_data()
    {
        QTest::addColumn<QString>("language");
        // Texts that are the same word in English and the language.
        QTest::addColumn<QStringList>("sameWords");
        // A text of Qt's own, from Qt's translation.
        QTest::addColumn<QString>("cancel");
        QTest::newRow("German") << "de" << QStringList { "Name", "OK" } << "Abbrechen";
        QTest::newRow("French") << "fr" << QStringList { "Question", "OK" } << "Annuler";
    }

    // Every text shown differs from the English one, and no two entries of a menu (or a menu
    // and a shortcut of its window) share an accelerator where the English ones do not.
    void shippedLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, sameWords);
        QFETCH(QString, cancel);
        // Walked first, while no translator is installed, as the measure for the other walk.
        const TShownTexts english = collectShownTexts();
        // Optional, so that the language can end before the comparisons; if the check in between
        // fails, the destructor ends it.
        std::optional<TLanguage> installed(std::in_place, language);
        const TShownTexts translated = collectShownTexts();
        QCOMPARE(installed->translators.size(), 2); // pondrel's and Qt's
        installed.reset();

        // Checked before the loop, which pairs the entries by position and would run past the end
        // of a shorter list.
        QCOMPARE(translated.texts().size(), english.texts().size());
        QStringList untranslated;
        bool qtTranslated = false;
        for (qsizetype i = 0; i < english.texts().size(); ++i) {
            const TShown& before = english.texts().at(i);
            const TShown& after = translated.texts().at(i);
            QCOMPARE(after.where, before.where);
            // One text equal to Qt's own word is enough to show that Qt's translation was in use.
            qtTranslated = qtTranslated || after.text == cancel;
            if (after.text == before.text && !Names.contains(before.text) && !sameWords.contains(before.text))
                untranslated.append(before.where + QStringLiteral(": ") + before.text);
        }
        QVERIFY2(untranslated.isEmpty(), qPrintable(QStringLiteral("in English:\n") + untranslated.join(u'\n')));
        QVERIFY2(qtTranslated, qPrintable(QStringLiteral("Qt's buttons are not in the language: no ") + cancel));

        QStringList clashes;
        for (const QString& clash : translated.clashes()) {
            // A collision that English has too is not the translation's doing. The entries can be
            // compared because they name objects, not texts.
            if (!english.clashes().contains(clash))
                clashes.append(clash);
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(QStringLiteral("accelerators collide: ") + clashes.join(u' ')));
    }

    void standardButtons_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("captions"); // Yes, No, OK, Cancel
        QTest::newRow("German") << "de" << QStringList { "&Ja", "&Nein", "OK", "Abbrechen" };
        QTest::newRow("French") << "fr" << QStringList { "&Oui", "&Non", "OK", "Annuler" };
    }

    // The question's Yes and No and the OK and Cancel of the settings and the task list
    // editor are Qt's own texts: pondrel's translation says them as Qt's does, so that they
    // are translated also where Qt's translations are not installed.
    void standardButtons()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, captions);
        const TLanguage installed(language);
        QTranslator* own = nullptr;
        QTranslator* qts = nullptr;
        // The file name tells the two apart; the condition picks which of the pointers is set.
        for (QTranslator* translator : installed.translators)
            (translator->filePath().contains(QLatin1String("qtbase_")) ? qts : own) = translator;
        QVERIFY(own);
        QVERIFY2(qts, "Qt's translations are needed here to compare with");
        const char* const sources[] = { "&Yes", "&No", "OK", "Cancel" };
        for (int i = 0; i < 4; ++i) {
            // Each translator is asked directly, since tr() would not tell which of them had
            // answered. QPlatformTheme is the context in which Qt looks up the captions of
            // standard buttons.
            QCOMPARE(qts->translate("QPlatformTheme", sources[i]), captions.at(i));
            QCOMPARE(own->translate("QPlatformTheme", sources[i]), captions.at(i));
        }

        // Windows built from here on can get these captions from pondrel's translation only. The
        // translator stays in the list of the TLanguage object, which still deletes it.
        QCoreApplication::removeTranslator(qts);
        TfrmAsk ask;
        QStringList shown { ask.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->text(),
            ask.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->text() };
        TfrmDLGSettings settings;
        TfrmDLGListEditor editor;
        for (QWidget* window : { static_cast<QWidget*>(&settings), static_cast<QWidget*>(&editor) }) {
            const auto* buttons = window->findChild<QDialogButtonBox*>(QStringLiteral("ButtonPanel1"));
            shown << buttons->button(QDialogButtonBox::Ok)->text() << buttons->button(QDialogButtonBox::Cancel)->text();
        }
        // The question gives Yes and No, then each of the two windows OK and Cancel. The four
        // captions followed by the last two again are those six in order.
        QCOMPARE(shown, captions + captions.mid(2));
    }

    void startAtLoginEntry_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("comment");
        QTest::newRow("German") << "de"
                                << "Starter im Infobereich, der Gruppen von Dateien und Ordnern öffnet";
        QTest::newRow("French")
            << "fr"
            << "Lanceur de la zone de notification qui ouvre des ensembles de fichiers et de dossiers";
    }

    // The start-at-login entry's comment, which the desktop's start-up settings show.
    void startAtLoginEntry()
    {
#ifdef Q_OS_WIN
        QSKIP("the Run value has no comment");
#endif
        QFETCH(QString, language);
        QFETCH(QString, comment);
        {
            // The language has to be installed while the entry is written; the file is read after
            // it has ended.
            const TLanguage installed(language);
            platform::setAutostart(true);
        }
        const QString entry = path(QStringLiteral("config/autostart/io.github.pondrel.Pondrel.desktop"));
        // Read before autostart is switched off, and switched off before the check, so that a
        // failure leaves no entry behind.
        const QStringList lines = QString::fromUtf8(fileBytes(entry)).split(u'\n');
        platform::setAutostart(false);
        QVERIFY2(lines.contains(QStringLiteral("Comment=") + comment), qPrintable(lines.join(u'\n')));
    }

    // The settings' captions are no smaller than the English ones in any language (a caption
    // too wide for its label makes all three smaller), and the browse buttons' names end
    // without the caption's colon.
    void settingsCaptions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << "de";
        QTest::newRow("French") << "fr";
    }

    void settingsCaptions()
    {
        QFETCH(QString, language);
        const QStringList labels { "StaticText1", "StaticText2", "StaticText3" };
        // Builds a new dialog on each call, so that the sizes are those for the language installed
        // at that moment.
        const auto fontSizes = [&labels] {
            TfrmDLGSettings dialog;
            QList<qreal> sizes;
            for (const QString& name : labels)
                sizes.append(dialog.findChild<QLabel*>(name)->font().pointSizeF());
            return sizes;
        };
        // Measured before the language is installed, which then stays until the end of the slot.
        const QList<qreal> english = fontSizes();
        const TLanguage installed(language);
        const QList<qreal> translated = fontSizes();
        TfrmDLGSettings dialog;
        QStringList names;
        for (TFileNameEdit* box : { dialog.feCurrentList(), dialog.feStartList(), dialog.feExitList() })
            names << box->accessibleName() << box->browseButton()->accessibleName();
        // Label by label, so that a failure names the caption and both sizes.
        for (int i = 0; i < labels.size(); ++i)
            QVERIFY2(translated.at(i) >= english.at(i),
                qPrintable(QStringLiteral("%1: %2 pt, in English %3 pt")
                               .arg(labels.at(i))
                               .arg(translated.at(i))
                               .arg(english.at(i))));
        for (const QString& name : std::as_const(names))
            QVERIFY2(!name.trimmed().endsWith(u':'), qPrintable(name));
    }

    // A task's report agrees with its numbers in every language, one included.
    void taskReportNumbers_data()
    {
        // The head is the first line of the report, with %1 for the path of the script.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("paths");
        QTest::addColumn<int>("missing");
        QTest::addColumn<QString>("head");
        // A script of a single path has a sentence without numbers.
        QTest::newRow("English, the one") << "" << 1 << 1 << "Unable to open the path in \"%1\":";
        QTest::newRow("English, 1 of 3") << "" << 3 << 1 << "Unable to open 1 of the 3 paths in \"%1\":";
        QTest::newRow("German, the one") << "de" << 1 << 1 << "Der Pfad aus „%1“ konnte nicht geöffnet werden:";
        // Two numbers meet in one sentence: the verb follows the count of failures ("1 ...
        // konnte", "2 ... konnten"), while "Pfade" goes with the total.
        QTest::newRow("German, 1 of 3") << "de" << 3 << 1 << "1 der 3 Pfade aus „%1“ konnte nicht geöffnet werden:";
        QTest::newRow("German, 2 of 3") << "de" << 3 << 2 << "2 der 3 Pfade aus „%1“ konnten nicht geöffnet werden:";
        QTest::newRow("French, the one") << "fr" << 1 << 1
                                         << "Impossible d’ouvrir le chemin de «\u00a0%1\u00a0»\u00a0:";
        QTest::newRow("French, 1 of 3") << "fr" << 3 << 1
                                        << "Impossible d’ouvrir 1 des 3 chemins de «\u00a0%1\u00a0»\u00a0:";
        QTest::newRow("French, 2 of 3") << "fr" << 3 << 2
                                        << "Impossible d’ouvrir 2 des 3 chemins de «\u00a0%1\u00a0»\u00a0:";
    }

    void taskReportNumbers()
    {
        QFETCH(QString, language);
        QFETCH(int, paths);
        QFETCH(int, missing);
        QFETCH(QString, head);
        QByteArray lines;
        for (int i = 0; i < paths; ++i) {
            const QString target = path(QStringLiteral("numbers%1.txt").arg(i));
            // The rows share these file names, so a file from an earlier row must be deleted, not
            // just left unwritten. With 3 paths and 1 missing, number 0 is absent and 1 and 2
            // exist.
            if (i < missing)
                QFile::remove(target);
            else
                putBytes(target, "content\n");
            lines += target.toUtf8() + "\r\n";
        }
        const QString script = path(QStringLiteral("numbers.pnts"));
        putBytes(script, lines);

        // An empty name stands for English, for which nothing is installed.
        const QList<QTranslator*> installed
            = language.isEmpty() ? QList<QTranslator*> {} : InstallLanguage(*qApp, language);
        QStringList reports;
        errorreport::SetReporter([&reports](const QString& message) { reports.append(message); });
        // Accepts every path, so that only the missing files are reported and no program starts.
        platform::setOpenHandler([](const QString&) { return true; });
        errorreport::Guarded([&script] { RunTaskScript(script); });
        platform::setOpenHandler({});
        errorreport::SetReporter({});
        // Cleaned up before the comparisons, which leave the slot when they fail.
        for (QTranslator* translator : installed) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QCOMPARE(reports.size(), 1);
        // Only the first line has the numbers; the lines after it are not compared.
        QCOMPARE(reports.first().section(u'\n', 0, 0), head.arg(script));
    }

    // Start-up follows the system's languages: run with a locale of its own (see the
    // suite's CMake entries), which PONDREL_TEST_LANGUAGE names; skipped without one.
    void startUpFollowsTheSystem()
    {
        const QString expected = qEnvironmentVariable("PONDREL_TEST_LANGUAGE");
        if (expected.isEmpty())
            QSKIP("run with a system locale set by the test's environment");
        struct Texts {
            QString title, cancel, yes;
        };
        const QHash<QString, Texts> texts {
            { "en", { "pondrel :: Settings", "Cancel", "&Yes" } },
            { "de", { "pondrel :: Einstellungen", "Abbrechen", "&Ja" } },
            { "fr", { "pondrel :: Paramètres", "Annuler", "&Oui" } },
        };
        // A name that is not in the table would otherwise be compared with empty texts.
        QVERIFY(texts.contains(expected));
        // Must be there before the translators are installed, or their events would be missed.
        TLanguageChanges changes;
        // These translators are not removed here. That is harmless to the other slots, because Qt
        // Test runs slots in the order of their declaration and this is the last one.
        InstallTranslations(*qApp);
        // English costs nothing: no translator is even loaded. Otherwise pondrel's and Qt's.
        QCOMPARE(changes.count, expected == QLatin1String("en") ? 0 : 2);

        // Built after the installation, so that its texts are looked up in the new language.
        TfrmDLGSettings dialog;
        QCOMPARE(dialog.windowTitle(), texts[expected].title);
        const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("ButtonPanel1"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), texts[expected].cancel);
        TfrmAsk ask;
        QCOMPARE(ask.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->text(), texts[expected].yes);
    }
};

// The walk opens real widgets, so this suite needs the full application object.
QTEST_MAIN(tst_Translations)
#include "tst_Translations.moc"
