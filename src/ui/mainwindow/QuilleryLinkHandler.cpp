#include "QuilleryLinkHandler.h"

#include <data/records/LocalFileLinkHandler.h>
#include <shared/DebugLog.h>

using namespace Qt::StringLiterals;

QuilleryLinkHandler::QuilleryLinkHandler(QObject *parent)
    : GenericLinkHandler(parent)
{
}

void QuilleryLinkHandler::addOpenUrlHandler(GenericLinkHandler *handler)
{
    LOG_ASSERT(handler, return );
    m_openUrlHandlers.append(handler);
}

int QuilleryLinkHandler::handle(const QUrl &url)
{
    if (url.scheme() != u"quillery"_s)
        return Ignored;
    const QString host = url.host();
    if (host == u"open-url"_s)
        return handleOpenUrl(url);

    using Signal = void (QuilleryLinkHandler::*)(QUrl);
    static constexpr struct {
        QStringView host;
        Signal signal;
    } hostSignals[] = {
        {u"import", &QuilleryLinkHandler::importRequested},
        {u"signin", &QuilleryLinkHandler::signInRequested},
        {u"settings", &QuilleryLinkHandler::settingsRequested},
        {u"library", &QuilleryLinkHandler::libraryRequested},
        {u"install", &QuilleryLinkHandler::installRequested},
        {u"group", &QuilleryLinkHandler::groupRequested},
        {u"csl", &QuilleryLinkHandler::cslRequested},
    };
    for (const auto &entry : hostSignals) {
        if (host == entry.host) {
            Q_EMIT(this->*entry.signal)(url);
            return Handled;
        }
    }
    LOG_STANDARD << "Unsupported Quillery link type" << host << "in URL" << url.toString();
    return Invalid;
}

int QuilleryLinkHandler::handleOpenUrl(const QUrl &url) const
{
    // Anyone can write such a link (a web page, another process), so the local-file handler is
    // told that the link came from outside; otherwise the same rule as tryHandlers().
    const QUrl embedded(url.fragment(QUrl::FullyDecoded));
    for (GenericLinkHandler *handler : m_openUrlHandlers) {
        auto *localFileHandler = qobject_cast<LocalFileLinkHandler *>(handler);
        const int result = localFileHandler
            ? localFileHandler->handle(embedded, LocalFileLinkHandler::Origin::Outside)
            : handler->handle(embedded);
        if (result == Handled)
            return Handled;
    }
    return Ignored;
}
