// Times the BibTeX sync's first pass over a library whose documents have no citation key yet:
// each confirmed document is given one and the library file is written. With --shared-base
// every document lacks authors and has the same year, so that every key is "Unknown1998" with
// a suffix; without it every document has an author of its own (the control). The documents
// are made alike in every run but for their ids: the keys of two builds' files, by title, can be
// compared (--copy-to).

#include "BenchUtils.h"

#include <importExport/BibtexSyncService.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The library as the scheduler shows it to the service, held in memory.
class MemoryLibrary : public QObject
{
public:
    explicit MemoryLibrary(BibtexSyncService *service)
    {
        connect(service, &DataStoreService::fetchDocumentIds, this,
            [this](QStringList *result) { *result = ids; });
        connect(service, &DataStoreService::fetchDocumentsById, this,
            [this](const QStringList &wanted, QList<Document::Pointer> *result) {
                for (const QString &id : wanted) {
                    if (const Document::Pointer document = documents.value(id)) {
                        Document::Pointer copy = Document::create(id);
                        copy->setFields(document->fields());
                        result->append(copy);
                    }
                }
            });
        connect(service, &DataStoreService::fetchDocumentFieldValues, this,
            [this](const QStringList &wanted, Document::Field field,
                QList<DataStoreService::FieldValue> *values) {
                for (const QString &id : wanted) {
                    if (const Document::Pointer document = documents.value(id))
                        values->append({ id, document->fields().value(field) });
                }
            });
        connect(service, &DataStoreService::updateDocument, this,
            [this](const QString &id, Document::Field field, const QVariant &value) {
                ++updates;
                if (const Document::Pointer document = documents.value(id))
                    document->setFieldValue(field, value);
            });
    }

    void add(int i, bool sharedBase)
    {
        Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, u"Report number %1"_s.arg(i));
        document->setFieldValue(Document::ConfirmedField, true);
        document->setFieldValue(Document::YearField, 1998);
        if (!sharedBase) {
            document->setFieldValue(Document::AuthorsField,
                QVariant::fromValue(QList<QStringList> { { u"A."_s, u"Author%1"_s.arg(i) } }));
        }
        ids.append(document->uuid());
        documents.insert(document->uuid(), document);
    }

    QStringList ids;
    QHash<QString, Document::Pointer> documents;
    qsizetype updates = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the BibTeX sync's keys for a new library."_s);
    parser.addHelpOption();
    parser.addOption({ u"shared-base"_s, u"Documents without authors, of one year."_s });
    parser.addOption({ u"documents"_s, u"The number of documents (1000)."_s, u"N"_s, u"1000"_s });
    parser.addOption(
        { u"copy-to"_s, u"Copy the written library.bib to FILE, to compare builds."_s, u"FILE"_s });
    parser.process(app);
    const bool sharedBase = parser.isSet(u"shared-base"_s);
    const int count = parser.value(u"documents"_s).toInt();

    QTemporaryDir dir(BenchUtils::runFolder() + u"/sync-XXXXXX"_s);
    const QString path = dir.filePath(u"bib"_s);
    GlobalSettings *settings = Settings::global();
    settings->setValue(Settings::BibtexSync_Path, path, Settings::SessionOnly);
    settings->setValue(Settings::BibtexSync_SyncMode, u"SingleFile"_s, Settings::SessionOnly);

    BibtexSyncService service;
    service.setMinUpdateDelay(10);
    service.setPath(path);
    MemoryLibrary library(&service);
    for (int i = 0; i < count; ++i)
        library.add(i, sharedBase);

    QElapsedTimer timer;
    timer.start();
    service.storeDocumentsChanged(library.ids);
    if (!QTest::qWaitFor([&service] { return service.isIdle(); }, 24 * 3600 * 1000)) {
        std::fprintf(stderr, "The pass did not end.\n");
        return 1;
    }
    const qint64 elapsed = timer.elapsed();
    const qint64 bytes = QFile(path + u"/library.bib"_s).size();
    if (parser.isSet(u"copy-to"_s)) {
        QFile::remove(parser.value(u"copy-to"_s));
        QFile::copy(path + u"/library.bib"_s, parser.value(u"copy-to"_s));
    }
    std::printf("%d documents (%s): keys made and library.bib written (%lld bytes) in %lld ms, "
                "%.1f µs a document; %lld keys sent\n",
        count, sharedBase ? "one base" : "distinct bases", static_cast<long long>(bytes),
        static_cast<long long>(elapsed), elapsed * 1000.0 / count,
        static_cast<long long>(library.updates));
    return library.updates == count ? 0 : 1;
}
