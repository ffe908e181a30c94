#include "RemoteAnnotationsProxy.h"

#include <xmlapi/DomUtils.h>
#include <xmlapi/XmlApiAnnotation.h>

#include <QMap>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString TagItem = u"methodTag"_s;
const QString GetMethod = u"get"_s;
const QString ChangeMethod = u"change"_s;

QMap<QString, QString> tagQuery(const QString &tag)
{
    return { { TagItem, tag } };
}

QString tagOf(const QString &urlString)
{
    return QUrlQuery(QUrl::fromEncoded(urlString.toLatin1())).queryItemValue(TagItem);
}

QList<RemoteAnnotation> readAnnotations(const QDomElement &parent, const QString &name)
{
    QList<RemoteAnnotation> annotations;
    const QList<QDomElement> elements = DomUtils::getChildElementsByName(parent, name);
    annotations.reserve(elements.size());
    for (const QDomElement &element : elements)
        annotations.append(XmlApiAnnotation::fromDomElement(element));
    return annotations;
}

QDomElement listElement(QDomDocument document, const QString &name,
    const QList<RemoteAnnotation> &annotations, XmlApiObject::SerializationType type)
{
    QDomElement list = document.createElement(u"m:"_s + name + u"Annotations"_s);
    for (const RemoteAnnotation &annotation : annotations)
        list.appendChild(XmlApiAnnotation::toDomElement(annotation, document, type));
    return list;
}

} // namespace

RemoteAnnotationsProxy::RemoteAnnotationsProxy(const Account &account, QObject *parent)
    : RemoteObjectsProxy(u"annotations"_s, account, parent)
{
}

QDomElement RemoteAnnotationsProxy::toDomElement(const QString &name,
    const QList<RemoteAnnotation> &annotations, XmlApiObject::SerializationType type)
{
    // A node does not keep its document: the element's own would be gone with this call, and
    // the element handed out would name freed memory as its owner. One document a thread owns
    // the elements made here; those given out are freed with their last handle.
    thread_local QDomDocument owner(u"annotations"_s);
    return listElement(owner, name, annotations, type);
}

QDomDocument RemoteAnnotationsProxy::generateAnnotationsXml(const QString &name,
    const QList<RemoteAnnotation> &annotations, XmlApiObject::SerializationType type)
{
    QDomDocument document;
    QDomElement root = document.createElementNS(apiLocation(), u"m:changeAnnotations"_s);
    document.appendChild(root);
    root.appendChild(listElement(document, name, annotations, type));
    return document;
}

void RemoteAnnotationsProxy::getIds()
{
    methodCall(GetMethod, QByteArray(), tagQuery(u"getIds"_s), QString(), QVariant(),
        HttpMethods::HttpDefault);
}

void RemoteAnnotationsProxy::get(const QList<RemoteAnnotation> &annotations)
{
    QDomDocument document;
    QDomElement root = document.createElementNS(apiLocation(), u"m:getAnnotations"_s);
    document.appendChild(root);
    for (const RemoteAnnotation &annotation : annotations)
        root.appendChild(
            XmlApiAnnotation::toDomElement(annotation, document, XmlApiObject::IdentifiersOnly));
    methodCall(
        GetMethod, document, tagQuery(u"get"_s), QString(), QVariant(), HttpMethods::HttpDefault);
}

void RemoteAnnotationsProxy::create(const QList<RemoteAnnotation> &annotations)
{
    annotationsWriteMethodCall(u"create"_s, annotations, XmlApiObject::FullContent);
}

void RemoteAnnotationsProxy::update(const QList<RemoteAnnotation> &annotations)
{
    annotationsWriteMethodCall(u"update"_s, annotations, XmlApiObject::FullContent);
}

void RemoteAnnotationsProxy::remove(const QList<RemoteAnnotation> &annotations)
{
    annotationsWriteMethodCall(u"delete"_s, annotations, XmlApiObject::IdentifiersOnly);
}

void RemoteAnnotationsProxy::annotationsWriteMethodCall(const QString &name,
    const QList<RemoteAnnotation> &annotations, XmlApiObject::SerializationType type)
{
    methodCall(ChangeMethod, generateAnnotationsXml(name, annotations, type), tagQuery(name),
        QString(), QVariant(), HttpMethods::HttpDefault);
}

void RemoteAnnotationsProxy::processMethodCallResult(
    const QString &urlString, const QDomDocument &reply, const QVariant &)
{
    const QString method = methodNameFromUrlString(urlString);
    const QString tag = tagOf(urlString);
    const QDomElement root = reply.documentElement();
    if (method == ChangeMethod) {
        const QDomElement list = root.firstChildElement(u"m:"_s + tag + u"Annotations"_s);
        const QList<RemoteAnnotation> highlights = readAnnotations(list, u"m:highlight"_s);
        const QList<RemoteAnnotation> notes = readAnnotations(list, u"m:stickynote"_s);
        if (tag == u"create"_s)
            Q_EMIT created(highlights, notes);
        else if (tag == u"delete"_s)
            Q_EMIT removed(highlights, notes);
        else if (tag == u"update"_s)
            Q_EMIT updated(highlights, notes);
    } else if (method == GetMethod) {
        const QList<RemoteAnnotation> highlights = readAnnotations(root, u"m:highlight"_s);
        const QList<RemoteAnnotation> notes = readAnnotations(root, u"m:stickynote"_s);
        if (tag == u"getIds"_s)
            Q_EMIT gotIds(highlights, notes);
        else if (tag == u"get"_s)
            Q_EMIT got(highlights, notes);
    }
}

void RemoteAnnotationsProxy::processMethodCallFailed(
    const QString &urlString, const ApiError &error, const QVariant &)
{
    const QString method = methodNameFromUrlString(urlString);
    const QString tag = tagOf(urlString);
    if (method == ChangeMethod) {
        if (tag == u"create"_s)
            Q_EMIT createFailed(error);
        else if (tag == u"delete"_s)
            Q_EMIT removeFailed(error);
        else if (tag == u"update"_s)
            Q_EMIT updateFailed(error);
    } else if (method == GetMethod) {
        if (tag == u"getIds"_s)
            Q_EMIT getIdsFailed(error);
        else
            Q_EMIT getFailed(error);
    }
}
