#pragma once

#include <QList>
#include <QString>
#include <QVector>

#include <memory>

class SqlQuery;
class SqliteDatabase;
class SqliteIndexTermIterator;

// The pages index (pages-index.sqlite): the extracted text of every page of every indexed
// file, in one FTS4 table. Created on the thread that attaches the library, used from the
// search engine's task thread one task at a time; holds no lock.
class SqliteFullTextIndex final
{
public:
    struct PageMatch
    {
        int fileId = 0;
        int pageNumber = 0; // from 0
        int docid = 0; // the page's full-text row
        QString snippet; // empty until addSnippetsToMatches()
    };

    // The rows of one search, read in batches; owned by the caller of searchPages(), and
    // destroyed before the index.
    class SearchIterator
    {
    public:
        ~SearchIterator();
        SearchIterator(const SearchIterator &) = delete;
        SearchIterator &operator=(const SearchIterator &) = delete;

        // True once the rows are exhausted, or when the MATCH text was rejected.
        bool isFinished() const;
        QVector<SqliteFullTextIndex::PageMatch> getResults(int n);
        void addSnippetsToMatches(QVector<SqliteFullTextIndex::PageMatch> &matches);
        QString queryText() const { return m_queryText; }
        // Why the index could not be read; empty while every row so far came as asked.
        QString failure() const { return m_failure; }

    private:
        friend class SqliteFullTextIndex;
        SearchIterator(
            SqliteFullTextIndex *index, std::unique_ptr<SqlQuery> query, const QString &queryText);

        void noteFailure();

        SqliteFullTextIndex *m_index;
        std::unique_ptr<SqlQuery> m_query;
        QString m_queryText;
        QString m_failure;
    };

    explicit SqliteFullTextIndex(const QString &path);
    ~SqliteFullTextIndex();
    SqliteFullTextIndex(const SqliteFullTextIndex &) = delete;
    SqliteFullTextIndex &operator=(const SqliteFullTextIndex &) = delete;

    QString filePath() const { return m_path; }
    // Opens the file and creates the schema on first use; an open that failed is retried by
    // the next call. Wrap a whole file's writes in one SqlTransaction on it.
    SqliteDatabase *database();

    // Registers an unknown path; 0 when the index cannot be written.
    int fileId(const QString &path);
    QList<int> fileIds();
    QString path(int fileId);
    // Unix seconds of the last indexing; 0 when never stamped.
    uint fileTimestamp(int fileId);
    void updateTimestamp(int fileId, uint timestamp);
    QString fileSha1(int fileId);
    void updateSha1(int fileId, const QString &sha1);
    // Whether some file of the index has that content; also true when the index cannot tell.
    bool holdsSha1(const QString &sha1);
    // The file's pages and their text go with it.
    void removePath(int fileId);
    void clearPages(int fileId);
    void erase();
    // Replaces that page's text when it was indexed before.
    [[nodiscard]] bool indexPage(int fileId, int pageNumber, const QString &text);
    // The whole indexing of one file in one transaction: old pages out, the new ones in, then
    // the time and SHA-1 stamped. Nothing changes when a write fails. A word broken by a
    // hyphen at a line's end is indexed whole.
    [[nodiscard]] bool replaceFilePages(
        int fileId, const QVector<QString> &pages, uint timestamp, const QString &sha1);

    // Over "PageTerms"; owned by the caller, destroyed before the index.
    std::unique_ptr<SqliteIndexTermIterator> createTermIterator();
    // The MATCH text is bound as a parameter; one the engine rejects leaves the iterator
    // finished without results.
    std::unique_ptr<SqliteFullTextIndex::SearchIterator> searchPages(const QString &matchQuery);
    QVector<SqliteFullTextIndex::PageMatch> getResults(SqlQuery *query, int n);
    // One statement for the whole batch; matches whose row does not come back keep an empty
    // snippet, and of two matches of one page only the first gets it.
    void addSnippetsToMatches(
        const QString &matchQuery, QVector<SqliteFullTextIndex::PageMatch> &matches);
    // offsets: the engine's offsets() groups of column, term, byte offset, byte size.
    static QString createSnippet(const QString &pageText, const QVector<int> &offsets);

private:
    bool createSchema();

    QString m_path;
    std::unique_ptr<SqliteDatabase> m_database;
};
