// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uFileDrop.h"

#include "forms/uErrorReport.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

TFileDrop::TFileDrop(QWidget* target, Filter accepts, Receiver receive)
    : QObject(target)
    , m_accepts(std::move(accepts))
    , m_receive(std::move(receive))
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

QStringList TFileDrop::acceptedPaths(const QMimeData* data) const
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        if (m_accepts(path))
            paths.append(path);
    }
    return paths;
}

bool TFileDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (acceptedPaths(drag->mimeData()).isEmpty())
            return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = acceptedPaths(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        errorreport::Guarded([&] { m_receive(paths, drop->position().toPoint()); });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
