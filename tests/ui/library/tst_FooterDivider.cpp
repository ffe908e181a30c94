#include <ui/library/FooterDivider.h>
#include <ui/library/FooterDividerHandle.h>

#include <QLabel>
#include <QPixmap>
#include <QTest>

class tst_FooterDivider : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sizeAndHandle();
};

// The divider must not make the status bar taller, and its handle leaves room for the
// drag-handle image, which must be found among the resources.
void tst_FooterDivider::sizeAndHandle()
{
    FooterDivider divider;
    QCOMPARE(divider.sizeHint(), QSize(16777215, 1));
    QVERIFY(!divider.childrenCollapsible());

    const QPixmap image(FooterDividerHandle::m_dragHandleResource);
    QVERIFY(!image.isNull());
    QCOMPARE(FooterDivider::handleWidth(), image.width() + 3 + 3);
    QCOMPARE(divider.handleWidth(), FooterDivider::handleWidth());

    divider.addWidget(new QLabel(&divider));
    divider.addWidget(new QLabel(&divider));
    auto *handle = dynamic_cast<FooterDividerHandle *>(divider.handle(1));
    QVERIFY(handle);
    QCOMPARE(handle->orientation(), divider.orientation());
    divider.setHandleVisible(false);
    QVERIFY(!static_cast<FooterDividerHandle *>(divider.handle(0))->isHandleVisible());
}

QTEST_MAIN(tst_FooterDivider)
#include "tst_FooterDivider.moc"
