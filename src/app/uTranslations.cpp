// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uTranslations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QTranslator>

// The resources live in a static library: nothing would pull their initialiser in.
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

QTranslator* install(QCoreApplication& app, const QString& fileName, const QStringList& folders)
{
    auto* translator = new QTranslator(&app);
    for (const QString& folder : folders) {
        if (translator->load(fileName, folder) && app.installTranslator(translator))
            return translator;
    }
    delete translator;
    return nullptr;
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

QString SystemTranslationLanguage(const QProcessEnvironment& environment, const QStringList& uiLanguages)
{
#ifndef Q_OS_WIN
    QString messagesLocale;
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        messagesLocale = environment.value(QLatin1String(name));
        if (!messagesLocale.isEmpty())
            break;
    }
    if (messagesLocale.isEmpty() || messagesLocale == u"C" || messagesLocale == u"POSIX")
        return QString();
#else
    Q_UNUSED(environment);
#endif
    return TranslationLanguage(uiLanguages);
}

QList<QTranslator*> InstallLanguage(QCoreApplication& app, const QString& language)
{
    ensureTranslationResources();
    const QList<QTranslator*> translators {
        install(app, QStringLiteral("pondrel_") + language, { OwnFolder }),
        // Qt's own: in Qt's folder where Qt is installed (Linux), else in a folder
        // "translations" beside the program, as the Windows builds carry it.
        install(app, QStringLiteral("qtbase_") + language,
            { QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                QCoreApplication::applicationDirPath() + QStringLiteral("/translations") }),
    };
    QList<QTranslator*> installed;
    for (QTranslator* translator : translators) {
        if (translator)
            installed.append(translator);
    }
    return installed;
}

void InstallTranslations(QCoreApplication& app)
{
    const QString language
        = SystemTranslationLanguage(QProcessEnvironment::systemEnvironment(), QLocale::system().uiLanguages());
    if (!language.isEmpty())
        InstallLanguage(app, language);
}
