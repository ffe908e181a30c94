#pragma once

#include "JSGeneral.h"

#include <QPointer>
#include <QString>

class RemoteDataStore;

// The script object of pages that follow the library's synchronisation: after a synchronisation
// the page's own callback runs again.
class JSDataStore : public JSGeneral
{
    Q_OBJECT
public:
    explicit JSDataStore(QObject *parent);

    // May be null; held weakly.
    void setRemoteDataStore(RemoteDataStore *store);
    RemoteDataStore *remoteDataStore() const;
    QString postSyncCallback() const { return m_postSyncCallback; }
    void setPostSyncCallbackEnabled(bool enabled) { m_postSyncCallbackEnabled = enabled; }

public Q_SLOTS:
    // The page names a function of its own to run after each synchronisation; anything but a
    // plain (dotted) function name is refused, since the name becomes script.
    bool setPostSyncCallback(const QString &functionName);

Q_SIGNALS:
    void triggerPostSyncCallback(QString script);

private:
    void synchronising(bool running);

    QPointer<RemoteDataStore> m_remoteDataStore;
    QString m_postSyncCallback;
    bool m_postSyncCallbackEnabled = true;
};
