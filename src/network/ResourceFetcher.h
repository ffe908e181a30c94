#pragma once

#include <QByteArray>

class QString;

// A source of resources that the program answers itself (local pages, files below a folder).
// read() runs on pool threads, several at a time: implementations are safe to call from any
// thread at once. Owned by whoever mounts it, never by the network layer.
class ResourceFetcher
{
public:
    struct Result
    {
        QByteArray data;
        QByteArray mimeType; // the Content-Type value; empty when none is given
        int status = 0; // an HTTP status; 0 when nothing was fetched
    };

    virtual ~ResourceFetcher() = default;
    virtual Result read(const QString &path) = 0;
};
