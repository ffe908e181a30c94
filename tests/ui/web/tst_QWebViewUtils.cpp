/*
 * Loads a small fixed page into a web view and compares the rectangle reported for a selector with
 * the page's known layout. The view is filled once and shared by the data rows, so these depend on
 * the page staying as it was loaded. A selector that matches nothing or cannot be parsed, and a
 * missing view, are expected to give a null rectangle.
 */
#include <ui/web/QWebViewUtils.h>

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

class TestQWebViewUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void elementGeometry_data();
    void elementGeometry();
    void withoutAViewIsNull();

private:
    std::unique_ptr<QWebEngineView> m_view;
};

void TestQWebViewUtils::initTestCase()
{
    m_view = std::make_unique<QWebEngineView>();
    m_view->resize(400, 300);
    m_view->show();
    // The spy must exist before setHtml, or a load that ends early would go unseen.
    QSignalSpy loaded(m_view.get(), &QWebEngineView::loadFinished);
    // Inline margins and sizes make the layout predictable: the body starts at 8,8, and the first
    // note fills its width, giving 8,8,300,10. The box is positioned absolutely, so it does not
    // push the notes down.
    m_view->setHtml(uR"(<html><body style="margin: 8px; width: 300px; height: 2000px">
<div id="box" style="position: absolute; left: 30px; top: 50px; width: 120px; height: 40px"></div>
<p class="note" style="margin: 0; height: 10px">first</p>
<p class="note" style="margin: 0; height: 10px">second</p>
</body></html>)"_s);
    QVERIFY(loaded.wait(20000));
    QVERIFY(loaded.first().first().toBool());
}

void TestQWebViewUtils::elementGeometry_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("by id") << u"#box"_s << QRect(30, 50, 120, 40);
    QTest::newRow("the first of several") << u"p.note"_s << QRect(8, 8, 300, 10);
    QTest::newRow("body") << u"body"_s << QRect(8, 8, 300, 2000);
    QTest::newRow("nothing matches") << u"#missing"_s << QRect();
    QTest::newRow("not a selector") << u"##"_s << QRect();
    // The selector is data: a quote cannot end the script's string.
    QTest::newRow("quotes stay in the selector") << u"\"); document.body.remove(); (\""_s
                                                 << QRect();
}

void TestQWebViewUtils::elementGeometry()
{
    QFETCH(QString, selector);
    QFETCH(QRect, expected);
    QCOMPARE(QWebViewUtils::elementGeometry(m_view.get(), selector), expected);
    // The body is looked up again after every row, which shows that the selector just tried did
    // not remove it by running as script.
    QVERIFY(!QWebViewUtils::elementGeometry(m_view.get(), u"body"_s).isNull());
}

void TestQWebViewUtils::withoutAViewIsNull()
{
    QVERIFY(QWebViewUtils::elementGeometry(nullptr, u"body"_s).isNull());
}

QTEST_MAIN(TestQWebViewUtils)

#include "tst_QWebViewUtils.moc"
