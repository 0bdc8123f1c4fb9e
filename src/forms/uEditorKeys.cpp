// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uEditorKeys.h"
#include "forms/uScintillaText.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>

namespace {

using QSB = QsciScintillaBase;

constexpr Qt::KeyboardModifiers None { Qt::NoModifier };
constexpr Qt::KeyboardModifiers Ctrl { Qt::ControlModifier };
constexpr Qt::KeyboardModifiers Shift { Qt::ShiftModifier };
constexpr Qt::KeyboardModifiers Alt { Qt::AltModifier };
constexpr Qt::KeyboardModifiers ShiftAlt = Shift | Alt;
constexpr Qt::KeyboardModifiers CtrlShiftAlt = Ctrl | Shift | Alt;

// Boxes every occurrence of the word at the caret while the markup is on.
constexpr int IndicatorMarkup = 8;

} // namespace

TEditorKeys::TEditorKeys(QsciScintilla* editor, QMenu* popup, std::function<void()> insertFilename)
    : QObject(editor)
    , m_editor(editor)
    , m_popup(popup)
    , m_insertFilename(std::move(insertFilename))
{
    bindCaretMoves();
    bindColumnSelection();
    bindEditing();
    bindModesAndMarks();
    // The table is the whole keyboard: the component's own bindings would let keys that are
    // not in it edit the text.
    editor->standardCommands()->clearKeys();
    editor->standardCommands()->clearAlternateKeys();
    editor->installEventFilter(this);
    // The context menu event arrives at the viewport, not at the editor.
    editor->viewport()->installEventFilter(this);
    connect(editor, &QsciScintilla::cursorPositionChanged, this, [this] { updateMarkup(); });
}

