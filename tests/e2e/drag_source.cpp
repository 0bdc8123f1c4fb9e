// pondrel - tray launcher. SPDX-License-Identifier: MIT
// A file manager's part in a drag, for the end-to-end drop test: a small window titled
// "pondrel drag source" at the screen's top left; a press on it drags the paths given on
// the command line as a URI list (an argument with "://" in it goes as the URL it is). It reports on standard output,
// line by line: "dragging" once the drag runs, "action N" whenever the target's answer changes (1 copy: the target
// takes it), and "ended N" with the drop's action when the drag is over. It stays until it
// is ended: the target fetches the dropped data from it after the drop.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {
void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class TDragSource final : public QWidget {
public:
    explicit TDragSource(QStringList paths)
        : m_paths(std::move(paths))
    {
        setWindowTitle(QStringLiteral("pondrel drag source"));
        setGeometry(0, 0, 160, 80);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* uris = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : m_paths)
            urls.append(path.contains(QLatin1String("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
        uris->setUrls(urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(uris);
        connect(drag, &QDrag::actionChanged, this,
            [](Qt::DropAction action) { say("action " + QByteArray::number(int(action))); });
        say("dragging");
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        say("ended " + QByteArray::number(int(done)));
    }

private:
    QStringList m_paths;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TDragSource source(QApplication::arguments().mid(1));
    source.show();
    return app.exec();
}
