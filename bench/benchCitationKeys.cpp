// Times the BibTeX sync's first pass over a library whose documents have no citation key yet:
// each confirmed document is given one and the library file is written. With --shared-base
// every document lacks authors and has the same year, so that every key is "Unknown1998" with
// a suffix; without it every document has an author of its own (the control). The documents
// are made alike in every run but for their ids: the keys of two builds' files, by title, can be
// compared (--copy-to).
//
// With --export the documents are exported instead, as File › Export writes a BibTeX file: the
// keys made for the export and the file written. There every second document of the shared base
// has the author "A. Smith" in place of none, for both ways such keys are made: "Smith1998" with
// a letter, "Unknown" with a number. Given a library file (generateLibrary, or one edited so that
// many documents share a base), its documents are exported.

#include "BenchUtils.h"

#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <importExport/BibtexSyncService.h>
#include <importExport/ExportJob.h>
#include <importExport/ImportExportManager.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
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
        const Document::Pointer document = makeDocument(i, sharedBase, false);
        ids.append(document->uuid());
        documents.insert(document->uuid(), document);
    }

    static Document::Pointer makeDocument(int i, bool sharedBase, bool someBySmith)
    {
        Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, u"Report number %1"_s.arg(i));
        document->setFieldValue(Document::ConfirmedField, true);
        document->setFieldValue(Document::YearField, 1998);
        const QString author = !sharedBase ? u"Author%1"_s.arg(i)
            : someBySmith && i % 2 == 1    ? u"Smith"_s
                                           : QString();
        if (!author.isEmpty()) {
            document->setFieldValue(Document::AuthorsField,
                QVariant::fromValue(QList<QStringList> { { u"A."_s, author } }));
        }
        return document;
    }

    QStringList ids;
    QHash<QString, Document::Pointer> documents;
    qsizetype updates = 0;
};

// The export of File › Export: keys made on the window's thread, the file written by the job.
int timeExport(const QList<Document::Pointer> &documents, const QString &label,
    const QString &folder, const QString &copyTo)
{
    const QString path = folder + u"/export.bib"_s;
    ImportExportManager manager;
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<ExportJob> job(manager.exportToFile(path, documents));
    if (!job) {
        std::fprintf(stderr, "The export did not start.\n");
        return 1;
    }
    const qint64 keysMade = timer.elapsed();
    bool finished = false;
    QObject::connect(job.get(), &WorkerJob::finished, job.get(), [&finished] { finished = true; });
    if (!QTest::qWaitFor([&finished] { return finished; }, 24 * 3600 * 1000)) {
        std::fprintf(stderr, "The export did not end.\n");
        return 1;
    }
    const qint64 elapsed = timer.elapsed();
    qsizetype keyed = 0;
    for (const Document::Pointer &document : documents)
        keyed += document->fieldValue<QString>(Document::CitationKeyField).isEmpty() ? 0 : 1;
    const qint64 bytes = QFile(path).size();
    if (!copyTo.isEmpty()) {
        QFile::remove(copyTo);
        QFile::copy(path, copyTo);
    }
    std::printf("%lld documents (%s): exported (%lld bytes) in %lld ms, %.1f µs a document, the "
                "keys made in %lld ms; %lld documents hold a key\n",
        static_cast<long long>(documents.size()), qPrintable(label), static_cast<long long>(bytes),
        static_cast<long long>(elapsed), elapsed * 1000.0 / qMax<qsizetype>(1, documents.size()),
        static_cast<long long>(keysMade), static_cast<long long>(keyed));
    return job->isCanceled() ? 1 : 0;
}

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
    parser.addOption({ u"export"_s, u"Time File › Export as BibTeX instead of the sync."_s });
    parser.addPositionalArgument(
        u"LIB"_s, u"With --export, a library file whose documents are exported."_s, u"[LIB]"_s);
    parser.process(app);
    const bool sharedBase = parser.isSet(u"shared-base"_s);
    const int count = parser.value(u"documents"_s).toInt();

    if (parser.isSet(u"export"_s)) {
        QTemporaryDir folder(BenchUtils::runFolder() + u"/export-XXXXXX"_s);
        if (!parser.positionalArguments().isEmpty()) {
            QString dataDirectory;
            QString key;
            BenchUtils::registerLibraryTypes();
            if (!BenchUtils::libraryFileArgument(
                    parser, u"benchCitationKeys --export"_s, &dataDirectory, &key))
                return 2;
            const std::unique_ptr<LocalDataStore> store
                = BenchUtils::openLibrary(dataDirectory, key);
            if (!store)
                return 1;
            // The store's order differs between openings; the keys follow the order.
            QList<Document::Pointer> documents = store->libraryGroup()->documents();
            std::sort(documents.begin(), documents.end(),
                [](const Document::Pointer &a, const Document::Pointer &b) {
                    return a->uuid() < b->uuid();
                });
            return timeExport(documents, QFileInfo(parser.positionalArguments().first()).fileName(),
                folder.path(), parser.value(u"copy-to"_s));
        }
        QList<Document::Pointer> documents;
        documents.reserve(count);
        for (int i = 0; i < count; ++i)
            documents.append(MemoryLibrary::makeDocument(i, sharedBase, true));
        return timeExport(documents, sharedBase ? u"one base"_s : u"distinct bases"_s,
            folder.path(), parser.value(u"copy-to"_s));
    }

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
