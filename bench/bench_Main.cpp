// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Rebuilding the "Launch" submenu when the tray menu opens, beside filling a plain QMenu
// with the same number of entries.
#include "app/uMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

void writeList(int tasks)
{
    QByteArray list;
    for (int i = 0; i < tasks; ++i)
        list += "Task " + QByteArray::number(i) + "|/home/user/tasks/task" + QByteArray::number(i) + ".pnts||||\r\n";
    const QString listPath = scratch().filePath("list.pntl");
    QFile file(listPath);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(list);
    file.close();
    QDir().mkpath(scratch().filePath("Wendle"));
    QFile config(scratch().filePath("Wendle/Wendle.cfg"));
    config.open(QIODevice::WriteOnly | QIODevice::Truncate);
    config.write("[pondrel]\r\nCurrentList=" + listPath.toUtf8() + "\r\n");
}

void BM_PopMainPopup(benchmark::State& state)
{
    writeList(int(state.range(0)));
    TfrmMain window;
    for (auto _ : state) {
        window.popMainPopup();
        // The replaced entries are deleted later; let that, and every other event the
        // rebuild posted, happen inside the measurement.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainMenuFill(benchmark::State& state)
{
    const int entries = int(state.range(0));
    QStringList captions;
    for (int i = 0; i < entries; ++i)
        captions << QStringLiteral("Task %1").arg(i);
    QWidget owner;
    QMenu menu(&owner);
    const QIcon icon(QStringLiteral(":/icons/actions/media-playback-start.png"));
    for (auto _ : state) {
        menu.clear(); // deletes the entries the menu owns
        for (const QString& caption : captions)
            menu.addAction(icon, caption);
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations() * entries);
}
} // namespace

BENCHMARK(BM_PopMainPopup)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainMenuFill)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", scratch().path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
