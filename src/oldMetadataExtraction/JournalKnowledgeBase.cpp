/*
 * Loads reference data from an SQLite database and a CSV file, and answers field questions with
 * SELECT statements built as text. init comes first: it opens the database, reads which columns a
 * condition may name, then fills the word tables. GetKnowledge needs that open database and those
 * columns, and remembers the answers to unconditional questions by their query text. The journal
 * list is separate: it is read from the CSV at the first GetJournals or GetJournalNamed call,
 * together with a name index that must match it.
 */
#include "JournalKnowledgeBase.h"

#include "logging.h"

#include <shared/CsvReader.h>
#include <shared/DebugLog.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>
#include <shared/SqliteUtils.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

class JournalKnowledgeBasePrivate
{
public:
    SqliteDatabase journalsDatabase;
    SqliteDatabase authorsDatabase;
    // These names are also the column names pasted after SELECT, so membership in this set is what
    // limits the text a request can put there.
    const QSet<QString> supportedFields { u"JournalName"_s, u"Discipline"_s, u"Subdiscipline"_s,
        u"ImpactFactor"_s, u"City"_s, u"author"_s };
    // Per table, the columns a condition may name, read from the database itself: a column
    // name comes from the caller and is pasted into the query text, so nothing else may pass.
    QHash<QString, QSet<QString>> conditionColumns;
    QString journalsCsvPath;

    void readConditionColumns(const QString &table)
    {
        QSet<QString> &columns = conditionColumns[table];
        SqliteQuery query(&journalsDatabase);
        if (!query.prepare(u"SELECT name FROM pragma_table_info(:table)"_s))
            return;
        query.bindValue(u":table"_s, table);
        if (!query.exec())
            return;
        while (query.next())
            columns.insert(query.value(0).toString());
    }
};

namespace {

// Every name other than the two tested falls through to journals, so the caller must have checked
// the field against supportedFields first.
QString tableOf(const QString &field)
{
    if (field == u"City")
        return u"cities"_s;
    if (field == u"author")
        return u"authors"_s;
    return u"journals"_s;
}

// An unknown operation gives an empty string. The WHERE clause then has no operator, the statement
// cannot be prepared, and GetKnowledge answers DatabaseError.
QString operatorText(int operation)
{
    switch (operation) {
    case OldClient::IKnowledgeBase::Equal:
        return u"="_s;
    case OldClient::IKnowledgeBase::NotEqual:
        return u"<>"_s;
    case OldClient::IKnowledgeBase::Like:
        return u"LIKE"_s;
    default:
        return QString();
    }
}

} // namespace

JournalKnowledgeBase::JournalKnowledgeBase()
    : d(std::make_unique<JournalKnowledgeBasePrivate>())
{
}

// Defined here, where JournalKnowledgeBasePrivate is complete, because unique_ptr needs the full
// type to delete it.
JournalKnowledgeBase::~JournalKnowledgeBase() = default;

bool JournalKnowledgeBase::init(const QString &sqlitePath, const QString &csvPath)
{
    d->journalsCsvPath = csvPath;
    if (!QFileInfo(sqlitePath).isFile()) {
        qCCritical(lcOldMetadataExtraction) << "ERROR: Cannot locate journals database.";
        return false;
    }
    // Installation data: never written, and never switched to another journal mode, which a
    // writable connection would do.
    // SQLite opens a file lazily: a damaged one only shows when it is first read.
    if (!d->journalsDatabase.open(sqlitePath, SqliteDatabase::ReadOnly)
        || !SqliteUtils::exec(&d->journalsDatabase, u"SELECT count(*) FROM sqlite_master"_s)) {
        qCCritical(lcOldMetadataExtraction) << "Cannot open journals database.";
        // Closing makes isOpen() false, so later loads and questions fail at their own check
        // instead of querying a damaged file.
        d->journalsDatabase.close();
        return false;
    }
    // Read before the word tables, so conditional questions still work when one of those tables
    // fails to load.
    d->readConditionColumns(u"journals"_s);
    d->readConditionColumns(u"cities"_s);
    return LoadAbstractNames() && LoadAuthorSkipWords() && LoadCountriesNames()
        && LoadInstitutesNames() && LoadIssueNames() && LoadKeywordNames() && LoadPageNames()
        && LoadReferencesNames() && LoadVolumeNames();
}

