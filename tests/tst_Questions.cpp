// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Every question the two editors ask, about a document with a file or without, answered Yes,
// No or closed unanswered (close box, Alt+F4), or Yes with a save that fails, and what became
// of the user's work: on disk, in the editor, and the name it goes by. Driven through the
// real question window, file dialogs and editors.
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

#include <optional>

#ifndef Q_OS_WIN
#include "FileSizeLimit.h"
#endif

namespace {

enum class Scene { ListNew, ListOpen, ListClose, ListDelete, ScriptNew, ScriptOpen, ScriptClose, ScriptNewUnchanged };

// How the question is met: answered Yes, No or closed, or Yes with the save then failing.
enum class Answer { Yes, No, Closed, YesButFails };

const QString Closed = QStringLiteral("<window closed>");
const QString StillOpen = QStringLiteral("<still open> ");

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

bool isList(Scene scene)
{
    return scene <= Scene::ListDelete;
}

int modalResult(Answer answer)
{
    switch (answer) {
    case Answer::Yes:
    case Answer::YesButFails:
        return mrYes;
    case Answer::No:
        return mrNo;
    case Answer::Closed:
        break;
    }
    return mrCancel;
}

// A folder whose files cannot be written, for the span of one scope: read-only, and for root,
// whom that does not stop, a file-size limit of 0 bytes besides. Not ready on Windows, whose
// read-only folders take new files.
class TUnwritableFolder final {
public:
    explicit TUnwritableFolder(const QString& folder)
        : m_folder(folder)
    {
#ifndef Q_OS_WIN
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        QFile probe(folder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            m_limit.emplace(0);
            m_ready = m_limit->active();
        } else {
            m_ready = true;
        }
#endif
    }
    ~TUnwritableFolder()
    {
#ifndef Q_OS_WIN
        m_limit.reset();
#endif
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool ready() const
    {
        return m_ready;
    }

private:
    QString m_folder;
    bool m_ready = false;
#ifndef Q_OS_WIN
    std::optional<FileSizeLimit> m_limit;
#endif
};

} // namespace

Q_DECLARE_METATYPE(Scene)
Q_DECLARE_METATYPE(Answer)

class tst_Questions final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QStringList m_reports;

    QString path(const QString& name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }

    // The question's scene, on the document "work" in folder (a file there when named);
    // returns what the editor holds afterwards (rows by name, or the script's text), or
    // Closed, and the document's file name.
    QString play(Scene scene, bool named, Answer answer, const QString& folder, TModalDriver& driver, QString& name);

    QString listScene(Scene scene, bool named, Answer answer, const QString& work, TModalDriver& driver, QString& name);
    QString scriptScene(
        Scene scene, bool named, Answer answer, const QString& work, TModalDriver& driver, QString& name);

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        putBytes(path("C.pnts"), "/tmp\r\n");
        putBytes(path("other.pntl"), "O|o.pnts||||\r\n");
        putBytes(path("other.pnts"), "other\r\n");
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
    QTest::addColumn<bool>("named");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("holds");

