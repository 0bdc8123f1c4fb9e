// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The task list editor driven as a user would: its actions, the real (non-native) shared
// file dialogs, the real question window and the real task script editor.
#include "ModalDriver.h"
#include "TestFiles.h"
#include "forms/uAsk.h"
#include "forms/uDLGListEditor.h"
#include "forms/uDLGTaskEditor.h"
#include "forms/uDLGTaskKey.h"
#include "forms/uErrorReport.h"
#include "forms/uKeyRecorder.h"
#include "forms/uSharedDialogs.h"
#include "platform/uPlatform.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

namespace {

// Compared in full with what the driver recorded, so a change to the question's wording has to be
// made here too.
const QString DeleteQuestion = QStringLiteral("This action will delete the entries, there is no undo...are you sure?");

// The tasks are the top-level items, in list order. The tests rely on the columns: 0 is the name,
// 1 the script's path and 2 the key.
QTreeWidget* rowsOf(TfrmDLGListEditor& editor)
{
    return editor.findChild<QTreeWidget*>(QStringLiteral("lvTasks"));
}

QStringList names(TfrmDLGListEditor& editor)
{
    QStringList result;
    QTreeWidget* view = rowsOf(editor);
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        result.append(view->topLevelItem(i)->text(0));
    return result;
}

// Runs the action's handler to its end, including any dialogs it opens, so answers for those
// dialogs have to be queued on the driver before this call. A missing action fails the test, but
// QVERIFY2 leaves just this helper and the caller goes on.
void trigger(TfrmDLGListEditor& editor, const char* actionName)
{
    QAction* action = editor.findChild<QAction*>(QString::fromLatin1(actionName));
    QVERIFY2(action, actionName);
    action->trigger();
}

// Rename on the row: the box it opens in place, its old name selected; null when none opened.
QLineEdit* startRename(TfrmDLGListEditor& editor, int row)
{
    QTreeWidget* view = rowsOf(editor);
    // The row is made current first, because the rename that follows is expected on that row.
    // Selecting the text afterwards means that the next typed or inserted characters replace the
    // old name.
    view->setCurrentItem(view->topLevelItem(row));
    trigger(editor, "actTaskRename");
    auto* box = view->findChild<QLineEdit*>(QStringLiteral("edTaskName"));
    if (box)
        box->selectAll();
    return box;
}

// The URLs dragged onto the editor and dropped, as a file manager does; false when it took
// neither the drag nor the drop. A report of the drop has come once it returns.
bool dropUrls(TfrmDLGListEditor& editor, const QList<QUrl>& urls)
{
    // The mime data lives on this stack frame. That is enough, as sendEvent() delivers both events
    // before it returns.
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &enter);
    // A window system sends no drop to a target that refused the drag, so the helper stops here as
    // well.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &drop);
    QCoreApplication::processEvents(); // the report comes once the drop is over
    return drop.isAccepted();
}

// Replaces the selection but leaves the current item alone. setCurrentItem() changes the selection
// in turn, so a test that needs both calls it first and this helper second.
void selectRows(TfrmDLGListEditor& editor, const QList<int>& rows)
{
    QTreeWidget* view = rowsOf(editor);
    view->clearSelection();
    for (int row : rows)
        view->topLevelItem(row)->setSelected(true);
}

// Next, the key dialog: the keys (QKeyCombination::toCombined()) are pressed on its
// recorder, in order. *problem gets the reason it shows at the end; *prompt its prompt.
void pressKeys(TModalDriver& driver, const QList<int>& keys, QString* problem, QString* prompt = nullptr)
{
    // The lambda runs long after this function has returned, so the key list and the two pointers
    // are copied into it. The strings they point to must live until the dialog has been handled.
    driver.then<TfrmDLGTaskKey>([keys, problem, prompt](TfrmDLGTaskKey* dialog) {
        auto* recorder = dialog->findChild<TKeyRecorder*>(QStringLiteral("edKey"));
        QVERIFY(recorder);
        QCOMPARE(recorder->accessibleName(), QStringLiteral("Key"));
        // What the user presses goes to the recorder at once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(recorder));
        if (prompt)
            *prompt = dialog->findChild<QLabel*>(QStringLiteral("lblPrompt"))->text();
        // The keys are sent one after another without looking at the result of each. The reason is
        // read once after the last key, so the text of an earlier refusal is still found if
        // nothing has replaced it.
        for (int key : keys) {
            const QKeyCombination combination = QKeyCombination::fromCombined(key);
            QTest::keyClick(recorder, combination.key(), combination.keyboardModifiers());
        }
        *problem = dialog->findChild<QLabel*>(QStringLiteral("lblProblem"))->text();
    });
}

