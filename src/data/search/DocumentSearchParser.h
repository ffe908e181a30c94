#pragma once

#include "SearchParameters.h"

#include <data/records/Document.h>
#include <shared/SearchParser.h>

#include <QList>
#include <QString>

// Reads the library's search syntax into one SearchParameters per OR branch. It knows which
// field names exist: the lower-case field key names without "Field" ("title", "citationkey"),
// in singular or plural, and "name", "by", "contributor" and "published_in". A word before ":"
// that names no field is read as plain text. A refused text gives an empty list; errorType()
// and tokenError() tell why.
class DocumentSearchParser : public SearchParser
{
public:
    DocumentSearchParser();
    ~DocumentSearchParser() override;

    QList<SearchParameters> parse(const QString &query);

    static QList<SearchParameters> toSearchParameters(const SearchParser::OrQuery &query);
    // Fields in ascending order, must-contain terms before must-not-contain terms.
    static SearchParser::OrQuery fromSearchParameters(const QList<SearchParameters> &parameters);
    // NullField for an empty or unknown name. Case-sensitive: the grammar lower-cases names.
    static Document::Field documentField(const QString &name);
    // "title" for TitleField.
    static QString nameForField(Document::Field field);

    // The first term (without its surrounding quotes) that canSearchForTerm() refuses, or an
    // empty text.
    QString firstInvalidTerm(const SearchParser::OrQuery &query) const;
    bool canSearchForTerm(const QString &term) const;

    // Whether documentField() knows the name.
    bool isValidFieldName(const QString &name) const override;
    // Throws ParseException (TokenTooShort, the term as its token) for a term that
    // canSearchForTerm() refuses.
    void checkQuery(const SearchParser::OrQuery &query) override;
};
