/*
 * Checks the clean-up of extracted issues, titles, references and author names. Two kinds of
 * result occur: a single value comes back changed or, for a rejected title, empty, while the list
 * functions leave out the entries that fail and keep the rest in order. Titles and names are
 * cleaned as well as judged, so an entry that survives may differ from its input. The author
 * filter takes skip words or a ready-made expression, and the last two tests cover what happens
 * when either holds pattern characters.
 */
#include <oldMetadataExtraction/DataFilter.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestDataFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void filterIssue_data();
    void filterIssue();
    void filterTitle_data();
    void filterTitle();
    void filterTitleWithRemoval();
    void filterTitlesKeepsOrder();
    void filterReferences();
    void filterAuthorsNames_data();
    void filterAuthorsNames();
    void invalidSkipExpressionLeavesNamesAlone();
    void skipWordsAreTakenLiterally();
};

// The suffix is cut only when the value ends with exactly that text, and blanks are trimmed only
// after a cut. So "12 2005" becomes "12 " and then "12", while " 12 " with a suffix that does not
// match keeps its blanks. An empty suffix ends any text, so it leads to trimming alone.
void TestDataFilter::filterIssue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected");
    QTest::newRow("year cut off") << u"12 2005"_s << u"2005"_s << u"12"_s;
    QTest::newRow("closing bracket: unchanged") << u"12 (2005)"_s << u"2005"_s << u"12 (2005)"_s;
    QTest::newRow("other suffix: not trimmed") << u" 12 "_s << u"2005"_s << u" 12 "_s;
    QTest::newRow("empty suffix trims") << u" 12 "_s << QString() << u"12"_s;
    QTest::newRow("suffix is case-sensitive") << u"4 Suppl"_s << u"suppl"_s << u"4 Suppl"_s;
}

void TestDataFilter::filterIssue()
{
    QFETCH(QString, value);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    QCOMPARE(DataFilter::FilterIssue(value, suffix), expected);
}

// An empty result means that the title was rejected. Leading years, section numbers, joiners and
// punctuation are taken off, and blanks are collapsed.
void TestDataFilter::filterTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bracketed year")
        << u"(2005) Deep learning for vision."_s << u"Deep learning for vision."_s;
    QTest::newRow("leading year") << u"2005 Deep learning"_s << u"Deep learning"_s;
    QTest::newRow("section number closed by bracket")
        << u"1.2) Deep learning"_s << u"Deep learning"_s;
    QTest::newRow("leading joiner") << u", and the rest of it"_s << u"the rest of it"_s;
    // The joiner is matched by its letters in either case, with no blank needed after it, so the
    // first three letters of Andromeda go.
    QTest::newRow("joiner letters at a word's start")
        << u"Andromeda galaxies"_s << u"romeda galaxies"_s;
    QTest::newRow("trailing punctuation") << u"Deep learning;,"_s << u"Deep learning"_s;
    QTest::newRow("question mark kept") << u"What is life?"_s << u"What is life?"_s;
    QTest::newRow("inner blanks collapsed") << u"  Big    data  "_s << u"Big data"_s;
    // Five separate numbers make the text look like table data and reject it; the next row, with
    // four, passes unchanged.
    QTest::newRow("five numbers") << u"Table 1 2 3 4 5"_s << QString();
    QTest::newRow("four numbers") << u"Figures 1 2 3 4 of results"_s
                                  << u"Figures 1 2 3 4 of results"_s;
    // The number does not count as a word, which leaves one word where two are needed.
    QTest::newRow("one word") << u"Vision 2020"_s << QString();
    QTest::newRow("two words") << u"Big data"_s << u"Big data"_s;
    QTest::newRow("too short") << u"A b"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestDataFilter::filterTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QCOMPARE(DataFilter::FilterTitle(title), expected);
}

void TestDataFilter::filterTitleWithRemoval()
{
    // The second argument is an expression whose matches are deleted from the title. The pattern
    // is an escaped asterisk, with the backslash doubled for C++, so both asterisks go and the
    // words stay.
    QCOMPARE(DataFilter::FilterTitle(u"Deep* learning* methods"_s, QRegExp(u"\\*"_s)),
        u"Deep learning methods"_s);
}

void TestDataFilter::filterTitlesKeepsOrder()
{
    // The second and fourth titles would be filtered to empty texts, and such results are left out
    // of the list. The parentheses around the expected list keep its comma from splitting the
    // macro's arguments.
    QCOMPARE(DataFilter::FilterTitles(
                 { u"Big data"_s, u"Vision 2020"_s, u"(1999) Small data."_s, u"A b"_s }),
        (QVector<QString> { u"Big data"_s, u"Small data."_s }));
}

