#pragma once

#include "ParseException.h"

#include <QChar>
#include <QList>
#include <QString>

#include <utility>

// Turns search-box text into clauses joined by OR, each a list of terms that must all hold.
// A term is a word, a word with a trailing "*" or a quoted phrase, optionally negated and
// restricted to a field. One parser serves one parse at a time.
class SearchParser
{
public:
    struct FieldQuery
    {
        QString field; // lower-cased, without its "-"; empty when the term names no field
        QString value; // a phrase keeps its quotation marks
        bool include = true;

        QString toString() const;
        bool operator==(const FieldQuery &other) const = default;
    };

    // Field queries that must all hold, in the order of the text.
    struct AndQuery
    {
        QList<FieldQuery> fieldQueries;

        QString toString() const;
        bool operator==(const AndQuery &other) const = default;
    };

    // Clauses of which any may hold, in the order of the text.
    struct OrQuery
    {
        QList<AndQuery> clauses;

        QString toString() const;
        bool operator==(const OrQuery &other) const = default;
    };

    SearchParser();
    virtual ~SearchParser();

    // Never throws: a failed parse gives an empty query and records errorType() and tokenError().
    OrQuery parseQuery(const QString &query);
    ParseException::ErrorType errorType() const { return m_errorType; }
    QString tokenError() const { return m_tokenError; }
    // Adds a "*" to a query that ends in a letter or digit.
    void setSmartPrefixSearch(bool enabled) { m_smartPrefixSearch = enabled; }

    static QString stripQueryOperators(const QString &text);

protected:
    // Asked for every term whose first word is followed by ":"; a rejected name is read as a
    // value.
    virtual bool isValidFieldName(const QString &name) const;
    // May throw ParseException to reject a well-formed query.
    virtual void checkQuery(const OrQuery &query);

    // A null character at the end of the text.
    QChar peekCharacter() const;
    QChar consumeCharacter();
    void consumeCharacter(QChar expected);
    bool tryConsumeCharacter(QChar expected);
    void consumeSpaces();
    void consumeKeyword(const QString &keyword);
    QString parseWord();
    QString parseField();
    // The value and the excluded value; at most one is not empty.
    std::pair<QString, QString> parseValue();
    QList<FieldQuery> parseTerm();
    AndQuery parseAndClause();
    OrQuery parseOrClauses();

private:
    bool atEnd() const { return m_position >= m_end; }
    [[noreturn]] void throwSyntaxError(const QString &got, const QString &expected) const;

    QString m_query;
    const QChar *m_position = nullptr;
    const QChar *m_end = nullptr;
    ParseException::ErrorType m_errorType = ParseException::NoError;
    QString m_tokenError;
    bool m_smartPrefixSearch = false;
};
