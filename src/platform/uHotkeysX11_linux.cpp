// pondrel - tray launcher. SPDX-License-Identifier: MIT
// X11: a passive grab on the root window of the X server Qt runs on, one per combination of
// the lock keys (NumLock, CapsLock, ScrollLock), since the server matches a grab against the
// exact modifier state. Every window manager and desktop on X11 leaves such grabs to the
// programs that take them.
#include "platform/uHotkeys_p.h"

#include <QGuiApplication>

#if QT_CONFIG(xcb)
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSet>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// xkb.h names a field "explicit".
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

#include <cstdlib>
#include <memory>
#include <utility>
#endif

namespace platform {

#if QT_CONFIG(xcb)
namespace {

template <typename T> using TReply = std::unique_ptr<T, decltype(&std::free)>;

// X keysyms (X11/keysymdef.h, XF86keysym.h) of the keys that are not characters.
constexpr xcb_keysym_t NoSymbol = 0;

struct TKeysymOf {
    Qt::Key key;
    xcb_keysym_t keysym;
};

constexpr TKeysymOf SpecialKeys[] = {
    { Qt::Key_Escape, 0xff1b },
    { Qt::Key_Tab, 0xff09 },
    { Qt::Key_Backtab, 0xfe20 },
    { Qt::Key_Backspace, 0xff08 },
    { Qt::Key_Return, 0xff0d },
    { Qt::Key_Enter, 0xff8d },
    { Qt::Key_Insert, 0xff63 },
    { Qt::Key_Delete, 0xffff },
    { Qt::Key_Pause, 0xff13 },
    { Qt::Key_Print, 0xff61 },
    { Qt::Key_SysReq, 0xff15 },
    { Qt::Key_Clear, 0xff0b },
    { Qt::Key_Home, 0xff50 },
    { Qt::Key_End, 0xff57 },
    { Qt::Key_Left, 0xff51 },
    { Qt::Key_Up, 0xff52 },
    { Qt::Key_Right, 0xff53 },
    { Qt::Key_Down, 0xff54 },
    { Qt::Key_PageUp, 0xff55 },
    { Qt::Key_PageDown, 0xff56 },
    { Qt::Key_Menu, 0xff67 },
    { Qt::Key_Help, 0xff6a },
    { Qt::Key_Space, 0x0020 },
    { Qt::Key_VolumeDown, 0x1008ff11 },
    { Qt::Key_VolumeMute, 0x1008ff12 },
    { Qt::Key_VolumeUp, 0x1008ff13 },
    { Qt::Key_MediaPlay, 0x1008ff14 },
    { Qt::Key_MediaStop, 0x1008ff15 },
    { Qt::Key_MediaPrevious, 0x1008ff16 },
    { Qt::Key_MediaNext, 0x1008ff17 },
    { Qt::Key_HomePage, 0x1008ff18 },
    { Qt::Key_LaunchMail, 0x1008ff19 },
    { Qt::Key_Search, 0x1008ff1b },
    { Qt::Key_Calculator, 0x1008ff1d },
    { Qt::Key_Favorites, 0x1008ff30 },
    { Qt::Key_MediaPause, 0x1008ff31 },
    { Qt::Key_Launch0, 0x1008ff40 },
    { Qt::Key_Explorer, 0x1008ff5d },
};

// On the keypad: digits and operators have keysyms of their own.
constexpr TKeysymOf KeypadKeys[] = {
    { Qt::Key_Asterisk, 0xffaa },
    { Qt::Key_Plus, 0xffab },
    { Qt::Key_Comma, 0xffac },
    { Qt::Key_Minus, 0xffad },
    { Qt::Key_Period, 0xffae },
    { Qt::Key_Slash, 0xffaf },
    { Qt::Key_Equal, 0xffbd },
    { Qt::Key_Enter, 0xff8d },
    { Qt::Key_Home, 0xff95 },
    { Qt::Key_Left, 0xff96 },
    { Qt::Key_Up, 0xff97 },
    { Qt::Key_Right, 0xff98 },
    { Qt::Key_Down, 0xff99 },
    { Qt::Key_PageUp, 0xff9a },
    { Qt::Key_PageDown, 0xff9b },
    { Qt::Key_End, 0xff9c },
    { Qt::Key_Clear, 0xff9d },
    { Qt::Key_Insert, 0xff9e },
    { Qt::Key_Delete, 0xff9f },
};

// The keysym that the key's own engraving gives, unshifted (a letter in lower case).
xcb_keysym_t keysymOf(QKeyCombination combination)
{
    const Qt::Key key = combination.key();
    if (combination.keyboardModifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 0xffb0 + (key - Qt::Key_0);
        for (const TKeysymOf& entry : KeypadKeys)
            if (entry.key == key)
                return entry.keysym;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + (key - Qt::Key_F1);
    for (const TKeysymOf& entry : SpecialKeys)
        if (entry.key == key)
            return entry.keysym;
    // Characters: Latin-1 keysyms are their code points, the rest Unicode plus 0x01000000.
    if (key > 0x20 && key <= 0x10ffff) {
        const char32_t lower = QChar::toLower(char32_t(key));
        if (lower <= 0xff)
            return lower;
        return 0x01000000 + lower;
    }
    return NoSymbol;
}

bool isKeypad(xcb_keysym_t keysym)
{
    return keysym >= 0xff80 && keysym <= 0xffbd;
}

// The bits a grab gives for Shift, Ctrl, Alt and Meta.
struct TModifierMasks {
    uint16_t alt = XCB_MOD_MASK_1;
    uint16_t meta = XCB_MOD_MASK_4;
    uint16_t numLock = 0;
    uint16_t scrollLock = 0;
    // Each combination of the lock keys a key must be grabbed with.
    QList<uint16_t> lockCombinations { 0 };
    // Every lock bit, cleared from an event's state before it is matched.
    uint16_t locks = XCB_MOD_MASK_LOCK;
};

// Longer than any delay before a key repeats, and than the time between two repeats.
constexpr xcb_timestamp_t RepeatGapMs = 2000;

constexpr xcb_keysym_t AltL = 0xffe9, AltR = 0xffea, MetaL = 0xffe7, MetaR = 0xffe8, SuperL = 0xffeb, SuperR = 0xffec,
                       NumLock = 0xff7f, ScrollLock = 0xff14;

class TX11Hotkeys final : public THotkeys, private QAbstractNativeEventFilter {
public:
    TX11Hotkeys(xcb_connection_t* connection, xcb_window_t root, QObject* parent)
        : THotkeys(parent)
        , m_x(connection)
        , m_root(root)
    {
        // Qt's xcb platform has set up XKB on this connection already. Held down, a key then
        // repeats as presses without releases between them, which tells a repeat from a
        // new press.
        const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(m_x, &xcb_xkb_id);
        if (xkb && xkb->present) {
            m_xkbEvent = xkb->first_event;
            xcb_discard_reply(m_x,
                xcb_xkb_per_client_flags(m_x, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                    XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0)
                    .sequence);
        }
        readKeyboard();
        qApp->installNativeEventFilter(this);
    }

    ~TX11Hotkeys() override
    {
        xcb_key_symbols_free(m_symbols);
        // Without the application its connection is gone, and the grabs with it.
        if (!qApp)
            return;
        qApp->removeNativeEventFilter(this);
        for (const TGrab& grab : std::as_const(m_grabs))
            ungrab(grab);
        xcb_flush(m_x);
    }

    QString mechanism() const override { return QStringLiteral("X11"); }

protected:
    void bindKey(const THotkey& key) override
    {
        const xcb_keysym_t keysym = keysymOf(key.key);
        xcb_keycode_t* codes = keysym == NoSymbol ? nullptr : xcb_key_symbols_get_keycode(m_symbols, keysym);
        bool any = false;
        for (xcb_keycode_t* code = codes; code && *code != XCB_NO_SYMBOL; ++code) {
            TGrab grab { key.id, *code, modifiers(key.key, *code, keysym), {} };
            for (uint16_t locks : std::as_const(m_masks.lockCombinations))
                grab.cookies.append(xcb_grab_key_checked(
                    m_x, 0, m_root, grab.modifiers | locks, grab.code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            m_grabs.append(std::move(grab));
            any = true;
        }
        std::free(codes);
        if (!any)
            m_unmapped.append(key.id);
    }

    void releaseKey(const THotkey& key) override
    {
        for (qsizetype i = m_grabs.size() - 1; i >= 0; --i) {
            if (m_grabs[i].id == key.id) {
                ungrab(m_grabs[i]);
                m_grabs.removeAt(i);
            }
        }
        m_held.remove(key.id);
    }

    // The answers to every grab asked for since the last round, in one round trip.
    void commit() override
    {
        QSet<QString> refused;
        for (TGrab& grab : m_grabs) {
            for (const xcb_void_cookie_t& cookie : std::as_const(grab.cookies)) {
                if (xcb_generic_error_t* error = xcb_request_check(m_x, cookie)) {
                    if (error->error_code == XCB_ACCESS)
                        refused.insert(grab.id);
                    std::free(error);
                }
            }
            grab.cookies.clear();
        }
        xcb_flush(m_x);
        // A key is either taken as a whole or not at all: not one that works with NumLock
        // off and not with it on.
        for (const QString& id : std::as_const(refused))
            releaseKey(*find(id));
        const QStringList unmapped = std::exchange(m_unmapped, {});
        for (const QString& id : refused)
            emit failed(id, QCoreApplication::translate("X11Hotkeys", "another program has taken it"));
        for (const QString& id : unmapped)
            emit failed(id, QCoreApplication::translate("X11Hotkeys", "the keyboard layout has no such key"));
    }

private:
    struct TGrab {
        QString id;
        xcb_keycode_t code;
        uint16_t modifiers;
        QList<xcb_void_cookie_t> cookies;
    };

    uint16_t modifiers(QKeyCombination key, xcb_keycode_t code, xcb_keysym_t keysym) const
    {
        const Qt::KeyboardModifiers held = key.keyboardModifiers();
        uint16_t mask = 0;
        if (held & Qt::ShiftModifier)
            mask |= XCB_MOD_MASK_SHIFT;
        if (held & Qt::ControlModifier)
            mask |= XCB_MOD_MASK_CONTROL;
        if (held & Qt::AltModifier)
            mask |= m_masks.alt;
        if (held & Qt::MetaModifier)
            mask |= m_masks.meta;
        // A character typed with Shift on this layout ("Ctrl+!") needs Shift held; the
        // keypad's digits come with NumLock instead.
        if (!isKeypad(keysym) && xcb_key_symbols_get_keysym(m_symbols, code, 0) != keysym
            && xcb_key_symbols_get_keysym(m_symbols, code, 1) == keysym)
            mask |= XCB_MOD_MASK_SHIFT;
        return mask;
    }

    void ungrab(const TGrab& grab)
    {
        for (uint16_t locks : std::as_const(m_masks.lockCombinations))
            xcb_ungrab_key(m_x, grab.code, m_root, grab.modifiers | locks);
    }

    // The key codes and the modifiers' bits of the keyboard as it is mapped now.
    void readKeyboard()
    {
        if (m_symbols)
            xcb_key_symbols_free(m_symbols);
        m_symbols = xcb_key_symbols_alloc(m_x);
        m_masks = {};
        const TReply<xcb_get_modifier_mapping_reply_t> mapping(
            xcb_get_modifier_mapping_reply(m_x, xcb_get_modifier_mapping(m_x), nullptr), &std::free);
        if (mapping) {
            const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
            const int perModifier = mapping->keycodes_per_modifier;
            bool altSeen = false, metaSeen = false;
            // Shift, Lock and Control (0 to 2) are fixed; Mod1 to Mod5 are wherever the map
            // puts Alt, Meta (Super) and the lock keys.
            for (int modifier = 3; modifier < 8; ++modifier) {
                const uint16_t bit = uint16_t(1u << modifier);
                for (int i = 0; i < perModifier; ++i) {
                    const xcb_keycode_t code = codes[modifier * perModifier + i];
                    if (code == 0)
                        continue;
                    for (int column = 0; column < 2; ++column) {
                        const xcb_keysym_t sym = xcb_key_symbols_get_keysym(m_symbols, code, column);
                        if ((sym == AltL || sym == AltR) && !altSeen) {
                            m_masks.alt = bit;
                            altSeen = true;
                        } else if ((sym == SuperL || sym == SuperR || sym == MetaL || sym == MetaR) && !metaSeen
                            && bit != m_masks.alt) {
                            m_masks.meta = bit;
                            metaSeen = true;
                        } else if (sym == NumLock) {
                            m_masks.numLock = bit;
                        } else if (sym == ScrollLock) {
                            m_masks.scrollLock = bit;
                        }
                    }
                }
            }
        }
        m_masks.locks = XCB_MOD_MASK_LOCK | m_masks.numLock | m_masks.scrollLock;
        m_masks.lockCombinations.clear();
        for (const uint16_t caps : { uint16_t(0), uint16_t(XCB_MOD_MASK_LOCK) })
            for (const uint16_t num : { uint16_t(0), m_masks.numLock })
                for (const uint16_t scroll : { uint16_t(0), m_masks.scrollLock })
                    if (!m_masks.lockCombinations.contains(caps | num | scroll))
                        m_masks.lockCombinations.append(caps | num | scroll);
    }

    // The keyboard was mapped anew (another layout, xmodmap): the same keys on new codes.
    void regrab()
    {
        m_regrabQueued = false;
        const QList<THotkey> keys = hotkeys();
        for (const TGrab& grab : std::as_const(m_grabs))
            ungrab(grab);
        m_grabs.clear();
        m_held.clear();
        readKeyboard();
        for (const THotkey& key : keys)
            bindKey(key);
        commit();
    }

    // Held down, the server repeats the press (with XKB's detectable auto-repeat, as presses
    // without releases between them): the task runs once. Should a release go astray, a
    // press long after the last one is a new one.
    bool keyPressed(xcb_keycode_t code, uint16_t state, xcb_timestamp_t time)
    {
        const uint16_t held = state & ~m_masks.locks & 0xff;
        for (const TGrab& grab : std::as_const(m_grabs)) {
            if (grab.code != code || grab.modifiers != held)
                continue;
            const auto last = m_held.constFind(grab.id);
            const bool repeat = last != m_held.constEnd() && xcb_timestamp_t(time - *last) < RepeatGapMs;
            m_held.insert(grab.id, time);
            if (!repeat)
                emit pressed(grab.id);
            return true;
        }
        return false;
    }

    // Whatever modifiers are still down (they may go first or last).
    bool keyReleased(xcb_keycode_t code)
    {
        bool ours = false;
        for (const TGrab& grab : std::as_const(m_grabs))
            if (grab.code == code)
                ours = m_held.remove(grab.id) || ours;
        return ours;
    }

    void queueRegrab()
    {
        if (m_regrabQueued)
            return;
        m_regrabQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { regrab(); }, Qt::QueuedConnection);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
            // A release may reach a window of this program instead, when one of its menus
            // took the keyboard while the key was down.
            if (type == XCB_KEY_RELEASE)
                return keyReleased(key->detail);
            return key->event == m_root && keyPressed(key->detail, key->state, key->time);
        }
        if (type == XCB_MAPPING_NOTIFY) {
            const auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
            if (mapping->request != XCB_MAPPING_POINTER && !hotkeys().isEmpty())
                queueRegrab();
        } else if (m_xkbEvent && type == m_xkbEvent && !hotkeys().isEmpty()) {
            // Qt asks for XKB's own notices, and then the server sends no core one.
            const uint8_t xkbType = reinterpret_cast<const uint8_t*>(event)[1];
            if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY)
                queueRegrab();
        }
        return false;
    }

    xcb_connection_t* m_x;
    xcb_window_t m_root;
    xcb_key_symbols_t* m_symbols = nullptr;
    uint8_t m_xkbEvent = 0;
    TModifierMasks m_masks;
    QList<TGrab> m_grabs;
    QStringList m_unmapped;
    // The keys down now, with the time of their last press or repeat.
    QHash<QString, xcb_timestamp_t> m_held;
    bool m_regrabQueued = false;
};

} // namespace

std::unique_ptr<THotkeys> createX11Hotkeys(QObject* parent)
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection))
        return nullptr;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return nullptr;
    return std::make_unique<TX11Hotkeys>(connection, screen->root, parent);
}

#else

std::unique_ptr<THotkeys> createX11Hotkeys(QObject* /*parent*/)
{
    return nullptr;
}

#endif

} // namespace platform
