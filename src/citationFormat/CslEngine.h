#pragma once

#include <data/records/Document.h>

#include <QFlags>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class AbbreviationsStore;
class QDeadlineTimer;
class JSCitations;
class HiddenWebPage;
class QTimer;

// Formats citations and bibliographies in one CSL style by running citeproc-js in a hidden web
// page, made on first use on the shared web profile. Runs are asynchronous and answered in the
// order asked, each by runFinished; the style and every item reach the page as data through
// the web channel. A run that is not answered within the time limit fails and the page is made
// anew for the next one. GUI thread; the page and the bridge are its children.
class CslEngine final : public QObject
{
    Q_OBJECT
public:
    enum OutputOption { NoOutputOption = 0x0, BibliographyOnly = 0x2 };
    Q_DECLARE_FLAGS(OutputOptions, OutputOption)

    enum LoadedStatus { NotLoaded = 0, Loading = 1, Loaded = 2, LoadFailed = 3 };
    // Where an engine asked to be built ahead waits among the others.
    enum PrepareOrder { PrepareAfterOthers = 0, PrepareBeforeOthers = 1 };

    // One cited document (null when its record is not in the library) with the citation
    // item's own members: "locator", "label", "prefix", "suffix", "suppress-author" ...
    struct CitationItem
    {
        Document::Pointer document;
        QVariantMap properties;
        // The item data another program wrote for a work known only from it, formatted over
        // the document's own; empty for a library document.
        QVariantMap itemData = {};
    };
    struct Cluster
    {
        QList<CitationItem> items;
        int noteIndex = 0;
    };
    struct Result
    {
        int runId = 0;
        // One text per cluster, or per document for formatDocuments().
        QStringList citations;
        QString bibliography;
        // Empty when the run succeeded.
        QString errorMessage;
        bool ok() const { return errorMessage.isEmpty(); }
    };

    static constexpr int DefaultRunTimeoutMs = 60'000;

    explicit CslEngine(AbbreviationsStore *store, QObject *parent = nullptr);
    ~CslEngine() override;

    // Where the locale files (locales-xx-XX.xml) are read; Debian's by default.
    static void setLocalesDirectory(const QString &directory);
    // Deletes the pages kept from deleted engines for later ones; before the profile goes.
    static void releaseKeptPages();

    void setAbbreviationsStore(AbbreviationsStore *store);
    void setShowAccess(bool showAccess) { m_showAccess = showAccess; }
    bool showAccess() const { return m_showAccess; }
    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }
    QString fileName() const { return m_fileName; }
    // The error of the last run or of loading; empty when there is none.
    QString errorMessage() const { return m_errorMessage; }
    int engineLoadedStatus() const { return m_loadedStatus; }
    // "citeproc-js-" and the processor's version once the page has loaded; empty before.
    QString processorVersion() const { return m_processorVersion; }
    void setRunTimeout(int milliseconds) { m_runTimeoutMs = milliseconds; }
    // How long one turn of the event loop converts documents of a run over many of them.
    void setConversionSlice(int milliseconds) { m_conversionSliceMs = milliseconds; }

    // Reads the style file (a leading byte-order mark dropped). locale, when given, is the
    // language the style is forced to (a dependent style's own). False, with errorMessage,
    // when the file cannot be read or is no CSL style.
    [[nodiscard]] bool loadStyle(const QString &path, const QString &locale = QString());

    // The citations of the clusters in order and, unless BibliographyOnly, the bibliography
    // in result.bibliography with the entries separated by separator. Returns the run's id.
    int formatClusters(const QList<Cluster> &clusters, OutputOptions options,
        const QString &separator = QStringLiteral("<p>"));
    // Each document formatted alone as its bibliography entry (its citation for a style
    // without bibliography), one text per document in result.citations. A document the
    // processor fails on gets an empty text and the result its error; the others keep theirs.
    int formatDocuments(const QList<Document::Pointer> &documents);
    // Builds the processor's engine for a style file in the page ahead of its first run, so
    // that formatting in it later starts at once; the loaded style stays as it is. Waits
    // behind every formatting run, and runs of formatting asked later go before it. Among the
    // engines waiting to be built it goes last, or first with PrepareBeforeOthers (also when
    // it waits already). Answered by stylePrepared. False when the file cannot be read or is
    // no CSL style.
    [[nodiscard]] bool prepareStyle(const QString &path, const QString &locale = QString(),
        PrepareOrder order = PrepareAfterOthers);
    // Takes back a run not yet handed to the page: it is never answered. False when the run
    // is in the page already, or answered.
    bool cancelRun(int runId);
    // Takes back a run wherever it is, never answered: a run in the page stops with the page,
    // which the processor cannot be made to leave, and a new page takes the runs behind it.
    // False when the run is answered or unknown.
    bool stopRun(int runId);
    // Takes back the building ahead of the style file's engine while it waits behind other
    // runs: it is never answered. False when it is not waiting.
    bool withdrawPreparation(const QString &path, const QString &locale = QString());

    // "&#N;" references decoded once; &, < and > stay encoded.
    static QString decodeCharacterReferences(const QString &text);
    // The hanging-indent markers of a bibliography as paragraphs with their indent.
    static QString rewriteBibliographyMarkers(const QString &bibliography);
    // The processor's bibliography entries as one text, entries parted by the separator.
    static QString bibliographyText(
        const QStringList &entries, bool hangingIndent, const QString &separator);
    // One document formatted alone: its bibliography entry, or its citation for a style that
    // has no bibliography.
    static QString referenceText(const QStringList &entries, bool noBibliography,
        bool hangingIndent, const QString &separator);
    // A run written as a citeproc-js unit test, one log entry per element: its mode, result,
    // style, citations (clusterTexts, each cluster's JSON) and input (json, the items object).
    static QStringList citeprocTestRecord(
        const QString &styleText, const QString &json, const QStringList &clusterTexts);
    // The text of a style file as the processor gets it, decoded as an XML reader decodes the
    // file (its byte-order mark, else its declaration's encoding, else UTF-8), without the mark.
    static QString readStyleText(const QString &path, QString *errorMessage);
    // Why the style file cannot be loaded (unreadable, damaged or no CSL style); empty when
    // it can.
    static QString styleFileError(const QString &path);

