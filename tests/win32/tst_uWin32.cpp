// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The Win32 part of the platform layer, cross-compiled with MinGW-w64 and run under Wine
// (run-wine-tests.sh). No Qt here: checks print their name and the run ends with a count.
#include "platform/win32/uWin32.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Each call of check adds to one of these two counters. A failed check does not end the run, so
// one run can report several failures; main prints both totals and turns any failure into exit
// code 1.
int g_passed = 0;
int g_failed = 0;

// The detail is printed only on failure, after "-- got:". Printing goes through c_str(), so a path
// that holds a NUL shows just up to it, though the test used the whole string.
void check(bool ok, const std::string& what, const std::string& detail = {})
{
    if (ok) {
        ++g_passed;
        return;
    }
    ++g_failed;
    std::printf("FAIL: %s%s%s\n", what.c_str(), detail.empty() ? "" : " -- got: ", detail.c_str());
}

// Compares whole std::string objects, so length and embedded NULs count as well. Both texts are
// quoted in the failure line, which makes a trailing blank or a doubled backslash visible.
void checkEqual(const std::string& actual, const std::string& expected, const std::string& what)
{
    check(actual == expected, what, "\"" + actual + "\", expected \"" + expected + "\"");
}

// The same key in two spellings: wide for the system's own calls, UTF-8 for the functions under
// test. Change both together. deleteScratchKey removes the whole tree, so nothing worth keeping
// may live under this name.
const wchar_t* const kScratchKey = L"Software\\pondrel-test";
const char* const kScratchKeyUtf8 = "Software\\pondrel-test";
// Registry paths ignore letter case, so this mixed spelling still opens the Shell Folders key.
const char* const kShellFoldersKey = "software\\microsoft\\windows\\currentversion\\explorer\\Shell Folders";

// Opens the key for reading instead of creating it, so that asking cannot bring the key into
// being. Every failure to open counts as absent.
bool keyExists(const wchar_t* path)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

// The result is not looked at, because the key is normally missing when a test starts. Calling it
// first clears what an interrupted run may have left.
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

