// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "config/uConfig.h"

#include "config/uIniEngine.h"
#include "platform/uPlatform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace config {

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
    static const QRegularExpression leftover(QStringLiteral("^Wendle\\.cfg\\.[A-Za-z0-9]{6}$"));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QDir folder(configFolder);
    const QFileInfoList entries = folder.entryInfoList({ QStringLiteral("Wendle.cfg.*") }, QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        if (leftover.match(entry.fileName()).hasMatch() && entry.lastModified() < before)
            QFile::remove(entry.filePath());
    }
}

QString ReadSetting(const QString& configFile, const QString& key)
{
    TIniEngine ini(configFile);
    return ini.ReadString(Section, key, QString());
}

void WriteSetting(const QString& configFile, const QString& key, const QString& value, const QString& section)
{
    TIniEngine ini(configFile);
    ini.WriteString(section, key, value);
    ini.UpdateFile();
}

} // namespace config