// Rows are added without clearing target, so loading a table twice doubles its entries. When
// reading fails midway, the rows already appended stay there although the result is false.
bool JournalKnowledgeBase::LoadFlatTable(
    const QString &sql, const QString &column, QVector<QString> &target)
{
    if (!d->journalsDatabase.isOpen())
        return false;
    SqliteQuery query(&d->journalsDatabase);
    if (!query.prepare(sql) || !query.exec())
        return false;
    const int index = SqliteUtils::columnIndex(&query, column);
    if (index < 0)
        return false;
    while (query.next())
        target.append(query.value(index).toString());
    // The loop ends both after the last row and on a read error; this tells the two apart.
    return !query.stepFailed();
}

bool JournalKnowledgeBase::LoadAbstractNames()
{
    return LoadFlatTable(u"select Name from abstract_names"_s, u"Name"_s, m_abstractNames);
}

bool JournalKnowledgeBase::LoadAuthorSkipWords()
{
    return LoadFlatTable(
        u"select SkipWord from author_skip_words"_s, u"SkipWord"_s, m_authorSkipWords);
}

bool JournalKnowledgeBase::LoadCountriesNames()
{
    return LoadFlatTable(u"select Name from countries"_s, u"Name"_s, m_countriesNames);
}

bool JournalKnowledgeBase::LoadInstitutesNames()
{
    return LoadFlatTable(u"select Name from institution_names"_s, u"Name"_s, m_institutesNames);
}

bool JournalKnowledgeBase::LoadIssueNames()
{
    return LoadFlatTable(u"select Name from issue_names"_s, u"Name"_s, m_issueNames);
}

bool JournalKnowledgeBase::LoadKeywordNames()
{
    return LoadFlatTable(u"select Name from keyword_names"_s, u"Name"_s, m_keywordNames);
}

bool JournalKnowledgeBase::LoadPageNames()
{
    return LoadFlatTable(u"select Name from pages_names"_s, u"Name"_s, m_pagesNames);
}

bool JournalKnowledgeBase::LoadReferencesNames()
{
    return LoadFlatTable(u"select Name from references_names"_s, u"Name"_s, m_referencesNames);
}

bool JournalKnowledgeBase::LoadVolumeNames()
{
    return LoadFlatTable(u"select Name from volume_names"_s, u"Name"_s, m_volumeNames);
}

OldClient::IKnowledgeBase::Result JournalKnowledgeBase::GetKnowledge(
    const Request &request, const Condition &condition)
{
    Result result;
    if (!d->supportedFields.contains(request.field)) {
        result.status = UnsupportedField;
        return result;
    }
    const bool forAuthors = request.field == u"author";
    SqliteDatabase &database = forAuthors ? d->authorsDatabase : d->journalsDatabase;
    // The journals database must be open even for a question that goes to the authors database.
    if (!d->journalsDatabase.isOpen() || !database.isOpen()) {
        result.status = DatabaseError;
        return result;
    }
    const QString table = tableOf(request.field);
    const bool conditional = condition.operation != NoCondition;
    // A table without recorded columns yields an empty set here, so its conditions are refused.
    if (conditional && !d->conditionColumns.value(table).contains(condition.field)) {
        // Answered as a query the database cannot prepare: the field asked for is supported.
        LOG_STANDARD << "refused condition column" << condition.field << "of" << table;
        result.status = DatabaseError;
        return result;
    }

    // Distinct Discipline values where JournalName equals something, limited to 5, become "SELECT
    // DISTINCT Discipline FROM journals WHERE JournalName = :JournalName LIMIT 5". The condition's
    // column also names its placeholder, and the value itself never enters the text.
    QString text = u"SELECT "_s;
    if (condition.distinct)
        text += u"DISTINCT "_s;
    text += request.field + u" FROM "_s + table;
    if (conditional) {
        text += u" WHERE "_s + condition.field + u' ' + operatorText(condition.operation) + u" :"_s
            + condition.field;
    }
    // Only -1 leaves the clause out. A limit of 0 returns no rows, and SQLite reads other negative
    // limits as unlimited.
    if (condition.limit != -1)
        text += u" LIMIT "_s + QString::number(condition.limit);

    // Conditional questions bypass the cache because their text holds a placeholder, not the
    // value: two different values would share one key.
    if (!conditional) {
        const auto cached = m_queryCache.constFind(text);
        if (cached != m_queryCache.constEnd()) {
            result.values = *cached;
            return result;
        }
    }
    SqliteQuery query(&database);
    if (!query.prepare(text)) {
        result.status = DatabaseError;
        return result;
    }
    if (conditional)
        query.bindValue(u":"_s + condition.field, condition.value);
    if (!query.exec()) {
        result.status = DatabaseError;
        return result;
    }
    QVector<QString> values;
    while (query.next())
        values.append(query.value(0).toString());
    if (query.stepFailed()) {
        result.status = DatabaseError;
        return result;
    }
    // Stored only after a complete read without bound values, so neither a partial answer nor one
    // that depends on a value is reused.
    if (query.boundVariableCount() == 0)
        m_queryCache.insert(text, values);
    result.values = values;
    return result;
}

