#include <ui/web/JSPaperFinder.h>
#include <ui/web/PaperFinderDialog.h>

#include <organizer/Organizer.h>

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <shared/GlobalSettings.h>
#include <shared/Locations.h>

#include <common/SandboxedTestMain.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Document::Pointer growth()
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"On Growth and Form"_s);
    document->setFieldValue(Document::YearField, 1917);
    document->setAuthors({ { u"D'Arcy"_s, u"Wentworth"_s, u"Thompson"_s } });
    return document;
}

} // namespace

class TestPaperFinderDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void queryDescribesTheDocument_data();
    void queryDescribesTheDocument();
    void savedPapersAreAttached();
    void withoutTheSearchPageNothingChanges();
};

void TestPaperFinderDialog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    Settings::global()->setValue(
        Settings::Organiser_RenameFilesFormat, u"%a - %y - %t"_s, Settings::SessionOnly);
}

void TestPaperFinderDialog::queryDescribesTheDocument_data()
{
    QTest::addColumn<Document::Pointer>("document");
    QTest::addColumn<QJsonObject>("query");
    // A record always has a title: without one it holds the placeholder.
    const Document::Pointer blank = Document::create();
    const QString placeholder = blank->fieldValue<QString>(Document::TitleField);
    QTest::newRow("nothing known")
        << blank
        << QJsonObject { { u"arxiv"_s, u""_s }, { u"authors"_s, QJsonArray() }, { u"doi"_s, u""_s },
               { u"pmid"_s, 0 }, { u"publication"_s, u""_s }, { u"publisher"_s, u""_s },
               { u"title"_s, placeholder }, { u"year"_s, 0 } };
    Document::Pointer full = growth();
    full->setFieldValue(Document::DoiField, u"10.1000/growth"_s);
    full->setFieldValue(Document::PmidField, u"123456"_s);
    full->setFieldValue(Document::PublisherField, u"Cambridge University Press"_s);
    QTest::newRow("book") << full
                          << QJsonObject { { u"arxiv"_s, u""_s },
                                 { u"authors"_s, QJsonArray { u"D'Arcy Wentworth Thompson"_s } },
                                 { u"doi"_s, u"10.1000/growth"_s }, { u"pmid"_s, 123456 },
                                 { u"publication"_s, u""_s },
                                 { u"publisher"_s, u"Cambridge University Press"_s },
                                 { u"title"_s, u"On Growth and Form"_s }, { u"year"_s, 1917 } };
    Document::Pointer odd = Document::create();
    odd->setFieldValue(Document::PmidField, u"PMC-none"_s);
    QJsonObject oddQuery = PaperFinderDialog::query(blank);
    QTest::newRow("PubMed id that is no number") << odd << oddQuery;
}

void TestPaperFinderDialog::queryDescribesTheDocument()
{
    QFETCH(Document::Pointer, document);
    QFETCH(QJsonObject, query);
    QCOMPARE(PaperFinderDialog::query(document), query);
}

void TestPaperFinderDialog::savedPapersAreAttached()
{
    Organizer organizer(Settings::global());
    PaperFinderDialog dialog(&organizer);
    const Document::Pointer document = growth();
    dialog.search(document);
    const QByteArray pdf = "%PDF-1.4\n% a paper\n%%EOF\n";
    dialog.paperFinder()->savePaper(pdf);
    dialog.paperFinder()->savePaper(pdf);

    const QList<DocumentFile> files = document->files();
    QCOMPARE(files.size(), 2);
    const QString hash
        = QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha1).toHex());
    QCOMPARE(files.at(0).hash(), hash);
    const QFileInfo first(files.at(0).localFile().toLocalFile());
    const QFileInfo second(files.at(1).localFile().toLocalFile());
    QVERIFY(first.exists());
    QVERIFY(second.exists());
    QVERIFY(first.absoluteFilePath() != second.absoluteFilePath());
    QCOMPARE(first.dir(), QDir(Locations::downloadLocation()));
    QVERIFY(first.fileName().startsWith(u"Thompson - 1917 - On Growth and Form"_s));
    QCOMPARE(first.suffix(), u"pdf"_s);
    QFile::remove(first.absoluteFilePath());
    QFile::remove(second.absoluteFilePath());
}

void TestPaperFinderDialog::withoutTheSearchPageNothingChanges()
{
    PaperFinderDialog dialog(nullptr);
    const Document::Pointer document = growth();
    dialog.show();
    dialog.search(document);
    QVERIFY(dialog.findChild<QLabel *>(u"paperFinderUnavailableLabel"_s)->isVisible());
    // Without an organiser a found paper cannot be stored, and the document keeps its files.
    dialog.paperFinder()->savePaper("%PDF-1.4\n");
    QVERIFY(document->files().isEmpty());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestPaperFinderDialog)
#include "tst_PaperFinderDialog.moc"
