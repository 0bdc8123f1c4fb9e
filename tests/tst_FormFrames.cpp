// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The frame of every modal window as it comes out of its constructor: size, whether it can
// be resized, the window-manager decorations it asks for, its modality and where it sits.
#include "forms/uAsk.h"
#include "forms/uDLGListEditor.h"
#include "forms/uDLGSettings.h"
#include "forms/uDLGTaskEditor.h"
#include "forms/uDLGTaskKey.h"
#include "forms/uSharedDialogs.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <functional>
#include <memory>

using MakeForm = std::function<QDialog*()>;
Q_DECLARE_METATYPE(MakeForm)

class tst_FormFrames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUseNativeFileDialogs(false); }
    void frame_data();
    void frame();
};

void tst_FormFrames::frame_data()
{
    QTest::addColumn<MakeForm>("make");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<Qt::WindowStates>("state");
    QTest::addColumn<Qt::WindowModality>("modality");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<int>("flags"); // Qt::WindowFlags

    // A title and a close box; no context help, minimise or maximise. Elsewhere than on
    // Windows, Qt adds the system menu a close box needs.
    Qt::WindowFlags fixed = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint;
#ifndef Q_OS_WIN
    fixed |= Qt::WindowSystemMenuHint;
#endif
    const int fixedDialog = int(fixed);
    // A window of its own (taskbar button) with a maximise box and no minimise box.
    const int editorWindow = int(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    QTest::newRow("question") << MakeForm([] { return new TfrmAsk; }) << QSize(457, 122) << true << Qt::WindowStates()
                              << Qt::NonModal << false << fixedDialog;
    QTest::newRow("settings") << MakeForm([] { return new TfrmDLGSettings; }) << QSize(439, 144) << true
                              << Qt::WindowStates() << Qt::NonModal << false << fixedDialog;
    QTest::newRow("task list editor") << MakeForm([] { return new TfrmDLGListEditor; }) << QSize(677, 452) << true
                                      << Qt::WindowStates() << Qt::ApplicationModal << true << fixedDialog;
    QTest::newRow("key dialog") << MakeForm([] { return new TfrmDLGTaskKey(QStringLiteral("Mail"), {}); })
                                << QSize(440, 190) << true << Qt::WindowStates() << Qt::ApplicationModal << true
                                << fixedDialog;
    QTest::newRow("task script editor") << MakeForm([] { return new TfrmDLGTaskEditor; }) << QSize(792, 572) << false
                                        << Qt::WindowStates(Qt::WindowMaximized) << Qt::NonModal << true
                                        << editorWindow;
}

void tst_FormFrames::frame()
{
    QFETCH(MakeForm, make);
    QFETCH(QSize, size);
    QFETCH(bool, fixed);
    QFETCH(Qt::WindowStates, state);
    QFETCH(Qt::WindowModality, modality);
    QFETCH(bool, centred);
    QFETCH(int, flags);

    const std::unique_ptr<QDialog> form(make());
    QCOMPARE(form->size(), size);
    QCOMPARE(form->minimumSize() == size && form->maximumSize() == size, fixed);
    QCOMPARE(int(form->windowFlags()), flags);
    QCOMPARE(form->windowState(), state);
    QCOMPARE(form->windowModality(), modality);
    if (centred)
        QCOMPARE(form->geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    QVERIFY(!form->isSizeGripEnabled());
}

QTEST_MAIN(tst_FormFrames)
#include "tst_FormFrames.moc"
