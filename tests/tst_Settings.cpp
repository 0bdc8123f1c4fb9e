// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "ModalDriver.h"
#include "TestFiles.h"
#include "forms/uDLGSettings.h"
#include "forms/uFileNameEdit.h"
#include "forms/uModalResult.h"
#include "forms/uSharedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Finds a file box by object name and gives null when the dialog has no such child. Tests that
// fetch a column into a local variable called box must write ::box, because the local hides this
// function.
TFileNameEdit* box(TfrmDLGSettings& dialog, const QString& name)
{
    return dialog.findChild<TFileNameEdit*>(name);
}

// What the browse dialog showed, and what the test did in it.
struct BrowseSeen {
    // Stays false when the step in Browse() never ran, which tells "no dialog came up" apart from
    // "a dialog with an empty title".
    bool appeared = false;
    QString title;
    QStringList nameFilters;
    QString directory;
    // Read while the dialog is up and before act() runs, so nothing act() does to the focus can
    // change it.
    bool boxHadFocus = false;
};

// Opens the box's file dialog with open() (by default a click on its browse button); in the
// dialog, records what it shows and lets act() finish it (a dialog that act() leaves open is
// rejected).
BrowseSeen Browse(
    TFileNameEdit* edit, const std::function<void(QFileDialog*)>& act, const std::function<void()>& open = {})
{
    BrowseSeen seen;
    TModalDriver driver;
    // The step has to be queued before the dialog is opened: the call that opens it returns only
    // after the dialog has closed, so nothing below could still reach it. The captured references
    // stay valid because the step runs inside that call.
    driver.then<QFileDialog>([&](QFileDialog* dialog) {
        seen.appeared = true;
        seen.title = dialog->windowTitle();
        seen.nameFilters = dialog->nameFilters();
        seen.directory = dialog->directory().absolutePath();
        seen.boxHadFocus = edit->hasFocus();
        // Everything is recorded before this, since act() normally closes the dialog.
        act(dialog);
        // Keeps a failed act() from hanging the test. If chooseByTyping() gives up early, for
        // instance, the dialog is still open here and the opening call would never return.
        if (dialog->isVisible())
            dialog->reject();
    });
    // An empty std::function tests as false, so leaving out the third argument selects the mouse
    // click.
    if (open)
        open();
    else
        QTest::mouseClick(edit->browseButton(), Qt::LeftButton);
    VerifyModalDriver(driver);
    return seen;
}

// Types name into the file dialog's own name box and presses Enter, as a user would.
void chooseByTyping(QFileDialog* dialog, const QString& name)
{
    // This is the object name inside Qt's own widget-based file dialog. A platform dialog has no
    // such child, which is why initTestCase() turns those off.
    auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // On failure this returns from the helper only, not from the test; Browse() then rejects the
    // dialog that is left open.
    QVERIFY(nameBox);
    nameBox->setFocus();
    // Any name the dialog filled in beforehand must go, or the typed one would be joined to it.
    nameBox->clear();
    QTest::keyClicks(nameBox, name);
    QTest::keyClick(nameBox, Qt::Key_Return);
}

} // namespace

// Each test builds its own dialog or box, so nothing carries over between tests except the file
// dialog setting made in initTestCase(). A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class tst_Settings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void window();
    void rows_data();
    void rows();
    void startAtLoginBox();
    void browseChoosesFullPath_data();
    void browseChoosesFullPath();
    void browseFromTheKeyboard_data();
    void browseFromTheKeyboard();
    void browseCancelledKeepsText();
    void fileNameIsTheTextAsTyped();
    void focusOrder();
    void modalResult_data();
    void modalResult();
    void browseNames_data();
    void browseNames();
};

void tst_Settings::initTestCase()
{
    // Applies to the whole run, and has to come before the first test that browses: Browse() waits
    // for a QFileDialog, and chooseByTyping() looks for a child widget in it.
    SetUseNativeFileDialogs(false);
}

