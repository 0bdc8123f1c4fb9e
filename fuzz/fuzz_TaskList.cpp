// pondrel - tray launcher. SPDX-License-Identifier: MIT
// SplitAtChar and the task-list reading rule: the fields joined by the separator give
// back the text without one trailing separator; a line is a task exactly when it has more
// than one field, its third field being the task's key; the writer's form of a task reads
// back as the same task.
#include "FuzzCommon.h"

#include "platform/uTextFile.h"
#include "tasks/uTaskList.h"

#include <QDir>
#include <QTemporaryDir>

namespace {
QStringList described(const QList<TTask>& tasks)
{
    QStringList out;
    for (const TTask& task : tasks)
        out.append(task.name + QStringLiteral(" | ") + task.scriptPath + QStringLiteral(" | ") + task.key);
    return out;
}

const QString& folder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pondrel-fuzz-list-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

bool writable(const QString& field)
{
    // Lone surrogates have no UTF-8 form; a bar or a line end would split the task.
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        if (c == u'|' || c == u'\r' || c == u'\n')
            return false;
        if (c.isHighSurrogate() && i + 1 < field.size() && field[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzzText(data, size);
    const QStringList lines = textfile::splitLines(text);
    const QChar separators[] = { QLatin1Char('|'), text.isEmpty() ? QLatin1Char(';') : text.front() };

    QList<TTask> expectedTasks;
    for (const QString& line : lines) {
        for (const QChar& separator : separators) {
            const bool bar = &separator == &separators[0];
            QStringList fields { QStringLiteral("left over") };
            SplitAtChar(fields, line, separator);
            if (line.isEmpty()) {
                FUZZ_CHECK(fields == QStringList { QStringLiteral("left over") }, "line", line, "fields", fields);
                continue;
            }
            const QString withoutLast = line.endsWith(separator) ? line.chopped(1) : line;
            FUZZ_CHECK(fields.join(separator) == withoutLast, "line", line, "fields", fields);
            QStringList plain = line.split(separator);
            if (plain.constLast().isEmpty())
                plain.removeLast();
            FUZZ_CHECK(fields == plain, "line", line, "fields", fields, "expected", plain);
            if (bar && fields.size() > 1)
                expectedTasks.append({ fields.at(0), fields.at(1), fields.value(2) });
        }
    }
    const QList<TTask> tasks = TasksFromLines(lines);
    FUZZ_CHECK(tasks == expectedTasks, "text", text, "tasks", described(tasks), "expected", described(expectedTasks));

    // Each task that the format can carry survives the writer's form and a file.
    QList<TTask> carried;
    for (const TTask& task : tasks) {
        if (!writable(task.name) || !writable(task.scriptPath) || !writable(task.key))
            continue;
        const QString line = TaskListLine(task);
        FUZZ_CHECK(TasksFromLines({ line }) == QList<TTask> { task }, "line", line);
        carried.append(task);
    }
    const QString path = folder() + QStringLiteral("/list.pntl");
    WriteTaskList(path, carried);
    // A first name that begins with a byte-order mark loses it to the reader.
    if (!carried.isEmpty() && carried.constFirst().name.startsWith(QChar(0xFEFF)))
        carried.first().name.remove(0, 1);
    const QList<TTask> back = ReadTaskList(path);
    FUZZ_CHECK(back == carried, "text", text, "read back", described(back), "expected", described(carried));
    return 0;
}
