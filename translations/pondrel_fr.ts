<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>EFileError</name>
    <message>
        <source>Not a regular file</source>
        <translation>Ce n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>File is too large</source>
        <translation>Le fichier est trop volumineux</translation>
    </message>
    <message>
        <source>Unable to delete file &quot;%1&quot;</source>
        <translation>Impossible de supprimer le fichier «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Unable to write the registry key &quot;%1&quot;</source>
        <translation>Impossible d’écrire la clé de registre «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Unable to open file &quot;%1&quot;: %2</source>
        <translation>Impossible d’ouvrir le fichier «&#xa0;%1&#xa0;»&#xa0;: %2</translation>
    </message>
    <message>
        <source>Unable to create file &quot;%1&quot;: %2</source>
        <translation>Impossible de créer le fichier «&#xa0;%1&#xa0;»&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Oui</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Non</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>RunTaskScript</name>
    <message numerus="yes">
        <source>
(and %n more)</source>
        <translation>
            <numerusform>
(et %n autre)</numerusform>
            <numerusform>
(et %n autres)</numerusform>
        </translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2</source>
        <extracomment>One line of the report: a path that did not open, and why.</extracomment>
        <translation>«&#xa0;%1&#xa0;»&#xa0;: %2</translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation>fichier ou dossier introuvable</translation>
    </message>
    <message>
        <source>Unable to open the path in &quot;%1&quot;:</source>
        <translation>Impossible d’ouvrir le chemin de «&#xa0;%1&#xa0;»&#xa0;:</translation>
    </message>
    <message numerus="yes">
        <source>Unable to open %n of the %1 paths in &quot;%2&quot;:</source>
        <translation>
            <numerusform>Impossible d’ouvrir %n des %1 chemins de «&#xa0;%2&#xa0;»&#xa0;:</numerusform>
            <numerusform>Impossible d’ouvrir %n des %1 chemins de «&#xa0;%2&#xa0;»&#xa0;:</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TFileDrop</name>
    <message>
        <source>&quot;%1&quot;: %2</source>
        <extracomment>One line of the report of a drop: what was not added, and why.</extracomment>
        <translation>«&#xa0;%1&#xa0;»&#xa0;: %2</translation>
    </message>
    <message>
        <source>Not added from the drop: %1</source>
        <translation>Non ajouté lors du dépôt&#xa0;: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n of the dropped items were not added:</source>
        <translation>
            <numerusform>%n des éléments déposés n’a pas été ajouté&#xa0;:</numerusform>
            <numerusform>%n des éléments déposés n’ont pas été ajoutés&#xa0;:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>(and %n more)</source>
        <translation>
            <numerusform>(et %n autre)</numerusform>
            <numerusform>(et %n autres)</numerusform>
        </translation>
    </message>
    <message>
        <source>not a file on this computer</source>
        <translation>pas un fichier de cet ordinateur</translation>
    </message>
    <message>
        <source>its name holds a line break</source>
        <translation>son nom contient un saut de ligne</translation>
    </message>
</context>
<context>
    <name>TFileNameEdit</name>
    <message>
        <source>Browse</source>
        <translation>Parcourir</translation>
    </message>
    <message>
        <source>Browse (Alt+Down)</source>
        <translation>Parcourir (Alt+Bas)</translation>
    </message>
    <message>
        <source>Alt+Down or F4 opens the browse dialog</source>
        <translation>Alt+Bas ou F4 ouvre la boîte de dialogue Parcourir</translation>
    </message>
    <message>
        <source>Browse for %1</source>
        <translation>Parcourir (%1)</translation>
    </message>
</context>
<context>
    <name>TIniEngine</name>
    <message>
        <source>&quot;%1&quot; cannot be stored under &quot;%2&quot;: it holds a line break</source>
        <translation>«&#xa0;%1&#xa0;» ne peut pas être enregistré sous «&#xa0;%2&#xa0;»&#xa0;: la valeur contient un saut de ligne</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; cannot be stored: it holds a line break</source>
        <translation>La clé «&#xa0;%1&#xa0;» ne peut pas être enregistrée&#xa0;: elle contient un saut de ligne</translation>
    </message>
    <message>
        <source>The section name &quot;%1&quot; cannot be stored: it holds a line break</source>
        <translation>Le nom de section «&#xa0;%1&#xa0;» ne peut pas être enregistré&#xa0;: il contient un saut de ligne</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is an invalid integer</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas un nombre entier valide</translation>
    </message>
