// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "tasks/uTaskKeys.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeySequence>

namespace {

// ParseTaskKey refuses these as the main key, since a modifier or lock key by itself leaves
// nothing to press with it.
bool isModifierKey(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

QString translated(const char* text)
{
    return QCoreApplication::translate("TaskKeys", text);
}

} // namespace

std::optional<QKeyCombination> ParseTaskKey(const QString& text, QString* problem)
{
    // Fills in problem, which may be null, and gives the empty result in one step, so no refusal
    // lacks its reason.
    auto refuse = [problem](const char* why) -> std::optional<QKeyCombination> {
        if (problem)
            *problem = translated(why);
        return std::nullopt;
    };
    // Leaves problem untouched: TaskKeys tells a task without a key from a bad key by the text
    // still being empty.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const QKeySequence sequence = QKeySequence::fromString(text.trimmed(), QKeySequence::PortableText);
    // The count is tested first, as sequence[0] needs an entry to read. "Ctrl+K, Ctrl+C" parses to
    // two combinations and is refused here.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown || isModifierKey(sequence[0].key()))
        return refuse(QT_TRANSLATE_NOOP("TaskKeys", "it is not one key combination"));
    const QKeyCombination key = sequence[0];
    const bool functionKey = key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F24;
    const Qt::KeyboardModifiers held = key.keyboardModifiers() & ~Qt::KeypadModifier;
    // Shift does not count: "Shift+A" is refused, while "Shift+F5" passes because a function key
    // skips the modifier test.
    if (!functionKey && !(held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return refuse(QT_TRANSLATE_NOOP("TaskKeys", "it needs Ctrl, Alt or Meta (only F1 to F24 work alone)"));
    return key;
}

QString TaskKeyText(QKeyCombination key)
{
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

TTaskKeys TaskKeys(const QList<TTask>& tasks)
{
    TTaskKeys result;
    QHash<QString, QString> owners;
    for (const TTask& task : tasks) {
        QString problem;
        const std::optional<QKeyCombination> key = ParseTaskKey(task.key, &problem);
        if (!key) {
            // The three-argument arg() fills all places in one pass, so a "%1" inside a task's
            // name stays as it is.
            if (!problem.isEmpty())
                result.problems << QCoreApplication::translate(
                    "TaskKeys", "The key \"%1\" of the task \"%2\" is left out: %3.")
                                       .arg(task.key, task.name, problem);
            continue;
        }
        // Made from the parsed key, not from task.key, so that "ctrl+alt+m" and "Ctrl+Alt+M" give
        // the same id and count as duplicates.
        const QString id = TaskKeyText(*key);
        if (owners.contains(id)) {
            result.problems << QCoreApplication::translate(
                "TaskKeys", "The key \"%1\" of the task \"%2\" is left out: the task \"%3\" has it already.")
                                   .arg(id, task.name, owners.value(id));
            continue;
        }
        // Only an accepted key gets an owner, so a third task with the same key is also told the
        // first one's name.
        owners.insert(id, task.name);
        result.keys.append({ id, *key, task.name, task.scriptPath });
    }
    return result;
}
