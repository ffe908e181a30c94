#pragma once

#include "SearchParameters.h"

#include <data/records/Document.h>
#include <shared/SearchParser.h>

#include <QList>
#include <QString>

// Reads the library's search syntax into search alternatives. Field names are the lower-case
// field key names without "Field" ("title", "citationkey", "year" ...). A refused text gives
// an empty list; errorType() and tokenError() tell why.
class DocumentSearchParser : public SearchParser
{
public:
    DocumentSearchParser();
    ~DocumentSearchParser() override;

    QList<SearchParameters> parse(const QString &query);

    static QList<SearchParameters> toSearchParameters(const SearchParser::OrQuery &query);
    // NullField for an empty or unknown name.
    static Document::Field documentField(const QString &name);

protected:
    bool isValidFieldName(const QString &name) const override;
};
