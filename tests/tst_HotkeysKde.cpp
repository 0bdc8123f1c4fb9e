// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The KDE back-end of the global keys against the real service: KWin's kglobalaccel on a
// private session bus, with real key input through KWin's fake-input protocol. Run by
// tests/e2e/plasma_keys_e2e.sh, which starts kwin_wayland (with its global shortcuts) and
// names the fake-input client in PONDREL_FAKE_INPUT; skipped anywhere else.
#include "platform/uHotkeys.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QHash>
#include <QKeySequence>
#include <QProcess>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

using platform::THotkey;
using platform::THotkeys;

namespace {

const QString Service = QStringLiteral("org.kde.kglobalaccel");
const QString Component = QStringLiteral("pondrel");

// Linux input codes of the keys used.
enum Code { Ctrl = 29, Alt = 56, M = 50, N = 49, K = 37, T = 20, F12 = 88 };

// Presses the keys in order and releases them in reverse, as a keyboard would; held for
// holdMs first when given.
void press(const QList<int>& codes, int holdMs = 0)
{
    QStringList arguments;
    if (holdMs)
        arguments << QStringLiteral("hold") << QString::number(holdMs);
    else
        arguments << QStringLiteral("key");
    for (int code : codes)
        arguments << QString::number(code);
    QCOMPARE(QProcess::execute(qEnvironmentVariable("PONDREL_FAKE_INPUT"), arguments), 0);
}

QDBusMessage serviceCall(const QString& method, const QList<QVariant>& arguments,
    const QString& path = QStringLiteral("/kglobalaccel"),
    const QString& interface = QStringLiteral("org.kde.KGlobalAccel"))
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, path, interface, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

QStringList actionId(const QString& component, const QString& action, const QString& title = QString())
{
    return { component, action, component, title.isEmpty() ? action : title };
}

// The keys the service has for pondrel's action, as Qt key combinations.
QList<int> keysOf(const QString& action, const QString& method = QStringLiteral("shortcut"))
{
    const QDBusMessage reply = serviceCall(method, { actionId(Component, action) });
    return reply.arguments().isEmpty() ? QList<int>() : qdbus_cast<QList<int>>(reply.arguments().constFirst());
}

QStringList pondrelActions()
{
    const QDBusMessage reply = serviceCall(QStringLiteral("shortcutNames"), {}, QStringLiteral("/component/pondrel"),
        QStringLiteral("org.kde.kglobalaccel.Component"));
    QStringList names = reply.arguments().isEmpty() ? QStringList() : reply.arguments().constFirst().toStringList();
    names.sort();
    return names;
}

// Whether any of pondrel's actions is active (its program runs and holds it).
bool componentActive()
{
    const QDBusMessage reply = serviceCall(QStringLiteral("isActive"), {}, QStringLiteral("/component/pondrel"),
        QStringLiteral("org.kde.kglobalaccel.Component"));
    return !reply.arguments().isEmpty() && reply.arguments().constFirst().toBool();
}

int combined(QKeyCombination key)
{
    return key.toCombined();
}

const QKeyCombination CtrlAltM(Qt::ControlModifier | Qt::AltModifier, Qt::Key_M);
const QKeyCombination CtrlAltN(Qt::ControlModifier | Qt::AltModifier, Qt::Key_N);
const QKeyCombination CtrlAltK(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K);
const QKeyCombination CtrlAltT(Qt::ControlModifier | Qt::AltModifier, Qt::Key_T);
const QKeyCombination KeyF12(Qt::Key_F12);

THotkey hotkey(QKeyCombination key, const QString& title)
{
    return { QKeySequence(key).toString(QKeySequence::PortableText), key, title, QStringLiteral("/tasks/x.pnts") };
}

// The presses the service announces for a component's actions, whoever listens.
class TPresses : public QObject {
    Q_OBJECT

public:
    explicit TPresses(const QString& component)
    {
        QDBusConnection::sessionBus().connect(Service, QStringLiteral("/component/") + component,
            QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("globalShortcutPressed"), this,
            SLOT(shortcutPressed(QString, QString, qlonglong)));
    }
    int of(const QString& action) const { return m_counts.value(action); }

private slots:
    void shortcutPressed(const QString&, const QString& action, qlonglong) { ++m_counts[action]; }

private:
    QHash<QString, int> m_counts;
};

// Another program's action, registered as such a program would; its presses are counted.
class TOtherProgram {
public:
    TOtherProgram(const QString& action, QKeyCombination key)
        : m_id(actionId(QStringLiteral("pondreltest"), action))
    {
        serviceCall(QStringLiteral("doRegister"), { m_id });
        take(key);
    }
    ~TOtherProgram() { serviceCall(QStringLiteral("unregister"), { m_id.at(0), m_id.at(1) }); }

