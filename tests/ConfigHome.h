// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "config/uConfig.h"

#include <QDir>
#include <QSettings>
#include <QString>
#include <QVariant>

#ifdef Q_OS_WIN
// Sets or removes the AppData value of the user's Shell Folders key, where pondrel looks
// for its configuration folder on Windows, through Qt's registry access rather than the
// code under test. The Windows suites run in a Wine prefix of their own; the old value
// comes back either way.
class AppDataOverride final {
public:
    explicit AppDataOverride(const QString& value, bool set = true)
        : m_had(key().contains(Name))
        , m_old(key().value(Name))
    {
        if (set)
            key().setValue(Name, value);
        else
            key().remove(Name);
    }
    ~AppDataOverride()
    {
        if (m_had)
            key().setValue(Name, m_old);
        else
            key().remove(Name);
    }
    AppDataOverride(const AppDataOverride&) = delete;
    AppDataOverride& operator=(const AppDataOverride&) = delete;

    static QSettings key()
    {
        return QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                                        "Explorer\\Shell Folders"),
            QSettings::NativeFormat);
    }

private:
    static inline const QString Name = QStringLiteral("AppData");
    bool m_had;
    QVariant m_old;
};
#endif

// Points pondrel's configuration folder at a folder of the test's own for the life of the
// object: $XDG_CONFIG_HOME, on Windows the registry's AppData value.
class ConfigHome final {
public:
    explicit ConfigHome(const QString& folder)
#ifdef Q_OS_WIN
        : m_appData(QDir::toNativeSeparators(folder))
#else
        : m_had(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
        , m_old(qgetenv("XDG_CONFIG_HOME"))
#endif
    {
#ifndef Q_OS_WIN
        qputenv("XDG_CONFIG_HOME", folder.toUtf8());
#endif
    }
    ~ConfigHome()
    {
#ifndef Q_OS_WIN
        if (m_had)
            qputenv("XDG_CONFIG_HOME", m_old);
        else
            qunsetenv("XDG_CONFIG_HOME");
#endif
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

    // The configuration file below that folder, named as pondrel names it.
    static QString configFile(const QString& folder)
    {
        return QDir::toNativeSeparators(folder + QStringLiteral("/Wendle/Wendle.cfg"));
    }

private:
#ifdef Q_OS_WIN
    AppDataOverride m_appData;
#else
    bool m_had;
    QByteArray m_old;
#endif
};

// Stores one setting the way each command does: read the file, change it, save it.
inline void storeSetting(const QString& configFile, const config::TSetting& setting, const QString& value,
    const QString& section = config::Section)
{
    config::TSettings settings(configFile, section);
    settings.setValue(setting, value);
    settings.save();
}
