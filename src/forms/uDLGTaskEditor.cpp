// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uDLGTaskEditor.h"

#include "ui_uDLGTaskEditor.h"

#include "forms/uActionTable.h"
#include "forms/uAsk.h"
#include "forms/uChangeBar.h"
#include "forms/uEditorKeys.h"
#include "forms/uEditorMarkers.h"
#include "forms/uErrorReport.h"
#include "forms/uFileDrop.h"
#include "forms/uFormFrame.h"
#include "forms/uIcons.h"
#include "forms/uModalResult.h"
#include "forms/uScintillaText.h"
#include "forms/uSharedDialogs.h"
#include "platform/uTextFile.h"
#include "tasks/uFileTypes.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QShortcut>

#include <optional>

namespace {

const char* const CaptionPrefix = QT_TRANSLATE_NOOP("TfrmDLGTaskEditor", "pondrel :: Task Editor ::");

// Gutter margins from left to right. The separator is two one-pixel margins: white, then grey.
enum Margin { MarginBookmarks, MarginNumbers, MarginChanges, MarginSepWhite, MarginSepGrey, MarginFold, MarginCount };

using QSB = QsciScintillaBase;

// A fixed-pitch font 13 pixels high at this screen's resolution: QScintilla sizes fonts in points.
QFont EditorFont()
{
    QString family = QStringLiteral("Courier New");
    if (!QFontDatabase::families().contains(family))
        family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QFont font(family);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter, QFont::NoAntialias);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(13.0 * 72.0 / (dpi > 0 ? dpi : 96.0));
    return font;
}

// A quarter of the way from the paper to the text: light grey on white paper, dark grey on
// black.
QColor EdgeColour(const QPalette& colours)
{
    const QColor paper = colours.color(QPalette::Base);
    const QColor text = colours.color(QPalette::Text);
    const auto blend = [](int from, int to) { return from + (to - from) * 63 / 255; };
    return QColor(blend(paper.red(), text.red()), blend(paper.green(), text.green()), blend(paper.blue(), text.blue()));
}

// A gutter margin of one colour that shows the markers in markerMask.
void ColourMargin(QsciScintilla* ed, int margin, int width, int markerMask, const QColor& colour)
{
    ed->setMarginType(margin, QsciScintilla::SymbolMarginColor);
    ed->setMarginWidth(margin, width);
    ed->setMarginMarkerMask(margin, markerMask);
    ed->setMarginBackgroundColor(margin, colour);
}

// Runs one of the window's own file dialogs: the path chosen, with the platform's separators,
// or nothing when the dialog was cancelled.
std::optional<QString> ChosenPath(QFileDialog* dialog)
{
    dialog->setOption(QFileDialog::DontUseNativeDialog, !UseNativeFileDialogs());
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(chosen.constFirst());
}

// A script file is its lines, each followed by a line end (CR LF when written; CR LF, LF or
// a lone CR when read). The editor holds the same lines joined by LF, so the line end after
// the last line has no counterpart in the text, and an empty text could be no line or one
// empty line: oneEmptyLine says it is the latter.
struct TScriptText {
    QByteArray text;
    bool oneEmptyLine = false;
};

TScriptText ScriptText(const QByteArray& bytes)
{
    TScriptText script;
    if (!bytes.contains('\r')) { // LF only: the bytes are the text already
        script.text = bytes.endsWith('\n') ? bytes.chopped(1) : bytes;
    } else {
        script.text.reserve(bytes.size());
        textfile::forEachLine(bytes.constData(), bytes.size(), [&script](const char* line, qsizetype length) {
            script.text.append(line, length);
            script.text.append('\n');
        });
        script.text.chop(1);
    }
    script.oneEmptyLine = script.text.isEmpty() && !bytes.isEmpty();
    return script;
}

// The file of the editor's text. Lines listed in trimLines lose their trailing spaces and tabs.
QByteArray ScriptBytes(const char* text, qsizetype length, bool oneEmptyLine, const QList<int>& trimLines)
{
    QByteArray out;
    if (length == 0)
        return oneEmptyLine ? QByteArray("\r\n") : out;
    out.reserve(length + length / 16 + 2);
    int number = 0;
    const auto putLine = [&](const char* line, qsizetype size) {
        if (trimLines.contains(number++))
            while (size > 0 && (line[size - 1] == ' ' || line[size - 1] == '\t'))
                --size;
        out.append(line, size);
        out.append("\r\n", 2);
    };
    textfile::forEachLine(text, length, putLine);
    if (text[length - 1] == '\r' || text[length - 1] == '\n')
        putLine(text + length, 0);
    return out;
}

} // namespace

