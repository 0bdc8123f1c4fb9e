// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uModalForm.h"

#include "forms/uModalResult.h"

#include <QAccessibleWidget>

namespace {

// The windows' plain panels only group a row of controls; Qt would show them to screen
// readers as frames, the role of a top-level window.
QAccessibleInterface* PanelAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("QFrame") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
    return nullptr;
}

} // namespace

TModalForm::TModalForm(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(PanelAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
}

void TModalForm::done(int result)
{
    if (!FormCloseQuery())
        return;
    QDialog::done(result == QDialog::Rejected ? mrCancel : result);
}

bool TModalForm::FormCloseQuery()
{
    return true;
}
