// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "forms/uModalForm.h"
#include "forms/uModalResult.h"

#include <functional>
#include <memory>

namespace Ui {
class TfrmAsk;
}

// The yes/no question window. Yes gives mrYes (6), No mrNo (7), the close box mrCancel (2).
class TfrmAsk final : public TModalForm {
    Q_OBJECT
public:
    explicit TfrmAsk(QWidget* parent = nullptr);
    ~TfrmAsk() override;

private:
    friend TModalResult AskUser(const QString& question);
    std::unique_ptr<Ui::TfrmAsk> m_ui;
};

// Puts question to the user in a fresh modal window and returns its modal result:
// 6 Yes, 7 No, 2 closed otherwise.
TModalResult AskUser(const QString& question);

// The editors' question before a step that would drop a changed document; true when the
// step may go on. An unchanged document, or one with no file that holds nothing, is not
// asked about (true). No goes on without saving; Yes goes on once save gives true (false:
// its Save As was cancelled; a failed write throws). A question closed unanswered stops
// the step (false).
bool AskSaveFirst(const QString& question, bool modified, bool named, bool empty, const std::function<bool()>& save);
