#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QMap>
#include <QStringList>

// One alternative of a library search: the terms each field must contain and must not contain
// (NullField: any field).
class SearchParameters
{
public:
    SearchParameters() = default;
    SearchParameters(
        Document::Field field, const QStringList &mustContain, const QStringList &mustNotContain);

    QMap<Document::Field, QStringList> mustContain() const { return m_mustContain; }
    QMap<Document::Field, QStringList> mustNotContain() const { return m_mustNotContain; }
    // The must-contain terms of every field, fields in ascending order.
    QStringList allMustContainTerms() const;
    QStringList allMustNotContainTerms() const;
    bool isEmpty() const { return m_mustContain.isEmpty() && m_mustNotContain.isEmpty(); }

    SearchParameters &operator+=(const SearchParameters &other);
    bool operator==(const SearchParameters &other) const = default;

private:
    QMap<Document::Field, QStringList> m_mustContain;
    QMap<Document::Field, QStringList> m_mustNotContain;
};
