// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "forms/uIcons.h"

#include <QAction>
#include <QList>

#include <initializer_list>

// One row of a window's action table: the action from its form, the freedesktop name of its
// icon and the handler it runs.
template <typename Form> struct TActionRow {
    QAction* action;
    const char* icon;
    void (Form::*handler)();
};

// Gives every action of the table its themed icon and runs its handler on form when it is
// triggered. Returns the actions in the table's order, for what a window adds of its own.
template <typename Form> QList<QAction*> BindActions(Form* form, std::initializer_list<TActionRow<Form>> rows)
{
    QList<QAction*> actions;
    for (const TActionRow<Form>& row : rows) {
        row.action->setIcon(ThemedIcon(QString::fromLatin1(row.icon)));
        QObject::connect(row.action, &QAction::triggered, form, row.handler);
        actions.append(row.action);
    }
    return actions;
}
