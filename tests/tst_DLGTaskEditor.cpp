// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The task script editor driven as a user would: its actions and keys, the real question
// window and the real (non-native) file dialogs, on the real file system.
#include "Expect.h"
#include "ModalDriver.h"
#include "TestFiles.h"
#include "forms/uAsk.h"
#include "forms/uDLGTaskEditor.h"
#include "forms/uErrorReport.h"
#include "forms/uModalResult.h"
#include "forms/uSharedDialogs.h"
#include "platform/uFileError.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#ifdef Q_OS_WIN
#include "HeldOpen.h"
#else
#include "FileSizeLimit.h"
#endif

#include <functional>
#include <utility>

namespace {

using QSB = QsciScintillaBase;

// The change bar's markers: lines changed since the last save, and saved changes.
constexpr int MarkChanged = 10;
// Both numbers lie above the ten bookmarks, which bookmarks() finds on markers 0 to 9. A new
// marker must stay clear of 0 to 11, or its bit would mix with one of these in the mask that
// markersOn() returns.
constexpr int MarkSaved = 11;

// The text comes back as the editor holds it, so line ends show as "\n" whatever the file used. A
// loaded "x\r\n" reads as "x": the file's last line end is not part of the document.
QString textOf(const TfrmDLGTaskEditor& editor)
{
    return editor.editor()->text();
}

QPoint caretOf(const TfrmDLGTaskEditor& editor)
{
    int line = 0;
    int index = 0;
    editor.editor()->getCursorPosition(&line, &index);
    return QPoint(index, line);
}

// The result is a bit mask in which bit n stands for marker n, so callers test it with 1 << n. A
// line with markers 1 and 10 gives 2 + 1024 = 1026.
int markersOn(const TfrmDLGTaskEditor& editor, int line)
{
    return int(editor.editor()->SendScintilla(QSB::SCI_MARKERGET, line));
}

// While the editor's window is open in a test, its close must not ask: the text is made
// unmodified before the window goes.
struct TShownEditor {
    TfrmDLGTaskEditor window;
    // The editor starts maximized, as creation() checks, so the state is reset before the size is
    // set. That gives the key and drawing tests a window of the same known size. The modified flag
    // is not touched here: tests that change the text clear it themselves before they end.
    TShownEditor()
    {
        window.setWindowState(Qt::WindowNoState);
        window.resize(792, 572);
        window.show();
        window.activateWindow();
    }
};

// Sends a space-separated list of keys ("Ctrl+Shift+3 Ctrl+Home") to the editor.
void press(QWidget* target, const QString& keys)
{
    // The space parts the keys, so it cannot be typed through this list. "a B" is two key clicks,
    // the letters a and b, and no blank reaches the text.
    for (const QString& key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QKeySequence sequence(key);
        // A misspelt key name would otherwise be sent as an unknown key and look like a key that
        // does nothing. The failure macro returns from this function and not from its caller,
        // which goes on with the failure already recorded.
        if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
            QFAIL(qPrintable(QStringLiteral("not a key: ") + key));
        // Key and modifiers go in separately, and QTest derives the typed text from them. "B"
        // without Shift therefore types a small b.
        QTest::keyClick(target, sequence[0].key(), sequence[0].keyboardModifiers());
    }
}

// One way of closing the editor.
using CloseEditor = void (*)(TfrmDLGTaskEditor*);

} // namespace

// The function pointer type travels through a QTest data column, which stores it as a variant and
// so needs it registered. The macro specializes a Qt template and has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(CloseEditor)

class tst_DLGTaskEditor : public QObject {
    Q_OBJECT

private slots:
    // QTest finds the private slots through the meta-object and runs them in the order declared.
    // This one runs once, before the first test; a slot whose name ends in _data fills the table
    // for the slot of the same name.
    void initTestCase();
    // init() and cleanup() run around each row of a data-driven test, not once per function, so
    // each row starts with an empty folder and no answers left over.
    void init();
    void cleanup();

    void creation();
    void actions_data();
    void actions();
    void toolBarAndMenus();

    void loadAndSaveBytes_data();
    void loadAndSaveBytes();
    void loadSetsNameCaptionAndClearsFlag();
    void loadFailureLeavesState();
    void saveFailureKeepsOldFileAndState();
    void writingScriptFileNameChangesNothingElse();

    void stateTable();
    void newAsksEveryTime();
    void openOnModifiedUnnamedAsks();
    void openOnModifiedNamedAsksAndSaves();
    void saveUnnamedShowsSaveAsAndCancelKeepsState();
    void saveAsAddsDefaultExtension();
    void saveNamedWritesWithoutDialog();

    void closeQuery_data();
    void closeQuery();
    void closeUnnamedModifiedAsks();
    void closeKeepsWindowWhenSaveFails();
    void closeUnchangedWritesNothing();

    void insertFilename();
    void insertDirectory_data();
    void insertDirectory();
    void insertCancelledChangesNothing();
    void appendBackslash_data();
    void appendBackslash();
    void dropFiles_data();
    void dropFiles();
    void dropCaretFollowsTheDrag();

    void clipboardCommandsAndFlag_data();
    void clipboardCommandsAndFlag();

    void keystrokes_data();
    void keystrokes();
    void bookmarks();
    void foldCommands();
    void markupWord();
    void lineAndColumnSelectModes();
    void scrollAndPageKeys();
    void sharedKeysGoToActions();
    void escapeKeepsTheWindow();

    void popupMenuOnTheText();
    void changeBar();
    void trailingSpacesOfEditedLines();
    void editorSettings();

private:
    // With the platform's separators, as the dialogs hand paths back.
    QString path(const QString& name) const { return QDir::toNativeSeparators(m_dir->filePath(name)); }

    // A new folder for each test or row. The object removes the folder from disk when it is
    // destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Holds the planned answers to the windows a test will meet, in the order they are expected,
    // and records the questions and titles that came up. Answers have to be queued before the call
    // that opens the window, since that call does not return until the window is answered.
    std::unique_ptr<TModalDriver> m_modal;
    // Messages the program handed to its error reporter during the current test. cleanup() fails
    // on leftovers, so a test that provokes a message has to check it and then clear the list.
    QStringList m_errors;
};

void tst_DLGTaskEditor::initTestCase()
{
    // The driver works on Qt's own widgets. With the system's file dialogs there would be no
    // QFileDialog contents to fill in, such as the name field saveAsAddsDefaultExtension() looks
    // up.
    SetUseNativeFileDialogs(false);
    // The reporter is installed once for the whole run and writes into the member list, so init()
    // has to empty that list between tests. Messages end up as text to compare.
    errorreport::SetReporter([this](const QString& message) { m_errors.append(message); });
}

// Gives the coming test or row a folder, a modal driver, an error list and a clipboard of its own,
// so that no result depends on which test ran before.
void tst_DLGTaskEditor::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Without a usable folder the later file checks would fail for reasons that have nothing to do
    // with the editor, so the test stops here.
    QVERIFY(m_dir->isValid());
    m_modal = std::make_unique<TModalDriver>();
    m_errors.clear();
    // Some clipboard rows expect an empty clipboard, for example a cut with nothing selected. Text
    // left by an earlier test would break them.
    QGuiApplication::clipboard()->clear();
}

void tst_DLGTaskEditor::cleanup()
{
    // The driver is checked while it still exists; the next line destroys it.
    VerifyModalDriver(*m_modal);
    m_modal.reset();
    // A message nobody expected fails the test even when its own checks passed. The texts are
    // joined so that the log shows what was reported.
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QStringLiteral(", "))));
}

// The state of a fresh editor, before it is shown or given a file.
void tst_DLGTaskEditor::creation()
{
    TfrmDLGTaskEditor editor;
    QCOMPARE(editor.objectName(), QStringLiteral("frmDLGTaskEditor"));
    QCOMPARE(editor.windowTitle(), QStringLiteral("pondrel :: Task Editor ::"));
    QVERIFY(editor.ScriptFileName.isEmpty());
    QVERIFY(!editor.isModified());
    QCOMPARE(textOf(editor), QString());
    // The window opens maximized, and the size checked next is the one it takes when the user
    // restores it.
    QVERIFY(editor.windowState() & Qt::WindowMaximized);
    QCOMPARE(editor.normalGeometry().size(), QSize(792, 572));
    // The window can be maximized but offers no minimize button, so the absence of that flag is
    // checked as well as the presence of the others.
    const Qt::WindowFlags flags = editor.windowFlags();
    QVERIFY(flags & Qt::Window);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!editor.windowIcon().isNull());
    QCOMPARE(editor.editor()->objectName(), QStringLiteral("synEdit"));
}

void tst_DLGTaskEditor::actions_data()
{
    // The name column holds the object name, by which the test finds the action in the window.
    // Caption and shortcut are what the user sees; an ampersand in a caption marks the access key.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("caption");
    // The column's type is QKeySequence, so the rows wrap their shortcut text in one; a plain
    // string would not match the column.
    QTest::addColumn<QKeySequence>("shortcut");

    QTest::newRow("New") << "actFileNew"
                         << "File"
                         << "&New" << QKeySequence(QStringLiteral("Ctrl+N"));
    QTest::newRow("Open") << "actFileOpen"
                          << "File"
                          << "&Open" << QKeySequence(QStringLiteral("Ctrl+O"));
    QTest::newRow("Save") << "actFileSave"
                          << "File"
                          << "&Save" << QKeySequence(QStringLiteral("Ctrl+S"));
    QTest::newRow("Save As") << "actFileSaveAs"
                             << "File"
                             << "Save &As..." << QKeySequence(QStringLiteral("F12"));
    // Alt+F is also what the "&File" menu title would claim. Here only the stored shortcut is
    // compared; sharedKeysGoToActions() presses the key and sees which of the two wins.
    QTest::newRow("Insert Filename") << "actInsertFilename"
                                     << "Insert"
                                     << "&Filename" << QKeySequence(QStringLiteral("Alt+F"));
    QTest::newRow("Insert Directory") << "actInsertDirectory"
                                      << "Insert"
                                      << "Directory" << QKeySequence(QStringLiteral("Alt+D"));
    QTest::newRow("Cut") << "actEditCut"
                         << "Edit"
                         << "Cu&t" << QKeySequence(QStringLiteral("Ctrl+X"));
    QTest::newRow("Copy") << "actEditCopy"
                          << "Edit"
                          << "&Copy" << QKeySequence(QStringLiteral("Ctrl+C"));
    QTest::newRow("Paste") << "actEditPaste"
                           << "Edit"
                           << "&Paste" << QKeySequence(QStringLiteral("Ctrl+V"));
    QTest::newRow("Exit") << "actFileExit"
                          << "File"
                          << "E&xit" << QKeySequence(QStringLiteral("Ctrl+F4"));
}

// Runs once for each row with a new editor, so an action changed by one row cannot affect the
// next.
void tst_DLGTaskEditor::actions()
{
    QFETCH(QString, name);
    QFETCH(QString, category);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);

    TfrmDLGTaskEditor editor;
    auto* action = editor.findChild<QAction*>(name);
    QVERIFY(action);
    // An action without this property gives an invalid variant, which turns into an empty string
    // and fails the comparison. A missing category is caught in the same way as a wrong one.
    QCOMPARE(action->property("category").toString(), category);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
    QVERIFY(!action->icon().isNull());
    QVERIFY(action->isEnabled());
}

