// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "forms/uModalForm.h"

#include <QIcon>
#include <QString>

#include <memory>

class QTreeWidgetItem;

namespace Ui {
class TfrmDLGListEditor;
}

// The task list editor: a table of named tasks, each pointing to a task script, that is
// loaded from and saved to a task list file. Shown modally; OK gives 1, every other way
// of closing (Cancel, Exit, the close box, Escape) gives 2. Before any of them closes the
// window, a changed list is offered for saving (one without a file through Save As), and a
// question closed unanswered keeps the window open; OK on tasks that have no file yet asks
// for one.
class TfrmDLGListEditor final : public TModalForm {
    Q_OBJECT
public:
    explicit TfrmDLGListEditor(QWidget* owner = nullptr);
    ~TfrmDLGListEditor() override;

    // The task list file being edited; empty while the list has none.
    QString ListFileName;
    // True once the rows or a task's script may differ from the file.
    bool ListModified = false;

    // Replaces the rows with the tasks of the file and makes it the list's file. A missing
    // file changes nothing. Throws EFileError when the file cannot be read; nothing is
    // changed then.
    void LoadTaskList(const QString& path);
    // Writes the rows to the file, replacing it as a whole, and makes it the list's file.
    // Throws EFileError when it cannot be written; the old file then stays as it was, and
    // the list keeps its file name and stays modified.
    void SaveTaskList(const QString& path);

public slots:
    void actFileNewExecute();
    void actFileOpenExecute();
    void actFileSaveExecute();
    void actFileSaveAsExecute();
    void actFileExitExecute();
    void actTaskAddExecute();
    void actTaskEditExecute();
    void actTaskDeleteExecute();
    void actTaskExecuteExecute();
    void actTaskSelectExecute();
    // In-place rename of the selected task's name (F2; a double click on a name does the same).
    void actTaskRenameExecute();
    // Each selected task one place up or down: the order of the Launch menu.
    void actTaskMoveUpExecute();
    void actTaskMoveDownExecute();

private:
    // False when the list had to be saved and could not be: the window then stays open.
    bool FormCloseQuery() override;

    // OK: a list with tasks but no file is saved under a name chosen first; cancelling that
    // keeps the window open.
    void acceptList();
    // Asks the question about a changed list; true when the step that asked may go on (No,
    // nothing to ask, or saved). A closed question, or a cancelled Save As, gives false.
    bool questionStep(const QString& question);
    // True when the list was written; false when Save As was cancelled. A failed write throws.
    bool saveStep();
    bool saveAs();
    // Ends an in-place rename being typed, so that the name counts before the list is used.
    void commitRename();
    void appendTask(const QString& scriptPath);
    void moveSelectedRows(int step);
    QTreeWidgetItem* selectedRow() const;
    QTreeWidgetItem* makeRow(const QString& name, const QString& scriptPath) const;

    std::unique_ptr<Ui::TfrmDLGListEditor> m_ui;
    QIcon m_rowIcon; // ilListNTabs_22px, image 0
};
