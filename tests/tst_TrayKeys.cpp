// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The tray's keys: the current list's keys follow the configuration and the list as they
// change on disk, through a back-end that records what it is asked to bind and release.
// Offscreen, no session bus: the real file system and its change events, a stand-in only
// for the desktop's mechanism.
#include "app/uTrayKeys.h"

#include "ConfigHome.h"
#include "HangBound.h"
#include "TestFiles.h"
#include "config/uConfig.h"
#include "platform/uHotkeys.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// What the desktop was asked, kept by the test: it outlives the back-end.
struct TRecord {
    // What is bound now, as "key text=script", in the order bound.
    QStringList bound;
    // The keys released, in order.
    QStringList released;
};

// Binds nothing: records what it is asked, and lets the test press keys and refuse them.
class TRecordingHotkeys final : public platform::THotkeys {
public:
    explicit TRecordingHotkeys(TRecord& record)
        : m_record(record)
    {
    }
    QString mechanism() const override { return QStringLiteral("recording"); }

    void press(const QString& id) { emit pressed(id); }
    void refuse(const QString& id, const QString& reason) { emit failed(id, reason); }

protected:
    void bindKey(const platform::THotkey& key) override
    {
        m_record.bound << key.id + QLatin1Char('=') + key.scriptPath;
    }
    void releaseKey(const platform::THotkey& key) override
    {
        m_record.bound.removeIf([&](const QString& entry) { return entry.startsWith(key.id + QLatin1Char('=')); });
        m_record.released << key.id;
    }

private:
    TRecord& m_record;
};

} // namespace

class tst_TrayKeys : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listChangedOnDiskMovesKeys_data();
    void listChangedOnDiskMovesKeys();
    void listThatAppearsLaterBindsItsKeys();
    void configNamingAnotherListSwitchesKeys();
    void pressRunsTheTaskNeverNested();
    void problemsAreToldOnce();
    void endReleasesEveryKey();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    void writeList(const QString& file, const QStringList& lines);
    void makeCurrent(const QString& list);
    // Creates the tray's keys over a recording back-end, reloaded once.
    void start();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_config;
    TRecord m_record;
    std::unique_ptr<TTrayKeys> m_keys;
    TRecordingHotkeys* m_backend = nullptr;
    QStringList m_runs;
    std::function<void(const QString&)> m_onRun;
};

void tst_TrayKeys::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_config = ConfigHome::configFile(m_dir->path());
    QVERIFY(QDir().mkpath(QFileInfo(m_config).absolutePath()));
    m_runs.clear();
    m_onRun = nullptr;
    m_record = {};
}

void tst_TrayKeys::cleanup()
{
    m_keys.reset();
    m_backend = nullptr;
    m_dir.reset();
}

void tst_TrayKeys::writeList(const QString& file, const QStringList& lines)
{
    putBytes(file, crlfLines(lines));
}

void tst_TrayKeys::makeCurrent(const QString& list)
{
    storeSetting(m_config, config::CurrentList, list);
}

void tst_TrayKeys::start()
{
    auto backend = std::make_unique<TRecordingHotkeys>(m_record);
    m_backend = backend.get();
    m_keys = std::make_unique<TTrayKeys>(
        m_config,
        [this](const QString& script) {
            m_runs << script;
            if (m_onRun)
                m_onRun(script);
        },
        std::move(backend));
    m_keys->reload();
}

// Another program changes the list: written in place, or a new file renamed over it (as
// editors and pondrel's own save do). The key that left is released, the new one bound.
void tst_TrayKeys::listChangedOnDiskMovesKeys_data()
{
    QTest::addColumn<bool>("renamedOver");
    QTest::newRow("written in place") << false;
    QTest::newRow("renamed over") << true;
}

