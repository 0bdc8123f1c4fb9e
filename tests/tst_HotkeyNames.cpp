// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The texts sway and GNOME are given for a task's key, and what a sway configuration binds.
#include "platform/uHotkeyNames_linux.h"

#include <QFile>
#include <QKeySequence>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Checks the pure text side of the global keys: how one key combination is spelled for sway and
// for GNOME, which bindings are read out of a sway configuration, and how a text is quoted for a
// shell. Qt Test runs a slot once for each row that its _data partner adds, while the
// configuration test stands alone and builds its own input in a temporary folder. Expected values
// are compared as plain strings, and only the quoting test starts another process, a real shell.
class tst_HotkeyNames final : public QObject {
    Q_OBJECT

private slots:
    void desktopTexts_data();
    void desktopTexts();
    void swayConfigBindings();
    void shellQuotedIsOneWord_data();
    void shellQuotedIsOneWord();
};

void tst_HotkeyNames::desktopTexts_data()
{
    QTest::addColumn<QString>("portable");
    QTest::addColumn<QString>("sway");
    QTest::addColumn<QString>("gnome");
    // Both desktops get the letter in lower case, but Alt is mod1 for sway and keeps its name for
    // GNOME.
    QTest::newRow("letter") << "Ctrl+Alt+M"
                            << "ctrl+mod1+m"
                            << "<Control><Alt>m";
    QTest::newRow("Meta, F-key") << "Meta+F7"
                                 << "mod4+F7"
                                 << "<Super>F7";
    QTest::newRow("F-key alone") << "F12"
                                 << "F12"
                                 << "F12";
    QTest::newRow("punctuation") << "Ctrl+Shift+,"
                                 << "ctrl+shift+comma"
                                 << "<Control><Shift>comma";
    QTest::newRow("digit") << "Alt+Meta+5"
                           << "mod1+mod4+5"
                           << "<Alt><Super>5";
    // Qt's PgDown goes by its X keysym name, Next, on both desktops.
    QTest::newRow("page down") << "Ctrl+PgDown"
                               << "ctrl+Next"
                               << "<Control>Next";
    QTest::newRow("return") << "Ctrl+Return"
                            << "ctrl+Return"
                            << "<Control>Return";
}

void tst_HotkeyNames::desktopTexts()
{
    QFETCH(QString, portable);
    QFETCH(QString, sway);
    QFETCH(QString, gnome);
    const QKeySequence sequence = QKeySequence::fromString(portable, QKeySequence::PortableText);
    // Portable text also uses a comma to separate the keys of a sequence, so this shows that
    // "Ctrl+Shift+," was read as one key, and that sequence[0] exists.
    QCOMPARE(sequence.count(), 1);
    QCOMPARE(platform::swayCombo(sequence[0]), sway);
    QCOMPARE(platform::gnomeAccelerator(sequence[0]), gnome);
}

// A configuration as users write them: variables, flags, comments, modes, a block of
// bindings, a continued line and an included file; its keys match pondrel's spelling.
void tst_HotkeyNames::swayConfigBindings()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile included(dir.filePath(QStringLiteral("keys.conf")));
    QVERIFY(included.open(QIODevice::WriteOnly));
    // $mod is not set in this file, so the binding is found only if variables of the including
    // configuration carry over.
    included.write("bindsym $mod+Shift+e exec leave\n");
    // Closing flushes the buffered text to disk before the parser opens the file.
    included.close();
    const QString config = QStringLiteral("set $mod Mod4\n"
                                          "set $term foot\n"
                                          "# bindsym Ctrl+Alt+J exec commented\n"
                                          "bindsym $mod+Return exec $term\n"
                                          "bindsym --no-repeat --to-code Control+Alt+m exec mail\n"
                                          "bindsym Ctrl+Alt+k \\\n    exec continued\n"
                                          "mode \"resize\" {\n    bindsym Ctrl+Alt+l resize shrink width 10px\n}\n"
                                          "bindsym {\n    $mod+d exec menu\n}\n"
                                          "bar {\n    status_command date\n}\n"
                                          "include %1/*.conf\n")
                               .arg(dir.path());
    const QHash<QString, QString> bindings = platform::swayConfigBindings(config);
    // Expected keys take the same route through swayComboKey, so the test does not depend on its
    // exact spelling: "Ctrl+Alt+M" has to meet the configuration's "Control+Alt+m".
    const auto key = [](const char* portable) {
        return platform::swayComboKey(platform::swayCombo(
            QKeySequence::fromString(QString::fromLatin1(portable), QKeySequence::PortableText)[0]));
    };
    // A missing key yields an empty string and fails here too; "foot" shows that $term is expanded
    // within the command.
    QCOMPARE(bindings.value(key("Meta+Return")), QStringLiteral("exec foot"));
    QCOMPARE(bindings.value(key("Ctrl+Alt+M")), QStringLiteral("exec mail"));
    QCOMPARE(bindings.value(key("Ctrl+Alt+K")), QStringLiteral("exec continued"));
    QCOMPARE(bindings.value(key("Meta+D")), QStringLiteral("exec menu"));
    QCOMPARE(bindings.value(key("Meta+Shift+E")), QStringLiteral("exec leave"));
    QVERIFY2(!bindings.contains(key("Ctrl+Alt+J")), "a comment binds nothing");
    QVERIFY2(!bindings.contains(key("Ctrl+Alt+L")), "a mode's keys are not the default mode's");
    // The five are those compared above, so a line of the bar block or a stray brace taken for a
    // binding would show up here.
    QCOMPARE(bindings.size(), 5);
}

void tst_HotkeyNames::shellQuotedIsOneWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "/home/me/mail.pnts";
    QTest::newRow("spaces") << "/home/me/my tasks/mail.pnts";
    QTest::newRow("quote") << "/home/me/it's.pnts";
    QTest::newRow("shell characters") << "/tmp/$HOME `x` \"y\" \\z; *.pnts";
}

// The command is read back as a shell reads it (GLib's parser follows the same rules for
// quotes): exactly the one word it was made from.
void tst_HotkeyNames::shellQuotedIsOneWord()
{
    QFETCH(QString, text);
    QProcess shell;
    // printf repeats its format for each argument, so a text split at a blank would print
    // "/home/me/my|tasks/mail.pnts|" instead of ending in the only bar.
    shell.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("printf '%s|' ") + platform::shellQuoted(text) });
    QVERIFY(shell.waitForFinished());
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), text + u'|');
}

QTEST_GUILESS_MAIN(tst_HotkeyNames)
#include "tst_HotkeyNames.moc"
