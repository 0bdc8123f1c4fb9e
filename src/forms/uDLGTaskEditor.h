// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "forms/uModalForm.h"

#include <QString>

#include <memory>

class QAction;
class QCloseEvent;
class QFileDialog;
class QMenu;
class QPoint;
class QsciScintilla;
class TChangeBar;

namespace Ui {
class frmDLGTaskEditor;
}

// The task script editor: a window-filling plain-text editor for one script, shown
// modally with exec() and destroyed by whoever showed it.
class TfrmDLGTaskEditor final : public TModalForm {
    Q_OBJECT

public:
    explicit TfrmDLGTaskEditor(QWidget* owner = nullptr);
    ~TfrmDLGTaskEditor() override;

    // Full path of the script being edited; empty while the text has no file. Writing it
    // changes nothing else: nothing is loaded and the caption stays.
    QString ScriptFileName;

    // Replaces the text with the file's lines (bytes taken as UTF-8, a byte-order mark kept
    // in the first line), names the window after the file and clears the modified flag.
    // Throws EFileError ("Unable to open file ...") and then changes nothing.
    void LoadTaskScript(const QString& fileName);

    // Writes every line followed by CR LF, then makes the file the script's. The old file is
    // replaced as a whole, so a failed save leaves it intact. Throws EFileError ("Unable to
    // create file ..."); ScriptFileName, the text, caption and modified flag then stay as
    // they were.
    void SaveTaskScript(const QString& fileName);

    // The editor component and the file dialogs of this window, for tests and callers that
    // need to look inside.
    QsciScintilla* editor() const;
    QFileDialog* filenameDialog() const { return m_dlgFilename; }
    QFileDialog* directoryDialog() const { return m_dlgDir; }

    // Whether the text changed since it was loaded or saved.
    bool isModified() const;

public slots:
    void actFileNewExecute();
    void actFileOpenExecute();
    void actFileSaveExecute();
    void actFileSaveAsExecute();
    void actInsertFilenameExecute();
    void actInsertDirectoryExecute();
    void actEditCutExecute();
    void actEditCopyExecute();
    void actEditPasteExecute();
    void actFileExitExecute();

private:
    // Asks to save a changed script; true when the window may close. Every way of closing
    // (Exit, close box, system menu) asks here.
    bool FormCloseQuery() override;

    void setupActions();
    void setupEditor();
    void setupGutter();
    void setupKeys();
    void setupFileDialogs();
    void updateCaption();
    void insertText(const QString& text);
    // Files and folders dropped at a point of the text: their paths there, one per line.
    void insertDroppedPaths(const QStringList& paths, const QPoint& at);
    // Puts the caret at the column of the line, past its end in virtual space if need be.
    void placeCaretAt(long line, long column);
    void setModified(bool modified);
    // Save and Save As without the error net; the handlers and the close query add it. True
    // when the text was written, false when Save As was cancelled; a failed write throws.
    bool fileSave();
    bool fileSaveAs();
    // Asks the question about changed work that a step would drop; true when the step may go
    // on (No, nothing to ask, or saved), false when the question was closed or the save
    // cancelled.
    bool saveFirst(const QString& question);

    std::unique_ptr<Ui::frmDLGTaskEditor> m_ui;
    QFileDialog* m_dlgFilename = nullptr;
    QFileDialog* m_dlgDir = nullptr;
    TChangeBar* m_changeBar = nullptr;
    // Commands such as Cut mark the text changed even when they changed nothing.
    bool m_forcedModified = false;
    // The empty text stands for one empty line (ScriptText); typing ends it.
    bool m_oneEmptyLine = false;
};

// Appends the platform's directory separator unless the path already ends with one
// (a root such as "/" or "C:\" gets no second one).
QString AppendBackslash(const QString& path);
