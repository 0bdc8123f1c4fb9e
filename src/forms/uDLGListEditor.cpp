// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uDLGListEditor.h"
#include "ui_uDLGListEditor.h"

#include "forms/uActionTable.h"
#include "forms/uAsk.h"
#include "forms/uDLGTaskEditor.h"
#include "forms/uDLGTaskKey.h"
#include "forms/uErrorReport.h"
#include "forms/uFileDrop.h"
#include "forms/uFormFrame.h"
#include "forms/uIcons.h"
#include "forms/uModalResult.h"
#include "forms/uSharedDialogs.h"
#include "platform/uPlatform.h"
#include "tasks/uFileTypes.h"
#include "tasks/uTaskKeys.h"
#include "tasks/uTaskList.h"
#include "tasks/uTaskScript.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QValidator>

#include <functional>

namespace {

constexpr int NameColumn = 0;
constexpr int FilenameColumn = 1;
constexpr int KeyColumn = 2;
// The key cell holds the task's third field as read; its text is what the user reads.
constexpr int KeyRole = Qt::UserRole;

// A task name goes into a line of the list between the separators: "|" and line breaks
// would cut the task in two.
bool IsTaskName(const QString& name)
{
    return !name.contains(u'|') && !name.contains(u'\n') && !name.contains(u'\r');
}

// Refuses what cannot be a task name, saying why beside the box.
class TTaskNameValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& /*pos*/) const override
    {
        if (IsTaskName(input))
            return Acceptable;
        if (auto* box = qobject_cast<QWidget*>(parent())) {
            QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())),
                TfrmDLGListEditor::tr("A task name cannot contain \"|\" or a line break."), box);
        }
        return Invalid;
    }
};

// The rows' delegate. Item views draw no grid; this one draws a line along the right and
// bottom edge of every cell, which is cheaper than a style sheet on a long list. Only a
// name is edited in place; renamed runs when a name changed.
class TTaskRowDelegate final : public QStyledItemDelegate {
public:
    TTaskRowDelegate(QObject* parent, std::function<void()> renamed)
        : QStyledItemDelegate(parent)
        , m_renamed(std::move(renamed))
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QRect r = option.rect;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& /*option*/, const QModelIndex& index) const override
    {
        if (index.column() != NameColumn)
            return nullptr;
        auto* box = new QLineEdit(parent);
        box->setObjectName(QStringLiteral("edTaskName"));
        box->setFrame(false);
        box->setValidator(new TTaskNameValidator(box));
        m_open = box;
        return box;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        if (editor == m_open)
            m_open = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // Ends an in-place rename that is open, keeping the name typed so far.
    void commitOpenEditor()
    {
        if (!m_open)
            return;
        QWidget* box = m_open;
        m_open = nullptr;
        emit commitData(box);
        emit closeEditor(box, QAbstractItemDelegate::NoHint);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString name = static_cast<QLineEdit*>(editor)->text();
        if (!IsTaskName(name) || name == index.data().toString())
            return;
        model->setData(index, name);
        m_renamed();
    }

private:
    std::function<void()> m_renamed;
    mutable QPointer<QWidget> m_open;
};

// A small empty space between tool bar buttons, where a divider line would be too much.
QWidget* toolBarGap(QWidget* parent)
{
    auto* gap = new QWidget(parent);
    gap->setFixedSize(8, 22);
    return gap;
}

// Why a script cannot be a task of the list. A task's name is part of its script's path,
// and the path's field is bound by the same rule as the name's.
QString CannotHoldReason()
{
    return TfrmDLGListEditor::tr("a task list cannot hold \"|\" or a line break");
}

QString TaskNameFromPath(const QString& path)
{
    const QChar separators[] = { u'/', platform::pathSeparator() };
    const QString fileName = filetypes::LastPathPart(path, QStringView(separators, 2));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

} // namespace

