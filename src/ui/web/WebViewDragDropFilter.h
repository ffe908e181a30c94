#pragma once

#include <QObject>

class QMimeData;
class ViewDropHandler;

// Watches the drags over the web view it is installed on: a drag that no handler accepts never
// reaches the view; drops are reported before the view takes them.
class WebViewDragDropFilter : public QObject
{
    Q_OBJECT
public:
    explicit WebViewDragDropFilter(QObject *parent);

    // Not owned; none at first, and then every drag is refused.
    void setDropHandler(ViewDropHandler *handler) { m_dropHandler = handler; }

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void drop(const QMimeData *mimeData);
    // Something is dragged over the view (true) or left it (false).
    void hover(bool over);

private:
    ViewDropHandler *m_dropHandler = nullptr;
};
