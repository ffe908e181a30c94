#pragma once

#include <shared/Notification.h>

#include <QString>

// The first error of a synchronisation run, with what the user can do about it: sign in
// again, check the connection settings, read the details. Where it is shown depends on its
// severity: 0 for errors the store cannot turn into advice, 1 for errors that stop the run,
// 2 for errors after which the run goes on.
class SyncNotification : public Notification
{
    Q_OBJECT
public:
    enum MessageType { WrongLogin = 0, ConnectionSettings = 1, SyncConflict = 2, Unknown = 3 };

    SyncNotification(SyncNotification::MessageType type, const QString &text,
        const QString &detailsText, int severity);

    MessageType type() const { return m_type; }
    QString detailsText() const { return m_detailsText; }
    int severity() const { return m_severity; }

public Q_SLOTS:
    void trigger(int id) override;

Q_SIGNALS:
    void showConnectionSettings();
    void showSignIn();
    void showDetails(QString details);

private:
    MessageType m_type;
    QString m_detailsText;
    int m_severity;
};
