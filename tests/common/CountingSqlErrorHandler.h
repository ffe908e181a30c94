#pragma once

#include <shared/SqlQuery.h>

#include <QList>
#include <QStringList>

// Counts the failed statements handed to it and keeps, for each, the statement as the query
// held it, the error type and the query's report.
class CountingSqlErrorHandler final : public SqlErrorHandler
{
public:
    void handleError(const SqlQuery &query) override
    {
        ++failures;
        statements.append(query.currentQuery());
        types.append(query.errorType());
        reports.append(query.errorReport());
    }

    int failures = 0;
    QStringList statements;
    QList<SqlQuery::ErrorType> types;
    QStringList reports;
};
