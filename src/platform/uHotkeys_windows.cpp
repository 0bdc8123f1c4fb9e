// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Windows: RegisterHotKey on a message-only window of pondrel's own, so that the keys work
// with a tray and without one. The system reports a key that another program registered
// first; the other keys still bind.
#include "platform/uHotkeys.h"

#include "platform/win32/uWin32.h"

#include <QChar>
#include <QCoreApplication>
#include <QHash>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// For the virtual-key codes only: the calls are in the Win32 layer.
#include <windows.h>

namespace platform {

namespace {

struct TKeyCode {
    unsigned modifiers = 0;
    unsigned virtualKey = 0;
};

// The keys whose virtual key is the same on every keyboard layout.
unsigned fixedVirtualKey(int key, bool keypad)
{
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return VK_NUMPAD0 + static_cast<unsigned>(key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return VK_DECIMAL;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        default:
            break;
        }
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<unsigned>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<unsigned>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_VolumeDown:
        return VK_VOLUME_DOWN;
    case Qt::Key_VolumeUp:
        return VK_VOLUME_UP;
    case Qt::Key_VolumeMute:
        return VK_VOLUME_MUTE;
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause:
        return VK_MEDIA_PLAY_PAUSE;
    case Qt::Key_MediaStop:
        return VK_MEDIA_STOP;
    case Qt::Key_MediaNext:
        return VK_MEDIA_NEXT_TRACK;
    case Qt::Key_MediaPrevious:
        return VK_MEDIA_PREV_TRACK;
    default:
        return 0;
    }
}

// The key as RegisterHotKey takes it; false for a key Windows has no virtual key for.
// Punctuation and letters beyond A-Z are where the current keyboard layout puts them.
bool keyCode(QKeyCombination combination, TKeyCode& code)
{
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    code = {};
    if (modifiers & Qt::ControlModifier)
        code.modifiers |= win32::HotkeyControl;
    if (modifiers & Qt::AltModifier)
        code.modifiers |= win32::HotkeyAlt;
    if (modifiers & Qt::ShiftModifier)
        code.modifiers |= win32::HotkeyShift;
    if (modifiers & Qt::MetaModifier)
        code.modifiers |= win32::HotkeyWin;
    const int key = combination.key();
    code.virtualKey = fixedVirtualKey(key, modifiers & Qt::KeypadModifier);
    if (code.virtualKey)
        return true;
    // Text keys: Qt names a letter by its capital, the layout types it without Shift.
    if (key <= 0 || key > 0xffff || !QChar(key).isPrint())
        return false;
    const wchar_t character = static_cast<wchar_t>(QChar(key).toLower().unicode());
    return win32::virtualKeyOfCharacter(character, code.virtualKey, code.modifiers);
}

class TWindowsHotkeys final : public THotkeys {
public:
    explicit TWindowsHotkeys(QObject* parent)
        : THotkeys(parent)
        , m_window([this](int id) { keyPressed(id); })
    {
    }

    bool valid() const { return m_window.valid(); }
    QString mechanism() const override { return QStringLiteral("Windows"); }

protected:
    void bindKey(const THotkey& key) override
    {
        TKeyCode code;
        if (!keyCode(key.key, code)) {
            emit failed(key.id, QCoreApplication::translate("platform", "Windows has no key code for this key"));
            return;
        }
        unsigned long error = 0;
        const int id = m_window.bind(code.modifiers, code.virtualKey, &error);
        if (id) {
            m_bound.insert(id, key.id);
            return;
        }
        emit failed(key.id,
            win32::isHotkeyTaken(error) ? QCoreApplication::translate("platform", "another program has taken it")
                                        : QString::fromStdString(win32::systemMessage(error)));
    }

    void releaseKey(const THotkey& key) override
    {
        for (auto it = m_bound.begin(); it != m_bound.end(); ++it) {
            if (it.value() == key.id) {
                m_window.release(it.key());
                m_bound.erase(it);
                return;
            }
        }
    }

private:
    void keyPressed(int id)
    {
        const auto it = m_bound.constFind(id);
        if (it != m_bound.constEnd())
            emit pressed(it.value());
    }

    win32::THotkeyWindow m_window;
    // The window's id of each bound key, to the key's own id.
    QHash<int, QString> m_bound;
};

} // namespace

std::unique_ptr<THotkeys> THotkeys::create(QObject* parent)
{
    auto hotkeys = std::make_unique<TWindowsHotkeys>(parent);
    if (!hotkeys->valid())
        return nullptr;
    return hotkeys;
}

} // namespace platform
