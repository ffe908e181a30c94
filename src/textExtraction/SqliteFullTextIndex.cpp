#include "SqliteFullTextIndex.h"

#include "Snippet.h"
#include "SqliteFtsUtils.h"
#include "SqliteIndexTermIterator.h"
#include "logging.h"

#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// fileId() looks files up by path. Files written before this index existed gain it on open.
bool createPathIndex(SqliteDatabase *db)
{
    SqlQuery query(db);
    return query.exec(u"CREATE INDEX IF NOT EXISTS Files_path ON Files (path)"_s);
}

// A hyphen, soft hyphen or hyphen character at a line's end, between small letters.
bool isBreakHyphen(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    return (c == u'-' || c == u'\u00ad' || c == u'\u2010') && i > 0 && i + 2 < text.size()
        && text.at(i + 1) == u'\n' && text.at(i - 1).isLower() && text.at(i + 2).isLower();
}

// The words of a page as a reader takes them. A word the layout broke at a line's end ("imple-",
// then "ment" on the next line) is one word; before a capital or a digit the hyphen is the
// word's own ("Self-Supervised", "COVID-19"), and its parts stay two words. A soft hyphen
// elsewhere is invisible and parts nothing, where the tokenizer would part the word there.
QString searchableText(const QString &text)
{
    QString joined;
    qsizetype copied = 0;
    const auto drop = [&](qsizetype from, qsizetype count) {
        if (joined.isNull())
            joined.reserve(text.size());
        joined += QStringView(text).mid(copied, from - copied);
        copied = from + count;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\u00ad')
            continue;
        if (c == u'\n' && i > 0 && isBreakHyphen(text, i - 1) && copied <= i - 1)
            drop(i - 1, 2);
        else if (c == u'\u00ad' && (i + 1 >= text.size() || text.at(i + 1) != u'\n'))
            drop(i, 1);
    }
    if (joined.isNull())
        return text;
    joined += QStringView(text).mid(copied);
    return joined;
}

} // namespace

SqliteFullTextIndex::SearchIterator::SearchIterator(
    SqliteFullTextIndex *index, std::unique_ptr<SqlQuery> query, const QString &queryText)
    : m_index(index)
    , m_query(std::move(query))
    , m_queryText(queryText)
{
}

SqliteFullTextIndex::SearchIterator::~SearchIterator() = default;

bool SqliteFullTextIndex::SearchIterator::isFinished() const
{
    return !m_query->hasResult();
}

QVector<SqliteFullTextIndex::PageMatch> SqliteFullTextIndex::SearchIterator::getResults(int n)
{
    QVector<PageMatch> matches = m_index->getResults(m_query.get(), n);
    noteFailure();
    return matches;
}

void SqliteFullTextIndex::SearchIterator::noteFailure()
{
    if (m_failure.isEmpty())
        m_failure = SqliteFtsUtils::readFailure(*m_query);
}

void SqliteFullTextIndex::SearchIterator::addSnippetsToMatches(QVector<PageMatch> &matches)
{
    m_index->addSnippetsToMatches(m_queryText, matches);
}

SqliteFullTextIndex::SqliteFullTextIndex(const QString &path)
    : m_path(path)
    , m_database(std::make_unique<SqliteDatabase>())
{
}

SqliteFullTextIndex::~SqliteFullTextIndex()
{
    if (m_database->isOpen())
        m_database->close();
}

SqliteDatabase *SqliteFullTextIndex::database()
{
    if (m_database->isOpen() && !m_database->filePath().isEmpty())
        return m_database.get();
    if (!m_database->open(m_path, SqliteDatabase::ReadWrite | SqliteDatabase::Create)) {
        qCWarning(lcTextExtraction).noquote() << u"Failed to open index \"%1\""_s.arg(m_path);
        m_database->close();
        return m_database.get();
    }
    createSchema();
    return m_database.get();
}

