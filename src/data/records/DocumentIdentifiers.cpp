#include "DocumentIdentifiers.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

QString DocumentIdentifiers::plainDoi(const QString &text)
{
    QString doi = text.trimmed();
    // PubMed marks each of its article identifiers with what it is and gives them a line each
    // ("S0140-6736(20)30001-1 [pii]", "10.1016/S0140-6736(20)30001-1 [doi]"): the DOI is the
    // line marked so, else the first line that is one.
    static const QRegularExpression doiMark(
        u"\\s*\\[doi\\]$"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lineBreaks(u"[\\r\\n]+"_s);
    // Called for every document by the duplicate check: the expressions run only where their
    // characters stand.
    if (doi.contains(u'\n') || doi.contains(u'\r')) {
        const QStringList lines = doi.split(lineBreaks, Qt::SkipEmptyParts);
        const auto marked = std::find_if(lines.cbegin(), lines.cend(),
            [](const QString &line) { return doiMark.match(line.trimmed()).hasMatch(); });
        const auto shaped = std::find_if(lines.cbegin(), lines.cend(),
            [](const QString &line) { return plainDoi(line).startsWith(u"10."_s); });
        if (marked != lines.cend())
            doi = marked->trimmed();
        else if (shaped != lines.cend())
            doi = shaped->trimmed();
    }
    if (doi.endsWith(u']'))
        doi.remove(doiMark);
    static const QRegularExpression label(
        u"^doi(?::\\s*|\\s+(?=10\\.))"_s, QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = label.match(doi); match.hasMatch())
        doi = doi.mid(match.capturedLength()).trimmed();
    // A resolver's link, with or without its scheme: the DOI is all that follows the host, as
    // written; a DOI may hold "?" and "#" ("…;2-#"), which a link's path would leave out.
    static const QRegularExpression resolver(u"^(?:https?://)?(?:dx\\.|www\\.)?doi\\.org/(?=\\S)"_s,
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = resolver.match(doi); match.hasMatch())
        return QUrl::fromPercentEncoding(doi.mid(match.capturedLength()).toUtf8()).trimmed();
    return doi;
}

QString DocumentIdentifiers::plainPmid(const QString &text)
{
    static const QRegularExpression labelled(
        u"^pmid:?\\s*(\\d+)$"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression link(
        u"^(?:https?://)?(?:www\\.)?(?:pubmed\\.ncbi\\.nlm\\.nih\\.gov|ncbi\\.nlm\\.nih\\.gov/pubmed)/(\\d+)/?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = text.trimmed();
    for (const QRegularExpression *form : { &labelled, &link }) {
        if (const QRegularExpressionMatch match = form->match(trimmed); match.hasMatch())
            return match.captured(1);
    }
    return trimmed;
}

bool DocumentIdentifiers::isDoiResolverHost(const QString &host)
{
    return host.compare(u"doi.org"_s, Qt::CaseInsensitive) == 0
        || host.compare(u"dx.doi.org"_s, Qt::CaseInsensitive) == 0
        || host.compare(u"www.doi.org"_s, Qt::CaseInsensitive) == 0;
}
