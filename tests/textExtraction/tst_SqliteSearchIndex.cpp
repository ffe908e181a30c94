#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>
#include <textExtraction/SqliteIndexTermIterator.h>
#include <textExtraction/SqliteSearchIndex.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

using Index = SqliteSearchIndex;
using FieldQuery = SearchParser::FieldQuery;
using Ids = QSet<QString>;
using Fields = QList<std::pair<QString, QString>>;

Q_DECLARE_METATYPE(SearchParser::OrQuery)

namespace {

// Forty accented words with "Zürich" in their middle: a long field whose hit lies far from both
// ends.
QStringList accentedWordsAroundZurich()
{
    QStringList words;
    for (int i = 1; i <= 20; ++i)
        words.append(u"été%1"_s.arg(i));
    words.append(u"Zürich"_s);
    for (int i = 1; i <= 20; ++i)
        words.append(u"noël%1"_s.arg(i));
    return words;
}

Index::IndexDocument document(const QString &id, const QList<std::pair<QString, QString>> &fields)
{
    Index::IndexDocument doc;
    doc.id = id;
    for (const auto &[name, text] : fields)
        doc.fields.append(Index::Field { name, text });
    return doc;
}

FieldQuery term(const QString &value, const QString &field = {})
{
    return FieldQuery { field, value, true };
}

FieldQuery without(const QString &value, const QString &field = {})
{
    return FieldQuery { field, value, false };
}

SearchParser::OrQuery query(const QList<QList<FieldQuery>> &clauses)
{
    SearchParser::OrQuery result;
    for (const QList<FieldQuery> &clause : clauses)
        result.clauses.append(SearchParser::AndQuery { clause });
    return result;
}

// What a search shows, row by row in its order: each row's fields with their snippets.
QStringList foundLines(Index &index, const SearchParser::OrQuery &query)
{
    QStringList lines;
    auto iterator = index.search(query);
    while (!iterator->isFinished()) {
        for (const Index::DocumentMatch &match : iterator->getResults(30)) {
            for (const Index::FieldMatch &field : match.fieldMatches)
                lines.append(match.id + u' ' + field.field + u' ' + field.snippet);
        }
    }
    return lines;
}

} // namespace

class TestSqliteSearchIndex : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void rowLayout_data();
    void rowLayout();
    void matchText_data();
    void matchText();
    void matchesPerFieldWithSnippets();
    void verifiedRowsKeepAllTheirHits_data();
    void verifiedRowsKeepAllTheirHits();
    void offsetsAfterNonAsciiText_data();
    void offsetsAfterNonAsciiText();
    void bestFieldAndShownSnippetsAgreeWithOffsets_data();
    void bestFieldAndShownSnippetsAgreeWithOffsets();
    void wholeResultFindsWhatTheMatchFinds_data();
    void wholeResultFindsWhatTheMatchFinds();
    void wholeResultHandsOutStretchesInTurns_data();
    void wholeResultHandsOutStretchesInTurns();
    void verifiesFieldsAndExclusions_data();
    void verifiesWordsPartedByMarks_data();
    void verifiesWordsPartedByMarks();
    void verifiesFieldsAndExclusions();
    void hostileTermsNeverBreakTheStatement_data();
    void hostileTermsNeverBreakTheStatement();
    void wordsAfterANulCharacterAreFound();
    void reindexedDocumentLeavesNoOrphanRow();
    void removedDocumentIsNotFound();
    void readsResultsInBatches();
    void termIteratorCommitsPendingWrites();
    void indexingThreadCommitsItsOwnTransaction();
    void longBurstIsCommittedWhileIndexing();
    void keepsTokenAcrossConnections();
    void failedWriteKeepsTheToken();
    void mergingLeavesOneSegment();
    void newDocumentsOfABatchAreWrittenTogether();
    void heldDocumentsOfABatchAreWrittenTogether();
    void searchOfMostRowsMapsNoneOfTheFile();
    void prefixesOfEveryLengthFindTheirWords_data();
    void prefixesOfEveryLengthFindTheirWords();
    void unusableFileGivesEmptyResults();

private:
    Ids search(const SearchParser::OrQuery &query);
    QVector<Index::DocumentMatch> searchMatches(const SearchParser::OrQuery &query);
    int rows(const QString &table) const;
    QString path() const { return m_dir->filePath(u"search-index.sqlite"_s); }
    void indexCorpus();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SqliteSearchIndex> m_index;
};

void TestSqliteSearchIndex::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_index = std::make_unique<SqliteSearchIndex>(path());
}

void TestSqliteSearchIndex::cleanup()
{
    m_index.reset();
}

QVector<Index::DocumentMatch> TestSqliteSearchIndex::searchMatches(
    const SearchParser::OrQuery &query)
{
    auto iterator = m_index->search(query);
    QVector<Index::DocumentMatch> all;
    while (!iterator->isFinished())
        all += iterator->getResults(30);
    return all;
}

Ids TestSqliteSearchIndex::search(const SearchParser::OrQuery &query)
{
    Ids ids;
    for (const Index::DocumentMatch &match : searchMatches(query))
        ids.insert(match.id);
    return ids;
}

int TestSqliteSearchIndex::rows(const QString &table) const
{
    return SqliteUtils::countRows(m_index->database(), table);
}

void TestSqliteSearchIndex::indexCorpus()
{
    m_index->index(
        document(u"d1"_s, { { u"title"_s, u"Graphs"_s }, { u"abstract"_s, u"about trees"_s } }));
    m_index->index(document(
        u"d2"_s, { { u"title"_s, u"Trees"_s }, { u"abstract"_s, u"graph algorithms"_s } }));
    m_index->index(document(u"d3"_s,
        { { u"title"_s, u"A Graph of Graph"_s }, { u"abstract"_s, u"a survey"_s },
            { u"authors"_s, u"Ada Lovelace, Alan Turing"_s } }));
}

void TestSqliteSearchIndex::rowLayout_data()
{
    QTest::addColumn<Index::IndexDocument>("doc");
    QTest::addColumn<QString>("fieldNames");
    QTest::addColumn<QString>("fieldOffsets");
    QTest::addColumn<QString>("content");
    QTest::newRow("two fields") << document(
        u"a"_s, { { u"title"_s, u"A"_s }, { u"abstract"_s, u"B C"_s } })
                                << u"title abstract"_s << u"0 1"_s << u"A B C"_s;
    QTest::newRow("only field empty")
        << document(u"a"_s, { { u"title"_s, QString() } }) << QString() << QString() << QString();
    QTest::newRow("bad names and empty texts skipped")
        << document(u"a"_s,
               { { QString(), u"x"_s }, { u"two words"_s, u"y"_s }, { u"note"_s, QString() },
                   { u"title"_s, u"Größe"_s }, { u"year"_s, u"2020"_s } })
        << u"title year"_s << u"0 5"_s << u"Größe 2020"_s;
}