    const QString close = QStringLiteral("File has changed, save before close?");
    // A changed list (A, B and the added C, or C alone without a file) and a script typed
    // into ("typed" above "old", or "typed" alone without a file).
    struct SaveFirst {
        Scene scene;
        const char* what;
        QString question;
        QString goesOn; // what the editor holds once the step went on
    };
    const SaveFirst saveFirst[] = {
        { Scene::ListNew, "list New", QStringLiteral("File has changed, save first?"), QString() },
        { Scene::ListOpen, "list Open", QStringLiteral("File is modified, save first?"), QStringLiteral("O") },
        { Scene::ListClose, "list Cancel", close, Closed },
        { Scene::ScriptNew, "script New", QStringLiteral("File has changed, save first?"), QString() },
        { Scene::ScriptOpen, "script Open", QStringLiteral("Editor has changed, save first?"),
            QStringLiteral("other") },
        { Scene::ScriptClose, "script close", close, Closed },
    };
    for (const SaveFirst& step : saveFirst) {
        for (const bool named : { true, false }) {
            QString kept = isList(step.scene) ? (named ? "A,B,C" : "C") : (named ? "typed\nold" : "typed");
            if (step.goesOn == Closed)
                kept.prepend(StillOpen);
            const char* file = named ? "named" : "unnamed";
            QTest::addRow("%s, %s, Yes: saved", step.what, file)
                << step.scene << named << Answer::Yes << step.question << true << step.goesOn;
            QTest::addRow("%s, %s, No: dropped", step.what, file)
                << step.scene << named << Answer::No << step.question << false << step.goesOn;
            QTest::addRow("%s, %s, closed: kept", step.what, file)
                << step.scene << named << Answer::Closed << step.question << false << kept;
            QTest::addRow("%s, %s, Yes, save fails: kept", step.what, file)
                << step.scene << named << Answer::YesButFails << step.question << false << kept;
        }
    }
    // Plain "are you sure?" questions: only Yes goes on. Row A selected in the unchanged
    // list A, B; an unchanged script.
    const QString remove = QStringLiteral("This action will delete the entries, there is no undo...are you sure?");
    const QString clear = QStringLiteral("Are you sure, this will clear the current task?");
    QTest::newRow("list Delete, Yes: deleted") << Scene::ListDelete << true << Answer::Yes << remove << false << "B";
    QTest::newRow("list Delete, No: kept") << Scene::ListDelete << true << Answer::No << remove << false << "A,B";
    QTest::newRow("list Delete, closed: kept")
        << Scene::ListDelete << true << Answer::Closed << remove << false << "A,B";
    QTest::newRow("script New unchanged, Yes: cleared")
        << Scene::ScriptNewUnchanged << true << Answer::Yes << clear << false << "";
    QTest::newRow("script New unchanged, No: kept")
        << Scene::ScriptNewUnchanged << true << Answer::No << clear << false << "old";
    QTest::newRow("script New unchanged, closed: kept")
        << Scene::ScriptNewUnchanged << true << Answer::Closed << clear << false << "old";
}

// Yes saves (an unnamed document through Save As), then the step goes on; No goes on without
// saving; a closed question, or a save that fails, stops the step: the work stays in the
// editor and on disk as it was, under the name it had.
void tst_Questions::answers()
{
    QFETCH(Scene, scene);
    QFETCH(bool, named);
    QFETCH(Answer, answer);
    QFETCH(QString, question);
    QFETCH(bool, saved);
    QFETCH(QString, holds);

    const bool list = isList(scene);
    const bool fails = answer == Answer::YesButFails;
    const QString folder = path(fails ? QStringLiteral("read-only") : QStringLiteral("writable"));
    QVERIFY(QDir().mkpath(folder));
    const QString work
        = folder + QDir::separator() + (list ? QStringLiteral("work.pntl") : QStringLiteral("work.pnts"));
    QFile::remove(work);
    const QByteArray before = list ? QByteArray("A|a.pnts||||\r\nB|b.pnts||||\r\n") : QByteArray("old\r\n");
    const QByteArray added = "C|" + path("C.pnts").toUtf8() + "||||\r\n";
    const QByteArray changed
        = list ? (named ? before + added : added) : (named ? QByteArray("typed\r\nold\r\n") : QByteArray("typed\r\n"));
    if (named)
        putBytes(work, before);

    std::optional<TUnwritableFolder> readOnly;
    if (fails) {
        readOnly.emplace(folder);
        if (!readOnly->ready())
            QSKIP("no folder here refuses new files");
    }
    TModalDriver driver;
    QString name;
    const QString held = play(scene, named, answer, work, driver, name);
    VerifyModalDriver(driver);
    const QString clear = QStringLiteral("Are you sure, this will clear the current task?");
    const QStringList asked = scene == Scene::ScriptNew ? QStringList { clear, question } : QStringList { question };
    QCOMPARE(driver.questions(), asked);
    QCOMPARE(held, holds);
    readOnly.reset();
    QCOMPARE(fileBytes(work), saved ? changed : named ? before : QByteArray("<unreadable>"));
    const bool goneOn
        = holds.isEmpty() || holds == Closed || holds == QLatin1String("O") || holds == QLatin1String("other");
    // New clears the name; every other step keeps it, or gives the one saved under.
    const bool newCleared
        = (scene == Scene::ListNew || scene == Scene::ScriptNew || scene == Scene::ScriptNewUnchanged) && goneOn;
    const bool opened = goneOn && (scene == Scene::ListOpen || scene == Scene::ScriptOpen);
    const QString other = path(list ? QStringLiteral("other.pntl") : QStringLiteral("other.pnts"));
    QCOMPARE(name, newCleared ? QString() : opened ? other : (named || saved) ? work : QString());
    if (fails) {
        QCOMPARE(m_reports.size(), 1);
        QVERIFY2(m_reports.at(0).startsWith(QStringLiteral("Unable to create file \"")), qPrintable(m_reports.at(0)));
    } else {
        QCOMPARE(m_reports, QStringList());
    }
}