QString AppendBackslash(const QString& path)
{
    const QChar separator = QDir::separator();
    if (path.isEmpty() || path.endsWith(separator))
        return path;
    return path + separator;
}

TfrmDLGTaskEditor::TfrmDLGTaskEditor(QWidget* owner)
    : TModalForm(owner, formframe::EditorWindow)
    , m_ui(std::make_unique<Ui::frmDLGTaskEditor>())
{
    m_ui->setupUi(this);
    setWindowIcon(PondrelAppIcon());
    setWindowTitle(tr(CaptionPrefix));

    resize(formframe::FittedSize(*this, size(), owner));
    formframe::CentreOnScreen(*this, owner);
    setWindowState(Qt::WindowMaximized);

    setupActions();
    setupFileDialogs();
    setupEditor();
    setupKeys();
    m_ui->synEdit->setFocus();
}

TfrmDLGTaskEditor::~TfrmDLGTaskEditor() = default;

QsciScintilla* TfrmDLGTaskEditor::editor() const
{
    return m_ui->synEdit;
}

void TfrmDLGTaskEditor::setupActions()
{
    const QList<QAction*> actions = BindActions<TfrmDLGTaskEditor>(this,
        {
            { m_ui->actFileNew, "document-new", &TfrmDLGTaskEditor::actFileNewExecute },
            { m_ui->actFileOpen, "document-open", &TfrmDLGTaskEditor::actFileOpenExecute },
            { m_ui->actFileSave, "document-save", &TfrmDLGTaskEditor::actFileSaveExecute },
            { m_ui->actFileSaveAs, "document-save-as", &TfrmDLGTaskEditor::actFileSaveAsExecute },
            { m_ui->actInsertFilename, "text-x-generic", &TfrmDLGTaskEditor::actInsertFilenameExecute },
            { m_ui->actInsertDirectory, "folder", &TfrmDLGTaskEditor::actInsertDirectoryExecute },
            { m_ui->actEditCut, "edit-cut", &TfrmDLGTaskEditor::actEditCutExecute },
            { m_ui->actEditCopy, "edit-copy", &TfrmDLGTaskEditor::actEditCopyExecute },
            { m_ui->actEditPaste, "edit-paste", &TfrmDLGTaskEditor::actEditPasteExecute },
            { m_ui->actFileExit, "application-exit", &TfrmDLGTaskEditor::actFileExitExecute },
        });
    for (QAction* action : actions)
        action->setShortcutContext(Qt::WindowShortcut);

    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("popTaskScript"));
    popup->addAction(m_ui->actEditCut);
    popup->addAction(m_ui->actEditCopy);
    popup->addAction(m_ui->actEditPaste);
    popup->addSeparator();
    popup->addAction(m_ui->actInsertFilename);
    popup->addAction(m_ui->actInsertDirectory);
}

void TfrmDLGTaskEditor::setupFileDialogs()
{
    m_dlgFilename = new QFileDialog(this);
    m_dlgFilename->setObjectName(QStringLiteral("dlgFilename"));
    m_dlgFilename->setWindowTitle(tr("Insert Filename of existing file"));
    m_dlgFilename->setNameFilter(QtFileFilter(
        //: A file dialog's filter: only the part before "|" is translated.
        tr("Any File|*.*")));
    m_dlgFilename->setAcceptMode(QFileDialog::AcceptOpen);
    m_dlgFilename->setFileMode(QFileDialog::ExistingFile);
    m_dlgFilename->setViewMode(QFileDialog::Detail);

    m_dlgDir = new QFileDialog(this);
    m_dlgDir->setObjectName(QStringLiteral("dlgDir"));
    m_dlgDir->setWindowTitle(tr("Select Directory To Insert"));
    m_dlgDir->setAcceptMode(QFileDialog::AcceptOpen);
    m_dlgDir->setFileMode(QFileDialog::Directory);
    m_dlgDir->setOption(QFileDialog::ShowDirsOnly, true);
    m_dlgDir->setViewMode(QFileDialog::Detail);
}

