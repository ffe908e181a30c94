#include "HtmlTextExtractor.h"

#include <QIODevice>
#include <QTextStream>

using namespace Qt::StringLiterals;

bool HtmlTextExtractor::extractText(
    QTextStream *out, int firstPage, int pageCount, ExtractFlags flags, FormatStream *formats)
{
    Q_UNUSED(pageCount)
    Q_UNUSED(flags)
    Q_UNUSED(formats)
    if (firstPage > 0 || !device() || !out)
        return false;

    // A second extraction reads the same text, not an exhausted device.
    if (!device()->isSequential() && !device()->seek(0))
        return false;
    QTextStream in(device());
    int depth = 0;
    bool inEntity = false;
    bool afterTag = false;
    bool lastWasSpace = false;
    QChar c;
    while (!in.atEnd()) {
        in >> c;
        if (c == u'\r')
            continue;
        const bool isSpace = c.isSpace() || c == u'\n';
        if (c == u'<') {
            ++depth;
            continue;
        }
        if (c == u'>' && depth > 0) {
            --depth;
            afterTag = true;
            continue;
        }
        if (c == u'&' && !inEntity) {
            inEntity = true;
            continue;
        }
        if (c == u';' && inEntity) {
            inEntity = false;
            continue;
        }
        if (depth > 0 || inEntity)
            continue;
        if (isSpace && lastWasSpace)
            continue;
        // A tag between two words separates them.
        if (afterTag && !isSpace)
            *out << u' ';
        *out << c;
        afterTag = false;
        lastWasSpace = isSpace;
    }
    return true;
}

QString HtmlTextExtractor::extractorName() const
{
    return u"html"_s;
}
