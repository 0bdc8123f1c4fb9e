// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uDLGTaskEditor.h"

#include "ui_uDLGTaskEditor.h"

#include "forms/uAsk.h"
#include "forms/uErrorReport.h"
#include "forms/uIcons.h"
#include "forms/uModalResult.h"
#include "forms/uSharedDialogs.h"
#include "platform/uTextFile.h"

#include <Qsci/qsciscintilla.h>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>

#include <array>
#include <functional>

namespace {

const QString CaptionPrefix = QStringLiteral("pondrel :: Task Editor ::");

// Marker numbers. 0..9 are the bookmarks, shown with their digit.
constexpr int MarkChanged = 10; // changed since the last save
constexpr int MarkSaved = 11; // changed, and saved since
constexpr int MarkTrim = 12; // edited line whose trailing spaces go when the caret leaves it
constexpr int BookmarkMask = 0x3FF;
constexpr int ChangeMask = (1 << MarkChanged) | (1 << MarkSaved);

// Gutter margins from left to right. The separator is two one-pixel margins: white, then grey.
enum Margin { MarginBookmarks, MarginNumbers, MarginChanges, MarginSepWhite, MarginSepGrey, MarginFold, MarginCount };

constexpr int IndicatorMarkup = 8;

// The text after the last "\", "/" or ":".
QString NamePart(const QString& fileName)
{
    for (qsizetype i = fileName.size() - 1; i >= 0; --i) {
        const QChar c = fileName.at(i);
        if (c == u'\\' || c == u'/' || c == u':')
            return fileName.mid(i + 1);
    }
    return fileName;
}

// CR LF and lone CR become LF; one line end after the last line makes no extra line.
QByteArray NormaliseLineEnds(QByteArray bytes)
{
    if (bytes.contains('\r')) {
        char* out = bytes.data();
        const char* in = out;
        const char* const end = in + bytes.size();
        while (in < end) {
            const char c = *in++;
            if (c == '\r') {
                *out++ = '\n';
                if (in < end && *in == '\n')
                    ++in;
            } else {
                *out++ = c;
            }
        }
        bytes.truncate(out - bytes.data());
    }
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    return bytes;
}

// The file's bytes: every line followed by CR LF, the last too; an empty text is an empty file.
// Lines listed in trimLines lose their trailing spaces and tabs.
QByteArray ScriptBytes(const char* text, qsizetype length, const QList<int>& trimLines)
{
    QByteArray out;
    if (length == 0)
        return out;
    out.reserve(length + length / 16 + 2);
    int line = 0;
    qsizetype start = 0;
    auto flushLine = [&](qsizetype end) {
        qsizetype stop = end;
        if (trimLines.contains(line))
            while (stop > start && (text[stop - 1] == ' ' || text[stop - 1] == '\t'))
                --stop;
        out.append(text + start, stop - start);
        out.append("\r\n", 2);
        ++line;
    };
    for (qsizetype i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        flushLine(i);
        if (c == '\r' && i + 1 < length && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    flushLine(length);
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

// The keystroke table of the editor component. Every key of the table is caught here, ahead
// of QScintilla's own bindings, and runs its command on the Scintilla API.
class TEditorKeys final : public QObject {
public:
    TEditorKeys(QsciScintilla* editor, QMenu* popup, std::function<void()> insertFilename);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class SelMode { Normal, Column, Line };
    using Command = std::function<void()>;

    long send(unsigned int msg, unsigned long wParam = 0, long lParam = 0) const
    {
        return m_editor->SendScintilla(msg, wParam, lParam);
    }
    void bind(int key, Qt::KeyboardModifiers modifiers, Command command);
    void bindMove(int key, Qt::KeyboardModifiers modifiers, int plain, int extend, int rectExtend);
    void buildTable();

    int currentLine() const;
    int firstVisibleLine() const;
    int lastVisibleLine() const;
    void moveToLine(int line, bool extend);
    void rectExtendTo(long pos);
    void afterExtend();
    void setSelectionMode(SelMode mode);
    void smartTab();
    void shiftTab();
    void blockIndent(int delta);
    void setBookmark(int n);
    void gotoBookmark(int n);
    void foldLevel(int level);
    void foldCurrent(bool fold);
    void toggleMarkup();
    void matchBracket();

    static int keyOf(const QKeyEvent* event);

    QsciScintilla* m_editor;
    QMenu* m_popup;
    std::function<void()> m_insertFilename;
    QHash<int, Command> m_table;
    SelMode m_selMode = SelMode::Normal;
    std::array<int, 10> m_bookmarkColumn {};
    bool m_markup = false;

public:
    void updateMarkup();
};

TEditorKeys::TEditorKeys(QsciScintilla* editor, QMenu* popup, std::function<void()> insertFilename)
    : QObject(editor)
    , m_editor(editor)
    , m_popup(popup)
    , m_insertFilename(std::move(insertFilename))
{
    buildTable();
}

// Shift with a digit arrives as the shifted symbol on many layouts; the table speaks of digits.
int TEditorKeys::keyOf(const QKeyEvent* event)
{
    static const QString shiftedDigits = QStringLiteral(")!@#$%^&*(");
    int key = event->key();
    const Qt::KeyboardModifiers modifiers
        = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if ((modifiers & Qt::ShiftModifier) && key >= 0x20 && key < 0x7F) {
        const qsizetype digit = shiftedDigits.indexOf(QChar(key));
        if (digit >= 0)
            key = Qt::Key_0 + int(digit);
    }
    if (key == Qt::Key_Backtab)
        key = Qt::Key_Tab;
    return QKeyCombination(modifiers, Qt::Key(key)).toCombined();
}

void TEditorKeys::bind(int key, Qt::KeyboardModifiers modifiers, Command command)
{
    m_table.insert(QKeyCombination(modifiers, Qt::Key(key)).toCombined(), std::move(command));
}

// A caret move, its Shift form that extends the selection, and the Shift form's variant for
// column selection mode.
void TEditorKeys::bindMove(int key, Qt::KeyboardModifiers modifiers, int plain, int extend, int rectExtend)
{
    bind(key, modifiers, [this, plain] { send(plain); });
    if (extend == 0)
        return;
    bind(key, modifiers | Qt::ShiftModifier, [this, extend, rectExtend] {
        if (m_selMode == SelMode::Column && rectExtend != 0)
            send(rectExtend);
        else
            send(extend);
        afterExtend();
    });
}

void TEditorKeys::buildTable()
{
    using QSB = QsciScintillaBase;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;

    // Caret movement.
    bindMove(Qt::Key_Up, none, QSB::SCI_LINEUP, QSB::SCI_LINEUPEXTEND, QSB::SCI_LINEUPRECTEXTEND);
    bindMove(Qt::Key_Down, none, QSB::SCI_LINEDOWN, QSB::SCI_LINEDOWNEXTEND, QSB::SCI_LINEDOWNRECTEXTEND);
    bindMove(Qt::Key_Left, none, QSB::SCI_CHARLEFT, QSB::SCI_CHARLEFTEXTEND, QSB::SCI_CHARLEFTRECTEXTEND);
    bindMove(Qt::Key_Right, none, QSB::SCI_CHARRIGHT, QSB::SCI_CHARRIGHTEXTEND, QSB::SCI_CHARRIGHTRECTEXTEND);
    bindMove(Qt::Key_PageDown, none, QSB::SCI_PAGEDOWN, QSB::SCI_PAGEDOWNEXTEND, QSB::SCI_PAGEDOWNRECTEXTEND);
    bindMove(Qt::Key_PageUp, none, QSB::SCI_PAGEUP, QSB::SCI_PAGEUPEXTEND, QSB::SCI_PAGEUPRECTEXTEND);
    bindMove(Qt::Key_Home, none, QSB::SCI_HOME, QSB::SCI_HOMEEXTEND, QSB::SCI_HOMERECTEXTEND);
    bindMove(Qt::Key_End, none, QSB::SCI_LINEEND, QSB::SCI_LINEENDEXTEND, QSB::SCI_LINEENDRECTEXTEND);
    bindMove(Qt::Key_Left, ctrl, QSB::SCI_WORDLEFT, QSB::SCI_WORDLEFTEXTEND, 0);
    bindMove(Qt::Key_Right, ctrl, QSB::SCI_WORDRIGHT, QSB::SCI_WORDRIGHTEXTEND, 0);
    bindMove(Qt::Key_Home, ctrl, QSB::SCI_DOCUMENTSTART, QSB::SCI_DOCUMENTSTARTEXTEND, 0);
    bindMove(Qt::Key_End, ctrl, QSB::SCI_DOCUMENTEND, QSB::SCI_DOCUMENTENDEXTEND, 0);
    bind(Qt::Key_PageDown, ctrl, [this] { moveToLine(lastVisibleLine(), false); });
    bind(Qt::Key_PageDown, ctrl | shift, [this] { moveToLine(lastVisibleLine(), true); });
    bind(Qt::Key_PageUp, ctrl, [this] { moveToLine(firstVisibleLine(), false); });
    bind(Qt::Key_PageUp, ctrl | shift, [this] { moveToLine(firstVisibleLine(), true); });
    bind(Qt::Key_Up, ctrl, [this] { send(QSB::SCI_LINESCROLLUP); });
    bind(Qt::Key_Down, ctrl, [this] { send(QSB::SCI_LINESCROLLDOWN); });

    // Column selection.
    const Qt::KeyboardModifiers shiftAlt = shift | alt;
    bind(Qt::Key_Up, shiftAlt, [this] { send(QSB::SCI_LINEUPRECTEXTEND); });
    bind(Qt::Key_Down, shiftAlt, [this] { send(QSB::SCI_LINEDOWNRECTEXTEND); });
    bind(Qt::Key_Left, shiftAlt, [this] { send(QSB::SCI_CHARLEFTRECTEXTEND); });
    bind(Qt::Key_Right, shiftAlt, [this] { send(QSB::SCI_CHARRIGHTRECTEXTEND); });
    bind(Qt::Key_PageDown, shiftAlt, [this] { send(QSB::SCI_PAGEDOWNRECTEXTEND); });
    bind(Qt::Key_PageUp, shiftAlt, [this] { send(QSB::SCI_PAGEUPRECTEXTEND); });
    bind(Qt::Key_Home, shiftAlt, [this] { send(QSB::SCI_HOMERECTEXTEND); });
    bind(Qt::Key_End, shiftAlt, [this] { send(QSB::SCI_LINEENDRECTEXTEND); });
    const Qt::KeyboardModifiers ctrlShiftAlt = ctrl | shift | alt;
    bind(Qt::Key_PageDown, ctrlShiftAlt, [this] {
        rectExtendTo(
            send(QSB::SCI_FINDCOLUMN, lastVisibleLine(), send(QSB::SCI_GETCOLUMN, send(QSB::SCI_GETCURRENTPOS))));
    });
    bind(Qt::Key_PageUp, ctrlShiftAlt, [this] {
        rectExtendTo(
            send(QSB::SCI_FINDCOLUMN, firstVisibleLine(), send(QSB::SCI_GETCOLUMN, send(QSB::SCI_GETCURRENTPOS))));
    });
    bind(Qt::Key_Home, ctrlShiftAlt, [this] { rectExtendTo(0); });
    bind(Qt::Key_End, ctrlShiftAlt, [this] { rectExtendTo(send(QSB::SCI_GETLENGTH)); });

    // Editing.
    bind(Qt::Key_Insert, none, [this] { send(QSB::SCI_EDITTOGGLEOVERTYPE); });
    bind(Qt::Key_Insert, ctrl, [this] { send(QSB::SCI_COPY); });
    bind(Qt::Key_Insert, shift, [this] { send(QSB::SCI_PASTE); });
    bind(Qt::Key_Delete, none, [this] { send(QSB::SCI_CLEAR); });
    bind(Qt::Key_Delete, shift, [this] { send(QSB::SCI_CUT); });
    bind(Qt::Key_Backspace, none, [this] { send(QSB::SCI_DELETEBACK); });
    bind(Qt::Key_Backspace, shift, [this] { send(QSB::SCI_DELETEBACK); });
    bind(Qt::Key_Backspace, ctrl, [this] { send(QSB::SCI_DELWORDLEFT); });
    bind(Qt::Key_Backspace, alt, [this] { send(QSB::SCI_UNDO); });
    bind(Qt::Key_Backspace, shiftAlt, [this] { send(QSB::SCI_REDO); });
    bind(Qt::Key_Return, none, [this] { send(QSB::SCI_NEWLINE); });
    bind(Qt::Key_Enter, Qt::KeypadModifier, [this] { send(QSB::SCI_NEWLINE); });
    bind(Qt::Key_A, ctrl, [this] { send(QSB::SCI_SETSEL, 0, send(QSB::SCI_GETLENGTH)); });
    bind(Qt::Key_I, ctrl | shift, [this] { blockIndent(+1); });
    bind(Qt::Key_M, ctrl, [this] { send(QSB::SCI_NEWLINE); });
    bind(Qt::Key_T, ctrl, [this] { send(QSB::SCI_DELWORDRIGHT); });
    bind(Qt::Key_U, ctrl | shift, [this] { blockIndent(-1); });
    bind(Qt::Key_Y, ctrl, [this] { send(QSB::SCI_LINEDELETE); });
    bind(Qt::Key_Y, ctrl | shift, [this] { send(QSB::SCI_DELLINERIGHT); });
    bind(Qt::Key_Z, ctrl, [this] { send(QSB::SCI_UNDO); });
    bind(Qt::Key_Z, ctrl | shift, [this] { send(QSB::SCI_REDO); });
    bind(Qt::Key_Tab, none, [this] { smartTab(); });
    bind(Qt::Key_Tab, shift, [this] { shiftTab(); });
    // Ctrl+X, Ctrl+C, Ctrl+V and Ctrl+N are left to the window's actions (see eventFilter).

    // Selection modes and markup.
    bind(Qt::Key_N, ctrl | shift, [this] { setSelectionMode(SelMode::Normal); });
    bind(Qt::Key_C, ctrl | shift, [this] { setSelectionMode(SelMode::Column); });
    bind(Qt::Key_L, ctrl | shift, [this] { setSelectionMode(SelMode::Line); });
    bind(Qt::Key_B, ctrl | shift, [this] { matchBracket(); });
    bind(Qt::Key_M, alt, [this] { toggleMarkup(); });

    // Bookmarks and folding.
    for (int n = 0; n <= 9; ++n) {
        bind(Qt::Key_0 + n, ctrl, [this, n] { gotoBookmark(n); });
        bind(Qt::Key_0 + n, ctrl | shift, [this, n] { setBookmark(n); });
        bind(Qt::Key_0 + n, shiftAlt, [this, n] { foldLevel(n); });
    }
    bind(Qt::Key_Insert, shiftAlt, [this] { foldCurrent(true); });
    bind(Qt::Key_Execute, shiftAlt, [this] { foldCurrent(false); });

    // The access key of the "&File" menu gives way to Insert Filename while the text has the focus.
    bind(Qt::Key_F, alt, [this] { m_insertFilename(); });
}

bool TEditorKeys::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (m_table.contains(keyOf(keyEvent))) {
            keyEvent->accept();
            return true;
        }
        // Keys with Ctrl or Alt that are not in the table go to the window's shortcuts
        // rather than to QScintilla's own bindings.
        if (keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
            keyEvent->ignore();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Escape is not the text's: it goes on to the window, which closes.
        if (keyEvent->key() == Qt::Key_Escape && keyEvent->modifiers() == Qt::NoModifier) {
            keyEvent->ignore();
            return true;
        }
        const auto command = m_table.constFind(keyOf(keyEvent));
        if (command == m_table.constEnd())
            return false;
        (*command)();
        return true;
    }
    case QEvent::ContextMenu: {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        m_popup->popup(menuEvent->globalPos());
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

int TEditorKeys::currentLine() const
{
    return int(send(QsciScintillaBase::SCI_LINEFROMPOSITION, send(QsciScintillaBase::SCI_GETCURRENTPOS)));
}

int TEditorKeys::firstVisibleLine() const
{
    return int(send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE)));
}

int TEditorKeys::lastVisibleLine() const
{
    using QSB = QsciScintillaBase;
    const long onScreen = qMax(1L, send(QSB::SCI_LINESONSCREEN));
    const long visible = send(QSB::SCI_GETFIRSTVISIBLELINE) + onScreen - 1;
    const long last = send(QSB::SCI_GETLINECOUNT) - 1;
    return int(qMin(send(QSB::SCI_DOCLINEFROMVISIBLE, visible), last));
}

void TEditorKeys::moveToLine(int line, bool extend)
{
    using QSB = QsciScintillaBase;
    const long column = send(QSB::SCI_GETCOLUMN, send(QSB::SCI_GETCURRENTPOS));
    const long pos = send(QSB::SCI_FINDCOLUMN, line, column);
    if (extend) {
        send(QSB::SCI_SETCURRENTPOS, pos);
        afterExtend();
    } else {
        send(QSB::SCI_GOTOPOS, pos);
    }
}

void TEditorKeys::rectExtendTo(long pos)
{
    using QSB = QsciScintillaBase;
    if (!send(QSB::SCI_SELECTIONISRECTANGLE)) {
        const long caret = send(QSB::SCI_GETCURRENTPOS);
        send(QSB::SCI_SETRECTANGULARSELECTIONANCHOR, caret);
    }
    send(QSB::SCI_SETRECTANGULARSELECTIONCARET, pos);
    send(QSB::SCI_SCROLLCARET);
}

void TEditorKeys::afterExtend()
{
    using QSB = QsciScintillaBase;
    if (m_selMode == SelMode::Line) {
        send(QSB::SCI_SETSELECTIONMODE, QSB::SC_SEL_LINES);
        send(QSB::SCI_CANCEL);
    }
}

void TEditorKeys::setSelectionMode(SelMode mode)
{
    using QSB = QsciScintillaBase;
    m_selMode = mode;
    const int scintillaMode = mode == SelMode::Column ? QSB::SC_SEL_RECTANGLE
        : mode == SelMode::Line                       ? QSB::SC_SEL_LINES
                                                      : QSB::SC_SEL_STREAM;
    send(QSB::SCI_SETSELECTIONMODE, scintillaMode);
    // Scintilla's modes would make every later caret move extend; here only Shift does.
    send(QSB::SCI_CANCEL);
}

// Tab goes to below the next non-blank text of the nearest non-empty line above; where that
// line has none after the caret, to the next tab stop. Always with spaces.
void TEditorKeys::smartTab()
{
    using QSB = QsciScintillaBase;
    if (send(QSB::SCI_GETSELECTIONEMPTY) == 0)
        send(QSB::SCI_REPLACESEL, 0, reinterpret_cast<long>(""));
    const long pos = send(QSB::SCI_GETCURRENTPOS);
    const int line = int(send(QSB::SCI_LINEFROMPOSITION, pos));
    const long column = send(QSB::SCI_GETCOLUMN, pos) + send(QSB::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0);
    const int tabWidth = int(send(QSB::SCI_GETTABWIDTH));
    long target = (column / tabWidth + 1) * tabWidth;
    for (int above = line - 1; above >= 0; --above) {
        const QString text = m_editor->text(above).remove(QRegularExpression(QStringLiteral("[\\r\\n]+$")));
        if (text.trimmed().isEmpty())
            continue;
        qsizetype i = column;
        while (i < text.size() && !text.at(i).isSpace())
            ++i;
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        if (i < text.size())
            target = i;
        break;
    }
    const QByteArray spaces(int(target - column), ' ');
    send(QSB::SCI_REPLACESEL, 0, reinterpret_cast<long>(spaces.constData()));
}

// Shift+Tab goes back to the previous tab stop; blanks between it and the caret are removed.
void TEditorKeys::shiftTab()
{
    using QSB = QsciScintillaBase;
    const long pos = send(QSB::SCI_GETCURRENTPOS);
    const int line = int(send(QSB::SCI_LINEFROMPOSITION, pos));
    const long column = send(QSB::SCI_GETCOLUMN, pos);
    if (column == 0)
        return;
    const int tabWidth = int(send(QSB::SCI_GETTABWIDTH));
    const long target = ((column - 1) / tabWidth) * tabWidth;
    const long targetPos = send(QSB::SCI_FINDCOLUMN, line, target);
    const QString between = m_editor->text(int(targetPos), int(pos));
    if (between.trimmed().isEmpty()) {
        send(QSB::SCI_SETSEL, targetPos, pos);
        send(QSB::SCI_REPLACESEL, 0, reinterpret_cast<long>(""));
    } else {
        send(QSB::SCI_GOTOPOS, targetPos);
    }
}

void TEditorKeys::blockIndent(int delta)
{
    using QSB = QsciScintillaBase;
    const long start = send(QSB::SCI_GETSELECTIONSTART);
    const long end = send(QSB::SCI_GETSELECTIONEND);
    const int first = int(send(QSB::SCI_LINEFROMPOSITION, start));
    int last = int(send(QSB::SCI_LINEFROMPOSITION, end));
    if (last > first && send(QSB::SCI_POSITIONFROMLINE, last) == end)
        --last;
    const long width = send(QSB::SCI_GETINDENT);
    send(QSB::SCI_BEGINUNDOACTION);
    for (int line = first; line <= last; ++line) {
        const long indent = send(QSB::SCI_GETLINEINDENTATION, line);
        send(QSB::SCI_SETLINEINDENTATION, line, qMax(0L, indent + delta * width));
    }
    send(QSB::SCI_ENDUNDOACTION);
}

// Sets bookmark n at the caret, or removes it when it already marks the caret's line.
void TEditorKeys::setBookmark(int n)
{
    using QSB = QsciScintillaBase;
    const int line = currentLine();
    if (send(QSB::SCI_MARKERGET, line) & (1 << n)) {
        send(QSB::SCI_MARKERDELETE, line, n);
        return;
    }
    send(QSB::SCI_MARKERDELETEALL, n);
    send(QSB::SCI_MARKERADD, line, n);
    m_bookmarkColumn[n] = int(send(QSB::SCI_GETCOLUMN, send(QSB::SCI_GETCURRENTPOS)));
}

void TEditorKeys::gotoBookmark(int n)
{
    using QSB = QsciScintillaBase;
    const long line = send(QSB::SCI_MARKERNEXT, 0, 1 << n);
    if (line < 0)
        return;
    send(QSB::SCI_ENSUREVISIBLEENFORCEPOLICY, line);
    send(QSB::SCI_GOTOPOS, send(QSB::SCI_FINDCOLUMN, line, m_bookmarkColumn[n]));
}

// Level 0 unfolds everything; level n folds every fold at depth n - 1 or deeper.
void TEditorKeys::foldLevel(int level)
{
    using QSB = QsciScintillaBase;
    const int lines = int(send(QSB::SCI_GETLINECOUNT));
    for (int line = 0; line < lines; ++line) {
        const long flags = send(QSB::SCI_GETFOLDLEVEL, line);
        if (!(flags & QSB::SC_FOLDLEVELHEADERFLAG))
            continue;
        const int depth = int((flags & QSB::SC_FOLDLEVELNUMBERMASK) - QSB::SC_FOLDLEVELBASE);
        const bool fold = level > 0 && depth >= level - 1;
        send(QSB::SCI_FOLDLINE, line, fold ? QSB::SC_FOLDACTION_CONTRACT : QSB::SC_FOLDACTION_EXPAND);
    }
    send(QSB::SCI_SCROLLCARET);
}

// Folds the innermost fold that holds the caret's line, or unfolds it.
void TEditorKeys::foldCurrent(bool fold)
{
    using QSB = QsciScintillaBase;
    int line = currentLine();
    if (!(send(QSB::SCI_GETFOLDLEVEL, line) & QSB::SC_FOLDLEVELHEADERFLAG))
        line = int(send(QSB::SCI_GETFOLDPARENT, line));
    if (line < 0)
        return;
    send(QSB::SCI_FOLDLINE, line, fold ? QSB::SC_FOLDACTION_CONTRACT : QSB::SC_FOLDACTION_EXPAND);
    if (fold)
        send(QSB::SCI_GOTOLINE, line);
}

// To the bracket that matches the one at the caret (or just before it).
void TEditorKeys::matchBracket()
{
    using QSB = QsciScintillaBase;
    const long pos = send(QSB::SCI_GETCURRENTPOS);
    long match = send(QSB::SCI_BRACEMATCH, pos, 0);
    if (match < 0 && pos > 0)
        match = send(QSB::SCI_BRACEMATCH, pos - 1, 0);
    if (match >= 0)
        send(QSB::SCI_GOTOPOS, match);
}

// Markup: every occurrence of the word at the caret is boxed while the markup is on.
void TEditorKeys::toggleMarkup()
{
    m_markup = !m_markup;
    updateMarkup();
}

void TEditorKeys::updateMarkup()
{
    using QSB = QsciScintillaBase;
    const long length = send(QSB::SCI_GETLENGTH);
    send(QSB::SCI_SETINDICATORCURRENT, IndicatorMarkup);
    send(QSB::SCI_INDICATORCLEARRANGE, 0, length);
    if (!m_markup)
        return;
    const long pos = send(QSB::SCI_GETCURRENTPOS);
    const long start = send(QSB::SCI_WORDSTARTPOSITION, pos, 1);
    const long end = send(QSB::SCI_WORDENDPOSITION, pos, 1);
    if (end <= start)
        return;
    const QByteArray word = m_editor->text(int(start), int(end)).toUtf8();
    send(QSB::SCI_SETSEARCHFLAGS, QSB::SCFIND_MATCHCASE | QSB::SCFIND_WHOLEWORD);
    long from = 0;
    for (;;) {
        send(QSB::SCI_SETTARGETRANGE, from, length);
        const long found = send(QSB::SCI_SEARCHINTARGET, word.size(), reinterpret_cast<long>(word.constData()));
        if (found < 0)
            break;
        send(QSB::SCI_INDICATORFILLRANGE, found, word.size());
        from = found + word.size();
    }
}

// The change bar: lines edited since the last save carry MarkChanged; a save turns them
// into MarkSaved. Edited lines also carry MarkTrim until their trailing spaces are removed.
class TChangeBar final : public QObject {
public:
    explicit TChangeBar(QsciScintilla* editor)
        : QObject(editor)
        , m_editor(editor)
    {
    }

    bool m_suspended = false;

    void onModified(int position, int type, int length, int linesAdded)
    {
        using QSB = QsciScintillaBase;
        if (m_suspended || !(type & (QSB::SC_MOD_INSERTTEXT | QSB::SC_MOD_DELETETEXT)))
            return;
        const int first = int(send(QSB::SCI_LINEFROMPOSITION, position));
        const int last
            = (type & QSB::SC_MOD_INSERTTEXT) ? int(send(QSB::SCI_LINEFROMPOSITION, position + length)) : first;
        Q_UNUSED(linesAdded);
        for (int line = first; line <= last; ++line) {
            send(QSB::SCI_MARKERDELETE, line, MarkSaved);
            if (!(send(QSB::SCI_MARKERGET, line) & (1 << MarkChanged)))
                send(QSB::SCI_MARKERADD, line, MarkChanged);
            if ((type & QSB::SC_PERFORMED_USER) && !m_trimming && !(send(QSB::SCI_MARKERGET, line) & (1 << MarkTrim)))
                send(QSB::SCI_MARKERADD, line, MarkTrim);
        }
    }

    // Removes the trailing blanks of edited lines other than the caret's.
    void onCaretMoved(int caretLine)
    {
        using QSB = QsciScintillaBase;
        if (m_trimming)
            return;
        QList<int> lines;
        for (long line = send(QSB::SCI_MARKERNEXT, 0, 1 << MarkTrim); line >= 0;
             line = send(QSB::SCI_MARKERNEXT, line + 1, 1 << MarkTrim))
            if (line != caretLine)
                lines.append(int(line));
        trim(lines);
    }

    QList<int> trimLines() const
    {
        using QSB = QsciScintillaBase;
        QList<int> lines;
        for (long line = send(QSB::SCI_MARKERNEXT, 0, 1 << MarkTrim); line >= 0;
             line = send(QSB::SCI_MARKERNEXT, line + 1, 1 << MarkTrim))
            lines.append(int(line));
        return lines;
    }

    void trim(const QList<int>& lines)
    {
        using QSB = QsciScintillaBase;
        m_trimming = true;
        for (const int line : lines) {
            send(QSB::SCI_MARKERDELETE, line, MarkTrim);
            const long start = send(QSB::SCI_POSITIONFROMLINE, line);
            const long end = send(QSB::SCI_GETLINEENDPOSITION, line);
            long stop = end;
            while (stop > start) {
                const long c = send(QSB::SCI_GETCHARAT, stop - 1);
                if (c != ' ' && c != '\t')
                    break;
                --stop;
            }
            if (stop < end) {
                send(QSB::SCI_SETTARGETRANGE, stop, end);
                send(QSB::SCI_REPLACETARGET, 0, reinterpret_cast<long>(""));
            }
        }
        m_trimming = false;
    }

    void markSaved()
    {
        using QSB = QsciScintillaBase;
        for (long line = send(QSB::SCI_MARKERNEXT, 0, 1 << MarkChanged); line >= 0;
             line = send(QSB::SCI_MARKERNEXT, line + 1, 1 << MarkChanged)) {
            send(QSB::SCI_MARKERDELETE, line, MarkChanged);
            send(QSB::SCI_MARKERADD, line, MarkSaved);
        }
    }

    void clear()
    {
        using QSB = QsciScintillaBase;
        send(QSB::SCI_MARKERDELETEALL, MarkChanged);
        send(QSB::SCI_MARKERDELETEALL, MarkSaved);
        send(QSB::SCI_MARKERDELETEALL, MarkTrim);
    }

private:
    long send(unsigned int msg, unsigned long wParam = 0, long lParam = 0) const
    {
        return m_editor->SendScintilla(msg, wParam, lParam);
    }

    QsciScintilla* m_editor;
    bool m_trimming = false;
};

TfrmDLGTaskEditor::TfrmDLGTaskEditor(QWidget* owner)
    : QDialog(owner)
    , m_ui(std::make_unique<Ui::frmDLGTaskEditor>())
{
    m_ui->setupUi(this);
    // A window of its own (taskbar button), resizable, maximise but no minimise.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
        | Qt::WindowCloseButtonHint);
    setWindowIcon(PondrelAppIcon());
    setWindowTitle(CaptionPrefix);

    resize(792, 572);
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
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
    struct Binding {
        QAction* action;
        const char* icon;
        void (TfrmDLGTaskEditor::*handler)();
    };
    const Binding bindings[] = {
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
    };
    for (const Binding& binding : bindings) {
        binding.action->setIcon(ThemedIcon(QString::fromLatin1(binding.icon)));
        binding.action->setShortcutContext(Qt::WindowShortcut);
        connect(binding.action, &QAction::triggered, this, binding.handler);
    }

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
    m_dlgFilename->setWindowTitle(QStringLiteral("Insert Filename of existing file"));
    m_dlgFilename->setNameFilter(QtFileFilter(QStringLiteral("Any File|*.*")));
    m_dlgFilename->setAcceptMode(QFileDialog::AcceptOpen);
    m_dlgFilename->setFileMode(QFileDialog::ExistingFile);
    m_dlgFilename->setViewMode(QFileDialog::Detail);

    m_dlgDir = new QFileDialog(this);
    m_dlgDir->setObjectName(QStringLiteral("dlgDir"));
    m_dlgDir->setWindowTitle(QStringLiteral("Select Directory To Insert"));
    m_dlgDir->setAcceptMode(QFileDialog::AcceptOpen);
    m_dlgDir->setFileMode(QFileDialog::Directory);
    m_dlgDir->setOption(QFileDialog::ShowDirsOnly, true);
    m_dlgDir->setViewMode(QFileDialog::Detail);
}

void TfrmDLGTaskEditor::setupEditor()
{
    using QSB = QsciScintillaBase;
    QsciScintilla* ed = m_ui->synEdit;
    ed->setUtf8(true);
    ed->setEolMode(QsciScintilla::EolUnix);

    // QScintilla sizes fonts in points: 13 pixels at this screen's resolution.
    QString family = QStringLiteral("Courier New");
    if (!QFontDatabase::families().contains(family))
        family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QFont font(family);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter, QFont::NoAntialias);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(13.0 * 72.0 / (dpi > 0 ? dpi : 96.0));
    ed->setFont(font);
    ed->SendScintilla(QSB::SCI_SETFONTQUALITY, QSB::SC_EFF_QUALITY_NON_ANTIALIASED);

    ed->setEdgeMode(QsciScintilla::EdgeLine);
    ed->setEdgeColumn(90);
    ed->setEdgeColor(QColor(192, 192, 192));
    ed->setIndentationWidth(4);
    ed->setTabWidth(8);
    ed->setIndentationsUseTabs(false);
    ed->setAutoIndent(true);
    ed->setWhitespaceVisibility(QsciScintilla::WsInvisible);
    ed->setCaretLineVisible(false);
    ed->SendScintilla(QSB::SCI_SETVIRTUALSPACEOPTIONS, QSB::SCVS_USERACCESSIBLE | QSB::SCVS_RECTANGULARSELECTION);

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

    // Gutter: bookmarks, line numbers, change bar, separator, fold marks.
    ed->setMargins(MarginCount);
    ed->setMarginType(MarginBookmarks, QsciScintilla::SymbolMargin);
    ed->setMarginWidth(MarginBookmarks, 24);
    ed->setMarginMarkerMask(MarginBookmarks, BookmarkMask);
    for (int n = 0; n <= 9; ++n)
        ed->markerDefine(char('0' + n), n);

    ed->setMarginType(MarginNumbers, QsciScintilla::NumberMargin);
    ed->setMarginMarkerMask(MarginNumbers, 0);
    ed->setMarginsBackgroundColor(palette().color(QPalette::Button));
    ed->setMarginsForegroundColor(palette().color(QPalette::ButtonText));
    const auto fitNumbers = [ed] {
        const int digits = qMax(2, int(QString::number(ed->lines()).size()));
        const QByteArray sample(digits, '9');
        const long width = ed->SendScintilla(QSB::SCI_TEXTWIDTH, QSB::STYLE_LINENUMBER, sample.constData()) + 3;
        ed->setMarginWidth(MarginNumbers, int(qMax(17L, width)));
    };
    fitNumbers();
    connect(ed, &QsciScintilla::linesChanged, this, fitNumbers);

    ed->setMarginType(MarginChanges, QsciScintilla::SymbolMarginColor);
    ed->setMarginWidth(MarginChanges, 4);
    ed->setMarginMarkerMask(MarginChanges, ChangeMask);
    ed->setMarginBackgroundColor(MarginChanges, palette().color(QPalette::Button));
    ed->markerDefine(QsciScintilla::FullRectangle, MarkChanged);
    ed->setMarkerBackgroundColor(QColor(252, 233, 0), MarkChanged);
    ed->markerDefine(QsciScintilla::FullRectangle, MarkSaved);
    ed->setMarkerBackgroundColor(QColor(0, 128, 0), MarkSaved);
    ed->markerDefine(QsciScintilla::Invisible, MarkTrim);

    ed->setMarginType(MarginSepWhite, QsciScintilla::SymbolMarginColor);
    ed->setMarginWidth(MarginSepWhite, 1);
    ed->setMarginMarkerMask(MarginSepWhite, 0);
    ed->setMarginBackgroundColor(MarginSepWhite, Qt::white);
    ed->setMarginType(MarginSepGrey, QsciScintilla::SymbolMarginColor);
    ed->setMarginWidth(MarginSepGrey, 1);
    ed->setMarginMarkerMask(MarginSepGrey, 0);
    ed->setMarginBackgroundColor(MarginSepGrey, Qt::gray);

    ed->setFolding(QsciScintilla::BoxedTreeFoldStyle, MarginFold);
    ed->setMarginWidth(MarginFold, 10);
    ed->setFoldMarginColors(Qt::gray, Qt::gray);

    // No text to undo back into when the window opens.
    ed->SendScintilla(QSB::SCI_EMPTYUNDOBUFFER);
    ed->setModified(false);

    m_changeBar = new TChangeBar(ed);
    connect(ed, &QsciScintillaBase::SCN_MODIFIED, m_changeBar,
        [this](int position, int type, const char*, int length, int linesAdded, int, int, int, int, int) {
            m_changeBar->onModified(position, type, length, linesAdded);
        });
    connect(ed, &QsciScintilla::cursorPositionChanged, m_changeBar, [this](int line, int) {
        m_changeBar->onCaretMoved(line);
        m_keys->updateMarkup();
    });
}

void TfrmDLGTaskEditor::setupKeys()
{
    QsciScintilla* ed = m_ui->synEdit;
    auto* popup = findChild<QMenu*>(QStringLiteral("popTaskScript"));
    m_keys = new TEditorKeys(ed, popup, [this] { m_ui->actInsertFilename->trigger(); });
    ed->installEventFilter(m_keys);
    ed->viewport()->installEventFilter(m_keys);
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
    setWindowTitle(CaptionPrefix + QLatin1Char(' ') + NamePart(ScriptFileName));
}

void TfrmDLGTaskEditor::LoadTaskScript(const QString& fileName)
{
    using QSB = QsciScintillaBase;
    const QByteArray text = NormaliseLineEnds(textfile::readBytes(fileName));

    QsciScintilla* ed = m_ui->synEdit;
    m_changeBar->m_suspended = true;
    ed->SendScintilla(QSB::SCI_SETUNDOCOLLECTION, 0L);
    ed->SendScintilla(QSB::SCI_CLEARALL);
    ed->SendScintilla(QSB::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.constData());
    ed->SendScintilla(QSB::SCI_SETUNDOCOLLECTION, 1L);
    ed->SendScintilla(QSB::SCI_EMPTYUNDOBUFFER);
    ed->SendScintilla(QSB::SCI_GOTOPOS, 0L);
    m_changeBar->m_suspended = false;
    m_changeBar->clear();

    ScriptFileName = fileName;
    setModified(false);
    updateCaption();
}

void TfrmDLGTaskEditor::SaveTaskScript(const QString& fileName)
{
    using QSB = QsciScintillaBase;
    ScriptFileName = fileName;

    QsciScintilla* ed = m_ui->synEdit;
    const QList<int> trimLines = m_changeBar->trimLines();
    const long length = ed->SendScintilla(QSB::SCI_GETLENGTH);
    const char* text = reinterpret_cast<const char*>(ed->SendScintilla(QSB::SCI_GETCHARACTERPOINTER));
    textfile::writeBytes(fileName, ScriptBytes(text, length, trimLines));

    // The editor now shows what the file holds, but for the caret's own line: its blanks
    // stay until the caret leaves it, so that typing goes on where it was.
    QList<int> leftLines = trimLines;
    leftLines.removeAll(int(ed->SendScintilla(QSB::SCI_LINEFROMPOSITION, ed->SendScintilla(QSB::SCI_GETCURRENTPOS))));
    m_changeBar->trim(leftLines);
    m_changeBar->markSaved();
    setModified(false);
    updateCaption();
}

void TfrmDLGTaskEditor::insertText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    m_ui->synEdit->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0UL, bytes.constData());
}

