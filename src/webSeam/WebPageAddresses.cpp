/*
 * Turns addresses into what the web views load: a query into an option map, and a bare service
 * path into a full address on the account's server.
 */
#include "WebPageAddresses.h"

#include <network/QuilleryWebQueryFactory.h>
#include <shared/Account.h>

#include <QUrlQuery>

QVariantMap WebPageAddresses::queryOptions(const QUrl &url)
{
    QVariantMap options;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto &item : items)
        options.insert(item.first, item.second.toUtf8());
    return options;
}

QUrl WebPageAddresses::webServiceUrl(const QUrl &url, const Account &account)
{
    if (!url.isRelative())
        return url;
    // The factory is given the path alone, so query and fragment are put back below, still
    // encoded: decoded, the %26 in "?q=a%26b" would split the value.
    QUrl result = QuilleryWebQueryFactory::createRequest(url.path(), account, {}, {}, {}, {},
        QuilleryWebQueryFactory::NoStandardParameters | QuilleryWebQueryFactory::NoAuthorization)
                      .url();
    if (url.hasQuery())
        result.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    if (url.hasFragment())
        result.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return result;
}
