#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Addresses of the installation's own web pages, as the web views load them.
namespace LocalContentUrl {

// The scheme the pages reach the local content under: the engine keeps "chrome" for its own.
QByteArray scheme();
// The local page at path, below the content's base folder.
QUrl of(const QString &path);
// Whether url names a local page of ours.
bool isLocal(const QUrl &url);

} // namespace LocalContentUrl
