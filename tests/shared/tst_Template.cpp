#include <shared/Template.h>

#include <QTest>

using namespace Qt::StringLiterals;

using Values = QHash<QString, QVariant>;

class TestTemplate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void render_data();
    void render();
};

void TestTemplate::render_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("closing");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rendered");

    const Values values { { u"name"_s, u"Ada"_s }, { u"count"_s, 3 },
        { u"markup"_s, u"<b>\"Tom\" & 'Jerry'</b>"_s }, { u"tag"_s, u"{{name}}"_s },
        { u"link"_s, Template::rawHtml(u"<a href=\"x\">settings</a>"_s) } };
    const QString open = u"{{"_s;
    const QString close = u"}}"_s;
    QTest::newRow("value in place")
        << values << open << close << u"Hi {{name}}, {{count}}!"_s << u"Hi Ada, 3!"_s;
    QTest::newRow("unknown tag removed")
        << values << open << close << u"a{{missing}}b"_s << u"ab"_s;
    QTest::newRow("name not trimmed") << values << open << close << u"{{ name }}"_s << QString();
    QTest::newRow("value escaped")
        << values << open << close << u"<p>{{markup}}</p>"_s
        << u"<p>&lt;b&gt;&quot;Tom&quot; &amp; &#39;Jerry&#39;&lt;/b&gt;</p>"_s;
    QTest::newRow("raw value as it is")
        << values << open << close << u"See {{link}}."_s << u"See <a href=\"x\">settings</a>."_s;
    QTest::newRow("tag in value not expanded")
        << values << open << close << u"[{{tag}}]"_s << u"[{{name}}]"_s;
    QTest::newRow("same marker both sides")
        << values << u"@"_s << u"@"_s << u"@name@ has @count@"_s << u"Ada has 3"_s;
    QTest::newRow("unclosed tag stays")
        << values << open << close << u"{{name}} and {{name"_s << u"Ada and {{name"_s;
    QTest::newRow("no tags") << values << open << close << u"plain"_s << u"plain"_s;
}

void TestTemplate::render()
{
    QFETCH(Values, values);
    QFETCH(QString, opening);
    QFETCH(QString, closing);
    QFETCH(QString, text);
    QFETCH(QString, rendered);
    Template page(values);
    page.setTagMarkers(opening, closing);
    QCOMPARE(page.render(text), rendered);
}

QTEST_GUILESS_MAIN(TestTemplate)
#include "tst_Template.moc"
