#include "PdfViewStateMapper.h"

#include <shared/SqlQuery.h>

using namespace Qt::StringLiterals;

PdfViewStateMapper::PdfViewStateMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler)
    : MapperBase(database, errorHandler)
{
}

bool PdfViewStateMapper::viewStateExists(const QString &hash) const
{
    SqlQuery *query = cachedQuery(u"SELECT hash FROM FileViewStates WHERE hash = :hash"_s);
    query->bindValue(":hash", hash);
    if (!query->exec())
        return false;
    const bool exists = query->next();
    query->reset(); // no read left open on the connection
    return exists;
}

PdfViewState PdfViewStateMapper::fetch(const QString &hash)
{
    if (hash.isEmpty())
        return PdfViewState();
    SqlQuery *query = cachedQuery(u"SELECT hash, positionx, positiony, pagenumber, zoommode, "
                                  "zoomfactor, rotation FROM FileViewStates WHERE hash = :hash"_s);
    query->bindValue(":hash", hash);
    if (!query->exec() || !query->next()) {
        query->reset();
        return PdfViewState();
    }
    const PdfViewState state(query->value(1).toFloat(), query->value(2).toFloat(),
        query->value(3).toInt(), PdfViewState::ZoomMode(query->value(4).toInt()),
        query->value(5).toFloat(), query->value(6).toFloat());
    query->reset();
    return state;
}

bool PdfViewStateMapper::save(const QString &hash, const PdfViewState &state)
{
    if (state.isNull()) {
        SqlQuery *remove = cachedQuery(u"DELETE from FileViewStates WHERE hash = :hash"_s);
        remove->bindValue(":hash", hash);
        return remove->exec();
    }

    SqlQuery *query = viewStateExists(hash)
        ? cachedQuery(u"UPDATE FileViewStates set positionx = :positionx, positiony = :positiony, "
                      "pagenumber = :pagenumber, zoommode = :zoommode,zoomfactor = :zoomfactor,"
                      "rotation = :rotation WHERE hash = :hash"_s)
        : cachedQuery(u"INSERT INTO FileViewStates (hash, positionx, positiony, pagenumber, "
                      "zoommode, zoomfactor, rotation)VALUES ( :hash, :positionx, :positiony, "
                      ":pagenumber, :zoommode, :zoomfactor, :rotation )"_s);
    query->bindValue(":hash", hash);
    queryBindValues(query, state);
    // A failed update leaves the old view stored: that is a failure too.
    return query->exec() && viewStateExists(hash);
}

void PdfViewStateMapper::queryBindValues(SqlQuery *query, const PdfViewState &state)
{
    query->bindValue(":positionx", state.position.x());
    query->bindValue(":positiony", state.position.y());
    query->bindValue(":pagenumber", int(state.pageNumber));
    query->bindValue(":zoommode", uint(state.zoomMode));
    query->bindValue(":zoomfactor", state.zoomFactor);
    query->bindValue(":rotation", state.rotation);
}