TfrmDLGListEditor::TfrmDLGListEditor(QWidget* owner)
    : TModalForm(owner, formframe::FixedDialog)
    , m_ui(std::make_unique<Ui::TfrmDLGListEditor>())
{
    m_ui->setupUi(this);

    const QList<QAction*> actions = BindActions<TfrmDLGListEditor>(this,
        {
            { m_ui->actFileNew, "document-new", &TfrmDLGListEditor::actFileNewExecute },
            { m_ui->actFileOpen, "document-open", &TfrmDLGListEditor::actFileOpenExecute },
            { m_ui->actFileSave, "document-save", &TfrmDLGListEditor::actFileSaveExecute },
            { m_ui->actFileSaveAs, "document-save-as", &TfrmDLGListEditor::actFileSaveAsExecute },
            { m_ui->actFileExit, "application-exit", &TfrmDLGListEditor::actFileExitExecute },
            { m_ui->actTaskAdd, "list-add", &TfrmDLGListEditor::actTaskAddExecute },
            { m_ui->actTaskEdit, "document-edit", &TfrmDLGListEditor::actTaskEditExecute },
            { m_ui->actTaskDelete, "list-remove", &TfrmDLGListEditor::actTaskDeleteExecute },
            { m_ui->actTaskExecute, "media-playback-start", &TfrmDLGListEditor::actTaskExecuteExecute },
            { m_ui->actTaskSelect, "folder", &TfrmDLGListEditor::actTaskSelectExecute },
            { m_ui->actTaskRename, "edit-rename", &TfrmDLGListEditor::actTaskRenameExecute },
            { m_ui->actTaskMoveUp, "go-up", &TfrmDLGListEditor::actTaskMoveUpExecute },
            { m_ui->actTaskMoveDown, "go-down", &TfrmDLGListEditor::actTaskMoveDownExecute },
            { m_ui->actTaskSetKey, "preferences-desktop-keyboard-shortcuts", &TfrmDLGListEditor::actTaskSetKeyExecute },
        });
    // Exit has no button; the window carries every shortcut itself.
    addActions(actions);

    m_ui->tbEditor->insertWidget(m_ui->actFileSaveAs, toolBarGap(m_ui->tbEditor));
    m_ui->tbEditor->insertWidget(m_ui->actTaskAdd, toolBarGap(m_ui->tbEditor));
    m_ui->tbEditor->insertWidget(m_ui->actTaskExecute, toolBarGap(m_ui->tbEditor));
    m_ui->tbEditor->setFixedHeight(m_ui->tbEditor->sizeHint().height());

    m_rowIcon = ThemedIcon(QStringLiteral("text-x-generic"));
    QTreeWidget& view = *m_ui->lvTasks;
    view.setItemDelegate(new TTaskRowDelegate(&view, [this] { ListModified = true; }));
    // A double click on a name renames the task, one on its key records another key; elsewhere
    // on the row it does nothing.
    connect(&view, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row, int column) {
        if (column == NameColumn)
            m_ui->lvTasks->editItem(row, NameColumn);
        else if (column == KeyColumn)
            errorreport::Guarded([this, row] { setKeyOf(row); });
    });
    view.header()->setSectionsClickable(false);
    view.header()->setSectionsMovable(false);
    // Filename stretches to the view's width; Key, at the right, is as wide as a long key
    // (or its caption) in the view's font, so that it grows with a larger one.
    view.header()->setStretchLastSection(false);
    view.header()->setSectionResizeMode(FilenameColumn, QHeaderView::Stretch);
    view.header()->resizeSection(NameColumn, 150);
    const QFontMetrics metrics = view.fontMetrics();
    const int keyWidth
        = qMax(metrics.horizontalAdvance(
                   QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F12).toString(QKeySequence::NativeText)),
            metrics.horizontalAdvance(view.headerItem()->text(KeyColumn)));
    view.header()->resizeSection(KeyColumn, keyWidth + 4 * metrics.averageCharWidth());

    m_popTasks = new QMenu(this);
    m_popTasks->setObjectName(QStringLiteral("popTasks"));
    m_popTasks->addActions(
        { m_ui->actTaskAdd, m_ui->actTaskSelect, m_ui->actTaskEdit, m_ui->actTaskRename, m_ui->actTaskSetKey });
    m_popTasks->addSeparator();
    m_popTasks->addActions({ m_ui->actTaskMoveUp, m_ui->actTaskMoveDown });
    m_popTasks->addSeparator();
    m_popTasks->addActions({ m_ui->actTaskDelete, m_ui->actTaskExecute });
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&view, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { m_popTasks->popup(m_ui->lvTasks->viewport()->mapToGlobal(at)); });

    m_ui->ButtonPanel1->setContentsMargins(6, 6, 6, 6);
    connect(m_ui->ButtonPanel1, &QDialogButtonBox::accepted, this, &TfrmDLGListEditor::acceptList);
    connect(m_ui->ButtonPanel1, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Task scripts dropped from a file manager become tasks, as Select makes them; other
    // files are passed over.
    new TFileDrop(
        this,
        [](const QString& path, QString& reason) {
            if (CommandLineExtension(path) != filetypes::TaskScriptExtension)
                return false;
            if (!IsTaskName(path))
                reason = CannotHoldReason();
            return reason.isEmpty();
        },
        [this](const QStringList& paths, const QPoint&) {
            for (const QString& path : paths)
                if (platform::fileExists(path))
                    appendTask(path);
        });

    formframe::FitFixedDialog(*this, owner);
    formframe::CentreOnScreen(*this, owner);
}

