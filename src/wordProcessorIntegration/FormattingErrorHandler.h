#pragma once

#include <QPointer>
#include <QString>

class PluginServer;

// Reports a formatting failure to the user. citationIndex is the failing cluster's position
// counted from 0, or -1 when the failure concerns no single cluster.
class FormattingErrorHandler
{
public:
    virtual ~FormattingErrorHandler() = default;
    virtual void reportError(int citationIndex, const QString &message) = 0;
};

// Shows the failure in a message box through the plug-in server's windows; only logs when
// there are none.
class MessageBoxErrorHandler final : public FormattingErrorHandler
{
public:
    explicit MessageBoxErrorHandler(PluginServer *server);
    void reportError(int citationIndex, const QString &message) override;
    // "Problem formatting citation #n<p>message", n counted from 1.
    static QString messageText(int citationIndex, const QString &message);

private:
    QPointer<PluginServer> m_server;
};
