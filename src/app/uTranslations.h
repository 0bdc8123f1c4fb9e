// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

class QCoreApplication;
class QProcessEnvironment;
class QTranslator;

// The language pondrel's texts are shown in: the first of the user's languages (most wanted
// first, as QLocale::uiLanguages() lists them) that pondrel is translated into, or empty for
// English, pondrel's own language. An English entry ends the search: a user who prefers
// English to a later language gets English.
QString TranslationLanguage(const QStringList& uiLanguages);

// The language for the system's settings: TranslationLanguage of the user's languages, except
// where gettext would show untranslated texts. On Linux the locale of messages is the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty; "C" or "POSIX", or none of them,
// means English whatever LANGUAGE lists (Qt's user interface languages read LANGUAGE first).
QString SystemTranslationLanguage(const QProcessEnvironment& environment, const QStringList& uiLanguages);

// Installs pondrel's translation into language and, beside it, Qt's own where it is found.
// Returns the translators installed, which the application owns.
QList<QTranslator*> InstallLanguage(QCoreApplication& app, const QString& language);

// Installs pondrel's translation for the system's languages and, beside it, Qt's own (its
// buttons and file dialogs). English, the language of the texts in the code, costs nothing.
void InstallTranslations(QCoreApplication& app);
