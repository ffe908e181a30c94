/*
 * Takes the citations of a word-processor document through one formatting run and emits either the
 * formatted texts with a bibliography file or a failure. startFormatting collects the cited
 * documents that still need importing. The run then passes through the import question, the
 * duplicate search against the chosen group, the check for cited documents in the trash, the style
 * download and the citation engine. Several of these steps wait for a signal, so the run lives in
 * members: the clusters, the documents to check, the search id and the duplicate check mode, which
 * decides who receives the finder's results. The documents to check serve two stages in turn,
 * first holding the import candidates and later the trashed documents.
 */
#include "WordProcessorFormatter.h"

#include "PluginServer.h"

#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <citationFormat/StylesFetcher.h>
#include <data/duplicates/DuplicateDocumentsFinder.h>
#include <data/models/DocumentsModel.h>
#include <data/records/Filter.h>
#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/EventUtils.h>
#include <data/store/LocalDataStore.h>

#include <shared/DebugLog.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Bibliography files stay for the plug-in to read after their formatter has gone; whatever is
// left is removed when the program ends.
QStringList &writtenBibliographyFiles()
{
    // Built at the first call, so the list exists whenever one of the helpers below asks for it.
    static QStringList files;
    return files;
}

// Runs as a post routine when the application object is destroyed. Files that a later run has
// already replaced were taken off the list by then.
void removeWrittenBibliographyFiles()
{
    for (const QString &file : std::as_const(writtenBibliographyFiles()))
        QFile::remove(file);
    writtenBibliographyFiles().clear();
}

// Called only after a file is completely written; a file that failed halfway is deleted by
// saveBibliography itself and does not get here.
void rememberBibliographyFile(const QString &path)
{
    // The post routine is registered with the first file only; registering it per file would run
    // the cleanup as many times.
    static bool cleanupAdded = false;
    if (!cleanupAdded) {
        qAddPostRoutine(removeWrittenBibliographyFiles);
        cleanupAdded = true;
    }
    writtenBibliographyFiles().append(path);
}

// Keeps the exit cleanup from trying to delete a path that startFormatting has already removed.
void forgetBibliographyFile(const QString &path)
{
    writtenBibliographyFiles().removeAll(path);
}

// Nanoseconds summed over all formatters of the program, not per run. It is a plain integer
// without a lock, so it has to stay on one thread.
qint64 engineTimeSpent = 0;

// Marks the formatter as inside a modal question for the life of the guard.
class AskingGuard
{
public:
    // The counter belongs to the formatter and must outlive the guard. Counting instead of setting
    // a flag keeps the mark in place when one question opens inside another: 1, 2, 1, 0.
    explicit AskingGuard(int *depth)
        : m_depth(depth)
    {
        ++*m_depth;
    }
    // Copies are deleted below because each copy would lower the counter once more than it was
    // raised.
    ~AskingGuard() { --*m_depth; }
    AskingGuard(const AskingGuard &) = delete;
    AskingGuard &operator=(const AskingGuard &) = delete;

private:
    int *m_depth;
};

// A null document counts as not in the trash, so callers may pass one without testing it.
bool isInTrash(const Document::Pointer &document)
{
    return document && document->fieldValue<QVariant>(Document::DeletionPendingField).toBool();
}

// A cited document that the field names but whose record nobody has: formatted as the engine's
// "not in library" text, which keeps the field's earlier text.
bool isPlaceholder(const Document::Pointer &document)
{
    // The title is a pattern with the varying part at %1, so only the text before that marker can
    // be compared. It is cut out once and kept.
    static const QString notFoundStart = CitationCluster::documentNotFoundTitle.left(
        CitationCluster::documentNotFoundTitle.indexOf(u"%1"));
    // Both signs are required: a real document whose title happens to begin the same way still has
    // its own authors and is formatted normally.
    return document->fieldValue<QString>(Document::TitleField).startsWith(notFoundStart)
        && document->authors() == QList<QStringList> { { u"Document_not_found"_s } };
}

// Translates one cluster into the engine's form. Properties are matched to citations by position,
// so the order of both lists matters.
CslEngine::Cluster engineCluster(const CitationCluster &cluster)
{
    CslEngine::Cluster result;
    result.noteIndex = cluster.noteIndex();
    const QVariantList items = cluster.citationItemsForEngine();
    const QList<CitedDocument> citations = cluster.citations();
    int item = 0;
    for (const CitedDocument &citation : citations) {
        // A citation without a document is left out and does not use up an item. With citations A,
        // none, B, the first item goes to A and the second to B.
        if (!citation.document)
            continue;
        CslEngine::CitationItem cited;
        // A placeholder is passed as a null document but still takes its item, so the citations
        // after it keep their own properties.
        cited.document = isPlaceholder(citation.document) ? Document::Pointer() : citation.document;
        // Past the end of the list, value() gives an invalid variant and so an empty map, not an
        // out-of-range access.
        cited.properties = items.value(item++).toMap();
        if (cited.document)
            cited.itemData = cluster.broughtItemData(cited.document);
        result.items.append(cited);
    }
    return result;
}

} // namespace

