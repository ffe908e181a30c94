/*
 * Emits linkHovered and a leave event by hand to check that links are underlined, with a pointing
 * hand, just while one is hovered.
 */
#include <ui/library/LabelLinkNoUnderlined.h>

#include <QTest>

using namespace Qt::StringLiterals;

class tst_LabelLinkNoUnderlined : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void underlinesWhileOnALink();
};

void tst_LabelLinkNoUnderlined::underlinesWhileOnALink()
{
    const QString text = u"See <a href=\"https://www.example.org/\">the guide</a>."_s;
    LabelLinkNoUnderlined label;
    label.setText(text);
    QCOMPARE(label.text(), text);
    // QLabel::text() is not virtual: through the base reference it returns the decorated text on
    // display, while label.text() returns the text that was set.
    const QLabel &shown = label;
    QVERIFY(shown.text().contains(u"text-decoration:none"_s));
    QVERIFY(shown.text().contains(text));

    Q_EMIT label.linkHovered(u"https://www.example.org/"_s);
    QCOMPARE(shown.text(), text);
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);

    // An empty link is how QLabel reports that the pointer has left the link.
    Q_EMIT label.linkHovered(QString());
    QVERIFY(shown.text().contains(u"text-decoration:none"_s));
    QVERIFY(label.cursor().shape() != Qt::PointingHandCursor);

    // Leaving the label while on a link also ends the underline.
    Q_EMIT label.linkHovered(u"https://www.example.org/"_s);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&label, &leave);
    QVERIFY(!label.linksUnderlined());
    QVERIFY(shown.text().contains(u"text-decoration:none"_s));
    QCOMPARE(label.text(), text);
}

QTEST_MAIN(tst_LabelLinkNoUnderlined)
#include "tst_LabelLinkNoUnderlined.moc"
