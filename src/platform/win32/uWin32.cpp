// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "platform/win32/uWin32.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// windows.h first: the other Windows headers need what it declares.
#include <windows.h>

#include <shellapi.h>

#include <set>
#include <utility>
#include <vector>

namespace win32 {

namespace {

// Read under HKEY_CURRENT_USER, the root that TRegistryKey opens, so the path carries no root of
// its own.
const char* const kShellFoldersKey = "software\\microsoft\\windows\\currentversion\\explorer\\Shell Folders";

// A NUL inside a path would end it early at the system call and name another item.
bool hasEmbeddedNul(const std::string& path)
{
    return path.find('\0') != std::string::npos;
}

// An empty path, a path with a NUL and a failed lookup all give INVALID_FILE_ATTRIBUTES, so the
// two callers have a single failure value to test. A missing item and one that may not be queried
// look the same here.
DWORD attributesOf(const std::string& path)
{
    if (path.empty() || hasEmbeddedNul(path))
        return INVALID_FILE_ATTRIBUTES;
    return ::GetFileAttributesW(toUtf16(path).c_str());
}

// Owns one open key for the length of a scope. A failed open leaves the handle null, so handle()
// must be tested before use.
class TRegistryKey final {
public:
    explicit TRegistryKey(const std::wstring& path)
    {
        // RegOpenKeyEx never creates the key it is asked for.
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &m_key) != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~TRegistryKey()
    {
        if (m_key)
            ::RegCloseKey(m_key);
    }
    // A copy would close the same handle a second time.
    TRegistryKey(const TRegistryKey&) = delete;
    TRegistryKey& operator=(const TRegistryKey&) = delete;

    HKEY handle() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// Replaces %NAME% references by their values. When the system call fails, the text comes back as
// it was given.
std::wstring expandEnvironment(const std::wstring& text)
{
    // With no buffer the call returns the length it needs, in characters and with the closing NUL
    // counted.
    DWORD size = ::ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    while (size > 0) {
        std::vector<wchar_t> buffer(size);
        const DWORD needed = ::ExpandEnvironmentStringsW(text.c_str(), buffer.data(), size);
        if (needed == 0)
            break;
        if (needed <= size)
            return std::wstring(buffer.data());
        // The environment can change between the two calls, so a result that outgrew the buffer is
        // asked for again at the newly reported size.
        size = needed;
    }
    return text;
}

// The value as text; empty when it is missing or not a string.
std::wstring readStringValue(HKEY key, const std::wstring& name)
{
    DWORD type = 0;
    DWORD bytes = 0;
    if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
        return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return {};
    std::vector<BYTE> data;
    bool read = false;
    // The value can grow between the size query and the read.
    for (int attempt = 0; attempt < 4 && !read; ++attempt) {
        // The extra zeroed wchar_t gives the value room to grow by one character before another
        // round is needed: a value of 10 bytes is read into 12, and got comes back as 10.
        data.assign(bytes + sizeof(wchar_t), 0);
        DWORD got = static_cast<DWORD>(data.size());
        const LONG status = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &got);
        if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA)
            return {};
        read = status == ERROR_SUCCESS;
        // After ERROR_MORE_DATA, got holds the size now needed, which sizes the next round's
        // buffer. After success it is the number of bytes stored, which bounds the text below.
        bytes = got;
    }
    // The type is tested again because each read overwrites it: the value may have been replaced
    // by one of another type since the size query.
    if (!read || (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};

    // Stored strings need not end in a NUL, and may hold more than one.
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), bytes / sizeof(wchar_t));
    const std::size_t end = text.find(L'\0');
    if (end != std::wstring::npos)
        text.resize(end);
    if (type == REG_EXPAND_SZ)
        text = expandEnvironment(text);
    return text;
}

} // namespace

// The length is passed explicitly, so no closing NUL is counted and a NUL inside the text is
// converted like any other character. That is why callers that hand c_str() to the system look for
// one beforehand. Empty input returns early because the conversion call treats a length of 0 as an
// error.
std::wstring toUtf16(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], size);
    return wide;
}

std::string toUtf8(const std::wstring& utf16)
{
    if (utf16.empty())
        return {};
    // The first call only measures, in bytes: one UTF-16 unit can need up to three, so the size
    // can't be taken from the input.
    const int size
        = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string narrow(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), &narrow[0], size, nullptr, nullptr);
    return narrow;
}

