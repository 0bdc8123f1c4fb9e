// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "config/uConfig.h"

#include "config/uIniEngine.h"
#include "platform/uPlatform.h"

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
