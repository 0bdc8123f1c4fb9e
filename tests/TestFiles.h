// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

// Whole-file reads and writes for tests, and the bytes of text files written in a given form.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QTest>

// The file's bytes, or "<unreadable>", which no test expects, so a comparison shows the fault.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// Replaces the file's content; fails the running test when it cannot.
inline void putBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate),
        qPrintable(path + QStringLiteral(": ") + file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every line in UTF-8 followed by CR LF, the form the program writes.
inline QByteArray crlfLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

inline QByteArray encoded(QStringConverter::Encoding encoding, const QString& text)
{
    QStringEncoder encoder(encoding);
    return encoder(text);
}

// The lines of a log that a detached program appends to, the last line end dropped;
// "<log unreadable>" when there is no log.
inline QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { QStringLiteral("<log unreadable>") };
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A file error's message is prefix + reason. An empty reason stands for the system's own
// words, which differ between Windows versions and Wine: any text at all.
inline bool isFileError(const QString& message, const QString& prefix, const QString& reason)
{
    return reason.isEmpty() ? message.startsWith(prefix) && message.size() > prefix.size() : message == prefix + reason;
}