WordProcessorFormatter::WordProcessorFormatter(
    const QSharedPointer<DuplicateDocumentsFinder> &finder, PluginServer *server,
    DocumentsModel *model, const Account &account, int connectionId, StylesFetcher *fetcher,
    DataStore *store, QObject *parent)
    : QObject(parent)
    , m_connectionId(connectionId)
    , m_pluginServer(server)
    , m_documentsModel(model)
    , m_account(account)
    , m_duplicateFinder(finder)
    , m_stylesFetcher(fetcher)
    , m_remoteDataStore(store)
    , m_errorHandler(std::make_unique<MessageBoxErrorHandler>(server))
{
    // The finder may be null, and the stages that need it then take a shorter path. Its signals
    // can also concern searches of others, which is why the slots check the search id or the
    // progress of their own search.
    if (m_duplicateFinder) {
        connect(m_duplicateFinder.data(), &DuplicateDocumentsFinder::addDocumentsFinished, this,
            &WordProcessorFormatter::addDocumentsFinished);
        connect(m_duplicateFinder.data(), &DuplicateDocumentsFinder::findDuplicatesResults, this,
            &WordProcessorFormatter::processDuplicateDocumentClusters);
    }
}

// Drops the search that may still be open in the finder. The bibliography file is deliberately not
// removed here, since the plug-in may read it after this object is gone.
WordProcessorFormatter::~WordProcessorFormatter()
{
    disconnectImportAnswers();
    if (m_duplicateFinder && m_searchId >= 0)
        m_duplicateFinder->deleteSearch(m_searchId);
}

// Only stores the style; it does not start or resume a run. A style that is not installed yet
// joins the recently used ones in styleDownloadEnded, once it has arrived.
void WordProcessorFormatter::setCitationStyle(const QString &styleId)
{
    m_citationStyle = styleId;
    if (CslStyles::instance()->available(styleId))
        CslStyles::instance()->addToRecentlyUsed(styleId);
}

void WordProcessorFormatter::setRemoteDataStore(DataStore *store)
{
    m_remoteDataStore = store;
}

// Takes ownership of the handler and deletes the previous one.
void WordProcessorFormatter::setErrorHandler(FormattingErrorHandler *handler)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the handler and leave a
    // dangling pointer behind.
    if (handler != m_errorHandler.get())
        m_errorHandler.reset(handler);
}

// The engine set here is used in place of the one engine() would otherwise create at first need.
void WordProcessorFormatter::setEngine(CslEngine *engine)
{
    m_engine = engine;
}

// Covers loading styles and the time from handing over the clusters to the result, but not the
// conversion of the clusters. The sum only grows, so a single run is measured as the difference of
// two readings.
qint64 WordProcessorFormatter::engineNanoseconds()
{
    return engineTimeSpent;
}

// The engine is kept between runs, which lets a later run with the same style file skip loading
// it.
CslEngine *WordProcessorFormatter::engine()
{
    if (!m_engine)
        m_engine = new CslEngine(nullptr, this);
    return m_engine;
}

// Ends the run without a message box, for endings such as a canceled import. An index of -1 means
// that no single citation is to blame.
void WordProcessorFormatter::failRun(int citationIndex, const QString &message)
{
    Q_EMIT formattingFailed(citationIndex, message);
}

// Ends the run after telling the user through the error handler, which by default shows a modal
// box. The inner block closes the guard first, so listeners of formattingFailed do not find the
// formatter still marked as asking.
void WordProcessorFormatter::abortFormatting(int citationIndex, const QString &message)
{
    {
        const AskingGuard asking(&m_askingDepth);
        m_errorHandler->reportError(citationIndex, message);
    }
    failRun(citationIndex, message);
}

// The hash finds a document by uuid and the list remembers the order of first insertion, which a
// QHash does not keep. Both must hold the same uuids; inserting a known uuid replaces the document
// but keeps its place.
void WordProcessorFormatter::insertDocumentToCheck(const Document::Pointer &document)
{
    const QString uuid = document->uuid();
    if (!m_documentsToCheck.contains(uuid))
        m_documentsToCheckOrder.append(uuid);
    m_documentsToCheck.insert(uuid, document);
}

QList<Document::Pointer> WordProcessorFormatter::documentsToCheck() const
{
    QList<Document::Pointer> documents;
    documents.reserve(m_documentsToCheckOrder.size());
    for (const QString &uuid : m_documentsToCheckOrder) {
        const Document::Pointer document = m_documentsToCheck.value(uuid);
        if (document)
            documents.append(document);
    }
    return documents;
}

