#pragma once

#include "MapperBase.h"
#include "PdfViewStateManager.h"

class SqlQuery;

// Keeps the remembered views of PDF files in the table FileViewStates of the library database.
class PdfViewStateMapper final : public MapperBase, public PdfViewStateManager
{
public:
    PdfViewStateMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler);

    bool save(const QString &hash, const PdfViewState &state) override;
    // Positions come back at single precision.
    PdfViewState fetch(const QString &hash) override;
    bool viewStateExists(const QString &hash) const override;

    static void queryBindValues(SqlQuery *query, const PdfViewState &state);
};