void TfrmDLGTaskEditor::fileSave()
{
    if (!ScriptFileName.isEmpty())
        SaveTaskScript(ScriptFileName);
    else
        fileSaveAs();
}

void TfrmDLGTaskEditor::fileSaveAs()
{
    TSharedFileDialog& dialog = dlgSave();
    dialog.setTitle(QStringLiteral("Save Task Script As..."));
    dialog.setFilter(QStringLiteral("pondrel Task Script|*.pnts"));
    dialog.setDefaultExtension(QStringLiteral(".pnts"));
    if (dialog.execute(this))
        SaveTaskScript(dialog.fileName());
}

void TfrmDLGTaskEditor::actFileNewExecute()
{
    errorreport::Guarded([this] {
        if (AskUser(QStringLiteral("Are you sure, this will clear the current task?")) != mrYes)
            return;
        m_changeBar->m_suspended = true;
        m_ui->synEdit->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
        m_ui->synEdit->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        m_changeBar->m_suspended = false;
        m_changeBar->clear();
        ScriptFileName.clear();
        setModified(false);
    });
}

void TfrmDLGTaskEditor::actFileOpenExecute()
{
    errorreport::Guarded([this] {
        if (isModified() && !ScriptFileName.isEmpty()
            && AskUser(QStringLiteral("Editor has changed, save first?")) == mrYes)
            fileSave();
        TSharedFileDialog& dialog = dlgOpen();
        dialog.setTitle(QStringLiteral("Load Task Script..."));
        dialog.setFilter(QStringLiteral("pondrel Task Script|*.pnts"));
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
        m_dlgFilename->setOption(QFileDialog::DontUseNativeDialog, !UseNativeFileDialogs());
        if (m_dlgFilename->exec() != QDialog::Accepted || m_dlgFilename->selectedFiles().isEmpty())
            return;
        insertText(QDir::toNativeSeparators(m_dlgFilename->selectedFiles().constFirst()));
        setModified(true);
    });
}

void TfrmDLGTaskEditor::actInsertDirectoryExecute()
{
    errorreport::Guarded([this] {
        m_dlgDir->setOption(QFileDialog::DontUseNativeDialog, !UseNativeFileDialogs());
        if (m_dlgDir->exec() != QDialog::Accepted || m_dlgDir->selectedFiles().isEmpty())
            return;
        insertText(AppendBackslash(QDir::toNativeSeparators(m_dlgDir->selectedFiles().constFirst())));
        setModified(true);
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
    if (ScriptFileName.isEmpty() || !isModified())
        return true;
    if (AskUser(QStringLiteral("File has changed, save before close?")) != mrYes)
        return true;
    // A failed save keeps the window open, so the text can still be saved elsewhere.
    return errorreport::Guarded([this] { fileSave(); });
}

void TfrmDLGTaskEditor::reject()
{
    if (FormCloseQuery())
        done(mrCancel);
}
