/*
 * Stores a search branch as two tables from field to term list, one for required and one for
 * excluded terms. Both go through the same helpers, so setting, listing and appending follow the
 * same rules for either.
 */
#include "SearchParameters.h"

namespace {

void setTerms(
    QHash<Document::Field, QStringList> *terms, Document::Field field, const QStringList &list)
{
    // An empty list kept in the table would make isEmpty() false and let two branches with the
    // same terms compare as different.
    if (list.isEmpty())
        terms->remove(field);
    else
        terms->insert(field, list);
}

QStringList allTerms(const QHash<Document::Field, QStringList> &terms)
{
    QStringList all;
    for (auto it = terms.cbegin(); it != terms.cend(); ++it)
        all += it.value();
    return all;
}

void appendTerms(
    QHash<Document::Field, QStringList> *terms, const QHash<Document::Field, QStringList> &other)
{
    // A field that is new here starts as an empty list and takes the other's terms: title a, b
    // plus title b, c gives a, b, b, c.
    for (auto it = other.cbegin(); it != other.cend(); ++it)
        (*terms)[it.key()] += it.value();
}

} // namespace

SearchParameters::SearchParameters(
    Document::Field field, const QStringList &mustContain, const QStringList &mustNotContain)
{
    setMustContain(field, mustContain);
    setMustNotContain(field, mustNotContain);
}

void SearchParameters::setMustContain(Document::Field field, const QStringList &terms)
{
    setTerms(&m_mustContain, field, terms);
}

void SearchParameters::setMustNotContain(Document::Field field, const QStringList &terms)
{
    setTerms(&m_mustNotContain, field, terms);
}

QStringList SearchParameters::mustContain(Document::Field field) const
{
    // A field without an entry gives an empty list, and asking for it adds none.
    return m_mustContain.value(field);
}

QStringList SearchParameters::mustNotContain(Document::Field field) const
{
    return m_mustNotContain.value(field);
}

QList<Document::Field> SearchParameters::mustContainFields() const
{
    return m_mustContain.keys();
}

QList<Document::Field> SearchParameters::mustNotContainFields() const
{
    return m_mustNotContain.keys();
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
    appendTerms(&m_mustContain, other.m_mustContain);
    appendTerms(&m_mustNotContain, other.m_mustNotContain);
    return *this;
}

bool SearchParameters::operator==(const SearchParameters &other) const
{
    // The order of the fields does not matter, but the order of terms within a field does: a, b
    // differs from b, a.
    return m_mustContain == other.m_mustContain && m_mustNotContain == other.m_mustNotContain;
}
