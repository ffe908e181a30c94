/*
 * Checks how citation keys are made from a name and a year, how a taken key gets a letter suffix,
 * and how suffixes are reused once a key is released. The first tests go from the cleaning of a
 * bare name to whole documents with a set of used keys. The last one replays lists of steps
 * against uniqueKey with a table of remembered suffixes and compares each key with the one found
 * without the table, so the table may save work but must not change a result.
 */
#include <data/records/BibtexCitationKeys.h>
#include <data/records/Document.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using People = QList<QStringList>;

// One row for generateCitationKey: the people and year go into a document, usedKeys into the set
// of taken keys. A year of 0 leaves the document without a year.
struct KeyCase
{
    People authors;
    People editors;
    int year = 0;
    QStringList usedKeys;
    QString key; // a null string: no key
};

} // namespace

Q_DECLARE_METATYPE(KeyCase)

class TestBibtexCitationKeys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sanitiseKeyName_data();
    void sanitiseKeyName();
    void generateCitationKey_data();
    void generateCitationKey();
    void duplicatesGetLetterSuffixes();
    void keptSuffixesGiveTheSameKeys_data();
    void keptSuffixesGiveTheSameKeys();
};

void TestBibtexCitationKeys::sanitiseKeyName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("accents lose their marks") << u"Müller Ångström"_s << u"MullerAngstrom"_s;
    // Ø, ß and Æ have no canonical decomposition into a base letter and a mark, so there is
    // nothing to strip; being Latin-1 they are kept, and just the blank goes.
    QTest::newRow("latin-1 letters without decomposition stay")
        << u"Øster-Straße Æble"_s << u"Øster-StraßeÆble"_s;
    QTest::newRow("syntax characters go")
        << u"a b\nc\td\re\"f#g(h)i{j}k,l=m"_s << u"abcdefghijklm"_s;
    // Vertical tab, form feed, file separator, next line: blanks to the readers of the file.
    QTest::newRow("control characters go")
        << u"a\u000bb\u000cc\u001cd\u0085e\u007ff"_s << u"abcdef"_s;
    // A key with either cannot be cited from LaTeX, and biber stops at it.
    QTest::newRow("comment and escape characters go") << u"Smith%2010\\x"_s << u"Smith2010x"_s;
    // These characters are Latin-1 too, but they decompose only by compatibility, as ² does to 2;
    // they are dropped rather than turned into their plain forms.
    QTest::newRow("compatibility forms go") << u"x²\u00a0½ª"_s << u"x"_s;
    QTest::newRow("non-latin-1 goes") << u"Σmith Ива"_s << u"mith"_s;
    QTest::newRow("hyphen and case stay") << u"Neill-Smith"_s << u"Neill-Smith"_s;
    // biber stops at it and reads nothing of the file.
    QTest::newRow("apostrophe goes") << u"O'Neill"_s << u"ONeill"_s;
    QTest::newRow("nothing left") << u"{ , }"_s << u"Unknown"_s;
    QTest::newRow("empty") << QString() << u"Unknown"_s;
}

void TestBibtexCitationKeys::sanitiseKeyName()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(BibtexCitationKeys::sanitiseKeyName(name), key);
}

