// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

// pondrel's two file types: their extensions, the filters of the file dialogs that choose
// them, and the rules that take names and extensions out of paths.
namespace filetypes {

inline const QString TaskScriptExtension = QStringLiteral(".pnts");
inline const QString TaskListExtension = QStringLiteral(".pntl");
// "Description|pattern", as the dialogs are given them, in the user's language.
QString TaskScriptFilter();
QString TaskListFilter();

// Every character that ends a folder part in a Windows path, drive colon included.
inline constexpr QStringView WindowsSeparators = u"\\/:";

// The text after the last of the separators; the whole path when it has none.
QString LastPathPart(const QString& path, QStringView separators);

} // namespace filetypes

// The extension of a command-line argument: from its last "." to the end, when that "."
// comes after the last "\", "/" and ":" and does not begin the name; letters A-Z lowered.
// Empty when there is none.
QString CommandLineExtension(const QString& argument);