void tst_TrayKeys::listChangedOnDiskMovesKeys()
{
    QFETCH(bool, renamedOver);
    const QString list = path(QStringLiteral("list.pntl"));
    writeList(list, { QStringLiteral("Mail|/m.pnts|Ctrl+Alt+M|||"), QStringLiteral("News|/n.pnts||||") });
    makeCurrent(list);
    start();
    QCOMPARE(m_record.bound, QStringList { QStringLiteral("Ctrl+Alt+M=/m.pnts") });

    const QStringList moved { QStringLiteral("Mail|/m.pnts|Ctrl+Alt+K|||"), QStringLiteral("News|/n.pnts|Meta+F7|||") };
    if (renamedOver) {
        const QString next = path(QStringLiteral("list.pntl.new"));
        writeList(next, moved);
        QVERIFY(QFile::remove(list));
        QVERIFY(QFile::rename(next, list));
    } else {
        writeList(list, moved);
    }
    const QStringList expected { QStringLiteral("Ctrl+Alt+K=/m.pnts"), QStringLiteral("Meta+F7=/n.pnts") };
    QTRY_COMPARE_WITH_TIMEOUT(m_record.bound, expected, hangBoundMs(10000));
    QCOMPARE(m_record.released, QStringList { QStringLiteral("Ctrl+Alt+M") });

    // And again: the watch outlives the first change.
    writeList(list, { QStringLiteral("Mail|/m.pnts||||") });
    QTRY_COMPARE_WITH_TIMEOUT(m_record.bound, QStringList(), hangBoundMs(10000));
}

// A current list that is not there yet binds nothing, and its keys once it is written.
void tst_TrayKeys::listThatAppearsLaterBindsItsKeys()
{
    const QString list = path(QStringLiteral("later/list.pntl"));
    QVERIFY(QDir().mkpath(path(QStringLiteral("later"))));
    makeCurrent(list);
    start();
    QCOMPARE(m_record.bound, QStringList());
    writeList(list, { QStringLiteral("Mail|/m.pnts|Ctrl+Alt+M|||") });
    QTRY_COMPARE_WITH_TIMEOUT(m_record.bound, QStringList { QStringLiteral("Ctrl+Alt+M=/m.pnts") }, hangBoundMs(10000));
}

// Another program (or the Settings window) names another current list: its keys replace
// the old list's, and a change to the old list no longer matters.
void tst_TrayKeys::configNamingAnotherListSwitchesKeys()
{
    const QString first = path(QStringLiteral("first.pntl"));
    const QString second = path(QStringLiteral("second.pntl"));
    writeList(first, { QStringLiteral("Mail|/m.pnts|Ctrl+Alt+M|||") });
    writeList(second, { QStringLiteral("News|/n.pnts|Ctrl+Alt+N|||") });
    makeCurrent(first);
    start();
    makeCurrent(second);
    QTRY_COMPARE_WITH_TIMEOUT(m_record.bound, QStringList { QStringLiteral("Ctrl+Alt+N=/n.pnts") }, hangBoundMs(10000));
    QCOMPARE(m_record.released, QStringList { QStringLiteral("Ctrl+Alt+M") });

    writeList(first, { QStringLiteral("Mail|/m.pnts|Ctrl+Alt+X|||") });
    writeList(second, { QStringLiteral("News|/n.pnts|Ctrl+Alt+Y|||") });
    QTRY_COMPARE_WITH_TIMEOUT(m_record.bound, QStringList { QStringLiteral("Ctrl+Alt+Y=/n.pnts") }, hangBoundMs(10000));
}

// A press runs its task through the runner, after the back-end's report returns (queued); a
// press that arrives while a task runs (its events are processed during the run) does not
// start another run inside it; the next press after it runs again.
void tst_TrayKeys::pressRunsTheTaskNeverNested()
{
    const QString list = path(QStringLiteral("list.pntl"));
    writeList(list, { QStringLiteral("Mail|/m.pnts|Ctrl+Alt+M|||"), QStringLiteral("News|/n.pnts|Ctrl+Alt+N|||") });
    makeCurrent(list);
    start();

    int depth = 0, deepest = 0;
    m_onRun = [&](const QString&) {
        deepest = std::max(deepest, ++depth);
        QVERIFY(m_keys->running());
        m_backend->press(QStringLiteral("Ctrl+Alt+N"));
        m_backend->press(QStringLiteral("Ctrl+Alt+M"));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        --depth;
    };
    m_backend->press(QStringLiteral("Ctrl+Alt+M"));
    QVERIFY(m_runs.isEmpty()); // not from inside the back-end's report
    QTRY_COMPARE_WITH_TIMEOUT(m_runs, QStringList { QStringLiteral("/m.pnts") }, hangBoundMs(5000));
    QCoreApplication::processEvents();
    QCOMPARE(m_runs, QStringList { QStringLiteral("/m.pnts") });
    QCOMPARE(deepest, 1);
    QVERIFY(!m_keys->running());

    m_onRun = nullptr;
    m_backend->press(QStringLiteral("Ctrl+Alt+N"));
    m_backend->press(QStringLiteral("Ctrl+Alt+Q")); // bound by nobody: nothing
    QTRY_COMPARE_WITH_TIMEOUT(m_runs.size(), 2, hangBoundMs(5000));
    QCoreApplication::processEvents();
    QCOMPARE(m_runs, (QStringList { QStringLiteral("/m.pnts"), QStringLiteral("/n.pnts") }));
}

