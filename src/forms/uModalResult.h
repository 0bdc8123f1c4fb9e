// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

// The modal results the windows hand back; QDialog::exec() returns them through done().
// A window closed by its close box gives mrCancel (QDialog::Rejected is 0; TModalForm maps
// it).
enum TModalResult : int { mrOK = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
