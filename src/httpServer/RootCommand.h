#pragma once

#include "HttpCommand.h"

#include <QPointer>

class QWidget;

// The routes every running instance serves: who it is, and the hand-over of a second start.
// The instance raises its own window on activateRequested; no other process is asked to.
class RootCommand final : public HttpCommand
{
    Q_OBJECT
public:
    // The window is not owned; its native id is reported, 0 once it is gone.
    explicit RootCommand(QWidget *window, QObject *parent = nullptr);
    ~RootCommand() override;

    QList<Route> routes() override;

Q_SIGNALS:
    void linkPosted(const QString &link);
    void activateRequested();

private:
    QHttpServerResponse info() const;
    QHttpServerResponse open(const QHttpServerRequest &request);
    QHttpServerResponse activate();

    QPointer<QWidget> m_window;
};
