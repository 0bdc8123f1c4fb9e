// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uDLGTaskKey.h"
#include "ui_uDLGTaskKey.h"

#include "forms/uFormFrame.h"
#include "forms/uModalResult.h"
#include "tasks/uTaskKeys.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>

TfrmDLGTaskKey::TfrmDLGTaskKey(const QString& taskName, Refusal refusal, QWidget* parent)
    : TModalForm(parent, formframe::FixedDialog)
    , m_ui(std::make_unique<Ui::TfrmDLGTaskKey>())
    , m_refusal(std::move(refusal))
{
    m_ui->setupUi(this);
    // The box inside the recorder is what a screen reader meets: it gets the recorder's name.
    if (auto* box = m_ui->edKey->findChild<QLineEdit*>())
        box->setAccessibleName(m_ui->edKey->accessibleName());
    // A long name is shortened in the middle: the prompt keeps to the window's lines.
    const QString name = m_ui->lblPrompt->fontMetrics().elidedText(
        taskName, Qt::ElideMiddle, 30 * m_ui->lblPrompt->fontMetrics().averageCharWidth());
    m_ui->lblPrompt->setText(tr("Press the key combination that is to run the task \"%1\" from anywhere.").arg(name));
    // Room for a reason of two lines, so that the window need not grow when one comes.
    m_ui->lblProblem->setMinimumHeight(2 * m_ui->lblProblem->fontMetrics().lineSpacing());

    QPushButton* noKey = m_ui->ButtonPanel1->addButton(tr("&No Key"), QDialogButtonBox::ResetRole);
    noKey->setObjectName(QStringLiteral("btnNoKey"));
    noKey->setAutoDefault(false);
    QPushButton* cancel = m_ui->ButtonPanel1->button(QDialogButtonBox::Cancel);
    cancel->setAutoDefault(false);
    connect(noKey, &QPushButton::clicked, this, [this] {
        m_key.reset();
        done(mrOK);
    });
    connect(m_ui->ButtonPanel1, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_ui->edKey, &TKeyRecorder::recorded, this, &TfrmDLGTaskKey::take);
    connect(m_ui->edKey, &TKeyRecorder::clearWanted, noKey, &QPushButton::click);
    connect(m_ui->edKey, &TKeyRecorder::cancelWanted, this, &QDialog::reject);

    formframe::FitFixedDialog(*this, parent);
    formframe::CentreOnScreen(*this, parent);
    m_ui->edKey->setFocus();
}

TfrmDLGTaskKey::~TfrmDLGTaskKey() = default;

void TfrmDLGTaskKey::take(QKeyCombination key)
{
    const QString shown = QKeySequence(key).toString(QKeySequence::NativeText);
    QString problem;
    // The key's text goes into a field of the list's line, between the separators.
    if (TaskKeyText(key).contains(u'|'))
        problem = tr("a task list cannot hold \"|\"");
    if (!problem.isEmpty() || !ParseTaskKey(TaskKeyText(key), &problem)) {
        refuse(tr("%1 cannot be a task's key: %2.").arg(shown, problem));
        return;
    }
    if (m_refusal) {
        const QString reason = m_refusal(key);
        if (!reason.isEmpty()) {
            refuse(reason);
            return;
        }
    }
    m_key = key;
    done(mrOK);
}

void TfrmDLGTaskKey::refuse(const QString& reason)
{
    m_ui->lblProblem->setText(reason);
    m_ui->edKey->clear();
}
