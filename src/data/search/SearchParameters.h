#pragma once

#include <data/records/Document.h>

#include <QHash>
#include <QList>
#include <QStringList>

// One OR branch of a library search: the terms each field must contain and must not contain.
// NullField stands for terms that name no field. Terms are kept as typed: a phrase keeps its
// double quotes, a prefix term its trailing "*". No field is ever kept with an empty list.
class SearchParameters
{
public:
    SearchParameters() = default;
    SearchParameters(
        Document::Field field, const QStringList &mustContain, const QStringList &mustNotContain);

    // An empty list removes the field.
    void setMustContain(Document::Field field, const QStringList &terms);
    void setMustNotContain(Document::Field field, const QStringList &terms);

    QStringList mustContain(Document::Field field) const;
    QStringList mustNotContain(Document::Field field) const;
    // In no defined order; callers that need one sort the fields.
    QList<Document::Field> mustContainFields() const;
    QList<Document::Field> mustNotContainFields() const;
    // The lists of all fields one after the other, fields in the order of *Fields().
    QStringList allMustContainTerms() const;
    QStringList allMustNotContainTerms() const;
    bool isEmpty() const { return m_mustContain.isEmpty() && m_mustNotContain.isEmpty(); }

    // Appends the other's lists field by field; nothing is merged, a term in both stays twice.
    SearchParameters &operator+=(const SearchParameters &other);
    bool operator==(const SearchParameters &other) const;
    bool operator!=(const SearchParameters &other) const { return !(*this == other); }

private:
    QHash<Document::Field, QStringList> m_mustContain;
    QHash<Document::Field, QStringList> m_mustNotContain;
};

Q_DECLARE_METATYPE(SearchParameters)
