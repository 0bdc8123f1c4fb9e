// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uFileDrop.h"

#include "forms/uErrorReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

// Refused entries named in the report; the rest are counted.
constexpr qsizetype ListedRefusals = 10;

// A name as one line of the report: its line breaks show as the symbol for one.
QString OneLine(QString name)
{
    // The pair goes first, so that "a\r\nb" shows one symbol and not two.
    return name.replace(QLatin1String("\r\n"), QStringLiteral("\u21B5"))
        .replace(u'\n', u'\u21B5')
        .replace(u'\r', u'\u21B5');
}

// Both values go into one arg() call, so a "%2" inside a file name is not taken for the place of
// the reason.
QString RefusedLine(const QString& name, const QString& reason)
{
    //: One line of the report of a drop: what was not added, and why.
    return QCoreApplication::translate("TFileDrop", "\"%1\": %2").arg(OneLine(name), reason);
}

} // namespace

TFileDrop::TFileDrop(QWidget* target, Filter accepts, Receiver receive, bool showsDropCaret)
    : QObject(target)
    , m_accepts(std::move(accepts))
    , m_receive(std::move(receive))
    , m_showsDropCaret(showsDropCaret)
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

QString TFileDrop::RefusedMessage(const QStringList& refused)
{
    // A single refusal stays on one line. With 13, the first ten are named and "(and 3 more)"
    // closes the list.
    if (refused.size() == 1)
        return QCoreApplication::translate("TFileDrop", "Not added from the drop: %1").arg(refused.constFirst());
    QString message = QCoreApplication::translate(
        "TFileDrop", "%n of the dropped items were not added:", nullptr, int(refused.size()));
    for (const QString& line : refused.mid(0, ListedRefusals))
        message += QLatin1Char('\n') + line;
    if (refused.size() > ListedRefusals)
        message += QLatin1Char('\n')
            + QCoreApplication::translate("TFileDrop", "(and %n more)", nullptr, int(refused.size() - ListedRefusals));
    return message;
}

// Sorts the entries into m_paths and m_refused, starting from empty lists so that nothing of an
// earlier drag remains. A drag without URLs leaves both empty, which makes eventFilter() pass it
// to the widget.
void TFileDrop::decide(const QMimeData* data)
{
    m_decided = true;
    m_paths.clear();
    m_refused.clear();
    if (!data || !data->hasUrls())
        return;
    for (const QUrl& url : data->urls()) {
        // file://host/path names a file of another computer; Qt would make it //host/path.
        const bool local = url.isLocalFile()
            && (url.host().isEmpty() || url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0);
        if (!local) {
            m_refused.append(RefusedLine(
                url.toDisplayString(), QCoreApplication::translate("TFileDrop", "not a file on this computer")));
            continue;
        }
        // Converted before the filter runs, so the filter judges the same string the receiver
        // gets.
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        if (path.contains(u'\n') || path.contains(u'\r')) {
            m_refused.append(
                RefusedLine(path, QCoreApplication::translate("TFileDrop", "its name holds a line break")));
            continue;
        }
        // Fresh for each entry; a reason left from the one before would turn a silent pass into a
        // refusal.
        QString reason;
        if (m_accepts(path, reason))
            m_paths.append(path);
        else if (!reason.isEmpty())
            m_refused.append(RefusedLine(path, reason));
    }
}

void TFileDrop::showCaret(QObject* watched, const QDragMoveEvent& drag)
{
    if (!m_showsDropCaret)
        return;
    QMimeData text;
    text.setText(QStringLiteral(" "));
    QDragMoveEvent move(drag.position().toPoint(), drag.possibleActions(), &text, drag.buttons(), drag.modifiers());
    forward(watched, &move);
}

void TFileDrop::forward(QObject* watched, QEvent* event)
{
    m_forwarding = true;
    QCoreApplication::sendEvent(watched, event);
    m_forwarding = false;
}

bool TFileDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (m_forwarding)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
        decide(static_cast<QDragEnterEvent*>(event)->mimeData());
        [[fallthrough]];
    case QEvent::DragMove: {
        // After a leave the lists still hold the old drag, so they count only while m_decided is
        // set.
        if (!m_decided || !carriesSomething())
            return false;
        auto* drag = static_cast<QDragMoveEvent*>(event);
        showCaret(watched, *drag);
        // The answer is a copy even where the source proposes a move, as the receiver is only
        // given paths.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::DragLeave:
        m_decided = false;
        return false; // the widget takes its drop caret away
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Normally the decision made on entry still stands; the entries are judged here only if
        // there is none.
        if (!m_decided)
            decide(drop->mimeData());
        m_decided = false;
        if (!carriesSomething())
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The widget was shown text moves but never gets this drop, so a leave event ends the drag
        // for it before the receiver runs.
        if (m_showsDropCaret) {
            QDragLeaveEvent leave;
            forward(watched, &leave);
        }
        if (!m_paths.isEmpty())
            errorreport::Guarded([&] { m_receive(m_paths, drop->position().toPoint()); });
        // Reported once the drop is over: a message box now would hold the drag source.
        if (!m_refused.isEmpty()) {
            // Built now and captured by value, since another drag may refill m_refused before the
            // timer fires.
            const QString message = RefusedMessage(m_refused);
            QTimer::singleShot(0, this, [message] { errorreport::ShowError(message); });
        }
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
