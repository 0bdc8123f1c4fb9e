<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>EFileError</name>
    <message>
        <source>Not a regular file</source>
        <translation>Keine reguläre Datei</translation>
    </message>
    <message>
        <source>File is too large</source>
        <translation>Die Datei ist zu groß</translation>
    </message>
    <message>
        <source>Unable to delete file &quot;%1&quot;</source>
        <translation>Die Datei „%1“ kann nicht gelöscht werden</translation>
    </message>
    <message>
        <source>Unable to write the registry key &quot;%1&quot;</source>
        <translation>Der Registrierungsschlüssel „%1“ kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Unable to open file &quot;%1&quot;: %2</source>
        <translation>Die Datei „%1“ kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Unable to create file &quot;%1&quot;: %2</source>
        <translation>Die Datei „%1“ kann nicht erstellt werden: %2</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>RunTaskScript</name>
    <message numerus="yes">
        <source>
(and %n more)</source>
        <translation>
            <numerusform>
(und %n weiterer)</numerusform>
            <numerusform>
(und %n weitere)</numerusform>
        </translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2</source>
        <extracomment>One line of the report: a path that did not open, and why.</extracomment>
        <translation>„%1“: %2</translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation>Datei oder Ordner existiert nicht</translation>
    </message>
    <message>
        <source>Unable to open the path in &quot;%1&quot;:</source>
        <translation>Der Pfad aus „%1“ konnte nicht geöffnet werden:</translation>
    </message>
    <message numerus="yes">
        <source>Unable to open %n of the %1 paths in &quot;%2&quot;:</source>
        <translation>
            <numerusform>%n der %1 Pfade aus „%2“ konnte nicht geöffnet werden:</numerusform>
            <numerusform>%n der %1 Pfade aus „%2“ konnten nicht geöffnet werden:</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TFileDrop</name>
    <message>
        <source>&quot;%1&quot;: %2</source>
        <extracomment>One line of the report of a drop: what was not added, and why.</extracomment>
        <translation>„%1“: %2</translation>
    </message>
    <message>
        <source>Not added from the drop: %1</source>
        <translation>Beim Ablegen nicht hinzugefügt: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n of the dropped items were not added:</source>
        <translation>
            <numerusform>%n der abgelegten Einträge wurde nicht hinzugefügt:</numerusform>
            <numerusform>%n der abgelegten Einträge wurden nicht hinzugefügt:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>(and %n more)</source>
        <translation>
            <numerusform>(und %n weiterer)</numerusform>
            <numerusform>(und %n weitere)</numerusform>
        </translation>
    </message>
    <message>
        <source>not a file on this computer</source>
        <translation>keine Datei auf diesem Computer</translation>
    </message>
    <message>
        <source>its name holds a line break</source>
        <translation>der Name enthält einen Zeilenumbruch</translation>
    </message>
</context>
<context>
    <name>TFileNameEdit</name>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Browse (Alt+Down)</source>
        <translation>Durchsuchen (Alt+Pfeil nach unten)</translation>
    </message>
    <message>
        <source>Alt+Down or F4 opens the browse dialog</source>
        <translation>Alt+Pfeil nach unten oder F4 öffnet den Dialog zum Durchsuchen</translation>
    </message>
    <message>
        <source>Browse for %1</source>
        <translation>%1 durchsuchen</translation>
    </message>
</context>
<context>
    <name>TIniEngine</name>
    <message>
        <source>&quot;%1&quot; cannot be stored under &quot;%2&quot;: it holds a line break</source>
        <translation>„%1“ kann nicht unter „%2“ gespeichert werden: der Wert enthält einen Zeilenumbruch</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; cannot be stored: it holds a line break</source>
        <translation>Der Schlüssel „%1“ kann nicht gespeichert werden: er enthält einen Zeilenumbruch</translation>
    </message>
    <message>
        <source>The section name &quot;%1&quot; cannot be stored: it holds a line break</source>
        <translation>Der Abschnittsname „%1“ kann nicht gespeichert werden: er enthält einen Zeilenumbruch</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is an invalid integer</source>
        <translation>„%1“ ist keine gültige Ganzzahl</translation>
    </message>
