#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

// Reports that a drag has rested over a widget: 200 ms after the drag entered, if the left
// button alone is still held and the pointer is inside the widget's contents. The filter is a
// child of the widget and installs itself on it.
class HoverFilter : public QObject
{
    Q_OBJECT
public:
    explicit HoverFilter(QWidget *widget);

    bool eventFilter(QObject *object, QEvent *event) override;

Q_SIGNALS:
    void hovered();

private Q_SLOTS:
    void checkEmitHovered();

private:
    QTimer m_timer;
    QWidget *m_widget;
};