TfrmDLGListEditor::~TfrmDLGListEditor() = default;

bool TfrmDLGListEditor::FormCloseQuery()
{
    bool mayClose = false;
    errorreport::Guarded([this, &mayClose] { mayClose = questionStep(tr("File has changed, save before close?")); });
    return mayClose;
}

void TfrmDLGListEditor::acceptList()
{
    // OK hands on the list's file: tasks without one would be dropped, so they get one
    // first, and while they have none the window stays open.
    commitRename();
    if (ListFileName.isEmpty() && m_ui->lvTasks->topLevelItemCount() > 0) {
        bool saved = false;
        if (!errorreport::Guarded([this, &saved] { saved = saveAs(); }) || !saved)
            return;
    }
    accept();
}

bool TfrmDLGListEditor::questionStep(const QString& question)
{
    commitRename();
    return AskSaveFirst(question, ListModified, !ListFileName.isEmpty(), m_ui->lvTasks->topLevelItemCount() == 0,
        [this] { return saveStep(); });
}

bool TfrmDLGListEditor::saveStep()
{
    commitRename();
    if (ListFileName.isEmpty())
        return saveAs();
    SaveTaskList(ListFileName);
    return true;
}

bool TfrmDLGListEditor::saveAs()
{
    commitRename();
    TSharedFileDialog& dialog = dlgSave();
    dialog.setTitle(tr("Save Task List..."));
    dialog.setFilter(filetypes::TaskListFilter());
    dialog.setDefaultExtension(filetypes::TaskListExtension);
    if (!dialog.execute(this))
        return false;
    SaveTaskList(dialog.fileName());
    return true;
}

void TfrmDLGListEditor::commitRename()
{
    static_cast<TTaskRowDelegate*>(m_ui->lvTasks->itemDelegate())->commitOpenEditor();
}

QTreeWidgetItem* TfrmDLGListEditor::makeRow(const QString& name, const QString& scriptPath, const QString& key) const
{
    auto* row = new QTreeWidgetItem({ name, scriptPath });
    row->setIcon(NameColumn, m_rowIcon);
    // The view has no edit triggers of its own: Rename and a double click on the name edit it,
    // and the delegate edits names only.
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->setData(KeyColumn, KeyRole, key);
    showKey(row);
    return row;
}

void TfrmDLGListEditor::showKey(QTreeWidgetItem* row) const
{
    const QString field = row->data(KeyColumn, KeyRole).toString();
    QString problem;
    const std::optional<QKeyCombination> key = ParseTaskKey(field, &problem);
    QFont font = m_ui->lvTasks->font();
    if (!key) {
        // Kept and written back as it is: the user may mean it for another program.
        font.setItalic(!problem.isEmpty());
        row->setFont(KeyColumn, font);
        row->setText(KeyColumn, field);
        row->setToolTip(KeyColumn, problem.isEmpty() ? QString() : tr("Not a usable key: %1.").arg(problem));
        return;
    }
    row->setFont(KeyColumn, font);
    const QString asked = QKeySequence(*key).toString(QKeySequence::NativeText);
    const auto working = m_workingKeys.constFind(TaskKeyText(*key));
    if (working == m_workingKeys.cend() || *working == *key) {
        row->setText(KeyColumn, asked);
        row->setToolTip(KeyColumn, QString());
        return;
    }
    const QString bound = QKeySequence(*working).toString(QKeySequence::NativeText);
    row->setText(KeyColumn, bound);
    row->setToolTip(KeyColumn, tr("The list asks for %1; the desktop binds %2.").arg(asked, bound));
}

void TfrmDLGListEditor::setWorkingKeys(const QHash<QString, QKeyCombination>& keys)
{
    m_workingKeys = keys;
    const QTreeWidget& view = *m_ui->lvTasks;
    for (int i = 0; i < view.topLevelItemCount(); ++i)
        showKey(view.topLevelItem(i));
}