void TestSqliteSearchIndex::rowLayout()
{
    QFETCH(Index::IndexDocument, doc);
    QFETCH(QString, fieldNames);
    QFETCH(QString, fieldOffsets);
    QFETCH(QString, content);
    if (QTest::currentDataTag() == "bad names and empty texts skipped"_L1) {
        QTest::ignoreMessage(QtWarningMsg, "Ignoring empty field name");
        QTest::ignoreMessage(QtWarningMsg, "Field names may not contain spaces: \"two words\"");
        QTest::ignoreMessage(QtWarningMsg, "Ignoring empty field name");
        QTest::ignoreMessage(QtWarningMsg, "Field names may not contain spaces: \"two words\"");
    }
    QString names, offsets, text;
    Index::createRowContent(doc, names, offsets, text);
    QCOMPARE(names, fieldNames);
    QCOMPARE(offsets, fieldOffsets);
    QCOMPARE(text, content);

    // What index() stores is what the row layout says.
    m_index->index(doc);
    SqlQuery stored(m_index->database());
    QVERIFY(stored.exec(u"SELECT fieldNames, fieldOffsets, content FROM Documents JOIN "
                        "DocumentFullText USING (docid)"_s));
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toString(), fieldNames);
    QCOMPARE(stored.value(1).toString(), fieldOffsets);
    QCOMPARE(stored.value(2).toString(), content);
}

void TestSqliteSearchIndex::matchText_data()
{
    QTest::addColumn<SearchParser::OrQuery>("query");
    QTest::addColumn<QString>("match");
    QTest::newRow("terms quoted, field exclusion left to verification") << query(
        { { term(u"quantum"_s, u"title"_s), without(u"smith"_s, u"authors"_s),
            term(u"spin"_s) } }) << u"\"quantum\" \"spin\""_s;
    QTest::newRow("exclusion after the included terms, clauses grouped")
        << query({ { without(u"survey"_s), term(u"magnet*"_s) }, { term(u"\"spin glass\""_s) } })
        << u"(\"magnet*\" NOT \"survey\") OR (\"spin glass\")"_s;
    QTest::newRow("only an exclusion has no MATCH form")
        << query({ { without(u"survey"_s) } }) << QString();
    QTest::newRow("only a field exclusion")
        << query({ { without(u"graph"_s, u"title"_s) } }) << QString();
    QTest::newRow("operators typed as words")
        << query({ { term(u"AND"_s), term(u"foo)"_s), term(u"NEAR"_s) } })
        << u"\"AND\" \"foo)\" \"NEAR\""_s;
    QTest::newRow("quote and star inside a word dropped")
        << query({ { term(u"fo\"o"_s), term(u"ba*r"_s) } }) << u"\"foo\" \"bar\""_s;
}

void TestSqliteSearchIndex::matchText()
{
    QFETCH(SearchParser::OrQuery, query);
    QFETCH(QString, match);
    QCOMPARE(Index::ftsSearchQuery(query), match);
}

void TestSqliteSearchIndex::matchesPerFieldWithSnippets()
{
    indexCorpus();
    const QVector<Index::DocumentMatch> matches = searchMatches(query({ { term(u"graph*"_s) } }));
    QCOMPARE(matches.size(), 3);
    for (const Index::DocumentMatch &match : matches) {
        if (match.id == u"d3"_s) {
            // Fields in storage order, one entry per field with a hit, all hits marked.
            QCOMPARE(match.fieldMatches.size(), 1);
            QCOMPARE(match.fieldMatches.at(0).field, u"title"_s);
            QCOMPARE(match.fieldMatches.at(0).text, u"A Graph of Graph"_s);
            QCOMPARE(match.fieldMatches.at(0).snippet, u"A <b>Graph</b> of <b>Graph</b>"_s);
        } else if (match.id == u"d2"_s) {
            QCOMPARE(match.fieldMatches.size(), 1);
            QCOMPARE(match.fieldMatches.at(0).field, u"abstract"_s);
            QCOMPARE(match.fieldMatches.at(0).snippet, u"<b>graph</b> algorithms"_s);
        }
    }

    const QVector<Index::DocumentMatch> two
        = searchMatches(query({ { term(u"trees"_s), term(u"graph*"_s) } }));
    QCOMPARE(two.size(), 2);
    for (const Index::DocumentMatch &match : two) {
        QCOMPARE(match.fieldMatches.size(), 2);
        QCOMPARE(match.fieldMatches.at(0).field, u"title"_s);
        QCOMPARE(match.fieldMatches.at(1).field, u"abstract"_s);
    }
}

void TestSqliteSearchIndex::verifiedRowsKeepAllTheirHits_data()
{
    // Rows that verification passes get their hits once it has passed: every hit of the
    // query is marked, in every field, also those of words without a field.
    QTest::addColumn<SearchParser::OrQuery>("query");
    QTest::addColumn<QStringList>("snippets"); // of d3, as "field: snippet"
    QTest::newRow("field word beside a free word")
        << query({ { term(u"graph"_s, u"title"_s), term(u"survey"_s) } })
        << QStringList { u"title: A <b>Graph</b> of <b>Graph</b>"_s,
               u"abstract: a <b>survey</b>"_s };
    QTest::newRow("phrase without field")
        << query({ { term(u"\"alan turing\""_s) } })
        << QStringList { u"authors: Ada Lovelace, <b>Alan</b> <b>Turing</b>"_s };
    QTest::newRow("two clauses") << query(
        { { term(u"lovelace"_s, u"authors"_s) }, { term(u"survey"_s) } })
                                 << QStringList { u"abstract: a <b>survey</b>"_s,
                                        u"authors: Ada <b>Lovelace</b>, Alan Turing"_s };
}

void TestSqliteSearchIndex::verifiedRowsKeepAllTheirHits()
{
    QFETCH(SearchParser::OrQuery, query);
    QFETCH(QStringList, snippets);
    indexCorpus();
    const QVector<Index::DocumentMatch> matches = searchMatches(query);
    QCOMPARE(matches.size(), 1);
    QCOMPARE(matches.at(0).id, u"d3"_s);
    QStringList found;
    for (const Index::FieldMatch &fieldMatch : matches.at(0).fieldMatches)
        found.append(fieldMatch.field + u": "_s + fieldMatch.snippet);
    QCOMPARE(found, snippets);
}

void TestSqliteSearchIndex::offsetsAfterNonAsciiText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("abstract");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("snippet");
    QTest::newRow("after é in an earlier field")
        << u"Économie générale"_s << u"Le café à Zürich"_s << u"zurich"_s << u"abstract"_s
        << u"Le café à <b>Zürich</b>"_s;
    QTest::newRow("three-byte characters before the hit")
        << u"東京 und Größe"_s << u"nothing"_s << u"große"_s << u"title"_s
        << u"東京 und <b>Größe</b>"_s;
    const QStringList words = accentedWordsAroundZurich();
    QTest::newRow("long field cut to a window around the hit")
        << u"Économie générale"_s << words.join(u' ') << u"zurich"_s << u"abstract"_s
        << u"…été16 été17 été18 été19 été20 <b>Zürich</b> noël1 noël2 noël3 noël4 noël5 noël6 "
           "noël7 noël8 …"_s;
    QTest::newRow("surrogate pair before the hit") << u"x"_s << u"😀 smile 😀 résumé"_s << u"resume"_s
                                                   << u"abstract"_s << u"😀 smile 😀 <b>résumé</b>"_s;
    // Text from a file or an import may hold a zero or half of a surrogate pair; the engine
    // would end the row at the zero and read the half pair together with what follows it.
    QTest::newRow("zero in an earlier field")
        << u"Null\0byte"_s << u"Le café à Zürich"_s << u"zurich"_s << u"abstract"_s
        << u"Le café à <b>Zürich</b>"_s;
    QTest::newRow("zero before the hit") << u"x"_s << u"zero\0 café Zürich"_s << u"zurich"_s
                                         << u"abstract"_s << u"zero  café <b>Zürich</b>"_s;
    QTest::newRow("lone high surrogate before the hit")
        << u"x"_s << u"half \xD800 café Zürich"_s << u"zurich"_s << u"abstract"_s
        << u"half \uFFFD café <b>Zürich</b>"_s;
    QTest::newRow("lone low surrogate in an earlier field")
        << u"half\xDC00pair"_s << u"café Zürich"_s << u"zurich"_s << u"abstract"_s
        << u"café <b>Zürich</b>"_s;
}

