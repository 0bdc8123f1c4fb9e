// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "forms/uModalForm.h"

#include <memory>

class QCheckBox;
class TFileNameEdit;

namespace Ui {
class TfrmDLGSettings;
}

// The settings dialog: current task list, start script and exit script, and whether pondrel
// starts at login. It has no behaviour of its own; the tray window fills the three boxes
// and the check box, shows it and reads them back after OK (mrOK); Cancel and the close
// box give mrCancel.
class TfrmDLGSettings final : public TModalForm {
    Q_OBJECT
public:
    explicit TfrmDLGSettings(QWidget* parent = nullptr);
    ~TfrmDLGSettings() override;

    TFileNameEdit* feCurrentList() const;
    TFileNameEdit* feStartList() const;
    TFileNameEdit* feExitList() const;
    QCheckBox* cbAutostart() const;

private:
    std::unique_ptr<Ui::TfrmDLGSettings> m_ui;
};
