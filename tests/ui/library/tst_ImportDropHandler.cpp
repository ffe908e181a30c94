/*
 * Checks that a drop carrying URLs is handled and passed on through importFromUrls, while other
 * drops are ignored and send nothing. Each row puts the same event through canHandle and then
 * handle, which must agree. As one signal is expected after both calls, canHandle must not start
 * an import itself.
 */
#include <ui/library/ImportDropHandler.h>

#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestImportDropHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dropsWithUrlsAreImported_data();
    void dropsWithUrlsAreImported();
};

void TestImportDropHandler::dropsWithUrlsAreImported_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    // Kept as int, with the enum cast on both sides of the comparison.
    QTest::addColumn<int>("result");

    const QList<QUrl> files = { QUrl::fromLocalFile(u"/tmp/a.pdf"_s),
        QUrl::fromLocalFile(u"/tmp/folder"_s), QUrl(u"https://example.org/b.ris"_s) };
    QTest::newRow("files, a folder and a link")
        << files << QString() << int(GenericDropHandler::Handled);
    QTest::newRow("plain text") << QList<QUrl>() << u"just words"_s
                                << int(GenericDropHandler::Ignored);
    QTest::newRow("nothing") << QList<QUrl>() << QString() << int(GenericDropHandler::Ignored);
}

void TestImportDropHandler::dropsWithUrlsAreImported()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    QFETCH(int, result);

    QMimeData data;
    // A format is set only if the row has data for it, so the "nothing" row offers no format at
    // all rather than an empty one.
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    QDropEvent event(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    ImportDropHandler handler(nullptr);
    QSignalSpy imported(&handler, &ImportDropHandler::importFromUrls);

    QCOMPARE(int(handler.canHandle(&event)), result);
    QCOMPARE(int(handler.handle(&event)), result);
    // Ignored rows end here, as there is no recorded signal whose arguments could be read.
    if (result != GenericDropHandler::Handled) {
        QCOMPARE(imported.size(), 0);
        return;
    }
    QCOMPARE(imported.size(), 1);
    QCOMPARE(imported.at(0).at(0).value<QList<QUrl>>(), urls);
    QCOMPARE(imported.at(0).at(1).toString(), u"DragAndDrop"_s);
}

QTEST_MAIN(TestImportDropHandler)
#include "tst_ImportDropHandler.moc"