void TestDataFilter::filterReferences()
{
    auto record = [](const QString &title, const QStringList &authors, int year) {
        JournalArticleMetadata m;
        m.title = title;
        m.authors = authors;
        m.year = year;
        return m;
    };
    // Each of the three dropped records fails one condition only: a title of four characters, no
    // authors, or year 0. "Notes" differs from the first record by a single letter and passes,
    // which fixes the shortest accepted title at five characters.
    const QVector<JournalArticleMetadata> articles {
        record(u"Note"_s, { u"A. Smith"_s }, 2000),
        record(u"Notes"_s, { u"A. Smith"_s }, 2000),
        record(u"No authors here"_s, {}, 2000),
        record(u"No year here"_s, { u"A. Smith"_s }, 0),
        record(u"Kept as well"_s, { u"B. Jones"_s }, 1990),
    };
    const QVector<JournalArticleMetadata> keptArticles = DataFilter::FilterReferences(articles);
    QCOMPARE(keptArticles.size(), 2);
    QCOMPARE(keptArticles.at(0).title, u"Notes"_s);
    QCOMPARE(keptArticles.at(1).title, u"Kept as well"_s);

    // The same records, copied as plain Metadata, must be filtered by the same rules, so the two
    // kept entries are the same.
    const QVector<Metadata> plain(articles.cbegin(), articles.cend());
    const QVector<Metadata> keptPlain = DataFilter::FilterReferences(plain);
    QCOMPARE(keptPlain.size(), 2);
    QCOMPARE(keptPlain.at(1).title, u"Kept as well"_s);
}

void TestDataFilter::filterAuthorsNames_data()
{
    QTest::addColumn<QVector<QString>>("skipWords");
    QTest::addColumn<QVector<QString>>("names");
    QTest::addColumn<QVector<QString>>("expected");
    const QVector<QString> skip { u"University"_s, u"Department"_s };
    // Skip words match in either case, so both spellings of the department go. "Smith" goes for
    // another reason: a name needs at least two words.
    QTest::newRow("skip words") << skip
                                << QVector<QString> { u"Department of Physics"_s,
                                       u"department of physics"_s, u"John Smith"_s, u"J. Smith"_s,
                                       u"Smith"_s }
                                << QVector<QString> { u"John Smith"_s, u"J. Smith"_s };
    QTest::newRow("trailing conjunction removed")
        << skip << QVector<QString> { u"John Smith and"_s } << QVector<QString> { u"John Smith"_s };
    // The conjunction may be German and may stand inside the name. Removing it also closes up the
    // blanks around it.
    QTest::newRow("inner conjunction removed")
        << skip << QVector<QString> { u"Anna  und Berta Meier"_s }
        << QVector<QString> { u"Anna Berta Meier"_s };
    // An empty skip list must not turn into a pattern that matches everything, or "Ann University"
    // would be lost too.
    QTest::newRow("no skip words: only empty and one-word names go")
        << QVector<QString>() << QVector<QString> { QString(), u"Smith"_s, u"Ann University"_s }
        << QVector<QString> { u"Ann University"_s };
}

void TestDataFilter::filterAuthorsNames()
{
    QFETCH(QVector<QString>, skipWords);
    QFETCH(QVector<QString>, names);
    QFETCH(QVector<QString>, expected);
    QCOMPARE(DataFilter::FilterAuthorsNames(names, skipWords), expected);
}

void TestDataFilter::invalidSkipExpressionLeavesNamesAlone()
{
    // With a broken expression nothing is filtered or cleaned: the one-word name stays and so does
    // the trailing "and", both of which a working call would remove.
    const QVector<QString> names { u"Smith"_s, u"John Smith and"_s };
    QCOMPARE(DataFilter::FilterAuthorsNames(names, QRegExp(u"(unclosed"_s)), names);
}

// Skip words come from data; a word with pattern characters must neither break the pattern
// nor match more than itself.
void TestDataFilter::skipWordsAreTakenLiterally()
{
    // Read as a pattern, "A.n" would match the start of both Ann and Anna and drop those names.
    // Taken literally it matches nothing here, while "(Physics)" with its brackets still removes
    // the second name.
    const QVector<QString> names { u"Ann Smith"_s, u"Dept. (Physics) Bob"_s, u"Anna Berg"_s };
    QCOMPARE(DataFilter::FilterAuthorsNames(names, QVector<QString> { u"(Physics)"_s, u"A.n"_s }),
        (QVector<QString> { u"Ann Smith"_s, u"Anna Berg"_s }));
}

QTEST_GUILESS_MAIN(TestDataFilter)
#include "tst_DataFilter.moc"