void tst_DLGTaskEditor::toolBarAndMenus()
{
    TfrmDLGTaskEditor editor;
    // Turns a list of actions into comparable text: "-" for a separator, the title for a submenu
    // and the object name for a plain command. One comparison then covers content, order and
    // grouping together.
    const auto namesOf = [](const QList<QAction*>& actions) {
        QStringList names;
        for (QAction* action : actions)
            names.append(action->isSeparator() ? QStringLiteral("-")
                    : action->menu()           ? action->menu()->title()
                                               : action->objectName());
        return names;
    };
    auto* toolBar = editor.findChild<QToolBar*>(QStringLiteral("tbTask"));
    QVERIFY(toolBar);
    QCOMPARE(toolBar->iconSize(), QSize(22, 22));
    // The separators are part of the expected list, so moving a command to another group fails
    // here as well as leaving it out.
    QCOMPARE(namesOf(toolBar->actions()),
        QStringList({ "actFileNew", "-", "actFileOpen", "actFileSave", "-", "actFileSaveAs", "-", "actEditCut",
            "actEditCopy", "actEditPaste", "-", "actInsertFilename", "actInsertDirectory", "-", "actFileExit" }));

    auto* menuBar = editor.findChild<QMenuBar*>(QStringLiteral("mnuTaskEditor"));
    QVERIFY(menuBar);
    // The menu bar's own actions each carry a menu, so they show up by title. This check also
    // proves that there are three of them before they are picked by index below.
    QCOMPARE(namesOf(menuBar->actions()), QStringList({ "&File", "&Edit", "&Insert" }));
    // Index 0 is File, 1 is Edit and 2 is Insert, in the order just checked.
    const QList<QAction*> menus = menuBar->actions();
    QCOMPARE(namesOf(menus.at(0)->menu()->actions()),
        QStringList({ "actFileNew", "-", "actFileOpen", "actFileSave", "-", "actFileSaveAs", "-", "actFileExit" }));
    QCOMPARE(namesOf(menus.at(1)->menu()->actions()), QStringList({ "actEditCut", "actEditCopy", "actEditPaste" }));
    QCOMPARE(namesOf(menus.at(2)->menu()->actions()), QStringList({ "actInsertFilename", "actInsertDirectory" }));

    auto* popup = editor.findChild<QMenu*>(QStringLiteral("popTaskScript"));
    QVERIFY(popup);
    // The popup repeats the Edit and Insert menus in one list; the same object names mean the same
    // actions, with their shortcuts and handlers.
    QCOMPARE(namesOf(popup->actions()),
        QStringList({ "actEditCut", "actEditCopy", "actEditPaste", "-", "actInsertFilename", "actInsertDirectory" }));

    QCOMPARE(editor.filenameDialog()->objectName(), QStringLiteral("dlgFilename"));
    QCOMPARE(editor.filenameDialog()->windowTitle(), QStringLiteral("Insert Filename of existing file"));
    QCOMPARE(editor.filenameDialog()->fileMode(), QFileDialog::ExistingFile);
    // Any file, names without a dot (README, Makefile, programs) included.
    QCOMPARE(editor.filenameDialog()->nameFilters(), QStringList { QStringLiteral("Any File (*)") });
    // The folder dialog belongs to the editor and is reached without being shown, so its settings
    // can be read with no modal window open.
    QCOMPARE(editor.directoryDialog()->objectName(), QStringLiteral("dlgDir"));
    QCOMPARE(editor.directoryDialog()->windowTitle(), QStringLiteral("Select Directory To Insert"));
    QCOMPARE(editor.directoryDialog()->fileMode(), QFileDialog::Directory);
}

void tst_DLGTaskEditor::loadAndSaveBytes_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("input");
    // The lines as the editor should hold them, without line ends. The test joins them with "\n",
    // so the last line has nothing after it.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("written");

    // The two backslashes in the source are one in the file, so the second line ends in a
    // backslash directly before its line end. It must come through unchanged.
    QTest::newRow("two lines, CR LF") << QByteArray("C:\\a.txt\r\nC:\\b\\\r\n")
                                      << QStringList({ "C:\\a.txt", "C:\\b\\" })
                                      << QByteArray("C:\\a.txt\r\nC:\\b\\\r\n");
    // Saving ends each line with CR LF, the last one too: the 7 bytes read here become 10 bytes
    // written.
    QTest::newRow("LF, no end after last line")
        << QByteArray("one\ntwo") << QStringList({ "one", "two" }) << QByteArray("one\r\ntwo\r\n");
    QTest::newRow("lone CR") << QByteArray("one\rtwo\r") << QStringList({ "one", "two" })
                             << QByteArray("one\r\ntwo\r\n");
    // CR LF ends "a", the LF after it ends an empty line, the lone CR ends "b" and the last LF
    // ends "c". That makes four lines; taking CR LF for two ends would give one more.
    QTest::newRow("mixed ends and an empty line")
        << QByteArray("a\r\n\nb\rc\n") << QStringList({ "a", "", "b", "c" }) << QByteArray("a\r\n\r\nb\r\nc\r\n");
    // No lines at all and one empty line both join to an empty document, yet this row writes
    // nothing and the rows after it write one CR LF. The editor therefore has to know the
    // difference from something other than its text.
    QTest::newRow("empty file") << QByteArray() << QStringList() << QByteArray();
    // A line end alone is one empty line, and it stays one.
    for (const char* end : { "\r\n", "\n", "\r" })
        QTest::addRow("one empty line, %s", end == QByteArray("\r\n") ? "CR LF" : end == QByteArray("\n") ? "LF" : "CR")
            << QByteArray(end) << QStringList({ "" }) << QByteArray("\r\n");
    // The first end is a lone LF and the second is CR LF. The document is then a single "\n",
    // which parts two empty lines, and saving writes an end for each of them.
    QTest::newRow("two empty lines") << QByteArray("\n\r\n") << QStringList({ "", "" }) << QByteArray("\r\n\r\n");
    // The mark is three bytes in the file and one character, U+FEFF, in the text. It is neither
    // dropped on loading nor doubled on saving. The hex escape stops before the x, which is not a
    // hexadecimal digit.
    QTest::newRow("UTF-8 byte-order mark stays in the first line")
        << QByteArray("\xEF\xBB\xBFx\ny") << QStringList({ QStringLiteral("\uFEFFx"), "y" })
        << QByteArray("\xEF\xBB\xBFx\r\ny\r\n");
    // Letters outside ASCII take two bytes each in the file, so this row fails if reading or
    // writing goes through a one-byte encoding.
    QTest::newRow("UTF-8 text") << QByteArray("/home/jörg/Übersicht.txt\n")
                                << QStringList({ QStringLiteral("/home/jörg/Übersicht.txt") })
                                << QByteArray("/home/jörg/Übersicht.txt\r\n");
    // Loading and saving alone leave blanks at line ends as they are. The trimming that
    // trailingSpacesOfEditedLines() checks applies to lines the user has edited.
    QTest::newRow("trailing blanks of unedited lines are kept")
        << QByteArray("a  \n\tb\t\n") << QStringList({ "a  ", "\tb\t" }) << QByteArray("a  \r\n\tb\t\r\n");
    // clang-format on
}

// Checks both halves of the way through the editor: the bytes in the document after loading, then
// the bytes in the file after saving. An error in one half cannot be hidden by the opposite error
// in the other.
void tst_DLGTaskEditor::loadAndSaveBytes()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, written);

    putBytes(path("in.pnts"), input);
    TfrmDLGTaskEditor editor;
    editor.LoadTaskScript(path("in.pnts"));
    // The document's own bytes: QString conversions would drop a byte-order mark.
    const QsciScintilla* ed = editor.editor();
    // The pointer leads into Scintilla's own buffer, which may move with the next change of the
    // text. Building the array with an explicit length copies the bytes at once.
    const QByteArray document(reinterpret_cast<const char*>(ed->SendScintilla(QSB::SCI_GETCHARACTERPOINTER)),
        int(ed->SendScintilla(QSB::SCI_GETLENGTH)));
    QCOMPARE(document, lines.join(QLatin1Char('\n')).toUtf8());
    // A different file from the one loaded, so the bytes compared next can only come from this
    // save.
    editor.SaveTaskScript(path("out.pnts"));
    QCOMPARE(fileBytes(path("out.pnts")), written);
}

// Loading over typed text: LoadTaskScript() is called directly and no answer is queued, because
// the question about unsaved text belongs to the Open command.
void tst_DLGTaskEditor::loadSetsNameCaptionAndClearsFlag()
{
    const QString file = path("daily.pnts");
    putBytes(file, "x\r\n");
    TfrmDLGTaskEditor editor;
    // Typing first makes the editor modified, so the cleared flag below is the work of the load
    // and not the state it began with.
    QTest::keyClicks(editor.editor(), "typed");
    QVERIFY(editor.isModified());
    editor.LoadTaskScript(file);
    QCOMPARE(editor.ScriptFileName, file);
    QVERIFY(!editor.isModified());
    // The caption carries the file's name without its folder, set off from the fixed part by a
    // space.
    QCOMPARE(editor.windowTitle(), QStringLiteral("pondrel :: Task Editor :: daily.pnts"));
    QCOMPARE(textOf(editor), QStringLiteral("x"));
    // Loading starts a fresh undo history: undo must not bring back the typed text.
    editor.editor()->undo();
    QCOMPARE(textOf(editor), QStringLiteral("x"));
}

// A load that cannot open its file must leave text, name, caption and modified flag as they were,
// so that the user's unsaved work survives.
void tst_DLGTaskEditor::loadFailureLeavesState()
{
    putBytes(path("first.pnts"), "first\r\n");
    TfrmDLGTaskEditor editor;
    editor.LoadTaskScript(path("first.pnts"));
    // After loading, the caret stands at the start of the text, so the sign goes in front: "first"
    // becomes "+first".
    QTest::keyClicks(editor.editor(), "+");
    const QString caption = editor.windowTitle();

    // Two ways to fail: a path that does not exist, and one that exists but is a folder. The
    // checks in the loop run after each, so the second failure starts from a state the first has
    // left alone.
    for (const QString& bad : { path("missing.pnts"), m_dir->path() }) {
        // The expected text names the path just as it was passed and stops at the colon.
        EXPECT_FILE_ERROR(editor.LoadTaskScript(bad), QStringLiteral("Unable to open file \"%1\": ").arg(bad));
        QCOMPARE(textOf(editor), QStringLiteral("+first"));
        QCOMPARE(editor.ScriptFileName, path("first.pnts"));
        QCOMPARE(editor.windowTitle(), caption);
        QVERIFY(editor.isModified());
    }
}

