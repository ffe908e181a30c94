#pragma once

#include <QWidget>

// A plain container that reports presses on itself and on children that ignore them.
class ClickableWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit ClickableWidget(QWidget *parent, Qt::WindowFlags flags = {});

Q_SIGNALS:
    void mousePressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
