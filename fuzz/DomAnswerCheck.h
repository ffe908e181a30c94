#pragma once

// Checks an answer read as the proxies read one (DomAnswerReader) against the toolkit's own DOM
// reader: an answer nested no deeper than the deepest level read must give the toolkit's DOM,
// and a DOM read of a deeper one holds no element below that level.

#include "RoundTripCheck.h"

#include <remote/DomAnswerReader.h>

#include <QDomDocument>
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

// The answer read as the proxies read it, checked; a null document when it does not read.
inline QDomDocument read(const QByteArray &answer, const QByteArray &input)
{
    QDomDocument document;
    const bool ok = DomAnswerReader::read(answer, &document);
    if (streamDepth(answer) <= DomAnswerReader::DeepestElement) {
        QDomDocument own;
        const bool ownOk = own.setContent(answer, false);
        if (ok != ownOk)
            RoundTripCheck::fail(QStringLiteral("whether the answer reads as the toolkit reads it"),
                ownOk, ok, input);
        if (ok && document.toString(-1) != own.toString(-1))
            RoundTripCheck::fail(QStringLiteral("the DOM of an answer within the deepest level"),
                own.toString(-1), document.toString(-1), input);
    } else if (ok && domDepth(document) > DomAnswerReader::DeepestElement) {
        RoundTripCheck::fail(QStringLiteral("the depth of a deep answer's DOM"),
            DomAnswerReader::DeepestElement, domDepth(document), input);
    }
    return ok ? document : QDomDocument();
}

} // namespace DomAnswerCheck
