// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uChangeBar.h"

#include "forms/uEditorMarkers.h"
#include "forms/uScintillaText.h"

#include <Qsci/qsciscintilla.h>

namespace {

using QSB = QsciScintillaBase;

} // namespace

TChangeBar::TChangeBar(QsciScintilla* editor)
    : QObject(editor)
    , m_editor(editor)
{
    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
        [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
            onModified(position, type, length);
        });
    connect(editor, &QsciScintilla::cursorPositionChanged, this, [this](int line, int) { onCaretMoved(line); });
}

void TChangeBar::restart(const std::function<void()>& replaceText)
{
    m_suspended = true;
    replaceText();
    m_suspended = false;
    // Suspending only keeps new marks out; marks of the old text can outlive it on a line that
    // remains, so they go last.
    clear();
}

QList<int> TChangeBar::trimLines() const
{
    return linesWith(MarkTrim);
}

// The cuts still reach onModified and set MarkChanged, so a save must trim before it calls
// markSaved. No line break is removed, so the line numbers in the list stay valid.
void TChangeBar::trim(const QList<int>& lines)
{
    m_trimming = true;
    for (const int line : lines) {
        send(QSB::SCI_MARKERDELETE, line, MarkTrim);
        // Read afresh for each line, since an earlier cut shifts later positions. With start 10,
        // end 15 and three trailing blanks, stop falls to 12 and 12 to 15 is cut; a line of blanks
        // alone ends up empty.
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
            scintilla::sendText(*m_editor, QSB::SCI_REPLACETARGET, "");
        }
    }
    m_trimming = false;
}

void TChangeBar::markSaved()
{
    for (const int line : linesWith(MarkChanged)) {
        send(QSB::SCI_MARKERDELETE, line, MarkChanged);
        send(QSB::SCI_MARKERADD, line, MarkSaved);
    }
}

long TChangeBar::send(unsigned int msg, unsigned long wParam, long lParam) const
{
    return m_editor->SendScintilla(msg, wParam, lParam);
}

QList<int> TChangeBar::linesWith(int marker) const
{
    QList<int> lines;
    // MARKERNEXT takes a bit mask, not a marker number, and gives -1 when no line is left.
    for (long line = send(QSB::SCI_MARKERNEXT, 0, 1 << marker); line >= 0;
         line = send(QSB::SCI_MARKERNEXT, line + 1, 1 << marker))
        lines.append(int(line));
    return lines;
}

// Every line an insertion or deletion touches is a change not yet saved; one the user made
// is also to lose its trailing blanks.
void TChangeBar::onModified(int position, int type, int length)
{
    // Marker changes raise this notification too, so the filter also keeps the calls below from
    // feeding back into it.
    if (m_suspended || !(type & (QSB::SC_MOD_INSERTTEXT | QSB::SC_MOD_DELETETEXT)))
        return;
    const int first = int(send(QSB::SCI_LINEFROMPOSITION, position));
    const int last = (type & QSB::SC_MOD_INSERTTEXT) ? int(send(QSB::SCI_LINEFROMPOSITION, position + length)) : first;
    for (int line = first; line <= last; ++line) {
        send(QSB::SCI_MARKERDELETE, line, MarkSaved);
        // Scintilla stacks repeated markers, and one MARKERDELETE takes off a single copy.
        if (!(send(QSB::SCI_MARKERGET, line) & (1 << MarkChanged)))
            send(QSB::SCI_MARKERADD, line, MarkChanged);
        // Undo and redo carry other flags, so they ask for no trimming.
        if ((type & QSB::SC_PERFORMED_USER) && !m_trimming && !(send(QSB::SCI_MARKERGET, line) & (1 << MarkTrim)))
            send(QSB::SCI_MARKERADD, line, MarkTrim);
    }
}

// The caret's own line keeps its blanks, so that typing goes on where it was.
void TChangeBar::onCaretMoved(int caretLine)
{
    // A cut can move the caret itself, which would start a second trim inside the first.
    if (m_trimming)
        return;
    QList<int> lines = linesWith(MarkTrim);
    lines.removeAll(caretLine);
    trim(lines);
}

void TChangeBar::clear()
{
    send(QSB::SCI_MARKERDELETEALL, MarkChanged);
    send(QSB::SCI_MARKERDELETEALL, MarkSaved);
    send(QSB::SCI_MARKERDELETEALL, MarkTrim);
}
