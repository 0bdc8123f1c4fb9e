// pondrel - tray launcher. SPDX-License-Identifier: MIT
// A long day in the tray: the menu opened 10,000 times over a 1,000-task list that changes
// every 100 openings, and 1,000 launches. Memory must settle and no file handle may leak.
#include "app/uMain.h"

#include "HangBound.h"
#include "TestFiles.h"
#include "platform/uPlatform.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace {
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * 4096;
}

qsizetype openHandles()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
}

bool sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}
} // namespace

class tst_Soak final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;

    QString path(const QString& name) const { return m_home.filePath(name); }

    void writeList(int version)
    {
        QByteArray list;
        for (int i = 0; i < 1000; ++i)
            list += "Task " + QByteArray::number(version) + "." + QByteArray::number(i) + "|"
                + path("three.pnts").toUtf8() + "||||\r\n";
        putBytes(path("list.pntl"), list);
    }

private slots:
    void memoryAndHandlesSettle()
    {
        // The sanitizer build may run a shorter day (PONDREL_SOAK_OPENINGS, a multiple of
        // 1,000): it is several times slower.
        const int openings = qEnvironmentVariableIntValue("PONDREL_SOAK_OPENINGS") > 0
            ? qEnvironmentVariableIntValue("PONDREL_SOAK_OPENINGS")
            : 10000;
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        QDir().mkpath(m_home.filePath("config/Wendle"));
        putBytes(m_home.filePath("config/Wendle/Wendle.cfg"),
            "[pondrel]\r\nCurrentList=" + path("list.pntl").toUtf8() + "\r\n");
        QByteArray script;
        for (const char* name : { "a.txt", "b.txt", "c.txt" }) {
            putBytes(path(name), "content\n");
            script += path(name).toUtf8() + "\r\n";
        }
        putBytes(path("three.pnts"), script);
        qsizetype opened = 0;
        platform::setOpenHandler([&opened](const QString&) {
            ++opened;
            return true;
        });
        writeList(0);
        TfrmMain window;
        // The tray's start is not part of the openings: binding the list's keys once its
        // event loop runs, and the window that stands in for the icon where no tray shows
        // it (none does here), which brings in the font machinery with its first paint.
        // Left to come in the middle, at whichever opening the clock reaches first, it
        // looks like growth.
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), hangBoundMs(10 * TfrmMain::TrayWaitMs));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.repaint();

        const qsizetype handlesBefore = openHandles();
        qint64 halfway = 0;
        for (int opening = 1; opening <= openings; ++opening) {
            if (opening % 100 == 0)
                writeList(opening / 100);
            Q_EMIT window.popMain()->aboutToShow();
            if (opening % 10 == 0)
                window.launchMenu()->actions().value(opening % 1000)->trigger();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (opening == openings / 2)
                halfway = residentBytes();
        }
        const qint64 end = residentBytes();
        platform::setOpenHandler({});

        QCOMPARE(opened, qsizetype(openings / 10 * 3));
        QCOMPARE(window.launchMenu()->actions().size(), qsizetype(1000));
        QCOMPARE(openHandles(), handlesBefore);
        qInfo("%d openings; resident: %.1f MB halfway, %.1f MB at the end", openings, halfway / 1e6, end / 1e6);
        if (sanitized())
            QSKIP("the sanitizer's quarantine keeps freed memory resident");
        QVERIFY2(end - halfway <= 1024 * 1024, qPrintable(QString::number(end - halfway)));
    }
};

QTEST_MAIN(tst_Soak)
#include "tst_Soak.moc"