</context>
<context>
    <name>TSharedFileDialog</name>
    <message>
        <source>Load Task Script...</source>
        <translation>Aufgabenskript öffnen...</translation>
    </message>
    <message>
        <source>Save Task Script As...</source>
        <translation>Aufgabenskript speichern unter...</translation>
    </message>
</context>
<context>
    <name>TTrayKeys</name>
    <message>
        <source>The key &quot;%1&quot; of the task &quot;%2&quot; does not work: %3.</source>
        <translation>Das Tastenkürzel „%1“ der Aufgabe „%2“ funktioniert nicht: %3.</translation>
    </message>
</context>
<context>
    <name>TaskKeys</name>
    <message>
        <source>it is not one key combination</source>
        <translation>es ist nicht genau eine Tastenkombination</translation>
    </message>
    <message>
        <source>it needs Ctrl, Alt or Meta (only F1 to F24 work alone)</source>
        <translation>es braucht Strg, Alt oder Meta (nur F1 bis F24 gehen allein)</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; of the task &quot;%2&quot; is left out: %3.</source>
        <translation>Das Tastenkürzel „%1“ der Aufgabe „%2“ wird nicht verwendet: %3.</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; of the task &quot;%2&quot; is left out: the task &quot;%3&quot; has it already.</source>
        <translation>Das Tastenkürzel „%1“ der Aufgabe „%2“ wird nicht verwendet: Die Aufgabe „%3“ hat es bereits.</translation>
    </message>
</context>
<context>
    <name>TfrmAsk</name>
    <message>
        <source>Question</source>
        <translation>Frage</translation>
    </message>
    <message>
        <source>Question Here?

</source>
        <translation>Frage hier?

</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
</context>
<context>
    <name>TfrmDLGListEditor</name>
    <message>
        <source>pondrel Task List Editor</source>
        <translation>pondrel-Aufgabenlisten-Editor</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>A&amp;dd</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>Ed&amp;it</source>
        <translation>Bea&amp;rbeiten</translation>
    </message>
    <message>
        <source>De&amp;lete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>E&amp;xecute</source>
        <translation>&amp;Ausführen</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>File has changed, save before close?</source>
        <translation>Die Datei wurde geändert. Vor dem Schließen speichern?</translation>
    </message>
    <message>
        <source>Save Task List...</source>
        <translation>Aufgabenliste speichern...</translation>
    </message>
    <message>
        <source>File has changed, save first?</source>
        <translation>Die Datei wurde geändert. Zuerst speichern?</translation>
    </message>
    <message>
        <source>File is modified, save first?</source>
        <translation>Die Datei wurde geändert. Zuerst speichern?</translation>
    </message>
    <message>
        <source>Load Task List...</source>
        <translation>Aufgabenliste öffnen...</translation>
    </message>
    <message>
        <source>This action will delete the entries, there is no undo...are you sure?</source>
        <translation>Die Einträge werden gelöscht und lassen sich nicht wiederherstellen. Sind Sie sicher?</translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>Umb&amp;enennen</translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Move Do&amp;wn</source>
        <translation>Nach un&amp;ten</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Set &amp;Key...</source>
        <translation>Tastenkürzel &amp;festlegen...</translation>
    </message>
    <message>
        <source>Set the key that runs the selected task from anywhere</source>
        <translation>Das Tastenkürzel festlegen, das die gewählte Aufgabe von überall aus startet</translation>
    </message>
    <message>
        <source>Not a usable key: %1.</source>
        <translation>Kein verwendbares Tastenkürzel: %1.</translation>
    </message>
    <message>
        <source>The list asks for %1; the desktop binds %2.</source>
        <translation>Die Liste verlangt %1, die Arbeitsumgebung belegt %2.</translation>
    </message>
    <message>
        <source>%1 is already the key of the task &quot;%2&quot;.</source>
        <translation>%1 ist bereits das Tastenkürzel der Aufgabe „%2“.</translation>
    </message>
    <message>
        <source>A task name cannot contain &quot;|&quot; or a line break.</source>
        <translation>Ein Aufgabenname darf weder „|“ noch einen Zeilenumbruch enthalten.</translation>
    </message>
    <message>
        <source>a task list cannot hold &quot;|&quot; or a line break</source>
        <translation>eine Aufgabenliste kann weder „|“ noch einen Zeilenumbruch aufnehmen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not added: %2</source>
        <translation>„%1“ wurde nicht hinzugefügt: %2</translation>
    </message>
