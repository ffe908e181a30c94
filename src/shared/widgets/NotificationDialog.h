#pragma once

#include <shared/Notification.h>
#include <shared/NotificationView.h>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <functional>

class QLabel;
class ThrobberWidget;

// The extra widgets a view shows with a notification: those its factories make for the view,
// then the notification's own widgets, lent to the view as its children.
QList<QWidget *> showNotificationWidgets(const Notification &notification, QWidget *view);
// A view lets go of an extra widget: a notification's own goes back to it, hidden and without a
// parent, unless another view borrowed it since; one made for the view is deleted.
void letGoOfNotificationWidget(QWidget *widget, const QWidget *view);

// A small dialog that shows one notification: its text and, while it is busy, a throbber.
// It cannot be closed while the notification is busy.
class NotificationDialog final : public QDialog, public NotificationView
{
    Q_OBJECT
public:
    NotificationDialog(QSharedPointer<Notification> notification, QWidget *parent);
    ~NotificationDialog() override;

    QSharedPointer<Notification> currentNotification() const override { return m_notification; }
    void addNotification(QSharedPointer<Notification> notification) override;
    void dismissNotification() override;

    // When set, the dialog shows itself while the notification is busy and hides otherwise.
    bool showOnBusy() const { return m_showOnBusy; }
    void setShowOnBusy(bool showOnBusy) { m_showOnBusy = showOnBusy; }

    // Shows text in a modal dialog with a running throbber until sender emits signal (true)
    // or timeoutMs milliseconds pass (false).
    template <typename Func>
    static bool showWaitingDialog(QWidget *parent, const QString &text,
        const typename QtPrivate::FunctionPointer<Func>::Object *sender, Func signal, int timeoutMs)
    {
        return showWaitingDialog(
            parent, text,
            [sender, signal](QDialog *dialog) {
                return QObject::connect(sender, signal, dialog, &QDialog::accept);
            },
            timeoutMs);
    }
    // The same with a signal signature as SIGNAL() makes it.
    static bool showWaitingDialog(QWidget *parent, const QString &text, QObject *sender,
        const char *signal, int timeoutMs);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape rejects a dialog without asking closeEvent: refused the same way while busy.
    void keyPressEvent(QKeyEvent *event) override;

private Q_SLOTS:
    void notificationTextChanged(QString text);
    void notificationBusyChanged(bool busy);

private:
    // Replaces the extra widgets on show with those of the current notification.
    void showExtraWidgets();
    static bool showWaitingDialog(QWidget *parent, const QString &text,
        const std::function<QMetaObject::Connection(QDialog *)> &connectSignal, int timeoutMs);

    QSharedPointer<Notification> m_notification;
    ThrobberWidget *m_throbberWidget;
    QLabel *m_textLabel;
    QList<QPointer<QWidget>> m_extraWidgets;
    bool m_showOnBusy = false;
};