bool fileExists(const std::string& path)
{
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool directoryExists(const std::string& path)
{
    const DWORD attributes = attributesOf(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too. Without the first test a
    // missing path would pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool shellOpen(const std::string& path, std::string* why)
{
    // Stands as the result when the path holds a NUL and the shell is not asked, so why then reads
    // "file not found".
    INT_PTR result = SE_ERR_FNF;
    if (!hasEmbeddedNul(path))
        result = reinterpret_cast<INT_PTR>(
            ::ShellExecuteW(nullptr, nullptr, toUtf16(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success by a value above 32; lower ones are error codes for
    // shellOpenError. On success why is left untouched.
    if (result > 32)
        return true;
    if (why)
        *why = shellOpenError(result);
    return false;
}

std::string shellOpenError(long long result)
{
    switch (result) {
    case 0:
    case SE_ERR_OOM:
        return "out of memory";
    case SE_ERR_FNF:
        return "file not found";
    case SE_ERR_PNF:
        return "path not found";
    // The codes mix the shell's SE_ERR_ values with plain system errors such as this one. Whatever
    // has no case keeps its number: 10 gives "error 10".
    case ERROR_BAD_FORMAT:
        return "the handler is not a valid program";
    case SE_ERR_ACCESSDENIED:
        return "access denied";
    case SE_ERR_SHARE:
        return "sharing violation";
    case SE_ERR_ASSOCINCOMPLETE:
    case SE_ERR_NOASSOC:
        return "no application is associated with this file type";
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY:
        return "the application did not answer";
    case SE_ERR_DLLNOTFOUND:
        return "a library the application needs was not found";
    default:
        return "error " + std::to_string(result);
    }
}

std::string shellFolder(const std::string& valueName)
{
    return shellFolderFromKey(kShellFoldersKey, valueName);
}

std::string shellFolderFromKey(const std::string& keyPath, const std::string& valueName)
{
    std::wstring folder;
    if (!hasEmbeddedNul(keyPath) && !hasEmbeddedNul(valueName)) {
        const TRegistryKey key(toUtf16(keyPath));
        if (key.handle())
            folder = readStringValue(key.handle(), toUtf16(valueName));
    }
    // The backslash is added in every case: "C:\Docs" gives "C:\Docs\", and a missing key or value
    // gives a lone "\", not an empty string.
    return toUtf8(folder) + '\\';
}

std::vector<std::string> commandLineArguments()
{
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    if (!arguments)
        return result;
    // Argument 0 is the program itself and is left out.
    for (int i = 1; i < count; ++i)
        result.push_back(toUtf8(arguments[i]));
    // The array and its strings are one block, so a single LocalFree releases them all, after the
    // last string was copied.
    LocalFree(arguments);
    return result;
}

// On failure times is left as it was. The two times stay in FILETIME units, steps of 100 ns
// counted from 1601.
bool fileTimes(const std::string& path, TFileTimes& times)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(toUtf16(path).c_str(), GetFileExInfoStandard, &data))
        return false;
    const auto join = [](DWORD high, DWORD low) {
        // The high half is widened before the shift, since a 32-bit value can't be shifted by 32.
        // High 1 and low 5 give 4294967301.
        return static_cast<long long>((static_cast<unsigned long long>(high) << 32) | low);
    };
    times.size = join(data.nFileSizeHigh, data.nFileSizeLow);
    times.written = join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
    times.created = join(data.ftCreationTime.dwHighDateTime, data.ftCreationTime.dwLowDateTime);
    times.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    return true;
}

// ---- Global keys ----------------------------------------------------------------------

namespace {

const wchar_t* const kHotkeyWindowClass = L"pondrelHotkeys";
// RegisterHotKey takes ids up to 0xBFFF from applications.
constexpr int kLastHotkeyId = 0xBFFF;

} // namespace

// The window keeps a raw pointer to this object in its user data, so it must stay at one address
// for as long as the window exists; m_impl holds it on the heap.
struct THotkeyWindow::TImpl {
    Pressed pressed;
    HWND window = nullptr;
    // Ids whose registration the system accepted and that are not yet released. bind, release, the
    // destructor and the window procedure all go by this set.
    std::set<int> ids;

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_HOTKEY) {
            auto* self = reinterpret_cast<TImpl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
            const int id = static_cast<int>(wParam);
            // A press queued before its key was released is not reported.
            if (self && self->ids.count(id) && self->pressed) {
                // Nothing may unwind through the system's frames.
                try {
                    self->pressed(id);
                } catch (...) {
                }
            }
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
};

THotkeyWindow::THotkeyWindow(Pressed pressed)
    : m_impl(std::make_unique<TImpl>())
{
    m_impl->pressed = std::move(pressed);
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &TImpl::procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kHotkeyWindowClass;
    ::RegisterClassExW(&windowClass); // fails harmlessly when registered before
    // A message-only window is never shown and gets no broadcasts. WM_HOTKEY is posted to the
    // thread that creates it, so that thread must run a message loop, and bind and the destructor
    // belong on it too.
    m_impl->window
        = ::CreateWindowExW(0, kHotkeyWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (m_impl->window)
        ::SetWindowLongPtrW(m_impl->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m_impl.get()));
}

THotkeyWindow::~THotkeyWindow()
{
    if (!m_impl->window)
        return;
    for (const int id : m_impl->ids)
        ::UnregisterHotKey(m_impl->window, id);
    ::DestroyWindow(m_impl->window);
}

bool THotkeyWindow::valid() const
{
    return m_impl->window != nullptr;
}

// Returns the new key's id, 1 or higher, or 0 on failure. When error is given it receives the
// system's code, or ERROR_SUCCESS.
int THotkeyWindow::bind(unsigned modifiers, unsigned virtualKey, unsigned long* error)
{
    const auto fail = [error](unsigned long code) {
        if (error)
            *error = code;
        return 0;
    };
    if (!m_impl->window)
        return fail(ERROR_INVALID_WINDOW_HANDLE);
    // Takes the lowest free id: with 1, 2 and 4 in use it is 3. A released id is therefore given
    // out again, and callers should drop it on release.
    int id = 1;
    while (m_impl->ids.count(id))
        ++id;
    if (id > kLastHotkeyId)
        return fail(ERROR_NOT_ENOUGH_MEMORY);
    // Bits other than the four modifiers are dropped. MOD_NOREPEAT makes a key that is held down
    // report one press only.
    const UINT flags = (modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN)) | MOD_NOREPEAT;
    if (!::RegisterHotKey(m_impl->window, id, flags, virtualKey))
        return fail(::GetLastError());
    m_impl->ids.insert(id);
    if (error)
        *error = ERROR_SUCCESS;
    return id;
}

void THotkeyWindow::release(int id)
{
    // An id that is unknown or already released is ignored. Once it is out of the set, the window
    // procedure drops presses still in the queue.
    if (!m_impl->ids.erase(id))
        return;
    ::UnregisterHotKey(m_impl->window, id);
}

std::vector<int> THotkeyWindow::ids() const
{
    return std::vector<int>(m_impl->ids.begin(), m_impl->ids.end());
}

bool isHotkeyTaken(unsigned long error)
{
    return error == ERROR_HOTKEY_ALREADY_REGISTERED;
}

// Uses the current keyboard layout. Modifiers are added to those already in the argument, so the
// caller must set it beforehand; on false both arguments are unchanged.
bool virtualKeyOfCharacter(wchar_t character, unsigned& virtualKey, unsigned& modifiers)
{
    const SHORT scan = ::VkKeyScanW(character);
    if (scan == -1 || (scan & 0xff) == 0xff)
        return false;
    // The low byte is the key and the high byte the shift state: on a US layout 'A' scans as
    // 0x0141, key 0x41 with Shift.
    virtualKey = static_cast<unsigned>(scan & 0xff);
    const unsigned state = static_cast<unsigned>(scan >> 8) & 0xff;
    if (state & 1)
        modifiers |= HotkeyShift;
    if (state & 2)
        modifiers |= HotkeyControl;
    if (state & 4)
        modifiers |= HotkeyAlt;
    return true;
}

std::string systemMessage(unsigned long error)
{
    // FormatMessageW allocates the buffer itself and stores its address here, hence the cast of
    // &text below; it is given back with LocalFree.
    wchar_t* text = nullptr;
    const DWORD length
        = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring message = length && text ? std::wstring(text, length) : std::wstring();
    if (text)
        ::LocalFree(text);
    // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
    // is denied", ready to stand inside a longer sentence. A code without a message gives an empty
    // string.
    while (!message.empty()
        && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    return toUtf8(message);
}

} // namespace win32
