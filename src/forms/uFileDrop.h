// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPoint>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

// Files and folders dropped from a file manager onto a widget. A drag is taken when some of
// its local files pass the filter; they reach the receiver with native separators, in the
// drag's order, with the drop point in the widget's coordinates. Any other drag (text, say)
// is left to the widget.
class TFileDrop final : public QObject {
public:
    using Filter = std::function<bool(const QString& path)>;
    using Receiver = std::function<void(const QStringList& paths, const QPoint& at)>;

    TFileDrop(QWidget* target, Filter accepts, Receiver receive);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList acceptedPaths(const QMimeData* data) const;

    Filter m_accepts;
    Receiver m_receive;
};