QString TfrmDLGListEditor::keyHolder(QKeyCombination key, const QTreeWidgetItem* asking) const
{
    const QTreeWidget& view = *m_ui->lvTasks;
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = view.topLevelItem(i);
        if (row != asking && ParseTaskKey(row->data(KeyColumn, KeyRole).toString()) == key)
            return tr("%1 is already the key of the task \"%2\".")
                .arg(QKeySequence(key).toString(QKeySequence::NativeText), row->text(NameColumn));
    }
    return QString();
}

void TfrmDLGListEditor::setKeyOf(QTreeWidgetItem* row)
{
    commitRename();
    QTreeWidget& view = *m_ui->lvTasks;
    // The row is found again afterwards: nothing may have taken it meanwhile, but a
    // pointer to a row that went would not say so.
    const QPersistentModelIndex at(view.model()->index(view.indexOfTopLevelItem(row), NameColumn));
    TfrmDLGTaskKey dialog(
        row->text(NameColumn), [this, row](QKeyCombination key) { return keyHolder(key, row); }, this);
    if (dialog.exec() != mrOK || !at.isValid())
        return;
    row = view.topLevelItem(at.row());
    const QString key = dialog.key() ? TaskKeyText(*dialog.key()) : QString();
    if (key == row->data(KeyColumn, KeyRole).toString())
        return;
    row->setData(KeyColumn, KeyRole, key);
    showKey(row);
    ListModified = true;
}

void TfrmDLGListEditor::appendTask(const QString& scriptPath)
{
    m_ui->lvTasks->addTopLevelItem(makeRow(TaskNameFromPath(scriptPath), scriptPath));
    ListModified = true;
}

QTreeWidgetItem* TfrmDLGListEditor::selectedRow() const
{
    QTreeWidgetItem* current = m_ui->lvTasks->currentItem();
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem*> selected = m_ui->lvTasks->selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

void TfrmDLGListEditor::LoadTaskList(const QString& path)
{
    if (!platform::fileExists(path))
        return;
    const QList<TTask> tasks = ReadTaskList(path);

    QList<QTreeWidgetItem*> rows;
    rows.reserve(tasks.size());
    for (const TTask& task : tasks)
        rows.append(makeRow(task.name, task.scriptPath, task.key));

    ListFileName = path;
    m_ui->lvTasks->clear();
    m_ui->lvTasks->addTopLevelItems(rows);
    ListModified = false;
}

void TfrmDLGListEditor::SaveTaskList(const QString& path)
{
    // The old file is not deleted first: the writer replaces it only once the new
    // content is safely on disk, so a failed save loses nothing. The list takes the new
    // name only once it is written.
    const QTreeWidget& view = *m_ui->lvTasks;
    QList<TTask> tasks;
    tasks.reserve(view.topLevelItemCount());
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = view.topLevelItem(i);
        tasks.append({ row->text(NameColumn), row->text(FilenameColumn), row->data(KeyColumn, KeyRole).toString() });
    }
    WriteTaskList(path, tasks);
    ListFileName = path;
    ListModified = false;
}

void TfrmDLGListEditor::actFileNewExecute()
{
    errorreport::Guarded([this] {
        if (!questionStep(tr("File has changed, save first?")))
            return;
        m_ui->lvTasks->clear();
        ListFileName.clear();
        ListModified = false;
    });
}

void TfrmDLGListEditor::actFileOpenExecute()
{
    errorreport::Guarded([this] {
        if (!questionStep(tr("File is modified, save first?")))
            return;
        TSharedFileDialog& dialog = dlgOpen();
        dialog.setTitle(tr("Load Task List..."));
        dialog.setFilter(filetypes::TaskListFilter());
        if (dialog.execute(this))
            LoadTaskList(dialog.fileName());
    });
}

void TfrmDLGListEditor::actFileSaveExecute()
{
    errorreport::Guarded([this] { saveStep(); });
}

void TfrmDLGListEditor::actFileSaveAsExecute()
{
    errorreport::Guarded([this] { saveAs(); });
}

void TfrmDLGListEditor::actFileExitExecute()
{
    close();
}

