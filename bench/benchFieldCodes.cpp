// Times writing and reading the field codes of 1,000 word-processor citations (one to three
// cited documents each, over a library of 1,000 documents) through CitationCluster.

#include "BenchUtils.h"

#include <data/models/DocumentsModel.h>
#include <data/records/Group.h>
#include <data/store/TemporaryDataStore.h>
#include <shared/Account.h>
#include <wordProcessorIntegration/CitationCluster.h>

#include <QElapsedTimer>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

// Builds a library of synthetic documents and one cluster per citation before the clock starts, so
// the two timed phases cover only the conversion. The first phase asks every cluster for its field
// code. The second parses each of those strings against the model and writes it out again, so it
// depends on the output of the first.
int main(int argc, char **argv)
{
    BenchUtils::keepHomeInRunFolder();
    // Set before the application object exists, because Qt picks its platform plugin while
    // constructing it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    const int count = 1000;
    const QStringList families { u"M\u00fcller"_s, u"O\u2019Neil"_s, u"van der Berg"_s,
        u"Smith"_s, u"Garc\u00eda M\u00e1rquez"_s, u"Nakamura"_s };
    const QStringList journals { u"Journal of Chemistry & Physics"_s, u"Nature"_s,
        u"Revue d\u2019\u00e9conomie"_s, u"Proceedings <IEEE>"_s };
    QList<Document::Pointer> documents;
    for (int i = 0; i < count; ++i) {
        const Document::Pointer document = Document::create();
        document->setType(Document::JournalArticle);
        document->setFieldValue(Document::TitleField,
            u"Effects of CO<sub>2</sub> on caf\u00e9 crops & yields, part %1"_s.arg(i));
        QList<QStringList> authors;
        // Gives one to four authors: for i = 6 the loop runs over a = 0, 1, 2 and takes families
        // 0, 1 and 2.
        for (int a = 0; a <= i % 4; ++a)
            authors.append({ u"J. A."_s, families.at((i + a) % families.size()) });
        document->setAuthors(authors);
        document->setYear(1950 + i % 70);
        document->setFieldValue(Document::PublicationField, journals.at(i % journals.size()));
        document->setFieldValue(Document::VolumeField, QString::number(i % 40 + 1));
        document->setFieldValue(Document::IssueField, QString::number(i % 12 + 1));
        document->setFieldValue(Document::PagesField, u"%1-%2"_s.arg(i).arg(i + 14));
        documents.append(document);
    }
    // The store gets the group's address and the model gets the store's, so the declaration order
    // matters: locals are destroyed in reverse.
    Group group(u"Library"_s, nullptr, nullptr);
    group.addDocuments(documents);
    TemporaryDataStore store(u"bench"_s, &group);
    DocumentsModel model(&store, nullptr);
    const Account account(u"me@example.org"_s, QString(), u"www.quillery.org"_s);

    QList<CitationCluster::Pointer> clusters;
    for (int i = 0; i < count; ++i) {
        QList<Document::Pointer> cited;
        // For i = 5 this cites documents 35, 48 and 61; the step of 13 keeps the documents of one
        // cluster distinct.
        for (int k = 0; k <= i % 3; ++k)
            cited.append(documents.at((i * 7 + k * 13) % count));
        clusters.append(CitationCluster::Pointer::create(cited, account));
    }
    QElapsedTimer timer;
    timer.start();
    QStringList codes;
    for (const CitationCluster::Pointer &cluster : std::as_const(clusters))
        codes.append(cluster->fieldCode());
    // restart() returns the time so far and starts the second phase from zero.
    const qint64 written = timer.restart();
    int citations = 0;
    qsizetype rewrittenSize = 0;
    for (const QString &code : std::as_const(codes)) {
        const CitationCluster read(u"ADDIN "_s + code, u"(Smith, 2001)"_s, &model, account);
        // The clusters cite 334 + 2 * 333 + 3 * 333 = 1,999 documents, the number to compare the
        // printed count with.
        citations += read.citations().size();
        rewrittenSize += read.fieldCode().size();
    }
    const qint64 readBack = timer.elapsed();
    BenchUtils::printLine(u"wrote %1 field codes in %2 ms, read and rewrote them in %3 ms "
                          "(%4 citations, %5 characters)"_s.arg(count).arg(written).arg(readBack).arg(citations)
            .arg(rewrittenSize));
    return 0;
}