long TEditorKeys::send(unsigned int msg, unsigned long wParam, long lParam) const
{
    return m_editor->SendScintilla(msg, wParam, lParam);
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

void TEditorKeys::bindCaretMoves()
{
    bindMove(Qt::Key_Up, None, QSB::SCI_LINEUP, QSB::SCI_LINEUPEXTEND, QSB::SCI_LINEUPRECTEXTEND);
    bindMove(Qt::Key_Down, None, QSB::SCI_LINEDOWN, QSB::SCI_LINEDOWNEXTEND, QSB::SCI_LINEDOWNRECTEXTEND);
    bindMove(Qt::Key_Left, None, QSB::SCI_CHARLEFT, QSB::SCI_CHARLEFTEXTEND, QSB::SCI_CHARLEFTRECTEXTEND);
    bindMove(Qt::Key_Right, None, QSB::SCI_CHARRIGHT, QSB::SCI_CHARRIGHTEXTEND, QSB::SCI_CHARRIGHTRECTEXTEND);
    bindMove(Qt::Key_PageDown, None, QSB::SCI_PAGEDOWN, QSB::SCI_PAGEDOWNEXTEND, QSB::SCI_PAGEDOWNRECTEXTEND);
    bindMove(Qt::Key_PageUp, None, QSB::SCI_PAGEUP, QSB::SCI_PAGEUPEXTEND, QSB::SCI_PAGEUPRECTEXTEND);
    bindMove(Qt::Key_Home, None, QSB::SCI_HOME, QSB::SCI_HOMEEXTEND, QSB::SCI_HOMERECTEXTEND);
    bindMove(Qt::Key_End, None, QSB::SCI_LINEEND, QSB::SCI_LINEENDEXTEND, QSB::SCI_LINEENDRECTEXTEND);
    bindMove(Qt::Key_Left, Ctrl, QSB::SCI_WORDLEFT, QSB::SCI_WORDLEFTEXTEND, 0);
    bindMove(Qt::Key_Right, Ctrl, QSB::SCI_WORDRIGHT, QSB::SCI_WORDRIGHTEXTEND, 0);
    bindMove(Qt::Key_Home, Ctrl, QSB::SCI_DOCUMENTSTART, QSB::SCI_DOCUMENTSTARTEXTEND, 0);
    bindMove(Qt::Key_End, Ctrl, QSB::SCI_DOCUMENTEND, QSB::SCI_DOCUMENTENDEXTEND, 0);
    bind(Qt::Key_PageDown, Ctrl, [this] { moveToLine(lastVisibleLine(), false); });
    bind(Qt::Key_PageDown, Ctrl | Shift, [this] { moveToLine(lastVisibleLine(), true); });
    bind(Qt::Key_PageUp, Ctrl, [this] { moveToLine(firstVisibleLine(), false); });
    bind(Qt::Key_PageUp, Ctrl | Shift, [this] { moveToLine(firstVisibleLine(), true); });
    bind(Qt::Key_Up, Ctrl, [this] { send(QSB::SCI_LINESCROLLUP); });
    bind(Qt::Key_Down, Ctrl, [this] { send(QSB::SCI_LINESCROLLDOWN); });
}

void TEditorKeys::bindColumnSelection()
{
    bind(Qt::Key_Up, ShiftAlt, [this] { send(QSB::SCI_LINEUPRECTEXTEND); });
    bind(Qt::Key_Down, ShiftAlt, [this] { send(QSB::SCI_LINEDOWNRECTEXTEND); });
    bind(Qt::Key_Left, ShiftAlt, [this] { send(QSB::SCI_CHARLEFTRECTEXTEND); });
    bind(Qt::Key_Right, ShiftAlt, [this] { send(QSB::SCI_CHARRIGHTRECTEXTEND); });
    bind(Qt::Key_PageDown, ShiftAlt, [this] { send(QSB::SCI_PAGEDOWNRECTEXTEND); });
    bind(Qt::Key_PageUp, ShiftAlt, [this] { send(QSB::SCI_PAGEUPRECTEXTEND); });
    bind(Qt::Key_Home, ShiftAlt, [this] { send(QSB::SCI_HOMERECTEXTEND); });
    bind(Qt::Key_End, ShiftAlt, [this] { send(QSB::SCI_LINEENDRECTEXTEND); });
    bind(Qt::Key_PageDown, CtrlShiftAlt,
        [this] { rectExtendTo(send(QSB::SCI_FINDCOLUMN, lastVisibleLine(), currentColumn())); });
    bind(Qt::Key_PageUp, CtrlShiftAlt,
        [this] { rectExtendTo(send(QSB::SCI_FINDCOLUMN, firstVisibleLine(), currentColumn())); });
    bind(Qt::Key_Home, CtrlShiftAlt, [this] { rectExtendTo(0); });
    bind(Qt::Key_End, CtrlShiftAlt, [this] { rectExtendTo(send(QSB::SCI_GETLENGTH)); });
}

void TEditorKeys::bindEditing()
{
    bind(Qt::Key_Insert, None, [this] { send(QSB::SCI_EDITTOGGLEOVERTYPE); });
    bind(Qt::Key_Insert, Ctrl, [this] { send(QSB::SCI_COPY); });
    bind(Qt::Key_Insert, Shift, [this] { send(QSB::SCI_PASTE); });
    bind(Qt::Key_Delete, None, [this] { send(QSB::SCI_CLEAR); });
    bind(Qt::Key_Delete, Shift, [this] { send(QSB::SCI_CUT); });
    bind(Qt::Key_Backspace, None, [this] { send(QSB::SCI_DELETEBACK); });
    bind(Qt::Key_Backspace, Shift, [this] { send(QSB::SCI_DELETEBACK); });
    bind(Qt::Key_Backspace, Ctrl, [this] { send(QSB::SCI_DELWORDLEFT); });
    bind(Qt::Key_Backspace, Alt, [this] { send(QSB::SCI_UNDO); });
    bind(Qt::Key_Backspace, ShiftAlt, [this] { send(QSB::SCI_REDO); });
    bind(Qt::Key_Return, None, [this] { send(QSB::SCI_NEWLINE); });
    // keyOf() leaves out the keypad flag, so keypad Enter is looked up without it.
    bind(Qt::Key_Enter, None, [this] { send(QSB::SCI_NEWLINE); });
    bind(Qt::Key_A, Ctrl, [this] { send(QSB::SCI_SETSEL, 0, send(QSB::SCI_GETLENGTH)); });
    bind(Qt::Key_I, Ctrl | Shift, [this] { blockIndent(+1); });
    bind(Qt::Key_M, Ctrl, [this] { send(QSB::SCI_NEWLINE); });
    bind(Qt::Key_T, Ctrl, [this] { send(QSB::SCI_DELWORDRIGHT); });
    bind(Qt::Key_U, Ctrl | Shift, [this] { blockIndent(-1); });
    bind(Qt::Key_Y, Ctrl, [this] { send(QSB::SCI_LINEDELETE); });
    bind(Qt::Key_Y, Ctrl | Shift, [this] { send(QSB::SCI_DELLINERIGHT); });
    bind(Qt::Key_Z, Ctrl, [this] { send(QSB::SCI_UNDO); });
    bind(Qt::Key_Z, Ctrl | Shift, [this] { send(QSB::SCI_REDO); });
    bind(Qt::Key_Tab, None, [this] { smartTab(); });
    bind(Qt::Key_Tab, Shift, [this] { shiftTab(); });
    // Ctrl+X, Ctrl+C, Ctrl+V and Ctrl+N are left to the window's actions (see eventFilter).
}

void TEditorKeys::bindModesAndMarks()
{
    bind(Qt::Key_N, Ctrl | Shift, [this] { setSelectionMode(SelMode::Normal); });
    bind(Qt::Key_C, Ctrl | Shift, [this] { setSelectionMode(SelMode::Column); });
    bind(Qt::Key_L, Ctrl | Shift, [this] { setSelectionMode(SelMode::Line); });
    bind(Qt::Key_B, Ctrl | Shift, [this] { matchBracket(); });
    bind(Qt::Key_M, Alt, [this] { toggleMarkup(); });

    for (int n = 0; n < BookmarkCount; ++n) {
        bind(Qt::Key_0 + n, Ctrl, [this, n] { gotoBookmark(n); });
        bind(Qt::Key_0 + n, Ctrl | Shift, [this, n] { setBookmark(n); });
        bind(Qt::Key_0 + n, ShiftAlt, [this, n] { foldLevel(n); });
    }
    bind(Qt::Key_Insert, ShiftAlt, [this] { foldCurrent(true); });
    bind(Qt::Key_Execute, ShiftAlt, [this] { foldCurrent(false); });

    // The access key of the "&File" menu gives way to Insert Filename while the text has the focus.
    bind(Qt::Key_F, Alt, [this] { m_insertFilename(); });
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
        // Keys with Ctrl or Alt that are not in the table go to the window's shortcuts.
        if (keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
            keyEvent->ignore();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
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
    return int(send(QSB::SCI_LINEFROMPOSITION, send(QSB::SCI_GETCURRENTPOS)));
}

int TEditorKeys::firstVisibleLine() const
{
    return int(send(QSB::SCI_DOCLINEFROMVISIBLE, send(QSB::SCI_GETFIRSTVISIBLELINE)));
}

int TEditorKeys::lastVisibleLine() const
{
    const long onScreen = qMax(1L, send(QSB::SCI_LINESONSCREEN));
    const long visible = send(QSB::SCI_GETFIRSTVISIBLELINE) + onScreen - 1;
    const long last = send(QSB::SCI_GETLINECOUNT) - 1;
    return int(qMin(send(QSB::SCI_DOCLINEFROMVISIBLE, visible), last));
}

long TEditorKeys::currentColumn() const
{
    return send(QSB::SCI_GETCOLUMN, send(QSB::SCI_GETCURRENTPOS));
}

void TEditorKeys::moveToLine(int line, bool extend)
{
    const long pos = send(QSB::SCI_FINDCOLUMN, line, currentColumn());
    if (extend) {
        send(QSB::SCI_SETCURRENTPOS, pos);
        afterExtend();
    } else {
        send(QSB::SCI_GOTOPOS, pos);
    }
}

void TEditorKeys::rectExtendTo(long pos)
{
    if (!send(QSB::SCI_SELECTIONISRECTANGLE)) {
        const long caret = send(QSB::SCI_GETCURRENTPOS);
        send(QSB::SCI_SETRECTANGULARSELECTIONANCHOR, caret);
    }
    send(QSB::SCI_SETRECTANGULARSELECTIONCARET, pos);
    send(QSB::SCI_SCROLLCARET);
}

void TEditorKeys::afterExtend()
{
    if (m_selMode == SelMode::Line) {
        send(QSB::SCI_SETSELECTIONMODE, QSB::SC_SEL_LINES);
        send(QSB::SCI_CANCEL);
    }
}

void TEditorKeys::setSelectionMode(SelMode mode)
{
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
    if (send(QSB::SCI_GETSELECTIONEMPTY) == 0)
        scintilla::sendText(*m_editor, QSB::SCI_REPLACESEL, "");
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
    scintilla::sendText(*m_editor, QSB::SCI_REPLACESEL, spaces.constData());
}

// Shift+Tab goes back to the previous tab stop; blanks between it and the caret are removed.
void TEditorKeys::shiftTab()
{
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
        scintilla::sendText(*m_editor, QSB::SCI_REPLACESEL, "");
    } else {
        send(QSB::SCI_GOTOPOS, targetPos);
    }
}

// Indents (delta +1) or outdents (-1) every line the selection touches, as one undo step; a
// selection that ends at the start of a line leaves that line alone.
void TEditorKeys::blockIndent(int delta)
{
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
    const int line = currentLine();
    if (send(QSB::SCI_MARKERGET, line) & (1 << n)) {
        send(QSB::SCI_MARKERDELETE, line, n);
        return;
    }
    send(QSB::SCI_MARKERDELETEALL, n);
    send(QSB::SCI_MARKERADD, line, n);
    m_bookmarkColumn[n] = int(currentColumn());
}

void TEditorKeys::gotoBookmark(int n)
{
    const long line = send(QSB::SCI_MARKERNEXT, 0, 1 << n);
    if (line < 0)
        return;
    send(QSB::SCI_ENSUREVISIBLEENFORCEPOLICY, line);
    send(QSB::SCI_GOTOPOS, send(QSB::SCI_FINDCOLUMN, line, m_bookmarkColumn[n]));
}

// Level 0 unfolds everything; level n folds every fold at depth n - 1 or deeper.
void TEditorKeys::foldLevel(int level)
{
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
    const long pos = send(QSB::SCI_GETCURRENTPOS);
    long match = send(QSB::SCI_BRACEMATCH, pos, 0);
    if (match < 0 && pos > 0)
        match = send(QSB::SCI_BRACEMATCH, pos - 1, 0);
    if (match >= 0)
        send(QSB::SCI_GOTOPOS, match);
}

void TEditorKeys::toggleMarkup()
{
    m_markup = !m_markup;
    updateMarkup();
}

// Boxes every whole-word, same-case occurrence of the word at the caret; with the markup
// off, or no word at the caret, only clears the old boxes. Runs on every caret move.
void TEditorKeys::updateMarkup()
{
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
        const long found = scintilla::sendText(*m_editor, QSB::SCI_SEARCHINTARGET, word.size(), word.constData());
        if (found < 0)
            break;
        send(QSB::SCI_INDICATORFILLRANGE, found, word.size());
        from = found + word.size();
    }
}