// Starts a run from scratch. State left by an earlier run, finished or failed, is cleared here, so
// failing paths can return without tidying up.
void WordProcessorFormatter::startFormatting(const QList<CitationCluster::Pointer> &clusters)
{
    // The previous run's file is replaced by the coming one, so it is deleted and taken off the
    // exit list.
    if (!m_bibliographyFile.isEmpty()) {
        QFile::remove(m_bibliographyFile);
        forgetBibliographyFile(m_bibliographyFile);
        m_bibliographyFile.clear();
    }
    m_clusters.clear();
    m_documentsToCheck.clear();
    m_documentsToCheckOrder.clear();
    QHash<QString, Document::Pointer> temporaryDocuments;
    int clustersWithoutData = 0;
    int documentsWithoutData = 0;

    for (int i = 0; i < clusters.size(); ++i) {
        const CitationCluster::Pointer &cluster = clusters.at(i);
        LOG_ASSERT(cluster, continue);
        // One faulty citation ends the whole run, and its index lets the receiver point at it in
        // the document.
        if (cluster->containsError()) {
            LOG_STANDARD << "Error in citation:" << cluster->fieldCode();
            abortFormatting(i, cluster->lastError());
            return;
        }
        // Two counts are kept because one cluster may cite several documents without data: the
        // clusters are weighed against the total, the documents against a fixed limit.
        const int withoutData = cluster->documentsWithNoData();
        if (withoutData > 0) {
            ++clustersWithoutData;
            documentsWithoutData += withoutData;
        }
        const QList<Document::Pointer> toImport = cluster->documentsToImport();
        for (const Document::Pointer &document : toImport) {
            const QString key = cluster->workKey(document);
            const auto known = temporaryDocuments.constFind(key);
            // An empty key identifies nothing, so such documents are each checked on their own and
            // do not match one another. If the first and third cluster both cite a work with key
            // K, only the first one's document is offered for import and the third cites that one.
            if (key.isEmpty() || known == temporaryDocuments.cend()) {
                if (!key.isEmpty())
                    temporaryDocuments.insert(key, document);
                insertDocumentToCheck(document);
                continue;
            }
            // The same reference cited again: it stands for the first one found, in its place
            // and with its locator, prefix and suffix.
            cluster->citeInstead(document, *known);
        }
        m_clusters.append(cluster);
    }

    // The run stops at ten documents without data, or when more than a fifth of the clusters,
    // rounded down, are affected. With 4 clusters int(0.8) is 0, so one affected cluster is
    // enough; with 10 it is 2, so it takes three. With no clusters 0 < 0 is false and the run goes
    // on.
    if (documentsWithoutData > 9 || int(float(m_clusters.size()) * 0.2f) < clustersWithoutData) {
        // The second argument is true up to 20 documents and false above. The signal carries the
        // details, so failRun is used and no error box is shown.
        Q_EMIT tooManyUnknownReferences(documentsWithoutData, documentsWithoutData <= 20);
        failRun(-1, tr("Too many unknown references"));
        return;
    }
    promptToImportRefsAndContinueFormatting();
}

// Removes every entry that cites the document, not just the first one.
void WordProcessorFormatter::removeCitationFromListCitationsInformation(
    QList<CitedDocument> *citations, const Document::Pointer &document)
{
    LOG_ASSERT(citations, return );
    citations->removeIf(
        [&document](const CitedDocument &citation) { return citation.document == document; });
}

// Last stage before the engine: makes sure the style is installed. All paths through import and
// trash meet here, so the clusters must already cite their final documents.
void WordProcessorFormatter::getFormattedCitationsAndBibliography3()
{
    CslStyles *styles = CslStyles::instance();
    if (styles->available(m_citationStyle)) {
        finishFormattingCitationsAndBibliography();
        return;
    }
    // Without a fetcher nothing can arrive, so the run goes straight to the outcome of a failed
    // download, which asks for another style.
    if (!m_stylesFetcher) {
        styleDownloadEnded();
        return;
    }
    // The download ends with one of the fetcher's signals, whichever style it names, or after
    // the time limit; the run waits without blocking the event loop.
    for (const QMetaObject::Connection &connection : std::as_const(m_styleDownloadConnections))
        disconnect(connection);
    // Queued, so the run continues from the event loop and not from inside the fetcher's own
    // signal emission.
    m_styleDownloadConnections = {
        connect(m_stylesFetcher, &StylesFetcher::styleInstalled, this,
            &WordProcessorFormatter::styleDownloadEnded, Qt::QueuedConnection),
        connect(m_stylesFetcher, &StylesFetcher::downloadCslFromUrlError, this,
            &WordProcessorFormatter::styleDownloadEnded, Qt::QueuedConnection),
    };
    if (!m_styleDownloadTimer) {
        m_styleDownloadTimer = new QTimer(this);
        m_styleDownloadTimer->setSingleShot(true);
        connect(m_styleDownloadTimer, &QTimer::timeout, this,
            &WordProcessorFormatter::styleDownloadEnded);
    }
    // Starting a timer that is still running restarts it, so each download gets the full time
    // limit. It starts before the request so that the wait is bounded from the outset.
    m_styleDownloadTimer->start(m_styleDownloadTimeoutMs);
    LOG_STANDARD << "downloading citation style" << m_citationStyle;
    m_stylesFetcher->downloadAndAddCsl(m_citationStyle);
}

