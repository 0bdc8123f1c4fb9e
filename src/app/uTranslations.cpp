// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// The resources live in a static library: nothing would pull their initialiser in. Registered
// on first need only: an English start never touches them.
static void ensureTranslationResources()
{
    static const bool initialised = [] {
        Q_INIT_RESOURCE(translations);
        return true;
    }();
    Q_UNUSED(initialised);
}

namespace {
// The translations built from translations/*.ts, carried inside the program.
const QString OwnFolder = QStringLiteral(":/i18n/");

bool shipped(const QString& language)
{
    ensureTranslationResources();
    return QFile::exists(OwnFolder + QStringLiteral("pondrel_%1.qm").arg(language));
}

bool install(QCoreApplication& app, const QString& fileName, const QStringList& folders)
{
    auto* translator = new QTranslator(&app);
    for (const QString& folder : folders) {
        if (translator->load(fileName, folder))
            return app.installTranslator(translator);
    }
    delete translator;
    return false;
}
} // namespace

QString TranslationLanguage(const QStringList& uiLanguages)
{
    for (const QString& name : uiLanguages) {
        // "de", "de-DE", "de_DE.UTF-8": the language is what comes before the region.
        const QString language = name.section(u'-', 0, 0).section(u'_', 0, 0).section(u'.', 0, 0).toLower();
        if (language == u"en" || language == u"c" || language == u"posix")
            return QString();
        if (!language.isEmpty() && shipped(language))
            return language;
    }
    return QString();
}

void InstallTranslations(QCoreApplication& app)
{
    const QString language = TranslationLanguage(QLocale::system().uiLanguages());
    if (language.isEmpty())
        return;
    install(app, QStringLiteral("pondrel_") + language, { OwnFolder });
    // Qt's own translation: Qt's folder where Qt is installed (Linux), else a folder
    // "translations" beside the program, as Windows installs carry it.
    install(app, QStringLiteral("qtbase_") + language,
        { QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QCoreApplication::applicationDirPath() + QStringLiteral("/translations") });
}