void TestSqliteSearchIndex::offsetsAfterNonAsciiText()
{
    QFETCH(QString, title);
    QFETCH(QString, abstract);
    QFETCH(QString, word);
    QFETCH(QString, field);
    QFETCH(QString, snippet);
    m_index->index(document(u"d"_s, { { u"title"_s, title }, { u"abstract"_s, abstract } }));
    const QVector<Index::DocumentMatch> matches = searchMatches(query({ { term(word) } }));
    QCOMPARE(matches.size(), 1);
    QCOMPARE(matches.at(0).fieldMatches.size(), 1);
    QCOMPARE(matches.at(0).fieldMatches.at(0).field, field);
    QCOMPARE(matches.at(0).fieldMatches.at(0).snippet, snippet);
}

void TestSqliteSearchIndex::bestFieldAndShownSnippetsAgreeWithOffsets_data()
{
    // A search of the best fields alone names the field a score is taken from, and the
    // snippets of a row shown are cut from its fields' words: both must be what offsets()
    // gives for the same row.
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<SearchParser::OrQuery>("query");
    const Fields paper = { { u"abstract"_s,
                               u"We grow plants; the plant grows "
                               "faster in the shade."_s },
        { u"authors"_s, u"Ada Lovelace, Alan Turing"_s }, { u"keywords"_s, u"botany, shade"_s },
        { u"tags"_s, u"to read"_s }, { u"title"_s, u"The Shade of Plants"_s },
        { u"url"_s, u"https://example.org/plants"_s }, { u"year"_s, u"1999"_s } };
    QTest::newRow("common word in several fields") << paper << query({ { term(u"the"_s) } });
    QTest::newRow("short prefix") << paper << query({ { term(u"p*"_s) } });
    QTest::newRow("case differs") << paper << query({ { term(u"SHADE"_s) } });
    QTest::newRow("only in a field of low weight") << paper << query({ { term(u"botany"_s) } });
    QTest::newRow("only in a field without weight") << paper << query({ { term(u"example"_s) } });
    QTest::newRow("two words") << paper << query({ { term(u"turing"_s), term(u"grow*"_s) } });
    QTest::newRow("phrase") << paper << query({ { term(u"\"the plant\""_s) } });
    QTest::newRow("exclusion not marked")
        << paper
        << query({ { term(u"shade"_s), without(u"survey"_s), without(u"turing"_s, u"title"_s) } });
    QTest::newRow("field term marked wherever it stands")
        << paper << query({ { term(u"plants"_s, u"title"_s) } });
    QTest::newRow("two clauses") << paper
                                 << query({ { term(u"lovelace"_s, u"authors"_s) },
                                        { term(u"faster"_s) } });
    QTest::newRow("year") << paper << query({ { term(u"1999"_s) } });
    // The title holds the letters only inside longer words, at their start, middle and end.
    const Fields inWords = { { u"abstract"_s, u"the end"_s }, { u"keywords"_s, u"heat"_s },
        { u"publication"_s, u"Anthem"_s }, { u"title"_s, u"Thermal breathe, other baths"_s } };
    QTest::newRow("word only inside longer words") << inWords << query({ { term(u"the"_s) } });
    QTest::newRow("prefix only inside longer words") << inWords << query({ { term(u"he*"_s) } });
    const QStringList words = accentedWordsAroundZurich();
    const Fields accented
        = { { u"abstract"_s, words.join(u' ') }, { u"publication"_s, u"東京 und Größe"_s },
              { u"title"_s, u"😀 smile 😀 résumé, Économie"_s } };
    QTest::newRow("accents folded") << accented << query({ { term(u"zurich"_s) } });
    QTest::newRow("prefix of an accented word") << accented << query({ { term(u"econ*"_s) } });
    QTest::newRow("three-byte characters") << accented << query({ { term(u"große"_s) } });
    QTest::newRow("after a surrogate pair") << accented << query({ { term(u"resume"_s) } });
    QTest::newRow("many hits in a long field") << accented << query({ { term(u"noël1*"_s) } });
    const Fields folded = { { u"abstract"_s, u"the tea"_s }, { u"authors"_s, u"Thé Chá"_s },
        { u"title"_s, u"😀 THÉ"_s } };
    QTest::newRow("accented word of the title folded to the word")
        << folded << query({ { term(u"the"_s) } });
    // Rows of ASCII fields and others: the fields read before the best one decide how.
    const Fields mixed = { { u"abstract"_s, u"Économie des plantes"_s },
        { u"authors"_s, u"Ada Lovelace"_s }, { u"publication"_s, u"Größe der Pflanzen"_s },
        { u"title"_s, u"Plant growth"_s }, { u"year"_s, u"2001"_s } };
    QTest::newRow("ASCII field after others") << mixed << query({ { term(u"growth"_s) } });
    QTest::newRow("ASCII field before others") << mixed << query({ { term(u"lovelace"_s) } });
    QTest::newRow("word in the last field after others") << mixed << query({ { term(u"2001"_s) } });
    QTest::newRow("word beyond an accented field") << mixed << query({ { term(u"pflanz*"_s) } });
    // Fields bounded after characters of two UTF-16 units and of several bytes.
    const Fields pairs = { { u"abstract"_s, u"😀😀😀 Grüße"_s }, { u"authors"_s, u"Ann Lee"_s },
        { u"tags"_s, u"😀"_s }, { u"title"_s, u"Lee 😀"_s }, { u"year"_s, u"2001"_s } };
    QTest::newRow("ASCII field after surrogate pairs") << pairs << query({ { term(u"ann"_s) } });
    QTest::newRow("field of surrogate pairs after others")
        << pairs << query({ { term(u"lee"_s) } });
    QTest::newRow("last field after surrogate pairs") << pairs << query({ { term(u"2001"_s) } });
}

