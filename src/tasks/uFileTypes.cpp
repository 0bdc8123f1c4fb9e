// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "tasks/uFileTypes.h"

#include <QCoreApplication>

namespace filetypes {

QString TaskScriptFilter()
{
    //: A file dialog's filter: only the part before "|" is translated.
    return QCoreApplication::translate("filetypes", "pondrel Task Script|*.pnts");
}

QString TaskListFilter()
{
    //: A file dialog's filter: only the part before "|" is translated.
    return QCoreApplication::translate("filetypes", "pondrel Task List|*.pntl");
}

QString LastPathPart(const QString& path, QStringView separators)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (separators.contains(path.at(i)))
            return path.mid(i + 1);
    }
    return path;
}

} // namespace filetypes

QString CommandLineExtension(const QString& argument)
{
    const QString name = filetypes::LastPathPart(argument, filetypes::WindowsSeparators);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return QString();
    // A name that begins with its dot has no extension; after a drive colon the dot counts.
    const qsizetype at = argument.size() - name.size() + dot;
    if (at == 0 || argument.at(at - 1) == u'\\' || argument.at(at - 1) == u'/')
        return QString();
    QString extension = name.mid(dot);
    for (QChar& letter : extension) {
        if (letter >= u'A' && letter <= u'Z')
            letter = QChar(letter.unicode() + (u'a' - u'A'));
    }
    return extension;
}
