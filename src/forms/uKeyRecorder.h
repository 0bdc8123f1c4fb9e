// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QKeyCombination>
#include <QKeySequenceEdit>

// Records one key combination: the first key pressed with the modifiers held. Escape and
// Backspace or Delete, pressed alone, ask to cancel and to clear instead; Tab and Shift+Tab
// alone move the focus. Modifiers on their own and key repeats record nothing. While it has
// the focus the window's shortcuts stay quiet, so any combination can be recorded.
class TKeyRecorder final : public QKeySequenceEdit {
    Q_OBJECT
public:
    explicit TKeyRecorder(QWidget* parent = nullptr);

signals:
    void recorded(QKeyCombination key);
    void clearWanted();
    void cancelWanted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};
