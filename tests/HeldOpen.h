// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QDir>
#include <QString>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Holds an existing file open with no sharing at all, as another program on Windows may,
// for the span of one scope: nothing can write, replace or delete it meanwhile. Windows has
// no per-process file-size limit; this is its form of a write that fails after it began.
class HeldOpen final {
public:
    explicit HeldOpen(const QString& path)
        : m_handle(::CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), GENERIC_READ,
            0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~HeldOpen()
    {
        if (active())
            ::CloseHandle(m_handle);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

    bool active() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};