void TestBibtexCitationKeys::generateCitationKey_data()
{
    QTest::addColumn<KeyCase>("row");
    const People smith { { u"John"_s, u"Smith"_s } };
    QTest::newRow("last name and year") << KeyCase { smith, {}, 2000, {}, u"Smith2000"_s };
    // Only the first letter is raised and the inner particle keeps its case: "van der Berg"
    // becomes "Van der Berg" and then "VanderBerg".
    QTest::newRow("particle capitalised, blanks removed")
        << KeyCase { { { u"Anna"_s, u"van der Berg"_s } }, {}, 2010, {}, u"VanderBerg2010"_s };
    QTest::newRow("umlaut folded")
        << KeyCase { { { u"Jörg"_s, u"Müller"_s } }, {}, 1999, {}, u"Muller1999"_s };
    QTest::newRow("first author only")
        << KeyCase { { { u"A"_s, u"First"_s }, { u"B"_s, u"Second"_s } }, {}, 2001, {},
               u"First2001"_s };
    QTest::newRow("editor when no authors")
        << KeyCase { {}, { { u"Eve"_s, u"Editor"_s } }, 2005, {}, u"Editor2005"_s };
    QTest::newRow("no year") << KeyCase { smith, {}, 0, {}, u"Smith"_s };
    QTest::newRow("negative year") << KeyCase { smith, {}, -50, {}, u"Smith-50"_s };
    QTest::newRow("forbidden characters of the name removed")
        << KeyCase { { { u"{O'Brien},"_s } }, {}, 0, {}, u"OBrien"_s };
    // Nothing of the name survives the cleaning, yet "Unknown" is not put before the year; that
    // word stands in only when there is no year either, as in the next row.
    QTest::newRow("non-latin name keeps the year")
        << KeyCase { { { u"Лев"_s, u"Толстой"_s } }, {}, 1869, {}, u"1869"_s };
    QTest::newRow("non-latin name without year")
        << KeyCase { { { u"山田"_s } }, {}, 0, {}, u"Unknown"_s };
    QTest::newRow("second unknown")
        << KeyCase { { { u"山田"_s } }, {}, 0, { u"Unknown"_s }, u"Unknowna"_s };
    QTest::newRow("taken key gets a suffix")
        << KeyCase { smith, {}, 2000, { u"Smith2000"_s, u"Smith2000a"_s }, u"Smith2000b"_s };
    QTest::newRow("other letter case is not taken")
        << KeyCase { smith, {}, 2000, { u"smith2000"_s, u"SMITH2000"_s }, u"Smith2000"_s };
    QTest::newRow("no people") << KeyCase { {}, {}, 2000, {}, QString() };
    QTest::newRow("empty first person") << KeyCase { { {} }, {}, 2000, {}, QString() };
    QTest::newRow("empty last name")
        << KeyCase { { { u"John"_s, QString() } }, {}, 2000, {}, u""_s };
}

void TestBibtexCitationKeys::generateCitationKey()
{
    QFETCH(KeyCase, row);
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::AuthorsField, row.authors);
    document->setFieldValue(Document::EditorsField, row.editors);
    document->setFieldValue(Document::YearField, row.year);
    QSet<QString> usedKeys(row.usedKeys.cbegin(), row.usedKeys.cend());
    const QSet<QString> before = usedKeys;

    const QString key = BibtexCitationKeys::generateCitationKey(&usedKeys, document);

    QCOMPARE(key, row.key);
    // QCOMPARE takes a null and an empty string as equal, so the difference between no key and an
    // empty key needs its own check.
    QCOMPARE(key.isNull(), row.key.isNull());
    // An empty result must not be entered among the used keys; any other key is entered by
    // generateCitationKey itself, with no help from the caller.
    if (key.isEmpty()) {
        QCOMPARE(usedKeys, before);
    } else {
        QVERIFY(!before.contains(key));
        QCOMPARE(usedKeys, before + QSet<QString> { key });
    }
}

void TestBibtexCitationKeys::duplicatesGetLetterSuffixes()
{
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::AuthorsField, QList<QStringList> { { u"Müller"_s } });
    document->setFieldValue(Document::YearField, 1999);
    QSet<QString> usedKeys;
    QStringList keys;
    // 28 keys are the bare one, 26 with a to z, and one beyond. Suffixes count like digits with a
    // as 0, so number 26 after z is "ba", not "aa".
    for (int i = 0; i < 28; ++i)
        keys.append(BibtexCitationKeys::generateCitationKey(&usedKeys, document));

    QStringList expected { u"Muller1999"_s };
    for (char16_t letter = u'a'; letter <= u'z'; ++letter)
        expected.append(u"Muller1999"_s + QChar(letter));
    expected.append(u"Muller1999ba"_s);
    QCOMPARE(keys, expected);
}

