/*
 * Checks that the proxy style swallows the item view's drop indicator and passes the other
 * primitives tried here to the style beneath it. A recording style under the proxy notes what
 * reaches it, and each data row states whether its element should turn up there.
 */
#include <ui/library/StyleNoIndicatorItemViewItemDrop.h>

#include <QPainter>
#include <QStyleOption>
#include <QTest>

namespace {

class RecordingStyle : public QProxyStyle
{
public:
    explicit RecordingStyle(QList<int> *drawn)
        : m_drawn(drawn)
    {
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        // Noted before the base class draws, so a row counts as passed on even if the base style
        // paints nothing for a plain QStyleOption.
        m_drawn->append(element);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    // Not owned: the list must outlive the style, so the test declares it first.
    QList<int> *m_drawn;
};

} // namespace

class tst_StyleNoIndicatorItemViewItemDrop : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void onlyTheDropIndicatorIsLeftOut_data();
    void onlyTheDropIndicatorIsLeftOut();
};

void tst_StyleNoIndicatorItemViewItemDrop::onlyTheDropIndicatorIsLeftOut_data()
{
    QTest::addColumn<int>("element");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("drop indicator") << int(QStyle::PE_IndicatorItemViewItemDrop) << false;
    QTest::newRow("focus rectangle") << int(QStyle::PE_FrameFocusRect) << true;
    QTest::newRow("item background") << int(QStyle::PE_PanelItemViewItem) << true;
    QTest::newRow("branch") << int(QStyle::PE_IndicatorBranch) << true;
}

void tst_StyleNoIndicatorItemViewItemDrop::onlyTheDropIndicatorIsLeftOut()
{
    QFETCH(int, element);
    QFETCH(bool, drawn);

    QList<int> calls;
    // The proxy owns the style it proxies.
    StyleNoIndicatorItemViewItemDrop style(new RecordingStyle(&calls));
    QImage image(20, 20, QImage::Format_ARGB32);
    QPainter painter(&image);
    QStyleOption option;
    option.rect = image.rect();
    style.drawPrimitive(QStyle::PrimitiveElement(element), &option, &painter);
    // Looks for the element anywhere in the list, so further primitives drawn along with it do no
    // harm; for the drop indicator, false must equal false.
    QCOMPARE(calls.contains(element), drawn);
}

QTEST_MAIN(tst_StyleNoIndicatorItemViewItemDrop)
#include "tst_StyleNoIndicatorItemViewItemDrop.moc"
