#pragma once

#include <QMetaType>
#include <QRect>
#include <QString>
#include <QVariantMap>

// What a view learns of an element of its page: enough for its owner to tell which element it
// is. Null when no element was found.
struct WebPageElement
{
    QString tagName;
    // The element's attributes, names in lower case.
    QVariantMap attributes;
    // In the coordinates of the page's document, in CSS pixels.
    QRect geometry;

    bool isNull() const { return tagName.isEmpty(); }
    QString id() const { return attributes.value(QStringLiteral("id")).toString(); }
    QString attribute(const QString &name) const { return attributes.value(name).toString(); }
    // From the answer of a page script: null for anything but an object with a tag name.
    static WebPageElement fromScriptResult(const QVariant &result);
};

Q_DECLARE_METATYPE(WebPageElement)
