// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "forms/uAsk.h"
#include "forms/uModalResult.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

Q_DECLARE_METATYPE(TModalResult)

// Serves the modal windows that a command opens, in the order the test expects them. Every
// poll is a fresh single-shot timer, so it also runs inside the nested modal loops that a
// step starts (the save dialog's replace question, say). A window no step expects is recorded
// and closed, and so is one that stays on top after its step has run; an expected window that
// does not come for a long while is recorded and given up on. VerifyModalDriver() then fails
// the test, which does not hang.
class TModalDriver final : public QObject {
public:
    using Matcher = std::function<bool(QWidget*)>;
    using Action = std::function<void(QWidget*)>;

    TModalDriver() { arm(); }

    // The window under test while it runs its own modal loop: never an unexpected one. It is
    // closed, ending its loop, when an expected window never comes.
    void ignore(QWidget* window) { m_ignored = window; }

    // Ends the event loop that the test itself waits in when an expected window never comes.
    void onNeverCame(std::function<void()> leave) { m_leave = std::move(leave); }

    // Expects next a modal window that matches, and acts on it; what names it in failures.
    void then(const QString& what, Matcher matches, Action act)
    {
        m_steps.push_back({ what, std::move(matches), std::move(act) });
    }

    // Expects next a modal window of type T.
    template <typename T> void then(std::function<void(T*)> act)
    {
        then(QString::fromLatin1(T::staticMetaObject.className()), isA<T>(),
            [act](QWidget* w) { act(static_cast<T*>(w)); });
    }

    // A window that the step now running opens before any other expected one.
    void first(const QString& what, Matcher matches, Action act)
    {
        m_steps.push_front({ what, std::move(matches), std::move(act) });
    }

    // Answers the next question window: mrYes, mrNo, or anything else to close it unanswered.
    // The question's text is recorded.
    void answer(int result)
    {
        then(QStringLiteral("question"), isA<TfrmAsk>(), [this, result](QWidget* ask) {
            QWidget* memo = ask->findChild<QWidget*>(QStringLiteral("Memo1"));
            m_questions.append(memo ? memo->property("plainText").toString() : QString());
            if (result == mrYes)
                ask->findChild<QAbstractButton*>(QStringLiteral("BitBtn1"))->click();
            else if (result == mrNo)
                ask->findChild<QAbstractButton*>(QStringLiteral("BitBtn2"))->click();
            else
                ask->close();
        });
    }

    // Chooses path in the next file dialog; an empty path cancels it. A save dialog that asks
    // before replacing the file is answered Yes. The dialog's title is recorded.
    void choose(const QString& path)
    {
        then(QStringLiteral("file dialog"), isA<QFileDialog>(), [this, path](QWidget* w) {
            auto* dialog = static_cast<QFileDialog*>(w);
            m_titles.append(dialog->windowTitle());
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            if (dialog->acceptMode() == QFileDialog::AcceptSave && QFile::exists(path)) {
                first(QStringLiteral("replace question"), isA<QMessageBox>(),
                    [](QWidget* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); });
            }
            typeFileName(dialog, path);
        });
    }

    bool finished() const { return m_steps.empty(); }
    QString pending() const { return m_steps.empty() ? QString() : m_steps.front().what; }
    // Windows that came unexpected, stayed open after their step, or never came.
    const QStringList& failures() const { return m_failures; }
    // The texts of the questions answered, and the titles of the file dialogs met, in order.
    const QStringList& questions() const { return m_questions; }
    const QStringList& titles() const { return m_titles; }

    // A window hidden after its step may come back (dialogs are reused): it is new then.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            m_busy.removeAll(QPointer<QWidget>(static_cast<QWidget*>(watched)));
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    struct Step {
        QString what;
        Matcher matches;
        Action act;
    };

    // Polls a window needs to come or go before it counts as unexpected or stuck.
    static constexpr int MissLimit = 200;
    static constexpr int StuckLimit = 400;
    // Polls with no window on top after which the expected one is taken never to come.
    static constexpr int NeverLimit = 4000;

    template <typename T> static Matcher isA()
    {
        return [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; };
    }

    // Typed as a user would: the file name box has the focus, so selectFile() would not
    // replace what it shows (the file chosen at the dialog's previous use). A file still
    // selected in the view from that use would win over the typed name, as a click in the
    // view would: clear it first, as the user's typing does when the box has focus.
    static void typeFileName(QFileDialog* dialog, const QString& path)
    {
        auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        QVERIFY(nameBox && view);
        view->selectionModel()->clearSelection();
        nameBox->setText(path);
        QTest::keyClick(nameBox, Qt::Key_Return);
    }

    void arm()
    {
        QTimer::singleShot(5, this, [this] { poll(); });
    }

    void poll()
    {
        arm();
        QWidget* modal = QApplication::activeModalWidget();
        for (qsizetype i = m_busy.size() - 1; i >= 0; --i)
            if (!m_busy.at(i) || !m_busy.at(i)->isVisible())
                m_busy.removeAt(i);
        if (!modal || modal == m_ignored) {
            waitForStep();
            return;
        }
        m_waits = 0;
        if (m_busy.contains(modal)) {
            pollBusy(modal);
            return;
        }
        m_stuck = 0;
        if (!m_steps.empty() && m_steps.front().matches(modal)) {
            runStep(modal);
            return;
        }
        // Give a window that is still on its way a moment before calling it unexpected.
        if (++m_misses < MissLimit)
            return;
        m_misses = 0;
        closeUnexpected(modal, QStringLiteral("unexpected window: "));
    }

    // A window whose step has run is left alone while it runs nested windows of its own,
    // but not for ever: one that stays on top after its step is recorded and closed.
    void pollBusy(QWidget* modal)
    {
        if (modal != m_busy.constLast() || ++m_stuck < StuckLimit)
            return;
        m_stuck = 0;
        closeUnexpected(modal, QStringLiteral("still open after its step: "));
    }

    void waitForStep()
    {
        if (m_steps.empty() || ++m_waits < NeverLimit)
            return;
        m_waits = 0;
        m_failures.append(QStringLiteral("never came: ") + m_steps.front().what);
        m_steps.clear();
        if (m_leave)
            m_leave();
        else if (m_ignored && m_ignored->isVisible())
            m_ignored->close();
    }

    void runStep(QWidget* modal)
    {
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        m_busy.append(modal);
        modal->installEventFilter(this);
        step.act(modal);
        m_misses = 0;
    }

    void closeUnexpected(QWidget* modal, const QString& why)
    {
        m_failures.append(QStringLiteral("%1%2 \"%3\"")
                              .arg(why, QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle()));
        modal->close();
    }

    std::deque<Step> m_steps;
    QStringList m_questions;
    QStringList m_titles;
    QStringList m_failures;
    QPointer<QWidget> m_ignored;
    std::function<void()> m_leave;
    QList<QPointer<QWidget>> m_busy;
    int m_misses = 0;
    int m_stuck = 0;
    int m_waits = 0;
};

// Fails the running test when a window came that no step expected, or an expected one never did.
inline void VerifyModalDriver(const TModalDriver& driver)
{
    QVERIFY2(driver.failures().isEmpty(), qPrintable(driver.failures().join(QStringLiteral(", "))));
    QVERIFY2(driver.finished(), qPrintable(QStringLiteral("still waiting for: ") + driver.pending()));
}
