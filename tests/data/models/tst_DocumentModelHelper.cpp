/*
 * Checks the helpers that turn a document into the text of a people line and into the sort key of
 * its attachment column. The people tests feed name lists from tables and compare the resulting
 * line. The attachment tests write real files into a temporary directory, attach them and read the
 * key, first against fixed values and then as a whole order. The directory belongs to the test
 * object, so the paths hold for the whole run.
 */
#include <data/models/DocumentModelHelper.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using People = QList<QStringList>;

} // namespace

class TestDocumentModelHelper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void peopleLine_data();
    void peopleLine();
    void authorsElseEditors_data();
    void authorsElseEditors();
    void attachmentSortKey_data();
    void attachmentSortKey();
    void attachmentSortKeysOrderPdfFirstAndUnknownLast();

private:
    Document::Pointer withFile(const QString &fileName, const QByteArray &content) const;
    QString sortKey(const QString &kind) const;

    QTemporaryDir m_dir;
};

void TestDocumentModelHelper::initTestCase()
{
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    QVERIFY(m_dir.isValid());
}

void TestDocumentModelHelper::peopleLine_data()
{
    QTest::addColumn<People>("people");
    QTest::addColumn<QString>("line");
    QTest::newRow("two people") << People { { u"John"_s, u"Smith"_s },
        { u"Mary Ann"_s, u"Jones"_s } }
                                << u"Smith, John; Jones, Mary Ann"_s;
    QTest::newRow("one name part") << People { { u"Plato"_s } } << u"Plato"_s;
    QTest::newRow("nobody") << People {} << QString();
    // An empty person at the front leaves no separator behind, while the next row shows that one
    // after a name does: "Smith, John" is followed by "; " and nothing.
    QTest::newRow("empty person first")
        << People { {}, { u"John"_s, u"Smith"_s } } << u"Smith, John"_s;
    QTest::newRow("empty person later")
        << People { { u"John"_s, u"Smith"_s }, { QString() } } << u"Smith, John; "_s;
}

void TestDocumentModelHelper::peopleLine()
{
    QFETCH(People, people);
    QFETCH(QString, line);
    QCOMPARE(DocumentModelHelper::peopleLine(people), line);
}

void TestDocumentModelHelper::authorsElseEditors_data()
{
    QTest::addColumn<People>("authors");
    QTest::addColumn<People>("editors");
    QTest::addColumn<QString>("singleLine");
    const People editor { { u"Ann"_s, u"Brown"_s } };
    QTest::newRow("editors when no authors")
        << People {} << editor << u"<single-line>Brown, Ann</single-line>"_s;
    // Editors are given here as well, so the row fails if the two lists were joined.
    QTest::newRow("authors hide the editors")
        << People { { u"Cy"_s, u"Doe"_s } } << editor << u"<single-line>Doe, Cy</single-line>"_s;
    QTest::newRow("neither") << People {} << People {} << u"<single-line></single-line>"_s;
}

void TestDocumentModelHelper::authorsElseEditors()
{
    QFETCH(People, authors);
    QFETCH(People, editors);
    QFETCH(QString, singleLine);
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::AuthorsField, authors);
    document->setFieldValue(Document::EditorsField, editors);
    QCOMPARE(DocumentModelHelper::peopleSingleLine(document), singleLine);
}

// Returns a null pointer when the file cannot be opened or is written short. The file name doubles
// as the hash of the file record.
Document::Pointer TestDocumentModelHelper::withFile(
    const QString &fileName, const QByteArray &content) const
{
    const QString path = m_dir.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    file.close();
    const Document::Pointer document = Document::create();
    document->setFiles({ DocumentFile(fileName, QUrl::fromLocalFile(path), QUrl()) });
    return document;
}

// kind: "pdf", "text", "none", or "vanished" (present when attached, deleted since).
QString TestDocumentModelHelper::sortKey(const QString &kind) const
{
    Document::Pointer document;
    if (kind == "pdf"_L1) {
        document = withFile(u"paper.pdf"_s, "%PDF-1.4\n%%EOF\n");
    } else if (kind == "text"_L1) {
        document = withFile(u"notes.txt"_s, "notes\n");
    } else if (kind == "vanished"_L1) {
        document = withFile(u"vanished.txt"_s, "soon gone\n");
        // Removed after the document was made, so the record still points at a path where nothing
        // is left to examine.
        QFile::remove(m_dir.filePath(u"vanished.txt"_s));
    } else {
        document = Document::create();
    }
    return DocumentModelHelper::dataSortRoleAttachment(document).toString();
}

void TestDocumentModelHelper::attachmentSortKey_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    // A string of one character, U+0000, and not an empty string: it sorts before any other text
    // that does not start with that character.
    QTest::newRow("present PDF") << u"pdf"_s << QString(QChar(0));
    QTest::newRow("no files") << u"none"_s << QString(QChar(0xFFFE));
    QTest::newRow("file of unknown type") << u"vanished"_s << QString(QChar(0xFFFF));
}

void TestDocumentModelHelper::attachmentSortKey()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QCOMPARE(sortKey(kind), key);
}

void TestDocumentModelHelper::attachmentSortKeysOrderPdfFirstAndUnknownLast()
{
    const QStringList order { sortKey(u"pdf"_s), sortKey(u"text"_s), sortKey(u"none"_s),
        sortKey(u"vanished"_s) };
    // The list is written in the expected order, so sorting a copy must change nothing.
    // QStringList::sort compares code units, which puts U+0000 first and U+FFFE just before
    // U+FFFF.
    QStringList sorted = order;
    sorted.sort();
    QCOMPARE(sorted, order);
    QVERIFY(!order.at(1).startsWith(u'?'));
}

QTEST_MAIN(TestDocumentModelHelper)
#include "tst_DocumentModelHelper.moc"
