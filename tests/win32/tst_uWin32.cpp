// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The Win32 part of the platform layer, cross-compiled with MinGW-w64 and run under Wine
// (run-wine-tests.sh). No Qt here: checks print their name and the run ends with a count.
#include "platform/win32/uWin32.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int g_passed = 0;
int g_failed = 0;

void check(bool ok, const std::string& what, const std::string& detail = {})
{
    if (ok) {
        ++g_passed;
        return;
    }
    ++g_failed;
    std::printf("FAIL: %s%s%s\n", what.c_str(), detail.empty() ? "" : " -- got: ", detail.c_str());
}

void checkEqual(const std::string& actual, const std::string& expected, const std::string& what)
{
    check(actual == expected, what, "\"" + actual + "\", expected \"" + expected + "\"");
}

const wchar_t* const kScratchKey = L"Software\\pondrel-test";
const char* const kScratchKeyUtf8 = "Software\\pondrel-test";
const char* const kShellFoldersKey = "software\\microsoft\\windows\\currentversion\\explorer\\Shell Folders";

bool keyExists(const wchar_t* path)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

void deleteScratchKey()
{
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kScratchKey);
}

// Writes the value with the system's own calls, independent of the code under test.
void setValue(HKEY key, const std::wstring& name, DWORD type, const void* data, DWORD bytes)
{
    if (::RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), bytes) != ERROR_SUCCESS)
        check(false, "set up: RegSetValueExW");
}

void setString(HKEY key, const std::wstring& name, const std::wstring& text, DWORD type = REG_SZ)
{
    setValue(key, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

std::wstring readRawAppData()
{
    wchar_t buffer[MAX_PATH * 2] = {};
    DWORD bytes = sizeof(buffer) - sizeof(wchar_t);
    if (::RegGetValueW(HKEY_CURRENT_USER, win32::toUtf16(kShellFoldersKey).c_str(), L"AppData", RRF_RT_REG_SZ, nullptr,
            buffer, &bytes)
        != ERROR_SUCCESS)
        return {};
    return buffer;
}

void testShellFoldersAppData()
{
    const std::wstring raw = readRawAppData();
    check(!raw.empty(), "the prefix has a Shell Folders AppData value");
    const std::string expected = win32::toUtf8(raw) + "\\";
    for (const char* name : { "Appdata", "AppData", "APPDATA" })
        checkEqual(win32::shellFolder(name), expected, std::string("shellFolder(\"") + name + "\")");

    const std::string folder = win32::shellFolder("Appdata");
    check(win32::directoryExists(folder), "the AppData folder exists as a directory", folder);
    checkEqual(win32::shellFolder("NoSuchShellFolderOfPondrel"), "\\", "a missing value gives a lone backslash");
    checkEqual(win32::shellFolder(""), "\\", "the key's default value is not a folder");
}

void testMissingKeyIsNotCreated()
{
    deleteScratchKey();
    const std::string missing = std::string(kScratchKeyUtf8) + "\\missing";
    checkEqual(win32::shellFolderFromKey(missing, "AppData"), "\\", "a missing key gives a lone backslash");
    checkEqual(win32::shellFolderFromKey(kScratchKeyUtf8, "AppData"), "\\", "a missing parent key, the same");
    check(!keyExists(kScratchKey), "reading a missing key does not create it");
    check(!keyExists((std::wstring(kScratchKey) + L"\\missing").c_str()), "nor its subkey");
}

void testScratchKeyValues()
{
    deleteScratchKey();
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kScratchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != ERROR_SUCCESS) {
        check(false, "set up: create the scratch key");
        return;
    }
    setString(key, L"Plain", L"C:\\users\\me\\AppData\\Roaming");
    setString(key, L"Trailing", L"C:\\users\\me\\AppData\\Roaming\\");
    setString(key, L"Empty", L"");
    setString(key, L"Unicode", L"C:\\users\\J\u00fcrgen\\\u65e5\u672c\\\U0001F600");
    setString(key, L"Expand", L"%SystemRoot%\\x", REG_EXPAND_SZ);
    // Stored without its terminating NUL, as a careless writer leaves it.
    const std::wstring bare = L"D:\\bare";
    setValue(key, L"NoNul", REG_SZ, bare.data(), static_cast<DWORD>(bare.size() * sizeof(wchar_t)));
    const DWORD number = 42;
    setValue(key, L"Number", REG_DWORD, &number, sizeof(number));
    std::wstring longText(3000, L'a');
    longText.insert(0, L"C:\\");
    setString(key, L"Long", longText);
    ::RegCloseKey(key);

    struct Case {
        const char* what;
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        { "a backslash is appended", "Plain", "C:\\users\\me\\AppData\\Roaming\\" },
        { "appended even after a trailing one", "Trailing", "C:\\users\\me\\AppData\\Roaming\\\\" },
        { "value names ignore letter case", "pLAIN", "C:\\users\\me\\AppData\\Roaming\\" },
        { "an empty value gives a lone backslash", "Empty", "\\" },
        { "non-ASCII text comes back as UTF-8", "Unicode",
            "C:\\users\\J\xc3\xbcrgen\\\xe6\x97\xa5\xe6\x9c\xac\\\xf0\x9f\x98\x80\\" },
        { "a value stored without its NUL", "NoNul", "D:\\bare\\" },
        { "a number is not a folder", "Number", "\\" },
        { "a long value comes back whole", "Long", win32::toUtf8(longText) + "\\" },
    };
    for (const Case& c : cases)
        checkEqual(win32::shellFolderFromKey(kScratchKeyUtf8, c.name), c.expected, c.what);

    const std::string expanded = win32::shellFolderFromKey(kScratchKeyUtf8, "Expand");
    check(expanded.find('%') == std::string::npos && expanded.size() > 4
            && expanded.compare(expanded.size() - 3, 3, "\\x\\") == 0,
        "an expandable value has its variables expanded", expanded);

    deleteScratchKey();
    check(!keyExists(kScratchKey), "the scratch key is gone after the test");
}

std::wstring makeScratchFolder()
{
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH, temp);
    std::wstring folder
        = std::wstring(temp) + L"pondrel-t\u00e9st-\u65e5\u672c-" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void makeFile(const std::wstring& path)
{
    const HANDLE file
        = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        check(false, "set up: create " + win32::toUtf8(path));
        return;
    }
    DWORD written = 0;
    ::WriteFile(file, "x\r\n", 3, &written, nullptr);
    ::CloseHandle(file);
}

