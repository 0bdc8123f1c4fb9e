// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

// The modal results the windows hand back; QDialog::exec() returns them through done().
// A window closed by its close box gives mrCancel (QDialog::Rejected is 0; TModalForm maps
// it).
constexpr int mrOK = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