Q_SIGNALS:
    void runFinished(const CslEngine::Result &result);
    // Once, when the page has loaded the processor.
    void styleEngineLoaded();
    // The engine of a style asked by prepareStyle() is built, or failed with errorMessage.
    void stylePrepared(const QString &path, const QString &errorMessage);

private:
    struct Conversion;
    struct Run
    {
        int id = 0;
        QVariantMap request;
        // Builds a style's engine without formatting (prepareStyle()).
        bool prepare = false;
        QString preparedPath;
        bool eachDocument = false;
        int expectedTexts = 0;
        QString separator;
        QList<bool> missing;
        // The cited documents still being made items, a slice at a time; the run is sent once
        // they all are.
        std::shared_ptr<Conversion> conversion;
    };

    // What the page answered to a run, read.
    struct Answer
    {
        bool needStyle = false;
        bool needLocales = false;
        bool styleBuilt = false;
        // The keys of the engines the page let go to keep its number of engines.
        QStringList droppedStyles;
        // The page's error.
        QString error;
        // For a formatting run the page could run.
        Result result;
    };

    int enqueue(Run run, PrepareOrder order = PrepareAfterOthers);
    // Makes items of the conversion's documents until all are made (true) or the deadline has
    // passed.
    bool convertSome(Conversion &conversion, const QDeadlineTimer &deadline) const;
    // Puts the items made into the run's request.
    void finishConversion(Run &run) const;
    void convertNextSlice();
    // Where the runs building engines ahead start in the queue.
    qsizetype firstPrepareIndex() const;
    void ensurePage();
    // Takes over a loaded page kept from a deleted engine; false when there is none.
    bool takeKeptPage();
    void dropPage();
    void pageReady(const QString &version);
    void sendNextRun();
    void startRunWatchdog(int runId);
    // The run is the one sent to the page and still waiting for its answer.
    bool isCurrentRun(int runId) const;
    void takeAnswer(int runId, const QStringList &answerParts);
    // Reads the page's answer to the run (its request left out); any thread.
    static Answer readAnswer(const Run &run, const QStringList &answerParts);
    void finishAnsweredRun(int runId, Answer answer);
    void timedOut();
    void failLoading();
    // The page's process ended (it crashed or was killed): the page is made anew.
    void pageProcessEnded();
    void fail(const Run &run, const QString &message);
    QVariantMap baseRequest() const;
    static QString styleKey(const QString &styleText, const QString &locale);
    QVariantMap abbreviationsFor(const QVariantMap &items) const;
    // The texts of the locales directory's files, by name ("en-US"); read once a directory.
    static QVariantMap localeTexts();

    AbbreviationsStore *m_abbreviationsStore;
    JSCitations *m_bridge;
    QPointer<HiddenWebPage> m_page;
    QTimer *m_watchdog;
    QTimer *m_conversionSlices;
    bool m_pageReady = false;
    bool m_localesSent = false;
    // The page could not read a locale file itself: the texts go with the next run.
    bool m_sendLocaleTexts = false;
    // The styles whose engines the page holds, by key: runs in them go without the style.
    QSet<QString> m_builtStyles;
    int m_loadedStatus = NotLoaded;
    bool m_loadedOnce = false;
    QList<Run> m_queue;
    int m_current = 0;
    // The page was taken over from another engine: its processor engines go before the next run.
    bool m_resetPageEngines = false;
    int m_runTimeoutMs = DefaultRunTimeoutMs;
    int m_conversionSliceMs = 8;

    QString m_fileName;
    QString m_title;
    QString m_styleText;
    QString m_styleKey;
    QString m_locale;
    QString m_errorMessage;
    QString m_loadError;
    QString m_processorVersion;
    bool m_showAccess = true;

    static QString s_localesDirectory;
    // Run ids are unique in the process: a kept page may still answer a run of its last engine.
    static int s_nextRunId;
    struct KeptPage
    {
        QPointer<HiddenWebPage> page;
        QPointer<JSCitations> bridge;
        QString processorVersion;
    };
    static QList<KeptPage> s_keptPages;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CslEngine::OutputOptions)
Q_DECLARE_METATYPE(CslEngine::Result)
