// pondrel - tray launcher. SPDX-License-Identifier: MIT
// A save cut off at any moment by SIGKILL leaves each file with its old bytes or its new
// ones, never a mix. A child process saves the configuration, a task list and a script
// over and over; the test kills it at random moments and looks at what is on disk.
#include "HangBound.h"
#include "TestFiles.h"
#include "config/uConfig.h"
#include "config/uIniEngine.h"
#include "platform/uTextFile.h"
#include "tasks/uTaskList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>

namespace {
// Large enough that a kill often lands in the middle of a write.
constexpr int Lines = 4000;

QString longValue(char letter)
{
    return QString(200, QChar::fromLatin1(letter));
}

QList<TTask> tasks(char letter)
{
    QList<TTask> list;
    for (int i = 0; i < Lines; ++i)
        list.append(
            { QStringLiteral("%1 %2").arg(QChar::fromLatin1(letter)).arg(i), QStringLiteral("/s/%1.pnts").arg(i) });
    return list;
}

QByteArray script(char letter)
{
    QByteArray bytes;
    for (int i = 0; i < Lines; ++i)
        bytes += "/home/u/" + QByteArray(1, letter) + QByteArray::number(i) + ".txt\r\n";
    return bytes;
}

struct TFiles {
    QString config, list, script;
    explicit TFiles(const QString& dir)
        : config(dir + "/Wendle.cfg")
        , list(dir + "/tasks.pntl")
        , script(dir + "/work.pnts")
    {
    }
};

// The child: saves all three files with the A and the B version in turn, for ever.
int saveForever(const QString& dir)
{
    const TFiles files(dir);
    std::fputs("saving\n", stdout);
    std::fflush(stdout);
    for (unsigned round = 0;; ++round) {
        const char letter = round % 2 ? 'B' : 'A';
        TIniEngine ini(files.config);
        ini.WriteString(config::Section, config::CurrentList.key, longValue(letter));
        ini.UpdateFile();
        WriteTaskList(files.list, tasks(letter));
        textfile::writeBytes(files.script, script(letter));
    }
}
} // namespace

class tst_KillDuringSave final : public QObject {
    Q_OBJECT

private slots:
    void killedSavesLeaveOldOrNewBytes()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const TFiles files(dir.path());
        // Both versions as the writers produce them, to compare with.
        QByteArray configVersions[2], listVersions[2];
        for (int i = 0; i < 2; ++i) {
            const char letter = i ? 'B' : 'A';
            WriteTaskList(files.list, tasks(letter));
            listVersions[i] = fileBytes(files.list);
            TIniEngine ini(files.config);
            ini.WriteString(config::Section, config::CurrentList.key, longValue(letter));
            ini.UpdateFile();
            configVersions[i] = fileBytes(files.config);
        }
        textfile::writeBytes(files.script, script('A'));
        const QStringList ours { "Wendle.cfg", "tasks.pntl", "work.pnts" };

        const int runs = qEnvironmentVariableIntValue("PONDREL_KILL_RUNS") > 0
            ? qEnvironmentVariableIntValue("PONDREL_KILL_RUNS")
            : 1000;
        int strays[3] = {};
        for (int run = 0; run < runs; ++run) {
            QProcess saver;
            saver.start(QCoreApplication::applicationFilePath(), { "--save-forever", dir.path() });
            QVERIFY(saver.waitForReadyRead(hangBoundMs(30000)));
            QThread::usleep(QRandomGenerator::global()->bounded(30000));
            saver.kill(); // SIGKILL: no handler, no clean-up
            QVERIFY(saver.waitForFinished(hangBoundMs(30000)));

            const QByteArray config = fileBytes(files.config);
            QVERIFY2(config == configVersions[0] || config == configVersions[1], qPrintable(QString::number(run)));
            const QByteArray list = fileBytes(files.list);
            QVERIFY2(list == listVersions[0] || list == listVersions[1], qPrintable(QString::number(run)));
            const QByteArray text = fileBytes(files.script);
            QVERIFY2(text == script('A') || text == script('B'), qPrintable(QString::number(run)));

            // The new content is written unnamed and named only for the moment before it is
            // renamed over the file: a kill in that moment leaves it beside the file.
            for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
                if (ours.contains(name))
                    continue;
                QVERIFY2(name.size() == ours.value(0).size() + 7 || name.size() == ours.value(1).size() + 7
                        || name.size() == ours.value(2).size() + 7,
                    qPrintable(name));
                ++strays[ours.indexOf(name.left(name.size() - 7))];
                if (!name.startsWith(ours.value(0)))
                    QFile::remove(dir.filePath(name));
            }
        }
        qInfo("%d runs; left behind: %d beside the configuration, %d beside the task list, %d beside the script", runs,
            strays[0], strays[1], strays[2]);

        // Those beside the configuration go at the next start, once they are a minute old.
        const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-120);
        for (const QString& name : QDir(dir.path()).entryList({ "Wendle.cfg.*" }, QDir::Files)) {
            QFile stray(dir.filePath(name));
            QVERIFY(stray.open(QIODevice::ReadWrite));
            QVERIFY(stray.setFileTime(old, QFileDevice::FileModificationTime));
        }
        config::CreateConfigFolder(dir.path() + QLatin1Char('/'));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({ "Wendle.cfg", "tasks.pntl", "work.pnts" }));
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--save-forever") == 0)
        return saveForever(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    tst_KillDuringSave test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KillDuringSave.moc"
