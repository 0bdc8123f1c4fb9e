// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uFileNameEdit.h"

#include "forms/uIcons.h"
#include "forms/uSharedDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

#include <limits>

namespace {
constexpr int BrowseButtonWidth = 22;
}

TFileNameEdit::TFileNameEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_browseButton(new QToolButton(this))
{
    setMaxLength(std::numeric_limits<int>::max());

    m_browseButton->setObjectName(QStringLiteral("btnBrowse"));
    m_browseButton->setAutoRaise(true);
    m_browseButton->setFocusPolicy(Qt::NoFocus);
    m_browseButton->setCursor(Qt::PointingHandCursor);
    m_browseButton->setIcon(ThemedIcon(QStringLiteral("document-open")));
    m_browseButton->setToolTip(tr("Browse (Alt+Down)"));
    m_browseButton->setAccessibleName(tr("Browse"));
    m_browseButton->setFixedWidth(BrowseButtonWidth);
    m_browseButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    // The button sits inside the box's frame; the text stops short of it.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, frame, frame, frame);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(m_browseButton);
    setTextMargins(0, 0, BrowseButtonWidth, 0);

    connect(m_browseButton, &QToolButton::clicked, this, [this] {
        setFocus(Qt::MouseFocusReason);
        browse();
    });
    // The button stays out of the focus order; from the keyboard the box opens the dialog
    // itself, with the keys that open a combo box's list.
    for (const QKeySequence& key : { QKeySequence(Qt::ALT | Qt::Key_Down), QKeySequence(Qt::Key_F4) }) {
        auto* shortcut = new QShortcut(key, this, this, &TFileNameEdit::browse);
        shortcut->setContext(Qt::WidgetShortcut);
    }
    setAccessibleDescription(tr("Alt+Down or F4 opens the browse dialog"));
}

TFileNameEdit::~TFileNameEdit() = default;

void TFileNameEdit::setFileName(const QString& fileName)
{
    setText(fileName);
}

void TFileNameEdit::setCaption(const QString& label)
{
    // trimmed() takes U+00A0 and U+202F too, the spaces French puts before a colon.
    QString caption = label.trimmed();
    if (caption.endsWith(u':') || caption.endsWith(u'\uff1a'))
        caption = caption.chopped(1).trimmed();
    setAccessibleName(caption);
    m_browseButton->setAccessibleName(tr("Browse for %1").arg(caption));
}

void TFileNameEdit::browse()
{
    QFileDialog dialog(window(), m_dialogTitle);
    dialog.setObjectName(QStringLiteral("dlgBrowse"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, !UseNativeFileDialogs());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    if (!m_filter.isEmpty())
        dialog.setNameFilter(QtFileFilter(m_filter));
    dialog.setDefaultSuffix(m_defaultExt);
    // Start where the current file is, when its folder exists.
    if (!text().isEmpty()) {
        const QFileInfo current(text());
        if (current.absoluteDir().exists()) {
            dialog.setDirectory(current.absolutePath());
            if (!current.fileName().isEmpty())
                dialog.selectFile(current.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    setFileName(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}
