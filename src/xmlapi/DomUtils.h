#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

// DOM chores of the XML web API's requests and answers. No state; any thread.
class DomUtils
{
public:
    static void addTextChild(QDomElement &parent, const QString &tag, const QString &text);
    // The document as UTF-8 with indent blanks per level, each start tag's attributes sorted by
    // name after its namespace declarations. A code unit XML cannot carry becomes
    // a blank; a character outside the Basic Multilingual Plane (a valid surrogate pair) stays.
    // The bytes do not change from run to run: in each start tag the namespace declarations
    // come first, then the attributes sorted by name.
    static QByteArray domDocumentToByteArray(const QDomDocument &document, int indent);
    // Appends element to parent and returns a deep copy imported into document; a null element
    // is not appended.
    static QDomElement importAndAppendDomElement(
        QDomDocument &document, const QDomElement &element, QDomElement &parent);
    // Direct children only, in document order.
    static QList<QDomElement> getChildElementsByName(const QDomNode &node, const QString &name);
};