QString tst_Questions::play(
    Scene scene, bool named, Answer answer, const QString& work, TModalDriver& driver, QString& name)
{
    return isList(scene) ? listScene(scene, named, answer, work, driver, name)
                         : scriptScene(scene, named, answer, work, driver, name);
}

QString tst_Questions::listScene(
    Scene scene, bool named, Answer answer, const QString& work, TModalDriver& driver, QString& name)
{
    TfrmDLGListEditor editor;
    if (named)
        editor.LoadTaskList(work);
    if (scene == Scene::ListDelete) {
        editor.findChild<QTreeWidget*>(QStringLiteral("lvTasks"))->topLevelItem(0)->setSelected(true);
    } else {
        driver.choose(path("C.pnts"));
        trigger(editor, "actTaskSelect");
    }
    driver.answer(modalResult(answer));
    if (!named && modalResult(answer) == mrYes && scene != Scene::ListDelete)
        driver.choose(work); // Save As
    const bool goesOn = answer == Answer::Yes || answer == Answer::No;
    QString held;
    switch (scene) {
    case Scene::ListNew:
        trigger(editor, "actFileNew");
        break;
    case Scene::ListOpen:
        if (goesOn)
            driver.choose(path("other.pntl"));
        trigger(editor, "actFileOpen");
        break;
    case Scene::ListDelete:
        trigger(editor, "actTaskDelete");
        break;
    default: {
        driver.ignore(&editor);
        bool stayed = false;
        QTimer::singleShot(0, &editor, [&editor, &stayed] {
            editor.findChild<QDialogButtonBox*>(QStringLiteral("ButtonPanel1"))
                ->button(QDialogButtonBox::Cancel)
                ->click();
            stayed = editor.isVisible();
            if (stayed)
                editor.QDialog::done(mrCancel); // past the close query
        });
        editor.exec();
        held = stayed ? StillOpen + rowNames(editor) : Closed;
    }
    }
    name = editor.ListFileName;
    return held.isNull() ? rowNames(editor) : held;
}

QString tst_Questions::scriptScene(
    Scene scene, bool named, Answer answer, const QString& work, TModalDriver& driver, QString& name)
{
    TfrmDLGTaskEditor editor;
    if (named)
        editor.LoadTaskScript(work);
    if (scene != Scene::ScriptNewUnchanged)
        editor.editor()->insert(named ? QStringLiteral("typed\n") : QStringLiteral("typed"));
    if (scene == Scene::ScriptNew)
        driver.answer(mrYes); // "Are you sure?" comes first, every time
    driver.answer(modalResult(answer));
    if (!named && modalResult(answer) == mrYes)
        driver.choose(work); // Save As
    const bool goesOn = answer == Answer::Yes || answer == Answer::No;
    QString held;
    switch (scene) {
    case Scene::ScriptNew:
    case Scene::ScriptNewUnchanged:
        trigger(editor, "actFileNew");
        break;
    case Scene::ScriptOpen:
        if (goesOn)
            driver.choose(path("other.pnts"));
        trigger(editor, "actFileOpen");
        break;
    default: {
        driver.ignore(&editor);
        bool stayed = false;
        QTimer::singleShot(0, &editor, [&editor, &stayed] {
            editor.close();
            stayed = editor.isVisible();
            if (stayed)
                editor.QDialog::done(mrCancel); // past the close query
        });
        editor.exec();
        held = stayed ? StillOpen + editor.editor()->text() : Closed;
    }
    }
    name = editor.ScriptFileName;
    return held.isNull() ? editor.editor()->text() : held;
}

QTEST_MAIN(tst_Questions)
#include "tst_Questions.moc"
