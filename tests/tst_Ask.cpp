// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "ModalDriver.h"
#include "forms/uAsk.h"
#include "forms/uModalResult.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <functional>

namespace {

// Holds what Ask() reads from the question window while it is open, because the window is
// destroyed by the time AskUser() returns and the tests compare afterwards. The QPointer turns
// null when the window is deleted, which lets a test check the destruction itself. The defaults
// are what remains when nothing was recorded; -1 for firstLineLeft means that no line had been
// laid out.
struct Seen {
    QPointer<TfrmAsk> form;
    QString text;
    bool readOnly = false;
    bool textHadFocus = false;
    int wrappedLines = 0;
    bool scrollBarShown = false;
    qreal firstLineLeft = -1;
};

// The cast gives null both when no modal window is active and when the active one belongs to
// another class, so one null check covers both cases.
TfrmAsk* openQuestion()
{
    return qobject_cast<TfrmAsk*>(QApplication::activeModalWidget());
}

// Asks the question; once the window is up, records what it shows and lets answer() close it.
// A window that does not come, or stays open after its answer, fails the test instead of
// hanging it.
int Ask(const QString& question, const std::function<void(TfrmAsk*)>& answer, Seen* seen = nullptr)
{
    // The driver has to be prepared before AskUser() is called, since that call comes back only
    // after the window has been answered. The callback refers to locals of this function, which
    // outlive the call.
    TModalDriver driver;
    driver.then<TfrmAsk>([&](TfrmAsk* form) {
        // Best effort: without a window manager activation may never come.
        (void)QTest::qWaitForWindowActive(form);
        // Everything is read before answer() runs, because the answer closes the window and may
        // move the focus first, as the row with the focused No button does.
        if (seen) {
            auto* memo = form->findChild<QTextEdit*>(QStringLiteral("Memo1"));
            seen->form = form;
            seen->text = memo->toPlainText();
            seen->readOnly = memo->isReadOnly();
            // Asks the form which child holds its focus instead of asking the box with hasFocus(),
            // which would be false in a window that was not activated.
            seen->textHadFocus = form->focusWidget() == memo;
            const QTextBlock first = memo->document()->firstBlock();
            // Counts the visual lines of the first paragraph after wrapping. A question without a
            // line break is a single paragraph, so the number then covers the whole text.
            seen->wrappedLines = first.layout() ? first.layout()->lineCount() : 0;
            if (seen->wrappedLines > 0)
                seen->firstLineLeft = first.layout()->lineAt(0).naturalTextRect().left();
            seen->scrollBarShown = memo->verticalScrollBar()->isVisible();
        }
        answer(form);
    });
    const int result = AskUser(question);
    VerifyModalDriver(driver);
    return result;
}

// The lookup is for a QTextEdit, so a caller that needs more than a target for key presses may
// cast the result back with static_cast.
QWidget* textBox(TfrmAsk* form)
{
    return form->findChild<QTextEdit*>(QStringLiteral("Memo1"));
}

QPushButton* button(TfrmAsk* form, const char* name)
{
    return form->findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

class tst_Ask : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void window();
    void showsQuestionExactly_data();
    void showsQuestionExactly();
    void longQuestionWrapsAndScrolls();
    void everyQuestionGetsFreshWindow();
};

using Answer = std::function<void(TfrmAsk*)>;
// QTest keeps column values in a QVariant, and a std::function can be stored there only after this
// declaration, which has to precede addColumn() and QFETCH.
Q_DECLARE_METATYPE(Answer)

void tst_Ask::answers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<TModalResult>("expected");

