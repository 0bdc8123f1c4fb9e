// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The windows on the screen they get, at the scale and with the font they get: the designed
// size with the designed font where it fits, room for the text with a larger font, and never
// beyond the screen's available area. CTest runs this on offscreen screens of 1366 x 768 and
// 1920 x 1080 pixels at the scales 1, 1.5 and 2 (QT_SCALE_FACTOR).
#include "forms/uAsk.h"
#include "forms/uDLGListEditor.h"
#include "forms/uDLGSettings.h"
#include "forms/uDLGTaskEditor.h"
#include "forms/uDLGTaskKey.h"
#include "forms/uSharedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <functional>
#include <memory>

using MakeForm = std::function<QWidget*()>;
Q_DECLARE_METATYPE(MakeForm)

namespace {

void addFormRows(bool withDefaultFont)
{
    QTest::addColumn<MakeForm>("make");
    QTest::addColumn<int>("points"); // the application's font; 0: as the platform gives it
    QTest::addColumn<QSize>("designed");
    struct Form {
        const char* name;
        MakeForm make;
        QSize designed;
    };
    const QList<Form> forms {
        { "question", [] { return new TfrmAsk; }, QSize(457, 122) },
        { "settings", [] { return new TfrmDLGSettings; }, QSize(439, 144) },
        { "task list editor", [] { return new TfrmDLGListEditor; }, QSize(677, 452) },
        { "task script editor", [] { return new TfrmDLGTaskEditor; }, QSize(792, 572) },
        { "key dialog", [] { return new TfrmDLGTaskKey(QStringLiteral("Mail"), {}); }, QSize(440, 190) },
    };
    QList<int> fonts { 14, 18 };
    if (withDefaultFont)
        fonts.prepend(0);
    for (const Form& form : forms) {
        for (int points : fonts) {
            const QByteArray font = points ? QByteArray::number(points) + " pt" : QByteArray("default font");
            QTest::addRow("%s, %s", form.name, font.constData()) << form.make << points << form.designed;
        }
    }
}

// Text that is shown, and the buttons that carry it: what must not be cut off.
QList<QWidget*> textWidgets(QWidget& form)
{
    QList<QWidget*> found;
    for (QWidget* child : form.findChildren<QWidget*>()) {
        if (!child->isVisibleTo(&form) || qobject_cast<QToolButton*>(child))
            continue;
        if (qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child) || qobject_cast<QLineEdit*>(child))
            found << child;
    }
    return found;
}

} // namespace

class tst_Fit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void fitsTheScreen_data();
    void fitsTheScreen();
    void growsWithTheFont_data();
    void growsWithTheFont();

private:
    std::unique_ptr<QWidget> shownForm(const MakeForm& make, int points);
    QFont m_platformFont;
};

void tst_Fit::initTestCase()
{
    SetUseNativeFileDialogs(false);
    m_platformFont = QApplication::font();
}

void tst_Fit::cleanup()
{
    QApplication::setFont(m_platformFont);
}

std::unique_ptr<QWidget> tst_Fit::shownForm(const MakeForm& make, int points)
{
    if (points) {
        QFont font = m_platformFont;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    std::unique_ptr<QWidget> form(make());
    form->setWindowState(Qt::WindowNoState); // the script editor opens maximised
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

void tst_Fit::fitsTheScreen_data()
{
    addFormRows(true);
}

// OK and Cancel (Yes and No) stay within reach: the window within the screen's available
// area, the buttons within the window.
void tst_Fit::fitsTheScreen()
{
    QFETCH(MakeForm, make);
    QFETCH(int, points);
    const std::unique_ptr<QWidget> form = shownForm(make, points);
    QVERIFY(form);
    const QRect available = form->screen()->availableGeometry();
    QVERIFY2(form->width() <= available.width() && form->height() <= available.height(),
        qPrintable(QStringLiteral("%1 x %2 on %3 x %4")
                       .arg(form->width())
                       .arg(form->height())
                       .arg(available.width())
                       .arg(available.height())));
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QToolButton*>(button) || !button->isVisibleTo(form.get()))
            continue;
        const QRect inForm(button->mapTo(form.get(), QPoint(0, 0)), button->size());
        QVERIFY2(form->rect().contains(inForm), qPrintable(button->text()));
    }
    // With the designed font, where the screen has room, the size is the designed one.
    QFETCH(QSize, designed);
    if (!points && designed.width() + 100 < available.width() && designed.height() + 100 < available.height())
        QCOMPARE(form->size(), designed);
}

void tst_Fit::growsWithTheFont_data()
{
    addFormRows(false);
}

// With a larger font every text is shown whole and at that size: labels are not cut off or
// shrunk, buttons and boxes are as large as their text asks. The fixed fonts of the question
// stay as they are.
void tst_Fit::growsWithTheFont()
{
    QFETCH(MakeForm, make);
    QFETCH(int, points);
    const std::unique_ptr<QWidget> form = shownForm(make, points);
    QVERIFY(form);
    for (QWidget* widget : textWidgets(*form)) {
        const QString name = widget->objectName();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            QCOMPARE(label->font().pointSize(), points);
            if (!label->wordWrap())
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                    qPrintable(name));
            QVERIFY2(label->fontMetrics().height() <= label->contentsRect().height(), qPrintable(name));
        } else {
            const QSize hint = widget->sizeHint();
            QVERIFY2(widget->width() >= hint.width() || qobject_cast<QLineEdit*>(widget), qPrintable(name));
            QVERIFY2(widget->height() >= hint.height(), qPrintable(name));
        }
    }
    if (auto* memo = form->findChild<QTextEdit*>(QStringLiteral("Memo1")))
        QCOMPARE(memo->font().pixelSize(), 13);
}

QTEST_MAIN(tst_Fit)
#include "tst_Fit.moc"
