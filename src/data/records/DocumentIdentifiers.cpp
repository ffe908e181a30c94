#include "DocumentIdentifiers.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

QString DocumentIdentifiers::plainDoi(const QString &text)
{
    QString doi = text.trimmed();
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
