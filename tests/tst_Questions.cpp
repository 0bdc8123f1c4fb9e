// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Every question the two editors ask, answered Yes, No or closed unanswered (close box,
// Alt+F4), and what became of the user's work: on disk and in the editor. Driven through
// the real question window, file dialogs and editors.
#include "ModalDriver.h"
#include "TestFiles.h"
#include "forms/uDLGListEditor.h"
#include "forms/uDLGTaskEditor.h"
#include "forms/uErrorReport.h"
#include "forms/uModalResult.h"
#include "forms/uSharedDialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

enum class Scene { ListNew, ListOpen, ListClose, ListDelete, ScriptNew, ScriptOpen, ScriptClose };

const QString Closed = QStringLiteral("<window closed>");

void trigger(QWidget& window, const char* actionName)
{
    QAction* action = window.findChild<QAction*>(QString::fromLatin1(actionName));
    QVERIFY2(action, actionName);
    action->trigger();
}

QString rowNames(TfrmDLGListEditor& editor)
{
    QStringList names;
    const QTreeWidget* view = editor.findChild<QTreeWidget*>(QStringLiteral("lvTasks"));
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        names.append(view->topLevelItem(i)->text(0));
    return names.join(u',');
}

} // namespace

Q_DECLARE_METATYPE(Scene)

class tst_Questions final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QStringList m_reports;

    QString path(const QString& name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }

    // The question's scene; returns what the editor holds afterwards (rows by name, or the
    // script's text), or Closed. The document on disk is the file "work".
    QString play(Scene scene, TModalDriver& driver, int answer);

    QString listScene(Scene scene, TModalDriver& driver, int answer);
    QString scriptScene(Scene scene, TModalDriver& driver, int answer);

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        SetUseNativeFileDialogs(false);
        errorreport::SetReporter([this](const QString& message) { m_reports.append(message); });
    }

    void init() { m_reports.clear(); }

    void answers_data();
    void answers();
};

void tst_Questions::answers_data()
{
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<TModalResult>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("holds");

    const QString listNew = QStringLiteral("File has changed, save first?");
    const QString listOpen = QStringLiteral("File is modified, save first?");
    const QString close = QStringLiteral("File has changed, save before close?");
    const QString remove = QStringLiteral("This action will delete the entries, there is no undo...are you sure?");
    const QString scriptNew = QStringLiteral("Are you sure, this will clear the current task?");
    const QString scriptOpen = QStringLiteral("Editor has changed, save first?");

    // A changed list (A, B and the added C) that has a file.
    QTest::newRow("list New, Yes: saved, then cleared") << Scene::ListNew << mrYes << listNew << true << "";
    QTest::newRow("list New, No: cleared unsaved") << Scene::ListNew << mrNo << listNew << false << "";
    QTest::newRow("list New, closed: as No") << Scene::ListNew << mrCancel << listNew << false << "";
    QTest::newRow("list Open, Yes: saved, other list shown") << Scene::ListOpen << mrYes << listOpen << true << "O";
    QTest::newRow("list Open, No") << Scene::ListOpen << mrNo << listOpen << false << "O";
    QTest::newRow("list Open, closed: as No") << Scene::ListOpen << mrCancel << listOpen << false << "O";
    QTest::newRow("list Cancel, Yes: saved") << Scene::ListClose << mrYes << close << true << Closed;
    QTest::newRow("list Cancel, No") << Scene::ListClose << mrNo << close << false << Closed;
    QTest::newRow("list Cancel, closed: as No") << Scene::ListClose << mrCancel << close << false << Closed;
    // Row A selected in the unchanged list A, B.
    QTest::newRow("list Delete, Yes: deleted") << Scene::ListDelete << mrYes << remove << false << "B";
    QTest::newRow("list Delete, No: kept") << Scene::ListDelete << mrNo << remove << false << "A,B";
    QTest::newRow("list Delete, closed: kept") << Scene::ListDelete << mrCancel << remove << false << "A,B";
    // A script with a file, typed into.
    QTest::newRow("script New, Yes: cleared") << Scene::ScriptNew << mrYes << scriptNew << false << "";
    QTest::newRow("script New, No: kept") << Scene::ScriptNew << mrNo << scriptNew << false << "typed\nold";
    QTest::newRow("script New, closed: kept") << Scene::ScriptNew << mrCancel << scriptNew << false << "typed\nold";
    QTest::newRow("script Open, Yes: saved, other script shown")
        << Scene::ScriptOpen << mrYes << scriptOpen << true << "other";
    QTest::newRow("script Open, No") << Scene::ScriptOpen << mrNo << scriptOpen << false << "other";
    QTest::newRow("script Open, closed: as No") << Scene::ScriptOpen << mrCancel << scriptOpen << false << "other";
    QTest::newRow("script close, Yes: saved") << Scene::ScriptClose << mrYes << close << true << Closed;
    QTest::newRow("script close, No") << Scene::ScriptClose << mrNo << close << false << Closed;
    QTest::newRow("script close, closed: as No") << Scene::ScriptClose << mrCancel << close << false << Closed;
}