    // Asks for the key; whether the service gave it.
    bool take(QKeyCombination key)
    {
        const QDBusMessage reply = serviceCall(
            QStringLiteral("setShortcut"), { m_id, QVariant::fromValue(QList<int> { combined(key) }), 6u });
        return !reply.arguments().isEmpty()
            && qdbus_cast<QList<int>>(reply.arguments().constFirst()) == QList<int> { combined(key) };
    }
    int presses() const { return m_presses.of(m_id.at(1)); }

private:
    QStringList m_id;
    TPresses m_presses { QStringLiteral("pondreltest") };
};

} // namespace

class TestHotkeysKde : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("PONDREL_FAKE_INPUT"))
            QSKIP("needs a KWin session with fake input (tests/e2e/plasma_keys_e2e.sh)");
        std::unique_ptr<THotkeys> hotkeys = THotkeys::create();
        QVERIFY(hotkeys);
        QCOMPARE(hotkeys->mechanism(), QStringLiteral("KDE"));
    }

    // The key is listed under pondrel with the task's name, the list's key as its default,
    // and a press, however long, runs it once.
    void keyIsListedAndRunsOncePerPress()
    {
        std::unique_ptr<THotkeys> hotkeys = THotkeys::create();
        QSignalSpy pressed(hotkeys.get(), &THotkeys::pressed);
        QSignalSpy failed(hotkeys.get(), &THotkeys::failed);
        QSignalSpy rebound(hotkeys.get(), &THotkeys::rebound);
        const THotkey mail = hotkey(CtrlAltM, QStringLiteral("Mail"));
        hotkeys->setHotkeys({ mail });
        QTRY_COMPARE(keysOf(mail.id), QList<int> { combined(CtrlAltM) });
        QCOMPARE(keysOf(mail.id, QStringLiteral("defaultShortcut")), QList<int> { combined(CtrlAltM) });
        const QDBusMessage infos = serviceCall(QStringLiteral("allShortcutInfos"), {},
            QStringLiteral("/component/pondrel"), QStringLiteral("org.kde.kglobalaccel.Component"));
        QVERIFY2(infos.arguments().size() == 1, qPrintable(infos.errorMessage()));

        press({ Ctrl, Alt, M });
        QTRY_COMPARE(pressed.count(), 1);
        QCOMPARE(pressed.at(0).at(0).toString(), mail.id);
        // Held long enough for the key to repeat, then a short press: its signal comes after
        // every repeat, so the count is final once it is there.
        press({ Ctrl, Alt, M }, 1500);
        press({ Ctrl, Alt, M });
        QTRY_VERIFY(pressed.count() >= 3);
        QCOMPARE(pressed.count(), 3);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(rebound.count(), 0);

        hotkeys->releaseAll();
    }

    // A key the user set in System Settings (which sets it as another program's shortcut)
    // works and is reported; the next start keeps it rather than the list's.
    void userChosenKeyWinsAndIsReported()
    {
        const THotkey mail = hotkey(CtrlAltN, QStringLiteral("Mail"));
        {
            std::unique_ptr<THotkeys> hotkeys = THotkeys::create();
            QSignalSpy pressed(hotkeys.get(), &THotkeys::pressed);
            QSignalSpy rebound(hotkeys.get(), &THotkeys::rebound);
            hotkeys->setHotkeys({ mail });
            QTRY_COMPARE(keysOf(mail.id), QList<int> { combined(CtrlAltN) });
            QCOMPARE(rebound.count(), 0);

            serviceCall(QStringLiteral("setForeignShortcut"),
                { actionId(Component, mail.id, mail.title), QVariant::fromValue(QList<int> { combined(KeyF12) }) });
            // The service announces a change through two signals, and a slow run may see the
            // bind's own late answer between them: what counts is the key reported last.
            QTRY_VERIFY(!rebound.isEmpty() && rebound.constLast().at(1).value<QKeyCombination>() == KeyF12);
            QCOMPARE(rebound.constLast().at(0).toString(), mail.id);
            press({ F12 });
            QTRY_COMPARE(pressed.count(), 1);
            QCOMPARE(pressed.at(0).at(0).toString(), mail.id);
            // Ends without releasing: the destructor does.
        }
        QCOMPARE(pondrelActions(), QStringList { mail.id });

        std::unique_ptr<THotkeys> again = THotkeys::create();
        QSignalSpy rebound(again.get(), &THotkeys::rebound);
        again->setHotkeys({ mail });
        QTRY_VERIFY(!rebound.isEmpty() && rebound.constLast().at(1).value<QKeyCombination>() == KeyF12);
        QCOMPARE(keysOf(mail.id), QList<int> { combined(KeyF12) });

        // The key leaves the list: the action goes, and the user's key with it.
        again->setHotkeys({ hotkey(CtrlAltM, QStringLiteral("Other")) });
        QTRY_COMPARE(pondrelActions(), QStringList { QStringLiteral("Ctrl+Alt+M") });
        again->releaseAll();
    }

    // A key another program holds is reported, and the task's other keys work.
    void takenKeyIsReported()
    {
        TOtherProgram other(QStringLiteral("taken"), CtrlAltT);
        std::unique_ptr<THotkeys> hotkeys = THotkeys::create();
        QSignalSpy pressed(hotkeys.get(), &THotkeys::pressed);
        QSignalSpy failed(hotkeys.get(), &THotkeys::failed);
        const THotkey taken = hotkey(CtrlAltT, QStringLiteral("Taken"));
        const THotkey mail = hotkey(CtrlAltM, QStringLiteral("Mail"));
        hotkeys->setHotkeys({ taken, mail });
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), taken.id);
        QVERIFY(!failed.at(0).at(1).toString().isEmpty());

        press({ Ctrl, Alt, T });
        press({ Ctrl, Alt, M });
        QTRY_COMPARE(pressed.count(), 1);
        QCOMPARE(pressed.at(0).at(0).toString(), mail.id);
        QTRY_COMPARE(other.presses(), 1);
        hotkeys->releaseAll();
    }

    // A key that leaves the list is free at once; the others stay. Exit leaves the actions
    // and their keys in System Settings for the next start, as KDE's programs do, inactive:
    // the keys no longer fire.
    void releasedKeysAreFree()
    {
        TOtherProgram marker(QStringLiteral("marker"), CtrlAltK);
        TPresses service(Component);
        std::unique_ptr<THotkeys> hotkeys = THotkeys::create();
        QSignalSpy pressed(hotkeys.get(), &THotkeys::pressed);
        const THotkey mail = hotkey(CtrlAltM, QStringLiteral("Mail"));
        const THotkey news = hotkey(CtrlAltN, QStringLiteral("News"));
        hotkeys->setHotkeys({ mail, news });
        QTRY_COMPARE(pondrelActions(), (QStringList { mail.id, news.id }));
        QTRY_COMPARE(keysOf(news.id), QList<int> { combined(CtrlAltN) });
        QCOMPARE(componentActive(), true);

        hotkeys->setHotkeys({ news });
        QTRY_COMPARE(pondrelActions(), QStringList { news.id });
        // Keys reach the service in order: once the marker's press is there, an earlier
        // one would have been too.
        press({ Ctrl, Alt, M });
        press({ Ctrl, Alt, N });
        press({ Ctrl, Alt, K });
        QTRY_COMPARE(marker.presses(), 1);
        QCOMPARE(service.of(mail.id), 0);
        QTRY_COMPARE(pressed.count(), 1);
        QCOMPARE(pressed.at(0).at(0).toString(), news.id);
        TOtherProgram second(QStringLiteral("second"), QKeyCombination());
        QVERIFY(second.take(CtrlAltM));

        hotkeys->releaseAll();
        QCOMPARE(pondrelActions(), QStringList { news.id });
        press({ Ctrl, Alt, N });
        press({ Ctrl, Alt, K });
        QTRY_COMPARE(marker.presses(), 2);
        QCOMPARE(service.of(news.id), 1);
        QCOMPARE(keysOf(news.id), QList<int> { combined(CtrlAltN) });
        QCOMPARE(componentActive(), false);
    }

    // Actions left from an earlier run (a crash, or a list changed meanwhile) go at the next
    // start; the ones still in the list stay.
    void leftoversGoAtStart()
    {
        const QKeyCombination ctrlAltL(Qt::ControlModifier | Qt::AltModifier, Qt::Key_L);
        for (QKeyCombination key : { ctrlAltL, CtrlAltM }) {
            const QStringList id = actionId(Component, hotkey(key, QString()).id);
            serviceCall(QStringLiteral("doRegister"), { id });
            serviceCall(QStringLiteral("setShortcut"), { id, QVariant::fromValue(QList<int> { combined(key) }), 2u });
        }
        std::unique_ptr<THotkeys> hotkeys = THotkeys::create();
        hotkeys->setHotkeys({ hotkey(CtrlAltM, QStringLiteral("Mail")) });
        QTRY_COMPARE(pondrelActions(), QStringList { QStringLiteral("Ctrl+Alt+M") });
        hotkeys->releaseAll();
    }
};

QTEST_MAIN(TestHotkeysKde)
#include "tst_HotkeysKde.moc"
