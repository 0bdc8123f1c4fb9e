// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "tasks/uTaskList.h"

#include "platform/uTextFile.h"

void SplitAtChar(QStringList& list, const QString& text, QChar separator)
{
    if (text.isEmpty())
        return;
    list.clear();
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0) {
            // For "a|b|" start has reached the text's size after the last separator, so nothing is
            // added; "a||b" still gives three fields.
            if (start < text.size())
                list.append(text.mid(start));
            return;
        }
        list.append(text.mid(start, at - start));
        start = at + 1;
    }
}

QList<TTask> TasksFromLines(const QStringList& lines)
{
    QList<TTask> tasks;
    QStringList fields;
    for (const QString& line : lines) {
        // SplitAtChar leaves the list alone for an empty line; without this, a blank line would
        // repeat the task before it.
        fields.clear();
        SplitAtChar(fields, line, QLatin1Char('|'));
        // "name|" gives one field and is skipped. With two fields, value(2) yields an empty key
        // where at(2) would be out of range.
        if (fields.size() > 1)
            tasks.append({ fields.at(0), fields.at(1), fields.value(2) });
    }
    return tasks;
}

QList<TTask> ReadTaskList(const QString& path)
{
    return TasksFromLines(textfile::readLines(path));
}

QString TaskListLine(const TTask& task)
{
    // An empty key still takes its place between separators, so reading "name|path||||" back finds
    // it empty at index 2.
    return task.name + QLatin1Char('|') + task.scriptPath + QLatin1Char('|') + task.key + QStringLiteral("|||");
}

void WriteTaskList(const QString& path, const QList<TTask>& tasks)
{
    QStringList lines;
    lines.reserve(tasks.size());
    for (const TTask& task : tasks)
        lines.append(TaskListLine(task));
    textfile::writeLines(path, lines);
}
