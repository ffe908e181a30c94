/*
 * Runs one table of MIME formats past both drop handlers. Each row names a format and the answer
 * expected from either handler; the test builds a drop event carrying just that format and
 * compares canHandle() with the view-side acceptsDrag(), and for imports also counts the signal a
 * taken drop emits. No row is handled by both, so a drag in this table has at most one taker.
 */
#include <ui/library/DocumentsDropHandler.h>
#include <ui/library/ImportDropHandler.h>

#include <data/models/DocumentsModel.h>

#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// What each handler answers for the kinds of data a drag may carry, and what a web view learns
// from it through its view-side interface.
class TestDropHandlers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mimeTypes_data();
    void mimeTypes();
};

void TestDropHandlers::mimeTypes_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("documentsResult");
    QTest::addColumn<int>("importResult");

    // The answers travel as int, so the columns need no metatype for the enum.
    const int handled = GenericDropHandler::Handled;
    const int ignored = GenericDropHandler::Ignored;
    QTest::newRow("documents from the list")
        << DocumentsModel::mimeFormatTemporaryDocumentList() << handled << ignored;
    QTest::newRow("files and links") << u"text/uri-list"_s << ignored << handled;
    QTest::newRow("plain text") << u"text/plain"_s << ignored << ignored;
    QTest::newRow("html") << u"text/html"_s << ignored << ignored;
    QTest::newRow("nothing") << QString() << ignored << ignored;
}

void TestDropHandlers::mimeTypes()
{
    QFETCH(QString, format);
    QFETCH(int, documentsResult);
    QFETCH(int, importResult);

    // The table gets the format from the same function and would follow a rename, so the literal
    // text is pinned here.
    QCOMPARE(DocumentsModel::mimeFormatTemporaryDocumentList(),
        u"text/x-quillery-temporary-document-list"_s);
    QMimeData data;
    // setUrls() stores its list as text/uri-list. The empty format of the "nothing" row leaves the
    // data without any format.
    if (format == u"text/uri-list"_s)
        data.setUrls({ QUrl::fromLocalFile(u"/tmp/a.pdf"_s), QUrl(u"https://example.org/b"_s) });
    else if (!format.isEmpty())
        data.setData(format, "payload");
    // The event only points to data, which therefore has to be declared first.
    QDropEvent event(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);

    DocumentsDropHandler documents(nullptr);
    QCOMPARE(int(documents.canHandle(&event)), documentsResult);
    // The base's handle() answers as canHandle() and does nothing else.
    QCOMPARE(int(documents.handle(&event)), documentsResult);
    QCOMPARE(documents.acceptsDrag(&event), documentsResult == GenericDropHandler::Handled);

    ImportDropHandler import(nullptr);
    QSignalSpy imported(&import, &ImportDropHandler::importFromUrls);
    QCOMPARE(int(import.canHandle(&event)), importResult);
    QCOMPARE(import.acceptsDrag(&event), importResult == GenericDropHandler::Handled);
    // Asking alone must not import: the count is 0 until takeDrop(), which then emits once for the
    // uri-list row.
    QCOMPARE(imported.size(), 0);
    QCOMPARE(import.takeDrop(&event), importResult == GenericDropHandler::Handled);
    QCOMPARE(imported.size(), importResult == GenericDropHandler::Handled ? 1 : 0);
}

QTEST_MAIN(TestDropHandlers)
#include "tst_DropHandlers.moc"
