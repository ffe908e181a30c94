#pragma once

#include "BenchUtils.h"

#include <common/webservice/RecordedRequest.h>

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QUrl>

// For the benchmarks that link the web-service stand-in of the tests.
namespace BenchUtils {

// A text between double quotes in a curl configuration file.
inline QByteArray curlQuoted(const QByteArray &text)
{
    QByteArray quoted = text;
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + quoted + '"';
}

// Replays the requests a stand-in recorded with one curl, in the same order and on one kept
// connection, against server ("http://127.0.0.1:PORT" or https); caFile, when given, is the
// authority curl trusts for https. Returns curl's wall time in ms, or -1.
inline double curlReplay(const QString &folder, const QUrl &server,
    const QList<RecordedRequest> &requests, const QString &caFile = {})
{
    const QString config = QDir(folder).filePath(QStringLiteral("curl-replay.txt"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    const QByteArray base = server.toEncoded(QUrl::StripTrailingSlash);
    bool first = true;
    for (const RecordedRequest &request : requests) {
        if (!first)
            file.write("next\n");
        first = false;
        file.write("url = " + curlQuoted(base + request.target) + '\n');
        file.write("output = \"/dev/null\"\n");
        if (!caFile.isEmpty())
            file.write("cacert = " + curlQuoted(QFile::encodeName(caFile)) + '\n');
        for (const QByteArray &name : { QByteArray("Authorization"), QByteArray("Content-Type") }) {
            const QByteArray value = request.header(name);
            if (!value.isEmpty())
                file.write("header = " + curlQuoted(name + ": " + value) + '\n');
        }
        if (request.method != "GET") {
            file.write("request = " + curlQuoted(request.method) + '\n');
            if (!request.body.isEmpty())
                file.write("data-binary = " + curlQuoted(request.body) + '\n');
        }
    }
    file.close();
    return runCurlConfig(config);
}

} // namespace BenchUtils
