// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uDLGSettings.h"

#include "forms/uFileNameEdit.h"
#include "forms/uFormFrame.h"
#include "ui_uDLGSettings.h"

#include <QPushButton>

TfrmDLGSettings::TfrmDLGSettings(QWidget* parent)
    : TModalForm(parent, formframe::FixedDialog)
    , m_ui(std::make_unique<Ui::TfrmDLGSettings>())
{
    m_ui->setupUi(this);
    m_ui->cbAutostart->setContentsMargins(6, 0, 6, 0);
    m_ui->ButtonPanel1->setContentsMargins(6, 6, 6, 6);

    const QList<QLabel*> labels { m_ui->StaticText1, m_ui->StaticText2, m_ui->StaticText3 };
    const QList<TFileNameEdit*> boxes { m_ui->feCurrentList, m_ui->feStartList, m_ui->feExitList };
    // With a font larger than the designed one, the three labels widen alike to the widest
    // caption, the boxes keep their designed width for the paths, and the rows and the
    // window grow with them.
    if (formframe::LargerFont(*this)) {
        const int boxWidth = minimumWidth() - m_ui->StaticText1->minimumWidth();
        int width = m_ui->StaticText1->minimumWidth();
        for (const QLabel* label : labels)
            width = qMax(width, label->sizeHint().width() + 2);
        for (int row = 0; row < labels.size(); ++row) {
            labels[row]->setFixedWidth(width);
            boxes[row]->setMinimumWidth(boxWidth);
        }
    }
    formframe::FitFixedDialog(*this, parent);

    for (int row = 0; row < boxes.size(); ++row)
        boxes[row]->setCaption(labels[row]->text());

    // Where the desktop's bold font is too wide for the designed width, one smaller size for
    // all three shows the whole captions instead of cutting them off.
    QFont font = m_ui->StaticText1->font();
    const int room = m_ui->StaticText1->maximumWidth() - 2 * m_ui->StaticText1->frameWidth() - 2;
    const auto fits = [&] {
        for (const QLabel* label : labels) {
            if (QFontMetrics(font).horizontalAdvance(label->text()) > room)
                return false;
        }
        return true;
    };
    while (!fits() && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    for (QLabel* label : labels) {
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }

    // The buttons come first in the focus order, then the boxes from top to bottom.
    QPushButton* ok = m_ui->ButtonPanel1->button(QDialogButtonBox::Ok);
    QPushButton* cancel = m_ui->ButtonPanel1->button(QDialogButtonBox::Cancel);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, m_ui->feCurrentList);
    setTabOrder(m_ui->feCurrentList, m_ui->feStartList);
    setTabOrder(m_ui->feStartList, m_ui->feExitList);
    setTabOrder(m_ui->feExitList, m_ui->cbAutostart);
    ok->setFocus();
}

TfrmDLGSettings::~TfrmDLGSettings() = default;

TFileNameEdit* TfrmDLGSettings::feCurrentList() const
{
    return m_ui->feCurrentList;
}

TFileNameEdit* TfrmDLGSettings::feStartList() const
{
    return m_ui->feStartList;
}

TFileNameEdit* TfrmDLGSettings::feExitList() const
{
    return m_ui->feExitList;
}

QCheckBox* TfrmDLGSettings::cbAutostart() const
{
    return m_ui->cbAutostart;
}