// Each step makes a key of a base, or with "+" sets a key by hand, or with "-" removes one.
// The keys made with the suffixes kept per base are the ones made by trying every suffix.
void TestBibtexCitationKeys::keptSuffixesGiveTheSameKeys_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("made");

    QStringList many(60, u"Unknown1998"_s);
    QStringList manyMade { u"Unknown1998"_s };
    // Suffix i is one letter below 26 and two from there on: i = 25 gives z, i = 26 gives ba, and
    // the last, i = 58, gives cg (58 / 26 = 2, remainder 6).
    for (int i = 0; i < 59; ++i) {
        const QChar last(u'a' + i % 26);
        manyMade.append(
            u"Unknown1998"_s + (i < 26 ? QString(last) : QString(QChar(u'a' + i / 26)) + last));
    }
    QTest::newRow("many of one base") << many << manyMade;
    QTest::newRow("a key set by hand takes the next suffix") << QStringList {
        u"Unknown1998"_s, u"Unknown1998"_s, u"+Unknown1998b"_s, u"+Unknown1998c"_s, u"Unknown1998"_s
    } << QStringList { u"Unknown1998"_s, u"Unknown1998a"_s, u"Unknown1998d"_s };
    QTest::newRow("a key removed between two")
        << QStringList { u"Unknown1998"_s, u"Unknown1998"_s, u"Unknown1998"_s, u"Unknown1998"_s,
               u"-Unknown1998b"_s, u"Unknown1998"_s, u"Unknown1998"_s }
        << QStringList { u"Unknown1998"_s, u"Unknown1998a"_s, u"Unknown1998b"_s, u"Unknown1998c"_s,
               u"Unknown1998b"_s, u"Unknown1998d"_s };
    QTest::newRow("the base itself removed")
        << QStringList { u"Unknown"_s, u"Unknown"_s, u"-Unknown"_s, u"Unknown"_s, u"Unknown"_s }
        << QStringList { u"Unknown"_s, u"Unknown"_s + u'a', u"Unknown"_s, u"Unknown"_s + u'b' };
    // 30 keys reach from the bare one over a to z up to bc. With ba and a removed, the lowest free
    // suffix comes first, so a is given again before ba.
    QStringList twoLetters(30, u"Smith2000"_s);
    twoLetters << u"-Smith2000ba"_s << u"-Smith2000a"_s << u"Smith2000"_s << u"Smith2000"_s;
    QTest::newRow("two-letter suffix removed")
        << twoLetters
        << (QStringList(manyMade.mid(0, 30)).replaceInStrings(u"Unknown1998"_s, u"Smith2000"_s)
               << u"Smith2000a"_s << u"Smith2000ba"_s);
    // "Smitha" is a key of the base "Smith" and the base "Smitha" itself.
    QTest::newRow("bases ending in letters")
        << QStringList { u"Smith"_s, u"Smith"_s, u"Smith"_s, u"Smitha"_s, u"-Smitha"_s, u"Smith"_s,
               u"Smitha"_s, u"-Smithaa"_s, u"Smitha"_s }
        << QStringList { u"Smith"_s, u"Smitha"_s, u"Smithb"_s, u"Smithaa"_s, u"Smitha"_s,
               u"Smithab"_s, u"Smithaa"_s };
}

// Replays the steps with one set of used keys and one suffix table that live through the whole
// row, as the table can only go wrong over a sequence. A key added by hand is not reported to the
// table, so uniqueKey has to step over it; a removed key is reported through releaseKey, or its
// suffix would be passed by.
void TestBibtexCitationKeys::keptSuffixesGiveTheSameKeys()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, made);

    QSet<QString> used;
    QHash<QString, int> nextSuffixes;
    const auto taken = [&used](const QString &key) { return used.contains(key); };
    QStringList keys;
    for (const QString &step : std::as_const(steps)) {
        if (step.startsWith(u'+')) {
            used.insert(step.mid(1));
        } else if (step.startsWith(u'-')) {
            // Fails when the row removes a key that was not in use, which would mean that the
            // steps themselves are wrong.
            QVERIFY2(used.remove(step.mid(1)), qPrintable(step));
            BibtexCitationKeys::releaseKey(&nextSuffixes, step.mid(1));
        } else {
            const QString key = BibtexCitationKeys::uniqueKey(step, taken, &nextSuffixes);
            // The same question without the table, where every suffix is tried. It must come
            // before the key is inserted below, or the second call would find the key taken and
            // answer with the next suffix.
            QCOMPARE(key, BibtexCitationKeys::uniqueKey(step, taken));
            used.insert(key);
            keys.append(key);
        }
    }
    QCOMPARE(keys, made);
}

QTEST_GUILESS_MAIN(TestBibtexCitationKeys)
#include "tst_BibtexCitationKeys.moc"