// A save that fails part-way must not cost the file on disk: the limit on file size makes
// the write itself fail, after the file was opened.
void tst_DLGTaskEditor::saveFailureKeepsOldFileAndState()
{
    const QString file = path("keep.pnts");
    putBytes(file, "old content\r\n");
    TfrmDLGTaskEditor editor;
    editor.LoadTaskScript(file);
    // 4096 characters are well over the 1024-byte limit set below, while the old content is only
    // 13 bytes. The whole text cannot fit under the limit.
    editor.editor()->setText(QString(4096, QLatin1Char('x')));
    QVERIFY(editor.isModified());

#ifdef Q_OS_WIN
    // Windows has no file-size limit, so a new file cannot be made to fail; an existing one
    // that another program holds open can.
    const QStringList targets { file };
#else
    // A new file and the file already loaded: the first must not be left behind half written, the
    // second must keep its old bytes. The loaded file comes last, so the name is checked after
    // both kinds.
    const QStringList targets { path("other.pnts"), file };
#endif
    {
#ifdef Q_OS_WIN
        HeldOpen fault(file);
#else
        // The limit holds for as long as this object lives, which is why it has a block of its
        // own. The checks on the files come after the block.
        FileSizeLimit fault(1024);
#endif
        // If the fault did not take hold, the saves would simply succeed and the errors expected
        // below would be missing for a misleading reason.
        QVERIFY(fault.active());
        for (const QString& target : targets) {
            EXPECT_FILE_ERROR(
                editor.SaveTaskScript(target), QStringLiteral("Unable to create file \"%1\": ").arg(target));
            // A save under another name takes over that name only when it succeeds; after the
            // failed save to other.pnts the editor must still belong to keep.pnts.
            QCOMPARE(editor.ScriptFileName, file);
        }
    }

    // The loaded file still has its bytes from before the failed saves, so new text must not go
    // into it in a way that destroys the old content first.
    QCOMPARE(fileBytes(file), QByteArray("old content\r\n"));
    QVERIFY(!QFile::exists(path("other.pnts")));
    QCOMPARE(editor.ScriptFileName, file);
    QCOMPARE(editor.windowTitle(), QStringLiteral("pondrel :: Task Editor :: keep.pnts"));
    // The text is still unsaved, so the flag has to stay set. If it were cleared, closing the
    // window would drop the work without a question.
    QVERIFY(editor.isModified());
    QCOMPARE(textOf(editor).size(), 4096);
    // The folder holds nothing but the original file, so neither a partial target nor a temporary
    // helper file has been left behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({ "keep.pnts" }));
}

void tst_DLGTaskEditor::writingScriptFileNameChangesNothingElse()
{
    TfrmDLGTaskEditor editor;
    // The name is a plain public member, and writing to it runs no other code. The caption stays
    // bare and no file is made until a command uses the name.
    editor.ScriptFileName = path("preset.pnts");
    QCOMPARE(editor.windowTitle(), QStringLiteral("pondrel :: Task Editor ::"));
    QVERIFY(!editor.isModified());
    QVERIFY(!QFile::exists(path("preset.pnts")));
    // Save then writes straight to the preset path, without a dialog.
    QTest::keyClicks(editor.editor(), "/tmp");
    editor.actFileSaveExecute();
    QCOMPARE(fileBytes(path("preset.pnts")), QByteArray("/tmp\r\n"));
    // The save brings the caption into line with the name that was set by hand.
    QCOMPARE(editor.windowTitle(), QStringLiteral("pondrel :: Task Editor :: preset.pnts"));
}

// The pair of name and modified flag, and the caption, through a session of commands.
void tst_DLGTaskEditor::stateTable()
{
    const QString prefix = QStringLiteral("pondrel :: Task Editor ::");
    const QString file = path("daily.pnts");
    putBytes(file, "a\r\n");
    TfrmDLGTaskEditor editor;
    // Compares name, flag and caption after one step, with the step's label in the message. The
    // macros return from this lambda and not from the test, so the later steps still run after a
    // mismatch.
    const auto check = [&](const QString& step, const QString& name, bool modified, const QString& caption) {
        QVERIFY2(editor.ScriptFileName == name, qPrintable(step + ": " + editor.ScriptFileName));
        QVERIFY2(editor.isModified() == modified, qPrintable(step));
        QVERIFY2(editor.windowTitle() == caption, qPrintable(step + ": " + editor.windowTitle()));
    };

    check("created", {}, false, prefix);
    editor.LoadTaskScript(file);
    check("loaded", file, false, prefix + " daily.pnts");
    // Typed at the start, so "a" becomes "ba", the text that later steps find again.
    QTest::keyClicks(editor.editor(), "b");
    check("typed", file, true, prefix + " daily.pnts");
    // Saving under another name makes that file the current one and clears the flag.
    editor.SaveTaskScript(path("second.pnts"));
    check("saved under another name", path("second.pnts"), false, prefix + " second.pnts");
    editor.editor()->selectAll();
    // The whole text "ba" moves to the clipboard and leaves the editor empty, ready for the paste
    // below.
    editor.actEditCutExecute();
    check("cut", path("second.pnts"), true, prefix + " second.pnts");
    // Clears the mark that the cut left, so the next check sees whether pasting sets the flag on
    // its own.
    editor.editor()->setModified(false);
    editor.actEditPasteExecute();
    check("pasted", path("second.pnts"), true, prefix + " second.pnts");
    QCOMPARE(textOf(editor), QStringLiteral("ba"));

    // Changed work is offered for saving once clearing is agreed; closing that question keeps it.
    m_modal->answer(mrYes);
    // The second answer is for the question that follows the agreed clearing. Closing it stops the
    // whole command: name, flag and text stay as they were.
    m_modal->answer(mrCancel);
    editor.actFileNewExecute();
    check("new, save-first question closed", path("second.pnts"), true, prefix + " second.pnts");
    QCOMPARE(textOf(editor), QStringLiteral("ba"));

    // The text has a name by now, so this writes without a dialog. The editor is unmodified from
    // here on, and New asks one question instead of two.
    editor.actFileSaveExecute();
    check("saved", path("second.pnts"), false, prefix + " second.pnts");
    m_modal->answer(mrNo);
    editor.actFileNewExecute();
    check("new answered No", path("second.pnts"), false, prefix + " second.pnts");
    QCOMPARE(textOf(editor), QStringLiteral("ba"));

    m_modal->answer(mrYes);
    editor.actFileNewExecute();
    // New empties the text and the name, while the caption goes on showing the last file until a
    // load or save sets it again.
    check("new answered Yes", {}, false, prefix + " second.pnts");
    QCOMPARE(textOf(editor), QString());
    const QString clear = QStringLiteral("Are you sure, this will clear the current task?");
    // The first New asked twice, because the text was modified and clearing was agreed. The
    // refused and the accepted New on saved text asked once each, which makes four questions in
    // this order.
    QCOMPARE(m_modal->questions(), QStringList({ clear, "File has changed, save first?", clear, clear }));
}

// New asks before clearing even when the editor is empty and untouched. Here the question about
// saving does not follow, since there is nothing to save.
void tst_DLGTaskEditor::newAsksEveryTime()
{
    TfrmDLGTaskEditor editor;
    m_modal->answer(mrYes);
    editor.actFileNewExecute();
    QCOMPARE(m_modal->questions().size(), 1);
    QVERIFY(!editor.isModified());
}

void tst_DLGTaskEditor::openOnModifiedUnnamedAsks()
{
    putBytes(path("chosen.pnts"), "chosen\r\n");
    TfrmDLGTaskEditor editor;
    QTest::keyClicks(editor.editor(), "typed");
    // The queue follows the order of the windows: first the question about saving, then the file
    // dialog. No drops the typed text and lets the command go on.
    m_modal->answer(mrNo);
    m_modal->choose(path("chosen.pnts"));
    editor.actFileOpenExecute();
    QCOMPARE(m_modal->questions(), QStringList({ "Editor has changed, save first?" }));
    QCOMPARE(m_modal->titles(), QStringList({ "Load Task Script..." }));
    QCOMPARE(textOf(editor), QStringLiteral("chosen"));
    QCOMPARE(editor.ScriptFileName, path("chosen.pnts"));
    QVERIFY(!editor.isModified());
    // The Open dialog is reached through a shared function, not through the editor, so its filter
    // can still be read after the command is over.
    QCOMPARE(dlgOpen().dialog()->nameFilters(), QStringList({ "pondrel Task Script (*.pnts)" }));
}

void tst_DLGTaskEditor::openOnModifiedNamedAsksAndSaves()
{
    putBytes(path("a.pnts"), "a\r\n");
    putBytes(path("b.pnts"), "b\r\n");
    TfrmDLGTaskEditor editor;
    editor.LoadTaskScript(path("a.pnts"));
    QTest::keyClicks(editor.editor(), "x");

    // Yes saves, and a cancelled dialog leaves the saved text in place.
    m_modal->answer(mrYes);
    // An empty choice stands for cancelling the dialog. The save agreed to beforehand has already
    // happened and is not undone by that.
    m_modal->choose(QString());
    editor.actFileOpenExecute();
    QCOMPARE(m_modal->questions(), QStringList({ "Editor has changed, save first?" }));
    // The x went in before the "a" that was loaded, and the file was written before the Open
    // dialog was cancelled.
    QCOMPARE(fileBytes(path("a.pnts")), QByteArray("xa\r\n"));
    QCOMPARE(textOf(editor), QStringLiteral("xa"));

    // No saves nothing, and the chosen file replaces the text.
    QTest::keyClicks(editor.editor(), "y");
    // The y makes the text "xya". With No this is given up when b.pnts is loaded, and a.pnts keeps
    // "xa" from the earlier save.
    m_modal->answer(mrNo);
    m_modal->choose(path("b.pnts"));
    editor.actFileOpenExecute();
    QCOMPARE(fileBytes(path("a.pnts")), QByteArray("xa\r\n"));
    QCOMPARE(textOf(editor), QStringLiteral("b"));
    QCOMPARE(editor.ScriptFileName, path("b.pnts"));
}

// Save on a text without a name turns into Save As. Cancelling that dialog must count as not
// saved, so name, flag and caption stay as they were.
void tst_DLGTaskEditor::saveUnnamedShowsSaveAsAndCancelKeepsState()
{
    TfrmDLGTaskEditor editor;
    QTest::keyClicks(editor.editor(), "text");
    m_modal->choose(QString());
    editor.actFileSaveExecute();
    QCOMPARE(m_modal->titles(), QStringList({ "Save Task Script As..." }));
    QVERIFY(editor.ScriptFileName.isEmpty());
    QVERIFY(editor.isModified());
    QCOMPARE(editor.windowTitle(), QStringLiteral("pondrel :: Task Editor ::"));
}

void tst_DLGTaskEditor::saveAsAddsDefaultExtension()
{
    TfrmDLGTaskEditor editor;
    QTest::keyClicks(editor.editor(), "/srv/data");
    // Takes the place of a simple choice, because the name has to be typed without its extension.
    // The callback runs while the dialog is open inside the command below.
    m_modal->then<QFileDialog>([this](QFileDialog* dialog) {
        // The typed name has no folder, so the dialog's current one decides where the file goes.
        // Without this line "daily" would land outside the temporary folder.
        dialog->setDirectory(m_dir->path());
        // This is the object name Qt gives the name field of its own file dialog. It exists
        // because initTestCase() turned the native dialogs off.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // The field may already hold a name proposed by the dialog, and the typed text would be
        // joined to it.
        name->clear();
        QTest::keyClicks(name, "daily");
        // QFileDialog makes accept() protected, while in QDialog it is public. The cast allows the
        // call, and since the function is virtual the file dialog's own version runs, with its
        // handling of the name.
        static_cast<QDialog*>(dialog)->accept();
    });
    editor.actFileSaveAsExecute();
    // "daily" was typed and daily.pnts is stored: the extension comes from the dialog's settings,
    // and the editor's name and the file on disk agree on it.
    QCOMPARE(editor.ScriptFileName, path("daily.pnts"));
    QCOMPARE(fileBytes(path("daily.pnts")), QByteArray("/srv/data\r\n"));
    QCOMPARE(editor.windowTitle(), QStringLiteral("pondrel :: Task Editor :: daily.pnts"));
    QVERIFY(!editor.isModified());
}

