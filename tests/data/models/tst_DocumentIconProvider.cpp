/*
 * Builds documents with chosen attachments and compares the icon and type string that
 * DocumentIconProvider gives for them. The first slot writes a PDF and a text file into a
 * temporary directory; table rows then describe attachments as small structs, which documentWith
 * turns into file records pointing at those paths. One test runs the table with a new provider per
 * row, the other keeps a provider through a title change and a file change. The path helper serves
 * both the writing and the attaching, so the two cannot drift apart.
 */
#include <data/models/DocumentIconProvider.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

enum class Local { Pdf, Text, Missing };

struct Attachment
{
    // Has no default, unlike the flags after it. The rows fill the struct by position: {
    // Local::Missing, true } is remote, neither restricted nor unlinked.
    Local local;
    bool remote = false;
    bool restricted = false;
    bool unlinked = false;
};

} // namespace

// Lets the list be a test data column. The macro has to stand at global scope, hence after the
// unnamed namespace is closed.
Q_DECLARE_METATYPE(QList<Attachment>)

class TestDocumentIconProvider : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void iconTypeFollowsTheAttachments_data();
    void iconTypeFollowsTheAttachments();
    void onlyAChangeOfFilesRecomputes();

private:
    Document::Pointer documentWith(const QList<Attachment> &attachments) const;
    QString path(Local local) const;

    QTemporaryDir m_dir;
};

void TestDocumentIconProvider::initTestCase()
{
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    QVERIFY(m_dir.isValid());
    // No extension: a PDF is known by its content.
    QFile pdf(path(Local::Pdf));
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< >>\nendobj\ntrailer\n<< >>\n%%EOF\n");
    // Flushes the content to disk; the text file is flushed by its destructor at the end of the
    // function.
    pdf.close();
    QFile text(path(Local::Text));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Plain notes\n");
}

QString TestDocumentIconProvider::path(Local local) const
{
    switch (local) {
    case Local::Pdf:
        return m_dir.filePath(u"paper"_s);
    case Local::Text:
        return m_dir.filePath(u"notes.txt"_s);
    case Local::Missing:
        break;
    }
    // No file is written here. The name still ends in .pdf, so a provider going by the extension
    // alone would miss the broken link.
    return m_dir.filePath(u"gone.pdf"_s);
}

Document::Pointer TestDocumentIconProvider::documentWith(const QList<Attachment> &attachments) const
{
    QList<DocumentFile> files;
    int number = 0;
    for (const Attachment &attachment : attachments) {
        ++number;
        // A missing attachment gets a local URL too, so the provider has to look on the disk.
        // Numbers start at 1, which gives hash1, hash2 and so on.
        DocumentFile file(u"hash%1"_s.arg(number), QUrl::fromLocalFile(path(attachment.local)),
            attachment.remote ? QUrl(u"https://files.example/%1"_s.arg(number)) : QUrl());
        file.setDownloadRestricted(attachment.restricted);
        file.setUnlinked(attachment.unlinked);
        files.append(file);
    }
    const Document::Pointer document = Document::create();
    document->setFiles(files);
    return document;
}

void TestDocumentIconProvider::iconTypeFollowsTheAttachments_data()
{
    QTest::addColumn<QList<Attachment>>("attachments");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("iconIsNull");
    QTest::newRow("no attachments") << QList<Attachment> {} << u"?-no-files"_s << true;
    QTest::newRow("unlinked only")
        << QList<Attachment> { { Local::Pdf, false, false, true } } << u"?-no-files"_s << true;
    QTest::newRow("PDF on disk, known by content")
        << QList<Attachment> { { Local::Pdf } } << u"?-pdf-file"_s << false;
    QTest::newRow("missing file without remote copy")
        << QList<Attachment> { { Local::Missing } } << u"?-broken-link"_s << false;
    QTest::newRow("remote copy only")
        << QList<Attachment> { { Local::Missing, true } } << u"?-file-downloadable"_s << false;
    QTest::newRow("remote copy, download restricted")
        << QList<Attachment> { { Local::Missing, true, true } } << u"?-file-unavailable"_s << false;
    QTest::newRow("two files on disk")
        << QList<Attachment> { { Local::Pdf }, { Local::Text } } << u"?-multiple-files"_s << false;
    QTest::newRow("two files, none on disk, one remote")
        << QList<Attachment> { { Local::Missing }, { Local::Missing, true } }
        << u"?-file-downloadable"_s << false;
    // The unlinked file does not count: one linked PDF is left, hence the PDF type and not the one
    // for multiple files.
    QTest::newRow("one linked PDF beside an unlinked file")
        << QList<Attachment> { { Local::Text, false, false, true }, { Local::Pdf } }
        << u"?-pdf-file"_s << false;
}

void TestDocumentIconProvider::iconTypeFollowsTheAttachments()
{
    QFETCH(QList<Attachment>, attachments);
    QFETCH(QString, type);
    QFETCH(bool, iconIsNull);
    DocumentIconProvider provider;
    const Document::Pointer document = documentWith(attachments);
    QCOMPARE(provider.documentIcon(document).isNull(), iconIsNull);
    QCOMPARE(provider.documentMimeType(document), type);
}

void TestDocumentIconProvider::onlyAChangeOfFilesRecomputes()
{
    DocumentIconProvider provider;
    const Document::Pointer document = documentWith({ { Local::Text } });
    const QString textType = provider.documentMimeType(document);
    QVERIFY(!textType.isEmpty());
    QVERIFY(!textType.startsWith(u'?'));
    QCOMPARE(textType, provider.mimeTypeForFile(path(Local::Text)));

    document->setFieldValue(Document::TitleField, u"Renamed"_s);
    QCOMPARE(provider.documentMimeType(document), textType);
    // Same provider and same document: a type remembered from the text file would show here.
    document->setFiles({ DocumentFile(u"hash"_s, QUrl::fromLocalFile(path(Local::Pdf)), QUrl()) });
    QCOMPARE(provider.documentMimeType(document), u"?-pdf-file"_s);
}

QTEST_MAIN(TestDocumentIconProvider)
#include "tst_DocumentIconProvider.moc"
