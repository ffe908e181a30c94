#pragma once

#include "RecordedRequest.h"

#include <QString>

// What a service written from the API's description alone takes of a request, and nothing more:
// the standard query items, the body's headers, the verb, and request documents whose elements,
// attributes and values have the names, order and forms the API gives them. A service of another
// make may refuse anything else with 400; the sync service stand-in does so when told to.
namespace StrictRequests {

// Why the service would refuse the request to route ("documents/update", "files/download"), as
// the message of its 400; empty when the request is one the API describes.
QString fault(const QString &route, const RecordedRequest &request);

} // namespace StrictRequests
