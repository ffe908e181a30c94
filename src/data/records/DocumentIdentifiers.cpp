#include "DocumentIdentifiers.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

QString DocumentIdentifiers::plainDoi(const QString &text)
{
    const QString trimmed = text.trimmed();
    static const QRegularExpression label(
        u"^doi(?::\\s*|\\s+(?=10\\.))"_s, QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = label.match(trimmed); match.hasMatch())
        return trimmed.mid(match.capturedLength()).trimmed();
    static const QRegularExpression linkWithoutScheme(
        u"^(?:dx\\.|www\\.)?doi\\.org/"_s, QRegularExpression::CaseInsensitiveOption);
    const QString link
        = linkWithoutScheme.match(trimmed).hasMatch() ? u"https://"_s + trimmed : trimmed;
    if (!link.startsWith(u"http"_s, Qt::CaseInsensitive))
        return trimmed;
    const QUrl url(link);
    if (!url.isValid() || !isDoiResolverHost(url.host()) || url.path().size() < 2)
        return trimmed;
    return url.path(QUrl::FullyDecoded).mid(1).trimmed();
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