QStringList JournalKnowledgeBase::GetSupportedFields() const
{
    // The order comes from a hash set and is unspecified.
    return QStringList(d->supportedFields.cbegin(), d->supportedFields.cend());
}

bool JournalKnowledgeBase::Initialize(const QString &source)
{
    Q_UNUSED(source)
    return false;
}

// LoadJournalsInfo creates the list before opening the file, so the pointer is set even when
// loading fails. The empty list then counts as loaded, and a new attempt needs an explicit
// LoadJournalsInfo call.
const QVector<JournalInfo> &JournalKnowledgeBase::GetJournals()
{
    if (!m_journals)
        LoadJournalsInfo();
    return *m_journals;
}

const JournalInfo *JournalKnowledgeBase::GetJournalNamed(const QString &name)
{
    // Must come before the lookup, since loading the list also fills m_journalPlaces. The returned
    // pointer refers to an element of the list and does not outlive a reload.
    const QVector<JournalInfo> &journals = GetJournals();
    const auto place = m_journalPlaces.constFind(name);
    return place == m_journalPlaces.cend() ? nullptr : &journals.at(place.value());
}

bool JournalKnowledgeBase::LoadJournalsInfo()
{
    // Refilled in place: extractors keep references to the list.
    if (m_journals)
        m_journals->clear();
    else
        m_journals = std::make_unique<QVector<JournalInfo>>();
    // Cleared along with the list, so that after a failed read no name leads to a position that is
    // gone.
    m_journalPlaces.clear();
    QFile file(d->journalsCsvPath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcOldMetadataExtraction) << "Failed to load journals file" << d->journalsCsvPath;
        return false;
    }
    CsvReader reader(QString::fromUtf8(file.readAll()));
    QVector<JournalInfo> journals;
    while (reader.readLine()) {
        const QStringList fields = reader.fields();
        const int count = reader.fieldCount();
        // A short row gives empty strings for its missing columns, and a missing or non-numeric
        // impact factor becomes 0.0.
        const auto field = [&](int i) { return i < count ? fields.at(i) : QString(); };
        JournalInfo journal;
        journal.SetName(field(1));
        journal.SetDiscipline(field(2));
        journal.SetSubDiscipline(field(3));
        journal.SetImpactFactor(field(4).toDouble());
        // The journal's own short title, then the abbreviated forms of its title.
        QVector<QString> abbreviations;
        if (!field(5).isEmpty())
            abbreviations.append(field(5));
        // With "J. Phys" in column 5 and "J. Phys|JP||Phys J" in column 6, the result is "J.
        // Phys", "JP", "Phys J": empty parts and repeats are dropped, order is kept.
        for (const QString &form : field(6).split(u'|', Qt::SkipEmptyParts)) {
            if (!abbreviations.contains(form))
                abbreviations.append(form);
        }
        journal.SetAbbreviations(abbreviations);
        // A row without a name is dropped even if its other columns are filled.
        if (!EmptyJournalInfo(journal))
            journals.append(journal);
    }
    *m_journals = journals;
    m_journalPlaces.reserve(m_journals->size());
    for (qsizetype i = 0; i < m_journals->size(); ++i) {
        // insert would overwrite an earlier position, so the check keeps the first one: names A,
        // B, A give A at 0 and B at 1.
        if (!m_journalPlaces.contains(m_journals->at(i).GetName()))
            m_journalPlaces.insert(m_journals->at(i).GetName(), i);
    }
    return true;
}

bool EmptyJournalInfo(JournalInfo &info)
{
    return info.GetName().isEmpty();
}