void TestSqliteSearchIndex::bestFieldAndShownSnippetsAgreeWithOffsets()
{
    QFETCH(Fields, fields);
    QFETCH(SearchParser::OrQuery, query);
    const Index::IndexDocument stored = document(u"d"_s, fields);
    m_index->index(stored);
    const QVector<Index::DocumentMatch> withOffsets = searchMatches(query);
    QCOMPARE(withOffsets.size(), 1);
    const QVector<Index::FieldMatch> expected = withOffsets.at(0).fieldMatches;

    const QVector<Index::FieldMatch> shown
        = Index::findFieldMatches(Index::rowContent(stored), query);
    QCOMPARE(shown.size(), expected.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QCOMPARE(shown.at(i).field, expected.at(i).field);
        QCOMPARE(shown.at(i).text, expected.at(i).text);
        QCOMPARE(shown.at(i).snippet, expected.at(i).snippet);
    }

    const QHash<QString, int> weights
        = { { u"title"_s, 5 }, { u"authors"_s, 4 }, { u"publication"_s, 4 }, { u"year"_s, 4 },
              { u"abstract"_s, 3 }, { u"keywords"_s, 2 }, { u"tags"_s, 2 } };
    int bestWeight = 0;
    for (const Index::FieldMatch &match : expected)
        bestWeight = std::max(bestWeight, weights.value(match.field));
    auto iterator = m_index->searchBestFields(query, weights);
    QVector<Index::DocumentMatch> best;
    while (!iterator->isFinished())
        best += iterator->getResults(30);
    QCOMPARE(best.size(), 1);
    QCOMPARE(best.at(0).id, u"d"_s);
    if (bestWeight == 0) {
        QVERIFY(best.at(0).fieldMatches.isEmpty());
        return;
    }
    QCOMPARE(best.at(0).fieldMatches.size(), 1);
    QCOMPARE(weights.value(best.at(0).fieldMatches.at(0).field), bestWeight);
    QVERIFY(best.at(0).fieldMatches.at(0).snippet.isEmpty());
}

void TestSqliteSearchIndex::wholeResultFindsWhatTheMatchFinds_data()
{
    QTest::addColumn<SearchParser::OrQuery>("query");
    QTest::newRow("word most rows hold") << query({ { term(u"graph"_s) } });
    QTest::newRow("short prefix") << query({ { term(u"g*"_s) } });
    QTest::newRow("word of few rows") << query({ { term(u"survey"_s) } });
    QTest::newRow("field term failing in most rows") << query({ { term(u"graph"_s, u"title"_s) } });
    QTest::newRow("exclusion") << query({ { term(u"graph"_s), without(u"trees"_s) } });
    QTest::newRow("two clauses") << query(
        { { term(u"graph"_s, u"keywords"_s) }, { term(u"lovelace"_s) } });
    QTest::newRow("phrase") << query({ { term(u"\"graph theory\""_s) } });
    QTest::newRow("no word") << query({ { term(u"zzz"_s) } });
}

// Where most rows match, the whole result is read in one pass over the rows instead of through
// the MATCH: the same documents with the same best field, also after rows were replaced and
// removed (so that the docids have gaps and the stored order is not theirs).
void TestSqliteSearchIndex::wholeResultFindsWhatTheMatchFinds()
{
    QFETCH(SearchParser::OrQuery, query);
    const QStringList places { u"title"_s, u"abstract"_s, u"keywords"_s, u"url"_s };
    for (int i = 0; i < 24; ++i) {
        Fields fields { { u"title"_s, u"Paper %1 on trees"_s.arg(i) },
            { u"authors"_s, i % 5 == 0 ? u"Ada Lovelace"_s : u"Alan Turing"_s } };
        if (i % 6 != 5)
            fields.append({ places.at(i % places.size()), u"graph theory of graph"_s });
        if (i % 7 == 0)
            fields.append({ u"abstract"_s, u"a survey"_s });
        m_index->index(document(u"d%1"_s.arg(i), fields));
    }
    m_index->commitPendingChanges();
    m_index->index(document(u"d3"_s, { { u"title"_s, u"Graph replaced"_s } }));
    m_index->index(document(u"d10"_s, { { u"title"_s, u"no longer a match"_s } }));
    m_index->index(document(u"d1"_s, { { u"keywords"_s, u"graph"_s } }));
    m_index->remove(u"d4"_s);
    m_index->remove(u"d23"_s);
    m_index->commitPendingChanges();

    const QHash<QString, int> weights
        = { { u"title"_s, 5 }, { u"authors"_s, 4 }, { u"abstract"_s, 3 }, { u"keywords"_s, 2 } };
    // By id, the best field; a document found twice, or a failed read, shows as the id "!". A
    // read that tells ahead how many rows it gives (so that their entries get room at once)
    // gives no more.
    QStringList order;
    const auto read = [&](bool wholeResult) {
        QMap<QString, QString> bestFields;
        order.clear();
        auto iterator = m_index->searchBestFields(query, weights, wholeResult);
        const qsizetype expected = iterator->expectedRows();
        while (!iterator->isFinished()) {
            for (const Index::DocumentMatch &match : iterator->getResults(7)) {
                if (bestFields.contains(match.id))
                    bestFields.insert(u"!"_s, match.id);
                bestFields.insert(match.id,
                    match.fieldMatches.isEmpty() ? QString() : match.fieldMatches.at(0).field);
                order.append(match.id);
            }
        }
        if (!iterator->failure().isEmpty())
            bestFields.insert(u"!"_s, iterator->failure());
        if (expected >= 0 && bestFields.size() > expected)
            bestFields.insert(u"!"_s, u"more rows than told"_s);
        return bestFields;
    };
    const QMap<QString, QString> throughMatch = read(false);
    const QMap<QString, QString> inOnePass = read(true);
    const QStringList onePassOrder = order;
    QVERIFY(!throughMatch.contains(u"!"_s));
    QCOMPARE(inOnePass, throughMatch);
    QCOMPARE(Ids(throughMatch.keyBegin(), throughMatch.keyEnd()), search(query));
    // Read by several connections at once, stretch by stretch, the same rows come in the
    // same order; so they do where an iterator goes before its reads ahead have ended.
    const int fewest = Index::setFewestMatchesReadInStretches(1);
    const QMap<QString, QString> inStretches = read(true);
    const QStringList stretchesOrder = order;
    m_index->searchBestFields(query, weights, true)->getResults(1);
    // Handed out two matches a turn, the stretches' rows interleave: still the same rows.
    const int perTurn = Index::setMatchesPerStretchTurn(2);
    const QMap<QString, QString> inTurns = read(true);
    Index::setMatchesPerStretchTurn(perTurn);
    Index::setFewestMatchesReadInStretches(fewest);
    QCOMPARE(inStretches, throughMatch);
    QCOMPARE(stretchesOrder, onePassOrder);
    QCOMPARE(inTurns, throughMatch);
}

void TestSqliteSearchIndex::wholeResultHandsOutStretchesInTurns_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("turn");
    QTest::newRow("two a turn") << 40 << 2;
    // A stretch's first turn comes in more than one batch.
    QTest::newRow("a turn of several batches") << 120 << 12;
}

