// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uLaunchMenu.h"

#include "tasks/uTaskList.h"

#include <QAction>
#include <QMenu>
#include <QProxyStyle>

#include <utility>

namespace {
// A menu taller than the screen scrolls instead of spreading into screen-wide columns.
class TScrollingMenuStyle final : public QProxyStyle {
public:
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// At most MaxCaptionLength characters, the middle given up for "…"; a character made of
// two UTF-16 units is never cut in half.
QString shortened(const QString& name, int maxLength)
{
    if (name.size() <= maxLength)
        return name;
    qsizetype head = (maxLength - 1) / 2;
    qsizetype tail = maxLength - 1 - head;
    if (name.at(head - 1).isHighSurrogate())
        --head;
    if (name.at(name.size() - tail).isLowSurrogate())
        --tail;
    return name.left(head) + QChar(0x2026) + name.right(tail);
}
} // namespace

TLaunchMenu::TLaunchMenu(QMenu* popMain, QAction* mnuLaunch, std::function<void(QString)> runScript)
    : QObject(popMain)
    , m_menu(new QMenu(popMain))
    , m_style(new TScrollingMenuStyle)
    , m_run(std::move(runScript))
{
    m_style->setParent(this);
    m_menu->setStyle(m_style);
    m_menu->setToolTipsVisible(true);
    mnuLaunch->setMenu(m_menu);
    m_placeholder = m_menu->addAction(QStringLiteral("mnuLaunchItem"));
    m_placeholder->setObjectName(QStringLiteral("mnuLaunchItem"));
    m_placeholder->setVisible(false);
    // One connection serves every entry: each carries its script path as its data.
    connect(m_menu, &QMenu::triggered, this, [this](QAction* entry) { launch(entry); });
    // Opened while it holds only the invisible placeholder, Qt 6.4 gives the submenu a
    // 0 x 0 window and marks it as out of the window system's range. Filled while hidden,
    // it keeps that mark, and Qt never maps it again: the first list's tasks would not show
    // until the next start. The size is worked out anew at every opening.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { m_menu->setAttribute(Qt::WA_OutsideWSRange, false); });
}

TLaunchMenu::~TLaunchMenu()
{
    // The menu does not own its style, which goes with this object.
    if (m_menu)
        m_menu->setStyle(nullptr);
    // Retired entries are still the menu's children and go with it.
}

int TLaunchMenu::count() const
{
    return int(m_entries.size()) + (m_placeholder ? 1 : 0);
}

void TLaunchMenu::setEntryIcon(const QIcon& icon)
{
    m_entryIcon = icon;
    for (QAction* entry : std::as_const(m_entries))
        entry->setIcon(icon);
}

QString TLaunchMenu::caption(const QString& name, Shown shown)
{
    // A tab would push the rest of the name into the shortcut column.
    QString text = shortened(name, MaxCaptionLength).replace(u'\t', u' ');
    // Qt turns "&&" into "&" on the way to D-Bus too, but leaves "_" as it is.
    text.replace(u'&', QStringLiteral("&&"));
    if (shown == Shown::ByDBusMenu) {
        text.replace(u'_', QStringLiteral("__"));
    } else if (shown == Shown::ByGnomeShell) {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text.at(i) == u'_' && text.at(i + 1) != u'_') {
                text.insert(i, u'_');
                break;
            }
        }
    }
    return text;
}

void TLaunchMenu::setEntry(QAction* entry, const TTask& task) const
{
    // Each setter does nothing for an unchanged value, so refilling an unchanged list
    // sends no updates to the menu.
    entry->setText(caption(task.name, m_shown));
    entry->setToolTip(task.name.size() > MaxCaptionLength ? task.name : QString());
    entry->setData(task.scriptPath);
}

void TLaunchMenu::fill(const QList<TTask>& tasks)
{
    dropPlaceholder();
    const qsizetype kept = qMin(m_entries.size(), tasks.size());
    for (qsizetype i = 0; i < kept; ++i)
        setEntry(m_entries.at(i), tasks.at(i));
    removeEntriesFrom(tasks.size());

    QList<QAction*> added;
    added.reserve(tasks.size() - kept);
    for (qsizetype i = kept; i < tasks.size(); ++i) {
        auto* entry = new QAction(m_entryIcon, QString(), m_menu);
        setEntry(entry, tasks.at(i));
        added.append(entry);
    }
    m_menu->addActions(added);
    m_entries += added;

    m_names.resize(tasks.size());
    for (qsizetype i = 0; i < tasks.size(); ++i)
        m_names[i] = tasks.at(i).name;
}

void TLaunchMenu::followPresentation(bool gnomeShellHost)
{
    Shown shown = Shown::ByQt;
    if (m_menu->platformMenu())
        shown = gnomeShellHost ? Shown::ByGnomeShell : Shown::ByDBusMenu;
    if (shown == m_shown)
        return;
    m_shown = shown;
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_entries.at(i)->setText(caption(m_names.at(i), m_shown));
}

void TLaunchMenu::dropPlaceholder()
{
    if (!m_placeholder)
        return;
    m_menu->removeAction(m_placeholder);
    m_retired.append(std::exchange(m_placeholder, nullptr));
}

// From the end, where removing is cheapest. An entry may be the one whose launch is
// running: it goes only once every launch has returned.
void TLaunchMenu::removeEntriesFrom(qsizetype first)
{
    for (qsizetype i = m_entries.size() - 1; i >= first; --i) {
        m_menu->removeAction(m_entries.at(i));
        m_retired.append(m_entries.at(i));
    }
    m_entries.resize(qMin(first, m_entries.size()));
    if (m_runningLaunches == 0)
        qDeleteAll(std::exchange(m_retired, {}));
}

void TLaunchMenu::launch(QAction* entry)
{
    ++m_runningLaunches;
    m_run(entry->data().toString());
    if (--m_runningLaunches == 0) {
        // Still inside the outermost launch's activation: deleted once the event loop
        // takes over.
        for (QAction* retired : std::exchange(m_retired, {}))
            retired->deleteLater();
    }
}
