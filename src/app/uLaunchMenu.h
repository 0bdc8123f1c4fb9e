// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QProxyStyle;
struct TTask;

// The "Launch" submenu of the tray menu: one entry per task, each holding its script path.
// The entries are changed in place, never the submenu itself: a tray host that shows the
// menu over D-Bus hears of added and removed entries only for a submenu it already knows.
class TLaunchMenu final : public QObject {
public:
    // The submenu of mnuLaunch, an entry of popMain; runScript gets a copy of the chosen entry's
    // script path.
    TLaunchMenu(QMenu* popMain, QAction* mnuLaunch, std::function<void(QString)> runScript);
    ~TLaunchMenu() override;

    QMenu* menu() const { return m_menu; }
    // Entries, the invisible placeholder included.
    int count() const;

    void setEntryIcon(const QIcon& icon);
    // Makes the entries those of the tasks, in order.
    void fill(const QList<TTask>& tasks);
    // Who shows the menu, and so how a caption must be written for the name to show as it
    // is: Qt's own menu; a tray host over D-Bus that reads labels by the menu protocol ("__"
    // for "_", a lone "_" marks the access key: KDE Plasma, GTK bars); GNOME Shell, which
    // drops only the first "_" that stands before another character.
    enum class Shown { ByQt, ByDBusMenu, ByGnomeShell };
    // Captions follow the way the menu is shown now; cheap when nothing changed.
    void followPresentation(bool gnomeShellHost);

    // Names longer than this are shortened in the middle; the whole name is the tooltip.
    static constexpr int MaxCaptionLength = 60;
    // The caption that shows the name as written.
    static QString caption(const QString& name, Shown shown);

private:
    void launch(QAction* entry);
    void setEntry(QAction* entry, const TTask& task) const;
    void dropPlaceholder();
    void removeEntriesFrom(qsizetype first);

    QPointer<QMenu> m_menu;
    QProxyStyle* m_style;
    std::function<void(QString)> m_run;
    QAction* m_placeholder = nullptr;
    QList<QAction*> m_entries;
    QList<QString> m_names;
    QIcon m_entryIcon;
    Shown m_shown = Shown::ByQt;
    int m_runningLaunches = 0; // launches whose scripts run, nested or not
    QList<QAction*> m_retired; // removed while a launch chosen among them may still run
};
