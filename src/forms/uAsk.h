// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "forms/uModalForm.h"
#include "forms/uModalResult.h"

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

// The editors' question before they discard changes: asked only about a changed document
// that has a file. True when the answer is Yes, which saves first; any other answer goes on
// without saving.
bool AskSaveFirst(const QString& question, bool modified, const QString& fileName);
