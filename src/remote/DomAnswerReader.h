#pragma once

#include <QByteArray>
#include <QString>

class QDomDocument;

// Reads a web service's answer into a DOM, as QDomDocument::setContent() does without namespace
// processing, in time linear in the answer's size: the toolkit's DOM reader takes time that
// grows with the square of the nesting. An element nested deeper than any answer's markup goes
// into the DOM holding its text alone.
class DomAnswerReader final
{
public:
    // Elements deeper than this are no answer's: a document's note holds its markup a few levels
    // below the answer's own.
    static constexpr int DeepestElement = 256;

    // False when the answer is not well-formed XML; the message, line and column then say why.
    [[nodiscard]] static bool read(const QByteArray &answer, QDomDocument *document,
        QString *errorMessage = nullptr, int *errorLine = nullptr, int *errorColumn = nullptr);
};
