#include "SearchParameters.h"

SearchParameters::SearchParameters(
    Document::Field field, const QStringList &mustContain, const QStringList &mustNotContain)
{
    if (!mustContain.isEmpty())
        m_mustContain.insert(field, mustContain);
    if (!mustNotContain.isEmpty())
        m_mustNotContain.insert(field, mustNotContain);
}

static QStringList allTerms(const QMap<Document::Field, QStringList> &terms)
{
    QStringList all;
    for (const QStringList &fieldTerms : terms)
        all += fieldTerms;
    return all;
}

QStringList SearchParameters::allMustContainTerms() const
{
    return allTerms(m_mustContain);
}

QStringList SearchParameters::allMustNotContainTerms() const
{
    return allTerms(m_mustNotContain);
}

SearchParameters &SearchParameters::operator+=(const SearchParameters &other)
{
    for (auto it = other.m_mustContain.cbegin(); it != other.m_mustContain.cend(); ++it)
        m_mustContain[it.key()] += it.value();
    for (auto it = other.m_mustNotContain.cbegin(); it != other.m_mustNotContain.cend(); ++it)
        m_mustNotContain[it.key()] += it.value();
    return *this;
}