</context>
<context>
    <name>TSharedFileDialog</name>
    <message>
        <source>Load Task Script...</source>
        <translation>Ouvrir un script de tâche…</translation>
    </message>
    <message>
        <source>Save Task Script As...</source>
        <translation>Enregistrer le script de tâche sous…</translation>
    </message>
</context>
<context>
    <name>TTrayKeys</name>
    <message>
        <source>The key &quot;%1&quot; of the task &quot;%2&quot; does not work: %3.</source>
        <translation>Le raccourci «&#xa0;%1&#xa0;» de la tâche «&#xa0;%2&#xa0;» ne fonctionne pas&#xa0;: %3.</translation>
    </message>
</context>
<context>
    <name>TaskKeys</name>
    <message>
        <source>it is not one key combination</source>
        <translation>ce n’est pas une seule combinaison de touches</translation>
    </message>
    <message>
        <source>it needs Ctrl, Alt or Meta (only F1 to F24 work alone)</source>
        <translation>il faut Ctrl, Alt ou Méta (seules les touches F1 à F24 fonctionnent seules)</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; of the task &quot;%2&quot; is left out: %3.</source>
        <translation>Le raccourci «&#xa0;%1&#xa0;» de la tâche «&#xa0;%2&#xa0;» est ignoré&#xa0;: %3.</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; of the task &quot;%2&quot; is left out: the task &quot;%3&quot; has it already.</source>
        <translation>Le raccourci «&#xa0;%1&#xa0;» de la tâche «&#xa0;%2&#xa0;» est ignoré&#xa0;: la tâche «&#xa0;%3&#xa0;» l’utilise déjà.</translation>
    </message>
</context>
<context>
    <name>TfrmAsk</name>
    <message>
        <source>Question</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Question Here?

</source>
        <translation>Question ici&#xa0;?

</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Oui</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Non</translation>
    </message>
</context>
<context>
    <name>TfrmDLGListEditor</name>
    <message>
        <source>pondrel Task List Editor</source>
        <translation>Éditeur de listes de tâches pondrel</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Nom de fichier</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nouveau</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Ouvrir</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Enregistrer &amp;sous…</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>A&amp;dd</source>
        <translation>A&amp;jouter</translation>
    </message>
    <message>
        <source>Ed&amp;it</source>
        <translation>&amp;Modifier</translation>
    </message>
    <message>
        <source>De&amp;lete</source>
        <translation>S&amp;upprimer</translation>
    </message>
    <message>
        <source>E&amp;xecute</source>
        <translation>E&amp;xécuter</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Sélectionner</translation>
    </message>
    <message>
        <source>File has changed, save before close?</source>
        <translation>Le fichier a été modifié. L’enregistrer avant de fermer&#xa0;?</translation>
    </message>
    <message>
        <source>Save Task List...</source>
        <translation>Enregistrer la liste de tâches…</translation>
    </message>
    <message>
        <source>File has changed, save first?</source>
        <translation>Le fichier a été modifié. L’enregistrer d’abord&#xa0;?</translation>
    </message>
    <message>
        <source>File is modified, save first?</source>
        <translation>Le fichier a été modifié. L’enregistrer d’abord&#xa0;?</translation>
    </message>
    <message>
        <source>Load Task List...</source>
        <translation>Ouvrir une liste de tâches…</translation>
    </message>
    <message>
        <source>This action will delete the entries, there is no undo...are you sure?</source>
        <translation>Les entrées vont être supprimées, sans retour possible. Voulez-vous continuer&#xa0;?</translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation>Tâches</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Renommer</translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation>Déplacer vers le &amp;haut</translation>
    </message>
    <message>
        <source>Move Do&amp;wn</source>
        <translation>Déplacer vers le &amp;bas</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Raccourci</translation>
    </message>
    <message>
        <source>Set &amp;Key...</source>
        <translation>&amp;Définir le raccourci…</translation>
    </message>
    <message>
        <source>Set the key that runs the selected task from anywhere</source>
        <translation>Définir le raccourci qui lance la tâche choisie depuis n’importe où</translation>
    </message>
    <message>
        <source>Not a usable key: %1.</source>
        <translation>Raccourci inutilisable&#xa0;: %1.</translation>
    </message>
    <message>
        <source>The list asks for %1; the desktop binds %2.</source>
        <translation>La liste demande %1, le bureau utilise %2.</translation>
    </message>
    <message>
        <source>%1 is already the key of the task &quot;%2&quot;.</source>
        <translation>%1 est déjà le raccourci de la tâche «&#xa0;%2&#xa0;».</translation>
    </message>
    <message>
        <source>A task name cannot contain &quot;|&quot; or a line break.</source>
        <translation>Un nom de tâche ne peut contenir ni «&#xa0;|&#xa0;» ni saut de ligne.</translation>
    </message>
    <message>
        <source>a task list cannot hold &quot;|&quot; or a line break</source>
        <translation>une liste de tâches ne peut contenir ni «&#xa0;|&#xa0;» ni saut de ligne</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not added: %2</source>
        <translation>«&#xa0;%1&#xa0;» n’a pas été ajouté&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>TfrmDLGSettings</name>
    <message>
        <source>pondrel :: Settings</source>
        <translation>pondrel :: Paramètres</translation>
    </message>
    <message>
        <source>Current Task List : </source>
        <translation>Liste de tâches actuelle&#xa0;: </translation>
    </message>
    <message>
        <source>Select Current Task List</source>
        <translation>Choisir la liste de tâches actuelle</translation>
    </message>
    <message>
        <source>pondrel Task List|*.pntl</source>
        <translation>Liste de tâches pondrel|*.pntl</translation>
    </message>
    <message>
        <source>Application Start Script : </source>
        <translation>Script au démarrage&#xa0;: </translation>
    </message>
    <message>
        <source>pondrel Task Script|*.pnts</source>
        <translation>Script de tâche pondrel|*.pnts</translation>
    </message>
    <message>
        <source>Application Exit Script : </source>
        <translation>Script à la fermeture&#xa0;: </translation>
    </message>
    <message>
        <source>Start pondrel when I log in</source>
        <translation>Démarrer pondrel à l’ouverture de session</translation>
    </message>
