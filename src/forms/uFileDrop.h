// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPoint>
#include <QStringList>

#include <functional>

class QDragMoveEvent;
class QMimeData;
class QWidget;

// Files and folders dropped from a file manager onto a widget. What a drag carries is decided
// once, when it enters, from the names alone (no file-system calls while it moves): each
// entry is taken, passed over, or refused with a reason. A path with a line break and a URL
// that is no local file are refused here; the filter decides the rest. A drag with something
// taken or refused is accepted; on the drop the receiver gets the paths taken (native
// separators, in the drag's order) and the drop point in the widget's coordinates, and what
// was refused is reported once, after the drop. Any other drag (text, say) is left to the
// widget.
class TFileDrop final : public QObject {
public:
    // True takes the path; false refuses it with reason, or passes it over silently when
    // reason stays empty (a file of another kind, say).
    using Filter = std::function<bool(const QString& path, QString& reason)>;
    using Receiver = std::function<void(const QStringList& paths, const QPoint& at)>;

    // showsDropCaret: the target is a text editor, which shows where the paths would land by
    // its caret for a drag of text; it is shown each move as one (it has none for files).
    TFileDrop(QWidget* target, Filter accepts, Receiver receive, bool showsDropCaret = false);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The report of what a drop refused: one line per entry, the first few named.
    static QString RefusedMessage(const QStringList& refused);

private:
    void decide(const QMimeData* data);
    bool carriesSomething() const { return !m_paths.isEmpty() || !m_refused.isEmpty(); }
    void showCaret(QObject* watched, const QDragMoveEvent& drag);
    // Lets the widget see the event as if no filter were there.
    void forward(QObject* watched, QEvent* event);

    Filter m_accepts;
    Receiver m_receive;
    bool m_decided = false;
    bool m_showsDropCaret;
    bool m_forwarding = false;
    QStringList m_paths;
    QStringList m_refused; // one "name": reason line each
};