// The stretches read at once hand out their matches in turns as they are read: the matches
// of a later stretch come before the first stretch is out, each stretch's in its stored order.
void TestSqliteSearchIndex::wholeResultHandsOutStretchesInTurns()
{
    QFETCH(int, rows);
    QFETCH(int, turn);
    if (std::min(QThread::idealThreadCount(), 4) < 2)
        QSKIP("one stretch only on this machine");
    QStringList stored;
    for (int i = 0; i < rows; ++i) {
        stored.append(u"d%1"_s.arg(i, 3, 10, QChar(u'0')));
        m_index->index(document(stored.last(), { { u"title"_s, u"graph %1"_s.arg(i) } }));
    }
    m_index->commitPendingChanges();
    const int fewest = Index::setFewestMatchesReadInStretches(1);
    const int perTurn = Index::setMatchesPerStretchTurn(turn);
    QStringList order;
    {
        auto iterator = m_index->searchBestFields(
            query({ { term(u"graph"_s) } }), { { u"title"_s, 5 } }, true);
        while (!iterator->isFinished()) {
            for (const Index::DocumentMatch &match : iterator->getResults(3))
                order.append(match.id);
        }
        QVERIFY(iterator->failure().isEmpty());
    }
    Index::setMatchesPerStretchTurn(perTurn);
    Index::setFewestMatchesReadInStretches(fewest);
    QCOMPARE(order.mid(0, turn), stored.mid(0, turn));
    QVERIFY(order.indexOf(stored.at(turn)) > turn);
    // The second stretch's first row comes right after the first stretch's turn, and its
    // whole turn follows.
    const qsizetype second = stored.indexOf(order.at(turn));
    QVERIFY(second > turn);
    QCOMPARE(order.mid(turn, turn), stored.mid(second, turn));
    QStringList sorted = order;
    sorted.sort();
    QCOMPARE(sorted, stored);
    // Within a stretch, the stored order: each row comes after the row before it unless that
    // row lies in another stretch, which a row of an earlier place never follows here.
    QStringList firstStretch;
    for (const QString &id : std::as_const(order)) {
        if (stored.indexOf(id) < second)
            firstStretch.append(id);
    }
    QCOMPARE(firstStretch, stored.mid(0, firstStretch.size()));
}

void TestSqliteSearchIndex::verifiesFieldsAndExclusions_data()
{
    QTest::addColumn<SearchParser::OrQuery>("query");
    QTest::addColumn<Ids>("ids");
    QTest::newRow("word in the field only")
        << query({ { term(u"graph"_s, u"title"_s) } }) << Ids { u"d3"_s };
    QTest::newRow("prefix in the field, letter case ignored")
        << query({ { term(u"graph*"_s, u"title"_s) } }) << Ids { u"d1"_s, u"d3"_s };
    QTest::newRow("field exclusion spares longer words")
        << query({ { term(u"trees"_s), without(u"graph"_s, u"title"_s) } })
        << Ids { u"d1"_s, u"d2"_s };
    QTest::newRow("phrase in a field")
        << query({ { term(u"\"alan turing\""_s, u"authors"_s) } }) << Ids { u"d3"_s };
    QTest::newRow("exclusion alone")
        << query({ { without(u"survey"_s) } }) << Ids { u"d1"_s, u"d2"_s };
    QTest::newRow("field exclusion alone")
        << query({ { without(u"graph*"_s, u"title"_s) } }) << Ids { u"d2"_s };
    QTest::newRow("exclusion beside an included word")
        << query({ { term(u"graph*"_s), without(u"survey"_s) } }) << Ids { u"d1"_s, u"d2"_s };
    QTest::newRow("either clause")
        << query({ { term(u"graph"_s, u"title"_s) }, { term(u"about"_s) } })
        << Ids { u"d1"_s, u"d3"_s };
    // d2 is found by the second clause's word but fails its field; the first clause's field
    // holds, yet its other word is nowhere in d2.
    QTest::newRow("each clause checked on its own") << query(
        { { term(u"trees"_s, u"title"_s), term(u"quantum"_s) },
            { term(u"algorithms"_s, u"title"_s) } }) << Ids {};
    QTest::newRow("soft hyphen inside a field's word")
        << query({ { term(u"gra\u00adph"_s, u"title"_s) } }) << Ids { u"d3"_s };
    QTest::newRow("unknown field") << query({ { term(u"graph"_s, u"journal"_s) } }) << Ids {};
    QTest::newRow("diacritics folded in the field check")
        << query({ { term(u"lovelace"_s, u"authors"_s), term(u"ada"_s, u"authors"_s) } })
        << Ids { u"d3"_s };
    QTest::newRow("no clause") << query({}) << Ids {};
    // d1 holds the title "Graphs" and right after it the abstract "about trees".
    QTest::newRow("phrase within a field")
        << query({ { term(u"\"about trees\""_s) } }) << Ids { u"d1"_s };
    QTest::newRow("phrase across two fields")
        << query({ { term(u"\"graphs about\""_s) } }) << Ids {};
    QTest::newRow("prefix phrase across two fields")
        << query({ { term(u"\"graphs abo*\""_s) } }) << Ids {};
    QTest::newRow("phrase across two fields in either clause")
        << query({ { term(u"\"graphs about\""_s) }, { term(u"quantum"_s) } }) << Ids {};
    // An excluded word that holds several ("graphs-about") is searched as their phrase.
    QTest::newRow("excluded words within a field")
        << query({ { term(u"trees"_s), without(u"about-trees"_s) } }) << Ids { u"d2"_s };
    QTest::newRow("excluded words across two fields")
        << query({ { term(u"trees"_s), without(u"graphs-about"_s) } }) << Ids { u"d1"_s, u"d2"_s };
}

void TestSqliteSearchIndex::verifiesFieldsAndExclusions()
{
    QFETCH(SearchParser::OrQuery, query);
    QFETCH(Ids, ids);
    indexCorpus();
    QCOMPARE(search(query), ids);
}

// A combining mark parts a word for the engine unless it is one of the Latin accents, which
// stay in the word and are dropped: a field's check of the row reads the words the same way.
void TestSqliteSearchIndex::verifiesWordsPartedByMarks_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("found");
    QTest::newRow("accent kept in its word") << u"e\u0301cole"_s << u"ecole"_s << true;
    QTest::newRow("accent does not part its word") << u"e\u0301cole"_s << u"cole"_s << false;
    QTest::newRow("Latin mark below parts the word") << u"o\u0318f"_s << u"f"_s << true;
    QTest::newRow("parted word not found whole") << u"o\u0318f"_s << u"of"_s << false;
    QTest::newRow("Arabic vowels part the word")
        << u"\u0643\u064e\u062a\u064e\u0628\u064e"_s << u"\u062a"_s << true;
    QTest::newRow("virama parts the word") << u"\u0915\u094d\u0937"_s << u"\u0937"_s << true;
    // The engine takes an accent off a Latin letter alone: a Greek or Cyrillic letter keeps it.
    QTest::newRow("Greek tonos kept") << u"\u03ac\u03bb\u03c6\u03b1"_s << u"\u03b1\u03bb\u03c6\u03b1"_s
                                      << false;
    QTest::newRow("Cyrillic short i kept") << u"\u043c\u043e\u0439"_s << u"\u043c\u043e\u0438"_s
                                           << false;
    QTest::newRow("Greek tonos found as written")
        << u"\u03ac\u03bb\u03c6\u03b1"_s << u"\u0386\u03bb\u03c6\u03b1"_s << true;
}