// The dialog is never shown here, so the size and flags checked are those it has straight after
// construction.
void tst_Settings::window()
{
    TfrmDLGSettings dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("frmDLGSettings"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("pondrel :: Settings"));
    // The three rows and the start-at-login box below them.
    QCOMPARE(dialog.size(), QSize(439, 144));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("ButtonPanel1"));
    QVERIFY(buttons);
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // standardButtons() reports only the standard ones; the count also catches a button added by
    // hand.
    QCOMPARE(buttons->buttons().size(), 2);

    // The accessors the tray window uses are the boxes of the form.
    QCOMPARE(dialog.feCurrentList(), box(dialog, QStringLiteral("feCurrentList")));
    QCOMPARE(dialog.feStartList(), box(dialog, QStringLiteral("feStartList")));
    QCOMPARE(dialog.feExitList(), box(dialog, QStringLiteral("feExitList")));
    QCOMPARE(dialog.cbAutostart(), dialog.findChild<QCheckBox*>(QStringLiteral("cbAutostart")));
}

void tst_Settings::startAtLoginBox()
{
    TfrmDLGSettings dialog;
    dialog.show();
    // Positions and sizes are compared below, so the window must be on screen with its layout
    // done.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCheckBox* box = dialog.cbAutostart();
    QCOMPARE(box->text(), QStringLiteral("Start pondrel when I log in"));
    QVERIFY(!box->isChecked());
    // Under the three rows, above the buttons, the whole caption shown.
    const QWidget* lastRow = dialog.findChild<QWidget*>(QStringLiteral("Panel3"));
    const QWidget* buttons = dialog.findChild<QWidget*>(QStringLiteral("ButtonPanel1"));
    QCOMPARE(box->y(), lastRow->y() + lastRow->height());
    QVERIFY(box->y() + box->height() <= buttons->y());
    // The size hint is the width the check mark and caption need; a narrower box would cut the
    // caption off.
    QVERIFY(box->sizeHint().width() <= box->width());
    QVERIFY(buttons->y() + buttons->height() <= dialog.height());
}

void tst_Settings::rows_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("defaultExt");
    // The filter is in the box's own form, description and pattern split by a bar.
    // browseChoosesFullPath() checks how the file dialog shows the same filter: "pondrel Task List
    // (*.pntl)".
    QTest::newRow("current task list") << "Panel1"
                                       << "StaticText1"
                                       << "Current Task List : "
                                       << "feCurrentList"
                                       << "pondrel Task List|*.pntl"
                                       << ".pntl";
    QTest::newRow("start script") << "Panel2"
                                  << "StaticText2"
                                  << "Application Start Script : "
                                  << "feStartList"
                                  << "pondrel Task Script|*.pnts"
                                  << ".pnts";
    QTest::newRow("exit script") << "Panel3"
                                 << "StaticText3"
                                 << "Application Exit Script : "
                                 << "feExitList"
                                 << "pondrel Task Script|*.pnts"
                                 << ".pnts";
}

void tst_Settings::rows()
{
    QFETCH(QString, panel);
    QFETCH(QString, label);
    QFETCH(QString, caption);
    QFETCH(QString, box);
    QFETCH(QString, filter);
    QFETCH(QString, defaultExt);

    TfrmDLGSettings dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto* row = dialog.findChild<QWidget*>(panel);
    auto* text = dialog.findChild<QLabel*>(label);
    auto* edit = ::box(dialog, box);
    // The checks below use all three pointers, so a missing widget has to end the row here.
    QVERIFY(row && text && edit);
    QCOMPARE(row->height(), 23);
    QCOMPARE(row->width(), 439);
    QCOMPARE(text->parentWidget(), row);
    QCOMPARE(edit->parentWidget(), row);

    QCOMPARE(text->text(), caption);
    QCOMPARE(text->width(), 145);
    // alignment() holds horizontal and vertical flags together, so only the right-hand bit is
    // tested.
    QVERIFY(text->alignment() & Qt::AlignRight);
    QVERIFY(text->font().bold());
    // Measured in the label's own bold font against the area inside its frame, so a caption that
    // would run into the border fails too.
    QVERIFY2(QFontMetrics(text->font()).horizontalAdvance(caption) <= text->contentsRect().width(),
        "the whole caption fits the label");
    QCOMPARE(text->frameShape(), QFrame::Box);
    // Without this flag the label would not paint the grey window colour checked next.
    QVERIFY(text->autoFillBackground());
    QCOMPARE(text->palette().color(QPalette::Window), QColor(0xc0, 0xc0, 0xc0));

    // The box fills the rest of the row, the browse button at its right end.
    QCOMPARE(edit->x(), 145);
    // Starting at 145 and ending at 439 makes the box 294 pixels wide.
    QCOMPARE(edit->x() + edit->width(), 439);
    QToolButton* browse = edit->browseButton();
    QCOMPARE(browse->width(), 22);
    // In a box 294 wide the button's right edge must lie beyond 289, which leaves at most 4 pixels
    // for a border.
    QVERIFY(browse->x() + browse->width() > edit->width() - 5);
    QVERIFY(browse->autoRaise());
    QCOMPARE(browse->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!browse->icon().isNull());

    QCOMPARE(edit->dialogTitle(), QStringLiteral("Select Current Task List"));
    QCOMPARE(edit->filter(), filter);
    QCOMPARE(edit->defaultExt(), defaultExt);
}

