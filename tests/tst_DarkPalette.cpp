// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The task script editor under a light and a dark palette: text, caret and line numbers stand
// out from what they are drawn on (contrast ratio as WCAG 2 computes it; 4.5 is its floor for
// text), the right edge shows, and the gutter colours that the design fixes stay.
#include "Contrast.h"
#include "forms/uDLGTaskEditor.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QPalette>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

using QSB = QsciScintillaBase;

// Scintilla keeps colours as 0x00BBGGRR.
QColor colourOf(long bgr)
{
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

QColor ask(QsciScintilla* ed, unsigned int message, unsigned long argument = 0)
{
    return colourOf(ed->SendScintilla(message, argument));
}

QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x31, 0x36, 0x3b));
    dark.setColor(QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
    dark.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
    dark.setColor(QPalette::AlternateBase, QColor(0x31, 0x36, 0x3b));
    dark.setColor(QPalette::Text, QColor(0xef, 0xf0, 0xf1));
    dark.setColor(QPalette::Button, QColor(0x31, 0x36, 0x3b));
    dark.setColor(QPalette::ButtonText, QColor(0xef, 0xf0, 0xf1));
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    dark.setColor(QPalette::HighlightedText, QColor(0xfc, 0xfc, 0xfc));
    return dark;
}

} // namespace

class tst_DarkPalette : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QApplication::setPalette(QPalette()); }
    void editorColours_data();
    void editorColours();
};

void tst_DarkPalette::editorColours_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << QPalette(Qt::black, Qt::lightGray, Qt::white, Qt::darkGray, Qt::gray, Qt::black,
        Qt::white, Qt::white, QColor(0xef, 0xef, 0xef));
    QTest::newRow("dark") << darkPalette();
}

void tst_DarkPalette::editorColours()
{
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    TfrmDLGTaskEditor editor;
    QsciScintilla* ed = editor.editor();

    // Without a lexer the text is drawn in style 0.
    const QColor paper = ask(ed, QSB::SCI_STYLEGETBACK, 0);
    QCOMPARE(paper, palette.color(QPalette::Base));
    const QColor text = ask(ed, QSB::SCI_STYLEGETFORE, 0);
    QVERIFY2(contrast(text, paper) >= 4.5, "text on paper");
    const QColor caret = ask(ed, QSB::SCI_GETCARETFORE);
    QVERIFY2(contrast(caret, paper) >= 4.5,
        qPrintable(QStringLiteral("caret %1 on paper %2: %3:1")
                       .arg(caret.name(), paper.name())
                       .arg(contrast(caret, paper), 0, 'f', 1)));
    QVERIFY2(contrast(ask(ed, QSB::SCI_GETEDGECOLOUR), paper) >= 1.5, "the right edge shows");

    const QColor numbersBack = ask(ed, QSB::SCI_STYLEGETBACK, QSB::STYLE_LINENUMBER);
    QCOMPARE(numbersBack, palette.color(QPalette::Button));
    QVERIFY2(contrast(ask(ed, QSB::SCI_STYLEGETFORE, QSB::STYLE_LINENUMBER), numbersBack) >= 4.5, "line numbers");

    // The separator: one white and one grey pixel column, on every palette.
    QCOMPARE(ask(ed, QSB::SCI_GETMARGINBACKN, 3), QColor(Qt::white));
    QCOMPARE(ask(ed, QSB::SCI_GETMARGINBACKN, 4), QColor(Qt::gray));
}

QTEST_MAIN(tst_DarkPalette)
#include "tst_DarkPalette.moc"
