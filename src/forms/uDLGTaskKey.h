// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "forms/uModalForm.h"

#include <QKeyCombination>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TfrmDLGTaskKey;
}

// Records the global key of one task: the next combination pressed that can be a task's
// key ends the dialog with mrOK; one that cannot is refused with the reason and recording
// goes on. Backspace or Delete (or the No Key button) end it with mrOK and no key; Escape
// and Cancel give mrCancel.
class TfrmDLGTaskKey final : public TModalForm {
    Q_OBJECT
public:
    // Why a usable key cannot be taken all the same (another task has it), or empty.
    using Refusal = std::function<QString(QKeyCombination)>;

    TfrmDLGTaskKey(const QString& taskName, Refusal refusal, QWidget* parent = nullptr);
    ~TfrmDLGTaskKey() override;

    // After mrOK: the key recorded, or none when the task is to have no key.
    std::optional<QKeyCombination> key() const { return m_key; }

private:
    void take(QKeyCombination key);
    void refuse(const QString& reason);

    std::unique_ptr<Ui::TfrmDLGTaskKey> m_ui;
    Refusal m_refusal;
    std::optional<QKeyCombination> m_key;
};