void TfrmDLGTaskEditor::setupEditor()
{
    QsciScintilla* ed = m_ui->synEdit;
    ed->setUtf8(true);
    ed->setEolMode(QsciScintilla::EolUnix);
    ed->setFont(EditorFont());
    ed->SendScintilla(QSB::SCI_SETFONTQUALITY, QSB::SC_EFF_QUALITY_NON_ANTIALIASED);

    // Paper, text and selection follow the palette (QScintilla takes them from it); so do the
    // caret and the right edge, which it would draw black and light grey on any paper.
    const QPalette& colours = ed->palette();
    ed->setPaper(colours.color(QPalette::Base));
    ed->setColor(colours.color(QPalette::Text));
    ed->setSelectionBackgroundColor(colours.color(QPalette::Highlight));
    ed->setSelectionForegroundColor(colours.color(QPalette::HighlightedText));
    ed->setCaretForegroundColor(colours.color(QPalette::Text));
    ed->setEdgeMode(QsciScintilla::EdgeLine);
    ed->setEdgeColumn(90);
    ed->setEdgeColor(EdgeColour(colours));
    ed->setIndentationWidth(4);
    ed->setTabWidth(8);
    ed->setIndentationsUseTabs(false);
    ed->setAutoIndent(true);
    ed->setWhitespaceVisibility(QsciScintilla::WsInvisible);
    ed->setCaretLineVisible(false);
    ed->SendScintilla(QSB::SCI_SETVIRTUALSPACEOPTIONS, QSB::SCVS_USERACCESSIBLE | QSB::SCVS_RECTANGULARSELECTION);
    connect(ed, &QsciScintilla::textChanged, this, [this, ed] {
        if (ed->length() > 0)
            m_oneEmptyLine = false;
    });

    // Matching brackets in bold, in the text's own colours.
    ed->setBraceMatching(QsciScintilla::StrictBraceMatch);
    ed->setMatchedBraceForegroundColor(ed->color());
    ed->setMatchedBraceBackgroundColor(ed->paper());
    ed->setUnmatchedBraceForegroundColor(ed->color());
    ed->setUnmatchedBraceBackgroundColor(ed->paper());
    ed->SendScintilla(QSB::SCI_STYLESETBOLD, QSB::STYLE_BRACELIGHT, 1L);

    // Scroll bars only when needed: the horizontal one follows the widest line seen.
    ed->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ed->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ed->setScrollWidth(1);
    ed->setScrollWidthTracking(true);

    setupGutter();

    // No text to undo back into when the window opens.
    ed->SendScintilla(QSB::SCI_EMPTYUNDOBUFFER);
    ed->setModified(false);

    m_changeBar = new TChangeBar(ed);

    // QScintilla takes a drop of files only to announce it (SCN_URIDROPPED), and shows no drop
    // caret for it: taken here. Any local path can go in, unless its name holds a line break.
    new TFileDrop(
        ed->viewport(), [](const QString&, QString&) { return true; },
        [this](const QStringList& paths, const QPoint& at) { insertDroppedPaths(paths, at); }, true);
}

void TfrmDLGTaskEditor::insertDroppedPaths(const QStringList& paths, const QPoint& at)
{
    // Each path as Insert Filename or Insert Directory would put it, on a line of its own:
    // text before or after the drop point on its line stays on lines of their own.
    QStringList lines;
    for (const QString& path : paths)
        lines.append(QFileInfo(path).isDir() ? AppendBackslash(path) : path);
    QsciScintilla* ed = m_ui->synEdit;
    const long position = ed->SendScintilla(QSB::SCI_POSITIONFROMPOINT, long(at.x()), long(at.y()));
    const long line = ed->SendScintilla(QSB::SCI_LINEFROMPOSITION, position);
    if (position > ed->SendScintilla(QSB::SCI_POSITIONFROMLINE, line))
        lines.prepend(QString());
    if (position < ed->SendScintilla(QSB::SCI_GETLINEENDPOSITION, line))
        lines.append(QString());
    ed->SendScintilla(QSB::SCI_SETEMPTYSELECTION, position);
    insertText(lines.join(u'\n'));
    setModified(true);
    ed->setFocus();
}