// Reached by installation, error, timeout or a missing fetcher. It does not ask which: whether the
// style is available now decides, so a signal about another style does no harm when this one is
// present.
void WordProcessorFormatter::styleDownloadEnded()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_styleDownloadConnections))
        disconnect(connection);
    m_styleDownloadConnections.clear();
    if (m_styleDownloadTimer)
        m_styleDownloadTimer->stop();

    if (CslStyles::instance()->available(m_citationStyle)) {
        CslStyles::instance()->addToRecentlyUsed(m_citationStyle);
        finishFormattingCitationsAndBibliography();
        return;
    }
    LOG_STANDARD << "citation style not available" << m_citationStyle;
    // Once the plug-in has left, nobody waits for a style, so neither the message nor the request
    // for another one is wanted.
    if (m_abandoned)
        return;
    if (m_pluginServer && m_pluginServer->windows()) {
        const AskingGuard asking(&m_askingDepth);
        m_pluginServer->windows()->showMessage(tr("Quillery Desktop"),
            tr("The following style is not available:\n%1\n\nPlease choose an alternative.")
                .arg(m_citationStyle),
            true);
    }
    // The run stays open: the plug-in's choice of another style resumes it, unless the plug-in
    // left while the message was read.
    if (m_pluginServer && !m_abandoned)
        m_pluginServer->emitRequestCitationStyle(m_citationStyle, m_connectionId);
}

// Hands the clusters to the engine and returns; the result arrives later through runFinished. The
// style name may be an alias, so the file and locale come from the resolved entry.
void WordProcessorFormatter::finishFormattingCitationsAndBibliography()
{
    CslStyles *styles = CslStyles::instance();
    const std::optional<CslStyles::StyleInformation> style = styles->resolveAlias(m_citationStyle);
    if (!style) {
        LOG_STANDARD << "Unable to format bibliography with style" << m_citationStyle
                     << "style not found";
        abortFormatting(-1, tr("The citation style %1 is not installed.").arg(m_citationStyle));
        return;
    }
    CslEngine *cslEngine = engine();
    m_engineClock.start();
    // Loading is skipped when the engine already holds this style file. A run id of 0 means this
    // formatter has not started a run yet, and then the style is loaded even if the file name
    // matches.
    if (cslEngine->fileName() != style->fileName || m_engineRun == 0) {
        if (!cslEngine->loadStyle(style->fileName, style->locale)) {
            engineTimeSpent += m_engineClock.nsecsElapsed();
            abortFormatting(-1, cslEngine->errorMessage());
            return;
        }
    }
    const qint64 styleLoading = m_engineClock.nsecsElapsed();
    QList<CslEngine::Cluster> clusters;
    clusters.reserve(m_clusters.size());
    for (const CitationCluster::Pointer &cluster : std::as_const(m_clusters))
        clusters.append(engineCluster(*cluster));
    // Turning the clusters into the engine's own is the formatter's work, not the engine's.
    m_engineClock.start();
    engineTimeSpent += styleLoading;

    // Removes the listener of an earlier run that has not reported yet, so that a single handler
    // is connected at a time.
    disconnect(m_engineConnection);
    m_engineConnection = connect(
        cslEngine, &CslEngine::runFinished, this, [this](const CslEngine::Result &result) {
            // The engine may report other runs too. The id is known only when formatClusters has
            // returned, so this relies on the result being delivered after that.
            if (result.runId != m_engineRun)
                return;
            engineTimeSpent += m_engineClock.nsecsElapsed();
            disconnect(m_engineConnection);
            takeEngineResult(result.citations, result.bibliography, result.errorMessage);
        });
    m_engineRun = cslEngine->formatClusters(clusters, {});
}

