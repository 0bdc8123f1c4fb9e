#!/usr/bin/env python3
"""Checks that pondrel's translations are complete and fit the code.

    check_ts.py <lupdate> <source root> <language>...

- lupdate, run on the sources into copies of the .ts files, changes nothing: no text of the
  code is missing from a .ts file, and none is left there that the code no longer has;
- every message of every shipped language is translated (no "unfinished", "vanished" or
  "obsolete" entry, no empty translation or plural form);
- each translation keeps what the code relies on: the same placeholders (%1, %2, %n), the
  "|*.ext" pattern of a file filter, the line breaks at its start and end, and exactly one
  keyboard accelerator "&" where the English text has one;
- each language is worded as its desktops' translation teams write it: terms they do not use
  are absent, the texts with a fixed wording have it, and French has one apostrophe, one
  ellipsis and a lower-case word after a colon.
"""
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

PLACEHOLDER = re.compile(r"%(?:L?n|\d+)")
FILTER = re.compile(r"\|\*\.")

# language: [(pattern that must not occur in a translation, what to write instead)]
AVOIDED = {
    "de": [
        (re.compile(r"Verzeichnis"), "Ordner"),
        (re.compile(r"Nach-unten"), "Pfeil nach unten"),
        (re.compile(r"\bladen\b"), "öffnen (Load)"),
        (re.compile(r"(?<!an)zeigen\b"), "anzeigen"),
        (re.compile(r"Programmstart|Programmende"), "Start, Beenden (the settings' captions must fit)"),
        (re.compile(r"ist geändert"), "wurde geändert"),
    ],
    "fr": [
        (re.compile(r"[Rr]épertoire"), "dossier"),
        (re.compile(r"[Cc]harger"), "Ouvrir… (Load)"),
        (re.compile(r"Êtes-vous sûr"), "Voulez-vous continuer\u00a0?"),
        (re.compile(r"[Éé]diteur de liste de tâches"), "éditeur de listes de tâches"),
        (re.compile(r"fichier est modifié"), "Le fichier a été modifié"),
        (re.compile(r"'"), "’ (one apostrophe)"),
        (re.compile(r"\.\.\."), "… (one ellipsis)"),
        (re.compile(r"[ \u00a0\u202f]:[ \u00a0\u202f]+[A-ZÀÂÇÉÈÊËÎÏÔÙÛÜ]"), "lower case after a colon"),
    ],
}

# language: {(context, source): the translation}: the words every desktop uses for them.
FIXED = {
    "de": {
        ("frmMain", "&Exit"): "&Beenden",
        ("TfrmDLGListEditor", "&Exit"): "S&chließen",
        ("frmDLGTaskEditor", "E&xit"): "S&chließen",
        ("TfrmDLGListEditor", "File has changed, save first?"): "Die Datei wurde geändert. Zuerst speichern?",
        ("TfrmDLGListEditor", "File is modified, save first?"): "Die Datei wurde geändert. Zuerst speichern?",
    },
    "fr": {
        ("frmMain", "&Exit"): "&Quitter",
        ("TfrmDLGListEditor", "&Exit"): "&Fermer",
        ("frmDLGTaskEditor", "E&xit"): "&Fermer",
        ("TfrmDLGListEditor", "pondrel Task List Editor"): "Éditeur de listes de tâches pondrel",
        ("frmMain", "Task List &Editor"): "Éditeur de listes de &tâches",
        ("TSharedFileDialog", "Load Task Script..."): "Ouvrir un script de tâche…",
        ("TfrmDLGListEditor", "Load Task List..."): "Ouvrir une liste de tâches…",
    },
}


def accelerators(text):
    return len(re.findall(r"&(?!&)(?=\S)", text.replace("&&", "")))


def check_wording(language, where, key, forms, problems):
    for text in forms:
        for pattern, instead in AVOIDED.get(language, []):
            if pattern.search(text):
                problems.append(f"{where}: {pattern.pattern!r} in {text!r}; write {instead}")
    fixed = FIXED.get(language, {}).get(key)
    if fixed is not None and forms != [fixed]:
        problems.append(f"{where}: {forms!r}, the desktops say {fixed!r}")


def check_message(language, context, message, problems):
    source = message.findtext("source") or ""
    translation = message.find("translation")
    where = f"{language}: {context} / {source!r}"
    kind = translation.get("type") if translation is not None else "missing"
    if kind in ("unfinished", "vanished", "obsolete", "missing"):
        problems.append(f"{where}: {kind}")
        return
    forms = [f.text or "" for f in translation.findall("numerusform")] if message.get("numerus") == "yes" \
        else [translation.text or ""]
    check_wording(language, where, (context, source), forms, problems)
    for text in forms:
        if not text.strip():
            problems.append(f"{where}: empty translation")
            continue
        if sorted(PLACEHOLDER.findall(text)) != sorted(PLACEHOLDER.findall(source)):
            problems.append(f"{where}: placeholders differ in {text!r}")
        if FILTER.search(source) and text.split("|")[1:] != source.split("|")[1:]:
            problems.append(f"{where}: the file pattern changed in {text!r}")
        if accelerators(source) != accelerators(text):
            problems.append(f"{where}: {accelerators(text)} accelerators in {text!r}")
        for end in (str.startswith, str.endswith):
            if end(source, "\n") != end(text, "\n"):
                problems.append(f"{where}: line breaks at the ends differ in {text!r}")


def check_complete(ts, problems):
    root = ET.parse(ts).getroot()
    language = root.get("language")
    count = 0
    seen = set()
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            count += 1
            seen.add((name, message.findtext("source")))
            check_message(language, name, message, problems)
    for key in FIXED.get(language, {}).keys() - seen:
        problems.append(f"{ts.name}: no entry {key!r}")
    return count


def messages(ts):
    root = ET.parse(ts).getroot()
    return {(c.findtext("name"), m.findtext("source")) for c in root.iter("context") for m in c.iter("message")}


def check_up_to_date(lupdate, source_root, ts_files, problems):
    with tempfile.TemporaryDirectory() as work:
        copies = [Path(work) / ts.name for ts in ts_files]
        for ts, copy in zip(ts_files, copies):
            shutil.copyfile(ts, copy)
        # The same command as the build's pondrel_lupdate target.
        subprocess.run([lupdate, "-silent", "-no-obsolete", "-locations", "none", str(source_root / "src"),
                        "-ts", *map(str, copies)], check=True, cwd=source_root)
        for ts, copy in zip(ts_files, copies):
            if copy.read_bytes() != ts.read_bytes():
                for context, source in sorted(messages(copy) - messages(ts)):
                    problems.append(f"{ts.name}: not in the file: {context} / {source!r}")
                for context, source in sorted(messages(ts) - messages(copy)):
                    problems.append(f"{ts.name}: no longer in the code: {context} / {source!r}")
                problems.append(f"{ts.name}: differs from what lupdate makes of the sources; run "
                                "cmake --build <build> --target pondrel_lupdate and translate what it adds")


def main():
    lupdate, source_root, languages = sys.argv[1], Path(sys.argv[2]), sys.argv[3:]
    ts_files = [source_root / "translations" / f"pondrel_{language}.ts" for language in languages]
    problems = []
    for ts in ts_files:
        if not ts.exists():
            problems.append(f"{ts}: missing")
    if problems:
        print("\n".join(problems))
        return 1
    check_up_to_date(lupdate, source_root, ts_files, problems)
    for ts in ts_files:
        count = check_complete(ts, problems)
        print(f"{ts.name}: {count} messages")
    for problem in problems:
        print("FAIL:", problem)
    print("FAIL" if problems else "PASS")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