bool SqliteFullTextIndex::createSchema()
{
    SqliteDatabase *db = m_database.get();
    {
        SqlQuery create(db);
        if (!create.exec(u"CREATE TABLE IF NOT EXISTS SchemaVersion (key VARCHAR PRIMARY KEY, "
                         "value INTEGER NOT NULL)"_s))
            return false;
        SqlQuery version(db);
        if (version.exec(u"SELECT value FROM SchemaVersion WHERE key = 'version'"_s)
            && version.next() && version.value(0).toInt() > 0) {
            return createPathIndex(db);
        }
    }
    const QString tokenizer = QString::fromUtf16(SqliteFtsUtils::STANDARD_TOKENIZER);
    const QStringList statements {
        u"CREATE TABLE Files (id INTEGER PRIMARY KEY AUTOINCREMENT,path VARCHAR NOT NULL,"
        "timestamp INTEGER NULL,sha1 VARCHAR NULL)"_s,
        u"CREATE TABLE Pages (fileId INTEGER NOT NULL,pageNumber INTEGER NOT NULL,"
        "docid INTEGER UNIQUE NOT NULL,PRIMARY KEY (fileId, pageNumber),"
        "FOREIGN KEY (fileId) REFERENCES files(id) ON DELETE CASCADE)"_s,
        u"CREATE VIRTUAL TABLE PageFullText USING fts4(text, tokenize=%1)"_s.arg(tokenizer),
        u"CREATE TRIGGER Pages_Delete BEFORE DELETE ON Pages BEGIN   DELETE FROM PageFullText "
        "WHERE docid = old.docid;END"_s,
        u"CREATE VIRTUAL TABLE PageTerms USING fts4aux(PageFullText)"_s,
        u"CREATE INDEX IF NOT EXISTS Files_path ON Files (path)"_s,
    };
    SqlTransaction transaction(db);
    for (const QString &statement : statements) {
        SqlQuery query(db);
        if (!query.exec(statement)) {
            transaction.rollback();
            return false;
        }
    }
    SqlQuery version(db);
    version.prepare(
        u"INSERT OR REPLACE INTO SchemaVersion (key, value) VALUES ('version', :value)"_s);
    version.bindValue(":value", 1);
    if (!version.exec()) {
        transaction.rollback();
        return false;
    }
    return true;
}

int SqliteFullTextIndex::fileId(const QString &path)
{
    SqliteDatabase *db = database();
    SqlQuery select(db);
    select.prepare(u"SELECT id FROM Files WHERE path = :path"_s);
    select.bindValue(":path", path);
    if (select.exec() && select.next())
        return select.value(0).toInt();
    SqlQuery insert(db);
    insert.prepare(u"INSERT INTO Files (id, path) VALUES (NULL, :path)"_s);
    insert.bindValue(":path", path);
    if (!insert.exec())
        return 0;
    return int(db->lastInsertRowId());
}

QList<int> SqliteFullTextIndex::fileIds()
{
    QList<int> ids;
    SqlQuery query(database());
    if (!query.exec(u"SELECT id FROM Files"_s))
        return ids;
    while (query.next())
        ids.append(query.value(0).toInt());
    return ids;
}

QString SqliteFullTextIndex::path(int fileId)
{
    SqlQuery query(database());
    query.prepare(u"SELECT path FROM Files WHERE id = :fileId"_s);
    query.bindValue(":fileId", fileId);
    if (query.exec() && query.next())
        return query.value(0).toString();
    return {};
}

uint SqliteFullTextIndex::fileTimestamp(int fileId)
{
    SqlQuery query(database());
    query.prepare(u"SELECT timestamp FROM Files WHERE id = :fileId"_s);
    query.bindValue(":fileId", fileId);
    if (query.exec() && query.next())
        return uint(query.value(0).toLongLong());
    return 0;
}