void tst_Questions::answers()
{
    QFETCH(Scene, scene);
    QFETCH(TModalResult, answer);
    QFETCH(QString, question);
    QFETCH(bool, saved);
    QFETCH(QString, holds);

    const bool list = scene <= Scene::ListDelete;
    const QString work = path(list ? QStringLiteral("work.pntl") : QStringLiteral("work.pnts"));
    const QByteArray before = list ? QByteArray("A|a.pnts||||\r\nB|b.pnts||||\r\n") : QByteArray("old\r\n");
    const QByteArray changed = list
        ? QByteArray("A|a.pnts||||\r\nB|b.pnts||||\r\nC|") + path("C.pnts").toUtf8() + "||||\r\n"
        : QByteArray("typed\r\nold\r\n");
    putBytes(work, before);

    TModalDriver driver;
    const QString held = play(scene, driver, answer);
    VerifyModalDriver(driver);
    QCOMPARE(driver.questions(), QStringList { question });
    QCOMPARE(held, holds);
    QCOMPARE(fileBytes(work), saved ? changed : before);
    QCOMPARE(m_reports, QStringList());
}

QString tst_Questions::play(Scene scene, TModalDriver& driver, int answer)
{
    return scene <= Scene::ListDelete ? listScene(scene, driver, answer) : scriptScene(scene, driver, answer);
}

QString tst_Questions::listScene(Scene scene, TModalDriver& driver, int answer)
{
    putBytes(path("C.pnts"), "/tmp\r\n");
    putBytes(path("other.pntl"), "O|o.pnts||||\r\n");
    TfrmDLGListEditor editor;
    editor.LoadTaskList(path("work.pntl"));
    if (scene == Scene::ListDelete) {
        editor.findChild<QTreeWidget*>(QStringLiteral("lvTasks"))->topLevelItem(0)->setSelected(true);
    } else {
        driver.choose(path("C.pnts"));
        trigger(editor, "actTaskSelect");
    }
    driver.answer(answer);
    switch (scene) {
    case Scene::ListNew:
        trigger(editor, "actFileNew");
        break;
    case Scene::ListOpen:
        driver.choose(path("other.pntl"));
        trigger(editor, "actFileOpen");
        break;
    case Scene::ListDelete:
        trigger(editor, "actTaskDelete");
        break;
    default: {
        driver.ignore(&editor);
        QTimer::singleShot(0, &editor, [&editor] {
            editor.findChild<QDialogButtonBox*>(QStringLiteral("ButtonPanel1"))
                ->button(QDialogButtonBox::Cancel)
                ->click();
        });
        const int result = editor.exec();
        return editor.isVisible() || result != mrCancel ? QStringLiteral("<still open>") : Closed;
    }
    }
    return rowNames(editor);
}

QString tst_Questions::scriptScene(Scene scene, TModalDriver& driver, int answer)
{
    putBytes(path("other.pnts"), "other\r\n");
    TfrmDLGTaskEditor editor;
    editor.LoadTaskScript(path("work.pnts"));
    editor.editor()->insert(QStringLiteral("typed\n"));
    driver.answer(answer);
    switch (scene) {
    case Scene::ScriptNew:
        trigger(editor, "actFileNew");
        break;
    case Scene::ScriptOpen:
        driver.choose(path("other.pnts"));
        trigger(editor, "actFileOpen");
        break;
    default: {
        driver.ignore(&editor);
        QTimer::singleShot(0, &editor, [&editor] { editor.close(); });
        const int result = editor.exec();
        return editor.isVisible() || result != mrCancel ? QStringLiteral("<still open>") : Closed;
    }
    }
    return editor.editor()->text();
}

QTEST_MAIN(tst_Questions)
#include "tst_Questions.moc"