void tst_Settings::browseChoosesFullPath_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("nameFilter");
    // "typed" is what goes into the dialog's name box, "chosen" the bare file name expected back;
    // the test puts the folder in front of it.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("task list, typed in full") << "feCurrentList"
                                              << "pondrel Task List (*.pntl)"
                                              << "work.pntl"
                                              << "work.pntl";
    // No extension is typed, so ".pntl" must be added.
    QTest::newRow("task list, default extension added") << "feCurrentList"
                                                        << "pondrel Task List (*.pntl)"
                                                        << "work"
                                                        << "work.pntl";
    QTest::newRow("start script") << "feStartList"
                                  << "pondrel Task Script (*.pnts)"
                                  << "morning"
                                  << "morning.pnts";
    // The extension is typed already and must not be doubled to "evening.pnts.pnts".
    QTest::newRow("exit script") << "feExitList"
                                 << "pondrel Task Script (*.pnts)"
                                 << "evening.pnts"
                                 << "evening.pnts";
    QTest::newRow("name with blanks") << "feExitList"
                                      << "pondrel Task Script (*.pnts)"
                                      << "late night"
                                      << "late night.pnts";
}

void tst_Settings::browseChoosesFullPath()
{
    QFETCH(QString, box);
    QFETCH(QString, nameFilter);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath(QStringLiteral("lists"));
    QVERIFY(QDir().mkpath(folder));
    for (const char* name : { "work.pntl", "morning.pnts", "evening.pnts", "late night.pnts", "notes.txt" })
        putBytes(folder + u'/' + QString::fromLatin1(name), "x\r\n");

    TfrmDLGSettings dialog;
    dialog.show();
    dialog.activateWindow();
    // The focus is checked later, and a widget has it only while its window is the active one.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    TFileNameEdit* edit = ::box(dialog, box);
    // The dialog opens in the folder of the file the box names.
    edit->setFileName(folder + QStringLiteral("/previous.pnts"));

    const BrowseSeen seen = Browse(edit, [&](QFileDialog* files) { chooseByTyping(files, typed); });
    QVERIFY(seen.appeared);
    QCOMPARE(seen.title, QStringLiteral("Select Current Task List"));
    QCOMPARE(seen.nameFilters, QStringList { nameFilter });
    // previous.pnts is never created, so the dialog must take the folder from the path even though
    // the file does not exist.
    QCOMPARE(seen.directory, QDir(folder).absolutePath());
    QVERIFY2(seen.boxHadFocus, "clicking the browse button puts the focus into the box");
    // The box shows the path with the platform's separators: backslashes on Windows, unchanged
    // elsewhere.
    QCOMPARE(edit->fileName(), QDir::toNativeSeparators(folder + u'/' + chosen));
    QCOMPARE(edit->text(), edit->fileName());
}

void tst_Settings::browseFromTheKeyboard_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::newRow("Alt+Down") << QKeyCombination(Qt::AltModifier, Qt::Key_Down);
    // Built from the key alone, so keyboardModifiers() gives none.
    QTest::newRow("F4") << QKeyCombination(Qt::Key_F4);
}

