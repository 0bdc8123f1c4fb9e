// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

// The Win32 calls of the platform layer, with a UTF-8 interface and no Qt, so that they
// can be cross-compiled and tested on their own. Paths are UTF-8 and become UTF-16 only
// at the system call.

#include <functional>
#include <memory>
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

// ---- Global keys ----------------------------------------------------------------------

// The modifiers of a global key, as RegisterHotKey takes them.
enum THotkeyModifier : unsigned {
    HotkeyAlt = 0x1,
    HotkeyControl = 0x2,
    HotkeyShift = 0x4,
    HotkeyWin = 0x8,
};

// The virtual key that types this character on the current keyboard layout, with the
// modifiers it takes there (Shift; Ctrl+Alt for AltGr) added to modifiers. False when the
// layout has no key for it.
bool virtualKeyOfCharacter(wchar_t character, unsigned& virtualKey, unsigned& modifiers);

// The system's own words for an error code, in the user's language, without the full stop
// and line break that end them. Empty for an unknown code.
std::string systemMessage(unsigned long error);

// Global keys registered on a message-only window of the process's own, which needs no
// tray and no other window. The thread that makes it owns its keys: the thread's message
// loop reports their presses. Each bound key has an id, the lowest one free, so that the
// ids of released keys come back.
class THotkeyWindow final {
public:
    using Pressed = std::function<void(int id)>;

    // pressed is called once for each press of a bound key, with its id.
    explicit THotkeyWindow(Pressed pressed);
    // Releases every key.
    ~THotkeyWindow();
    THotkeyWindow(const THotkeyWindow&) = delete;
    THotkeyWindow& operator=(const THotkeyWindow&) = delete;

    // False when the window could not be made: no key binds then.
    bool valid() const;
    // Binds the key (modifiers: THotkeyModifier bits) for the whole session; holding it
    // down reports one press (MOD_NOREPEAT: Wine 8 ignores it and reports each repeat).
    // Returns its id, or 0 with the system's error code in *error.
    int bind(unsigned modifiers, unsigned virtualKey, unsigned long* error = nullptr);
    // Releases a bound key; an id that is not bound is ignored.
    void release(int id);
    // The ids bound now, in ascending order.
    std::vector<int> ids() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_impl;
};

// The error RegisterHotKey gives for a key that another window or program has bound.
bool isHotkeyTaken(unsigned long error);

} // namespace win32