void SqliteFullTextIndex::updateTimestamp(int fileId, uint timestamp)
{
    SqlQuery query(database());
    query.prepare(u"UPDATE Files SET timestamp = :timestamp WHERE id = :fileId"_s);
    query.bindValue(":timestamp", qint64(timestamp));
    query.bindValue(":fileId", fileId);
    query.exec();
}

QString SqliteFullTextIndex::fileSha1(int fileId)
{
    SqlQuery query(database());
    query.prepare(u"SELECT sha1 FROM Files WHERE id = :fileId"_s);
    query.bindValue(":fileId", fileId);
    if (query.exec() && query.next())
        return query.value(0).toString();
    return {};
}

void SqliteFullTextIndex::updateSha1(int fileId, const QString &sha1)
{
    SqlQuery query(database());
    query.prepare(u"UPDATE Files SET sha1 = :sha1 WHERE id = :fileId"_s);
    query.bindValue(":sha1", sha1);
    query.bindValue(":fileId", fileId);
    query.exec();
}

bool SqliteFullTextIndex::holdsSha1(const QString &sha1)
{
    SqlQuery query(database());
    query.prepare(u"SELECT 1 FROM Files WHERE sha1 = :sha1 LIMIT 1"_s);
    query.bindValue(":sha1", sha1);
    if (!query.exec())
        return true;
    return query.next() || query.hadError();
}

void SqliteFullTextIndex::removePath(int fileId)
{
    SqlQuery query(database());
    query.prepare(u"DELETE FROM Files WHERE id = :fileId"_s);
    query.bindValue(":fileId", fileId);
    query.exec();
}

void SqliteFullTextIndex::clearPages(int fileId)
{
    SqlQuery query(database());
    query.prepare(u"DELETE FROM Pages WHERE fileId = :fileId"_s);
    query.bindValue(":fileId", fileId);
    query.exec();
}

void SqliteFullTextIndex::erase()
{
    SqlQuery query(database());
    query.exec(u"DELETE FROM Files"_s);
}

bool SqliteFullTextIndex::indexPage(int fileId, int pageNumber, const QString &text)
{
    SqliteDatabase *db = database();
    // INSERT OR REPLACE would drop an earlier row of this page without the delete trigger,
    // leaving its text searchable under a docid nothing points to.
    SqlQuery remove(db);
    remove.prepare(u"DELETE FROM Pages WHERE fileId = :fileId AND pageNumber = :pageNumber"_s);
    remove.bindValue(":fileId", fileId);
    remove.bindValue(":pageNumber", pageNumber);
    if (!remove.exec())
        return false;

    SqlQuery maxDocid(db);
    if (!maxDocid.exec(u"SELECT MAX(docid) FROM PageFullText"_s))
        return false;
    const int docid = (maxDocid.next() ? maxDocid.value(0).toInt() : 0) + 1;
    maxDocid.finish();

    SqlQuery page(db);
    page.prepare(u"INSERT OR REPLACE INTO Pages (fileId, pageNumber, docId) "
                 "VALUES (:fileId, :pageNumber, :docId)"_s);
    page.bindValue(":fileId", fileId);
    page.bindValue(":pageNumber", pageNumber);
    page.bindValue(":docId", docid);
    if (!page.exec())
        return false;

    SqlQuery fullText(db);
    fullText.prepare(u"INSERT INTO PageFullText (docid, text) VALUES (:docid, :text)"_s);
    fullText.bindValue(":docid", docid);
    // The full-text engine reads a text up to its first nul character (a damaged font may give
    // one): there it is a blank, as it parts words anyway.
    fullText.bindValue(":text",
        text.contains(QChar(u'\0')) ? QString(text).replace(QChar(u'\0'), QChar(u' ')) : text);
    return fullText.exec();
}

