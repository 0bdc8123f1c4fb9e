// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

// The Win32 calls of the platform layer, with a UTF-8 interface and no Qt, so that they
// can be cross-compiled and tested on their own. Paths are UTF-8 and become UTF-16 only
// at the system call.

#include <string>
#include <vector>

namespace win32 {

// Invalid UTF-8 sequences become U+FFFD.
std::wstring toUtf16(const std::string& utf8);
std::string toUtf8(const std::wstring& utf16);

// True for an existing item that is not a directory; links and junctions are followed.
bool fileExists(const std::string& path);
// True for an existing directory; links and junctions are followed.
bool directoryExists(const std::string& path);

// Size, last write time, creation time (100 ns steps since 1601) and the read-only
// attribute of an existing item; false when there is none.
struct TFileTimes {
    long long size = 0;
    long long written = 0;
    long long created = 0;
    bool readOnly = false;
};
bool fileTimes(const std::string& path, TFileTimes& times);

// Opens the path with the shell's default verb for it and returns without waiting for
// the handler. True when the shell accepted the request; otherwise why names the reason in
// words for the user. Some handlers are shell extensions reached through COM: call it on
// a thread with COM initialised (Qt's GUI thread is).
bool shellOpen(const std::string& path, std::string* why = nullptr);

// ShellExecute's error results (32 or below) in words for the user.
std::string shellOpenError(long long result);

// The named value of the current user's Shell Folders key, read without creating the key,
// with a backslash appended always. A missing key or value gives a lone backslash. Value
// names are matched without regard to letter case.
std::string shellFolder(const std::string& valueName);

// The same read on any key under HKEY_CURRENT_USER.
std::string shellFolderFromKey(const std::string& keyPath, const std::string& valueName);

// The process's arguments after the program name, from its UTF-16 command line, split by
// the rules of CommandLineToArgvW.
std::vector<std::string> commandLineArguments();

} // namespace win32
