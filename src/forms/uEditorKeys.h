// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "forms/uEditorMarkers.h"

#include <QHash>
#include <QObject>

#include <array>
#include <functional>

class QKeyEvent;
class QMenu;
class QsciScintilla;

// The keystroke table of the task script editor. Every key of the table is caught ahead of
// QScintilla's own bindings and runs its command on the Scintilla API; other keys with Ctrl
// or Alt go to the window's shortcuts. It watches the editor from its construction on and
// lives as long as the editor.
class TEditorKeys final : public QObject {
public:
    // popup is the text's context menu; insertFilename runs the window's Insert Filename,
    // which Alt+F gives while the text has the focus.
    TEditorKeys(QsciScintilla* editor, QMenu* popup, std::function<void()> insertFilename);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class SelMode { Normal, Column, Line };
    using Command = std::function<void()>;

    long send(unsigned int msg, unsigned long wParam = 0, long lParam = 0) const;
    static int keyOf(const QKeyEvent* event);

    void bind(int key, Qt::KeyboardModifiers modifiers, Command command);
    void bindMove(int key, Qt::KeyboardModifiers modifiers, int plain, int extend, int rectExtend);
    void bindCaretMoves();
    void bindColumnSelection();
    void bindEditing();
    void bindModesAndMarks();

    int currentLine() const;
    int firstVisibleLine() const;
    int lastVisibleLine() const;
    long currentColumn() const;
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
    void matchBracket();
    void toggleMarkup();
    void updateMarkup();

    QsciScintilla* m_editor;
    QMenu* m_popup;
    std::function<void()> m_insertFilename;
    QHash<int, Command> m_table;
    SelMode m_selMode = SelMode::Normal;
    std::array<int, BookmarkCount> m_bookmarkColumn {};
    bool m_markup = false;
};