void TestSqliteSearchIndex::verifiesWordsPartedByMarks()
{
    QFETCH(QString, title);
    QFETCH(QString, word);
    QFETCH(bool, found);
    m_index->index(document(u"d1"_s, { { u"title"_s, title }, { u"abstract"_s, u"x"_s } }));
    const Ids expected = found ? Ids { u"d1"_s } : Ids {};
    QCOMPARE(search(query({ { term(word, u"title"_s) } })), expected);
    QCOMPARE(search(query({ { term(u"x"_s), without(word, u"title"_s) } })),
        found ? Ids {} : Ids { u"d1"_s });
}

void TestSqliteSearchIndex::hostileTermsNeverBreakTheStatement_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("include");
    QTest::addColumn<Ids>("ids");
    QTest::newRow("unbalanced parenthesis") << u"foo)"_s << true << Ids { u"h1"_s };
    QTest::newRow("opening parenthesis") << u"(foo"_s << true << Ids { u"h1"_s };
    QTest::newRow("AND as a word") << u"AND"_s << true << Ids { u"h1"_s };
    QTest::newRow("OR as a word") << u"OR"_s << true << Ids {};
    QTest::newRow("NEAR as a word") << u"NEAR"_s << true << Ids { u"h2"_s };
    QTest::newRow("NOT as a word") << u"NOT"_s << true << Ids {};
    QTest::newRow("minus") << u"-foo"_s << true << Ids { u"h1"_s };
    QTest::newRow("lone quote") << u"\""_s << true << Ids {};
    QTest::newRow("unbalanced quote") << u"\"foo"_s << true << Ids { u"h1"_s };
    QTest::newRow("column prefix") << u"content:foo"_s << true << Ids {};
    QTest::newRow("star alone") << u"*"_s << true << Ids {};
    QTest::newRow("SQL") << u"x'); DROP TABLE Documents; --"_s << true << Ids {};
    QTest::newRow("NEAR with distance, searched as a phrase")
        << u"foo NEAR/3 bar"_s << true << Ids {};
    QTest::newRow("star after a parenthesis") << u"foo)*"_s << true << Ids { u"h1"_s };
    QTest::newRow("quote inside a word") << u"fo\"o"_s << true << Ids { u"h1"_s };
    QTest::newRow("soft hyphen inside a word") << u"fo\u00ado"_s << true << Ids { u"h1"_s };
    QTest::newRow("caret before a word") << u"^bar"_s << true << Ids { u"h1"_s };
    QTest::newRow("excluded NEAR") << u"NEAR"_s << false << Ids { u"h1"_s };
    QTest::newRow("excluded parenthesis") << u"foo)"_s << false << Ids { u"h2"_s };
}

void TestSqliteSearchIndex::hostileTermsNeverBreakTheStatement()
{
    QFETCH(QString, typed);
    QFETCH(bool, include);
    QFETCH(Ids, ids);
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    m_index->index(document(u"h1"_s, { { u"title"_s, u"foo and bar"_s } }));
    m_index->index(document(u"h2"_s, { { u"title"_s, u"the near field"_s } }));
    QCOMPARE(search(query({ { FieldQuery { QString(), typed, include } } })), ids);
    QCOMPARE(rows(u"Documents"_s), 2);
}

void TestSqliteSearchIndex::wordsAfterANulCharacterAreFound()
{
    // Text read from a damaged file may hold a nul character: the full-text engine would read
    // the row only up to it, and so miss the rest of its field and every field after it.
    m_index->index(document(u"d"_s,
        { { u"title"_s, u"broken"_s + QChar(u'\0') + u"graph"_s },
            { u"abstract"_s, u"survey"_s } }));
    QCOMPARE(search(query({ { term(u"broken"_s) } })), Ids { u"d"_s });
    QCOMPARE(search(query({ { term(u"graph"_s) } })), Ids { u"d"_s });
    QCOMPARE(search(query({ { term(u"survey"_s, u"abstract"_s) } })), Ids { u"d"_s });
    const QVector<Index::DocumentMatch> matches = searchMatches(query({ { term(u"graph"_s) } }));
    QCOMPARE(matches.size(), 1);
    QCOMPARE(matches.first().fieldMatches.size(), 1);
    QCOMPARE(matches.first().fieldMatches.first().field, u"title"_s);
}

void TestSqliteSearchIndex::reindexedDocumentLeavesNoOrphanRow()
{
    m_index->index(document(u"d"_s, { { u"title"_s, u"first version"_s } }));
    m_index->index(document(u"d"_s, { { u"title"_s, u"second version"_s } }));
    m_index->commitPendingChanges();
    m_index->index(document(u"d"_s, { { u"title"_s, u"third version"_s } }));
    m_index->index(document(u"other"_s, { { u"title"_s, u"unrelated"_s } }));

    QCOMPARE(rows(u"Documents"_s), 2);
    QCOMPARE(rows(u"DocumentFullText"_s), 2);
    QCOMPARE(m_index->count(), 2);
    QCOMPARE(search(query({ { term(u"first"_s) } })), Ids {});
    QCOMPARE(search(query({ { term(u"second"_s) } })), Ids {});
    QCOMPARE(search(query({ { term(u"version"_s) } })), Ids { u"d"_s });
}

void TestSqliteSearchIndex::removedDocumentIsNotFound()
{
    indexCorpus();
    m_index->remove(u"d3"_s);
    QCOMPARE(rows(u"DocumentFullText"_s), 2);
    QCOMPARE(search(query({ { term(u"survey"_s) } })), Ids {});
    m_index->erase();
    QCOMPARE(rows(u"DocumentFullText"_s), 0);
    QCOMPARE(m_index->count(), 0);
}

void TestSqliteSearchIndex::readsResultsInBatches()
{
    for (int i = 0; i < 45; ++i)
        m_index->index(document(QString::number(i), { { u"title"_s, u"common %1"_s.arg(i) } }));
    // A row that verification drops does not count towards a batch.
    m_index->index(document(u"dropped"_s, { { u"abstract"_s, u"common"_s } }));
    auto iterator = m_index->search(query({ { term(u"common"_s, u"title"_s) } }));
    const QVector<Index::DocumentMatch> first = iterator->getResults(30);
    QCOMPARE(first.size(), 30);
    QVERIFY(!iterator->isFinished());
    const QVector<Index::DocumentMatch> second = iterator->getResults(30);
    QCOMPARE(second.size(), 15);
    QVERIFY(iterator->isFinished());
    // Each row has its own hits, whichever batch it came in.
    for (const Index::DocumentMatch &match : first + second) {
        QCOMPARE(match.fieldMatches.size(), 1);
        QCOMPARE(match.fieldMatches.at(0).snippet, u"<b>common</b> "_s + match.id);
    }
}

