#include "JSCitations.h"

#include <localData/AbbreviationsStore.h>

#include <shared/JsonUtils.h>

using namespace Qt::StringLiterals;

JSCitations::JSCitations(AbbreviationsStore *store, QObject *parent)
    : QObject(parent)
    , m_abbreviationsStore(store)
{
}

QString JSCitations::bibliography(
    const QStringList &entries, bool hangingIndent, const QString &separator)
{
    const QString joined = entries.join(separator);
    return hangingIndent ? u"<hanging-indent>%1</hanging-indent>"_s.arg(joined) : joined;
}

void JSCitations::requestRun(int runId, const QVariantMap &request)
{
    // As one text the request crosses without the channel converting each of its values on
    // both sides; the page reads it with JSON.parse.
    Q_EMIT runRequested(runId, QString::fromUtf8(JsonUtils::toCompactJson(request)));
}

void JSCitations::pageReady(const QString &processorVersion)
{
    Q_EMIT pageIsReady(processorVersion);
}

void JSCitations::finishRun(int runId, const QVariantMap &result)
{
    Q_EMIT runResult(runId, result);
}

int JSCitations::localeAwareCaseInsensitiveStringCompare(const QString &s1, const QString &s2) const
{
    return QString::localeAwareCompare(s1.toLower(), s2.toLower());
}

QString JSCitations::getAbbreviation(const QString &journal) const
{
    return m_abbreviationsStore ? m_abbreviationsStore->abbreviationOrPublication(journal)
                                : journal;
}
