#pragma once

#include "StandInReply.h"

#include <QByteArray>
#include <QDomElement>
#include <QList>
#include <QString>

// Answers of the web service's XML API as the stand-in sends them. Every answer's root is
// "m:<method><Object>Result" (method "get", object "documents": "m:getDocumentsResult") with
// xmlns:m declared. A clash names its UUIDs in "m:uuids/m:uuid" (the service's error documents
// have no element of their own for them; the client, the tests and the stand-in agree on this,
// and the client does without them when a service names none).
namespace XmlApiAnswers {

inline QByteArray ns()
{
    return QByteArrayLiteral("https://www.quillery.org/api");
}

// "get", "documents" -> "m:getDocumentsResult".
inline QByteArray rootName(const QByteArray &method, const QByteArray &object)
{
    QByteArray capitalised = object;
    if (!capitalised.isEmpty())
        capitalised[0] = QChar::toUpper(uchar(capitalised[0]));
    return "m:" + method + capitalised + "Result";
}

// The answer to object/method.xml holding inner (already XML) in its root.
inline QByteArray result(const QByteArray &method, const QByteArray &object,
    const QByteArray &inner = {})
{
    const QByteArray root = rootName(method, object);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " xmlns:m=\"" + ns() + "\">"
        + inner + "</" + root + ">\n";
}

inline QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

struct Error
{
    QByteArray type; // as sent, in any case ("OVERQUOTA", "uuidclash")
    QString message;
    QString debugMessage;
    QByteArray requestUploadMethod; // "PUT", "POST": adds m:requestUpload with that method
    QList<QByteArray> documentIds; // m:documents/m:document/m:id
    QList<QByteArray> uuids; // m:uuids/m:uuid
};

inline QByteArray errorDocument(const Error &error)
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<m:error xmlns:m=\"" + ns()
        + "\">";
    if (!error.type.isNull())
        body += "<m:type>" + error.type + "</m:type>";
    if (!error.message.isNull())
        body += "<m:message>" + escaped(error.message) + "</m:message>";
    if (!error.debugMessage.isNull())
        body += "<m:debugMessage>" + escaped(error.debugMessage) + "</m:debugMessage>";
    if (!error.requestUploadMethod.isEmpty())
        body += "<m:requestUpload m:method=\"" + error.requestUploadMethod + "\"/>";
    if (!error.documentIds.isEmpty()) {
        body += "<m:documents>";
        for (const QByteArray &id : error.documentIds)
            body += "<m:document><m:id>" + id + "</m:id></m:document>";
        body += "</m:documents>";
    }
    if (!error.uuids.isEmpty()) {
        body += "<m:uuids>";
        for (const QByteArray &uuid : error.uuids)
            body += "<m:uuid>" + uuid + "</m:uuid>";
        body += "</m:uuids>";
    }
    return body + "</m:error>\n";
}

inline QByteArray fatalError(const QString &message)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fatalerror msg=\"" + escaped(message)
        + "\"/>\n";
}

inline StandInReply ok(const QByteArray &body)
{
    return StandInReply::ok(body, "application/xml");
}

inline StandInReply failed(int status, const Error &error)
{
    StandInReply reply = StandInReply::withStatus(status, errorDocument(error));
    reply.headers.append({ QByteArray("Content-Type"), QByteArray("application/xml") });
    return reply;
}

// The element's child elements, in their order: what a request document holds.
inline QList<QDomElement> childElements(const QDomElement &parent)
{
    QList<QDomElement> children;
    for (QDomElement child = parent.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        children.append(child);
    return children;
}

} // namespace XmlApiAnswers