</context>
<context>
    <name>TfrmDLGSettings</name>
    <message>
        <source>pondrel :: Settings</source>
        <translation>pondrel :: Einstellungen</translation>
    </message>
    <message>
        <source>Current Task List : </source>
        <translation>Aktuelle Aufgabenliste: </translation>
    </message>
    <message>
        <source>Select Current Task List</source>
        <translation>Aktuelle Aufgabenliste auswählen</translation>
    </message>
    <message>
        <source>pondrel Task List|*.pntl</source>
        <translation>pondrel-Aufgabenliste|*.pntl</translation>
    </message>
    <message>
        <source>Application Start Script : </source>
        <translation>Skript beim Start: </translation>
    </message>
    <message>
        <source>pondrel Task Script|*.pnts</source>
        <translation>pondrel-Aufgabenskript|*.pnts</translation>
    </message>
    <message>
        <source>Application Exit Script : </source>
        <translation>Skript beim Beenden: </translation>
    </message>
    <message>
        <source>Start pondrel when I log in</source>
        <translation>pondrel bei der Anmeldung starten</translation>
    </message>
</context>
<context>
    <name>TfrmDLGTaskEditor</name>
    <message>
        <source>pondrel :: Task Editor ::</source>
        <translation>pondrel :: Aufgaben-Editor ::</translation>
    </message>
    <message>
        <source>Insert Filename of existing file</source>
        <translation>Dateinamen einer vorhandenen Datei einfügen</translation>
    </message>
    <message>
        <source>Any File|*.*</source>
        <extracomment>A file dialog&apos;s filter: only the part before &quot;|&quot; is translated.</extracomment>
        <translation>Alle Dateien|*.*</translation>
    </message>
    <message>
        <source>Select Directory To Insert</source>
        <translation>Einzufügenden Ordner auswählen</translation>
    </message>
    <message>
        <source>Are you sure, this will clear the current task?</source>
        <translation>Die aktuelle Aufgabe wird geleert. Sind Sie sicher?</translation>
    </message>
    <message>
        <source>Editor has changed, save first?</source>
        <translation>Der Text im Editor wurde geändert. Zuerst speichern?</translation>
    </message>
    <message>
        <source>File has changed, save before close?</source>
        <translation>Die Datei wurde geändert. Vor dem Schließen speichern?</translation>
    </message>
    <message>
        <source>File has changed, save first?</source>
        <translation>Die Datei wurde geändert. Zuerst speichern?</translation>
    </message>
</context>
<context>
    <name>TfrmDLGTaskKey</name>
    <message>
        <source>Set Key</source>
        <translation>Tastenkürzel festlegen</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Backspace or Delete: no key. Escape: cancel.</source>
        <translation>Rücktaste oder Entf: kein Tastenkürzel. Esc: abbrechen.</translation>
    </message>
    <message>
        <source>Press the key combination that is to run the task &quot;%1&quot; from anywhere.</source>
        <translation>Drücken Sie die Tastenkombination, die die Aufgabe „%1“ von überall aus starten soll.</translation>
    </message>
    <message>
        <source>&amp;No Key</source>
        <translation>&amp;Kein Tastenkürzel</translation>
    </message>
    <message>
        <source>%1 cannot be a task&apos;s key: %2.</source>
        <translation>%1 kann kein Tastenkürzel einer Aufgabe sein: %2.</translation>
    </message>
    <message>
        <source>a task list cannot hold &quot;|&quot;</source>
        <translation>eine Aufgabenliste kann kein „|“ aufnehmen</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>R.Click for menu, Double Click for Editor</source>
        <translation>Rechtsklick: Menü, Doppelklick: Editor</translation>
    </message>
    <message>
        <source>The settings could not be saved. Exit anyway?</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden. Trotzdem beenden?</translation>
    </message>
    <message>
        <source>Launch</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Press the menu key or Shift+F10 for the menu, F5 for the task list editor</source>
        <translation>Menütaste oder Umschalt+F10: Menü, F5: Aufgabenlisten-Editor</translation>
    </message>
