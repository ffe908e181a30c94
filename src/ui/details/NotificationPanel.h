#pragma once

#include <QWidget>

class QPaintEvent;

// The look every notice above the metadata editor shares: the notification background with a
// bottom border line and dark text.
class NotificationPanel : public QWidget
{
    Q_OBJECT
public:
    explicit NotificationPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