</context>
<context>
    <name>TfrmDLGTaskEditor</name>
    <message>
        <source>pondrel :: Task Editor ::</source>
        <translation>pondrel :: Éditeur de tâche ::</translation>
    </message>
    <message>
        <source>Insert Filename of existing file</source>
        <translation>Insérer le nom d’un fichier existant</translation>
    </message>
    <message>
        <source>Any File|*.*</source>
        <extracomment>A file dialog&apos;s filter: only the part before &quot;|&quot; is translated.</extracomment>
        <translation>Tous les fichiers|*.*</translation>
    </message>
    <message>
        <source>Select Directory To Insert</source>
        <translation>Choisir le dossier à insérer</translation>
    </message>
    <message>
        <source>Are you sure, this will clear the current task?</source>
        <translation>La tâche actuelle va être vidée. Voulez-vous continuer&#xa0;?</translation>
    </message>
    <message>
        <source>Editor has changed, save first?</source>
        <translation>Le texte de l’éditeur a été modifié. L’enregistrer d’abord&#xa0;?</translation>
    </message>
    <message>
        <source>File has changed, save before close?</source>
        <translation>Le fichier a été modifié. L’enregistrer avant de fermer&#xa0;?</translation>
    </message>
    <message>
        <source>File has changed, save first?</source>
        <translation>Le fichier a été modifié. L’enregistrer d’abord&#xa0;?</translation>
    </message>
</context>
<context>
    <name>TfrmDLGTaskKey</name>
    <message>
        <source>Set Key</source>
        <translation>Définir le raccourci</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Raccourci</translation>
    </message>
    <message>
        <source>Backspace or Delete: no key. Escape: cancel.</source>
        <translation>Retour arrière ou Suppr&#xa0;: aucun raccourci. Échap&#xa0;: annuler.</translation>
    </message>
    <message>
        <source>Press the key combination that is to run the task &quot;%1&quot; from anywhere.</source>
        <translation>Appuyez sur la combinaison de touches qui doit lancer la tâche «&#xa0;%1&#xa0;» depuis n’importe où.</translation>
    </message>
    <message>
        <source>&amp;No Key</source>
        <translation>&amp;Aucun raccourci</translation>
    </message>
    <message>
        <source>%1 cannot be a task&apos;s key: %2.</source>
        <translation>%1 ne peut pas être le raccourci d’une tâche&#xa0;: %2.</translation>
    </message>
    <message>
        <source>a task list cannot hold &quot;|&quot;</source>
        <translation>une liste de tâches ne peut pas contenir «&#xa0;|&#xa0;»</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>R.Click for menu, Double Click for Editor</source>
        <translation>Clic droit&#xa0;: menu, double-clic&#xa0;: éditeur</translation>
    </message>
    <message>
        <source>The settings could not be saved. Exit anyway?</source>
        <translation>Les paramètres n’ont pas pu être enregistrés. Quitter quand même&#xa0;?</translation>
    </message>
    <message>
        <source>Launch</source>
        <translation>Lancer</translation>
    </message>
    <message>
        <source>Press the menu key or Shift+F10 for the menu, F5 for the task list editor</source>
        <translation>Touche Menu ou Maj+F10&#xa0;: menu, F5&#xa0;: éditeur de listes de tâches</translation>
    </message>