// Save writes a named file even when nothing was changed. The rewrite shows in the bytes, because
// the file's LF ends come back as CR LF.
void tst_DLGTaskEditor::saveNamedWritesWithoutDialog()
{
    putBytes(path("s.pnts"), "one\ntwo\n");
    TfrmDLGTaskEditor editor;
    editor.LoadTaskScript(path("s.pnts"));
    editor.actFileSaveExecute();
    QCOMPARE(fileBytes(path("s.pnts")), QByteArray("one\r\ntwo\r\n"));
    QVERIFY(m_modal->titles().isEmpty());
}

void tst_DLGTaskEditor::closeQuery_data()
{
    QTest::addColumn<CloseEditor>("closeEditor");
    QTest::addColumn<TModalResult>("answer");
    QTest::addColumn<QByteArray>("onDisk");

    // The lambdas capture nothing, so they turn into plain function pointers that fit in a data
    // column. Both ways must lead to the same question.
    const std::pair<const char*, CloseEditor> ways[] = {
        { "Exit action",
            [](TfrmDLGTaskEditor* window) { window->findChild<QAction*>(QStringLiteral("actFileExit"))->trigger(); } },
        { "close box", [](TfrmDLGTaskEditor* window) { window->close(); } },
    };
    // Two ways of closing times two answers makes four rows. The loaded file holds "old" and the
    // test types a plus sign before it, so Yes leaves "+old" on disk and No leaves "old".
    for (const auto& [how, closeEditor] : ways) {
        QTest::addRow("%s, Yes saves", how) << closeEditor << mrYes << QByteArray("+old\r\n");
        QTest::addRow("%s, No drops", how) << closeEditor << mrNo << QByteArray("old\r\n");
    }
}

// Runs the editor as a modal window. Everything the user would do is queued first, because exec()
// does not return until the editor has closed.
void tst_DLGTaskEditor::closeQuery()
{
    QFETCH(CloseEditor, closeEditor);
    QFETCH(TModalResult, answer);
    QFETCH(QByteArray, onDisk);

    putBytes(path("c.pnts"), "old\r\n");
    TfrmDLGTaskEditor editor;
    editor.LoadTaskScript(path("c.pnts"));
    // The first planned step is the editor's own window: the driver calls this once exec() has
    // shown it. Closing from in here opens the question, which takes the answer queued next.
    m_modal->then<TfrmDLGTaskEditor>([closeEditor](TfrmDLGTaskEditor* window) {
        QTest::keyClick(window->editor(), Qt::Key_Plus);
        closeEditor(window);
    });
    m_modal->answer(answer);
    // The window closes after either answer and gives the same result, so a caller cannot tell
    // from it whether the text was saved. That shows on disk, as the last check does.
    QCOMPARE(editor.exec(), mrCancel);
    QCOMPARE(m_modal->questions(), QStringList({ "File has changed, save before close?" }));
    QCOMPARE(fileBytes(path("c.pnts")), onDisk);
}

// Text typed without a file is offered for saving too; Save As cancelled keeps the window.
void tst_DLGTaskEditor::closeUnnamedModifiedAsks()
{
    TfrmDLGTaskEditor editor;
    bool stayedOpen = false;
    // The first close runs into Yes and then a cancelled Save As, so the window has to stay. The
    // second is answered with No and ends exec().
    m_modal->then<TfrmDLGTaskEditor>([&stayedOpen](TfrmDLGTaskEditor* window) {
        QTest::keyClicks(window->editor(), "kept");
        window->close();
        // Kept in a variable, because the window is hidden again by the time exec() returns and
        // the check can be made.
        stayedOpen = window->isVisible();
        window->close();
    });
    m_modal->answer(mrYes);
    m_modal->choose(QString());
    // Without this last answer the second close could not finish, and exec() would not come back.
    m_modal->answer(mrNo);
    QCOMPARE(editor.exec(), mrCancel);
    QVERIFY(stayedOpen);
    QCOMPARE(m_modal->questions(), QStringList(2, QStringLiteral("File has changed, save before close?")));
    QCOMPARE(m_modal->titles(), QStringList({ "Save Task Script As..." }));
}

// A save that fails while closing keeps the window, so the text can be saved elsewhere.
void tst_DLGTaskEditor::closeKeepsWindowWhenSaveFails()
{
    TfrmDLGTaskEditor editor;
    // The folder does not exist, so the file cannot be created. The path is set straight into the
    // member, which checks nothing.
    editor.ScriptFileName = path("no such folder/s.pnts");
    bool stayedOpen = false;
    m_modal->then<TfrmDLGTaskEditor>([&stayedOpen, this](TfrmDLGTaskEditor* window) {
        QTest::keyClicks(window->editor(), "keep me");
        // Yes to the question starts a save that fails. The failure goes to the error reporter,
        // which fills m_errors, and the close is called off.
        window->close();
        stayedOpen = window->isVisible();
        QCOMPARE(m_errors.size(), 1);
        // This save succeeds and clears the flag, so the close after it asks nothing. One queued
        // answer is enough for both closes.
        window->SaveTaskScript(path("elsewhere.pnts"));
        window->close();
    });
    m_modal->answer(mrYes);
    QCOMPARE(editor.exec(), mrCancel);
    QVERIFY(stayedOpen);
    QCOMPARE(fileBytes(path("elsewhere.pnts")), QByteArray("keep me\r\n"));
    // value(0) gives an empty string for an empty list, so a missing message fails the check
    // instead of stopping the program.
    QVERIFY2(m_errors.value(0).startsWith(QStringLiteral("Unable to create file")), qPrintable(m_errors.value(0)));
    // The message was expected; left in the list it would make cleanup() fail.
    m_errors.clear();
}

// With a name set but nothing typed, closing asks no question and does not create the file. An
// added task whose script was never written stays without one.
void tst_DLGTaskEditor::closeUnchangedWritesNothing()
{
    TfrmDLGTaskEditor editor;
    editor.ScriptFileName = path("added.pnts");
    m_modal->then<TfrmDLGTaskEditor>([](TfrmDLGTaskEditor* window) { window->close(); });
    QCOMPARE(editor.exec(), mrCancel);
    QVERIFY(!QFile::exists(path("added.pnts")));
}

void tst_DLGTaskEditor::insertFilename()
{
    // Blanks in both the folder and the file name show that the path goes in as it is, without
    // quotes around it.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("My Documents")));
    const QString file = path("My Documents/read me.txt");
    putBytes(file, "x");

    TfrmDLGTaskEditor editor;
    editor.editor()->setText(QStringLiteral("first\nsecond"));
    editor.editor()->setModified(false);
    // The end of the line "first". The path has to go in right there, and the line break after it
    // must stay.
    editor.editor()->setCursorPosition(0, 5);
    m_modal->choose(file);
    editor.actInsertFilenameExecute();
    QCOMPARE(m_modal->titles(), QStringList({ "Insert Filename of existing file" }));
    QCOMPARE(textOf(editor), QStringLiteral("first") + file + QStringLiteral("\nsecond"));
    QCOMPARE(caretOf(editor), QPoint(5 + int(file.size()), 0));
    QVERIFY(editor.isModified());

    // A selection is replaced.
    editor.editor()->setSelection(1, 0, 1, 6);
    m_modal->choose(file);
    editor.actInsertFilenameExecute();
    QCOMPARE(editor.editor()->text(1), file);
}

void tst_DLGTaskEditor::dropFiles_data()
{
    QTest::addColumn<QPoint>("at"); // line, column of the drop point
    QTest::addColumn<QString>("dropped"); // "files", "text", "web", "remote" or "line break"
    QTest::addColumn<QString>("expected"); // <F> the file's path, <D> the folder's
    // All rows start from "first", an empty line and "second". The empty line under the drop is
    // used up by the first path, so no blank line is left over.
    QTest::newRow("on an empty line") << QPoint(1, 0) << "files"
                                      << "first\n<F>\n<D>\nsecond";
    QTest::newRow("at a line's start: the line moves down") << QPoint(2, 0) << "files"
                                                            << "first\n\n<F>\n<D>\nsecond";
    // Dropped behind "first", the paths go onto new lines below it. The empty line that was there
    // stays and follows them.
    QTest::newRow("at a line's end: after it") << QPoint(0, 5) << "files"
                                               << "first\n<F>\n<D>\n\nsecond";
    // Column 3 of "second" parts it into "sec" and "ond", and the paths stand between the halves
    // on lines of their own.
    QTest::newRow("inside a line: it parts") << QPoint(2, 3) << "files"
                                             << "first\n\nsec\n<F>\n<D>\nond";
    // The drag holds plain text, so it goes in at the exact point with no line break added:
    // "first" and " dragged" become one line.
    QTest::newRow("text: the editor's own drop") << QPoint(0, 5) << "text"
                                                 << "first dragged\n\nsecond";
    QTest::newRow("web address: refused") << QPoint(0, 5) << "web"
                                          << "first\n\nsecond";
    // One refused entry does not stop the others: the list has a remote and a local file, and the
    // local one still goes in.
    QTest::newRow("another computer's file: refused, the rest goes in") << QPoint(1, 0) << "remote"
                                                                        << "first\n<F>\nsecond";
    QTest::newRow("a line break in a name: refused, the rest goes in") << QPoint(1, 0) << "line break"
                                                                       << "first\n<F>\nsecond";
}

// Files and folders dropped from a file manager go in at the drop point, each path on a line
// of its own, with the platform's separators (a folder as Insert Directory puts it). A drag
// of text stays the editor's own.
void tst_DLGTaskEditor::dropFiles()
{
    QFETCH(QPoint, at);
    QFETCH(QString, dropped);
    QFETCH(QString, expected);
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("My Folder")));
    const QString file = path("read me.txt");
    putBytes(file, "x");
    const QString folder = path("My Folder");

    TfrmDLGTaskEditor editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QsciScintilla* ed = editor.editor();
    ed->setText(QStringLiteral("first\n\nsecond"));
    ed->setModified(false);
    // In this table the point holds the line in x and the column in y, the other way round from
    // caretOf() and the keystroke rows.
    const long position = ed->positionFromLineIndex(at.x(), at.y());
    // Scintilla gives the pixel at the top of the line where the position begins. The small
    // offsets move the point inside the text line, so that it maps back to the same position.
    const QPoint point(int(ed->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position)) + 1,
        int(ed->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position)) + 2);

    QMimeData data;
    QString refused;
    if (dropped == QLatin1String("files")) {
        data.setUrls({ QUrl::fromLocalFile(file), QUrl::fromLocalFile(folder) });
    } else if (dropped == QLatin1String("web")) {
        // An address on the web has no path in the file system, so nothing goes in and the message
        // names the address.
        data.setUrls({ QUrl(QStringLiteral("https://example.org/x.txt")) });
        refused = QStringLiteral("\"https://example.org/x.txt\": not a file on this computer");
    } else if (dropped == QLatin1String("remote")) {
        data.setUrls({ QUrl(QStringLiteral("file://server/share/x.txt")), QUrl::fromLocalFile(file) });
        refused = QStringLiteral("\"file://server/share/x.txt\": not a file on this computer");
    } else if (dropped == QLatin1String("line break")) {
        // The file with the line break in its name is never created; the name alone is enough to
        // refuse it. In a script with one path to a line it would turn into two entries.
        data.setUrls({ QUrl::fromLocalFile(file), QUrl::fromLocalFile(path("two\nlines.txt")) });
        // In the message the line break is shown as the sign U+21B5, which keeps the report on one
        // line.
        refused = QStringLiteral("\"%1\": its name holds a line break").arg(path("two\u21B5lines.txt"));
    } else {
        data.setText(QStringLiteral(" dragged"));
    }
    // In a Qt scroll area, drag and drop events arrive at the viewport and not at the outer
    // widget, so they are sent there.
    QWidget* target = ed->viewport();
    // Enter, move and drop are sent in the order a real drag has. The same data object serves all
    // three and has to outlive them, as the events hold just a pointer to it.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // The drag is accepted even for the web address. What cannot be added is sorted out at the
    // drop, which is also what makes the report possible.
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents(); // the report comes once the drop is over

    // A dropped folder ends with a separator, just as Insert Directory writes it; a dropped file
    // goes in as it is.
    expected.replace(QStringLiteral("<F>"), file).replace(QStringLiteral("<D>"), AppendBackslash(folder));
    QCOMPARE(textOf(editor), expected);
    // With the web address nothing was added, so the text must not count as changed. In the other
    // rows at least one entry or the text went in.
    QCOMPARE(editor.isModified(), dropped != QLatin1String("web"));
    QCOMPARE(m_errors,
        refused.isEmpty() ? QStringList() : QStringList(QStringLiteral("Not added from the drop: ") + refused));
    // The reports were compared above; cleanup() fails if any remain.
    m_errors.clear();
}