// The key as the Key column shows it.
QString native(const QString& portable)
{
    // Task list files hold the portable spelling, while the window shows the platform's own.
    // Converting the expected text the same way keeps the tests independent of the platform.
    return QKeySequence::fromString(portable, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

// The ways a user can leave the editor. Ok ends the modal loop with 1, the others with 2, as
// closeWays() checks.
enum class CloseWay { Ok, Cancel, Exit, CloseBox, Escape };

// Any question the editor asks on closing is dealt with inside the call. When it returns,
// editor.isVisible() tells whether the window closed or stayed open, and several tests read it
// right away.
void closeBy(TfrmDLGListEditor& editor, CloseWay way)
{
    switch (way) {
    case CloseWay::Ok:
        editor.findChild<QDialogButtonBox*>(QStringLiteral("ButtonPanel1"))->button(QDialogButtonBox::Ok)->click();
        break;
    case CloseWay::Cancel:
        editor.findChild<QDialogButtonBox*>(QStringLiteral("ButtonPanel1"))->button(QDialogButtonBox::Cancel)->click();
        break;
    case CloseWay::Exit:
        trigger(editor, "actFileExit");
        break;
    case CloseWay::CloseBox:
        editor.close();
        break;
    case CloseWay::Escape:
        QTest::keyClick(&editor, Qt::Key_Escape);
        break;
    }
}

// Runs the editor's modal loop; closeAction runs once the loop is going.
int runModal(TfrmDLGListEditor& editor, TModalDriver& driver, std::function<void()> closeAction)
{
    // exec() makes the editor a modal window too, so the driver is told to pass it over and not
    // take it for the next dialog to answer.
    driver.ignore(&editor);
    // The timer is started before exec() but can fire only once the loop runs. With the editor as
    // context the call is dropped if the editor is gone by then.
    QTimer::singleShot(0, &editor, std::move(closeAction));
    return editor.exec();
}

} // namespace

// The macro specialises a Qt template, so it stands outside the unnamed namespace and after the
// enum. Without it CloseWay could not be a data column.
Q_DECLARE_METATYPE(CloseWay)

class tst_DLGListEditor final : public QObject {
    Q_OBJECT

private:
    // One folder serves all tests of the class and files stay in it from one test to the next.
    // Tests therefore use file names of their own, or remove what an earlier data row left.
    QTemporaryDir m_dir;
    // Messages given to the error reporter and paths given to the open handler, in order of
    // arrival. Both lists are filled by the lambdas set in initTestCase() and emptied by init().
    QStringList m_reports;
    QStringList m_opened;

    // With the platform's separators, as the dialogs hand paths back.
    QString path(const QString& name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }

    // A task list file on disk with the given task lines, each ended by CR LF.
    QString listFile(const QString& name, const QStringList& lines)
    {
        putBytes(path(name), crlfLines(lines));
        return path(name);
    }

private slots:
    // Sets process-wide hooks once for the whole run. Qt's own file dialogs are needed because the
    // tests look for widgets inside them. The open handler only records the path and answers true,
    // so a script that is run counts as having opened its entries.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        SetUseNativeFileDialogs(false);
        errorreport::SetReporter([this](const QString& message) { m_reports.append(message); });
        platform::setOpenHandler([this](const QString& opened) {
            m_opened.append(opened);
            return true;
        });
    }

    // QTest calls this before each data row too, so a test may compare the lists with absolute
    // contents and sizes instead of with a difference.
    void init()
    {
        m_reports.clear();
        m_opened.clear();
    }

    void actions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("New") << "actFileNew"
                             << "File"
                             << "&New" << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("Open") << "actFileOpen"
                              << "File"
                              << "&Open" << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("Save") << "actFileSave"
                              << "File"
                              << "&Save" << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("Save As") << "actFileSaveAs"
                                 << "File"
                                 << "Save &As..." << QKeySequence(Qt::Key_F12);
        QTest::newRow("Exit") << "actFileExit"
                              << "File"
                              << "&Exit" << QKeySequence(Qt::CTRL | Qt::Key_F4);
        // Ctrl+A adds a task in this window; it is not the usual Select All of a list. The Select
        // action further down has Ctrl+Alt+A and picks an existing script, not rows.
        QTest::newRow("Add") << "actTaskAdd"
                             << "Task"
                             << "A&dd" << QKeySequence(Qt::CTRL | Qt::Key_A);
        QTest::newRow("Edit") << "actTaskEdit"
                              << "Task"
                              << "Ed&it" << QKeySequence(Qt::CTRL | Qt::Key_E);
        QTest::newRow("Delete") << "actTaskDelete"
                                << "Task"
                                << "De&lete" << QKeySequence(Qt::CTRL | Qt::Key_Delete);
        QTest::newRow("Execute") << "actTaskExecute"
                                 << "Task"
                                 << "E&xecute" << QKeySequence(Qt::Key_F9);
        QTest::newRow("Select") << "actTaskSelect"
                                << "Task"
                                << "Select" << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A);
        QTest::newRow("Rename") << "actTaskRename"
                                << "Task"
                                << "&Rename" << QKeySequence(Qt::Key_F2);
        QTest::newRow("Move Up") << "actTaskMoveUp"
                                 << "Task"
                                 << "Move &Up" << QKeySequence(Qt::CTRL | Qt::Key_Up);
        QTest::newRow("Move Down") << "actTaskMoveDown"
                                   << "Task"
                                   << "Move Do&wn" << QKeySequence(Qt::CTRL | Qt::Key_Down);
        QTest::newRow("Set Key") << "actTaskSetKey"
                                 << "Task"
                                 << "Set &Key..." << QKeySequence(Qt::CTRL | Qt::Key_K);
    }

    // The window carries every action, so each shortcut works without a tool bar button.
    void actions()
    {
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        TfrmDLGListEditor editor;
        auto* action = editor.findChild<QAction*>(name);
        QVERIFY(action);
        QCOMPARE(action->property("category").toString(), category);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut(), shortcut);
        QVERIFY(action->isEnabled());
        QVERIFY(editor.actions().contains(action));
    }

    void windowLayout()
    {
        TfrmDLGListEditor editor;
        QCOMPARE(editor.objectName(), QStringLiteral("frmDLGListEditor"));
        QCOMPARE(editor.windowTitle(), QStringLiteral("pondrel Task List Editor"));
        // Equal minimum and maximum sizes are what makes the window fixed, so both are checked.
        QCOMPARE(editor.minimumSize(), QSize(677, 452));
        QCOMPARE(editor.maximumSize(), QSize(677, 452));
        QVERIFY(!(editor.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

        // Buttons and dividers left to right; "_" is a gap, "|" a divider line.
        QStringList bar;
        // The separator test has to come first, and whatever else lacks an object name is taken
        // for a gap. A button added without an object name would therefore show up as "_" in the
        // compared string.
        for (QAction* action : editor.findChild<QToolBar*>(QStringLiteral("tbEditor"))->actions())
            bar.append(action->isSeparator()         ? QStringLiteral("|")
                    : action->objectName().isEmpty() ? QStringLiteral("_")
                                                     : action->objectName());
        QCOMPARE(bar.join(u' '),
            QStringLiteral(
                "actFileNew actFileOpen | actFileSave _ actFileSaveAs _ actTaskAdd actTaskSelect "
                "actTaskEdit actTaskSetKey | actTaskDelete _ actTaskExecute | actTaskMoveUp actTaskMoveDown"));
        for (const char* move : { "actTaskMoveUp", "actTaskMoveDown", "actTaskSetKey" })
            QVERIFY2(!editor.findChild<QAction*>(QString::fromLatin1(move))->icon().isNull(), move);

        // The column widths are final only after the window has been laid out, because the
        // stretched column gets its width from the viewport.
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTreeWidget* view = rowsOf(editor);
        QCOMPARE(view->headerItem()->text(0), QStringLiteral("Name"));
        QCOMPARE(view->headerItem()->text(1), QStringLiteral("Filename"));
        QCOMPARE(view->headerItem()->text(2), QStringLiteral("Key"));
        QCOMPARE(view->header()->sectionSize(0), 150);
        // Filename takes the room that Name and Key leave; Key shows a long key whole.
        QCOMPARE(view->header()->sectionResizeMode(1), QHeaderView::Stretch);
        // The three columns together fill the viewport exactly, which leaves neither an empty
        // strip nor anything to scroll sideways.
        QCOMPARE(view->header()->sectionSize(0) + view->header()->sectionSize(1) + view->header()->sectionSize(2),
            view->viewport()->width());
        // Three modifiers with F12 stand for a long key. Its text must be strictly narrower than
        // the column, measured with the view's own font.
        const QString longKey
            = QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F12).toString(QKeySequence::NativeText);
        QVERIFY(view->fontMetrics().horizontalAdvance(longKey) < view->header()->sectionSize(2));
        QVERIFY(!view->header()->sectionsClickable());
        QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        // The view's built-in editing stays off. Renaming goes through a separate box named
        // edTaskName, so turning these triggers on would bring in a second way to edit.
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(view->cursor().shape(), Qt::PointingHandCursor);

        // The context menu of the rows: the task commands.
        QStringList menu;
        // Rename appears here and not in the tool bar. New, Open and the save commands are absent,
        // since the menu concerns the rows.
        for (QAction* action : editor.findChild<QMenu*>(QStringLiteral("popTasks"))->actions())
            menu.append(action->isSeparator() ? QStringLiteral("|") : action->objectName());
        QCOMPARE(menu.join(u' '),
            QStringLiteral("actTaskAdd actTaskSelect actTaskEdit actTaskRename actTaskSetKey | actTaskMoveUp "
                           "actTaskMoveDown | actTaskDelete actTaskExecute"));
    }

    // Rows count from 0, so the list A B C D E has A at 0 and E at 4. The last column tells where
    // the selection must be afterwards, as it has to travel with the moved tasks.
    void moveRows_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("key"); // "up" or "down": Ctrl+Up or Ctrl+Down
        QTest::addColumn<QString>("order");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::newRow("one row up") << QList<int> { 2 } << "up"
                                    << "A C B D E" << QList<int> { 1 };
        QTest::newRow("one row down") << QList<int> { 2 } << "down"
                                      << "A B D C E" << QList<int> { 3 };
        QTest::newRow("a block up") << QList<int> { 2, 3 } << "up"
                                    << "A C D B E" << QList<int> { 1, 2 };
        // C passes D, giving A B D C E, and A passes B, giving B A D C E. The selected rows 0 and
        // 2 end up at 1 and 3, the gap between them kept.
        QTest::newRow("apart, down") << QList<int> { 0, 2 } << "down"
                                     << "B A D C E" << QList<int> { 1, 3 };
        QTest::newRow("top row up: stays, unchanged") << QList<int> { 0 } << "up"
                                                      << "A B C D E" << QList<int> { 0 };
        // D and E already touch the end and stay. B still has C below it and moves, giving A C B D
        // E, so a blocked part of the selection does not hold back the rest.
        QTest::newRow("block at the bottom, one above it: only that moves") << QList<int> { 1, 3, 4 } << "down"
                                                                            << "A C B D E" << QList<int> { 2, 3, 4 };
        QTest::newRow("none selected") << QList<int>() << "down"
                                       << "A B C D E" << QList<int>();
    }

    // Ctrl+Up and Ctrl+Down move the selected rows one place, the list having the focus;
    // the list counts as changed only when a row moved, and saves in the new order.
    void moveRows()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QString, key);
        QFETCH(QString, order);
        QFETCH(QList<int>, selectedAfter);
        // Each path is its task's name in lower case, so a path that did not move along with its
        // name would show up both in the rows and in the saved file.
        const QString list
            = listFile(QStringLiteral("move.pntl"), { "A|a||||", "B|b||||", "C|c||||", "D|d||||", "E|e||||" });
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTreeWidget* view = rowsOf(editor);
        view->setFocus();
        // Making a row current changes the selection, hence this comes before selectRows(). The
        // check for an empty list is needed because constLast() must not be called on one.
        if (!selected.isEmpty())
            view->setCurrentItem(view->topLevelItem(selected.constLast()));
        selectRows(editor, selected);
        // Sent to the list itself, because a tree view has a meaning of its own for Ctrl with an
        // arrow key. The editor's shortcut has to win over it.
        QTest::keyClick(view, key == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);

        QCOMPARE(names(editor).join(u' '), order);
        QList<int> nowSelected;
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            if (view->topLevelItem(i)->isSelected())
                nowSelected.append(i);
        QCOMPARE(nowSelected, selectedAfter);
        // A changed order is taken as the measure of a move: the rows where nothing can move keep
        // A B C D E and must leave the list unmodified.
        const bool moved = order != QLatin1String("A B C D E");
        QCOMPARE(editor.ListModified, moved);
        // The letters stand at even positions with blanks between them, so half the position is
        // the row. In "A C B D E" the C is at position 2, which is row 1.
        QCOMPARE(view->topLevelItem(order.indexOf(u'C') / 2)->text(1), QStringLiteral("c"));
        // No answer is queued, because saving a list that has a file must not open any dialog.
        // VerifyModalDriver() below checks the driver's side of that.
        TModalDriver driver;
        trigger(editor, "actFileSave");
        QStringList lines;
        // Rebuilds the file from the expected order: "A C B D E" gives the lines A|a||||, C|c||||
        // and so on.
        for (const QString& name : order.split(u' '))
            lines.append(name + u'|' + name.toLower() + QStringLiteral("||||"));
        QCOMPARE(fileBytes(list), crlfLines(lines));
        VerifyModalDriver(driver);
    }

    void rename_data()
    {
        QTest::addColumn<QString>("how"); // F2, or a double click on a column
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name"); // row 1's name afterwards
        QTest::addColumn<bool>("modified");
        QTest::newRow("F2, new name") << "F2"
                                      << "Weekly mail"
                                      << "Weekly mail" << true;
        QTest::newRow("double click on the name") << "name"
                                                  << "Weekly"
                                                  << "Weekly" << true;
        QTest::newRow("double click on the path: no editing") << "path"
                                                              << "Weekly"
                                                              << "B" << false;
        // Closing the box with the old name must not count as a change; otherwise merely opening a
        // name for editing would later raise the question about saving.
        QTest::newRow("same name again: unchanged") << "F2"
                                                    << "B"
                                                    << "B" << false;
        QTest::newRow("empty name, as a list may hold") << "F2"
                                                        << ""
                                                        << "" << true;
        // The text arrives one key at a time. The key for the bar is refused while the letters
        // around it are taken, which leaves "mailnews".
        QTest::newRow("a bar is refused") << "F2"
                                          << "mail|news"
                                          << "mailnews" << true;
    }

    // F2, or a double click on a name, edits the name in place; Enter keeps it. A name
    // cannot take the list's separator: the box refuses it and says why.
    void rename()
    {
        QFETCH(QString, how);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(bool, modified);
        const QString list = listFile(QStringLiteral("rename.pntl"), { "A|a||||", "B|b||||", "C|c||||" });
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTreeWidget* view = rowsOf(editor);
        view->setFocus();
        view->setCurrentItem(view->topLevelItem(1));
        if (how == QLatin1String("F2")) {
            QTest::keyClick(view, Qt::Key_F2);
        } else {
            const QRect cell = view->visualItemRect(view->topLevelItem(1));
            // The Name column is 150 pixels wide, as windowLayout() checks, so 60 lies inside it
            // and 300 lies past it, over the path.
            const int x = how == QLatin1String("name") ? 60 : 300;
            // What a window system sends: press, release, press, double click, release.
            const QPoint at(x, cell.center().y());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        }
        QLineEdit* box = nullptr;
        if (how == QLatin1String("path")) {
            QVERIFY(!view->findChild<QLineEdit*>(QStringLiteral("edTaskName")));
        } else {
            // The box may appear only after some events have run, so the lookup is part of the
            // retried condition and box is assigned again on each try. Typing must wait for the
            // focus as well.
            QTRY_VERIFY((box = view->findChild<QLineEdit*>(QStringLiteral("edTaskName"))) && box->hasFocus());
            QCOMPARE(box->text(), QStringLiteral("B"));
            // Delete empties the box before typing. In the row with an empty name nothing is
            // typed, so this key press makes the whole change.
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, typed);
            // The tool tip is looked for before Return, while the box that refused the bar is
            // still open.
            if (typed.contains(u'|'))
                QTRY_VERIFY(QToolTip::text().contains(QStringLiteral("\"|\"")));
            QTest::keyClick(box, Qt::Key_Return);
        }
        // The name is taken once the box has closed; Enter went to it, not to OK.
        QTRY_VERIFY(!view->findChild<QLineEdit*>(QStringLiteral("edTaskName")));
        QVERIFY(editor.isVisible());
        QCOMPARE(names(editor), QStringList({ "A", name, "C" }));
        QCOMPARE(editor.ListModified, modified);
        // Renaming touches the name alone; the task still points to its old script.
        QCOMPARE(view->topLevelItem(1)->text(1), QStringLiteral("b"));
    }

    // A pasted name with a line break would cut its task in two: refused whole.
    void renameRefusesLineBreaks()
    {
        TfrmDLGListEditor editor;
        editor.LoadTaskList(listFile(QStringLiteral("paste.pntl"), { "A|a||||" }));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QLineEdit* box = startRename(editor, 0);
        QVERIFY(box);
        // insert() replaces the selected text and the result is checked as a whole, as with a
        // paste. Both line end characters are tried, and after each refusal the old name "A" is
        // still in the box.
        box->insert(QStringLiteral("two\nlines"));
        box->insert(QStringLiteral("CR\rtoo"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(names(editor), QStringList({ "A" }));
        QCOMPARE(editor.ListModified, false);
    }

    void renameCommittedFirst_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::addColumn<bool>("modified");
        // The two states the file can be in. Save, and Yes on closing, leave the renamed form on
        // disk. Move Up and Execute change or use the list in memory, so the file keeps its old
        // bytes and the list stays modified.
        const QByteArray before("A|a||||\r\nB|b||||\r\n");
        const QByteArray renamed("A|a||||\r\nNew name|b||||\r\n");
        QTest::newRow("Save") << "actFileSave" << QStringList { "A", "New name" } << renamed << false;
        QTest::newRow("Move Up") << "actTaskMoveUp" << QStringList { "New name", "A" } << before << true;
        QTest::newRow("Execute") << "actTaskExecute" << QStringList { "A", "New name" } << before << true;
        QTest::newRow("OK, saved on the question") << "OK" << QStringList { "A", "New name" } << renamed << false;
    }

    // A name being typed in place counts before a command uses the list: Save writes it, and
    // it stays saved; Move and Execute act on the renamed task; OK asks about it.
    void renameCommittedFirst()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, rows);
        QFETCH(QByteArray, onDisk);
        QFETCH(bool, modified);
        const QString list = listFile(QStringLiteral("typing.pntl"), { "A|a||||", "B|b||||" });
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // The box is left open with the new name typed and no Return pressed, so the command below
        // has to take over the text by itself.
        QLineEdit* box = startRename(editor, 1);
        QVERIFY(box);
        QTest::keyClicks(box, QStringLiteral("New name"));

        TModalDriver driver;
        // OK needs the modal loop because its result is checked, and the freshly typed name makes
        // the list changed, hence the question. The other commands can be triggered directly and
        // ask nothing.
        if (command == QLatin1String("OK")) {
            driver.answer(mrYes);
            QCOMPARE(runModal(editor, driver, [&editor] { closeBy(editor, CloseWay::Ok); }), int(mrOK));
            QCOMPARE(driver.questions(), QStringList({ "File has changed, save before close?" }));
        } else {
            trigger(editor, command.toLatin1().constData());
        }
        VerifyModalDriver(driver);
        QCOMPARE(names(editor), rows);
        QCOMPARE(fileBytes(list), onDisk);
        QCOMPARE(editor.ListModified, modified);
        QTRY_VERIFY(!rowsOf(editor)->findChild<QLineEdit*>(QStringLiteral("edTaskName")));
    }

    // (ListFileName, ListModified) through load, a change, save and New.
    void statePair()
    {
        const QString list = listFile(QStringLiteral("state.pntl"), { "A|a.pnts||||", "B|b.pnts||||" });
        TfrmDLGListEditor editor;
        QCOMPARE(editor.ListFileName, QString());
        QCOMPARE(editor.ListModified, false);
        QCOMPARE(rowsOf(editor)->topLevelItemCount(), 0);

        editor.LoadTaskList(list);
        QCOMPARE(editor.ListFileName, list);
        QCOMPARE(editor.ListModified, false);
        QCOMPARE(names(editor), QStringList({ "A", "B" }));
        QCOMPARE(rowsOf(editor)->topLevelItem(1)->text(1), QStringLiteral("b.pnts"));

        TModalDriver driver;
        // The driver gets the raw dialog results: 6 is Yes, 7 is No and 2 is a question closed
        // without an answer. This one is for the question that Delete asks below.
        driver.answer(6);
        selectRows(editor, { 0 });
        trigger(editor, "actTaskDelete");
        QCOMPARE(editor.ListModified, true);

        trigger(editor, "actFileSave");
        QCOMPARE(editor.ListFileName, list);
        QCOMPARE(editor.ListModified, false);
        QCOMPARE(fileBytes(list), QByteArray("B|b.pnts||||\r\n"));

        // The list was saved just before, so New has nothing to ask. It must reset all three parts
        // of the state together: file name, changed flag and rows.
        trigger(editor, "actFileNew");
        QCOMPARE(editor.ListFileName, QString());
        QCOMPARE(editor.ListModified, false);
        QCOMPARE(rowsOf(editor)->topLevelItemCount(), 0);
        VerifyModalDriver(driver);
        QCOMPARE(m_reports, QStringList());
    }

    void questionStep_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("named");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        // The wording differs from one command to the next, and the recorded text is compared in
        // full, so a question raised by the wrong command fails the test.
        const QString newQ = QStringLiteral("File has changed, save first?");
        const QString openQ = QStringLiteral("File is modified, save first?");
        const QString closeQ = QStringLiteral("File has changed, save before close?");
        QTest::newRow("New, named, Yes saves") << "New" << true << 6 << newQ;
        QTest::newRow("New, named, No") << "New" << true << 7 << newQ;
        QTest::newRow("New, named, question closed") << "New" << true << 2 << newQ;
        // An answer of 0 means that no question is expected. The list is changed, but it has
        // neither a file nor a task, so there is nothing to save.
        QTest::newRow("New, unnamed and emptied: nothing to ask") << "New" << false << 0 << QString();
        QTest::newRow("Open, named, Yes saves") << "Open" << true << 6 << openQ;
        QTest::newRow("Open, named, No") << "Open" << true << 7 << openQ;
        QTest::newRow("Open, unnamed and emptied") << "Open" << false << 0 << QString();
        QTest::newRow("Cancel, named, Yes saves") << "Cancel" << true << 6 << closeQ;
        QTest::newRow("Cancel, named, No") << "Cancel" << true << 7 << closeQ;
        QTest::newRow("Cancel, unnamed and emptied") << "Cancel" << false << 0 << QString();
    }

    // A changed list that has a file is asked about, and Yes saves it first; one without a
    // file that holds no task has nothing to lose. (Every answer, also for lists without a
    // file, is in tst_Questions.)
    void questionStep()
    {
        QFETCH(QString, command);
        QFETCH(bool, named);
        QFETCH(int, answer);
        QFETCH(QString, question);
        const QByteArray original("A|a.pnts||||\r\nB|b.pnts||||\r\n");
        const QString list = path(QStringLiteral("question.pntl"));
        putBytes(list, original);

        TfrmDLGListEditor editor;
        TModalDriver driver;
        if (named) {
            editor.LoadTaskList(list);
        } else {
            // The list file itself is picked as a script, simply to gain one row. Whatever happens
            // then, the file must keep its original bytes, so the same comparison at the end
            // serves both named and unnamed lists.
            driver.choose(list);
            trigger(editor, "actTaskSelect"); // an unnamed, changed list with one row
        }
        driver.answer(6);
        selectRows(editor, { 0 });
        trigger(editor, "actTaskDelete");
        QVERIFY(editor.ListModified);
        // Taken after the deletion: "B" alone for the named list, nothing for the unnamed one.
        const QStringList rowsBefore = names(editor);

        if (answer != 0)
            driver.answer(answer);
        int result = -1;
        if (command == QLatin1String("New")) {
            trigger(editor, "actFileNew");
            // A closed question keeps the list as it was.
            QCOMPARE(names(editor), answer == 2 ? rowsBefore : QStringList());
            // Closing the question cancels the command as a whole, so name, flag and rows stay.
            // After Yes or No the list is reset.
            QCOMPARE(editor.ListFileName, answer == 2 ? list : QString());
            QCOMPARE(editor.ListModified, answer == 2);
        } else if (command == QLatin1String("Open")) {
            // Queued after the answer to the question, since the file dialog opens second.
            // Cancelling it shows that a save asked for with Yes has already happened while the
            // rows are still in place.
            driver.choose(QString()); // cancelled: the rows stay
            trigger(editor, "actFileOpen");
            // An unnamed list got its row through Select's dialog first.
            const QStringList before = named ? QStringList() : QStringList({ "Load Task Script..." });
            QCOMPARE(driver.titles(), before + QStringList({ "Load Task List..." }));
            QCOMPARE(names(editor), rowsBefore);
        } else {
            const CloseWay way = command == QLatin1String("OK") ? CloseWay::Ok : CloseWay::Cancel;
            result = runModal(editor, driver, [&editor, way] { closeBy(editor, way); });
            QCOMPARE(result, way == CloseWay::Ok ? 1 : 2);
            QCOMPARE(editor.ListFileName, named ? list : QString());
        }
        VerifyModalDriver(driver);
        // Deleting a row is what changed the list, so that question comes first in every case and
        // the one under test can only be second.
        QStringList questions { DeleteQuestion };
        if (!question.isEmpty())
            questions.append(question);
        QCOMPARE(driver.questions(), questions);
        // Yes must have written the list without A. With any other answer, or without a question,
        // the file on disk is untouched.
        const bool saved = answer == 6;
        QCOMPARE(fileBytes(list), saved ? QByteArray("B|b.pnts||||\r\n") : original);
        QCOMPARE(m_reports, QStringList());
    }

    void okGivesTasksAFile_data()
    {
        QTest::addColumn<bool>("withTask");
        QTest::addColumn<QString>("chosen"); // in Save As; empty cancels it
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("saved");
        QTest::newRow("no tasks: closes at once") << false << QString() << 1 << false;
        QTest::newRow("a task, name chosen: saved, closes") << true << "new.pntl" << 1 << true;
        QTest::newRow("a task, typed without extension") << true << "typed" << 1 << true;
        QTest::newRow("a task, Save As cancelled: stays open") << true << QString() << 2 << false;
        // An existing list is replaced through a temporary file beside it, whose name is too
        // long beside a name of 250 characters.
        QTest::newRow("a task, save fails: reported, stays open")
            << true << QString(246, u'n') + QStringLiteral(".pntl") << 2 << false;
    }

    // OK on a list without a file: tasks get one first, through Save As; while they have
    // none, the window stays open.
    void okGivesTasksAFile()
    {
        QFETCH(bool, withTask);
        QFETCH(QString, chosen);
        QFETCH(int, result);
        QFETCH(bool, saved);
        const QString script = path(QStringLiteral("T.pnts"));
        putBytes(script, "/tmp\r\n");
        const QString target = chosen.isEmpty() ? QString() : path(chosen);
        // The file that Save As should really write: "typed" becomes "typed.pntl", while
        // "new.pntl" keeps its name.
        const QString file = target.endsWith(QStringLiteral(".pntl")) ? target : target + QStringLiteral(".pntl");
        QFile::remove(file);
        // The long target gets a file with known content beforehand. A failed save has to leave
        // that content alone, which is checked at the end.
        const bool fails = target.size() > 250;
        if (fails)
            putBytes(file, "old");

        TfrmDLGListEditor editor;
        TModalDriver driver;
        if (withTask) {
            driver.choose(script);
            // Select gives the list its task without giving it a file. The next choice is then
            // meant for the Save As dialog that OK opens.
            trigger(editor, "actTaskSelect");
            driver.choose(target);
        }
        if (withTask && result != 1)
            driver.answer(7); // Cancel on the changed list: "save before close?"
        bool openAfterOk = false;
        // What OK did has to be seen inside the loop, because by the time exec() returns the
        // window is closed either way. Cancel follows only if OK left the window open, since
        // otherwise nothing would end the loop.
        const int ended = runModal(editor, driver, [&] {
            closeBy(editor, CloseWay::Ok);
            openAfterOk = editor.isVisible();
            if (openAfterOk)
                closeBy(editor, CloseWay::Cancel);
        });
        VerifyModalDriver(driver);
        QCOMPARE(ended, result);
        QCOMPARE(openAfterOk, result != 1);
        QCOMPARE(
            driver.titles(), withTask ? QStringList({ "Load Task Script...", "Save Task List..." }) : QStringList());
        if (fails) {
            QCOMPARE(fileBytes(file), QByteArray("old"));
        } else if (!saved) {
            QVERIFY(!QFile::exists(file));
        } else {
            QCOMPARE(editor.ListFileName, file);
            // The script T.pnts gives the task its name T. The line has the script's path as
            // second field and no key, hence the four bars at its end.
            QCOMPARE(fileBytes(file), "T|" + script.toUtf8() + "||||\r\n");
            QCOMPARE(editor.ListModified, false);
        }
        QCOMPARE(m_reports.size(), fails ? 1 : 0);
        // A list that was not written must not take on the name of the file it failed to reach, or
        // a later Save would treat it as already having one.
        if (!withTask || fails)
            QCOMPARE(editor.ListFileName, QString());
    }

    void closeWays_data()
    {
        QTest::addColumn<CloseWay>("way");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << CloseWay::Ok << 1;
        // Cancel also offers to save a changed list; it differs from OK in the result, not in what
        // happens to the changes.
        QTest::newRow("Cancel") << CloseWay::Cancel << 2;
        QTest::newRow("Exit") << CloseWay::Exit << 2;
        QTest::newRow("close box") << CloseWay::CloseBox << 2;
        QTest::newRow("Escape") << CloseWay::Escape << 2;
    }

    // Every way out ends the modal loop with 1 or 2 and offers a changed list for saving.
    void closeWays()
    {
        QFETCH(CloseWay, way);
        QFETCH(int, result);
        const QString list = listFile(QStringLiteral("close.pntl"), { "A|a.pnts||||", "B|b.pnts||||" });
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        TModalDriver driver;
        driver.answer(6);
        selectRows(editor, { 1 });
        trigger(editor, "actTaskDelete");

        // The second answer in the queue. The first is used up by the Delete question, this one by
        // the question on closing, so their order here has to match the order of the windows.
        driver.answer(6);
        QCOMPARE(runModal(editor, driver, [&editor, way] { closeBy(editor, way); }), result);
        VerifyModalDriver(driver);
        QCOMPARE(driver.questions(), QStringList({ DeleteQuestion, "File has changed, save before close?" }));
        QCOMPARE(fileBytes(list), QByteArray("A|a.pnts||||\r\n"));
        QCOMPARE(editor.ListFileName, list);
        QCOMPARE(editor.ListModified, false);
    }

    // A save asked for on closing that fails is reported and keeps the window open, so
    // the changes are not lost; answering No then closes it.
    void closeKeepsWindowWhenSaveFails()
    {
        // The writer's temporary file beside a name of 250 characters is too long a name.
        const QString list = listFile(QString(246, u'c') + QStringLiteral(".pntl"), { "A|a.pnts||||" });
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        TModalDriver driver;
        driver.answer(6);
        // No row is selected, so the confirmed Delete removes nothing yet marks the list as
        // changed. deleteRows() has a case for this, and other tests use the same step to get a
        // changed list with its rows intact.
        trigger(editor, "actTaskDelete");

        // Yes for the first attempt to close, whose save then fails, and No for the second, which
        // gives up the changes.
        driver.answer(6);
        driver.answer(7);
        bool openAfterFailedSave = false;
        qsizetype reportsAfterFailedSave = 0;
        bool closedOnNo = false;
        // Both attempts run inside the same modal loop, so the state between them is copied into
        // locals and checked after exec() has returned.
        const int result = runModal(editor, driver, [&] {
            closeBy(editor, CloseWay::Cancel);
            openAfterFailedSave = editor.isVisible();
            reportsAfterFailedSave = m_reports.size();
            closeBy(editor, CloseWay::Cancel);
            closedOnNo = !editor.isVisible();
            if (!closedOnNo)
                editor.QDialog::done(-1); // do not hang on a window that refuses to close
        });
        QVERIFY(openAfterFailedSave);
        QCOMPARE(reportsAfterFailedSave, 1);
        QVERIFY(closedOnNo);
        QCOMPARE(result, 2);
        VerifyModalDriver(driver);
        // value(0) gives an empty string when nothing was reported, so the check fails with a
        // message and does not read past the end of the list.
        QVERIFY2(m_reports.value(0).startsWith(QStringLiteral("Unable to create file \"") + list + u'"'),
            qPrintable(m_reports.value(0)));
        QCOMPARE(fileBytes(list), QByteArray("A|a.pnts||||\r\n"));
        // Answering No closes the window but does not clear the flag, because the changes were not
        // written.
        QCOMPARE(editor.ListModified, true);
    }

    // A file none of whose lines is a task line gives an empty, unchanged, named list.
    void loadFileWithoutTasks()
    {
        // A list with a row is loaded first, so that an empty view afterwards shows that the old
        // rows were really taken out.
        const QString tasks = listFile(QStringLiteral("some.pntl"), { "A|a.pnts||||" });
        // A bar alone does not make a task line: "A|" and "|" have nothing after their first bar.
        // By contrast loadSaveNormalises() keeps "||", where something does follow.
        const QString none = listFile(QStringLiteral("none.pntl"), { "just text", "A|", "|", "" });
        TfrmDLGListEditor editor;
        editor.LoadTaskList(tasks);
        editor.LoadTaskList(none);
        QCOMPARE(rowsOf(editor)->topLevelItemCount(), 0);
        QCOMPARE(editor.ListFileName, none);
        QCOMPARE(editor.ListModified, false);
    }

    void loadNothingThere_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing file") << QStringLiteral("missing.pntl");
        QTest::newRow("folder") << QStringLiteral("folder.pntl");
        QTest::newRow("empty path") << QString();
    }

    // No file at the path: nothing changes and nothing is reported.
    void loadNothingThere()
    {
        QFETCH(QString, target);
        // The folder carries the extension of a list, so the name gives nothing away and the
        // loader has to notice that the path is not a file.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.pntl")));
        const QString list = listFile(QStringLiteral("kept.pntl"), { "A|a.pnts||||" });
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        TModalDriver driver;
        driver.answer(6);
        trigger(editor, "actTaskDelete");

        // The empty path is passed on as it is; path() would turn it into the temporary folder,
        // which is another case.
        editor.LoadTaskList(target.isEmpty() ? target : path(target));
        QCOMPARE(names(editor), QStringList({ "A" }));
        QCOMPARE(editor.ListFileName, list);
        QCOMPARE(editor.ListModified, true);
        VerifyModalDriver(driver);
    }

    // A list that exists but cannot be read: reported; rows and state stay.
    void openUnreadableList()
    {
        const QString list = listFile(QStringLiteral("good.pntl"), { "A|a.pnts||||" });
        const QString unreadable = path(QStringLiteral("huge.pntl"));
        {
            // The inner block closes the file before the editor tries to read it.
            QFile huge(unreadable);
            QVERIFY(huge.open(QIODevice::WriteOnly));
            QVERIFY(huge.resize(65 * 1024 * 1024)); // sparse; beyond what the reader accepts
        }
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        TModalDriver driver;
        driver.answer(6);
        trigger(editor, "actTaskDelete");
        // No lets Open go on without saving. The changes are still not lost, because the chosen
        // list cannot be read and the current one must then stay, changed flag included.
        driver.answer(7); // "File is modified, save first?"
        driver.choose(unreadable);
        trigger(editor, "actFileOpen");
        VerifyModalDriver(driver);
        QCOMPARE(m_reports.size(), 1);
        QVERIFY2(m_reports.at(0).startsWith(QStringLiteral("Unable to open file \"") + unreadable + u'"'),
            qPrintable(m_reports.at(0)));
        QCOMPARE(names(editor), QStringList({ "A" }));
        QCOMPARE(editor.ListFileName, list);
        QCOMPARE(editor.ListModified, true);
        QFile::remove(unreadable);
    }

    void deleteRows_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("remaining");
        const QStringList all { "A", "B", "C", "D" };
        // Even with nothing to delete the question is asked, and Yes sets the changed flag
        // although all four rows remain.
        QTest::newRow("none selected, Yes") << QList<int>() << 6 << all;
        QTest::newRow("several selected, Yes") << QList<int> { 0, 2, 3 } << 6 << QStringList { "B" };
        QTest::newRow("all selected, Yes") << QList<int> { 0, 1, 2, 3 } << 6 << QStringList();
        QTest::newRow("several selected, question closed") << QList<int> { 1, 2 } << 2 << all;
        QTest::newRow("several selected, No") << QList<int> { 1, 2 } << 7 << all;
    }

    // Only Yes deletes every selected row and counts the list as changed, also with none
    // selected; No, or closing the question unanswered, keeps every row.
    void deleteRows()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, answer);
        QFETCH(QStringList, remaining);
        const QString list = listFile(QStringLiteral("delete.pntl"), { "A|a||||", "B|b||||", "C|c||||", "D|d||||" });
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        selectRows(editor, selected);
        TModalDriver driver;
        driver.answer(answer);
        trigger(editor, "actTaskDelete");
        VerifyModalDriver(driver);
        QCOMPARE(driver.questions(), QStringList({ DeleteQuestion }));
        QCOMPARE(names(editor), remaining);
        // The flag follows the answer alone and not the number of rows removed.
        QCOMPARE(editor.ListModified, answer == 6);
    }

    // Edit and Execute act on the selected row only; with none nothing opens or changes.
    void editAndExecuteNeedASelectedRow()
    {
        const QString script = path(QStringLiteral("run.pnts"));
        // The script names an existing folder, so if Execute did run it, the open handler would
        // record that folder. An empty record therefore shows that nothing ran.
        putBytes(script, m_dir.path().toUtf8() + "\r\n");
        const QString list = listFile(QStringLiteral("norow.pntl"), { "Run|" + script + "||||" });
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        // A cleared selection can still leave a current item in the view, so the commands have to
        // go by the selection.
        rowsOf(editor)->clearSelection();
        TModalDriver driver;
        trigger(editor, "actTaskEdit");
        trigger(editor, "actTaskExecute");
        VerifyModalDriver(driver);
        QCOMPARE(m_opened, QStringList());
        QCOMPARE(editor.ListModified, false);
    }

    void addScript_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("existing"); // content of a file already there; null: none
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("row"); // empty: no row
        QTest::newRow("closed without saving") << "unsaved.pnts" << QByteArray() << false << QString();
        QTest::newRow("saved") << "daily.pnts" << QByteArray() << true << "daily";
        QTest::newRow("saved, two extensions keep the first")
            << "daily.backup.pnts" << QByteArray() << true << "daily.backup";
        // What counts is whether the file exists when the script editor closes, not whether it was
        // saved there. The existing file therefore gets its row without any save.
        QTest::newRow("existing file, not saved") << "old.pnts" << QByteArray("/tmp\r\n") << false << "old";
    }

    // Add: a script editor on the chosen path that starts empty; a row only when a file is
    // there once it has closed.
    void addScript()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, existing);
        QFETCH(bool, save);
        QFETCH(QString, row);
        const QString script = path(QStringLiteral("add/") + fileName);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("add")));
        // Clears away what an earlier run of the test may have left, since a leftover file would
        // be enough to produce a row.
        QFile::remove(script);
        if (!existing.isNull())
            putBytes(script, existing);

        TfrmDLGListEditor editor;
        TModalDriver driver;
        QString presetName;
        // The expected start text is empty, so the variable starts with something else. If the
        // script editor were not shown, the comparison below would fail.
        QString startText = QStringLiteral("<not shown>");
        // Add opens the save dialog and then the script editor, and the replies are queued in that
        // order.
        driver.choose(script);
        driver.then<TfrmDLGTaskEditor>([&](TfrmDLGTaskEditor* scriptEditor) {
            presetName = scriptEditor->ScriptFileName;
            startText = scriptEditor->editor()->text();
            if (save)
                scriptEditor->findChild<QAction*>(QStringLiteral("actFileSave"))->trigger();
            scriptEditor->close();
        });
        trigger(editor, "actTaskAdd");
        VerifyModalDriver(driver);
        QCOMPARE(driver.titles(), QStringList({ "Save Task Script As..." }));
        QCOMPARE(presetName, script);
        // The editor starts empty even when the chosen file holds text, as "old.pnts" does; Add
        // begins a new script and does not load the old one.
        QCOMPARE(startText, QString());
        QCOMPARE(m_reports, QStringList());
        if (row.isEmpty()) {
            QCOMPARE(rowsOf(editor)->topLevelItemCount(), 0);
            QCOMPARE(editor.ListModified, false);
        } else {
            QCOMPARE(names(editor), QStringList({ row }));
            QCOMPARE(rowsOf(editor)->topLevelItem(0)->text(1), script);
            QCOMPARE(editor.ListModified, true);
        }
    }

    // A name typed without extension in Add's save dialog gets ".pnts".
    void addTypedNameGetsExtension()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("typed")));
        TfrmDLGListEditor editor;
        TModalDriver driver;
        driver.choose(path(QStringLiteral("typed/weekly")));
        driver.then<TfrmDLGTaskEditor>([](TfrmDLGTaskEditor* scriptEditor) {
            scriptEditor->findChild<QAction*>(QStringLiteral("actFileSave"))->trigger();
            scriptEditor->close();
        });
        trigger(editor, "actTaskAdd");
        VerifyModalDriver(driver);
        // The extension is added to the file's path and left out of the task's name.
        QCOMPARE(names(editor), QStringList({ "weekly" }));
        QCOMPARE(rowsOf(editor)->topLevelItem(0)->text(1), path(QStringLiteral("typed/weekly.pnts")));
    }

    void selectScript_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("row");
        QTest::newRow("one extension") << "daily.pnts"
                                       << "daily";
        QTest::newRow("two extensions: only the last goes") << "daily.backup.pnts"
                                                            << "daily.backup";
        // The name is cut at its last dot, except when that dot is the first character. ".pnts"
        // stays whole and would otherwise give an empty name, while ".hidden.pnts" has a later dot
        // and becomes ".hidden".
        QTest::newRow("only dot is the first: whole") << ".pnts"
                                                      << ".pnts";
        QTest::newRow("leading dot and an extension") << ".hidden.pnts"
                                                      << ".hidden";
        QTest::newRow("no extension") << "README"
                                      << "README";
        QTest::newRow("blanks kept") << " spaced name .pnts"
                                     << " spaced name ";
    }

    // Select appends the chosen existing script as a row named after its file.
    void selectScript()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, row);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("select")));
        const QString script = path(QStringLiteral("select/") + fileName);
        putBytes(script, "/tmp\r\n");
        // A list that already has a row shows that the new task goes to the end and leaves the
        // first one alone.
        const QString list = listFile(QStringLiteral("select.pntl"), { "First|first.pnts||||" });

        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        TModalDriver driver;
        driver.choose(script);
        trigger(editor, "actTaskSelect");
        VerifyModalDriver(driver);
        QCOMPARE(driver.titles(), QStringList({ "Load Task Script..." }));
        QCOMPARE(names(editor), QStringList({ "First", row }));
        QCOMPARE(rowsOf(editor)->topLevelItem(1)->text(1), script);
        QCOMPARE(editor.ListModified, true);
    }

    // Task scripts dropped from a file manager are added as Select adds them, in the drag's
    // order; other files are passed over, and a drag of nothing else is left alone. What the
    // list cannot hold ("|" or a line break in the path, a file of another computer) is
    // refused, saying why, in one report after the drop; the rest goes in.
    void dropScripts()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("drop/folder.pnts")));
        const QString daily = path(QStringLiteral("drop/daily.pnts"));
        const QString upper = path(QStringLiteral("drop/WEEKLY.PNTS"));
        putBytes(daily, "/tmp\r\n");
        putBytes(upper, "/tmp\r\n");
        putBytes(path(QStringLiteral("drop/notes.txt")), "x");