void TfrmDLGListEditor::actTaskAddExecute()
{
    errorreport::Guarded([this] {
        TSharedFileDialog& dialog = dlgSaveTaskScript();
        if (!dialog.execute(this))
            return;
        const QString scriptPath = dialog.fileName();
        {
            // Nothing is loaded: the script starts empty even when the file exists.
            TfrmDLGTaskEditor editor(this);
            editor.ScriptFileName = scriptPath;
            editor.exec();
        }
        if (platform::fileExists(scriptPath))
            appendTask(scriptPath);
    });
}

void TfrmDLGListEditor::actTaskSelectExecute()
{
    errorreport::Guarded([this] {
        TSharedFileDialog& dialog = dlgOpenTaskScript();
        if (!dialog.execute(this))
            return;
        const QString scriptPath = dialog.fileName();
        if (!IsTaskName(scriptPath)) {
            errorreport::ShowError(tr("\"%1\" was not added: %2").arg(scriptPath, CannotHoldReason()));
            return;
        }
        if (platform::fileExists(scriptPath))
            appendTask(scriptPath);
    });
}

void TfrmDLGListEditor::actTaskEditExecute()
{
    errorreport::Guarded([this] {
        const QTreeWidgetItem* row = selectedRow();
        if (!row)
            return;
        const QString scriptPath = row->text(FilenameColumn);
        {
            TfrmDLGTaskEditor editor(this);
            editor.ScriptFileName = scriptPath;
            editor.LoadTaskScript(scriptPath);
            editor.exec();
        }
        // The script may have been saved; whether it was is not known here.
        ListModified = true;
    });
}

void TfrmDLGListEditor::actTaskDeleteExecute()
{
    errorreport::Guarded([this] {
        // Only Yes deletes: a question closed unanswered is no consent.
        if (AskUser(tr("This action will delete the entries, there is no undo...are you sure?")) != mrYes)
            return;
        // From the last row to the first; each run of adjacent selected rows goes in one
        // removal, since removing rows one by one is quadratic on a long list.
        QTreeWidget& view = *m_ui->lvTasks;
        QAbstractItemModel& model = *view.model();
        for (int last = view.topLevelItemCount() - 1; last >= 0; --last) {
            if (!view.topLevelItem(last)->isSelected())
                continue;
            int first = last;
            while (first > 0 && view.topLevelItem(first - 1)->isSelected())
                --first;
            model.removeRows(first, last - first + 1);
            last = first;
        }
        ListModified = true;
    });
}

void TfrmDLGListEditor::actTaskExecuteExecute()
{
    errorreport::Guarded([this] {
        commitRename();
        const QTreeWidgetItem* row = selectedRow();
        if (!row)
            return;
        RunTaskScript(row->text(FilenameColumn));
    });
}

void TfrmDLGListEditor::actTaskRenameExecute()
{
    if (QTreeWidgetItem* row = selectedRow())
        m_ui->lvTasks->editItem(row, NameColumn);
}

void TfrmDLGListEditor::actTaskSetKeyExecute()
{
    errorreport::Guarded([this] {
        if (QTreeWidgetItem* row = selectedRow())
            setKeyOf(row);
    });
}

void TfrmDLGListEditor::actTaskMoveUpExecute()
{
    moveSelectedRows(-1);
}

void TfrmDLGListEditor::actTaskMoveDownExecute()
{
    moveSelectedRows(+1);
}

void TfrmDLGListEditor::moveSelectedRows(int step)
{
    // Each run of adjacent selected rows moves as a block: the one row beside it goes to its
    // other end, so the selection stays as it is. A block at the list's end stays. Blocks are
    // taken from the end they move to, so none is met twice.
    commitRename();
    QTreeWidget& view = *m_ui->lvTasks;
    const int count = view.topLevelItemCount();
    const auto selected = [&view](int i) { return view.topLevelItem(i)->isSelected(); };
    bool moved = false;
    for (int n = 0; n < count; ++n) {
        const int at = step < 0 ? n : count - 1 - n;
        if (!selected(at))
            continue;
        int far = at; // the block's other end
        while (far - step >= 0 && far - step < count && selected(far - step))
            far -= step;
        const int beside = at + step;
        if (beside >= 0 && beside < count) {
            QTreeWidgetItem* row = view.takeTopLevelItem(beside);
            view.insertTopLevelItem(far, row);
            moved = true;
        }
        n += (far - at) * -step;
    }
    if (!moved)
        return;
    ListModified = true;
    if (QTreeWidgetItem* current = view.currentItem())
        view.scrollToItem(current);
}