</context>
<context>
    <name>X11Hotkeys</name>
    <message>
        <source>another program has taken it</source>
        <translation>ein anderes Programm belegt sie</translation>
    </message>
    <message>
        <source>the keyboard layout has no such key</source>
        <translation>die Tastaturbelegung hat keine solche Taste</translation>
    </message>
</context>
<context>
    <name>errorreport</name>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>filetypes</name>
    <message>
        <source>pondrel Task Script|*.pnts</source>
        <extracomment>A file dialog&apos;s filter: only the part before &quot;|&quot; is translated.</extracomment>
        <translation>pondrel-Aufgabenskript|*.pnts</translation>
    </message>
    <message>
        <source>pondrel Task List|*.pntl</source>
        <extracomment>A file dialog&apos;s filter: only the part before &quot;|&quot; is translated.</extracomment>
        <translation>pondrel-Aufgabenliste|*.pntl</translation>
    </message>
</context>
<context>
    <name>frmDLGTaskEditor</name>
    <message>
        <source>pondrel :: Task Editor ::</source>
        <translation>pondrel :: Aufgaben-Editor ::</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>Da&amp;tei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Insert</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;Filename</source>
        <translation>&amp;Dateiname</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Task script</source>
        <translation>Aufgabenskript</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>Task List &amp;Editor</source>
        <translation>&amp;Aufgabenlisten-Editor</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>the desktop could not start a handler for it</source>
        <translation>die Arbeitsumgebung konnte kein Programm dafür starten</translation>
    </message>
    <message>
        <source>Access is denied.</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>The system cannot find the path specified.</source>
        <translation>Das System kann den angegebenen Pfad nicht finden.</translation>
    </message>
    <message>
        <source>Tray launcher that opens sets of files and folders</source>
        <translation>Starter im Infobereich, der Gruppen von Dateien und Ordnern öffnet</translation>
    </message>
    <message>
        <source>GNOME has no name for this key</source>
        <translation>GNOME kennt keinen Namen für diese Taste</translation>
    </message>
    <message>
        <source>sway has no name for this key</source>
        <translation>sway kennt keinen Namen für diese Taste</translation>
    </message>
    <message>
        <source>sway&apos;s configuration binds it to &quot;%1&quot;</source>
        <translation>die Konfiguration von sway belegt sie mit „%1“</translation>
    </message>
    <message>
        <source>sway refused it (%1)</source>
        <translation>sway hat sie abgelehnt (%1)</translation>
    </message>
    <message>
        <source>KDE’s global shortcut service is not running</source>
        <translation>der Dienst für globale Kurzbefehle von KDE läuft nicht</translation>
    </message>
    <message>
        <source>another shortcut of the desktop uses it, or none is set for it in System Settings &gt; Shortcuts</source>
        <translation>ein anderer Kurzbefehl der Arbeitsumgebung verwendet sie, oder in Systemeinstellungen &gt; Kurzbefehle ist keiner für sie festgelegt</translation>
    </message>
    <message>
        <source>Windows has no key code for this key</source>
        <translation>Windows kennt keinen Tastencode für diese Taste</translation>
    </message>
    <message>
        <source>another program has taken it</source>
        <translation>ein anderes Programm belegt sie</translation>
    </message>
</context>
<context>
    <name>usage</name>
    <message>
        <source>Usage:
  pondrel                     sit in the tray
  pondrel SCRIPT.pnts         edit the task script
  pondrel SCRIPT.pnts run     run the task script (any further argument)
  pondrel LIST.pntl           edit the task list; OK makes it the current task list
  pondrel --help              show this text
  pondrel --version           show the version
</source>
        <extracomment>Keep the command lines as they are and the descriptions in one column.</extracomment>
        <translation>Aufruf:
  pondrel                     im Infobereich laufen
  pondrel SKRIPT.pnts         das Aufgabenskript bearbeiten
  pondrel SKRIPT.pnts run     das Aufgabenskript ausführen (auch mit jedem anderen Argument)
  pondrel LISTE.pntl          die Aufgabenliste bearbeiten; OK macht sie zur aktuellen Liste
  pondrel --help              diesen Text anzeigen
  pondrel --version           die Version anzeigen
</translation>
    </message>
</context>
</TS>
