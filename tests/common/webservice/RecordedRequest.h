#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

// One request as the web-service stand-in received it.
struct RecordedRequest
{
    int connection = 0; // the connection it came on, numbered from 1 in order of acceptance
    QByteArray method;
    QByteArray target; // path and query as sent, percent-encoded
    QByteArray version;
    QString path; // as sent, percent-encoded
    QList<QPair<QString, QString>> queryItems; // decoded, in the order sent
    QList<QPair<QByteArray, QByteArray>> headers; // names as sent, in the order sent
    QByteArray body; // a chunked body decoded

    // The first value of the header, its name compared without letter case; empty when absent.
    QByteArray header(QByteArrayView name) const
    {
        for (const auto &header : headers) {
            if (QByteArrayView(header.first).compare(name, Qt::CaseInsensitive) == 0)
                return header.second;
        }
        return {};
    }
    bool hasHeader(QByteArrayView name) const
    {
        for (const auto &header : headers) {
            if (QByteArrayView(header.first).compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
};
