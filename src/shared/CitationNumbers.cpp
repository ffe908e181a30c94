/*
 * Supplies the placeholder for a citation number and replaces it, either with one given number or
 * with a running count.
 */
#include "CitationNumbers.h"

using namespace Qt::StringLiterals;

QString CitationNumbers::placeholder()
{
    return u"<span class=\"quillery-citation-number\">citation-number</span>"_s;
}

QString CitationNumbers::withNumber(const QString &html, int number)
{
    return QString(html).replace(placeholder(), QString::number(number));
}

QString CitationNumbers::numberedInOrder(const QString &html)
{
    const QString marker = placeholder();
    QString numbered;
    numbered.reserve(html.size());
    int number = 0;
    qsizetype from = 0;
    for (qsizetype at = html.indexOf(marker); at >= 0; at = html.indexOf(marker, from)) {
        numbered += QStringView(html).mid(from, at - from);
        numbered += QString::number(++number);
        // Continues after the marker, so inserted digits are not searched; with M as the marker,
        // "aMbM" becomes "a1b2".
        from = at + marker.size();
    }
    numbered += QStringView(html).mid(from);
    return numbered;
}
