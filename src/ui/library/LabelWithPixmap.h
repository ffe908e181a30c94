#pragma once

#include <shared/NotificationView.h>

#include <QSharedPointer>
#include <QWidget>

class LabelWithoutContextMenu;
class Notification;
class QHBoxLayout;
class QLabel;

// A one-line notice above a view: an icon and a word-wrapped text whose links go to the
// notification's own handler.
class LabelWithPixmap : public QWidget, public NotificationView
{
    Q_OBJECT
public:
    explicit LabelWithPixmap(QWidget *parent = nullptr);
    ~LabelWithPixmap() override;

    // notification must not be null.
    void addNotification(QSharedPointer<Notification> notification) override;
    // Empties the text and the icon; the notification stays current.
    void dismissNotification() override;
    QSharedPointer<Notification> currentNotification() const override;
    QString text() const;
    // The separator line along the top edge, drawn under the Mac look only.
    void setDrawTopBorderOnMac(bool draw);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LabelWithoutContextMenu *m_textLabel;
    QLabel *m_iconLabel;
    QHBoxLayout *m_layout;
    QSharedPointer<Notification> m_notification;
    bool m_drawTopBorderOnMac = true;
};