void TestSqliteSearchIndex::termIteratorCommitsPendingWrites()
{
    indexCorpus();
    QVERIFY(m_index->hasPendingChanges());
    auto terms = m_index->createTermIterator();
    QVERIFY(!m_index->hasPendingChanges());
    QVERIFY(terms->find(u"graph"_s));
    QVERIFY(terms->next());
    QCOMPARE(terms->currentTerm(), u"graph"_s);
    QCOMPARE(terms->frequency(), 2);
    QVERIFY(terms->next());
    QCOMPARE(terms->currentTerm(), u"graphs"_s);

    // Committed: another connection sees the rows.
    SqliteDatabase other;
    QVERIFY(other.open(path(), SqliteDatabase::ReadOnly));
    QCOMPARE(SqliteUtils::countRows(&other, u"Documents"_s), 3);
}

void TestSqliteSearchIndex::indexingThreadCommitsItsOwnTransaction()
{
    m_index->count(); // opened, as the engine does, on the thread that attaches the library
    // A task thread runs no event loop: nothing may wait for one to end the transaction.
    bool pendingAfterBatch = true;
    std::unique_ptr<QThread> worker(QThread::create([this, &pendingAfterBatch] {
        for (int i = 0; i < 5; ++i)
            m_index->index(document(QString::number(i), { { u"title"_s, u"word"_s } }));
        m_index->commitPendingChanges();
        pendingAfterBatch = m_index->hasPendingChanges();
    }));
    worker->start();
    QVERIFY(worker->wait(10000));
    QVERIFY(!pendingAfterBatch);

    SqliteDatabase other;
    QVERIFY(other.open(path(), SqliteDatabase::ReadOnly));
    QCOMPARE(SqliteUtils::countRows(&other, u"Documents"_s), 5);
}

void TestSqliteSearchIndex::longBurstIsCommittedWhileIndexing()
{
    int n = 0;
    m_index->index(document(QString::number(n++), { { u"title"_s, u"word"_s } }));
    QVERIFY(m_index->hasPendingChanges());
    // A steady stream of writes is committed about once a second, without an event loop.
    bool committed = false;
    const auto indexOneMore = [&] {
        m_index->index(document(QString::number(n++), { { u"title"_s, u"word"_s } }));
        committed = !m_index->hasPendingChanges();
        return committed;
    };
    QTRY_VERIFY_WITH_TIMEOUT(committed || indexOneMore(), 5000);
    SqliteDatabase other;
    QVERIFY(other.open(path(), SqliteDatabase::ReadOnly));
    QCOMPARE(SqliteUtils::countRows(&other, u"Documents"_s), n);
}

void TestSqliteSearchIndex::keepsTokenAcrossConnections()
{
    QCOMPARE(m_index->lastIndexToken(), QByteArray());
    m_index->index(document(u"d"_s, { { u"title"_s, u"word"_s } }));
    m_index->setLastIndexToken("1700000000");
    m_index = std::make_unique<SqliteSearchIndex>(path());
    QCOMPARE(m_index->lastIndexToken(), "1700000000"_ba);
    QCOMPARE(m_index->count(), 1);
}

// A document the index could not take (a full disk, a damaged file) must be read again at the
// next start: the token stays before it.
void TestSqliteSearchIndex::failedWriteKeepsTheToken()
{
    m_index->index(document(u"d1"_s, { { u"title"_s, u"first"_s } }));
    m_index->setLastIndexToken("1700000000");
    SqliteQuery trigger(m_index->database());
    QVERIFY(trigger.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON Documents WHEN new.id = 'd2' "
                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s));
    m_index->index(document(u"d2"_s, { { u"title"_s, u"second"_s } }));
    m_index->index(document(u"d3"_s, { { u"title"_s, u"third"_s } }));
    m_index->setLastIndexToken("1700000100");
    QCOMPARE(m_index->lastIndexToken(), "1700000000"_ba);
    QCOMPARE(search(query({ { term(u"third"_s) } })), Ids { u"d3"_s });
    QCOMPARE(search(query({ { term(u"second"_s) } })), Ids {});
}

// Each commit leaves a segment that every search looks its terms up in; merging leaves one,
// which finds what they found, the pending write included.
void TestSqliteSearchIndex::mergingLeavesOneSegment()
{
    for (int i = 0; i < 5; ++i) {
        m_index->index(document(u"d%1"_s.arg(i), { { u"title"_s, u"word w%1"_s.arg(i) } }));
        m_index->commitPendingChanges();
    }
    m_index->index(document(u"pending"_s, { { u"title"_s, u"word pending"_s } }));
    QCOMPARE(rows(u"DocumentFullText_segdir"_s), 5);
    m_index->mergeSegments();
    QCOMPARE(rows(u"DocumentFullText_segdir"_s), 1);
    QCOMPARE(search(query({ { term(u"word"_s) } })),
        (Ids { u"d0"_s, u"d1"_s, u"d2"_s, u"d3"_s, u"d4"_s, u"pending"_s }));
    QCOMPARE(search(query({ { term(u"w3"_s) } })), Ids { u"d3"_s });
    m_index = std::make_unique<SqliteSearchIndex>(path());
    QCOMPARE(search(query({ { term(u"pending"_s) } })), Ids { u"pending"_s });
}

// New documents written in one transaction go into the index's files together: the full-text
// table keeps their words in memory until the commit, instead of writing (and then merging) a
// segment a document. They are found as documents written over earlier versions of themselves
// are: the same rows in the same order, with the same fields and snippets.
void TestSqliteSearchIndex::newDocumentsOfABatchAreWrittenTogether()
{
    const QStringList words = accentedWordsAroundZurich();
    QList<Index::IndexDocument> documents;
    for (int i = 0; i < 40; ++i) {
        documents.append(document(u"d%1"_s.arg(i),
            { { u"title"_s, u"Graph %1 of %2"_s.arg(words.at(i % words.size()), words.at(i)) },
                { u"authors"_s, i % 3 ? u"Ada Lovelace, Alan Turing"_s : u"Émilie du Châtelet"_s },
                { u"abstract"_s, words.mid(i % 7, 12).join(u' ') + u" graphs"_s } }));
    }
    for (const Index::IndexDocument &doc : std::as_const(documents))
        m_index->index(doc);
    m_index->commitPendingChanges();
    QCOMPARE(rows(u"DocumentFullText_segdir"_s), 1);

    Index replaced(m_dir->filePath(u"replaced.sqlite"_s));
    for (const Index::IndexDocument &doc : std::as_const(documents))
        replaced.index(document(doc.id, { { u"title"_s, u"placeholder"_s } }));
    replaced.commitPendingChanges();
    for (const Index::IndexDocument &doc : std::as_const(documents))
        replaced.index(doc);
    replaced.commitPendingChanges();

    for (const SearchParser::OrQuery &query : { query({ { term(u"graph*"_s) } }),
             query({ { term(u"zürich"_s) } }), query({ { term(u"turing"_s, u"authors"_s) } }),
             query({ { term(u"graphs"_s), without(u"placeholder"_s) } }),
             query({ { term(u"\"du châtelet\""_s) }, { term(u"été3"_s, u"title"_s) } }) }) {
        const QStringList lines = foundLines(*m_index, query);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines, foundLines(replaced, query));
    }
}

