// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "platform/uHotkeys.h"
#include "tasks/uTaskList.h"

#include <QKeyCombination>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The global keys of a task list. A task's key is one key combination with Ctrl, Alt or Meta
// (Shift alone is how text is typed), or one of F1 to F24 alone.

// The key that text names, or nothing (with the reason in the user's words in *problem,
// when given) when it names no key, several, or one without a modifier. Empty text names
// no key and has no problem.
std::optional<QKeyCombination> ParseTaskKey(const QString& text, QString* problem = nullptr);

// The portable text of a key, as a task list stores it ("Ctrl+Alt+M").
QString TaskKeyText(QKeyCombination key);

// The keys the desktop is to bind for the tasks, each known by its key's text, and what
// was left out and why, one line per task in the user's words: a field that is no usable
// key, or a key that an earlier task of the list has already (the first one keeps it).
struct TTaskKeys {
    QList<platform::THotkey> keys;
    QStringList problems;
};
TTaskKeys TaskKeys(const QList<TTask>& tasks);
