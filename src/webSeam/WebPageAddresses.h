#pragma once

#include <QUrl>
#include <QVariantMap>

class Account;

// The addresses the program's web views load, worked out without the web engine.
namespace WebPageAddresses {

// Each query item of url as name -> the value's UTF-8 bytes; a later item replaces an earlier
// one.
QVariantMap queryOptions(const QUrl &url);
// A page of the web service named by its path alone ("/clientcontent/..."), as an address on
// the account's server, without credentials; a full address is returned as it is.
QUrl webServiceUrl(const QUrl &url, const Account &account);

} // namespace WebPageAddresses