// Turns the engine's answer into the records for the plug-in. The steps build on each other: store
// the new automatic texts, settle manual edits, build the records, write the file and only then
// announce success.
void WordProcessorFormatter::takeEngineResult(
    const QStringList &citations, const QString &bibliography, const QString &errorMessage)
{
    if (!errorMessage.isEmpty()) {
        abortFormatting(-1, errorMessage);
        return;
    }
    // Texts and clusters are paired by position alone; with differing counts, citations would
    // receive each other's text or be read past the end.
    if (citations.size() != m_clusters.size()) {
        LOG_STANDARD << "the engine formatted" << citations.size() << "citations for"
                     << m_clusters.size() << "clusters";
        abortFormatting(-1,
            tr("The citation engine formatted %1 citations for %2 clusters.")
                .arg(citations.size())
                .arg(m_clusters.size()));
        return;
    }
    // Must come before the questions below, because promptForManualEdit shows this new text as the
    // automatic version the user can go back to.
    for (int i = 0; i < m_clusters.size(); ++i)
        m_clusters.at(i)->setNewPreviouslyFormattedCitation(citations.at(i));
    // Every answer comes before any record is built: it changes the cluster's template.
    for (const CitationCluster::Pointer &cluster : std::as_const(m_clusters))
        promptForManualEdit(cluster);

    // The lazy match stops at the first closing bracket, so "<i>Smith</i> 2010" becomes "Smith
    // 2010". A greedy one would swallow everything from the first tag to the last and leave "
    // 2010".
    static const QRegularExpression tag(u"<.*?>"_s);
    QVector<FormattedCitation> formatted;
    formatted.reserve(m_clusters.size());
    // Nothing changes the cited documents while the records are built.
    CitationCluster::ItemDataCache itemData;
    for (int i = 0; i < m_clusters.size(); ++i) {
        const CitationCluster::Pointer &cluster = m_clusters.at(i);
        FormattedCitation record;
        const QString pattern = cluster->formattedCitation();
        // The template "see %1" with the engine's "(Smith 2010)" gives "see (Smith 2010)". A
        // template without %1 is complete text and is used as it stands.
        record.text = pattern.contains(u"%1"_s) ? pattern.arg(citations.at(i)) : pattern;
        record.previousPlainText = cluster->originalPreviouslyFormattedCitation().remove(tag);
        record.fieldCode = m_returnJsonFieldCode ? QVariant(cluster->jsonData(&itemData))
                                                 : QVariant(cluster->fieldCode(&itemData));
        formatted.append(record);
    }

    // A document without citations gets a hint where the bibliography would stand.
    const QString text = m_clusters.isEmpty()
        ? tr("Use the \"Insert Citation\" button to add citations to this document.")
        : bibliography;
    const QString file = saveBibliography(formatBibliographyToHtml(text));
    if (file.isEmpty()) {
        abortFormatting(-1,
            tr("The bibliography could not be written to the temporary folder %1.")
                .arg(QDir::toNativeSeparators(QDir::tempPath())));
        return;
    }
    // Remembered so that the next startFormatting can delete the file.
    m_bibliographyFile = file;
    // The cast gives null for a missing store or another kind of store, and the event is then
    // skipped. Recording comes after the last possible failure, so only successful runs are
    // counted.
    auto *localStore = qobject_cast<LocalDataStore *>(m_remoteDataStore.data());
    if (localStore && localStore->eventLog()) {
        EventUtils::recordRefreshDocumentsTextProcessor(
            localStore->eventLog(), int(m_clusters.size()), m_citationStyle);
    }
    Q_EMIT formattingComplete(m_citationStyle, formatted, file);
}

// Settles a cluster whose text the user changed by hand. Returns true when the manual text is
// kept, false when there was nothing to ask or the automatic format returns.
bool WordProcessorFormatter::promptForManualEdit(const CitationCluster::Pointer &cluster)
{
    LOG_ASSERT(cluster, return false);
    if (cluster->citationType() != CitationCluster::PendingManualEdit)
        return false;
    PluginWindows *windows = m_pluginServer ? m_pluginServer->windows() : nullptr;
    if (!windows) {
        // Nobody to ask: the user's text is kept rather than lost.
        LOG_STANDARD << "manual citation edit kept without asking";
        cluster->setManualFormatting(cluster->displayedText());
        return true;
    }
    const QString informative
        = tr("The citation '%1' has been manually edited.\n\nDo you want to keep this manual "
             "edit or revert to the automatically formatted version: '%2'?")
              .arg(cluster->displayedText(), cluster->previouslyFormattedCitation());
    const AskingGuard asking(&m_askingDepth);
    if (windows->askKeepManualEdit(tr("Quillery Desktop"), tr("Keep Citation Edit?"), informative,
            tr("Keep Manual Edit"), tr("Undo Manual Edit"))) {
        // Keeping fixes the text as now displayed. Any ending of the box other than "keep" goes to
        // the automatic format below.
        cluster->setManualFormatting(cluster->displayedText());
        return true;
    }
    cluster->setAutomaticFormatting();
    return false;
}

