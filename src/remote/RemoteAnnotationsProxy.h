#pragma once

#include "RemoteObjectsProxy.h"

#include <data/records/ApiError.h>
#include <data/records/RemoteAnnotation.h>
#include <xmlapi/XmlApiObject.h>

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QVariant>

class Account;

// The web service's remote object "annotations": lists, fetches, creates, updates and deletes
// highlights and sticky notes, a list at a time. Every answer comes split into highlights and
// sticky notes. Keeps no state between calls: the request's URL names the operation. Lives on
// the GUI thread.
class RemoteAnnotationsProxy : public RemoteObjectsProxy
{
    Q_OBJECT
public:
    explicit RemoteAnnotationsProxy(const Account &account, QObject *parent = nullptr);

    // "m:<name>Annotations" holding the annotations' elements in list order.
    static QDomElement toDomElement(const QString &name, const QList<RemoteAnnotation> &annotations,
        XmlApiObject::SerializationType type);
    // "m:changeAnnotations" around toDomElement().
    static QDomDocument generateAnnotationsXml(const QString &name,
        const QList<RemoteAnnotation> &annotations, XmlApiObject::SerializationType type);

public Q_SLOTS:
    virtual void get(const QList<RemoteAnnotation> &annotations);
    virtual void getIds();
    virtual void create(const QList<RemoteAnnotation> &annotations);
    virtual void remove(const QList<RemoteAnnotation> &annotations);
    virtual void update(const QList<RemoteAnnotation> &annotations);
    void processMethodCallResult(
        const QString &urlString, const QDomDocument &reply, const QVariant &userData) override;
    void processMethodCallFailed(
        const QString &urlString, const ApiError &error, const QVariant &userData) override;

Q_SIGNALS:
    void gotIds(const QList<RemoteAnnotation> &highlights, const QList<RemoteAnnotation> &notes);
    void getIdsFailed(const ApiError &error);
    void got(const QList<RemoteAnnotation> &highlights, const QList<RemoteAnnotation> &notes);
    void getFailed(const ApiError &error);
    void created(const QList<RemoteAnnotation> &highlights, const QList<RemoteAnnotation> &notes);
    void createFailed(const ApiError &error);
    void updated(const QList<RemoteAnnotation> &highlights, const QList<RemoteAnnotation> &notes);
    void updateFailed(const ApiError &error);
    void removed(const QList<RemoteAnnotation> &highlights, const QList<RemoteAnnotation> &notes);
    void removeFailed(const ApiError &error);

protected:
    void annotationsWriteMethodCall(const QString &name, const QList<RemoteAnnotation> &annotations,
        XmlApiObject::SerializationType type);
};
