// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uTrayIcon.h"

#include "forms/uIcons.h"
#include "platform/uTrayHost.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

TTrayIcon::TTrayIcon(QMenu* menu, const QString& toolTip, int standInWaitMs, QWidget* window)
    : QObject(window)
    , m_window(window)
    , m_menu(menu)
    , m_toolTip(toolTip)
    , m_watch(new platform::TTrayHostWatch(this))
    , m_standInWait(new QTimer(this))
{
    m_standInWait->setSingleShot(true);
    m_standInWait->setInterval(standInWaitMs);
    connect(m_standInWait, &QTimer::timeout, this, [this] { setStandIn(true); });
    connect(m_watch, &platform::TTrayHostWatch::changed, this,
        [this] { hostsChanged(m_watch->statusNotifierHost(), m_watch->embeddingHost()); });
    hostsChanged(m_watch->statusNotifierHost(), m_watch->embeddingHost());
}

void TTrayIcon::hostsChanged(bool statusNotifier, bool embedding)
{
    if (!m_icon && (statusNotifier || embedding))
        createIcon(statusNotifier);
    // The icon stays with the kind of host Qt chose when it was made.
    const bool hosted = m_icon && (m_onDBus ? statusNotifier : embedding);
    if (hosted) {
        m_standInWait->stop();
        setStandIn(false);
    } else if (!m_standIn && !m_standInWait->isActive()) {
        m_standInWait->start();
    }
}

void TTrayIcon::createIcon(bool onDBus)
{
    m_onDBus = onDBus;
    m_gnomeShellHost.reset();
    m_icon = new QSystemTrayIcon(PondrelAppIcon(), m_window);
    m_icon->setObjectName(QStringLiteral("sysTray"));
    m_icon->setToolTip(m_toolTip);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Queued: on D-Bus the host's call is answered before the editor's modal loop runs.
        if (reason == QSystemTrayIcon::DoubleClick || (m_onDBus && reason == QSystemTrayIcon::Trigger))
            QMetaObject::invokeMethod(this, &TTrayIcon::editorRequested, Qt::QueuedConnection);
    });
    m_icon->show();
    // Made before the watch had asked the bus (beside an XEmbed tray), the icon may have
    // gone to a StatusNotifierItem host: Qt then exports its menu.
    m_onDBus = m_onDBus || m_menu->platformMenu() != nullptr;
}

bool TTrayIcon::gnomeShellHost()
{
    if (!m_gnomeShellHost)
        m_gnomeShellHost = m_onDBus && platform::TTrayHostWatch::statusNotifierHostIsGnomeShell();
    return *m_gnomeShellHost;
}

void TTrayIcon::setStandIn(bool wanted)
{
    if (wanted == m_standIn)
        return;
    m_standIn = wanted;
    emit standInWanted(wanted);
}