#ifndef Q_OS_WIN
        // Windows allows neither a bar nor a line break in a file name, so these two files are
        // made on other platforms only, and the expectations below are split in the same way.
        putBytes(path(QStringLiteral("drop/a|b.pnts")), "/tmp\r\n");
        putBytes(path(QStringLiteral("drop/two\nlines.pnts")), "/tmp\r\n");
#endif
        const QString list = listFile(QStringLiteral("drop.pntl"), { "First|first.pnts||||" });
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        // Turns names into URLs of files in the drop folder without checking that they exist,
        // which is how the missing script gets into the drag.
        const auto urls = [this](const QStringList& names) {
            QList<QUrl> result;
            for (const QString& name : names)
                result.append(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("drop/") + name)));
            return result;
        };

        QVERIFY(!dropUrls(editor, urls({ "notes.txt" })));
        // The names ending in ".pnts" are enough for the drag to be taken. At the drop one proves
        // to be a folder and the other missing, and both are passed over without a report or a
        // change.
        QVERIFY(dropUrls(editor, urls({ "notes.txt", "folder.pnts", "missing.pnts" })));
        QCOMPARE(names(editor), QStringList({ "First" }));
        QCOMPARE(editor.ListModified, false);

        // The extension is recognised in any letter case, and the new rows follow the order of the
        // drag, not that of the alphabet.
        QVERIFY(dropUrls(editor, urls({ "WEEKLY.PNTS", "notes.txt", "daily.pnts", "folder.pnts" })));
        QCOMPARE(names(editor), QStringList({ "First", "WEEKLY", "daily" }));
        QCOMPARE(rowsOf(editor)->topLevelItem(1)->text(1), upper);
        QCOMPARE(rowsOf(editor)->topLevelItem(2)->text(1), daily);
        QCOMPARE(editor.ListModified, true);
        QCOMPARE(m_reports, QStringList());

        // The refused items and the reasons expected for them are collected side by side, in the
        // order of the drag, because the report lists them in that order.
        QList<QUrl> hostile;
        QStringList refused;