// The browse buttons stay out of the focus order; the box itself opens the dialog.
void tst_Settings::browseFromTheKeyboard()
{
    QFETCH(QKeyCombination, key);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    putBytes(root.filePath(QStringLiteral("evening.pnts")), "x\r\n");

    TfrmDLGSettings dialog;
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    TFileNameEdit* edit = dialog.feExitList();
    edit->setFileName(root.filePath(QStringLiteral("previous.pnts")));
    edit->setFocus();
    // With the button out of the Tab order, the tooltip has to name the key that does the same.
    QVERIFY(edit->browseButton()->toolTip().contains(QStringLiteral("Alt+Down")));

    // The third argument replaces the mouse click, so the key press alone has to bring up the
    // dialog.
    const BrowseSeen seen = Browse(
        edit, [](QFileDialog* files) { chooseByTyping(files, QStringLiteral("evening")); },
        [&] { QTest::keyClick(edit, key.key(), key.keyboardModifiers()); });
    QVERIFY(seen.appeared);
    QCOMPARE(seen.title, QStringLiteral("Select Current Task List"));
    QCOMPARE(edit->fileName(), QDir::toNativeSeparators(root.filePath(QStringLiteral("evening.pnts"))));
    // Once the file dialog has closed, the focus must be back in the box, so that keyboard work
    // can go on from there.
    QCOMPARE(QApplication::focusWidget(), edit);
}

void tst_Settings::browseCancelledKeepsText()
{
    TfrmDLGSettings dialog;
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The folder does not exist and the text has a blank at each end: the dialog must still open,
    // and cancelling must neither trim nor replace the text.
    const QString typed = QStringLiteral(" /no/such/folder/list.pntl ");
    dialog.feCurrentList()->setFileName(typed);

    const BrowseSeen seen = Browse(dialog.feCurrentList(), [](QFileDialog* files) { files->reject(); });
    QVERIFY(seen.appeared);
    QCOMPARE(dialog.feCurrentList()->fileName(), typed);
}

void tst_Settings::fileNameIsTheTextAsTyped()
{
    TfrmDLGSettings dialog;
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    TFileNameEdit* edit = dialog.feStartList();

    edit->setFileName(QStringLiteral("/old.pnts"));
    edit->setFocus();
    // With the old text selected, the first key typed replaces it instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("  typed path.pnts "));
    QCOMPARE(edit->fileName(), QStringLiteral("  typed path.pnts "));

    // Longer than a line edit's usual 32767 characters.
    const QString longPath = QStringLiteral("/deep").repeated(10000) + QStringLiteral("/x.pnts");
    // 10000 times the 5 characters of "/deep" plus the 7 of "/x.pnts" makes 50007, so a box left
    // at the usual limit would cut the path short.
    edit->setFileName(longPath);
    QCOMPARE(edit->fileName(), longPath);

    edit->clear();
    // QString compares null and empty as equal, so either passes.
    QCOMPARE(edit->fileName(), QString());
}

void tst_Settings::focusOrder()
{
    TfrmDLGSettings dialog;
    dialog.show();
    dialog.activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, and
    // everything below depends on it.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("ButtonPanel1"));

    QWidget* first = QApplication::focusWidget();
    QVERIFY(first);
    QCOMPARE(first->parentWidget(), buttons);

    QStringList order;
    // Six steps go once round and back: from the first button to the other one, through the three
    // boxes and the check box, to a button again. A browse button in the focus order would show up
    // as an extra entry.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        // Buttons are told by their parent and noted without saying which, because the order of OK
        // and Cancel differs between platforms.
        order << (now->parentWidget() == buttons ? QStringLiteral("button") : now->objectName());
    }
    QCOMPARE(order,
        (QStringList { QStringLiteral("button"), QStringLiteral("feCurrentList"), QStringLiteral("feStartList"),
            QStringLiteral("feExitList"), QStringLiteral("cbAutostart"), QStringLiteral("button") }));
}

using Finish = std::function<void(TfrmDLGSettings*)>;
// Lets a callable be a test data column, so that each row brings its own way of closing the
// dialog.
Q_DECLARE_METATYPE(Finish)

