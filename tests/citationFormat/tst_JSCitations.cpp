#include <citationFormat/JSCitations.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestJSCitations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void citationsByPosition();
    void bibliography_data();
    void bibliography();
    void comparesWithoutCase();
};

void TestJSCitations::citationsByPosition()
{
    JSCitations bridge(nullptr, nullptr);
    const QString placeholder = JSCitations::tr("{Document not in library}");
    bridge.setCitation(0, u"(Doe)"_s, u"CITATION-0-deleted"_s);
    bridge.setCitation(0, u"(Doe, 2010)"_s, u"CITATION-0"_s);
    bridge.setCitation(2, u"(Roe)"_s, u"CITATION-2"_s);
    bridge.setCitation(2, u"(Roe, 2011)"_s, u"CITATION-2"_s);
    bridge.setCitation(1, u"(Moe)"_s, u"CITATION-1"_s);
    // By position, the placeholder kept, a plain text overwritten; no bibliography yet.
    QCOMPARE(bridge.citationsAndBibliography(u"\n"_s),
        (QStringList { placeholder, u"(Moe)"_s, u"(Roe, 2011)"_s, QString() }));
    QCOMPARE(bridge.citations().size(), 3);
    QCOMPARE(bridge.getAbbreviation(u"Journal of Physics"_s), u"Journal of Physics"_s);

    bridge.clean();
    QVERIFY(bridge.citations().isEmpty());
    QCOMPARE(bridge.citationsAndBibliography(u"\n"_s), QStringList { QString() });
}

void TestJSCitations::bibliography_data()
{
    QTest::addColumn<QVariantList>("entries");
    QTest::addColumn<bool>("hangingIndent");
    QTest::addColumn<bool>("hasBibliography");
    QTest::addColumn<QString>("bibliography");
    QTest::newRow("entries") << QVariantList { u"A."_s, u"B."_s } << false << true << u"A.|B."_s;
    QTest::newRow("empty, hanging")
        << QVariantList() << true << true << u"<hanging-indent></hanging-indent>"_s;
    QTest::newRow("no bibliography: the citations by position")
        << QVariantList { u"ignored"_s } << false << false << u"(Zero)|(Two)"_s;
}

void TestJSCitations::bibliography()
{
    QFETCH(QVariantList, entries);
    QFETCH(bool, hangingIndent);
    QFETCH(bool, hasBibliography);
    QFETCH(QString, bibliography);
    JSCitations bridge(nullptr, nullptr);
    bridge.setCitation(2, u"(Two)"_s, u"CITATION-2"_s);
    bridge.setCitation(0, u"(Zero)"_s, u"CITATION-0"_s);
    bridge.setBibliography(entries, hangingIndent, hasBibliography);
    QCOMPARE(bridge.bibliography(u"|"_s), bibliography);
    QCOMPARE(bridge.citationsAndBibliography(u"|"_s).last(), bibliography);
    bridge.clean();
    QCOMPARE(bridge.bibliography(u"|"_s), QString());
}

void TestJSCitations::comparesWithoutCase()
{
    const JSCitations bridge(nullptr, nullptr);
    QCOMPARE(bridge.localeAwareCaseInsensitiveStringCompare(u"Zürich"_s, u"zÜRICH"_s), 0);
    QVERIFY(bridge.localeAwareCaseInsensitiveStringCompare(u"apple"_s, u"Banana"_s) < 0);
}

QTEST_GUILESS_MAIN(TestJSCitations)
#include "tst_JSCitations.moc"