// Wraps the bibliography in a complete page that declares UTF-8, matching the bytes
// saveBibliography writes.
QString WordProcessorFormatter::formatBibliographyToHtml(const QString &bibliography)
{
    QString text = bibliography;
    // The modifier letter apostrophe becomes a plain one, so a name such as Oʼneil is written
    // O'neil.
    text.replace(QChar(0x02BC), u'\'');
    return u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\">"
           "<head>\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\" />"
           "<title></title>\n"
           "</head>\n"
           "<body>\n"
           "&nbsp;<p>\n"_s
        + text + u"\n</p></body></html>\n"_s;
}

// Returns the path with the platform's separators, or an empty string after any failure, which the
// caller reports to the user.
QString WordProcessorFormatter::saveBibliography(const QString &html)
{
    // A temporary folder that does not exist reads as empty, which would put the file in "/".
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        LOG_STANDARD << "no temporary folder for the bibliography file:" << folder;
        return {};
    }
    QTemporaryFile file(folder + u"/XXXXXX.html"_s);
    // The file object ends with this function, and with automatic removal it would take the file
    // along before the plug-in could read it.
    file.setAutoRemove(false);
    if (!file.open()) {
        LOG_STANDARD << "cannot create the bibliography file in" << QDir::tempPath()
                     << file.errorString();
        return {};
    }
    const QByteArray bytes = html.toUtf8();
    // write() may only fill a buffer, so an error such as a full disk can first show in flush();
    // both are checked before the path is given out.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        LOG_STANDARD << "cannot write the bibliography file" << file.fileName()
                     << file.errorString();
        file.close();
        // With automatic removal off, the incomplete file has to be deleted by hand.
        file.remove();
        return {};
    }
    file.close();
    rememberBibliographyFile(file.fileName());
    return QDir::toNativeSeparators(file.fileName());
}

// The import and duplicate stage.

void WordProcessorFormatter::disconnectImportAnswers()
{
    // May be called repeatedly: the list is emptied afterwards, and a second call does nothing.
    for (const QMetaObject::Connection &connection : std::as_const(m_importConnections))
        disconnect(connection);
    m_importConnections.clear();
}

void WordProcessorFormatter::importFinished()
{
    disconnectImportAnswers();
}

// Stage one. Without candidates or without a server to ask through, the run moves directly to the
// trash check.
void WordProcessorFormatter::promptToImportRefsAndContinueFormatting()
{
    if (m_documentsToCheck.isEmpty() || !m_pluginServer) {
        getFormattedCitationsAndBibliography2();
        return;
    }
    // Mode 1 means the import question is open; finder results arriving in it are dropped by
    // processDuplicateDocumentClusters.
    m_duplicateCheckMode = 1;
    disconnectImportAnswers();
    // The server's signals are connected only while this question is open, so answers to later
    // questions do not restart the stage.
    m_importConnections = {
        connect(m_pluginServer, &PluginServerBase::importAccepted, this,
            &WordProcessorFormatter::importReferences),
        connect(m_pluginServer, &PluginServerBase::importRejected, this,
            &WordProcessorFormatter::importRejected),
    };
    m_pluginServer->promptToImportReferences(documentsToCheck(), m_connectionId);
}

// Declining the import ends the whole run; continuing without importing is the null target in
// importReferences.
void WordProcessorFormatter::importRejected()
{
    disconnectImportAnswers();
    m_duplicateCheckMode = 0;
    failRun(-1, tr("Import of cited documents into Quillery canceled"));
}

// A null target means that nothing is imported: the citations keep the documents they brought
// along and the duplicate search is skipped.
void WordProcessorFormatter::importReferences(Filter *filterToImportTo)
{
    disconnectImportAnswers();
    m_importTarget = filterToImportTo;
    if (!filterToImportTo) {
        getFormattedCitationsAndBibliography2();
        return;
    }
    Group *group = filterToImportTo->ascendToGroup();
    // With nothing to compare, the results handler is called directly with no clusters. Passing
    // the current search id gets it past that handler's id check, and the documents are still
    // imported.
    if (!m_duplicateFinder || !group) {
        m_duplicateCheckMode = 2;
        processDuplicateDocumentClusters(m_searchId, {});
        return;
    }
    m_searchId = m_duplicateFinder->newSearch();
    // Both sides go into one search: the documents already in the group and the cited ones, so
    // that the finder can put them in the same cluster.
    QList<Document::Pointer> documents = group->documents();
    documents.append(documentsToCheck());
    m_findRequested = false;
    m_duplicateCheckMode = 2;
    m_duplicateFinder->addDocuments(m_searchId, documents);
}