// A field that is no key, a key an earlier task has, and a key the desktop refuses: each
// said once, naming the task, however often the list is read again.
void tst_TrayKeys::problemsAreToldOnce()
{
    const QString list = path(QStringLiteral("list.pntl"));
    writeList(list,
        { QStringLiteral("Mail|/m.pnts|Ctrl+Alt+M|||"), QStringLiteral("Again|/a.pnts|Ctrl+Alt+M|||"),
            QStringLiteral("Words|/w.pnts|hello there|||"), QStringLiteral("News|/n.pnts|Ctrl+Alt+N|||") });
    makeCurrent(list);
    auto backend = std::make_unique<TRecordingHotkeys>(m_record);
    m_backend = backend.get();
    m_keys = std::make_unique<TTrayKeys>(
        m_config, [](const QString&) {}, std::move(backend));
    QSignalSpy told(m_keys.get(), &TTrayKeys::problem);
    m_keys->reload();
    QCOMPARE(told.size(), 2);
    QVERIFY2(
        told.at(0).at(0).toString().contains(QStringLiteral("\"Again\"")), qPrintable(told.at(0).at(0).toString()));
    QVERIFY2(
        told.at(1).at(0).toString().contains(QStringLiteral("\"Words\"")), qPrintable(told.at(1).at(0).toString()));

    m_backend->refuse(QStringLiteral("Ctrl+Alt+N"), QStringLiteral("another program has taken it"));
    QCOMPARE(told.size(), 3);
    QCOMPARE(told.at(2).at(0).toString(),
        QStringLiteral("The key \"Ctrl+Alt+N\" of the task \"News\" does not work: another program has taken it."));

    // Read again after a change that leaves the problems as they are: nothing new said.
    writeList(list,
        { QStringLiteral("Mail|/m.pnts|Ctrl+Alt+M|||"), QStringLiteral("Again|/a.pnts|Ctrl+Alt+M|||"),
            QStringLiteral("Words|/w.pnts|hello there|||"), QStringLiteral("News|/n.pnts|Ctrl+Alt+N|||"),
            QStringLiteral("Extra|/e.pnts|Ctrl+Alt+E|||") });
    QTRY_COMPARE_WITH_TIMEOUT(m_record.bound.size(), 3, hangBoundMs(10000));
    m_backend->refuse(QStringLiteral("Ctrl+Alt+N"), QStringLiteral("another program has taken it"));
    m_keys->reload();
    QCOMPARE(told.size(), 3);
}

// Exit releases every key and binds none after, whatever changes on disk; destroying the
// tray's keys does the same.
void tst_TrayKeys::endReleasesEveryKey()
{
    const QString list = path(QStringLiteral("list.pntl"));
    writeList(list, { QStringLiteral("Mail|/m.pnts|Ctrl+Alt+M|||"), QStringLiteral("News|/n.pnts|Ctrl+Alt+N|||") });
    makeCurrent(list);
    start();
    QCOMPARE(m_record.bound.size(), 2);
    m_keys->releaseAll();
    QCOMPARE(m_record.bound, QStringList());
    QCOMPARE(m_record.released, (QStringList { QStringLiteral("Ctrl+Alt+M"), QStringLiteral("Ctrl+Alt+N") }));

    writeList(list, { QStringLiteral("Mail|/m.pnts|Ctrl+Alt+K|||") });
    m_keys->reload();
    QTest::qWait(hangBoundMs(600)); // past the settling time of a change
    QCOMPARE(m_record.bound, QStringList());

    // Destroyed without releaseAll(): the keys still go.
    m_record = {};
    start();
    QCOMPARE(m_record.bound, QStringList { QStringLiteral("Ctrl+Alt+K=/m.pnts") });
    m_keys.reset();
    m_backend = nullptr;
    QCOMPARE(m_record.bound, QStringList());
    QCOMPARE(m_record.released, QStringList { QStringLiteral("Ctrl+Alt+K") });
}

QTEST_MAIN(tst_TrayKeys)
#include "tst_TrayKeys.moc"