    // The key goes to the text box and not to a button, so the row passes only if Return gets past
    // the read-only box and still answers Yes.
    QTest::newRow("Enter at once, text box focused")
        << Answer([](TfrmAsk* f) { QTest::keyClick(textBox(f), Qt::Key_Return); }) << mrYes;
    QTest::newRow("keypad Enter") << Answer([](TfrmAsk* f) {
        QTest::keyClick(textBox(f), Qt::Key_Enter, Qt::KeypadModifier);
    }) << mrYes;
    QTest::newRow("Yes button") << Answer([](TfrmAsk* f) { QTest::mouseClick(button(f, "BitBtn1"), Qt::LeftButton); })
                                << mrYes;
    QTest::newRow("Escape") << Answer([](TfrmAsk* f) { QTest::keyClick(textBox(f), Qt::Key_Escape); }) << mrNo;
    QTest::newRow("No button") << Answer([](TfrmAsk* f) { QTest::mouseClick(button(f, "BitBtn2"), Qt::LeftButton); })
                               << mrNo;
    QTest::newRow("Alt+N") << Answer([](TfrmAsk* f) { QTest::keyClick(textBox(f), Qt::Key_N, Qt::AltModifier); })
                           << mrNo;
    // Yes is the default button, but a focused No button takes Enter for itself. The same key that
    // gives mrYes from the text box therefore gives mrNo here.
    QTest::newRow("Enter on the focused No button") << Answer([](TfrmAsk* f) {
        button(f, "BitBtn2")->setFocus();
        QTest::keyClick(button(f, "BitBtn2"), Qt::Key_Return);
    }) << mrNo;
    // Closing the window without an answer gives mrCancel, not mrNo, so a caller can tell a
    // refusal from a question left open.
    QTest::newRow("close box") << Answer([](TfrmAsk* f) { f->close(); }) << mrCancel;
}

void tst_Ask::answers()
{
    QFETCH(Answer, answer);
    QFETCH(TModalResult, expected);
    Seen seen;
    QCOMPARE(Ask(QStringLiteral("Editor has changed, save first?"), answer, &seen), expected);
    QVERIFY(seen.textHadFocus);
}

void tst_Ask::window()
{
    // The flags start with the opposite of what is expected, for example resizable as true and
    // glyphs as false, so a callback that did not run cannot pass the checks.
    QString title;
    QSize size;
    bool resizable = true;
    bool minMax = true;
    QRect yes, no;
    bool yesDefault = false;
    bool glyphs = false;
    int panelHeight = 0;
    QString fontFamily;
    int fontPixels = 0;
    Ask(QStringLiteral("?"), [&](TfrmAsk* f) {
        title = f->windowTitle();
        size = f->size();
        resizable = f->minimumSize() != f->maximumSize();
        minMax = f->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
        auto* b1 = button(f, "BitBtn1");
        auto* b2 = button(f, "BitBtn2");
        // mapTo() turns the button's own origin into form coordinates; pos() would be relative to
        // the button's parent, which need not be the form.
        yes = QRect(b1->mapTo(f, QPoint()), b1->size());
        no = QRect(b2->mapTo(f, QPoint()), b2->size());
        yesDefault = b1->isDefault();
        glyphs = !b1->icon().isNull() && !b2->icon().isNull();
        panelHeight = f->findChild<QWidget*>(QStringLiteral("Panel1"))->height();
        fontFamily = textBox(f)->font().family();
        fontPixels = textBox(f)->font().pixelSize();
        f->reject();
    });
    QCOMPARE(title, QStringLiteral("Question"));
    QCOMPARE(size, QSize(457, 122));
    QVERIFY(!resizable);
    QVERIFY(!minMax);
    QCOMPARE(panelHeight, 34);
    QCOMPARE(yes.size(), QSize(75, 30));
    QCOMPARE(no.size(), QSize(75, 30));
    // QRect::right() is left plus width minus one, so a button flush with the right edge of the
    // 457 pixel window has right() 456. Values from 453 up pass, a margin of at most 4 pixels.
    QVERIFY2(yes.left() < 5 && no.right() > 457 - 5, "Yes sits at the left edge, No at the right edge");
    // The 34 pixel panel at the bottom covers y from 88 to 121. A button 30 pixels high fits the
    // condition with its top between 89 and 92.
    QVERIFY(yes.bottom() < 122 && yes.top() > 122 - 34);
    QVERIFY(yesDefault);
    QVERIFY(glyphs);
    QCOMPARE(fontFamily, QStringLiteral("Arial"));
    QCOMPARE(fontPixels, 13);
}