// While files are dragged over the text, the editor's drop caret shows where they would land,
// and it goes when the drag leaves.
void tst_DLGTaskEditor::dropCaretFollowsTheDrag()
{
    TShownEditor shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QsciScintilla* ed = shown.window.editor();
    ed->setText(QStringLiteral("some text on a line"));
    ed->setModified(false);
    ed->SendScintilla(QSB::SCI_SETCARETPERIOD, 0UL); // the text caret, at the start, stays still
    ed->setCursorPosition(0, 0);
    // Column 9 is the end of "some text", far enough from the text caret at the start that only
    // the drop caret can change the pixels there.
    const long position = ed->positionFromLineIndex(0, 9);
    const QPoint point(int(ed->SendScintilla(QSB::SCI_POINTXFROMPOSITION, 0UL, position)),
        int(ed->SendScintilla(QSB::SCI_POINTYFROMPOSITION, 0UL, position)) + 2);
    QWidget* target = ed->viewport();
    // A strip seven pixels wide, three to each side of the point, and one text line high. It holds
    // the drop caret even if that is drawn a little beside the point.
    const QRect around(point.x() - 3, 0, 7, int(ed->SendScintilla(QSB::SCI_TEXTHEIGHT, 0UL)));
    // Draws the strip into an image each time it is called. The images before, during and after
    // the drag can then be compared pixel by pixel.
    const auto drawn = [target, around] { return target->grab(around).toImage(); };
    const QImage before = drawn();

    QMimeData data;
    // The file does not exist. The drag shows its caret from the kind of data alone, before
    // anything is dropped.
    data.setUrls({ QUrl::fromLocalFile(path("x.txt")) });
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QVERIFY(move.isAccepted());
    QVERIFY2(drawn() != before, "no drop caret at the drag's point");

    QDragLeaveEvent leave;
    QApplication::sendEvent(target, &leave);
    // Equal pixels mean that the drop caret has gone completely and that the drag left no text or
    // selection behind.
    QCOMPARE(drawn(), before);
    ed->setModified(false);
}

void tst_DLGTaskEditor::insertDirectory_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("inserted");

    // The expected value is the folder with a separator at its end. The test turns it into a full
    // path in the temporary folder with the platform's separators.
    QTest::newRow("folder with spaces") << "Task Files"
                                        << "Task Files/";
#ifndef Q_OS_WIN
    // The root already ends in its separator, so a second one must not be added.
    QTest::newRow("root") << "/"
                          << "/";
#endif
}

void tst_DLGTaskEditor::insertDirectory()
{
    QFETCH(QString, folder);
    QFETCH(QString, inserted);
    // A row starting with "/" is taken as a full path, which leaves the root as it is; other rows
    // are placed in the temporary folder. The expected text follows the same rule.
    const QString chosen = folder.startsWith(QLatin1Char('/')) ? folder : path(folder);
    const QString expected = folder.startsWith(QLatin1Char('/')) ? inserted : path(inserted);
    QVERIFY(QDir().mkpath(chosen));

    TfrmDLGTaskEditor editor;
    // The dialog is moved into the wanted folder and accepted with nothing picked in it, so the
    // folder itself is the answer. The title is checked inside, while the dialog is open.
    m_modal->then<QFileDialog>([chosen](QFileDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Directory To Insert"));
        dialog->setDirectory(chosen);
        dialog->selectFile(QString());
        static_cast<QDialog*>(dialog)->accept();
    });
    editor.actInsertDirectoryExecute();
    QCOMPARE(textOf(editor), expected);
    QVERIFY(editor.isModified());
}

// Both insert commands with a cancelled dialog: the text stays empty and, just as important, the
// modified flag stays clear.
void tst_DLGTaskEditor::insertCancelledChangesNothing()
{
    TfrmDLGTaskEditor editor;
    m_modal->choose(QString());
    editor.actInsertFilenameExecute();
    m_modal->choose(QString());
    editor.actInsertDirectoryExecute();
    QCOMPARE(textOf(editor), QString());
    QVERIFY(!editor.isModified());
}

void tst_DLGTaskEditor::appendBackslash_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("result");
    // The rows are built with the platform's separator, so the same table holds where that is a
    // backslash.
    const QString sep = QDir::separator();
    QTest::newRow("folder") << "/data"
                            << "/data" + sep;
    QTest::newRow("ends with separator") << "/data" + sep << "/data" + sep;
    QTest::newRow("root") << sep << sep;
    // An empty path has to stay empty: with a separator added, "no folder" would turn into the
    // root folder.
    QTest::newRow("empty stays empty") << ""
                                       << "";
}

// The fetched variable path hides the class's path() function here, so the value goes in exactly
// as the row gives it.
void tst_DLGTaskEditor::appendBackslash()
{
    QFETCH(QString, path);
    QFETCH(QString, result);
    QCOMPARE(AppendBackslash(path), result);
}

void tst_DLGTaskEditor::clipboardCommandsAndFlag_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("select");
    QTest::addColumn<QString>("clipboardBefore");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("modified");

    // The text is "abcd" and a selection covers the first two characters: the cut leaves "cd" and
    // puts "ab" on the clipboard.
    QTest::newRow("cut a selection") << "actEditCut" << true << ""
                                     << "cd"
                                     << "ab" << true;
    // Nothing is selected, so text and clipboard stay as they are, yet the command still sets the
    // flag. The rule belongs to the action and not to the change in the text.
    QTest::newRow("cut nothing still marks changed") << "actEditCut" << false << ""
                                                     << "abcd"
                                                     << "" << true;
    QTest::newRow("copy leaves the flag") << "actEditCopy" << true << ""
                                          << "abcd"
                                          << "ab" << false;
    // Without a selection the caret is at the start after loading, so X goes in front of "abcd".
    QTest::newRow("paste") << "actEditPaste" << false << "X"
                           << "Xabcd"
                           << "X" << true;
    QTest::newRow("paste of an empty clipboard still marks changed") << "actEditPaste" << false << ""
                                                                     << "abcd"
                                                                     << "" << true;
}

void tst_DLGTaskEditor::clipboardCommandsAndFlag()
{
    QFETCH(QString, action);
    QFETCH(bool, select);
    QFETCH(QString, clipboardBefore);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QFETCH(bool, modified);

    putBytes(path("t.pnts"), "abcd");
    TfrmDLGTaskEditor editor;
    // Loading gives the text with the modified flag clear, so a set flag at the end comes from the
    // command.
    editor.LoadTaskScript(path("t.pnts"));
    if (!clipboardBefore.isEmpty())
        QGuiApplication::clipboard()->setText(clipboardBefore);
    if (select)
        editor.editor()->setSelection(0, 0, 0, 2);
    // Triggering the action instead of calling the function covers the link between the two as
    // well.
    editor.findChild<QAction*>(action)->trigger();
    QCOMPARE(textOf(editor), text);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(editor.isModified(), modified);
}