void tst_Settings::modalResult_data()
{
    QTest::addColumn<Finish>("finish");
    QTest::addColumn<TModalResult>("expected");
    const auto press = [](QDialogButtonBox::StandardButton which) {
        // The button is captured by value, since the callable runs long after press() has
        // returned.
        return Finish([which](TfrmDLGSettings* d) {
            auto* buttons = d->findChild<QDialogButtonBox*>(QStringLiteral("ButtonPanel1"));
            QTest::mouseClick(buttons->button(which), Qt::LeftButton);
        });
    };
    QTest::newRow("OK") << press(QDialogButtonBox::Ok) << mrOK;
    // The key goes to a file box and not to a button, and must still end the dialog as OK does.
    QTest::newRow("Enter in a box") << Finish([](TfrmDLGSettings* d) {
        QTest::keyClick(d->feExitList(), Qt::Key_Return);
    }) << mrOK;
    QTest::newRow("Cancel") << press(QDialogButtonBox::Cancel) << mrCancel;
    QTest::newRow("Escape") << Finish([](TfrmDLGSettings* d) { QTest::keyClick(d->feStartList(), Qt::Key_Escape); })
                            << mrCancel;
    QTest::newRow("close box") << Finish([](TfrmDLGSettings* d) { d->close(); }) << mrCancel;
}

void tst_Settings::modalResult()
{
    QFETCH(Finish, finish);
    QFETCH(TModalResult, expected);

    TfrmDLGSettings dialog;
    // Differs from the text set while the dialog is open, so the last check can tell the edit from
    // what was there before.
    dialog.feStartList()->setFileName(QStringLiteral("/kept.pnts"));
    TModalDriver driver;
    driver.then<TfrmDLGSettings>([&](TfrmDLGSettings* shown) {
        // Best effort: without a window manager activation may never come.
        (void)QTest::qWaitForWindowActive(shown);
        shown->feStartList()->setFileName(QStringLiteral("/edited.pnts"));
        // Has to close the dialog, because exec() below does not return until it is closed.
        finish(shown);
    });
    const int result = dialog.exec();
    VerifyModalDriver(driver);
    QCOMPARE(result, expected);
    // The dialog keeps what the boxes hold whatever the result; the caller decides.
    QCOMPARE(dialog.feStartList()->fileName(), QStringLiteral("/edited.pnts"));
}

void tst_Settings::browseNames_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::newRow("English") << "Current Task List : "
                             << "Current Task List";
    QTest::newRow("German") << "Aktuelle Aufgabenliste: "
                            << "Aktuelle Aufgabenliste";
    QTest::newRow("French, no-break space")
        << QStringLiteral("Liste de tâches actuelle\u00a0: ") << QStringLiteral("Liste de tâches actuelle");
    // Here the narrow blank stands before the colon and nothing follows it, so both must go
    // without a trailing blank to help.
    QTest::newRow("narrow no-break space")
        << QStringLiteral("Script au démarrage\u202f:") << QStringLiteral("Script au démarrage");
    QTest::newRow("full-width colon") << QStringLiteral("\u30ea\u30b9\u30c8\uff1a")
                                      << QStringLiteral("\u30ea\u30b9\u30c8");
    // Nothing to strip, so the label is the name as it stands.
    QTest::newRow("no colon") << "Start script"
                              << "Start script";
    // Only the colon at the end goes, with the blanks around it: "Script: start : " becomes
    // "Script: start".
    QTest::newRow("colon inside kept") << "Script: start : "
                                       << "Script: start";
}

// The box and its browse button are named for screen readers after the label, without the
// colon that ends it in any language.
void tst_Settings::browseNames()
{
    QFETCH(QString, label);
    QFETCH(QString, name);
    // A box on its own, without the dialog or a real label; setCaption() alone must set both
    // names.
    TFileNameEdit box;
    box.setCaption(label);
    QCOMPARE(box.accessibleName(), name);
    QCOMPARE(box.browseButton()->accessibleName(), QStringLiteral("Browse for ") + name);
}

QTEST_MAIN(tst_Settings)
#include "tst_Settings.moc"
