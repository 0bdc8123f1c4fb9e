// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "Contrast.h"
#include "forms/uIcons.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

class tst_Icons : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void appIconHasEverySize();
    void bundledPictureWithoutTheme_data();
    void bundledPictureWithoutTheme();
    void visibleOnDark_data();
    void visibleOnDark();
    void unknownNameWithoutTheme();
    void themePictureWins();
};

void tst_Icons::initTestCase()
{
    // No desktop theme: only what pondrel bundles can show.
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QStringLiteral("pondrel-test-no-theme"));
}

void tst_Icons::appIconHasEverySize()
{
    const QIcon icon = PondrelAppIcon();
    QVERIFY(!icon.isNull());
    for (int size : { 16, 22, 24, 32, 48, 64 }) {
        const QPixmap pixmap = icon.pixmap(QSize(size, size));
        QCOMPARE(pixmap.size(), QSize(size, size));
        QVERIFY(pixmap.hasAlphaChannel());
        // Drawn, not blank: the centre of the pond is opaque.
        QCOMPARE(pixmap.toImage().pixelColor(size / 2, size * 2 / 3).alpha(), 255);
    }
}

namespace {

// The pictures the tray menu and the two editors ask for.
const char* const BundledNames[]
    = { "document-new", "document-open", "document-save", "document-save-as", "application-exit", "edit-cut",
          "edit-copy", "edit-paste", "edit-delete", "list-add", "list-remove", "document-edit", "document-properties",
          "system-run", "preferences-system", "folder", "text-x-generic", "insert-text", "media-playback-start",
          "accessories-text-editor", "window-close", "preferences-desktop-keyboard-shortcuts" };

void addNameRows()
{
    QTest::addColumn<QString>("name");
    for (const char* name : BundledNames)
        QTest::newRow(name) << QString::fromLatin1(name);
}

bool samePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
        }
    }
    return true;
}

} // namespace

void tst_Icons::bundledPictureWithoutTheme_data()
{
    addNameRows();
}

void tst_Icons::bundledPictureWithoutTheme()
{
    QFETCH(QString, name);
    const QIcon icon = ThemedIcon(name);
    QVERIFY(!icon.isNull());
    // At a scale of 1, 1.5 and 2 the tool bars get a picture drawn for that many pixels,
    // not the 22-pixel one blown up.
    for (const qreal scale : { 1.0, 1.5, 2.0 }) {
        const int pixels = qRound(22 * scale);
        const QPixmap pixmap = icon.pixmap(QSize(22, 22), scale);
        QCOMPARE(pixmap.devicePixelRatio(), scale);
        QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(1);
        QCOMPARE(image.size(), QSize(pixels, pixels));
        const QString file = pixels == 22 ? QStringLiteral(":/icons/actions/%1.png").arg(name)
                                          : QStringLiteral(":/icons/actions/%1-%2.png").arg(name).arg(pixels);
        const QImage drawnFor = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY2(samePixels(image, drawnFor), qPrintable(QStringLiteral("at %1 x").arg(scale)));
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                drawn += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
        }
        QVERIFY2(drawn > pixels, "the picture is not empty");
    }
}

void tst_Icons::visibleOnDark_data()
{
    addNameRows();
}

// The pictures are drawn for a light tool bar; on a dark one nothing of them may vanish:
// every drawn pixel stands out from the bar or lies close to one that does (a dark outline
// around a light fill). A dark shape without a light rim fails.
void tst_Icons::visibleOnDark()
{
    QFETCH(QString, name);
    const QImage picture = ThemedIcon(name).pixmap(QSize(44, 44), 1.0).toImage();
    for (const QColor bar : { QColor(0x31, 0x36, 0x3b), QColor(0x1e, 0x1e, 0x1e) }) {
        QImage onBar(picture.size(), QImage::Format_RGB32);
        onBar.fill(bar);
        QPainter(&onBar).drawImage(0, 0, picture);
        const auto standsOut = [&](int x, int y) {
            return picture.rect().contains(x, y) && contrast(onBar.pixelColor(x, y), bar) >= 1.5;
        };
        const auto closeToOneThatStandsOut = [&](int x, int y) {
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    if (standsOut(x + dx, y + dy))
                        return true;
                }
            }
            return false;
        };
        int drawn = 0, lost = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.pixelColor(x, y).alpha() < 128)
                    continue;
                ++drawn;
                lost += closeToOneThatStandsOut(x, y) ? 0 : 1;
            }
        }
        QVERIFY2(lost * 50 <= drawn,
            qPrintable(QStringLiteral("on %1, %2 of %3 pixels lost").arg(bar.name()).arg(lost).arg(drawn)));
    }
}

void tst_Icons::unknownNameWithoutTheme()
{
    QVERIFY(ThemedIcon(QStringLiteral("no-such-icon-name")).isNull());
}

void tst_Icons::themePictureWins()
{
    // A one-icon theme of our own: its picture is used instead of the bundled one.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString themeDir = root.filePath(QStringLiteral("testtheme"));
    QVERIFY(QDir().mkpath(themeDir + QStringLiteral("/22x22/actions")));
    {
        QFile index(themeDir + QStringLiteral("/index.theme"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=testtheme\nDirectories=22x22/actions\n\n"
                    "[22x22/actions]\nSize=22\nType=Fixed\n");
    }
    QImage red(22, 22, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(themeDir + QStringLiteral("/22x22/actions/edit-cut.png")));

    QIcon::setThemeSearchPaths({ root.path() });
    QIcon::setThemeName(QStringLiteral("testtheme"));
    const QImage shown = ThemedIcon(QStringLiteral("edit-cut")).pixmap(QSize(22, 22)).toImage();
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QStringLiteral("pondrel-test-no-theme"));
    QCOMPARE(shown.pixelColor(11, 11), QColor(Qt::red));
}

QTEST_MAIN(tst_Icons)
#include "tst_Icons.moc"
