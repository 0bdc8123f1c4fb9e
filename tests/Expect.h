// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

// Checks that a call throws one of pondrel's errors with the message the user would see.

#include "TestFiles.h"

#include "platform/uError.h"
#include "platform/uFileError.h"

#include <QString>
#include <QTest>

#include <exception>

// Why call does not throw an error of type E (named kind in the text) whose message is
// prefix + reason, or an empty string when it does. Unless the message must be whole, an empty
// reason stands for the system's own words: any text after the prefix (isFileError).
template <typename E, typename Call>
QString errorMismatch(Call&& call, const char* kind, const QString& prefix, const QString& reason, bool whole)
{
    const QString expected = whole || !reason.isEmpty()
        ? QStringLiteral("%1 \"%2\"").arg(QLatin1String(kind), prefix + reason)
        : QStringLiteral("%1 starting \"%2\"").arg(QLatin1String(kind), prefix);
    try {
        call();
    } catch (const std::exception& error) {
        const QString message = QString::fromUtf8(error.what());
        if (!dynamic_cast<const E*>(&error))
            return QStringLiteral("expected %1, got another error: \"%2\"").arg(expected, message);
        const bool matches = whole ? message == prefix + reason : isFileError(message, prefix, reason);
        return matches ? QString() : QStringLiteral("expected %1, got \"%2\"").arg(expected, message);
    }
    return QStringLiteral("expected %1, nothing was thrown").arg(expected);
}

#define PONDREL_EXPECT_ERROR_(Type, call, prefix, reason, whole)                                                       \
    do {                                                                                                               \
        const QString mismatch_ = errorMismatch<Type>([&] { call; }, #Type, (prefix), (reason), (whole));              \
        QVERIFY2(mismatch_.isEmpty(), qPrintable(mismatch_));                                                          \
    } while (false)

// call throws an EFileError whose message is prefix and then the system's reason.
#define EXPECT_FILE_ERROR(call, prefix) PONDREL_EXPECT_ERROR_(EFileError, call, prefix, QString(), false)

// call throws an EFileError whose message is prefix + reason; any reason when it is empty.
#define EXPECT_FILE_ERROR_REASON(call, prefix, reason) PONDREL_EXPECT_ERROR_(EFileError, call, prefix, reason, false)

// call throws an error of type Type whose message is exactly message.
#define EXPECT_ERROR(Type, call, message) PONDREL_EXPECT_ERROR_(Type, call, message, QString(), true)
