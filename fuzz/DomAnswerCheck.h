#pragma once

// Checks an answer read as the proxies read one (DomAnswerReader) against the toolkit's own DOM
// reader: an answer nested no deeper than the deepest level read must give the toolkit's DOM,
// and a deeper one the toolkit's DOM with each element at that level holding only its text.
// The toolkit reads a deep answer in time that grows with the square of its nesting: keep the
// inputs small (the default -max_len, or some 16,000 bytes).

#include "RoundTripCheck.h"

#include <remote/DomAnswerReader.h>

#include <QDomDocument>
#include <QTextStream>
#include <QXmlStreamReader>

namespace DomAnswerCheck {

// The deepest nesting of the answer's elements, as far as the stream reader reads it.
inline int streamDepth(const QByteArray &answer)
{
    QXmlStreamReader reader(answer);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    int deepest = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            deepest = std::max(deepest, ++depth);
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return deepest;
}

inline int domDepth(const QDomDocument &document)
{
    int deepest = 0;
    int depth = 1;
    QDomNode node = document.firstChild();
    while (!node.isNull()) {
        if (node.isElement())
            deepest = std::max(deepest, depth);
        if (node.hasChildNodes()) {
            node = node.firstChild();
            ++depth;
            continue;
        }
        while (depth > 0 && node.nextSibling().isNull()) {
            node = node.parentNode();
            --depth;
        }
        node = depth > 0 ? node.nextSibling() : QDomNode();
    }
    return deepest;
}

// The toolkit's DOM with each element at the deepest level read holding only its text, as the
// reader gives a deeper answer.
inline void collapseDeepElements(QDomDocument &document)
{
    int depth = 1;
    QDomNode node = document.firstChild();
    while (!node.isNull()) {
        if (node.isElement() && depth == DomAnswerReader::DeepestElement) {
            const QString text = node.toElement().text();
            while (node.hasChildNodes())
                node.removeChild(node.firstChild());
            if (!text.isEmpty())
                node.appendChild(document.createTextNode(text));
        } else if (node.hasChildNodes()) {
            node = node.firstChild();
            ++depth;
            continue;
        }
        while (depth > 0 && node.nextSibling().isNull()) {
            node = node.parentNode();
            --depth;
        }
        node = depth > 0 ? node.nextSibling() : QDomNode();
    }
}

// The document's nodes but the XML declaration, which an answer written again declares anew.
inline QString withoutDeclaration(const QDomDocument &document)
{
    QString text;
    QTextStream stream(&text);
    for (QDomNode node = document.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isProcessingInstruction() || node.nodeName() != QLatin1String("xml"))
            node.save(stream, -1);
    }
    return text;
}

// The answer read as the proxies read it, checked; a null document when it does not read.
inline QDomDocument read(const QByteArray &answer, const QByteArray &input)
{
    QDomDocument document;
    const bool ok = DomAnswerReader::read(answer, &document);
    QDomDocument own;
    const bool ownOk = own.setContent(answer, false);
    if (ok != ownOk)
        RoundTripCheck::fail(QStringLiteral("whether the answer reads as the toolkit reads it"),
            ownOk, ok, input);
    if (!ok)
        return QDomDocument();
    if (streamDepth(answer) <= DomAnswerReader::DeepestElement) {
        if (document.toString(-1) != own.toString(-1))
            RoundTripCheck::fail(QStringLiteral("the DOM of an answer within the deepest level"),
                own.toString(-1), document.toString(-1), input);
        return document;
    }
    if (domDepth(document) > DomAnswerReader::DeepestElement)
        RoundTripCheck::fail(QStringLiteral("the depth of a deep answer's DOM"),
            DomAnswerReader::DeepestElement, domDepth(document), input);
    collapseDeepElements(own);
    if (withoutDeclaration(document) != withoutDeclaration(own))
        RoundTripCheck::fail(QStringLiteral("the DOM of a deep answer above the deepest level"),
            withoutDeclaration(own), withoutDeclaration(document), input);
    return document;
}

} // namespace DomAnswerCheck