void tst_Ask::showsQuestionExactly_data()
{
    QTest::addColumn<QString>("question");
    QTest::newRow("empty") << QString();
    QTest::newRow("editor question") << QStringLiteral("File has changed, save before close?");
    QTest::newRow("blanks at both ends") << QStringLiteral("  spaced  ");
    QTest::newRow("line breaks kept") << QStringLiteral("first\nsecond\n\n");
    // Passes only if the question is set as plain text. Read as HTML, the tags would vanish from
    // toPlainText() and the entity would become a bare ampersand.
    QTest::newRow("markup shown as text") << QStringLiteral("<b>not bold</b> &amp;");
    QTest::newRow("non-ASCII") << QStringLiteral("Datei \u00e4ndern? \u65e5\u672c");
}

void tst_Ask::showsQuestionExactly()
{
    QFETCH(QString, question);
    Seen seen;
    QCOMPARE(Ask(
                 question, [](TfrmAsk* f) { QTest::keyClick(textBox(f), Qt::Key_Escape); }, &seen),
        mrNo);
    QCOMPARE(seen.text, question);
    QVERIFY(seen.readOnly);
}

void tst_Ask::longQuestionWrapsAndScrolls()
{
    Seen shortOne;
    Ask(
        QStringLiteral("Editor has changed, save first?"), [](TfrmAsk* f) { f->reject(); }, &shortOne);
    QCOMPARE(shortOne.wrappedLines, 1);
    QVERIFY(!shortOne.scrollBarShown);
    QVERIFY2(shortOne.firstLineLeft > 50, "a short question is centred");

    // Wraps, but still fits the box.
    Seen twoLines;
    Ask(
        QStringLiteral("This action will delete the entries, there is no undo...are you sure? ").repeated(2),
        [](TfrmAsk* f) { f->reject(); }, &twoLines);
    QVERIFY(twoLines.wrappedLines >= 2);
    QVERIFY(!twoLines.scrollBarShown);

    Seen longOne;
    Ask(
        QStringLiteral("word ").repeated(400), [](TfrmAsk* f) { f->reject(); }, &longOne);
    QVERIFY(longOne.wrappedLines > 5);
    QVERIFY(longOne.scrollBarShown);
}

void tst_Ask::everyQuestionGetsFreshWindow()
{
    Seen first;
    const auto scrollDown = [](TfrmAsk* f) {
        // Leave state behind in the first window: scrolled text, a changed selection.
        auto* memo = static_cast<QTextEdit*>(textBox(f));
        memo->selectAll();
        memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
        f->reject();
    };
    QCOMPARE(Ask(QStringLiteral("line\n").repeated(50), scrollDown, &first), mrCancel);
    QVERIFY2(first.form.isNull(), "the window is destroyed when AskUser returns");

    // The start values, -1 and true, differ from the expected 0 and false, so the second window
    // must really have been read.
    Seen second;
    int scroll = -1;
    bool selection = true;
    QCOMPARE(Ask(
                 QStringLiteral("line\n").repeated(50),
                 [&](TfrmAsk* f) {
                     auto* memo = static_cast<QTextEdit*>(textBox(f));
                     scroll = memo->verticalScrollBar()->value();
                     selection = memo->textCursor().hasSelection();
                     QTest::keyClick(memo, Qt::Key_Return);
                 },
                 &second),
        mrYes);
    QVERIFY(second.form.isNull());
    QCOMPARE(scroll, 0);
    QVERIFY(!selection);
    QVERIFY(QApplication::topLevelWidgets().isEmpty() || !openQuestion());
}

QTEST_MAIN(tst_Ask)
#include "tst_Ask.moc"