void tst_DLGTaskEditor::keystrokes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("caret"); // column, line
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QPoint>("caretAfter");
    // The selected text expected afterwards, empty when nothing is selected. For a column
    // selection it holds the pieces of the lines from top to bottom, parted by line breaks.
    QTest::addColumn<QString>("selected");

    const QString abc = QStringLiteral("alpha beta\n  gamma\nend");
    // Caret movement.
    QTest::newRow("Up") << abc << QPoint(3, 1) << "Up" << abc << QPoint(3, 0) << "";
    QTest::newRow("Down") << abc << QPoint(3, 0) << "Down" << abc << QPoint(3, 1) << "";
    QTest::newRow("Left") << abc << QPoint(3, 0) << "Left" << abc << QPoint(2, 0) << "";
    QTest::newRow("Right") << abc << QPoint(3, 0) << "Right" << abc << QPoint(4, 0) << "";
    // Home goes to column 0 and not to the first letter, which stands at column 2 of this indented
    // line.
    QTest::newRow("Home") << abc << QPoint(4, 1) << "Home" << abc << QPoint(0, 1) << "";
    QTest::newRow("End") << abc << QPoint(0, 0) << "End" << abc << QPoint(10, 0) << "";
    // From inside "beta" the caret goes to the start of that word, at column 6, and not to the
    // word before it.
    QTest::newRow("Ctrl+Left") << abc << QPoint(8, 0) << "Ctrl+Left" << abc << QPoint(6, 0) << "";
    QTest::newRow("Ctrl+Right") << abc << QPoint(0, 0) << "Ctrl+Right" << abc << QPoint(6, 0) << "";
    QTest::newRow("Ctrl+Home") << abc << QPoint(2, 2) << "Ctrl+Home" << abc << QPoint(0, 0) << "";
    QTest::newRow("Ctrl+End") << abc << QPoint(0, 0) << "Ctrl+End" << abc << QPoint(3, 2) << "";
    // A page down past the last line ends at the end of the text, Scintilla's way.
    QTest::newRow("Page Down") << abc << QPoint(0, 0) << "PgDown" << abc << QPoint(3, 2) << "";
    // The text is shorter than a page, so the caret stops on the first line and keeps its column.
    QTest::newRow("Page Up") << abc << QPoint(1, 2) << "PgUp" << abc << QPoint(1, 0) << "";
    // With Ctrl the caret moves to the last line in view and keeps its column, unlike plain Page
    // Down, which ends behind the last letter.
    QTest::newRow("Ctrl+Page Down") << abc << QPoint(2, 0) << "Ctrl+PgDown" << abc << QPoint(2, 2) << "";
    QTest::newRow("Ctrl+Page Up") << abc << QPoint(2, 2) << "Ctrl+PgUp" << abc << QPoint(2, 0) << "";
    // The same with Shift extends the selection.
    QTest::newRow("Shift+Up") << abc << QPoint(3, 1) << "Shift+Up" << abc << QPoint(3, 0) << "ha beta\n  g";
    // From column 6 of the first line to column 6 of the second: "beta", the line break, and "
    // gamm" of the indented line.
    QTest::newRow("Shift+Down") << abc << QPoint(6, 0) << "Shift+Down" << abc << QPoint(6, 1) << "beta\n  gamm";
    QTest::newRow("Shift+Left") << abc << QPoint(3, 0) << "Shift+Left" << abc << QPoint(2, 0) << "p";
    QTest::newRow("Shift+Right") << abc << QPoint(3, 0) << "Shift+Right" << abc << QPoint(4, 0) << "h";
    QTest::newRow("Shift+Home") << abc << QPoint(4, 1) << "Shift+Home" << abc << QPoint(0, 1) << "  ga";
    QTest::newRow("Shift+End") << abc << QPoint(6, 0) << "Shift+End" << abc << QPoint(10, 0) << "beta";
    QTest::newRow("Ctrl+Shift+Left") << abc << QPoint(10, 0) << "Ctrl+Shift+Left" << abc << QPoint(6, 0) << "beta";
    QTest::newRow("Ctrl+Shift+Right") << abc << QPoint(0, 0) << "Ctrl+Shift+Right" << abc << QPoint(6, 0) << "alpha ";
    QTest::newRow("Ctrl+Shift+Home") << abc << QPoint(2, 1) << "Ctrl+Shift+Home" << abc << QPoint(0, 0)
                                     << "alpha beta\n  ";
    QTest::newRow("Ctrl+Shift+End") << abc << QPoint(1, 2) << "Ctrl+Shift+End" << abc << QPoint(3, 2) << "nd";
    QTest::newRow("Shift+Page Down") << abc << QPoint(0, 1) << "Shift+PgDown" << abc << QPoint(3, 2) << "  gamma\nend";
    QTest::newRow("Shift+Page Up") << abc << QPoint(0, 1) << "Shift+PgUp" << abc << QPoint(0, 0) << "alpha beta\n";
    QTest::newRow("Ctrl+Shift+Page Down")
        << abc << QPoint(0, 1) << "Ctrl+Shift+PgDown" << abc << QPoint(0, 2) << "  gamma\n";
    QTest::newRow("Ctrl+Shift+Page Up") << abc << QPoint(0, 1) << "Ctrl+Shift+PgUp" << abc << QPoint(0, 0)
                                        << "alpha beta\n";
    // Column selection.
    const QString grid = QStringLiteral("abcd\nefgh\nijkl");
    QTest::newRow("Shift+Alt+Down/Right")
        << grid << QPoint(1, 0) << "Shift+Alt+Down Shift+Alt+Right" << grid << QPoint(2, 1) << "b\nf";
    // Built from the bottom up and to the left, but the expected pieces still read from the top:
    // "f" and then "j".
    QTest::newRow("Shift+Alt+Up/Left") << grid << QPoint(2, 2) << "Shift+Alt+Up Shift+Alt+Left" << grid << QPoint(1, 1)
                                       << "f\nj";
    QTest::newRow("Shift+Alt+End") << grid << QPoint(2, 0) << "Shift+Alt+Down Shift+Alt+End" << grid << QPoint(4, 1)
                                   << "cd\ngh";
    QTest::newRow("Shift+Alt+Home") << grid << QPoint(2, 0) << "Shift+Alt+Down Shift+Alt+Home" << grid << QPoint(0, 1)
                                    << "ab\nef";
    QTest::newRow("Shift+Alt+Page Down") << grid << QPoint(1, 0) << "Shift+Alt+PgDown" << grid << QPoint(4, 2)
                                         << "bcd\nfgh\njkl";
    // The column does not change, so the selection spans three lines without any width. Three
    // empty pieces joined by line breaks give the two breaks expected here.
    QTest::newRow("Shift+Alt+Page Up") << grid << QPoint(1, 2) << "Shift+Alt+PgUp" << grid << QPoint(1, 0) << "\n\n";
    QTest::newRow("Ctrl+Shift+Alt+Home") << grid << QPoint(2, 1) << "Ctrl+Shift+Alt+Home" << grid << QPoint(0, 0)
                                         << "ab\nef";
    QTest::newRow("Ctrl+Shift+Alt+End") << grid << QPoint(2, 1) << "Ctrl+Shift+Alt+End" << grid << QPoint(4, 2)
                                        << "gh\nkl";
    // The first key makes the selection one column wide and the second takes it down to the last
    // line in view with that width kept, which gives one letter from each of the three lines.
    QTest::newRow("Ctrl+Shift+Alt+Page Down")
        << grid << QPoint(1, 0) << "Shift+Alt+Right Ctrl+Shift+Alt+PgDown" << grid << QPoint(2, 2) << "b\nf\nj";
    QTest::newRow("Ctrl+Shift+Alt+Page Up")
        << grid << QPoint(1, 2) << "Shift+Alt+Right Ctrl+Shift+Alt+PgUp" << grid << QPoint(2, 0) << "b\nf\nj";
    // Editing.
    QTest::newRow("Insert toggles overwrite") << "abc" << QPoint(0, 0) << "Ins X Ins Y"
                                              << "xybc" << QPoint(2, 0) << "";
    QTest::newRow("Delete") << "abc" << QPoint(1, 0) << "Del"
                            << "ac" << QPoint(1, 0) << "";
    QTest::newRow("Backspace") << "abc" << QPoint(1, 0) << "Backspace"
                               << "bc" << QPoint(0, 0) << "";
    QTest::newRow("Shift+Backspace") << "abc" << QPoint(1, 0) << "Shift+Backspace"
                                     << "bc" << QPoint(0, 0) << "";
    QTest::newRow("Ctrl+Backspace") << "one two" << QPoint(7, 0) << "Ctrl+Backspace"
                                    << "one " << QPoint(4, 0) << "";
    // The word goes together with the blank behind it, so the next word moves up to the caret.
    QTest::newRow("Ctrl+T") << "one two" << QPoint(0, 0) << "Ctrl+T"
                            << "two" << QPoint(0, 0) << "";
    QTest::newRow("Ctrl+Y") << abc << QPoint(2, 1) << "Ctrl+Y"
                            << "alpha beta\nend" << QPoint(0, 1) << "";
    // Deletes from the caret to the end of the line and leaves the line break, where Ctrl+Y above
    // takes the whole line with its break.
    QTest::newRow("Ctrl+Shift+Y") << abc << QPoint(4, 1) << "Ctrl+Shift+Y"
                                  << "alpha beta\n  ga\nend" << QPoint(4, 1) << "";
    // The new line starts with the two blanks of the line it was parted from, and the caret stands
    // behind them at column 2.
    QTest::newRow("Enter keeps the indent") << "  ab" << QPoint(3, 0) << "Return"
                                            << "  a\n  b" << QPoint(2, 1) << "";
    QTest::newRow("keypad Enter") << "  ab" << QPoint(3, 0) << "Num+Enter"
                                  << "  a\n  b" << QPoint(2, 1) << "";
    QTest::newRow("Ctrl+M") << "ab" << QPoint(1, 0) << "Ctrl+M"
                            << "a\nb" << QPoint(0, 1) << "";
    QTest::newRow("Ctrl+A") << "ab\ncd" << QPoint(1, 0) << "Ctrl+A"
                            << "ab\ncd" << QPoint(2, 1) << "ab\ncd";
    // The list types c and then undoes it. The test empties the undo history before the keys, so
    // undo stops at the text the row starts from.
    QTest::newRow("Ctrl+Z") << "ab" << QPoint(2, 0) << "c Ctrl+Z"
                            << "ab" << QPoint(2, 0) << "";
    QTest::newRow("Alt+Backspace") << "ab" << QPoint(2, 0) << "c Alt+Backspace"
                                   << "ab" << QPoint(2, 0) << "";
    QTest::newRow("Ctrl+Shift+Z") << "ab" << QPoint(2, 0) << "c Ctrl+Z Ctrl+Shift+Z"
                                  << "abc" << QPoint(3, 0) << "";
    QTest::newRow("Shift+Alt+Backspace") << "ab" << QPoint(2, 0) << "c Alt+Backspace Shift+Alt+Backspace"
                                         << "abc" << QPoint(3, 0) << "";
    // Copies "a", moves to the end, which drops the selection, and pastes there: "ab" becomes
    // "aba".
    QTest::newRow("Ctrl+Insert, Shift+Insert") << "ab" << QPoint(0, 0) << "Shift+Right Ctrl+Ins End Shift+Ins"
                                               << "aba" << QPoint(3, 0) << "";
    QTest::newRow("Shift+Delete") << "ab" << QPoint(0, 0) << "Shift+Right Shift+Del End Shift+Ins"
                                  << "ba" << QPoint(2, 0) << "";
    // Shift+Down leaves the caret at the start of the second line. That line is touched but has
    // nothing selected, so only the first line is indented, by four blanks.
    QTest::newRow("Ctrl+Shift+I") << "a\nb" << QPoint(0, 0) << "Shift+Down Ctrl+Shift+I"
                                  << "    a\nb" << QPoint(0, 1) << "    a\n";
    // Four blanks come off each selected line where they exist: six become two, and the second
    // line loses the two it has. Its caret moves with the text, from column 3 to column 1.
    QTest::newRow("Ctrl+Shift+U") << "      a\n  b" << QPoint(0, 0) << "Shift+Down Shift+End Ctrl+Shift+U"
                                  << "  a\nb" << QPoint(1, 1) << "  a\nb";
    // In the line above, the next word after the caret's column starts at column 5, where "to"
    // begins, so five blanks are put in.
    QTest::newRow("Tab to below the next word above") << "path to\n"
                                                      << QPoint(0, 1) << "Tab"
                                                      << "path to\n     " << QPoint(5, 1) << "";
    // The line above ends before column 4 and offers no word to line up with. Tab then falls back
    // to tab stops 8 columns apart and adds four blanks.
    QTest::newRow("Tab past the text above: next tab stop") << "ab\nabcd" << QPoint(4, 1) << "Tab"
                                                            << "ab\nabcd    " << QPoint(8, 1) << "";
    QTest::newRow("Tab is spaces") << "" << QPoint(0, 0) << "Tab x"
                                   << "        x" << QPoint(9, 0) << "";
    // From column 10 the tab stop before it is column 8, so two of the ten blanks go.
    QTest::newRow("Shift+Tab removes blanks to the tab stop") << "          x" << QPoint(10, 0) << "Shift+Tab"
                                                              << "        x" << QPoint(8, 0) << "";
    // The same move over letters must delete nothing; the caret goes back to column 8 and the text
    // stays.
    QTest::newRow("Shift+Tab over text moves only") << "abcdefghij" << QPoint(10, 0) << "Shift+Tab"
                                                    << "abcdefghij" << QPoint(8, 0) << "";
    // The bracket at column 0 belongs to the one at column 6. The inner pair at columns 2 and 4
    // has to be counted on the way and passed over.
    QTest::newRow("Ctrl+Shift+B") << "(a(b)c)" << QPoint(0, 0) << "Ctrl+Shift+B"
                                  << "(a(b)c)" << QPoint(6, 0) << "";
    // Keys outside the table type as usual.
    QTest::newRow("plain typing") << "" << QPoint(0, 0) << "a B"
                                  << "ab" << QPoint(2, 0) << "";
    // The component's own bindings that are not in the table do nothing at all.
    for (const char* key : { "Ctrl+L", "Ctrl+D", "Ctrl+U", "Ctrl+Del", "Ctrl+Shift+Del", "Ctrl+Shift+Backspace",
             "Shift+Return", "Ctrl+Shift+T", "Alt+Home", "Alt+End", "Ctrl+]", "Ctrl+/", "Esc" })
        QTest::addRow("%s does nothing", key) << abc << QPoint(3, 1) << key << abc << QPoint(3, 1) << "";
}

