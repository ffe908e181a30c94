#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

// Deals with a link and says so, or declines it. Handlers are combined into ordered chains.
class GenericLinkHandler : public QObject
{
    Q_OBJECT
public:
    enum Result {
        Invalid = -1,
        Ignored = 0,
        Handled = 1,
    };
    Q_ENUM(Result)

    explicit GenericLinkHandler(QObject *parent);

    // Invalid for a URL that is not valid, else Ignored.
    virtual int handle(const QUrl &url);
    int handle(const QString &link);

    // A command-line argument as a URL: paths and bare file names become file URLs.
    static QUrl linkFromUrlOrFile(const QString &text);
    // Handled as soon as one handler handles the URL, else Ignored (never Invalid).
    static int tryHandlers(const QUrl &url, const QList<GenericLinkHandler *> &handlers);
};