// Documents the index holds, written again as one batch (a slice of the file's pass), go into
// the index's files together as new ones do, and are found as writing them one after the other
// finds them: the same rows in the same order, with the same fields and snippets, the old
// versions' words gone. The batch comes in another order than the rows it replaces, and takes
// documents out in the same delete.
void TestSqliteSearchIndex::heldDocumentsOfABatchAreWrittenTogether()
{
    const QStringList words = accentedWordsAroundZurich();
    QList<Index::IndexDocument> before;
    QList<Index::IndexDocument> after;
    for (int i = 0; i < 40; ++i) {
        before.append(document(u"d%1"_s.arg(i),
            { { u"title"_s, u"Graph %1"_s.arg(words.at(i)) },
                { u"abstract"_s, u"placeholder %1"_s.arg(i) } }));
        after.prepend(document(u"d%1"_s.arg(i),
            { { u"title"_s, u"Tree %1 of %2"_s.arg(words.at(i % words.size()), words.at(i)) },
                { u"authors"_s, i % 3 ? u"Ada Lovelace, Alan Turing"_s : u"Émilie du Châtelet"_s },
                { u"abstract"_s, words.mid(i % 7, 12).join(u' ') + u" trees"_s } }));
    }
    after.insert(20, document(u"new"_s, { { u"title"_s, u"Tree of Zürich"_s } }));
    before.insert(10, document(u"kept"_s, { { u"title"_s, u"Tree kept in Zürich"_s } }));
    before.insert(30, document(u"gone"_s, { { u"title"_s, u"Tree gone from Zürich"_s } }));
    const QStringList removed { u"gone"_s, u"never held"_s };
    m_index->index(before);
    m_index->commitPendingChanges();
    QCOMPARE(rows(u"DocumentFullText_segdir"_s), 1);
    m_index->index(after, removed);
    m_index->commitPendingChanges();
    QCOMPARE(rows(u"DocumentFullText_segdir"_s), 2);
    QCOMPARE(rows(u"DocumentFullText"_s), 42);

    Index each(m_dir->filePath(u"each.sqlite"_s));
    for (const QList<Index::IndexDocument> &pass : { before, after }) {
        for (const Index::IndexDocument &doc : pass)
            each.index(doc);
        each.commitPendingChanges();
    }
    for (const QString &id : removed)
        each.remove(id);
    for (const SearchParser::OrQuery &query : { query({ { term(u"tree*"_s) } }),
             query({ { term(u"zürich"_s) } }), query({ { term(u"turing"_s, u"authors"_s) } }),
             query({ { term(u"trees"_s), without(u"lovelace"_s) } }),
             query({ { term(u"\"du châtelet\""_s) }, { term(u"été3"_s, u"title"_s) } }) }) {
        const QStringList lines = foundLines(*m_index, query);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines, foundLines(each, query));
    }
    QCOMPARE(foundLines(*m_index, query({ { term(u"placeholder"_s) } })), QStringList());
}

// A word that most rows hold reads most of the file: none of it may stay mapped in the process,
// where every page touched would count in its resident memory until the index closes.
void TestSqliteSearchIndex::searchOfMostRowsMapsNoneOfTheFile()
{
    const QString filler = accentedWordsAroundZurich().join(u' ');
    for (int i = 0; i < 400; ++i)
        m_index->index(document(u"d%1"_s.arg(i),
            { { u"title"_s, u"common title %1"_s.arg(i) }, { u"abstract"_s, filler } }));
    m_index->commitPendingChanges();
    auto iterator = m_index->searchBestFields(
        query({ { term(u"common"_s) } }), { { u"title"_s, 5 }, { u"abstract"_s, 3 } });
    int found = 0;
    while (!iterator->isFinished())
        found += int(iterator->getResults(30).size());
    QCOMPARE(found, 400);
    QFile maps(u"/proc/self/maps"_s);
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QString indexFile = QFileInfo(path()).canonicalFilePath();
    QVERIFY(!indexFile.isEmpty());
    // The write-ahead log's shared-memory file (…-shm) is mapped by design: it is not the index.
    const QStringList mapped = QString::fromLocal8Bit(maps.readAll()).split(u'\n');
    for (const QString &line : mapped)
        QVERIFY2(!line.endsWith(u' ' + indexFile), qPrintable(line));
}

void TestSqliteSearchIndex::prefixesOfEveryLengthFindTheirWords_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<Ids>("expected");
    const Ids graphs { u"d1"_s, u"d2"_s, u"d3"_s };
    for (const QString &prefix : { u"g"_s, u"gr"_s, u"gra"_s, u"grap"_s, u"graph"_s })
        QTest::newRow(qPrintable(prefix)) << prefix << graphs;
    QTest::newRow("algorithm") << u"algorithm"_s << Ids { u"d2"_s };
    QTest::newRow("lov") << u"lov"_s << Ids { u"d3"_s };
    QTest::newRow("no word") << u"grx"_s << Ids {};
    // A star typed after a mark ("lov.*") asks for the word before it as a prefix.
    QTest::newRow("mark before the star") << u"lov."_s << Ids { u"d3"_s };
    QTest::newRow("marks and a control character")
        << u"algorithm)\u001b\ufffd"_s << Ids { u"d2"_s };
    // An accent standing alone is a word the engine folds to nothing; a mark that parts words
    // is no part of the word before it.
    QTest::newRow("a lone accent before the star") << u"lov.\u0325"_s << Ids { u"d3"_s };
    QTest::newRow("a mark that parts words before the star") << u"lov\u0318"_s << Ids { u"d3"_s };
    // A caret parts words as a blank does, after the star too (a row holding the star is the
    // whole term).
    QTest::newRow("a caret after the star") << u"^lov*^"_s << Ids { u"d3"_s };
}

// The search box makes the last word a prefix, down to one letter, before and after a merge.
void TestSqliteSearchIndex::prefixesOfEveryLengthFindTheirWords()
{
    QFETCH(QString, prefix);
    QFETCH(Ids, expected);
    const QString text = prefix.contains(u'*') ? prefix : prefix + u'*';
    indexCorpus();
    QCOMPARE(search(query({ { term(text) } })), expected);
    // Two clauses: each row MATCH finds is checked against every term.
    QCOMPARE(search(query({ { term(text) }, { term(text) } })), expected);
    m_index->commitPendingChanges();
    m_index->mergeSegments();
    QCOMPARE(search(query({ { term(text) } })), expected);
}

void TestSqliteSearchIndex::unusableFileGivesEmptyResults()
{
    QFile blocker(m_dir->filePath(u"not-a-folder"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SqliteSearchIndex index(blocker.fileName() + u"/search-index.sqlite"_s);
    index.index(document(u"d"_s, { { u"title"_s, u"word"_s } }));
    QCOMPARE(index.count(), 0);
    auto iterator = index.search(query({ { term(u"word"_s) } }));
    QVERIFY(iterator->isFinished());
    QVERIFY(iterator->getResults(30).isEmpty());
    QCOMPARE(index.lastIndexToken(), QByteArray());
    auto terms = index.createTermIterator();
    QVERIFY(!terms->find(u"w"_s));
    QVERIFY(!terms->next());
}

QTEST_GUILESS_MAIN(TestSqliteSearchIndex)
#include "tst_SqliteSearchIndex.moc"
