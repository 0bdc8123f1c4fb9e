// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The Windows back-end of the global keys, run under Wine by tests/windows/run-suites.sh:
// keys go in through SendInput, as the keyboard's own do, and come back as WM_HOTKEY to the
// back-end's message-only window through Qt's event loop. No tray and no other window of
// pondrel's is there. Wine's default keyboard layout (US) is the current one.
#include "HangBound.h"
#include "platform/uHotkeys.h"

#include <QKeySequence>
#include <QSignalSpy>
#include <QTest>

#include <windows.h>

#include <memory>

using platform::THotkey;
using platform::THotkeys;

namespace {

THotkey hotkey(const QString& text)
{
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    return { text, sequence.isEmpty() ? QKeyCombination() : sequence[0], QStringLiteral("Task %1").arg(text),
        QStringLiteral("C:\\tasks\\%1.pnts").arg(text) };
}

// Presses the keys in order and releases them in reverse: modifiers first, the key last.
void send(const QList<WORD>& keys)
{
    QList<INPUT> inputs;
    for (int i = 0; i < 2 * keys.size(); ++i) {
        INPUT input {};
        input.type = INPUT_KEYBOARD;
        const bool up = i >= keys.size();
        input.ki.wVk = keys[up ? 2 * keys.size() - 1 - i : i];
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.append(input);
    }
    QCOMPARE(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), UINT(inputs.size()));
}

// Pressed after the keys under test: the system matches input in order, so once this one is
// reported, every press before it has been.
const QString Marker = QStringLiteral("Ctrl+Shift+F7");
const QList<WORD> MarkerKeys { VK_CONTROL, VK_SHIFT, VK_F7 };

// The presses reported up to and including the marker's.
QStringList pressesUntilMarker(QSignalSpy& spy)
{
    send(MarkerKeys);
    const auto markerSeen = [&spy] {
        for (const QList<QVariant>& press : spy)
            if (press.at(0).toString() == Marker)
                return true;
        return false;
    };
    if (!QTest::qWaitFor(markerSeen, hangBoundMs(20000)))
        return { QStringLiteral("the marker never came") };
    QStringList ids;
    for (const QList<QVariant>& press : spy)
        ids << press.at(0).toString();
    return ids;
}

// Another registration of a key, made with the system's calls alone on a window of the
// test: what another program that holds the key looks like to the back-end.
class TOtherRegistration {
public:
    TOtherRegistration()
        : m_window(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr))
    {
    }
    ~TOtherRegistration()
    {
        for (int id = 1; id <= m_count; ++id)
            UnregisterHotKey(m_window, id);
        DestroyWindow(m_window);
    }
    bool add(UINT modifiers, UINT virtualKey)
    {
        if (!RegisterHotKey(m_window, m_count + 1, modifiers, virtualKey))
            return false;
        ++m_count;
        return true;
    }

private:
    HWND m_window;
    int m_count = 0;
};

} // namespace

