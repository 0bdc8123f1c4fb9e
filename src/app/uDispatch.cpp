// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uDispatch.h"

#include "config/uConfig.h"
#include "forms/uDLGListEditor.h"
#include "forms/uDLGTaskEditor.h"
#include "forms/uErrorReport.h"
#include "forms/uModalResult.h"
#include "platform/uPlatform.h"
#include "tasks/uFileTypes.h"
#include "tasks/uTaskScript.h"

namespace {
void editTaskScript(const QString& path)
{
    TfrmDLGTaskEditor editor;
    // A script that cannot be loaded is reported and not shown.
    if (errorreport::Guarded([&] { editor.LoadTaskScript(path); }))
        editor.exec();
}

void editTaskList(const QString& path)
{
    TfrmDLGListEditor editor;
    if (!errorreport::Guarded([&] { editor.LoadTaskList(path); }))
        return;
    if (editor.exec() != mrOK)
        return;
    errorreport::Guarded([&] {
        const QString configFolder = config::ConfigFolder();
        config::CreateConfigFolder(configFolder);
        // The path as given, not where the list was last saved; made absolute, since the
        // tray that reads it runs in another folder.
        config::TSettings settings(config::ConfigFileName(configFolder), config::DispatchSection);
        settings.setValue(config::CurrentList, platform::absolutePath(path));
        settings.save();
    });
}
} // namespace

bool DispatchCommandLine(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return false;
    const QString& first = arguments.constFirst();
    const QString extension = CommandLineExtension(first);
    if (extension == filetypes::TaskScriptExtension) {
        if (arguments.size() == 1)
            editTaskScript(first);
        else
            errorreport::Guarded([&] { RunTaskScript(first); });
        return true;
    }
    if (extension == filetypes::TaskListExtension) {
        editTaskList(first);
        return true;
    }
    return false;
}
