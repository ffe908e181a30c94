#pragma once

#include "CitationCluster.h"
#include "DuplicateDocumentPair.h"
#include "FormattingErrorHandler.h"

#include <data/records/Document.h>

#include <shared/Account.h>

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class CslEngine;
class DataStore;
class DocumentsModel;
class DuplicateDocumentsFinder;
class Filter;
class PluginServer;
class QTimer;
class StylesFetcher;

// Formats the citation clusters of one word-processor document in one CSL style: it checks the
// clusters, has cited references the library lacks imported and cited documents in the trash
// restored (asking the user through the plug-in server), installs a missing style, runs the
// CSL engine, asks about manual edits and writes the bibliography into an XHTML file. A run
// ends with formattingComplete or formattingFailed, or stays open after asking the plug-in
// for another style. Emitting formattingComplete is the last thing a run does, so a receiver
// may discard the formatter (with deleteLater). GUI thread.
class WordProcessorFormatter final : public QObject
{
    Q_OBJECT
public:
    struct FormattedCitation
    {
        // The cluster's CSL citation JSON (a map) or its field code (a string).
        QVariant fieldCode;
        QString text;
        QString previousPlainText;
    };

    static constexpr int DefaultStyleDownloadTimeoutMs = 30'000;

    // Nothing given is owned; the finder and the store may be null. The store is the
    // account's (its library, transactions and event log).
    WordProcessorFormatter(const QSharedPointer<DuplicateDocumentsFinder> &finder,
        PluginServer *server, DocumentsModel *model, const Account &account, int connectionId,
        StylesFetcher *fetcher, DataStore *store, QObject *parent = nullptr);
    ~WordProcessorFormatter() override;

    void setCitationStyle(const QString &styleId);
    QString citationStyle() const { return m_citationStyle; }
    void setReturnJsonFieldCode(bool json) { m_returnJsonFieldCode = json; }
    void setRemoteDataStore(DataStore *store);
    // Takes the handler over.
    void setErrorHandler(FormattingErrorHandler *handler);
    FormattingErrorHandler *errorHandler() const { return m_errorHandler.get(); }
    // The engine runs are made on; not owned. Without one the formatter makes its own.
    void setEngine(CslEngine *engine);
    void setStyleDownloadTimeout(int milliseconds) { m_styleDownloadTimeoutMs = milliseconds; }
    QList<CitationCluster::Pointer> clusters() const { return m_clusters; }
    // True while a modal question of this formatter is open: it must not be deleted then.
    bool isAskingUser() const { return m_askingDepth > 0; }
    // The plug-in stopped waiting for the run: no further question about it is asked.
    void abandon() { m_abandoned = true; }
    QString bibliographyFile() const { return m_bibliographyFile; }
    // The wall time every formatter of the program has spent in the CSL engine's calls, from
    // loading the style to taking the engine's result: what a formatting run adds to the
    // engine is its whole time less the growth of this. GUI thread.
    static qint64 engineNanoseconds();

    void startFormatting(const QList<CitationCluster::Pointer> &clusters);
    // Installs the style when it is missing, then formats.
    void getFormattedCitationsAndBibliography3();
    // Formats the clusters in the current style; the result comes as one of the signals.
    void finishFormattingCitationsAndBibliography();
    // Asks whether a hand-edited cluster keeps its text; true when it does.
    bool promptForManualEdit(const CitationCluster::Pointer &cluster);
    // The bibliography is HTML from the engine and is not escaped.
    static QString formatBibliographyToHtml(const QString &bibliography);
    // A new file in the temporary folder that stays after the formatter; its native path, or
    // empty when it could not be written.
    static QString saveBibliography(const QString &html);
    void abortFormatting(int citationIndex, const QString &message);

    // The import and duplicate stage between the cluster checks and the style check.
    void promptToImportRefsAndContinueFormatting();
    void getFormattedCitationsAndBibliography2();
    void importedDuplicateResultsReceived(const QList<DuplicateDocumentPair> &pairs);
    void trashedDuplicateResultsReceived(const QList<DuplicateDocumentPair> &pairs);
    void importFinished();
    static void removeCitationFromListCitationsInformation(
        QList<CitedDocument> *citations, const Document::Pointer &document);

Q_SIGNALS:
    void tooManyUnknownReferences(int number, bool allowOptionToFormat);
    void formattingComplete(const QString &styleId,
        const QVector<WordProcessorFormatter::FormattedCitation> &citations,
        const QString &bibHtmlFile);
    void formattingFailed(int citationIndex, const QString &errorMessage);

public Q_SLOTS:
    void importReferences(Filter *filterToImportTo);

private Q_SLOTS:
    void processDuplicateDocumentClusters(
        int searchId, const QList<QList<QString>> &duplicateClusters);
    void addDocumentsFinished(const QList<Document::Pointer> &documents);
    void importRejected();

private:
    void failRun(int citationIndex, const QString &message);
    void styleDownloadEnded();
    void takeEngineResult(
        const QStringList &citations, const QString &bibliography, const QString &errorMessage);
    void insertDocumentToCheck(const Document::Pointer &document);
    QList<Document::Pointer> documentsToCheck() const;
    void disconnectImportAnswers();
    CslEngine *engine();

    int m_connectionId;
    QPointer<PluginServer> m_pluginServer;
    QPointer<DocumentsModel> m_documentsModel;
    Account m_account;
    int m_duplicateCheckMode = 0;
    QList<CitationCluster::Pointer> m_clusters;
    QHash<QString, Document::Pointer> m_documentsToCheck;
    // The uuids of m_documentsToCheck in the order they came.
    QStringList m_documentsToCheckOrder;
    QSharedPointer<DuplicateDocumentsFinder> m_duplicateFinder;
    int m_searchId = -1;
    QPointer<Filter> m_importTarget;
    bool m_findRequested = false;
    QString m_citationStyle;
    QString m_bibliographyFile;
    QPointer<StylesFetcher> m_stylesFetcher;
    QPointer<DataStore> m_remoteDataStore;
    bool m_returnJsonFieldCode = false;
    std::unique_ptr<FormattingErrorHandler> m_errorHandler;

    int m_askingDepth = 0;
    bool m_abandoned = false;
    QPointer<CslEngine> m_engine;
    int m_engineRun = 0;
    // Runs from the style's loading to the engine's result.
    QElapsedTimer m_engineClock;
    QMetaObject::Connection m_engineConnection;
    QTimer *m_styleDownloadTimer = nullptr;
    int m_styleDownloadTimeoutMs = DefaultStyleDownloadTimeoutMs;
    QList<QMetaObject::Connection> m_styleDownloadConnections;
    QList<QMetaObject::Connection> m_importConnections;
};

Q_DECLARE_METATYPE(WordProcessorFormatter::FormattedCitation)