</context>
<context>
    <name>X11Hotkeys</name>
    <message>
        <source>another program has taken it</source>
        <translation>un autre programme l’utilise déjà</translation>
    </message>
    <message>
        <source>the keyboard layout has no such key</source>
        <translation>la disposition du clavier n’a pas cette touche</translation>
    </message>
</context>
<context>
    <name>errorreport</name>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
</context>
<context>
    <name>filetypes</name>
    <message>
        <source>pondrel Task Script|*.pnts</source>
        <extracomment>A file dialog&apos;s filter: only the part before &quot;|&quot; is translated.</extracomment>
        <translation>Script de tâche pondrel|*.pnts</translation>
    </message>
    <message>
        <source>pondrel Task List|*.pntl</source>
        <extracomment>A file dialog&apos;s filter: only the part before &quot;|&quot; is translated.</extracomment>
        <translation>Liste de tâches pondrel|*.pntl</translation>
    </message>
</context>
<context>
    <name>frmDLGTaskEditor</name>
    <message>
        <source>pondrel :: Task Editor ::</source>
        <translation>pondrel :: Éditeur de tâche ::</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>Édi&amp;tion</translation>
    </message>
    <message>
        <source>&amp;Insert</source>
        <translation>&amp;Insérer</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nouveau</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Ouvrir</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Enregistrer &amp;sous…</translation>
    </message>
    <message>
        <source>&amp;Filename</source>
        <translation>&amp;Nom de fichier</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Co&amp;uper</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>C&amp;oller</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>Task script</source>
        <translation>Script de tâche</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>Task List &amp;Editor</source>
        <translation>Éditeur de listes de &amp;tâches</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Paramètres</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Quitter</translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>the desktop could not start a handler for it</source>
        <translation>le bureau n’a pu lancer aucun programme pour l’ouvrir</translation>
    </message>
    <message>
        <source>Access is denied.</source>
        <translation>Accès refusé.</translation>
    </message>
    <message>
        <source>The system cannot find the path specified.</source>
        <translation>Le chemin d’accès spécifié est introuvable.</translation>
    </message>
    <message>
        <source>Tray launcher that opens sets of files and folders</source>
        <translation>Lanceur de la zone de notification qui ouvre des ensembles de fichiers et de dossiers</translation>
    </message>
    <message>
        <source>GNOME has no name for this key</source>
        <translation>GNOME n’a pas de nom pour cette touche</translation>
    </message>
    <message>
        <source>sway has no name for this key</source>
        <translation>sway n’a pas de nom pour cette touche</translation>
    </message>
    <message>
        <source>sway&apos;s configuration binds it to &quot;%1&quot;</source>
        <translation>la configuration de sway l’associe à «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>sway refused it (%1)</source>
        <translation>sway l’a refusée (%1)</translation>
    </message>
    <message>
        <source>KDE’s global shortcut service is not running</source>
        <translation>le service des raccourcis globaux de KDE ne fonctionne pas</translation>
    </message>
    <message>
        <source>another shortcut of the desktop uses it, or none is set for it in System Settings &gt; Shortcuts</source>
        <translation>un autre raccourci du bureau l’utilise, ou aucun n’est défini pour elle dans Configuration du système &gt; Raccourcis</translation>
    </message>
    <message>
        <source>Windows has no key code for this key</source>
        <translation>Windows n’a pas de code pour cette touche</translation>
    </message>
    <message>
        <source>another program has taken it</source>
        <translation>un autre programme l’utilise déjà</translation>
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
        <translation>Utilisation&#xa0;:
  pondrel                     rester dans la zone de notification
  pondrel SCRIPT.pnts         modifier le script de tâche
  pondrel SCRIPT.pnts run     exécuter le script de tâche (avec tout autre argument aussi)
  pondrel LISTE.pntl          modifier la liste de tâches&#xa0;; OK en fait la liste actuelle
  pondrel --help              afficher ce texte
  pondrel --version           afficher la version
</translation>
    </message>
</context>
</TS>