void testFileAndDirectoryTests()
{
    const std::wstring folder = makeScratchFolder();
    const std::wstring subfolder = folder + L"\\Ordner \u00c4\u00d6\u00dc";
    const std::wstring file = folder + L"\\na\u00efve \u2713.pnts";
    ::CreateDirectoryW(subfolder.c_str(), nullptr);
    makeFile(file);

    const std::string folder8 = win32::toUtf8(folder);
    const std::string subfolder8 = win32::toUtf8(subfolder);
    const std::string file8 = win32::toUtf8(file);
    check(file8.find("na\xc3\xafve \xe2\x9c\x93.pnts") != std::string::npos, "the file name is UTF-8", file8);

    struct Case {
        const char* what;
        std::string path;
        bool isFile;
        bool isDirectory;
    };
    const Case cases[] = {
        { "non-ASCII file", file8, true, false },
        { "non-ASCII folder", subfolder8, false, true },
        { "folder with a trailing backslash", subfolder8 + "\\", false, true },
        { "folder with forward slashes", folder8 + "/", false, true },
        { "missing item", folder8 + "\\missing.pnts", false, false },
        { "missing item below a file", file8 + "\\x", false, false },
        { "empty path", "", false, false },
        { "a NUL ends nothing early", file8 + std::string(1, '\0') + "junk", false, false },
        { "a NUL ends nothing early (folder)", subfolder8 + std::string(1, '\0'), false, false },
    };
    for (const Case& c : cases) {
        check(win32::fileExists(c.path) == c.isFile, std::string("fileExists: ") + c.what, c.path);
        check(win32::directoryExists(c.path) == c.isDirectory, std::string("directoryExists: ") + c.what, c.path);
    }

    win32::TFileTimes times;
    check(win32::fileTimes(file8, times) && times.size == 3 && !times.readOnly, "fileTimes: size of a new file");
    check(times.written > 116444736000000000LL && times.created > 116444736000000000LL, "fileTimes: times after 1970");
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
    check(win32::fileTimes(file8, times) && times.readOnly, "fileTimes: the read-only attribute");
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    check(!win32::fileTimes(folder8 + "\\missing.pnts", times), "fileTimes of a missing file fails");

    std::string why;
    check(!win32::shellOpen(folder8 + "\\missing.pnts", &why), "shellOpen of a missing file fails");
    checkEqual(why, "file not found", "shellOpen's reason for a missing file");
    // This prefix associates nothing with .pnts.
    check(!win32::shellOpen(file8, &why), "shellOpen of a file type without an application fails");
    checkEqual(why, "no application is associated with this file type", "shellOpen's reason for it");
    check(!win32::shellOpen(file8 + std::string(1, '\0') + "x"), "shellOpen of a path with a NUL fails");

    ::DeleteFileW(file.c_str());
    ::RemoveDirectoryW(subfolder.c_str());
    ::RemoveDirectoryW(folder.c_str());
    check(!win32::directoryExists(folder8), "the scratch folder is gone");
}

void testConversion()
{
    const std::string text = "a\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80z";
    const std::wstring wide = win32::toUtf16(text);
    check(wide == L"a\u00e9\u65e5\U0001F600z", "UTF-8 to UTF-16, with a surrogate pair");
    checkEqual(win32::toUtf8(wide), text, "UTF-16 back to UTF-8");
    check(win32::toUtf16("").empty() && win32::toUtf8(L"").empty(), "empty text stays empty");
    // clang-format off
    check(win32::toUtf16("a\xff" "b") == L"a\ufffd" L"b", "invalid UTF-8 becomes U+FFFD");
    // clang-format on
}

} // namespace

// run-wine-tests.sh starts the program with these two arguments.
void testCommandLine()
{
    const std::vector<std::string> arguments = win32::commandLineArguments();
    check(arguments.size() == 2, "two command-line arguments", std::to_string(arguments.size()));
    if (arguments.size() == 2) {
        // clang-format off
        checkEqual(arguments[0], "Gr\xc3\xb6\xc3\x9f" "e list.pntl", "a non-ASCII argument with a blank");
        // clang-format on
        checkEqual(arguments[1], "-reverse", "an argument the toolkit would take for its own");
    }
}

int main()
{
    testConversion();
    testShellFoldersAppData();
    testMissingKeyIsNotCreated();
    testScratchKeyValues();
    testFileAndDirectoryTests();
    testCommandLine();
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
