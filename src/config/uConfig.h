// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Where pondrel keeps its settings, and the names it keeps them under. The settings file
// is INI text read and written through TIniEngine; every user of it opens its own engine
// for the span of one command.
namespace config {

inline const QString Section = QStringLiteral("pondrel");
// The command-line handler writes the section spelled this way; names compare without
// regard to case, so both spellings are the same section.
inline const QString DispatchSection = QStringLiteral("Pondrel");

inline const QString KeyCurrentList = QStringLiteral("CurrentList");
inline const QString KeyOnAppStart = QStringLiteral("OnAppStart");
inline const QString KeyOnAppStop = QStringLiteral("OnAppStop");

// The user's application-data folder for the named shell folder, ending in a separator.
QString GetShellFolder(const QString& valueName);

// <application-data folder>Wendle<separator>
QString ConfigFolder();
// <configuration folder>Wendle.cfg
QString ConfigFileName(const QString& configFolder);
// Creates the configuration folder with any missing parents; failure is not reported
// here, it shows when the file is written. Removes what saves cut off by a kill left there.
void CreateConfigFolder(const QString& configFolder);

// A save goes to a temporary file beside the configuration, "Wendle.cfg.XXXXXX", that is
// renamed over it; a process killed between the two leaves it there. Removes those older
// than a minute (a save of another pondrel may be under way).
void RemoveStaleSaves(const QString& configFolder);

// One value of the pondrel section; empty when the file, the section or the key is missing.
QString ReadSetting(const QString& configFile, const QString& key);
// Writes one value of the pondrel section and updates the file. Throws EFileError.
void WriteSetting(const QString& configFile, const QString& key, const QString& value,
                  const QString& section = Section);

} // namespace config
