// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

// A file dialog that the editors share. Each use sets its title, filter and (for saving)
// default extension; everything else, such as the file chosen last, carries over to the
// next use. The Qt dialog behind it is built on first use and lives to the end.
class TSharedFileDialog final {
public:
    enum class Kind { Open, Save };
    explicit TSharedFileDialog(Kind kind);
    ~TSharedFileDialog();

    void setTitle(const QString& title);
    // "Description|*.ext" pairs, as the editors give them.
    void setFilter(const QString& filter);
    // ".pnts": added to a typed name that has no extension.
    void setDefaultExtension(const QString& extension);

    // Shows the dialog modally; true when the user confirmed a file.
    bool execute(QWidget* parent = nullptr);
    // The full path of the file chosen last.
    QString fileName() const;

    // The Qt dialog, for tests that drive it (null before the first use).
    QFileDialog* dialog() const { return m_dialog.get(); }

    // Destroys the Qt dialog; done when the application object goes away.
    void release();

private:
    QFileDialog& ensureDialog();
    void offerLastFile(QFileDialog& dialog) const;

    Kind m_kind;
    QString m_title;
    QString m_filter;
    QString m_defaultExtension;
    QString m_fileName;
    std::unique_ptr<QFileDialog> m_dialog;
};

// The application's two shared dialogs, available with or without a tray window.
TSharedFileDialog& dlgOpen();
TSharedFileDialog& dlgSave();

// The same dialogs set up for a task script: one to load, and a name to save under (".pnts"
// is added to a bare name). Both editors use them, so they always look the same.
TSharedFileDialog& dlgOpenTaskScript();
TSharedFileDialog& dlgSaveTaskScript();

// "Description|*.ext|..." to Qt's "Description (*.ext);;..." form.
QString QtFileFilter(const QString& filter);

// Qt's own dialogs instead of the desktop's, so that tests can drive them; set before use.
void SetUseNativeFileDialogs(bool useNative);
bool UseNativeFileDialogs();