// Bookmarks, line numbers, change bar, separator, fold marks.
void TfrmDLGTaskEditor::setupGutter()
{
    QsciScintilla* ed = m_ui->synEdit;
    ed->setMargins(MarginCount);
    ed->setMarginType(MarginBookmarks, QsciScintilla::SymbolMargin);
    ed->setMarginWidth(MarginBookmarks, 24);
    ed->setMarginMarkerMask(MarginBookmarks, BookmarkMask);
    for (int n = 0; n < BookmarkCount; ++n) {
        ed->markerDefine(char('0' + n), n);
        ed->setMarkerForegroundColor(palette().color(QPalette::Text), n);
        ed->setMarkerBackgroundColor(palette().color(QPalette::Base), n);
    }

    ed->setMarginType(MarginNumbers, QsciScintilla::NumberMargin);
    ed->setMarginMarkerMask(MarginNumbers, 0);
    ed->setMarginsBackgroundColor(palette().color(QPalette::Button));
    ed->setMarginsForegroundColor(palette().color(QPalette::ButtonText));
    // Wide enough for the number of the last line, and never narrower than two digits.
    const auto fitNumbers = [ed] {
        const int digits = qMax(2, int(QString::number(ed->lines()).size()));
        const QByteArray sample(digits, '9');
        const long width = scintilla::sendText(*ed, QSB::SCI_TEXTWIDTH, QSB::STYLE_LINENUMBER, sample.constData()) + 3;
        ed->setMarginWidth(MarginNumbers, int(qMax(17L, width)));
    };
    fitNumbers();
    connect(ed, &QsciScintilla::linesChanged, this, fitNumbers);

    ColourMargin(ed, MarginChanges, 4, ChangeMask, palette().color(QPalette::Button));
    ed->markerDefine(QsciScintilla::FullRectangle, MarkChanged);
    ed->setMarkerBackgroundColor(QColor(252, 233, 0), MarkChanged);
    ed->markerDefine(QsciScintilla::FullRectangle, MarkSaved);
    ed->setMarkerBackgroundColor(QColor(0, 128, 0), MarkSaved);
    ed->markerDefine(QsciScintilla::Invisible, MarkTrim);

    ColourMargin(ed, MarginSepWhite, 1, 0, Qt::white);
    ColourMargin(ed, MarginSepGrey, 1, 0, Qt::gray);

    ed->setFolding(QsciScintilla::BoxedTreeFoldStyle, MarginFold);
    ed->setMarginWidth(MarginFold, 10);
    ed->setFoldMarginColors(Qt::gray, Qt::gray);
}

void TfrmDLGTaskEditor::setupKeys()
{
    auto* popup = findChild<QMenu*>(QStringLiteral("popTaskScript"));
    new TEditorKeys(m_ui->synEdit, popup, [this] { m_ui->actInsertFilename->trigger(); });
    // Escape is in no table of this window, so it must not close it the way QDialog's Escape
    // would (through the close query, like Exit).
    new QShortcut(QKeySequence(Qt::Key_Escape), this);
}

bool TfrmDLGTaskEditor::isModified() const
{
    return m_forcedModified || m_ui->synEdit->isModified();
}

void TfrmDLGTaskEditor::setModified(bool modified)
{
    m_forcedModified = modified;
    if (!modified)
        m_ui->synEdit->setModified(false);
}

void TfrmDLGTaskEditor::updateCaption()
{
    setWindowTitle(
        tr(CaptionPrefix) + QLatin1Char(' ') + filetypes::LastPathPart(ScriptFileName, filetypes::WindowsSeparators));
}

void TfrmDLGTaskEditor::LoadTaskScript(const QString& fileName)
{
    const TScriptText script = ScriptText(textfile::readBytes(fileName));
    const QByteArray& text = script.text;

    QsciScintilla* ed = m_ui->synEdit;
    m_changeBar->restart([ed, &text] {
        ed->SendScintilla(QSB::SCI_SETUNDOCOLLECTION, 0L);
        ed->SendScintilla(QSB::SCI_CLEARALL);
        scintilla::sendText(*ed, QSB::SCI_APPENDTEXT, std::size_t(text.size()), text.constData());
        ed->SendScintilla(QSB::SCI_SETUNDOCOLLECTION, 1L);
        ed->SendScintilla(QSB::SCI_EMPTYUNDOBUFFER);
        ed->SendScintilla(QSB::SCI_GOTOPOS, 0L);
    });

    m_oneEmptyLine = script.oneEmptyLine;
    ScriptFileName = fileName;
    setModified(false);
    updateCaption();
}

void TfrmDLGTaskEditor::SaveTaskScript(const QString& fileName)
{
    QsciScintilla* ed = m_ui->synEdit;
    const QList<int> trimLines = m_changeBar->trimLines();
    const long length = ed->SendScintilla(QSB::SCI_GETLENGTH);
    const char* text = scintilla::characterPointer(*ed);
    textfile::writeBytes(fileName, ScriptBytes(text, length, m_oneEmptyLine, trimLines));
    ScriptFileName = fileName;

    // The editor shows what the file holds, the caret's own line included; the caret
    // keeps its column in virtual space, so that typing goes on where it was.
    const long caret = ed->SendScintilla(QSB::SCI_GETCURRENTPOS);
    const long caretColumn
        = ed->SendScintilla(QSB::SCI_GETCOLUMN, caret) + ed->SendScintilla(QSB::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0);
    const long caretLine = ed->SendScintilla(QSB::SCI_LINEFROMPOSITION, caret);
    m_changeBar->trim(trimLines);
    if (trimLines.contains(int(caretLine)) && ed->SendScintilla(QSB::SCI_GETSELECTIONEMPTY))
        placeCaretAt(caretLine, caretColumn);
    m_changeBar->markSaved();
    setModified(false);
    updateCaption();
}

