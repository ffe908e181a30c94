/*
 * Parses by recursive descent over m_query, with m_position as the shared cursor. parseQuery()
 * prepares the text and sets the cursor, then parseOrClauses() calls parseAndClause(), which calls
 * parseTerm() for fields and parseValue() for words and phrases. Look-ahead reads a word and puts
 * the cursor back. Syntax errors travel as ParseException up to parseQuery(), which records them.
 */
#include "SearchParser.h"

using namespace Qt::StringLiterals;

namespace {

const QChar quotationMark = u'"';

// Quotation marks, "-" and "*" are not delimiters, so they stay part of a word when met inside it.
bool isWordDelimiter(QChar c)
{
    return c.isSpace() || c == u':' || c == u',';
}

} // namespace

QString SearchParser::FieldQuery::toString() const
{
    QString text;
    if (!include)
        text += u'-';
    if (!field.isEmpty())
        text += field + u':';
    return text + value;
}

QString SearchParser::AndQuery::toString() const
{
    QStringList parts;
    parts.reserve(fieldQueries.size());
    for (const FieldQuery &fieldQuery : fieldQueries)
        parts.append(fieldQuery.toString());
    return parts.join(u' ');
}

QString SearchParser::OrQuery::toString() const
{
    QStringList parts;
    parts.reserve(clauses.size());
    for (const AndQuery &clause : clauses) {
        // The first clause is stored even when it is empty, as for " OR b", and must not add a
        // stray blank.
        if (!clause.fieldQueries.isEmpty())
            parts.append(clause.toString());
    }
    return parts.join(u' ');
}

SearchParser::SearchParser() = default;

SearchParser::~SearchParser() = default;

SearchParser::OrQuery SearchParser::parseQuery(const QString &query)
{
    m_errorType = ParseException::NoError;
    m_tokenError.clear();

    QString operatorsAndBlanks = stripQueryOperators(query);
    operatorsAndBlanks.remove(u' ');
    // Text of nothing but quotation marks, stars and blanks is an empty query, not an error.
    if (operatorsAndBlanks.isEmpty())
        return OrQuery();

    m_query = query;
    // A NUL pasted into the box parts words as a blank does: the full-text engine would read
    // the query only up to it, an opened phrase or bracket left unclosed.
    m_query.replace(QChar(u'\0'), u' ');
    // Must come before the closing quotation mark is added, which would hide the last letter: "new
    // rev with its quotation mark left open becomes "new rev*".
    if (m_smartPrefixSearch && !m_query.isEmpty() && m_query.back().isLetterOrNumber())
        m_query += u'*';
    if (m_query.count(quotationMark) % 2 != 0)
        m_query += quotationMark;

    // Taken only after the last change to m_query, since appending may move its characters and
    // leave both pointers dangling.
    m_position = m_query.constData();
    m_end = m_position + m_query.size();
    try {
        OrQuery result = parseOrClauses();
        // Inside the try block, so a rejection by a derived parser is recorded like a syntax
        // error.
        checkQuery(result);
        return result;
    } catch (const ParseException &e) {
        m_errorType = e.errorType();
        m_tokenError = e.tokenError();
        return OrQuery();
    }
}

QString SearchParser::stripQueryOperators(const QString &text)
{
    QString stripped = text;
    stripped.remove(quotationMark);
    stripped.remove(u'*');
    return stripped;
}

bool SearchParser::isValidFieldName(const QString &name) const
{
    Q_UNUSED(name);
    return true;
}

void SearchParser::checkQuery(const OrQuery &query)
{
    Q_UNUSED(query);
}

void SearchParser::throwSyntaxError(const QString &got, const QString &expected) const
{
    throw ParseException(m_position, m_end, got, expected);
}

QChar SearchParser::peekCharacter() const
{
    return atEnd() ? QChar() : *m_position;
}

QChar SearchParser::consumeCharacter()
{
    if (atEnd())
        throwSyntaxError(u"EOF"_s, u"<character>"_s);
    return *m_position++;
}

void SearchParser::consumeCharacter(QChar expected)
{
    const QChar c = consumeCharacter();
    if (c != expected)
        throwSyntaxError(QString(c), QString(expected));
}

bool SearchParser::tryConsumeCharacter(QChar expected)
{
    if (atEnd())
        return false;
    if (*m_position++ == expected)
        return true;
    --m_position;
    return false;
}

void SearchParser::consumeSpaces()
{
    while (!atEnd() && m_position->isSpace())
        ++m_position;
}

