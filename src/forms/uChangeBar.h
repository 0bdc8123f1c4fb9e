// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QsciScintilla;

// The change bar of the task script editor. Lines edited since the last save carry
// MarkChanged and a save turns them into MarkSaved (see uEditorMarkers.h). Lines the user
// edited also carry MarkTrim until their trailing blanks go, which happens once the caret has
// left them or when the text is saved. It follows the editor from its construction on and
// lives as long as the editor.
class TChangeBar final : public QObject {
public:
    explicit TChangeBar(QsciScintilla* editor);

    // Runs replaceText (a load or a fresh text) without marking any line, then clears every mark.
    void restart(const std::function<void()>& replaceText);
    // The lines whose trailing blanks are still to go, first to last.
    QList<int> trimLines() const;
    // Removes the trailing blanks of these lines, and their MarkTrim.
    void trim(const QList<int>& lines);
    // Every changed line becomes a saved change.
    void markSaved();

private:
    long send(unsigned int msg, unsigned long wParam = 0, long lParam = 0) const;
    QList<int> linesWith(int marker) const;
    void onModified(int position, int type, int length);
    void onCaretMoved(int caretLine);
    void clear();

    QsciScintilla* m_editor;
    bool m_suspended = false;
    // Set while trim() edits the text: those edits mark no line to trim and start no trim.
    bool m_trimming = false;
};