// The registry counts bytes and expects the terminating NUL among them, hence size + 1 times two.
// An empty text is therefore stored as 2 bytes, not 0.
void setString(HKEY key, const std::wstring& name, const std::wstring& text, DWORD type = REG_SZ)
{
    setValue(key, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// Reads the value without shellFolder, so the test has an independent answer to compare with. A
// failure returns empty text, which the caller's first check reports.
std::wstring readRawAppData()
{
    wchar_t buffer[MAX_PATH * 2] = {};
    // The buffer holds 520 characters, 1040 bytes, and 1038 are offered. The last element stays
    // zero from the initializer, so the text is terminated whatever is written before it.
    DWORD bytes = sizeof(buffer) - sizeof(wchar_t);
    if (::RegGetValueW(HKEY_CURRENT_USER, win32::toUtf16(kShellFoldersKey).c_str(), L"AppData", RRF_RT_REG_SZ, nullptr,
            buffer, &bytes)
        != ERROR_SUCCESS)
        return {};
    return buffer;
}

// The expected result is the raw value plus one backslash. The three spellings must agree, because
// registry value names ignore letter case. With no value to read, the same rule leaves the
// backslash alone.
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

// The scratch key is deleted first, so that both the subkey and its parent are missing. The
// keyExists checks come after the reads, since they look for what the reads may have left behind;
// creating the subkey would have created its parent too.
void testMissingKeyIsNotCreated()
{
    deleteScratchKey();
    const std::string missing = std::string(kScratchKeyUtf8) + "\\missing";
    checkEqual(win32::shellFolderFromKey(missing, "AppData"), "\\", "a missing key gives a lone backslash");
    checkEqual(win32::shellFolderFromKey(kScratchKeyUtf8, "AppData"), "\\", "a missing parent key, the same");
    check(!keyExists(kScratchKey), "reading a missing key does not create it");
    check(!keyExists((std::wstring(kScratchKey) + L"\\missing").c_str()), "nor its subkey");
}

// Values go in through the system's calls and come back through shellFolderFromKey, which opens
// the key by its path. An early return is enough when the key cannot be made, as nothing has been
// stored yet.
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
    // Covers each length of non-ASCII UTF-8: the u with dots takes two bytes, the two ideographs
    // three each, and the last character four, being a surrogate pair in UTF-16. The table below
    // spells out those bytes.
    setString(key, L"Unicode", L"C:\\users\\J\u00fcrgen\\\u65e5\u672c\\\U0001F600");
    setString(key, L"Expand", L"%SystemRoot%\\x", REG_EXPAND_SZ);
    // Stored without its terminating NUL, as a careless writer leaves it.
    const std::wstring bare = L"D:\\bare";
    // The size leaves out the NUL: 7 characters give 14 bytes, where setString would store 16. The
    // reader must end the text by the stored size, not by looking for a terminator.
    setValue(key, L"NoNul", REG_SZ, bare.data(), static_cast<DWORD>(bare.size() * sizeof(wchar_t)));
    const DWORD number = 42;
    setValue(key, L"Number", REG_DWORD, &number, sizeof(number));
    // With the three characters put in front this is 3003 characters, or 6008 bytes with the NUL.
    // That is far beyond MAX_PATH, so a reader with a fixed path buffer would fail here.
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

    // What %SystemRoot% stands for depends on the system, so only the shape is checked: C:\windows
    // would give C:\windows\x\, with no percent sign and the right last three characters. The size
    // test comes before compare because size() - 3 would wrap around on a lone backslash.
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
    // GetTempPathW returns a path that ends in a backslash, so the name follows directly. The
    // process id keeps runs at the same time apart, and the non-ASCII letters put every path below
    // the folder through the UTF-8 conversion.
    std::wstring folder
        = std::wstring(temp) + L"pondrel-t\u00e9st-\u65e5\u672c-" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// CREATE_ALWAYS also replaces a file left from before. The content is exactly 3 bytes, and the
// fileTimes check on the size relies on that.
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

// Builds one folder, one subfolder and one file with the system's calls, then asks the code under
// test about them by their UTF-8 paths. The file must last until the shellOpen checks are done.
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
    // A std::string can carry a NUL, but the system's calls stop reading at the first one. Passed
    // on as it is, the path of the file plus NUL plus "junk" would name the existing file; the
    // expected answer is that no such item exists.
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
    // The limit is the start of 1970 in FILETIME's count, 100-nanosecond steps since 1601. A time
    // left at zero, or one given in Unix seconds, would fall below it.
    check(times.written > 116444736000000000LL && times.created > 116444736000000000LL, "fileTimes: times after 1970");
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
    // The attribute is set just before this check and cleared just after. DeleteFileW refuses a
    // read-only file, and the folder would then not be empty and could not be removed at the end.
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
    // RemoveDirectoryW takes only empty folders, which is why the file and the subfolder go first.
    // The check fails if anything was left inside.
    check(!win32::directoryExists(folder8), "the scratch folder is gone");
}

void testConversion()
{
    // One character of each UTF-8 length, 1 to 4 bytes, then a plain letter to show that the
    // conversion goes on correctly after the longest. The 11 bytes become 6 UTF-16 units, as the
    // fourth character needs two.
    const std::string text = "a\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80z";
    const std::wstring wide = win32::toUtf16(text);
    check(wide == L"a\u00e9\u65e5\U0001F600z", "UTF-8 to UTF-16, with a surrogate pair");
    checkEqual(win32::toUtf8(wide), text, "UTF-16 back to UTF-8");
    check(win32::toUtf16("").empty() && win32::toUtf8(L"").empty(), "empty text stays empty");
    // clang-format off
    check(win32::toUtf16("a\xff" "b") == L"a\ufffd" L"b", "invalid UTF-8 becomes U+FFFD");
    // clang-format on
}

// ---- Global keys ----------------------------------------------------------------------
// Keys go in through SendInput, as the keyboard's own do: Wine matches them against the
// registered keys whether or not a display is there.

// The bound on waits, which only catches a hang.
DWORD hangBound()
{
    // The variable can only lengthen the bound: "3" gives 60000 ms, while "0" or a text that is no
    // number gives 0 from atoi and is raised to 1. The program started with --hold-key inherits
    // the environment and so the same bound.
    const char* scale = std::getenv("PONDREL_TIME_SCALE");
    const int factor = scale ? std::max(1, std::atoi(scale)) : 1;
    return static_cast<DWORD>(20000 * factor);
}

// Presses the modifiers, presses and releases the key, releases the modifiers.
void sendKey(std::initializer_list<WORD> modifiers, WORD key)
{
    // All events go to the system in one SendInput call, so that no other input falls between
    // them. Control and Alt with M make six: three presses, then M, Alt and Control released.
    std::vector<INPUT> inputs;
    const auto add = [&inputs](WORD virtualKey, bool up) {
        INPUT input {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (const WORD modifier : modifiers)
        add(modifier, false);
    add(key, false);
    add(key, true);
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
        add(*it, true);
    const UINT sent = ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    check(sent == inputs.size(), "set up: SendInput took every key", std::to_string(sent));
}

// Runs this thread's message loop until done() holds; false when it never does.
bool pumpUntil(const std::function<bool()>& done)
{
    // The elapsed time is an unsigned difference, which stays right when the tick count wraps:
    // from 0xFFFFFF00 to 0x100 gives 0x200, or 512 ms.
    const DWORD start = ::GetTickCount();
    // The wait is capped at 100 ms so that the bound is looked at even when no message comes. The
    // inner loop empties the queue before done() is asked again, so surplus presses already queued
    // are recorded too.
    while (!done()) {
        if (::GetTickCount() - start > hangBound())
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return true;
}

// The presses a window reported, in order.
struct TPresses {
    std::vector<int> ids;
    // The callback keeps a pointer to this object, which must therefore stay in place and outlive
    // the window that calls it. The tests declare the TPresses before the THotkeyWindow, so it is
    // destroyed after it.
    win32::THotkeyWindow::Pressed recorder()
    {
        return [this](int id) { ids.push_back(id); };
    }
    bool saw(int id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
};

std::string idList(const std::vector<int>& ids)
{
    std::string text;
    for (const int id : ids)
        text += (text.empty() ? "" : ",") + std::to_string(id);
    return "[" + text + "]";
}

// Registers a key on a window of its own, with the system's calls alone: another
// registration, independent of the code under test.
struct TOtherRegistration {
    // STATIC is a class the system provides and HWND_MESSAGE makes the window message-only, so
    // there is nothing to register or show.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    std::vector<int> ids;
    // Ids run from 1 and a refused key takes none, so size + 1 is free on each call. Keys stay
    // held until the object goes out of scope, which matters to whatever binds the same key next.
    bool add(UINT modifiers, UINT virtualKey)
    {
        const int id = static_cast<int>(ids.size()) + 1;
        if (!::RegisterHotKey(window, id, modifiers, virtualKey))
            return false;
        ids.push_back(id);
        return true;
    }
    ~TOtherRegistration()
    {
        for (const int id : ids)
            ::UnregisterHotKey(window, id);
        ::DestroyWindow(window);
    }
};

void testHotkeyPresses()
{
    TPresses presses;
    win32::THotkeyWindow keys(presses.recorder());
    check(keys.valid(), "the hotkey window is made without any other window");
    // Starts at a value other than ERROR_SUCCESS, so the check below also proves that a successful
    // bind writes the error.
    unsigned long error = 1;
    const int mail = keys.bind(win32::HotkeyControl | win32::HotkeyAlt, 'M', &error);
    check(mail > 0 && error == ERROR_SUCCESS, "Ctrl+Alt+M binds", std::to_string(error));
    const int marker = keys.bind(win32::HotkeyControl | win32::HotkeyShift, VK_F7);
    const int windowsKey = keys.bind(win32::HotkeyWin, VK_HOME);
    check(
        marker > 0 && windowsKey > 0 && marker != mail && windowsKey != marker, "two more keys bind, ids of their own");

    // Only the exact combinations: M alone, with Shift too, or Alt alone is not the key.
    sendKey({}, 'M');
    sendKey({ VK_CONTROL, VK_MENU, VK_SHIFT }, 'M');
    sendKey({ VK_MENU }, 'M');
    sendKey({ VK_CONTROL, VK_MENU }, 'M');
    sendKey({ VK_LWIN }, VK_HOME);
    // Input is matched in order: once the last key is reported, so is everything before it.
    sendKey({ VK_CONTROL, VK_SHIFT }, VK_F7);
    check(pumpUntil([&] { return presses.saw(marker); }), "the presses arrive as WM_HOTKEY");
    // Six combinations were sent and three of them are bound. Comparing the whole list catches a
    // missing press, a doubled one, a near miss and a wrong order alike.
    check(presses.ids == std::vector<int>({ mail, windowsKey, marker }),
        "each press of a bound key reported once, other combinations not", idList(presses.ids));
}

void testHotkeyTakenAndReleased()
{
    // Both recorders live outside the block, so they outlast the windows that report to them.
    TPresses first;
    TPresses second;
    {
        win32::THotkeyWindow holder(first.recorder());
        const int held = holder.bind(win32::HotkeyControl | win32::HotkeyAlt, 'N');
        check(held > 0, "set up: the first window binds Ctrl+Alt+N");

        win32::THotkeyWindow keys(second.recorder());
        unsigned long error = 0;
        check(keys.bind(win32::HotkeyControl | win32::HotkeyAlt, 'N', &error) == 0 && win32::isHotkeyTaken(error),
            "a key bound by another window is refused as taken", std::to_string(error));
        const std::string words = win32::systemMessage(error);
        // System messages usually end in a full stop and a line break; the text is expected
        // without them. The empty test comes first because back() needs at least one character.
        check(!words.empty() && words.back() != '.' && words.back() != '\n', "the system words the error", words);
        const int other = keys.bind(win32::HotkeyControl | win32::HotkeyAlt, 'O');
        check(other > 0, "the other keys still bind");
        check(keys.ids() == std::vector<int>({ other }), "the refused key holds no id", idList(keys.ids()));

        // The holder's window stays alive here, so it is release alone that must free the key.
        holder.release(held);
        const int taken = keys.bind(win32::HotkeyControl | win32::HotkeyAlt, 'N', &error);
        check(taken > 0, "a released key binds elsewhere", std::to_string(error));
        sendKey({ VK_CONTROL, VK_MENU }, 'N');
        sendKey({ VK_CONTROL, VK_MENU }, 'O');
        // N was sent before O, so once O has been seen a press of N has been reported as well, to
        // whichever window holds it.
        check(pumpUntil([&] { return second.saw(other); }), "the presses arrive");
        check(second.ids == std::vector<int>({ taken, other }) && first.ids.empty(),
            "the key reaches its new window only", idList(first.ids) + " " + idList(second.ids));
    }
    // Both windows are gone, and their keys with them.
    TOtherRegistration after;
    check(after.add(MOD_CONTROL | MOD_ALT, 'N') && after.add(MOD_CONTROL | MOD_ALT, 'O'),
        "destroying the windows released their keys");
}

void testHotkeyIds()
{
    TPresses presses;
    win32::THotkeyWindow keys(presses.recorder());
    const int a = keys.bind(win32::HotkeyControl | win32::HotkeyAlt, VK_F1);
    const int b = keys.bind(win32::HotkeyControl | win32::HotkeyAlt, VK_F2);
    const int c = keys.bind(win32::HotkeyControl | win32::HotkeyAlt, VK_F3);
    keys.release(b);
    // A second release of the same id, and then one of an id not handed out, must leave the other
    // keys alone: a and c are still listed.
    keys.release(b);
    keys.release(12345);
    check(keys.ids() == std::vector<int>({ a, c }), "release takes the key's id out", idList(keys.ids()));
    // The freed id goes to the next bind. If the first three ids were 1, 2 and 3, F4 now gets 2.
    const int d = keys.bind(win32::HotkeyControl | win32::HotkeyAlt, VK_F4);
    check(d == b, "a released id is used again", std::to_string(d));

    TOtherRegistration other;
    check(other.add(MOD_CONTROL | MOD_ALT, VK_F2), "a released key is free for another registration");
    check(!other.add(MOD_CONTROL | MOD_ALT, VK_F4), "a key bound under a reused id is held");
    // A press of the released key reaches the other registration, not this window.
    sendKey({ VK_CONTROL, VK_MENU }, VK_F2);
    sendKey({ VK_CONTROL, VK_MENU }, VK_F4);
    check(pumpUntil([&] { return presses.saw(d); }), "the presses arrive");
    // The F2 press goes to the STATIC window, which records nothing. It was sent before F4, so had
    // it come here it would stand in the list ahead of d.
    check(presses.ids == std::vector<int>({ d }), "the released key reports nothing here", idList(presses.ids));
}

// Another program holds a key: the run starts itself with "--hold-key", which registers
// Ctrl+Alt+K until it is told to end.
const wchar_t* const kHeldEvent = L"pondrel-test-key-held";
// The started program sets the first event and the test sets this one. Both sides find the events
// by name.
const wchar_t* const kLetGoEvent = L"pondrel-test-key-let-go";

// Opens the events without creating them, so the test must have made both before it starts this
// program. Exit code 2 means an event was not there, 3 that the key was refused. The wait is
// bounded, so the program ends even if nobody sets the event.
int holdKey()
{
    const HANDLE held = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, kHeldEvent);
    const HANDLE letGo = ::OpenEventW(SYNCHRONIZE, FALSE, kLetGoEvent);
    if (!held || !letGo)
        return 2;
    TOtherRegistration registration;
    if (!registration.add(MOD_CONTROL | MOD_ALT, 'K'))
        return 3;
    ::SetEvent(held);
    ::WaitForSingleObject(letGo, hangBound());
    return 0;
}

void testHotkeyHeldByAnotherProgram()
{
    // Both events are manual-reset and start unset. Once set they stay set, so it does not matter
    // whether the wait or the signal comes first.
    const HANDLE held = ::CreateEventW(nullptr, TRUE, FALSE, kHeldEvent);
    const HANDLE letGo = ::CreateEventW(nullptr, TRUE, FALSE, kLetGoEvent);
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    // CreateProcessW may write to the command line, so it needs a buffer that can be changed. The
    // quotes keep a program path with blanks in one piece.
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --hold-key";
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process {};
    if (!::CreateProcessW(self, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        check(false, "set up: start the program that holds Ctrl+Alt+K");
        return;
    }
    check(::WaitForSingleObject(held, hangBound()) == WAIT_OBJECT_0, "set up: the other program holds Ctrl+Alt+K");

    TPresses presses;
    win32::THotkeyWindow keys(presses.recorder());
    unsigned long error = 0;
    check(keys.bind(win32::HotkeyControl | win32::HotkeyAlt, 'K', &error) == 0 && win32::isHotkeyTaken(error),
        "a key another program holds is refused as taken", std::to_string(error));
    const int other = keys.bind(win32::HotkeyControl | win32::HotkeyAlt, 'L');
    check(other > 0, "the other keys still bind");

    ::SetEvent(letGo);
    DWORD code = 1;
    // Waits for the process itself to end, since the key is surely free only then; binding
    // straight after SetEvent could still be refused.
    check(::WaitForSingleObject(process.hProcess, hangBound()) == WAIT_OBJECT_0
            && ::GetExitCodeProcess(process.hProcess, &code) && code == 0,
        "the other program ends", std::to_string(code));
    const int taken = keys.bind(win32::HotkeyControl | win32::HotkeyAlt, 'K', &error);
    check(taken > 0, "its key binds once it has ended", std::to_string(error));
    sendKey({ VK_CONTROL, VK_MENU }, 'K');
    sendKey({ VK_CONTROL, VK_MENU }, 'L');
    check(pumpUntil([&] { return presses.saw(other); }), "the presses arrive");
    check(presses.ids == std::vector<int>({ taken, other }), "both keys report here", idList(presses.ids));
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(held);
    ::CloseHandle(letGo);
}

// The suite runs without a display, on Wine's default US layout.
void testVirtualKeyOfCharacter()
{
    struct TCase {
        wchar_t character;
        unsigned virtualKey;
        unsigned modifiers;
        const char* what;
    };
    const TCase cases[] = {
        { L'a', 'A', 0, "a letter" },
        { L',', VK_OEM_COMMA, 0, "a comma" },
        { L'/', VK_OEM_2, 0, "a slash" },
        { L'!', '1', win32::HotkeyShift, "a character typed with Shift" },
    };
    for (const TCase& c : cases) {
        unsigned virtualKey = 0;
        // The modifiers go in and come out: the function must keep Control and add what the
        // character needs. The exclamation mark gives key '1' with Control and Shift, the comma
        // leaves Control alone.
        unsigned modifiers = win32::HotkeyControl;
        check(win32::virtualKeyOfCharacter(c.character, virtualKey, modifiers) && virtualKey == c.virtualKey
                && modifiers == (win32::HotkeyControl | c.modifiers),
            std::string("virtualKeyOfCharacter: ") + c.what,
            std::to_string(virtualKey) + " " + std::to_string(modifiers));
    }
    unsigned virtualKey = 0;
    unsigned modifiers = 0;
    check(!win32::virtualKeyOfCharacter(L'\u4e2d', virtualKey, modifiers), "no key types a character the layout lacks");
}

} // namespace

// run-wine-tests.sh starts the program with these two arguments.
void testCommandLine()
{
    const std::vector<std::string> arguments = win32::commandLineArguments();
    check(arguments.size() == 2, "two command-line arguments", std::to_string(arguments.size()));
    // Guards the two indexes below. The first expected text is written as two literals because a
    // hex escape takes in every hex digit after it, and the letter e would become part of \x9f.
    if (arguments.size() == 2) {
        // clang-format off
        checkEqual(arguments[0], "Gr\xc3\xb6\xc3\x9f" "e list.pntl", "a non-ASCII argument with a blank");
        // clang-format on
        checkEqual(arguments[1], "-reverse", "an argument the toolkit would take for its own");
    }
}

int main()
{
    const std::vector<std::string> arguments = win32::commandLineArguments();
    // Must come before the tests: the started program is there just to hold the key, and running
    // the suite in it would start yet another one. The argument list leaves out the program's
    // name, hence a size of 1.
    if (arguments.size() == 1 && arguments[0] == "--hold-key")
        return holdKey();
    testConversion();
    testShellFoldersAppData();
    testMissingKeyIsNotCreated();
    testScratchKeyValues();
    testFileAndDirectoryTests();
    testCommandLine();
    testHotkeyPresses();
    testHotkeyTakenAndReleased();
    testHotkeyIds();
    testHotkeyHeldByAnotherProgram();
    testVirtualKeyOfCharacter();
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
