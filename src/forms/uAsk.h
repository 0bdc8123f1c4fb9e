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

// The answer to an editor's "save first?" question.
enum class TSaveFirst {
    GoOn, // No, or nothing worth asking about: the step goes on without saving
    Save, // Yes: the document is saved first, then the step goes on
    Stop, // the question was closed unanswered: the step that asked does not happen
};

// The editors' question before a step that would drop a changed document. An unchanged
// document, or one with no file that holds nothing, is not asked about (GoOn).
TSaveFirst AskSaveFirst(const QString& question, bool modified, bool named, bool empty);
