// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uIcons.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <QTest>

class tst_Icons : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void appIconHasEverySize();
    void bundledPictureWithoutTheme_data();
    void bundledPictureWithoutTheme();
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

void tst_Icons::bundledPictureWithoutTheme_data()
{
    QTest::addColumn<QString>("name");
    // The pictures the tray menu and the two editors ask for.
    for (const char* name : { "document-new", "document-open", "document-save", "document-save-as", "application-exit",
             "edit-cut", "edit-copy", "edit-paste", "edit-delete", "list-add", "list-remove", "document-edit",
             "document-properties", "system-run", "preferences-system", "folder", "text-x-generic", "insert-text",
             "media-playback-start", "accessories-text-editor", "window-close" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_Icons::bundledPictureWithoutTheme()
{
    QFETCH(QString, name);
    const QIcon icon = ThemedIcon(name);
    QVERIFY(!icon.isNull());
    const QImage image = icon.pixmap(QSize(22, 22)).toImage();
    QCOMPARE(image.size(), QSize(22, 22));
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            drawn += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    }
    QVERIFY2(drawn > 22, "the picture is not empty");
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
