#pragma once

#include <data/records/Document.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

class RemoteDataStore;

// The description of documents to be sent by e-mail that the web service's e-mail page is
// posted: the recipient, the documents in the JSON API's document form with their server ids,
// files and annotations, and the number of annotations. GUI thread.
class SendEmailDocumentsSerializer final
{
public:
    SendEmailDocumentsSerializer() = delete;

    // Without a store, no document or group has a server id and no annotation is counted.
    static QString toJson(const QList<Document::Pointer> &documents, const QString &recipient,
        RemoteDataStore *store);

    // JSON text of a value of nested maps and lists, keys in sorted order, indented by four
    // blanks. 64-bit integers are written with all their digits: the service's ids use the
    // whole unsigned range, where a double would round them.
    static QByteArray variantToJson(const QVariant &value);
};
