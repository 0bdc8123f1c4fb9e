// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "config/uIniEngine.h"

#include <QString>

#include <initializer_list>

// Where pondrel keeps its settings, and what it keeps there. The settings file is INI text;
// everything pondrel stores goes through TSettings.
namespace config {

inline const QString Section = QStringLiteral("pondrel");
// The command-line handler writes the section spelled this way; names compare without
// regard to case, so both spellings are the same section.
inline const QString DispatchSection = QStringLiteral("Pondrel");

// One setting: its key in the pondrel section, and its value while the file, the section
// or the key is missing.
struct TSetting {
    QString key;
    QString defaultValue;
};

// The task list the Launch menu shows.
inline const TSetting CurrentList { QStringLiteral("CurrentList"), QString() };
// The task scripts run when pondrel starts and when it ends.
inline const TSetting OnAppStart { QStringLiteral("OnAppStart"), QString() };
inline const TSetting OnAppStop { QStringLiteral("OnAppStop"), QString() };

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

// The settings file for the span of one command: read when made, written by save(). Each
// command makes its own, so that it sees what other commands and processes stored. A change
// that was not saved is still written when the object goes (the engine's rule).
class TSettings final {
public:
    struct TValue {
        const TSetting& setting;
        QString value;
    };

    // section: how the pondrel section is spelled if this creates it.
    explicit TSettings(const QString& configFile, const QString& section = Section);

    QString value(const TSetting& setting);
    // All or none: throws EIniValueError, changing nothing, when the file cannot hold one
    // of the values.
    void setValues(std::initializer_list<TValue> values);
    void setValue(const TSetting& setting, const QString& value);
    // Throws EFileError; the changes stay to be saved again.
    void save();

private:
    TIniEngine m_ini;
    QString m_section;
};

} // namespace config
