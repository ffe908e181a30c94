#include "SearchEngineDuplicateFinder.h"

#include "DuplicateFinderJob.h"

#include <data/duplicates/DuplicateDocumentsFinder.h>
#include <data/search/SearchEngine.h>
#include <data/search/SearchTokenizer.h>
#include <data/search/SimilarTermFinder.h>
#include <data/store/DataStore.h>
#include <quillery/StringUtils.h>

#include <QSet>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// A title whose accents were written as combining marks (as files and programs of some systems
// give them) is the same title as the one written with accented letters.
QString titleOf(const Document::Pointer &document)
{
    return document->fieldValue<QString>(Document::TitleField)
        .normalized(QString::NormalizationForm_C)
        .toLower();
}

QString cleanTitle(const Document::Pointer &document)
{
    const QString title = titleOf(document);
    QString cleaned;
    cleaned.reserve(title.size());
    for (const QChar c : title) {
        if (c.isLetterOrNumber())
            cleaned.append(c);
    }
    return cleaned;
}

// Authors without any name part have no surname and are left out.
QStringList surnames(const Document::Pointer &document)
{
    QStringList result;
    const QList<QStringList> authors = document->authors();
    for (const QStringList &author : authors) {
        if (!author.isEmpty())
            result.append(author.last().normalized(QString::NormalizationForm_C).toLower());
    }
    return result;
}

} // namespace

SearchEngineDuplicateFinder::SearchEngineDuplicateFinder(
    SearchEngine *engine, DataStore *store, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_store(store)
{
}

SearchEngineDuplicateFinder::~SearchEngineDuplicateFinder()
{
    waitForFinished();
}

SearchEngine *SearchEngineDuplicateFinder::searchEngine() const
{
    return m_engine;
}

DuplicateFinderJob *SearchEngineDuplicateFinder::findDuplicates(
    const QList<Document::Pointer> &documents)
{
    auto *job = new DuplicateFinderJob(m_engine, m_store, documents); // owned by the caller
    job->m_finder = this;
    m_runningJobs.append(job);
    connect(job, &WorkerJob::finished, this, [this, job] { duplicateSearchFinished(job); });
    return job;
}

void SearchEngineDuplicateFinder::waitForFinished()
{
    const QList<QPointer<DuplicateFinderJob>> jobs = m_runningJobs;
    for (const QPointer<DuplicateFinderJob> &job : jobs) {
        if (job)
            job->cancel();
    }
}

void SearchEngineDuplicateFinder::duplicateSearchFinished(DuplicateFinderJob *job)
{
    m_runningJobs.removeAll(job);
    m_runningJobs.removeAll(nullptr);
}

QList<Document::Pointer> SearchEngineDuplicateFinder::duplicatesOf(const Document::Pointer &)
{
    return {};
}

double SearchEngineDuplicateFinder::similarity(
    const Document::Pointer &first, const Document::Pointer &second)
{
    // The three tests must all pass: the cheap ones go first, since most hits of a search fail
    // the year test.
    const int firstYear = first->year();
    const int secondYear = second->year();
    if (firstYear != 0 && secondYear != 0 && firstYear != secondYear)
        return 0.0;

    const QString a = cleanTitle(first);
    const QString b = cleanTitle(second);
    const int allowance = int(std::max(a.size(), b.size()) / 5);
    // The edit distance is at least the difference of the lengths.
    if (std::abs(a.size() - b.size()) > allowance || StringUtils::editDistance(a, b) > allowance)
        return 0.0;
    // The editorials of a journal's year share title and year and have no authors: their DOI,
    // volume, issue or pages tell them apart, and a new one is no copy of one already there.
    if (DuplicateDocumentsFinder::distinctWorks(DuplicateDocumentsFinder::workIdentity(first),
            DuplicateDocumentsFinder::workIdentity(second)))
        return 0.0;

    const QStringList firstNames = surnames(first);
    const QStringList secondNames = surnames(second);
    if (first->authors().isEmpty() || second->authors().isEmpty())
        return 1.0;
    const QSet<QString> firstSet(firstNames.cbegin(), firstNames.cend());
    const QSet<QString> secondSet(secondNames.cbegin(), secondNames.cend());
    const QSet<QString> common = QSet<QString>(firstSet).intersect(secondSet);
    if (common == firstSet || common == secondSet)
        return 1.0;
    if (!firstNames.isEmpty() && !secondNames.isEmpty()
        && firstNames.first().compare(secondNames.first(), Qt::CaseInsensitive) == 0)
        return 1.0;
    return 0.0;
}

QList<SearchParameters> SearchEngineDuplicateFinder::duplicateCandidatesQuery(
    const Document::Pointer &document)
{
    const QString title = titleOf(document);
    QStringList words = SearchTokenizer().tokenize(title);
    if (words == QStringList { u"no"_s, u"title"_s })
        words.clear();
    std::sort(words.begin(), words.end());
    QStringList kept;
    for (const QString &word : std::as_const(words)) {
        if (word.size() > 3 && !SimilarTermFinder::isStopWord(word))
            kept.append(word);
    }
    SearchParameters parameters;
    if (kept.size() >= 2) {
        parameters.setMustContain(Document::NullField, kept);
        return { parameters };
    }
    // Without a title to search by, a record is looked up by its citation key: a BibTeX entry
    // without a title, imported again, must meet its first copy. The key's words are searched
    // as one phrase, and a hit must then hold the whole key (sameCitationKey).
    const QString key = citationKeyWords(document);
    if (key.isEmpty())
        return {};
    parameters.setMustContain(Document::CitationKeyField, { key });
    return { parameters };
}

QString SearchEngineDuplicateFinder::citationKeyWords(const Document::Pointer &document)
{
    const QString key = document->fieldValue<QString>(Document::CitationKeyField);
    QString words;
    words.reserve(key.size());
    for (const QChar c : key)
        words.append(c.isLetterOrNumber() ? c : QChar(u' '));
    return words.simplified();
}

bool SearchEngineDuplicateFinder::sameCitationKey(
    const Document::Pointer &first, const Document::Pointer &second)
{
    const QString key = first->fieldValue<QString>(Document::CitationKeyField);
    return !key.isEmpty()
        && key.compare(second->fieldValue<QString>(Document::CitationKeyField), Qt::CaseInsensitive)
        == 0;
}
