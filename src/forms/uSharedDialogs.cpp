// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uSharedDialogs.h"

#include "tasks/uFileTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

namespace {
bool g_useNativeDialogs = true;

// Widgets must go before the application object does.
void releaseSharedDialogs()
{
    dlgOpen().release();
    dlgSave().release();
}
} // namespace

void SetUseNativeFileDialogs(bool useNative)
{
    g_useNativeDialogs = useNative;
}

bool UseNativeFileDialogs()
{
    return g_useNativeDialogs;
}

namespace {
// The patterns of one "*.a;*.b" entry, as Qt's dialog takes them.
QStringList qtPatterns(const QString& patterns)
{
    // "*.*" means every file on Windows; Qt's dialog would want a dot in the name.
    if (patterns == QLatin1String("*.*"))
        return { QStringLiteral("*") };
    return patterns.split(u';', Qt::SkipEmptyParts);
}

// Whether the file's name is one that some entry of the filter lists.
bool fitsFilter(const QString& fileName, const QString& filter)
{
    const QString name = QFileInfo(fileName).fileName();
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        for (const QString& pattern : qtPatterns(parts.at(i))) {
            const auto wildcard = QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive);
            if (wildcard.match(name).hasMatch())
                return true;
        }
    }
    return false;
}
} // namespace

QString QtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.append(QStringLiteral("%1 (%2)").arg(parts.at(i), qtPatterns(parts.at(i + 1)).join(u' ')));
    return entries.join(QStringLiteral(";;"));
}

TSharedFileDialog::TSharedFileDialog(Kind kind)
    : m_kind(kind)
{
}

TSharedFileDialog::~TSharedFileDialog() = default;

void TSharedFileDialog::setTitle(const QString& title)
{
    m_title = title;
}

void TSharedFileDialog::setFilter(const QString& filter)
{
    m_filter = filter;
}

void TSharedFileDialog::setDefaultExtension(const QString& extension)
{
    m_defaultExtension = extension;
}

QFileDialog& TSharedFileDialog::ensureDialog()
{
    if (!m_dialog) {
        static const bool cleanupRegistered = (qAddPostRoutine(releaseSharedDialogs), true);
        Q_UNUSED(cleanupRegistered);
        m_dialog = std::make_unique<QFileDialog>();
        m_dialog->setObjectName(m_kind == Kind::Open ? QStringLiteral("dlgOpen") : QStringLiteral("dlgSave"));
        m_dialog->setViewMode(QFileDialog::Detail);
        if (m_kind == Kind::Open) {
            m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
            m_dialog->setFileMode(QFileDialog::ExistingFile);
        } else {
            m_dialog->setAcceptMode(QFileDialog::AcceptSave);
            m_dialog->setFileMode(QFileDialog::AnyFile);
        }
    }
    m_dialog->setOption(QFileDialog::DontUseNativeDialog, !g_useNativeDialogs);
    return *m_dialog;
}

bool TSharedFileDialog::execute(QWidget* parent)
{
    QFileDialog& dialog = ensureDialog();
    dialog.setParent(parent, dialog.windowFlags());
    dialog.setWindowTitle(m_title);
    dialog.setNameFilter(QtFileFilter(m_filter));
    dialog.setDefaultSuffix(m_defaultExtension); // Qt drops the leading dot itself
    offerLastFile(dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    dialog.setParent(nullptr, dialog.windowFlags());
    if (accepted)
        m_fileName = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    return accepted;
}

// The file chosen last is offered again only when it is of the kind asked for now: a task
// script's name under a task list filter would invite overwriting the script. Its folder
// is the starting point either way.
void TSharedFileDialog::offerLastFile(QFileDialog& dialog) const
{
    if (m_fileName.isEmpty())
        return;
    if (fitsFilter(m_fileName, m_filter)) {
        dialog.selectFile(m_fileName);
        return;
    }
    dialog.setDirectory(QFileInfo(m_fileName).absolutePath());
    if (auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        nameBox->clear();
}

void TSharedFileDialog::release()
{
    m_dialog.reset();
}

QString TSharedFileDialog::fileName() const
{
    return m_fileName;
}

TSharedFileDialog& dlgOpen()
{
    static TSharedFileDialog dialog(TSharedFileDialog::Kind::Open);
    return dialog;
}

TSharedFileDialog& dlgSave()
{
    static TSharedFileDialog dialog(TSharedFileDialog::Kind::Save);
    return dialog;
}

TSharedFileDialog& dlgOpenTaskScript()
{
    TSharedFileDialog& dialog = dlgOpen();
    dialog.setTitle(QCoreApplication::translate("TSharedFileDialog", "Load Task Script..."));
    dialog.setFilter(filetypes::TaskScriptFilter());
    return dialog;
}

TSharedFileDialog& dlgSaveTaskScript()
{
    TSharedFileDialog& dialog = dlgSave();
    dialog.setTitle(QCoreApplication::translate("TSharedFileDialog", "Save Task Script As..."));
    dialog.setFilter(filetypes::TaskScriptFilter());
    dialog.setDefaultExtension(filetypes::TaskScriptExtension);
    return dialog;
}
