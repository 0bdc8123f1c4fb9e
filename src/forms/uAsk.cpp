// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uAsk.h"

#include "forms/uFormFrame.h"
#include "forms/uModalResult.h"
#include "ui_uAsk.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

namespace {

// The standard buttons' captions are Qt's (the question's Yes and No, OK and Cancel in the
// settings and the task list editor). pondrel's translations carry them too, in Qt's context,
// so that they are translated where Qt's translations are not installed; where they are,
// Qt's, installed after pondrel's, answers first.
[[maybe_unused]] const char* const StandardCaptions[] = {
    QT_TRANSLATE_NOOP("QPlatformTheme", "&Yes"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "&No"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "OK"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel"),
};

QString standardCaption(QDialogButtonBox::StandardButton which)
{
    QDialogButtonBox box;
    return box.addButton(which)->text();
}

} // namespace

TfrmAsk::TfrmAsk(QWidget* parent)
    : TModalForm(parent, formframe::FixedDialog)
    , m_ui(std::make_unique<Ui::TfrmAsk>())
{
    m_ui->setupUi(this);

    m_ui->Panel1->setBackgroundRole(QPalette::Base);
    m_ui->Panel2->setBackgroundRole(QPalette::Base);

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    m_ui->Memo1->setFont(font);
    QTextOption option = m_ui->Memo1->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    m_ui->Memo1->document()->setDefaultTextOption(option);
    m_ui->Memo1->setFocus();

    m_ui->BitBtn1->setText(standardCaption(QDialogButtonBox::Yes));
    m_ui->BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    m_ui->BitBtn2->setText(standardCaption(QDialogButtonBox::No));
    m_ui->BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
    // Escape answers No; it must not fall through to QDialog, whose Escape means "closed".
    // A shortcut of its own keeps the button's Alt+N.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, m_ui->BitBtn2, &QPushButton::animateClick);

    connect(m_ui->BitBtn1, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, [this] { done(mrNo); });
    formframe::FitFixedDialog(*this, parent);
}

TfrmAsk::~TfrmAsk() = default;

TModalResult AskUser(const QString& question)
{
    const auto form = std::make_unique<TfrmAsk>();
    form->m_ui->Memo1->setPlainText(question);
    return static_cast<TModalResult>(form->exec());
}

bool AskSaveFirst(const QString& question, bool modified, bool named, bool empty, const std::function<bool()>& save)
{
    if (!modified || (!named && empty))
        return true;
    switch (AskUser(question)) {
    case mrYes:
        return save();
    case mrNo:
        return true;
    default:
        return false;
    }
}
