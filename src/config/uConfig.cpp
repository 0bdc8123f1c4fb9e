// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "config/uConfig.h"

#include "platform/uPlatform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace config {

// Builds the configuration paths by plain joining, so a folder passed in must already end in a
// separator. TSettings reads and changes the INI engine's in-memory copy, under the section name
// fixed at construction. Changes reach the disk through save(), or else when the engine member is
// destroyed.
QString GetShellFolder(const QString& valueName)
{
    return platform::shellFolder(valueName);
}

QString ConfigFolder()
{
    return GetShellFolder(QStringLiteral("Appdata")) + QStringLiteral("Wendle") + platform::pathSeparator();
}

QString ConfigFileName(const QString& configFolder)
{
    return configFolder + QStringLiteral("Wendle.cfg");
}

void CreateConfigFolder(const QString& configFolder)
{
    platform::createFolderPath(configFolder);
    RemoveStaleSaves(configFolder);
}

void RemoveStaleSaves(const QString& configFolder)
{
    // The wildcard below also lists other suffixes; this narrows them to exactly six ASCII letters
    // or digits, so "Wendle.cfg.a1B2c3" may go while "Wendle.cfg.bak" stays.
    static const QRegularExpression leftover(QStringLiteral("^Wendle\\.cfg\\.[A-Za-z0-9]{6}$"));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QDir folder(configFolder);
    const QFileInfoList entries = folder.entryInfoList({ QStringLiteral("Wendle.cfg.*") }, QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        if (leftover.match(entry.fileName()).hasMatch() && entry.lastModified() < before)
            QFile::remove(entry.filePath());
    }
}

TSettings::TSettings(const QString& configFile, const QString& section)
    : m_ini(configFile)
    , m_section(section)
{
}

QString TSettings::value(const TSetting& setting)
{
    return m_ini.ReadString(m_section, setting.key, setting.defaultValue);
}

void TSettings::setValues(std::initializer_list<TValue> values)
{
    // All values are checked before the first is written: WriteString would refuse a bad second
    // value only after the first had already changed the copy.
    for (const TValue& item : values) {
        if (!IsIniStorable(item.value))
            throw EIniValueError::lineBreak(item.setting.key, item.value);
    }
    for (const TValue& item : values)
        m_ini.WriteString(m_section, item.setting.key, item.value);
}

void TSettings::setValue(const TSetting& setting, const QString& value)
{
    m_ini.WriteString(m_section, setting.key, value);
}

void TSettings::save()
{
    m_ini.UpdateFile();
}

} // namespace config