// Sets text and caret, sends the keys of the row and compares text, caret and selection. The
// window has to be active first, or shortcuts would not reach it.
void tst_DLGTaskEditor::keystrokes()
{
    QFETCH(QString, text);
    QFETCH(QPoint, caret);
    QFETCH(QString, keys);
    QFETCH(QString, result);
    QFETCH(QPoint, caretAfter);
    QFETCH(QString, selected);

    TShownEditor shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    QsciScintilla* ed = shown.window.editor();
    ed->setText(text);
    // Setting the text can itself be undone. With the history emptied, the undo rows take back the
    // typed letter and not the whole text.
    ed->SendScintilla(QSB::SCI_EMPTYUNDOBUFFER);
    // The row holds column and line, and the component takes the line first, hence y before x.
    ed->setCursorPosition(caret.y(), caret.x());
    // Scintilla remembers a horizontal place for moves up and down. This sets it to the caret's
    // present place, so that Up and Down keep the row's column instead of an earlier one.
    ed->SendScintilla(QSB::SCI_CHOOSECARETX);
    press(ed, keys);
    QCOMPARE(ed->text(), result);
    QCOMPARE(caretOf(shown.window), caretAfter);
    if (ed->SendScintilla(QSB::SCI_SELECTIONISRECTANGLE)) {
        // Each line's piece of a column selection, joined.
        QStringList pieces;
        // A column selection is held as one small selection for each line it covers.
        const int count = int(ed->SendScintilla(QSB::SCI_GETSELECTIONS));
        QList<std::pair<int, QString>> byLine;
        for (int i = 0; i < count; ++i) {
            const long start = ed->SendScintilla(QSB::SCI_GETSELECTIONNSTART, i);
            const long end = ed->SendScintilla(QSB::SCI_GETSELECTIONNEND, i);
            // The line number is stored beside the text so that the pieces can be put in order;
            // the positions alone are needed just to cut the text out.
            byLine.append({ int(ed->SendScintilla(QSB::SCI_LINEFROMPOSITION, start)), ed->text(int(start), int(end)) });
        }
        // The order of the pieces can depend on the direction in which the selection was made.
        // Each line occurs once, so sorting by line gives the same reading from top to bottom for
        // all rows.
        std::sort(byLine.begin(), byLine.end());
        for (const auto& piece : byLine)
            pieces.append(piece.second);
        QCOMPARE(pieces.join(QLatin1Char('\n')), selected);
    } else {
        QCOMPARE(ed->selectedText(), selected);
    }
    ed->setModified(false);
}

