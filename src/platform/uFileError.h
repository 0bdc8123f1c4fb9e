// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <stdexcept>

// The file layer's error: a file that exists but cannot be opened, created or written.
// what() is the UTF-8 form of message().
class EFileError : public std::runtime_error {
public:
    explicit EFileError(const QString& message);

    QString message() const { return QString::fromUtf8(what()); }

    // "Unable to open file "<name>": <reason>"
    static EFileError openFailed(const QString& fileName, const QString& reason);
    // "Unable to create file "<name>": <reason>"
    static EFileError createFailed(const QString& fileName, const QString& reason);
};
