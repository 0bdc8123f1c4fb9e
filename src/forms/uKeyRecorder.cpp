// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uKeyRecorder.h"

#include "tasks/uTaskKeys.h"

#include <QKeyEvent>

TKeyRecorder::TKeyRecorder(QWidget* parent)
    : QKeySequenceEdit(parent)
{
}

void TKeyRecorder::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    const int key = event->key();
    if (event->isAutoRepeat() || IsModifierKey(key) || key == Qt::Key_unknown)
        return;
    // The keypad's flag is left out: a desktop binds the key, wherever it sits.
    const Qt::KeyboardModifiers held
        = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::NoModifier || (held == Qt::ShiftModifier && key == Qt::Key_Backtab)) {
        switch (key) {
        case Qt::Key_Escape:
            emit cancelWanted();
            return;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            emit clearWanted();
            return;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            focusNextPrevChild(key == Qt::Key_Tab);
            return;
        default:
            break;
        }
    }
    const QKeyCombination combination(held, Qt::Key(key));
    setKeySequence(QKeySequence(combination));
    emit recorded(combination);
}

void TKeyRecorder::keyReleaseEvent(QKeyEvent* event)
{
    // QKeySequenceEdit would end its recording a second after the release; this one ends
    // when the dialog says so.
    event->accept();
}