// Results may come in several portions. With progress at 40 and 100 the slot waits; at 100 and 100
// it asks for duplicates.
void WordProcessorFormatter::addDocumentsFinished(const QList<Document::Pointer> &documents)
{
    Q_UNUSED(documents)
    if (m_searchId == -1 || !m_duplicateFinder)
        return;
    const QPair<int, int> progress = m_duplicateFinder->addDocumentsProgress(m_searchId);
    if (progress.first != progress.second || m_findRequested)
        return;
    // Set before the request, so a further signal with complete progress does not ask a second
    // time.
    m_findRequested = true;
    m_duplicateFinder->findDuplicates(m_searchId, m_documentsToCheckOrder);
}

// Turns the finder's uuid clusters into pairs of one cited and one existing document. It serves
// the import and the trash stage alike, since in both the documents to check are the cited side.
void WordProcessorFormatter::processDuplicateDocumentClusters(
    int searchId, const QList<QList<QString>> &duplicateClusters)
{
    if (searchId != m_searchId)
        return;
    QList<DuplicateDocumentPair> pairs;
    for (const QList<QString> &cluster : duplicateClusters) {
        QStringList cited;
        QStringList others;
        for (const QString &uuid : cluster)
            (m_documentsToCheck.contains(uuid) ? cited : others).append(uuid);
        // A cluster made up of only cited or only existing documents offers no replacement.
        if (cited.isEmpty() || others.isEmpty() || !m_duplicateFinder || !m_documentsModel)
            continue;
        for (const QString &citedUuid : std::as_const(cited)) {
            const Document::Pointer citedDocument = m_documentsToCheck.value(citedUuid);
            // Starts at the finder's limit and rises with each better candidate. With a limit of,
            // say, 0.8 and scores 0.85, 0.92 and 0.90, the second wins and the pair carries 0.92.
            // On equal scores the later candidate wins.
            float threshold = m_duplicateFinder->searchParameters().duplicateThreshold;
            Document::Pointer best;
            for (const QString &other : std::as_const(others)) {
                const Document::Pointer candidate = m_documentsModel->documentFromUuid(other);
                if (!candidate)
                    continue;
                const QList<float> scores
                    = m_duplicateFinder->similarity(citedDocument, { candidate });
                if (!scores.isEmpty() && scores.first() >= threshold) {
                    best = candidate;
                    threshold = scores.first();
                }
            }
            if (best)
                pairs.append({ best, citedDocument, threshold });
        }
    }
    // In any other mode no stage is waiting for results and the pairs are discarded.
    if (m_duplicateCheckMode == 2)
        importedDuplicateResultsReceived(pairs);
    else if (m_duplicateCheckMode == 3)
        trashedDuplicateResultsReceived(pairs);
}

// Decides for each import candidate whether an existing document takes its place; whatever is not
// replaced is imported.
void WordProcessorFormatter::importedDuplicateResultsReceived(
    const QList<DuplicateDocumentPair> &pairs)
{
    LOG_ASSERT(m_pluginServer, return );
    m_pluginServer->closeImportReferencesDialog();
    QHash<Document::Pointer, Document::Pointer> replacements;
    QList<DuplicateDocumentPair> toConfirm;
    for (const DuplicateDocumentPair &pair : pairs) {
        // Practically identical documents are replaced without asking. A pair at 0.97 goes to the
        // user instead.
        if (pair.similarity >= 0.999999f)
            replacements.insert(pair.importedDocument, pair.existingDocument);
        else
            toConfirm.append(pair);
    }

    QString groupName;
    Group *group = m_importTarget ? m_importTarget->ascendToGroup() : nullptr;
    if (qobject_cast<LibraryGroup *>(group))
        groupName = tr("My Library");
    else if (group)
        groupName = group->data(Qt::EditRole).toString();
    // A group without an editable name is called by its label.
    if (groupName.isEmpty() && group)
        groupName = group->data(Qt::DisplayRole).toString();
    QHash<Document::Pointer, Document::Pointer> chosen;
    {
        const AskingGuard asking(&m_askingDepth);
        chosen = m_pluginServer->promptToConfirmDuplicates(toConfirm, groupName);
    }
    for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
        replacements.insert(it.key(), it.value());

    if (!replacements.isEmpty()) {
        // Only the document changes: the citation keeps its locator, prefix and suffix.
        for (const CitationCluster::Pointer &cluster : std::as_const(m_clusters))
            cluster->replaceDocuments(replacements);
        // Replaced documents are no longer cited, so they leave both containers and are not
        // imported.
        for (auto it = replacements.cbegin(); it != replacements.cend(); ++it) {
            const QString uuid = it.key()->uuid();
            m_documentsToCheck.remove(uuid);
            m_documentsToCheckOrder.removeAll(uuid);
        }
    }
    if (!m_documentsToCheck.isEmpty())
        m_pluginServer->emitImportDocuments(documentsToCheck(), m_importTarget);
    m_searchId = -1;
    getFormattedCitationsAndBibliography2();
}