bool SqliteFullTextIndex::replaceFilePages(
    int fileId, const QVector<QString> &pages, uint timestamp, const QString &sha1)
{
    SqliteDatabase *db = database();
    SqlTransaction transaction(db);
    clearPages(fileId);
    for (int i = 0; i < pages.size(); ++i) {
        if (!indexPage(fileId, i, searchableText(pages.at(i)))) {
            transaction.rollback();
            return false;
        }
    }
    SqlQuery stamp(db);
    stamp.prepare(u"UPDATE Files SET timestamp = :timestamp, sha1 = :sha1 WHERE id = :fileId"_s);
    stamp.bindValue(":timestamp", qint64(timestamp));
    stamp.bindValue(":sha1", sha1);
    stamp.bindValue(":fileId", fileId);
    if (!stamp.exec()) {
        transaction.rollback();
        return false;
    }
    return true;
}

std::unique_ptr<SqliteIndexTermIterator> SqliteFullTextIndex::createTermIterator()
{
    return std::make_unique<SqliteIndexTermIterator>(database(), u"PageTerms"_s);
}

std::unique_ptr<SqliteFullTextIndex::SearchIterator> SqliteFullTextIndex::searchPages(
    const QString &matchQuery)
{
    auto query = std::make_unique<SqlQuery>(database());
    query->prepare(u"SELECT fileId, pageNumber, pages.docid AS docid FROM Pages JOIN PageFullText "
                   "ON pages.docid = PageFullText.docid WHERE text MATCH :query"_s);
    query->bindValue(":query", matchQuery);
    // Standing on the first row lets isFinished() tell the end before a batch comes back empty.
    if (query->exec())
        query->next();
    std::unique_ptr<SearchIterator> iterator(
        new SearchIterator(this, std::move(query), matchQuery));
    iterator->noteFailure();
    return iterator;
}

QVector<SqliteFullTextIndex::PageMatch> SqliteFullTextIndex::getResults(SqlQuery *query, int n)
{
    QVector<PageMatch> matches;
    while (matches.size() < n && query->hasResult()) {
        PageMatch match;
        match.fileId = query->value(0).toInt();
        match.pageNumber = query->value(1).toInt();
        match.docid = query->value(2).toInt();
        matches.append(match);
        query->next();
    }
    return matches;
}

void SqliteFullTextIndex::addSnippetsToMatches(
    const QString &matchQuery, QVector<PageMatch> &matches)
{
    QStringList docids;
    docids.reserve(matches.size());
    for (const PageMatch &match : std::as_const(matches))
        docids.append(QString::number(match.docid));
    SqlQuery query(database());
    // The list holds only numbers we formatted; the MATCH text stays a bound value.
    query.prepare(u"SELECT docid, text, OFFSETS(PageFullText) FROM PageFullText "
                  "WHERE docid IN (%1) AND text MATCH :query"_s.arg(docids.join(u", "_s)));
    query.bindValue(":query", matchQuery);
    if (!query.exec())
        return;
    while (query.next()) {
        const int docid = query.value(0).toInt();
        for (PageMatch &match : matches) {
            if (match.docid == docid) {
                match.snippet = createSnippet(query.value(1).toString(),
                    SqliteFtsUtils::splitNumberList(query.value(2).toString()));
                break;
            }
        }
    }
}

QString SqliteFullTextIndex::createSnippet(const QString &pageText, const QVector<int> &offsets)
{
    QVector<int> bytePositions;
    bytePositions.reserve(offsets.size() / 2);
    for (int i = 0; i + 3 < offsets.size(); i += 4) {
        bytePositions.append(offsets.at(i + 2));
        bytePositions.append(offsets.at(i + 2) + offsets.at(i + 3));
    }
    const QVector<int> positions = SqliteFtsUtils::utf8ToUtf16Positions(pageText, bytePositions);
    QVector<Snippet::Match> matches;
    matches.reserve(offsets.size() / 4);
    for (int i = 0; i + 3 < offsets.size(); i += 4) {
        const int start = positions.at(i / 2);
        const int end = positions.at(i / 2 + 1);
        matches.append(Snippet::Match { end - start, start, offsets.at(i + 1) });
    }
    return Snippet::createSnippet(pageText, matches);
}