void SearchParser::consumeKeyword(const QString &keyword)
{
    const QString word = parseWord();
    if (word.compare(keyword, Qt::CaseInsensitive) != 0)
        throwSyntaxError(word, keyword);
}

QString SearchParser::parseWord()
{
    // Consumed and put back only to raise the error at the end of the text. At a delimiter the
    // word comes back empty and the cursor stays where it was, so callers must make progress
    // themselves.
    consumeCharacter();
    --m_position;
    const QChar *start = m_position;
    while (!atEnd() && !isWordDelimiter(*m_position))
        ++m_position;
    return QString(start, m_position - start);
}

QString SearchParser::parseField()
{
    return parseWord().toLower();
}

std::pair<QString, QString> SearchParser::parseValue()
{
    const QChar c = consumeCharacter();
    if (c == u'-')
        return { QString(), parseWord() };
    if (c == quotationMark) {
        // Starts one character back to keep the opening mark; the loop below stops past the
        // closing one, or throws if the text ends first.
        const QChar *start = m_position - 1;
        while (consumeCharacter() != quotationMark) { }
        return { QString(start, m_position - start), QString() };
    }
    --m_position;
    return { parseWord(), QString() };
}

// Reads one term, which gives several field queries when values are joined by commas: title:a,b
// yields title:a and title:b. At a blank it returns an empty list without moving.
QList<SearchParser::FieldQuery> SearchParser::parseTerm()
{
    const QChar *termStart = m_position;
    parseWord();
    const QChar *colon = m_position;
    const bool namesField = peekCharacter() == u':';
    m_position = termStart;

    QString field;
    bool negated = false;
    bool rejectedField = false;
    if (namesField) {
        field = parseField();
        if (field.startsWith(u'-')) {
            field.remove(0, 1);
            negated = true;
        }
        if (isValidFieldName(field)) {
            consumeCharacter(u':');
            consumeSpaces();
        } else {
            // A name the parser does not know is searched for as a word, in no field.
            m_position = termStart;
            field.clear();
            negated = false;
            rejectedField = true;
        }
    }

    QList<FieldQuery> fieldQueries;
    while (true) {
        FieldQuery fieldQuery { field, QString(), true };
        const auto [value, excludedValue] = parseValue();
        if (!value.isEmpty()) {
            fieldQuery.value = value;
            fieldQuery.include = !negated;
        } else if (!excludedValue.isEmpty()) {
            fieldQuery.value = excludedValue;
            // Two negations cancel out: title:-word excludes the word, while -title:-word includes
            // it.
            fieldQuery.include = negated;
        }
        // A "-" followed by a blank has no value and adds nothing.
        if (!fieldQuery.value.isEmpty())
            fieldQueries.append(fieldQuery);
        // A phrase read from the start of a rejected name may run past its colon
        // ("Cell: a review"); the colon is then part of the phrase.
        if (rejectedField) {
            // With foo unknown, foo:bar reads foo as a word and drops the colon here, leaving bar
            // to be read as the next term.
            if (m_position <= colon)
                consumeCharacter(u':');
            rejectedField = false;
        }
        if (atEnd() || !tryConsumeCharacter(u','))
            break;
    }
    return fieldQueries;
}

SearchParser::AndQuery SearchParser::parseAndClause()
{
    AndQuery clause;
    // After an OR the cursor stands on a blank, so this usually adds nothing and the loop reads
    // the first term.
    clause.fieldQueries += parseTerm();
    while (true) {
        consumeSpaces();
        if (atEnd())
            break;
        const QChar *wordStart = m_position;
        const QString keyword = parseWord().toUpper();
        // The word is only looked at: OR is left for parseOrClauses() to consume, and other words
        // are read again as terms. A quoted "or" keeps its marks in the comparison and so stays a
        // search phrase.
        m_position = wordStart;
        if (keyword == u"OR"_s)
            break;
        if (keyword == u"AND"_s)
            consumeKeyword(u"AND"_s);
        else
            clause.fieldQueries += parseTerm();
    }
    return clause;
}

SearchParser::OrQuery SearchParser::parseOrClauses()
{
    OrQuery query;
    query.clauses.append(parseAndClause());
    while (!atEnd()) {
        // parseAndClause() stops only at the end or before an OR, so the keyword is there to be
        // consumed.
        consumeKeyword(u"OR"_s);
        AndQuery clause = parseAndClause();
        // Drops the empty clause between doubled keywords: a OR OR b gives two clauses.
        if (!clause.fieldQueries.isEmpty())
            query.clauses.append(clause);
    }
    return query;
}