// Stage two: finds cited documents that lie in the trash. It runs after the import replacements,
// since these may have brought in other documents.
void WordProcessorFormatter::getFormattedCitationsAndBibliography2()
{
    if (m_pluginServer)
        m_pluginServer->closeImportReferencesDialog();
    m_documentsToCheck.clear();
    m_documentsToCheckOrder.clear();
    QList<Document::Pointer> toCompare;
    QSet<Document *> seen;
    for (const CitationCluster::Pointer &cluster : std::as_const(m_clusters)) {
        const QList<Document::Pointer> documents = cluster->documents();
        for (const Document::Pointer &document : documents) {
            // Compared by object, so a document cited in several clusters is taken once.
            if (!isInTrash(document) || seen.contains(document.data()))
                continue;
            seen.insert(document.data());
            toCompare.append(document);
            insertDocumentToCheck(document);
        }
    }
    LibraryGroup *library = m_remoteDataStore ? m_remoteDataStore->libraryGroup() : nullptr;
    // Without a finder or library the trashed documents stay in the trash and are formatted as
    // they are.
    if (toCompare.isEmpty() || !m_duplicateFinder || !library) {
        if (!toCompare.isEmpty())
            LOG_STANDARD << toCompare.size() << "cited documents in the trash left there:"
                         << "no duplicate finder or library to compare them with";
        m_documentsToCheck.clear();
        m_documentsToCheckOrder.clear();
        getFormattedCitationsAndBibliography3();
        return;
    }
    m_searchId = m_duplicateFinder->newSearch();
    const QList<Document::Pointer> libraryDocuments = library->documents();
    for (const Document::Pointer &document : libraryDocuments) {
        // Documents in the trash cannot stand in for another, and those already collected must not
        // enter the search twice.
        if (!isInTrash(document) && !seen.contains(document.data())) {
            seen.insert(document.data());
            toCompare.append(document);
        }
    }
    // The mode and the flag are set before the documents are added, because the slots answering
    // that call read them.
    m_findRequested = false;
    m_duplicateCheckMode = 3;
    m_duplicateFinder->addDocuments(m_searchId, toCompare);
}

// Asks about all trashed documents, with or without a match, then restores or replaces each one.
void WordProcessorFormatter::trashedDuplicateResultsReceived(
    const QList<DuplicateDocumentPair> &pairs)
{
    LOG_ASSERT(m_pluginServer, return );
    QHash<Document::Pointer, DuplicateDocumentPair> byDocument;
    for (const DuplicateDocumentPair &pair : pairs)
        byDocument.insert(pair.importedDocument, pair);
    QList<DuplicateDocumentPair> offered;
    const QList<Document::Pointer> trashed = documentsToCheck();
    // A document without a match gets a pair with a null existing document, so the user still sees
    // it in the question.
    for (const Document::Pointer &document : trashed)
        offered.append(byDocument.value(document, { {}, document, 1.0f }));

    // The modal question runs an event loop. Mode 4 makes further finder results fall through
    // instead of opening the question again.
    m_duplicateCheckMode = 4;
    QHash<Document::Pointer, Document::Pointer> answer;
    {
        const AskingGuard asking(&m_askingDepth);
        answer = m_pluginServer->promptToRestoreTrashedDocuments(offered);
    }

    QHash<QString, Document::Pointer> standIns;
    for (const DuplicateDocumentPair &pair : std::as_const(offered)) {
        const Document::Pointer &document = pair.importedDocument;
        DataStore::Transaction transaction(m_remoteDataStore);
        if (m_documentsModel)
            m_documentsModel->startBulkChange();
        const Document::Pointer used = answer.value(document);
        // A chosen library document takes over and the trashed one stays where it is. Without a
        // choice the document stands for itself and leaves the trash, which also applies to all of
        // them when the answer is empty.
        if (used) {
            standIns.insert(document->uuid(), used);
        } else {
            standIns.insert(document->uuid(), document);
            document->setFieldValue(Document::DeletionPendingField, false);
        }
        if (m_documentsModel)
            m_documentsModel->endBulkChange();
    }
    for (const CitationCluster::Pointer &cluster : std::as_const(m_clusters)) {
        QHash<Document::Pointer, Document::Pointer> replacements;
        const QList<Document::Pointer> documents = cluster->documents();
        for (const Document::Pointer &document : documents) {
            // Documents that were not in the trash have no entry and stand for themselves, as do
            // restored ones, so only real substitutions reach replaceDocuments.
            const Document::Pointer standIn = standIns.value(document->uuid(), document);
            if (standIn->uuid() != document->uuid())
                replacements.insert(document, standIn);
        }
        if (!replacements.isEmpty())
            cluster->replaceDocuments(replacements);
    }
    getFormattedCitationsAndBibliography3();
}
