// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A task list gives task scripts display names, one task per line: name|path|key|||.

struct TTask {
    QString name;
    QString scriptPath;
    // The global key that runs the task, in QKeySequence's portable text ("Ctrl+Alt+M"), or
    // empty. Kept as read: a field that is no usable key is written back unchanged.
    QString key {};
    friend bool operator==(const TTask& a, const TTask& b)
    {
        return a.name == b.name && a.scriptPath == b.scriptPath && a.key == b.key;
    }
};

// Fills list with the fields of text split at every separator. An empty text leaves the
// list as it was; otherwise the list is cleared first. Empty first and middle fields are
// kept, an empty last field (text ending in the separator) is not.
void SplitAtChar(QStringList& list, const QString& text, QChar separator);

// The tasks of the lines that split into at least two fields, in order; the third field
// is the task's key, further fields are ignored.
QList<TTask> TasksFromLines(const QStringList& lines);

// Reads a task list file by the text-file rules. Throws EFileError.
QList<TTask> ReadTaskList(const QString& path);

// The writer's form of one task: name, "|", path, "|", key, "|||" (name|path|||| without
// a key).
QString TaskListLine(const TTask& task);

// Replaces the file with the tasks in the writer's form, CR LF after every line; no tasks
// give an empty file. Throws EFileError; on failure the old file stays as it was.
void WriteTaskList(const QString& path, const QList<TTask>& tasks);