#ifndef Q_OS_WIN
        hostile += urls({ "a|b.pnts", "two\nlines.pnts" });
        // A line break in the path is shown in the report as a visible arrow, so each refused item
        // stays on one line. Its reason is also worded differently from the one for the bar.
        refused << "\"" + path(QStringLiteral("drop/a|b.pnts")) + "\": a task list cannot hold \"|\" or a line break"
                << "\"" + path(QStringLiteral("drop/two\u21B5lines.pnts")) + "\": its name holds a line break";
#endif
        // A file URL with a host name points to another computer, so it has no local path that the
        // list could hold.
        hostile.append(QUrl(QStringLiteral("file://fileserver/share/remote.pnts")));
        refused.append(QStringLiteral("\"file://fileserver/share/remote.pnts\": not a file on this computer"));
        // A good script dropped together with refused ones is still added. It is in the list
        // already, and a second task for the same script is allowed.
        hostile += urls({ "daily.pnts" });
        QVERIFY(dropUrls(editor, hostile));
        QCOMPARE(names(editor), QStringList({ "First", "WEEKLY", "daily", "daily" }));
        // A single refusal is reported in one sentence. Several give a count and then one line
        // each: three where the two odd file names can exist, one on Windows.
        const QString report = refused.size() == 1
            ? QStringLiteral("Not added from the drop: ") + refused.constFirst()
            : QStringLiteral("%1 of the dropped items were not added:\n").arg(refused.size()) + refused.join(u'\n');
        QCOMPARE(m_reports, QStringList(report));
        // Cleared within the test, so that the next comparison sees the report of the next drop
        // alone.
        m_reports.clear();

        // Only what cannot be held: the drag is taken, so that the drop can say why.
        QVERIFY(dropUrls(editor, { QUrl(QStringLiteral("file://fileserver/share/remote.pnts")) }));
        QCOMPARE(m_reports,
            QStringList(QStringLiteral(
                "Not added from the drop: \"file://fileserver/share/remote.pnts\": not a file on this computer")));
        m_reports.clear();
        QCOMPARE(rowsOf(editor)->topLevelItemCount(), 4);
    }

    // A script chosen in Select whose path the list cannot hold is refused, saying why.
    void selectRefusesWhatTheListCannotHold()
    {
#ifdef Q_OS_WIN
        QSKIP("no file name holds \"|\" here");
#else
        const QString script = path(QStringLiteral("x|y.pnts"));
        putBytes(script, "/tmp\r\n");
        TfrmDLGListEditor editor;
        TModalDriver driver;
        driver.choose(script);
        trigger(editor, "actTaskSelect");
        VerifyModalDriver(driver);
        // A refusal leaves the list as it was: no row and no changed flag, just the report.
        QCOMPARE(rowsOf(editor)->topLevelItemCount(), 0);
        QCOMPARE(editor.ListModified, false);
        QCOMPARE(
            m_reports, QStringList("\"" + script + "\" was not added: a task list cannot hold \"|\" or a line break"));
        m_reports.clear();
#endif
    }

    void selectCancelled()
    {
        TfrmDLGListEditor editor;
        TModalDriver driver;
        // An empty choice makes the driver cancel the dialog. Nothing was picked, so the list must
        // not count as changed.
        driver.choose(QString());
        trigger(editor, "actTaskSelect");
        VerifyModalDriver(driver);
        QCOMPARE(rowsOf(editor)->topLevelItemCount(), 0);
        QCOMPARE(editor.ListModified, false);
    }

    void editScript_data()
    {
        QTest::addColumn<bool>("scriptExists");
        QTest::newRow("closed without a change") << true;
        QTest::newRow("script missing: reported, nothing shown") << false;
    }

    // Edit loads the row's script into the script editor and counts the list as changed
    // whatever happened there; a script that cannot be loaded is reported instead.
    void editScript()
    {
        QFETCH(bool, scriptExists);
        const QString script = path(QStringLiteral("edit.pnts"));
        // The previous data row leaves the script behind, and the case of the missing script needs
        // it gone.
        QFile::remove(script);
        if (scriptExists)
            putBytes(script, "/tmp\r\n/home\r\n");
        // The script belongs to the second row, so an editor that took the first row by mistake
        // would open the wrong path.
        const QString list
            = listFile(QStringLiteral("edit.pntl"), { "Other|other.pnts||||", "Edit|" + script + "||||" });
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        selectRows(editor, { 1 });
        TModalDriver driver;
        QString shownName;
        QString shownText;
        // The script editor is awaited only when the script can be loaded. With the file missing
        // no window is due, and the report takes its place.
        if (scriptExists) {
            driver.then<TfrmDLGTaskEditor>([&](TfrmDLGTaskEditor* scriptEditor) {
                shownName = scriptEditor->ScriptFileName;
                shownText = scriptEditor->editor()->text();
                scriptEditor->close();
            });
        }
        trigger(editor, "actTaskEdit");
        VerifyModalDriver(driver);
        QCOMPARE(names(editor), QStringList({ "Other", "Edit" }));
        if (scriptExists) {
            QCOMPARE(shownName, script);
            // The two entries are looked for separately and the text is not compared whole, which
            // leaves open how the script editor ends its lines.
            QVERIFY2(shownText.startsWith(QStringLiteral("/tmp")) && shownText.contains(QStringLiteral("/home")),
                qPrintable(shownText));
            QCOMPARE(m_reports, QStringList());
            // The script was closed untouched, yet the list counts as changed; the flag says that
            // the script editor was opened, not that something differs.
            QCOMPARE(editor.ListModified, true);
        } else {
            QCOMPARE(m_reports.size(), 1);
            QVERIFY2(m_reports.at(0).startsWith(QStringLiteral("Unable to open file")), qPrintable(m_reports.at(0)));
            QCOMPARE(editor.ListModified, false);
        }
    }

    // Execute runs the selected row's script; the editor keeps working meanwhile, and the
    // run is not disturbed when the rows go away under it.
    void executeRunsScript()
    {
        const QString first = path(QStringLiteral("first.txt"));
        const QString second = path(QStringLiteral("second.txt"));
        putBytes(first, "one");
        putBytes(second, "two");
        const QString script = path(QStringLiteral("execute.pnts"));
        // Two entries are needed: the first shows that the run has begun, the second that it goes
        // on after the rows are gone.
        putBytes(script, (first + "\r\n" + second + "\r\n").toUtf8());
        const QString list
            = listFile(QStringLiteral("execute.pntl"), { "Other|other.pnts||||", "Run|" + script + "||||" });
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        selectRows(editor, { 1 });

        bool clearedDuringRun = false;
        // The timer can fire only if events are processed while the script runs, as the action
        // returns after the run is over. New then removes the row whose script is running, and a
        // non-empty record proves that this happened midway.
        QTimer::singleShot(0, &editor, [&] {
            trigger(editor, "actFileNew"); // named, unchanged: no question
            clearedDuringRun = !m_opened.isEmpty();
        });
        trigger(editor, "actTaskExecute");
        // Checked straight after the action, so the timer must have fired during the run and not
        // later.
        QVERIFY(clearedDuringRun);
        QCOMPARE(m_opened, QStringList({ first, second }));
        QCOMPARE(rowsOf(editor)->topLevelItemCount(), 0);
        QCOMPARE(m_reports, QStringList());
    }

    void saveAs_data()
    {
        QTest::addColumn<QString>("target"); // typed without extension
        QTest::addColumn<QStringList>("selects"); // scripts appended with Select
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no rows: empty file") << "empty" << QStringList() << QByteArray();
        // The folder is not known until the test runs, so "@/" stands for it here and is replaced
        // before the comparison. The names also show that "two.x.pnts" loses just its last
        // extension.
        QTest::newRow("rows: name|path||||, CR LF") << "rows" << QStringList { "one.pnts", "two.x.pnts" }
                                                    << QByteArray("one|@/one.pnts||||\r\ntwo.x|@/two.x.pnts||||\r\n");
    }

    // Save As writes the writer's form to the chosen file (".pntl" added to a bare name)
    // and makes it the list's file.
    void saveAs()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, selects);
        QFETCH(QByteArray, bytes);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("saveas")));
        target = path(QStringLiteral("saveas/") + target);
        QFile::remove(target + QStringLiteral(".pntl"));
        TfrmDLGListEditor editor;
        TModalDriver driver;
        // Each choice is queued right before the Select that uses it, which fills the unnamed list
        // row by row.
        for (const QString& name : selects) {
            putBytes(path(QStringLiteral("saveas/") + name), "/tmp\r\n");
            driver.choose(path(QStringLiteral("saveas/") + name));
            trigger(editor, "actTaskSelect");
        }
        driver.choose(target);
        trigger(editor, "actFileSave"); // unnamed: Save goes to Save As
        VerifyModalDriver(driver);
        // One title for each Select, followed by the save dialog. The constructor used here makes
        // that many copies of the text.
        QStringList titles(selects.size(), QStringLiteral("Load Task Script..."));
        titles.append(QStringLiteral("Save Task List..."));
        QCOMPARE(driver.titles(), titles);
        const QString saved = target + QStringLiteral(".pntl");
        QCOMPARE(editor.ListFileName, saved);
        QCOMPARE(editor.ListModified, false);
        const QString folder = path(QStringLiteral("saveas")) + QDir::separator();
        // replace() works in place, so it is applied to a copy of the fetched bytes.
        QCOMPARE(fileBytes(saved), QByteArray(bytes).replace("@/", folder.toUtf8()));
    }

    // After a task script was saved, the list's save dialog starts in the script's folder but
    // does not offer the script's name, which Return would overwrite with list data. A name of
    // the list's own kind is offered again.
    void saveDialogOffersNoFileOfTheOtherKind()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("kinds")));
        const QString script = path(QStringLiteral("kinds/daily.pnts"));
        putBytes(script, "/tmp\r\n");
        TModalDriver driver;
        // Accepting a script in its own save dialog makes it the last choice. The dialogs are
        // shared, and that is the state from which the list's dialog is then opened.
        driver.choose(script);
        QVERIFY(dlgSaveTaskScript().execute());

        QStringList offered;
        // Notes the offered name and the folder, then cancels so that nothing is written. Each
        // visit adds two strings, which gives four for the two visits.
        const auto recordAndCancel = [&offered](QFileDialog* dialog) {
            offered << dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text()
                    << QDir::toNativeSeparators(dialog->directory().absolutePath());
            dialog->reject();
        };
        TfrmDLGListEditor editor;
        driver.then<QFileDialog>(recordAndCancel);
        trigger(editor, "actFileSaveAs");
        // The second of three Save As calls really saves, as "weekly.pntl". The third can then
        // show that a name of the list's own kind is offered again.
        driver.choose(path(QStringLiteral("kinds/weekly")));
        trigger(editor, "actFileSaveAs");
        driver.then<QFileDialog>(recordAndCancel);
        trigger(editor, "actFileSaveAs");
        VerifyModalDriver(driver);
        // First visit: no name, but the script's folder. Last visit: the list's own name in the
        // same folder.
        QCOMPARE(offered,
            QStringList({ QString(), path(QStringLiteral("kinds")), QStringLiteral("weekly.pntl"),
                path(QStringLiteral("kinds")) }));
        QCOMPARE(fileBytes(script), QByteArray("/tmp\r\n"));
    }

    // Keys are plain integers made with toCombined(), which pressKeys() splits again. Rows that
    // end in a refusal send Escape last, because recording goes on after a refusal and the dialog
    // would stay open.
    void setKey_data()
    {
        QTest::addColumn<int>("row"); // 0: Mail, which has Ctrl+Alt+M; 1: Notes, without a key
        QTest::addColumn<QString>("how"); // the command, Ctrl+K on the list, or a double click on the key
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QStringList>("keysAfter");
        QTest::addColumn<bool>("changed");
        const QString mail = QStringLiteral("Ctrl+Alt+M");
        const int esc = Qt::Key_Escape;
        QTest::newRow("a key for Notes") << 1 << "command"
                                         << QList<int> { (Qt::CTRL | Qt::ALT | Qt::Key_N).toCombined() } << QString()
                                         << QStringList { mail, "Ctrl+Alt+N" } << true;
        // Function keys are the exception to the need for a modifier, so F7 is taken alone while
        // the letter L in a later row is not.
        QTest::newRow("F7 alone, by Ctrl+K")
            << 1 << "Ctrl+K" << QList<int> { Qt::Key_F7 } << QString() << QStringList { mail, "F7" } << true;
        QTest::newRow("double click on the key: another key")
            << 0 << "double click" << QList<int> { (Qt::META | Qt::SHIFT | Qt::Key_F).toCombined() } << QString()
            << QStringList { "Meta+Shift+F", "" } << true;
        // The first key is refused and the second taken. The reason still expected at the end
        // belongs to the first, since accepting a key does not wipe it.
        QTest::newRow("a letter alone is refused, recording goes on")
            << 1 << "command" << QList<int> { Qt::Key_L, (Qt::CTRL | Qt::ALT | Qt::Key_L).toCombined() }
            << "L cannot be a task's key: it needs Ctrl, Alt or Meta (only F1 to F24 work alone)."
            << QStringList { mail, "Ctrl+Alt+L" } << true;
        QTest::newRow("Shift alone does not make a key, Escape then cancels")
            << 1 << "command" << QList<int> { (Qt::SHIFT | Qt::Key_A).toCombined(), esc }
            << "Shift+A cannot be a task's key: it needs Ctrl, Alt or Meta (only F1 to F24 work alone)."
            << QStringList { mail, "" } << false;
        // This key has the modifier it needs. It is refused because of how it is written: the bar
        // separates the fields of a task line.
        QTest::newRow("a bar would cut the line: refused")
            << 1 << "command" << QList<int> { (Qt::CTRL | Qt::Key_Bar).toCombined(), esc }
            << "Ctrl+| cannot be a task's key: a task list cannot hold \"|\"." << QStringList { mail, "" } << false;
        // Ctrl+Alt+M belongs to Mail and is refused for Notes. A later row gives it to Mail again,
        // which is allowed and changes nothing, so a task has to be left out when looking for
        // clashes with its key.
        QTest::newRow("another task's key is refused, naming it")
            << 1 << "command" << QList<int> { (Qt::CTRL | Qt::ALT | Qt::Key_M).toCombined(), esc }
            << "Ctrl+Alt+M is already the key of the task \"Mail\"." << QStringList { mail, "" } << false;
        // Pressing Ctrl on its own sends a key event as well. It must neither end the recording
        // nor show a reason, and F9 is then taken as if it came first.
        QTest::newRow("a modifier alone records nothing")
            << 1 << "command" << QList<int> { (Qt::CTRL | Qt::Key_Control).toCombined(), Qt::Key_F9 } << QString()
            << QStringList { mail, "F9" } << true;
        QTest::newRow("the task's own key again: unchanged")
            << 0 << "command" << QList<int> { (Qt::CTRL | Qt::ALT | Qt::Key_M).toCombined() } << QString()
            << QStringList { mail, "" } << false;
        QTest::newRow("Escape keeps the key")
            << 0 << "command" << QList<int> { esc } << QString() << QStringList { mail, "" } << false;
        QTest::newRow("Backspace clears")
            << 0 << "Ctrl+K" << QList<int> { Qt::Key_Backspace } << QString() << QStringList { "", "" } << true;
        QTest::newRow("Delete clears") << 0 << "command" << QList<int> { Qt::Key_Delete } << QString()
                                       << QStringList { "", "" } << true;
        // Clearing a key that is not there ends the dialog like any clearing but leaves the list
        // unchanged.
        QTest::newRow("Backspace on a task without a key: unchanged")
            << 1 << "command" << QList<int> { Qt::Key_Backspace } << QString() << QStringList { mail, "" } << false;
    }

    // Set Key records the next key combination pressed on the recorder; the Key column shows
    // it and Save writes it as the third field. Escape cancels, Backspace and Delete clear;
    // what cannot be a task's key, or is another task's, is refused with the reason while
    // recording goes on.
    void setKey()
    {
        QFETCH(int, row);
        QFETCH(QString, how);
        QFETCH(QList<int>, keys);
        QFETCH(QString, problem);
        QFETCH(QStringList, keysAfter);
        QFETCH(bool, changed);
        // Inside this test the local hides the helper function names(), so rows are read directly
        // from the view here.
        const QStringList names { "Mail", "Notes" };
        // Builds both the file to load and the file expected after saving. For Mail with its key
        // the line is Mail|/home/me/mail.pnts|Ctrl+Alt+M|||, and an empty key leaves four bars at
        // the end.
        const auto lines = [&names](const QStringList& fields) {
            QStringList result;
            for (int i = 0; i < names.size(); ++i) {
                const QString task
                    = names[i] + QStringLiteral("|/home/me/") + names[i].toLower() + QStringLiteral(".pnts|");
                result.append(task + fields[i] + QStringLiteral("|||"));
            }
            return result;
        };
        const QString list = listFile(QStringLiteral("keys.pntl"), lines({ "Ctrl+Alt+M", "" }));
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTreeWidget* view = rowsOf(editor);
        view->setFocus();
        view->setCurrentItem(view->topLevelItem(row));
        selectRows(editor, { row });

        TModalDriver driver;
        QString shownProblem;
        QString prompt;
        // Queued before any of the three ways to open the dialog, since each of them returns only
        // after the dialog has closed.
        pressKeys(driver, keys, &shownProblem, &prompt);
        if (how == QLatin1String("command")) {
            trigger(editor, "actTaskSetKey");
        } else if (how == QLatin1String("Ctrl+K")) {
            QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
        } else {
            // What a window system sends: press, release, press, double click, release.
            const QPoint at = view->visualRect(view->model()->index(row, 2)).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        }
        VerifyModalDriver(driver);
        // The task's name in the prompt shows that the dialog was opened for the intended row.
        QCOMPARE(prompt,
            QStringLiteral("Press the key combination that is to run the task \"%1\" from anywhere.").arg(names[row]));
        QCOMPARE(shownProblem, problem);
        // Read before the save further down, which clears the flag.
        QCOMPARE(editor.ListModified, changed);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(view->topLevelItem(i)->text(2), native(keysAfter[i]));
        QCOMPARE(m_reports, QStringList());

        // Saved in the unchanged cases as well, to show that a refused or cancelled key leaves
        // nothing in the file. The file holds the portable spelling, not the one shown in the
        // column.
        trigger(editor, "actFileSave");
        QCOMPARE(fileBytes(list), crlfLines(lines(keysAfter)));
    }

    // Every key stays with its task whatever happens to the rows around it: moves, a
    // deletion, a drop and Select; a third field that is no key is shown as it is, marked,
    // and written back unchanged.
    void keysFollowTheirTasks()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("follow")));
        const QString dropped = path(QStringLiteral("follow/dropped.pnts"));
        const QString selected = path(QStringLiteral("follow/selected.pnts"));
        putBytes(dropped, "/tmp\r\n");
        putBytes(selected, "/tmp\r\n");
        // Three usable keys, one empty field and one that is no key at all, so that a key which
        // slipped to a neighbouring row would be noticed.
        const QString list = listFile(QStringLiteral("follow/keys.pntl"),
            { "A|a|Ctrl+Alt+A|||", "B|b||||", "C|c|F5|||", "D|d|two words|||", "E|e|Meta+E|||" });
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTreeWidget* view = rowsOf(editor);
        view->setFocus();

        // The pointer is used only before rows are moved or deleted; after that the items are
        // looked up again by position.
        QTreeWidgetItem* d = view->topLevelItem(3);
        QCOMPARE(d->text(2), QStringLiteral("two words"));
        QCOMPARE(d->toolTip(2), QStringLiteral("Not a usable key: it is not one key combination."));
        QVERIFY(d->font(2).italic());
        // A usable key is not italic, so the slanted font really marks the unusable field and is
        // not just the column's style.
        QVERIFY(!view->topLevelItem(0)->font(2).italic());

        view->setCurrentItem(view->topLevelItem(2));
        selectRows(editor, { 2 });
        QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier); // A C B D E
        view->setCurrentItem(view->topLevelItem(0));
        selectRows(editor, { 0 });
        QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier); // C A B D E
        QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier); // C B A D E
        // The order is now C B A D E, so row 1 is B, the task without a key. Deleting it must not
        // shift the keys of the tasks below.
        selectRows(editor, { 1 });
        TModalDriver driver;
        driver.answer(mrYes);
        trigger(editor, "actTaskDelete"); // C A D E
        dropUrls(editor, { QUrl::fromLocalFile(dropped) });
        driver.choose(selected);
        trigger(editor, "actTaskSelect");
        VerifyModalDriver(driver);

        QCOMPARE(names(editor), QStringList({ "C", "A", "D", "E", "dropped", "selected" }));
        // Portable spellings in row order. An empty entry skips the comparison in the loop; the
        // row with "two words" is checked apart because it is shown as it stands and not
        // converted.
        const QStringList keys { "F5", "Ctrl+Alt+A", "", "Meta+E", "", "" };
        for (int i = 0; i < keys.size(); ++i) {
            if (!keys[i].isEmpty())
                QCOMPARE(view->topLevelItem(i)->text(2), native(keys[i]));
        }
        QCOMPARE(view->topLevelItem(2)->text(2), QStringLiteral("two words"));
        QCOMPARE(view->topLevelItem(4)->text(2), QString());
        trigger(editor, "actFileSave");
        // The file confirms what the view showed: the keys went along with their tasks, the
        // unusable field kept its bytes, and the dropped and selected scripts have an empty third
        // field.
        QCOMPARE(fileBytes(list),
            crlfLines({ "C|c|F5|||", "A|a|Ctrl+Alt+A|||", "D|d|two words|||", "E|e|Meta+E|||",
                "dropped|" + dropped + "||||", "selected|" + selected + "||||" }));
        QCOMPARE(m_reports, QStringList());
    }

    void keyCell_data()
    {
        QTest::addColumn<QString>("field"); // the task's third field
        QTest::addColumn<QString>("working"); // what the desktop binds for it; empty: as asked
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("no key: the list keeps its bytes") << ""
                                                          << ""
                                                          << ""
                                                          << "";
        QTest::newRow("a key") << "Ctrl+Alt+M"
                               << "" << native("Ctrl+Alt+M") << "";
        QTest::newRow("bound as asked") << "Ctrl+Alt+M"
                                        << "Ctrl+Alt+M" << native("Ctrl+Alt+M") << "";
        // The column shows the key that works now, and the tool tip names both it and the one the
        // list asks for.
        QTest::newRow("bound under another key")
            << "Ctrl+Alt+M"
            << "Meta+M" << native("Meta+M")
            << "The list asks for " + native("Ctrl+Alt+M") + "; the desktop binds " + native("Meta+M") + ".";
        QTest::newRow("no modifier") << "Q"
                                     << ""
                                     << "Q"
                                     << "Not a usable key: it needs Ctrl, Alt or Meta (only F1 to F24 work alone).";
        // Qt can read this text as one sequence of two steps, but a task's key has to be a single
        // combination, so the field is shown unchanged with the reason.
        QTest::newRow("two keys") << "Ctrl+A, Ctrl+B"
                                  << ""
                                  << "Ctrl+A, Ctrl+B"
                                  << "Not a usable key: it is not one key combination.";
    }

    // The Key column shows a task's key in the user's words, or the key that works where the
    // desktop bound it otherwise, saying so; a field that is no key is shown as it is, with
    // the reason. Whatever is shown, Save writes the field back as it was.
    void keyCell()
    {
        QFETCH(QString, field);
        QFETCH(QString, working);
        QFETCH(QString, shown);
        QFETCH(QString, toolTip);
        const QByteArray bytes = crlfLines({ "Task|t.pnts|" + field + "|||", "Other|o.pnts||||" });
        const QString list = path(QStringLiteral("cell.pntl"));
        putBytes(list, bytes);
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        // Maps the field's text to the combination in force. A parsed sequence can hold several
        // combinations, and [0] takes the first. With an empty column the call is left out, so the
        // editor shows the key as asked.
        if (!working.isEmpty())
            editor.setWorkingKeys({ { field, QKeySequence::fromString(working, QKeySequence::PortableText)[0] } });
        const QTreeWidgetItem* row = rowsOf(editor)->topLevelItem(0);
        QCOMPARE(row->text(2), shown);
        QCOMPARE(row->toolTip(2), toolTip);
        // The second task has no key, so its cell stays empty whatever was set for the first.
        QCOMPARE(rowsOf(editor)->topLevelItem(1)->text(2), QString());
        trigger(editor, "actFileSave");
        // The working key is for display only. Writing it to the file would replace what the list
        // asks for with what one desktop happened to bind.
        QCOMPARE(fileBytes(list), bytes);
    }

    // Loading and saving back rewrites every task line in the writer's form and drops the rest;
    // a third field, a key or not, is kept as it was.
    void loadSaveNormalises()
    {
        const QString list = path(QStringLiteral("mixed.pntl"));
        // Mixes what a reader may meet: a byte order mark, lines ended by LF, CR or CR LF, a blank
        // line and a last line without an end.
        putBytes(
            list, "\xEF\xBB\xBFName A|a.pnts\nnot a task\r|only|path\rA|B|extra|fields\r\n\r\nD||E\n||\n x | y \nZ|");
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        trigger(editor, "actFileSave");
        QCOMPARE(m_reports, QStringList());
        // Every line kept has six fields and so five bars. "A|B|extra|fields" loses its fourth
        // field and "||" becomes five bars, while the text line, the blank line and "Z|", with
        // nothing after its bar, are dropped. Blanks around names and paths stay, and the byte
        // order mark goes.
        QCOMPARE(fileBytes(list),
            QByteArray("Name A|a.pnts||||\r\n|only|path|||\r\nA|B|extra|||\r\nD||E|||\r\n|||||\r\n x | y ||||\r\n"));
    }

    // A failed save leaves the old file as it was; the list keeps its name and stays
    // changed, so nothing is lost.
    void unwritableTargetKeepsOldFile()
    {
        const QByteArray original("A|a.pnts||||\r\nB|b.pnts||||\r\n");
        // A name of 245 letters plus the extension makes 250 characters. The file itself can be
        // created within the usual limit of 255, but a longer temporary name beside it cannot.
        const QString list = path(QString(245, u'u') + QStringLiteral(".pntl"));
        putBytes(list, original);
        TfrmDLGListEditor editor;
        editor.LoadTaskList(list);
        TModalDriver driver;
        driver.answer(6);
        selectRows(editor, { 0 });
        trigger(editor, "actTaskDelete");
        trigger(editor, "actFileSave");
        VerifyModalDriver(driver);
        QCOMPARE(m_reports.size(), 1);
        QVERIFY2(m_reports.at(0).startsWith(QStringLiteral("Unable to create file \"") + list + u'"'),
            qPrintable(m_reports.at(0)));
        // The change is in memory only; the file still has both tasks, as the save writes
        // elsewhere before it replaces anything.
        QCOMPARE(fileBytes(list), original);
        QCOMPARE(editor.ListFileName, list);
        QCOMPARE(editor.ListModified, true);

        m_reports.clear();
        const QString elsewhere = path(QStringLiteral("no-such-folder/list.pntl"));
        // Called directly, a failed save reaches the caller as an exception, while the Save action
        // above turned it into a report. In both cases the list keeps its old file name and its
        // changed flag.
        QVERIFY_THROWS_EXCEPTION(std::exception, editor.SaveTaskList(elsewhere));
        QCOMPARE(editor.ListFileName, list);
        QCOMPARE(editor.ListModified, true);
    }
};

QTEST_MAIN(tst_DLGListEditor)
#include "tst_DLGListEditor.moc"