// Ctrl+Shift with a digit sets a bookmark at the caret and Ctrl with the digit goes back to it.
// The later steps cover moving, removing and a missing bookmark.
void tst_DLGTaskEditor::bookmarks()
{
    TShownEditor shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    QsciScintilla* ed = shown.window.editor();
    ed->setText(QStringLiteral("zero\none\ntwo\nthree"));
    for (int n = 0; n <= 9; ++n) {
        const int line = n % 4;
        ed->setCursorPosition(line, 2);
        QTest::keyClick(ed, Qt::Key(Qt::Key_0 + n), Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(markersOn(shown.window, line) & (1 << n));
        // The caret goes to another line first: 3 - line is never equal to line for 0 to 3.
        // Without this the jump back would prove nothing.
        ed->setCursorPosition(3 - line, 0);
        QTest::keyClick(ed, Qt::Key(Qt::Key_0 + n), Qt::ControlModifier);
        // The column comes back too: the bookmark was set at column 2, while the caret had been
        // moved to column 0.
        QCOMPARE(caretOf(shown.window), QPoint(2, line));
    }
    // The shifted digit that a keyboard delivers with Shift moves bookmark 3 as well.
    ed->setCursorPosition(1, 1);
    QTest::keyClick(ed, Qt::Key_NumberSign, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(markersOn(shown.window, 1) & (1 << 3), 1 << 3);
    QCOMPARE(markersOn(shown.window, 3) & (1 << 3), 0);
    // Setting it again on its own line removes it; going to a missing bookmark does nothing.
    QTest::keyClick(ed, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(markersOn(shown.window, 1) & (1 << 3), 0);
    QTest::keyClick(ed, Qt::Key_3, Qt::ControlModifier);
    // The caret is still where it was set before, since bookmark 3 has just been removed.
    QCOMPARE(caretOf(shown.window), QPoint(1, 1));
    ed->setModified(false);
}

// Fold points come from the text's fold levels; without a lexer a script has none, so the
// test gives the lines levels of its own.
void tst_DLGTaskEditor::foldCommands()
{
    TShownEditor shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    QsciScintilla* ed = shown.window.editor();
    ed->setText(QStringLiteral("a\n b\n  c\n  d\ne"));
    const int base = QSB::SC_FOLDLEVELBASE;
    const int header = QSB::SC_FOLDLEVELHEADERFLAG;
    const int levels[] = { base | header, (base + 1) | header, base + 2, base + 2, base };
    for (int line = 0; line < 5; ++line)
        ed->SendScintilla(QSB::SCI_SETFOLDLEVEL, line, levels[line]);
    // Asks Scintilla whether the line is shown at all, that is not folded away; scrolling has no
    // part in it.
    const auto visible = [ed](int line) { return ed->SendScintilla(QSB::SCI_GETLINEVISIBLE, line) != 0; };

    QTest::keyClick(ed, Qt::Key_2, Qt::ShiftModifier | Qt::AltModifier);
    QVERIFY(visible(1));
    QVERIFY(!visible(2));
    QTest::keyClick(ed, Qt::Key_1, Qt::ShiftModifier | Qt::AltModifier);
    QVERIFY(!visible(1));
    QVERIFY(visible(4));
    // Opens all levels at once, whatever was folded before.
    QTest::keyClick(ed, Qt::Key_0, Qt::ShiftModifier | Qt::AltModifier);
    for (int line = 0; line < 5; ++line)
        QVERIFY(visible(line));

    // Fold and unfold the fold that holds the caret.
    ed->setCursorPosition(3, 0);
    QTest::keyClick(ed, Qt::Key_Insert, Qt::ShiftModifier | Qt::AltModifier);
    QVERIFY(!visible(3));
    QVERIFY(visible(1));
    QCOMPARE(caretOf(shown.window).y(), 1);
    // QTest has no text for the Execute key; the key events are sent as they are.
    QTest::sendKeyEvent(QTest::Press, ed, Qt::Key_Execute, QString(), Qt::ShiftModifier | Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Release, ed, Qt::Key_Execute, QString(), Qt::ShiftModifier | Qt::AltModifier);
    QVERIFY(visible(3));
    ed->setModified(false);
}

void tst_DLGTaskEditor::markupWord()
{
    TShownEditor shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    QsciScintilla* ed = shown.window.editor();
    ed->setText(QStringLiteral("data x data\ndatabase data"));
    ed->setCursorPosition(0, 1);
    // Looks up indicator 8 at a byte position in the whole text. The line end counts as one byte,
    // so "database" starts at 12 and the last "data" at 21.
    const auto marked = [ed](int position) { return ed->SendScintilla(QSB::SCI_INDICATORVALUEAT, 8, position) != 0; };
    // The caret stands inside the first "data" and nothing is selected, so the word is taken from
    // around the caret. All its occurrences as a whole word are marked.
    QTest::keyClick(ed, Qt::Key_M, Qt::AltModifier);
    QVERIFY(marked(0));
    QVERIFY(marked(7));
    QVERIFY(marked(21));
    QVERIFY(!marked(12)); // "database" is another word
    QVERIFY(!marked(5));
    // The same key on a marked word takes the marks away again, on the other occurrences too.
    QTest::keyClick(ed, Qt::Key_M, Qt::AltModifier);
    QVERIFY(!marked(0));
    QVERIFY(!marked(7));
    ed->setModified(false);
}

void tst_DLGTaskEditor::lineAndColumnSelectModes()
{
    TShownEditor shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    QsciScintilla* ed = shown.window.editor();
    ed->setText(QStringLiteral("abcd\nefgh\nijkl"));

    ed->setCursorPosition(0, 2);
    // In line mode the selection grows by whole lines: from column 2 it covers all of both lines
    // and not the part between the two carets.
    press(ed, QStringLiteral("Ctrl+Shift+L Shift+Down"));
    QCOMPARE(ed->selectedText(), QStringLiteral("abcd\nefgh"));

    ed->setCursorPosition(0, 1);
    // In column mode plain Shift with the arrows makes a rectangle, for which the normal mode
    // needs Alt as well. Two lines give two selections.
    press(ed, QStringLiteral("Ctrl+Shift+C Shift+Down Shift+Right"));
    QVERIFY(ed->SendScintilla(QSB::SCI_SELECTIONISRECTANGLE));
    QCOMPARE(ed->SendScintilla(QSB::SCI_GETSELECTIONS), 2L);

    // Back in normal mode Shift extends a stream again, and plain moves do not extend.
    ed->setCursorPosition(0, 1);
    // From column 1 to column 1 one line lower, as a running text: the rest of the first line, the
    // break and one letter.
    press(ed, QStringLiteral("Ctrl+Shift+N Shift+Down"));
    QVERIFY(!ed->SendScintilla(QSB::SCI_SELECTIONISRECTANGLE));
    QCOMPARE(ed->selectedText(), QStringLiteral("bcd\ne"));
    press(ed, QStringLiteral("Right"));
    QVERIFY(!ed->hasSelectedText());
    ed->setModified(false);
}

void tst_DLGTaskEditor::scrollAndPageKeys()
{
    TShownEditor shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    QsciScintilla* ed = shown.window.editor();
    QStringList lines;
    // Far more lines than fit in the window, so that paging and scrolling do not run into the end
    // of the text.
    for (int i = 0; i < 500; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    ed->setText(lines.join(QLatin1Char('\n')));
    ed->setCursorPosition(0, 0);
    const long onScreen = ed->SendScintilla(QSB::SCI_LINESONSCREEN);
    // The page check below subtracts 2 from this number, so with a window of a few lines it would
    // accept almost anything.
    QVERIFY(onScreen > 3);

    // Ctrl with an arrow scrolls the view by one line, which shows in the first visible line.
    QTest::keyClick(ed, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(ed->firstVisibleLine(), 1);
    QTest::keyClick(ed, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(ed->firstVisibleLine(), 0);

    QTest::keyClick(ed, Qt::Key_PageDown);
    const long paged = caretOf(shown.window).y();
    QVERIFY2(paged >= onScreen - 2 && paged <= onScreen, qPrintable(QString::number(paged)));
    QTest::keyClick(ed, Qt::Key_PageDown, Qt::ControlModifier);
    const int bottom = caretOf(shown.window).y();
    QCOMPARE(bottom, ed->firstVisibleLine() + int(onScreen) - 1);
    QTest::keyClick(ed, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(caretOf(shown.window).y(), ed->firstVisibleLine());
    ed->setModified(false);
}

// Ctrl+N belongs to New and Alt+F to Insert Filename, ahead of the editor's own Ctrl+N and
// the "&File" menu's access key; Ctrl+X, Ctrl+C, Ctrl+V run the Edit actions.
void tst_DLGTaskEditor::sharedKeysGoToActions()
{
    TShownEditor shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    QsciScintilla* ed = shown.window.editor();
    ed->setText(QStringLiteral("keep"));
    // Setting the text marks it as changed. The flag is cleared so that the cut below can be seen
    // to set it.
    ed->setModified(false);

    // Cut without a selection: the action's rule, the text changes not but is marked changed.
    QTest::keyClick(ed, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(ed->text(), QStringLiteral("keep"));
    QVERIFY(shown.window.isModified());
    ed->selectAll();
    QTest::keyClick(ed, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("keep"));
    // Drops the selection and goes to the end. With the text still selected, the paste would
    // replace it and leave "keep" instead of doubling it.
    ed->setCursorPosition(0, 4);
    QTest::keyClick(ed, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(ed->text(), QStringLiteral("keepkeep"));

    ed->setText(QStringLiteral("keep"));
    // The text is modified at this point, yet one answer is enough: refusing to clear ends the
    // command before it asks about saving.
    m_modal->answer(mrCancel);
    QTest::keyClick(ed, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(m_modal->questions(), QStringList({ "Are you sure, this will clear the current task?" }));
    QCOMPARE(ed->text(), QStringLiteral("keep"));

    // Window shortcuts need the window active again once a modal window has gone.
    const auto reactivate = [&shown, ed] {
        shown.window.activateWindow();
        if (!QTest::qWaitForWindowActive(&shown.window))
            return false;
        // An active window is not enough, since the focus may come back later. The keys are sent
        // to the editor once it has the focus again.
        return QTest::qWaitFor([&shown, ed] {
            return QApplication::activeWindow() == &shown.window && QApplication::focusWidget() == ed;
        });
    };
    QVERIFY(reactivate());
    m_modal->choose(QString());
    // The file dialog coming up shows that the shortcut won; if the File menu had taken Alt+F, the
    // title would be missing from the list below.
    QTest::keyClick(ed, Qt::Key_F, Qt::AltModifier);
    QVERIFY(reactivate());
    m_modal->choose(QString());
    QTest::keyClick(ed, Qt::Key_D, Qt::AltModifier);
    QVERIFY(reactivate());
    QCOMPARE(m_modal->titles(), QStringList({ "Insert Filename of existing file", "Select Directory To Insert" }));

    // Save under a name with Ctrl+S, then a file shortcut with the editor focused: F12.
    shown.window.ScriptFileName = path("k.pnts");
    QTest::keyClick(ed, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fileBytes(path("k.pnts")), QByteArray("keep\r\n"));
    // With the name gone, the editor again has a text without a file. F12 shows its dialog and is
    // cancelled, so the name stays empty.
    shown.window.ScriptFileName.clear();
    m_modal->choose(QString());
    QTest::keyClick(ed, Qt::Key_F12);
    QCOMPARE(m_modal->titles().last(), QStringLiteral("Save Task Script As..."));
    QVERIFY(reactivate());
    // On unmodified text Open goes straight to its dialog, so one queued choice is enough here.
    shown.window.editor()->setModified(false);
    m_modal->choose(QString());
    QTest::keyClick(ed, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(m_modal->titles().last(), QStringLiteral("Load Task Script..."));
}

// Escape is not a way out: an unnamed text would be gone without a question.
void tst_DLGTaskEditor::escapeKeepsTheWindow()
{
    TShownEditor shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    QTest::keyClicks(shown.window.editor(), "kept");
    // Escape is tried at three places: in the text, on the tool bar and on the window itself. A
    // dialog closes on an Escape that its children pass up, so stopping the key in the text alone
    // would not do.
    QTest::keyClick(shown.window.editor(), Qt::Key_Escape);
    auto* toolBar = shown.window.findChild<QToolBar*>();
    QVERIFY(toolBar);
    toolBar->setFocus();
    QTest::keyClick(toolBar, Qt::Key_Escape);
    QTest::keyClick(&shown.window, Qt::Key_Escape);
    QVERIFY(shown.window.isVisible());
    QCOMPARE(shown.window.editor()->text(), QStringLiteral("kept"));
    // The window stayed because the key was ignored, and not because a question about saving was
    // cancelled.
    QVERIFY(m_modal->questions().isEmpty());
}

void tst_DLGTaskEditor::popupMenuOnTheText()
{
    TShownEditor shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    QWidget* viewport = shown.window.editor()->viewport();
    auto* popup = shown.window.findChild<QMenu*>(QStringLiteral("popTaskScript"));
    // The event goes to the viewport with the point both in its own coordinates and on the screen,
    // where the menu opens.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), viewport->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(viewport, &event);
    // That this line is reached with the menu still open shows that the menu is opened without
    // waiting for a choice.
    QVERIFY(popup->isVisible());
    popup->hide();
}

void tst_DLGTaskEditor::changeBar()
{
    putBytes(path("cb.pnts"), "one\ntwo\nthree\n");
    TShownEditor shown;
    TfrmDLGTaskEditor& editor = shown.window;
    editor.LoadTaskScript(path("cb.pnts"));
    // Gives the state of one line as a word, empty for an untouched line. A line with both marks
    // would read "changedsaved" and fail either comparison, so the marks are shown to exclude each
    // other.
    const auto bar = [&editor](int line) {
        const int markers = markersOn(editor, line);
        return (markers & (1 << MarkChanged) ? QStringLiteral("changed") : QString())
            + (markers & (1 << MarkSaved) ? QStringLiteral("saved") : QString());
    };
    QCOMPARE(bar(0) + bar(1) + bar(2), QString());

    // Behind the last letter of "two", so the sign changes that line and no other.
    editor.editor()->setCursorPosition(1, 3);
    QTest::keyClicks(editor.editor(), "!");
    QCOMPARE(bar(1), QStringLiteral("changed"));
    QCOMPARE(bar(0) + bar(2), QString());

    // The save turns the line's mark from changed to saved instead of removing it. Lines never
    // touched stay without a mark.
    editor.SaveTaskScript(path("cb.pnts"));
    QCOMPARE(bar(1), QStringLiteral("saved"));

    editor.editor()->setCursorPosition(2, 0);
    QTest::keyClick(editor.editor(), Qt::Key_Return);
    QCOMPARE(bar(2), QStringLiteral("changed"));
    QCOMPARE(bar(3), QStringLiteral("changed"));
    QCOMPARE(bar(1), QStringLiteral("saved"));

    // A failed save leaves the bar as it was.
    const QString unsaved = path("missing folder/x.pnts");
    EXPECT_FILE_ERROR(editor.SaveTaskScript(unsaved), QStringLiteral("Unable to create file \"%1\": ").arg(unsaved));
    QCOMPARE(bar(2), QStringLiteral("changed"));

    // A load starts over: the marks of both kinds go, even though the same file is read again.
    editor.LoadTaskScript(path("cb.pnts"));
    for (int line = 0; line < editor.editor()->lines(); ++line)
        QCOMPARE(bar(line), QString());
}

// Blanks typed at the end of a line go when the caret leaves it, and are never saved.
void tst_DLGTaskEditor::trailingSpacesOfEditedLines()
{
    putBytes(path("t.pnts"), "kept  \nx\n");
    TShownEditor shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    TfrmDLGTaskEditor& editor = shown.window;
    QsciScintilla* ed = editor.editor();
    editor.LoadTaskScript(path("t.pnts"));

    // Behind the x on the second line; the typed text makes it "xy" with three blanks after it.
    ed->setCursorPosition(1, 1);
    QTest::keyClicks(ed, "y   ");
    // The caret is still on the line, so saving has to trim it without waiting for the caret to
    // leave. The first line was not edited and keeps its two blanks.
    editor.SaveTaskScript(path("t.pnts"));
    QCOMPARE(fileBytes(path("t.pnts")), QByteArray("kept  \r\nxy\r\n"));
    QCOMPARE(caretOf(editor).y(), 1);
    // The editor holds what was saved; moving the caret away and back changes nothing.
    QCOMPARE(ed->text(1), QStringLiteral("xy"));
    QTest::keyClick(ed, Qt::Key_Up);
    QTest::keyClick(ed, Qt::Key_Down);
    // Lets work that was put off until the event loop runs take place, so that a late change to
    // the text would be seen by the next check.
    QCoreApplication::processEvents();
    QVERIFY(!editor.isModified());
    QCOMPARE(ed->text(1), QStringLiteral("xy"));
    QTest::keyClick(ed, Qt::Key_End);
    QTest::keyClicks(ed, "   ");
    QTest::keyClick(ed, Qt::Key_Backspace);
    QTest::keyClick(ed, Qt::Key_Backspace);
    QTest::keyClick(ed, Qt::Key_Backspace);
    // Three blanks were typed and taken back before this save, so the line is "xy" again. What the
    // editor noted about the edited line must not upset the steps that follow.
    editor.SaveTaskScript(path("t.pnts"));
    QTest::keyClicks(ed, "   ");

    // The three blanks typed before this now stand inside the line, and only the two behind z are
    // at its end. Leaving the line has to remove just those, which gives "xy   z".
    QTest::keyClicks(ed, "z  ");
    QTest::keyClick(ed, Qt::Key_Up);
    QCoreApplication::processEvents();
    QCOMPARE(ed->text(1), QStringLiteral("xy   z"));
    QCOMPARE(ed->text(0), QStringLiteral("kept  \n"));
    ed->setModified(false);
}

// Reads the settings back from the component, partly through Scintilla messages where QScintilla
// has no function for them. Other tests lean on these values, such as the tab width of 8 and the
// indentation of 4.
void tst_DLGTaskEditor::editorSettings()
{
    TfrmDLGTaskEditor editor;
    QsciScintilla* ed = editor.editor();
    QCOMPARE(ed->edgeMode(), QsciScintilla::EdgeLine);
    QCOMPARE(ed->edgeColumn(), 90);
    QCOMPARE(ed->indentationWidth(), 4);
    QCOMPARE(ed->tabWidth(), 8);
    QVERIFY(!ed->indentationsUseTabs());
    QVERIFY(ed->autoIndent());
    // Without a lexer nobody sets fold levels, which is why foldCommands() has to set its own.
    QVERIFY(!ed->lexer());
    QCOMPARE(ed->whitespaceVisibility(), QsciScintilla::WsInvisible);
    QCOMPARE(ed->SendScintilla(QSB::SCI_GETCARETLINEVISIBLE), 0L);
    QCOMPARE(ed->SendScintilla(QSB::SCI_GETFONTQUALITY), long(QSB::SC_EFF_QUALITY_NON_ANTIALIASED));
    QCOMPARE(ed->SendScintilla(QSB::SCI_STYLEGETBOLD, QSB::STYLE_BRACELIGHT), 1L);
    // 13 pixels at the screen's resolution, in points.
    const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    // The size is given in hundredths of a point, which keeps fractions that whole points would
    // lose.
    const long hundredths = ed->SendScintilla(QSB::SCI_STYLEGETSIZEFRACTIONAL, QSB::STYLE_DEFAULT);
    // A point is 1/72 inch, so pixels are points times the resolution divided by 72. At 96 dots
    // per inch 13 pixels are 9.75 points, read here as 975; the tolerance covers rounding at other
    // resolutions.
    QVERIFY2(qAbs(hundredths / 100.0 * dpi / 72.0 - 13.0) < 0.1, qPrintable(QString::number(hundredths)));

    // Gutter: bookmarks 24, numbers at least 17, change bar 4, separator 2, folds 10.
    QCOMPARE(ed->margins(), 6);
    QCOMPARE(ed->marginWidth(0), 24);
    QVERIFY(ed->marginWidth(1) >= 17);
    QCOMPARE(ed->marginWidth(2), 4);
    // The separator is made up of two margins next to each other, so their sum is checked and not
    // how they share it.
    QCOMPARE(ed->marginWidth(3) + ed->marginWidth(4), 2);
    QCOMPARE(ed->marginWidth(5), 10);
    QCOMPARE(ed->marginType(1), QsciScintilla::NumberMargin);
}

// Creates the application object, which widgets need, and runs the slots of the class. As the
// class with Q_OBJECT stands in a source file, the generated .moc has to be included after it.
QTEST_MAIN(tst_DLGTaskEditor)
#include "tst_DLGTaskEditor.moc"
