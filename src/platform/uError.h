// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <stdexcept>

// The base of pondrel's own errors, whose text is meant for the user. what() is the UTF-8
// form of message().
class EPondrelError : public std::runtime_error {
public:
    explicit EPondrelError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
};