class tst_WindowsHotkeys final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_keys = THotkeys::create();
        QVERIFY(m_keys);
        QCOMPARE(m_keys->mechanism(), QStringLiteral("Windows"));
    }
    void cleanup() { m_keys.reset(); }

    // Each key as the task list writes it, and the keys of a keyboard that press it.
    void keys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<WORD>>("keys");

        // clang-format off
        QTest::newRow("letter") << "Ctrl+Alt+M" << QList<WORD> { VK_CONTROL, VK_MENU, 'M' };
        QTest::newRow("digit") << "Ctrl+Alt+7" << QList<WORD> { VK_CONTROL, VK_MENU, '7' };
        QTest::newRow("Windows key") << "Meta+F8" << QList<WORD> { VK_LWIN, VK_F8 };
        QTest::newRow("function key alone") << "F9" << QList<WORD> { VK_F9 };
        QTest::newRow("F24") << "Ctrl+F24" << QList<WORD> { VK_CONTROL, VK_F24 };
        QTest::newRow("arrow") << "Alt+Shift+Left" << QList<WORD> { VK_MENU, VK_SHIFT, VK_LEFT };
        QTest::newRow("Home") << "Ctrl+Alt+Home" << QList<WORD> { VK_CONTROL, VK_MENU, VK_HOME };
        QTest::newRow("Page Down") << "Ctrl+Alt+PgDown" << QList<WORD> { VK_CONTROL, VK_MENU, VK_NEXT };
        QTest::newRow("Insert") << "Ctrl+Alt+Ins" << QList<WORD> { VK_CONTROL, VK_MENU, VK_INSERT };
        QTest::newRow("Delete") << "Ctrl+Shift+Del" << QList<WORD> { VK_CONTROL, VK_SHIFT, VK_DELETE };
        QTest::newRow("Space") << "Ctrl+Alt+Space" << QList<WORD> { VK_CONTROL, VK_MENU, VK_SPACE };
        QTest::newRow("keypad digit") << "Ctrl+Num+5" << QList<WORD> { VK_CONTROL, VK_NUMPAD5 };
        QTest::newRow("keypad plus") << "Ctrl+Num++" << QList<WORD> { VK_CONTROL, VK_ADD };
        QTest::newRow("punctuation, where the layout has it") << "Ctrl+Alt+," << QList<WORD> { VK_CONTROL, VK_MENU, VK_OEM_COMMA };
        QTest::newRow("a character typed with Shift") << "Ctrl+!" << QList<WORD> { VK_CONTROL, VK_SHIFT, '1' };
        // clang-format on
    }
    // The key's press is reported once, and nothing else is: not the same key with other
    // modifiers, not the key alone.
    void keys()
    {
        QFETCH(QString, text);
        QFETCH(QList<WORD>, keys);
        const THotkey key = hotkey(text);
        QVERIFY2(key.key.key() != Qt::Key_unknown, qPrintable(text));
        QSignalSpy pressed(m_keys.get(), &THotkeys::pressed);
        QSignalSpy failed(m_keys.get(), &THotkeys::failed);
        m_keys->setHotkeys({ key, hotkey(Marker) });
        QCOMPARE(failed.count(), 0);

        QList<WORD> withShift = keys;
        withShift.insert(0, keys.contains(VK_SHIFT) ? VK_LWIN : VK_SHIFT);
        send(withShift);
        send({ keys.last() == VK_F9 ? WORD(VK_F10) : keys.last() });
        send(keys);
        QCOMPARE(pressesUntilMarker(pressed), QStringList({ text, Marker }));
    }

    // A key another program holds is said so, once, in words; the other keys still work, and
    // the held key comes back when the list is bound anew after the other program let go.
    void keyHeldElsewhere()
    {
        auto other = std::make_unique<TOtherRegistration>();
        QVERIFY(other->add(MOD_CONTROL | MOD_ALT, 'K'));
        QSignalSpy pressed(m_keys.get(), &THotkeys::pressed);
        QSignalSpy failed(m_keys.get(), &THotkeys::failed);
        m_keys->setHotkeys({ hotkey("Ctrl+Alt+K"), hotkey("Ctrl+Alt+L"), hotkey(Marker) });
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("Ctrl+Alt+K"));
        QCOMPARE(failed.at(0).at(1).toString(), QStringLiteral("another program has taken it"));
        send({ VK_CONTROL, VK_MENU, 'K' });
        send({ VK_CONTROL, VK_MENU, 'L' });
        QCOMPARE(pressesUntilMarker(pressed), QStringList({ "Ctrl+Alt+L", Marker }));

        other.reset();
        pressed.clear();
        m_keys->setHotkeys({ hotkey("Ctrl+Alt+L"), hotkey(Marker) });
        m_keys->setHotkeys({ hotkey("Ctrl+Alt+K"), hotkey("Ctrl+Alt+L"), hotkey(Marker) });
        QCOMPARE(failed.count(), 1);
        send({ VK_CONTROL, VK_MENU, 'K' });
        QCOMPARE(pressesUntilMarker(pressed), QStringList({ "Ctrl+Alt+K", Marker }));
    }

    // A key Windows has no virtual key for is said so; the others bind.
    void keyWithoutVirtualKey()
    {
        QSignalSpy pressed(m_keys.get(), &THotkeys::pressed);
        QSignalSpy failed(m_keys.get(), &THotkeys::failed);
        const THotkey launch { QStringLiteral("Ctrl+Launch0"), QKeyCombination(Qt::ControlModifier, Qt::Key_Launch0),
            QStringLiteral("Task"), QStringLiteral("C:\\tasks\\launch.pnts") };
        m_keys->setHotkeys({ launch, hotkey(Marker) });
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), launch.id);
        QCOMPARE(failed.at(0).at(1).toString(), QStringLiteral("Windows has no key code for this key"));
        QCOMPARE(pressesUntilMarker(pressed), QStringList({ Marker }));
    }

    // A key that leaves the list is free for other programs at once, and no longer reported;
    // the keys that stay keep working; the back-end's end frees the rest.
    void releasedKeysAreFree()
    {
        QSignalSpy pressed(m_keys.get(), &THotkeys::pressed);
        m_keys->setHotkeys({ hotkey("Ctrl+Alt+M"), hotkey("Ctrl+Alt+N"), hotkey(Marker) });
        m_keys->setHotkeys({ hotkey("Ctrl+Alt+N"), hotkey(Marker) });
        {
            TOtherRegistration other;
            QVERIFY(other.add(MOD_CONTROL | MOD_ALT, 'M'));
            QVERIFY(!other.add(MOD_CONTROL | MOD_ALT, 'N'));
            send({ VK_CONTROL, VK_MENU, 'M' });
            send({ VK_CONTROL, VK_MENU, 'N' });
            QCOMPARE(pressesUntilMarker(pressed), QStringList({ "Ctrl+Alt+N", Marker }));
        }
        m_keys->releaseAll();
        TOtherRegistration afterRelease;
        QVERIFY(afterRelease.add(MOD_CONTROL | MOD_ALT, 'N'));
        QVERIFY(afterRelease.add(MOD_CONTROL | MOD_SHIFT, VK_F7));

        auto keys = THotkeys::create();
        keys->setHotkeys({ hotkey("Ctrl+Alt+P") });
        keys.reset();
        TOtherRegistration afterEnd;
        QVERIFY(afterEnd.add(MOD_CONTROL | MOD_ALT, 'P'));
    }

private:
    std::unique_ptr<THotkeys> m_keys;
};

QTEST_MAIN(tst_WindowsHotkeys)
#include "tst_WindowsHotkeys.moc"