void TfrmDLGTaskEditor::placeCaretAt(long line, long column)
{
    QsciScintilla* ed = m_ui->synEdit;
    const long lineEnd = ed->SendScintilla(QSB::SCI_GETLINEENDPOSITION, line);
    const long endColumn = ed->SendScintilla(QSB::SCI_GETCOLUMN, lineEnd);
    if (column <= endColumn)
        return;
    ed->SendScintilla(QSB::SCI_SETEMPTYSELECTION, lineEnd);
    ed->SendScintilla(QSB::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, column - endColumn);
    ed->SendScintilla(QSB::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, column - endColumn);
}

void TfrmDLGTaskEditor::insertText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    scintilla::sendText(*m_ui->synEdit, QSB::SCI_REPLACESEL, bytes.constData());
}

bool TfrmDLGTaskEditor::fileSave()
{
    if (ScriptFileName.isEmpty())
        return fileSaveAs();
    SaveTaskScript(ScriptFileName);
    return true;
}

bool TfrmDLGTaskEditor::fileSaveAs()
{
    TSharedFileDialog& dialog = dlgSaveTaskScript();
    if (!dialog.execute(this))
        return false;
    SaveTaskScript(dialog.fileName());
    return true;
}

bool TfrmDLGTaskEditor::saveFirst(const QString& question)
{
    return AskSaveFirst(
        question, isModified(), !ScriptFileName.isEmpty(), m_ui->synEdit->length() == 0, [this] { return fileSave(); });
}

void TfrmDLGTaskEditor::actFileNewExecute()
{
    errorreport::Guarded([this] {
        // New always asks whether to clear; changed work is then offered for saving.
        if (AskUser(tr("Are you sure, this will clear the current task?")) != mrYes
            || !saveFirst(tr("File has changed, save first?")))
            return;
        QsciScintilla* ed = m_ui->synEdit;
        m_changeBar->restart([ed] {
            ed->SendScintilla(QSB::SCI_CLEARALL);
            ed->SendScintilla(QSB::SCI_EMPTYUNDOBUFFER);
        });
        ScriptFileName.clear();
        m_oneEmptyLine = false;
        setModified(false);
    });
}

void TfrmDLGTaskEditor::actFileOpenExecute()
{
    errorreport::Guarded([this] {
        if (!saveFirst(tr("Editor has changed, save first?")))
            return;
        TSharedFileDialog& dialog = dlgOpenTaskScript();
        if (dialog.execute(this))
            LoadTaskScript(dialog.fileName());
    });
}

void TfrmDLGTaskEditor::actFileSaveExecute()
{
    errorreport::Guarded([this] { fileSave(); });
}

void TfrmDLGTaskEditor::actFileSaveAsExecute()
{
    errorreport::Guarded([this] { fileSaveAs(); });
}

void TfrmDLGTaskEditor::actInsertFilenameExecute()
{
    errorreport::Guarded([this] {
        if (const std::optional<QString> file = ChosenPath(m_dlgFilename)) {
            insertText(*file);
            setModified(true);
        }
    });
}

void TfrmDLGTaskEditor::actInsertDirectoryExecute()
{
    errorreport::Guarded([this] {
        if (const std::optional<QString> folder = ChosenPath(m_dlgDir)) {
            insertText(AppendBackslash(*folder));
            setModified(true);
        }
    });
}

void TfrmDLGTaskEditor::actEditCutExecute()
{
    errorreport::Guarded([this] {
        m_ui->synEdit->cut();
        setModified(true);
    });
}

void TfrmDLGTaskEditor::actEditCopyExecute()
{
    errorreport::Guarded([this] { m_ui->synEdit->copy(); });
}

void TfrmDLGTaskEditor::actEditPasteExecute()
{
    errorreport::Guarded([this] {
        m_ui->synEdit->paste();
        setModified(true);
    });
}

void TfrmDLGTaskEditor::actFileExitExecute()
{
    close();
}

bool TfrmDLGTaskEditor::FormCloseQuery()
{
    // A failed or cancelled save keeps the window open, so the text can still be saved elsewhere.
    bool mayClose = false;
    errorreport::Guarded([this, &mayClose] { mayClose = saveFirst(tr("File has changed, save before close?")); });
    return mayClose;
}
