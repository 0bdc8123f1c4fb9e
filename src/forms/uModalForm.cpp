// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uModalForm.h"

#include "forms/uModalResult.h"

TModalForm::TModalForm(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
}

void TModalForm::done(int result)
{
    // Returning before the base call leaves the dialog open and its exec() still running.
    if (!FormCloseQuery())
        return;
    // Only 0 is remapped, to 2; mrYes stays 6.
    QDialog::done(result == QDialog::Rejected ? mrCancel : result);
}

bool TModalForm::FormCloseQuery()
{
    return true;
}
