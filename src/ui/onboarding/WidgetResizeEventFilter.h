#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps a child widget centred over the watched widget as that one is resized. Installs itself
// on the watched widget; never consumes an event.
class WidgetResizeEventFilter final : public QObject
{
    Q_OBJECT
public:
    explicit WidgetResizeEventFilter(QWidget *widget);

    // Null: nothing is kept centred.
    void setChild(QWidget *child);
    void update();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_child;
};
