// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QKeyCombination>
#include <QString>

#include <utility>

// Keys in the desktops' own words. Both sway's bindsym and GNOME's accelerators name a key by
// its X keysym name (xkbcommon's).
namespace platform {

// The keysym name of a Qt key ("m", "F7", "comma", "Return"), or empty for a key without one.
inline QString keysymName(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(u'a' + (key - Qt::Key_A)));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QChar(u'0' + (key - Qt::Key_0)));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    // clang-format off
    static const struct { Qt::Key key; const char* name; } names[] = {
        { Qt::Key_Space, "space" }, { Qt::Key_Exclam, "exclam" }, { Qt::Key_QuoteDbl, "quotedbl" },
        { Qt::Key_NumberSign, "numbersign" }, { Qt::Key_Dollar, "dollar" }, { Qt::Key_Percent, "percent" },
        { Qt::Key_Ampersand, "ampersand" }, { Qt::Key_Apostrophe, "apostrophe" },
        { Qt::Key_ParenLeft, "parenleft" }, { Qt::Key_ParenRight, "parenright" },
        { Qt::Key_Asterisk, "asterisk" }, { Qt::Key_Plus, "plus" }, { Qt::Key_Comma, "comma" },
        { Qt::Key_Minus, "minus" }, { Qt::Key_Period, "period" }, { Qt::Key_Slash, "slash" },
        { Qt::Key_Colon, "colon" }, { Qt::Key_Semicolon, "semicolon" }, { Qt::Key_Less, "less" },
        { Qt::Key_Equal, "equal" }, { Qt::Key_Greater, "greater" }, { Qt::Key_Question, "question" },
        { Qt::Key_At, "at" }, { Qt::Key_BracketLeft, "bracketleft" }, { Qt::Key_Backslash, "backslash" },
        { Qt::Key_BracketRight, "bracketright" }, { Qt::Key_AsciiCircum, "asciicircum" },
        { Qt::Key_Underscore, "underscore" }, { Qt::Key_QuoteLeft, "grave" }, { Qt::Key_BraceLeft, "braceleft" },
        { Qt::Key_Bar, "bar" }, { Qt::Key_BraceRight, "braceright" }, { Qt::Key_AsciiTilde, "asciitilde" },
        { Qt::Key_Escape, "Escape" }, { Qt::Key_Tab, "Tab" }, { Qt::Key_Backtab, "ISO_Left_Tab" },
        { Qt::Key_Backspace, "BackSpace" }, { Qt::Key_Return, "Return" }, { Qt::Key_Enter, "KP_Enter" },
        { Qt::Key_Insert, "Insert" }, { Qt::Key_Delete, "Delete" }, { Qt::Key_Pause, "Pause" },
        { Qt::Key_Print, "Print" }, { Qt::Key_SysReq, "Sys_Req" }, { Qt::Key_Clear, "Clear" },
        { Qt::Key_Home, "Home" }, { Qt::Key_End, "End" }, { Qt::Key_Left, "Left" }, { Qt::Key_Up, "Up" },
        { Qt::Key_Right, "Right" }, { Qt::Key_Down, "Down" }, { Qt::Key_PageUp, "Prior" },
        { Qt::Key_PageDown, "Next" }, { Qt::Key_Menu, "Menu" }, { Qt::Key_Help, "Help" },
        { Qt::Key_ScrollLock, "Scroll_Lock" },
        { Qt::Key_VolumeDown, "XF86AudioLowerVolume" }, { Qt::Key_VolumeUp, "XF86AudioRaiseVolume" },
        { Qt::Key_VolumeMute, "XF86AudioMute" }, { Qt::Key_MediaPlay, "XF86AudioPlay" },
        { Qt::Key_MediaStop, "XF86AudioStop" }, { Qt::Key_MediaPrevious, "XF86AudioPrev" },
        { Qt::Key_MediaNext, "XF86AudioNext" }, { Qt::Key_LaunchMail, "XF86Mail" },
        { Qt::Key_HomePage, "XF86HomePage" }, { Qt::Key_Search, "XF86Search" },
        { Qt::Key_Calculator, "XF86Calculator" },
    };
    // clang-format on
    for (const auto& entry : names)
        if (entry.key == key)
            return QString::fromLatin1(entry.name);
    return {};
}

// What a desktop writes for each modifier of a key, before the key's name.
struct TModifierWords {
    const char* ctrl;
    const char* alt;
    const char* meta;
    const char* shift;
};

// A key in a desktop's words: the words of its modifiers, in the order Ctrl, Alt, Meta,
// Shift, then its keysym name; empty for a key without one.
inline QString keyInWords(QKeyCombination key, const TModifierWords& words)
{
    const QString name = keysymName(key.key());
    if (name.isEmpty())
        return {};
    const Qt::KeyboardModifiers held = key.keyboardModifiers();
    QString text;
    for (const auto& [modifier, word] :
        { std::pair { Qt::ControlModifier, words.ctrl }, std::pair { Qt::AltModifier, words.alt },
            std::pair { Qt::MetaModifier, words.meta }, std::pair { Qt::ShiftModifier, words.shift } })
        if (held & modifier)
            text += QLatin1String(word);
    return text + name;
}

// sway (uHotkeysSway_linux.cpp)

// A key as bindsym writes it ("ctrl+mod1+m"), or empty for a key without a keysym name.
QString swayCombo(QKeyCombination key);
// One spelling for every way of writing a combination ("Mod4+Shift+Q", "$mod+shift+q" with
// $mod set to Mod4, "super+Shift+q"): modifiers sorted, names in lower case.
QString swayComboKey(const QString& combo);
// The keys that a sway configuration binds in its default mode, as swayComboKey() spells
// them, each with its command; files included by an absolute or home path are read too.
QHash<QString, QString> swayConfigBindings(const QString& config);

// GNOME (uHotkeysGnome_linux.cpp)

// A key in GNOME's accelerator syntax ("<Control><Alt>m", "<Super>F7"), or empty for a key
// without a keysym name.
QString gnomeAccelerator(QKeyCombination key);
// The text as one word of a command line, as GLib's g_shell_parse_argv reads it back: in
// single quotes, each ' written '\''.
QString shellQuoted(const QString& text);

} // namespace platform
