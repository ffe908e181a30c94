#pragma once

#include <data/records/Document.h>

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class AbbreviationsStore;
class CslEngine;
class EventLog;
class QTimer;

// The process-wide registry of the CSL citation styles installed on this computer: the system's
// style directory and the user's own, one record per style id. It is the model behind every list
// of installed styles and remembers the selected style ("view/citationStyle") and the recently
// used ones. GUI thread only.
class CslStyles final : public QAbstractListModel
{
    Q_OBJECT
public:
    enum StyleStatus { NormalStatus = 0, SelectedStatus = 2, InstalledStatus = 3 };
    enum ActionPostDownload {
        AddToRecentlyUsedAfterDownload = 0,
        SelectAfterDownload = 1,
        NothingAfterDownload = 2,
    };
    Q_ENUM(ActionPostDownload)

    struct StyleInformation
    {
        QString id;
        QString title;
        QString fileName;
        QString summary;
        // The names of the style's authors, joined with ", ".
        QString authors;
        QDateTime updated;
        int status = NormalStatus;
        bool userStyle = false;
        // A newer version of an installed style exists; a search hit is not installed.
        bool needsDownload = false;
        bool downloadable = false;
        // 1 in the registry's records, 0 in search hits.
        int installedListMarker = 1;
        // Requests of the style lists, carried out by the model that takes the record back.
        bool deleteRequested = false;
        bool updateRequested = false;
        bool installAndSelect = false;
        bool visible = false;
        // A search hit whose page has arrived.
        bool filled = false;
        // The id of the style whose rules a dependent style uses; empty for an independent one.
        QString parentId;
        // A dependent style's own language ("default-locale"), given to its parent's rules.
        QString locale;
    };

    static constexpr int StyleIdRole = Qt::UserRole;
    // The whole StyleInformation of a row; the style lists write it back to ask for an action.
    static constexpr int StyleInformationRole = Qt::UserRole + 1;
    static constexpr int RecentStylesLimit = 10;
    static constexpr int PrepareAfterIdleMs = 1000;
    static constexpr int StoreRecentStylesAfterMs = 500;

    // Created on first use from the system's and the user's style directories.
    static CslStyles *instance();
    enum class BackgroundRead { Now, WhenStarted };
    // Creates the registry now, when there is none, and reads its styles on a worker thread:
    // until they are in, it holds no style, and readStylesConfiguration() takes effect once
    // they are. For the program's start, where nothing needs a style before the window shows.
    // WhenStarted holds the reading back until startBackgroundRead(), so that it takes no
    // processor from the library's reading.
    static void readInBackground(BackgroundRead when = BackgroundRead::Now);
    // Starts a reading held back by readInBackground(); does nothing otherwise.
    void startBackgroundRead();
    static bool hasInstance();
    // The window that created the registry takes it down; a later instance() reads anew.
    static void deleteInstance();
    // Where instance() looks for the shipped styles; empty for the system's directory.
    static void setSystemStylesDirectory(const QString &directory);
    static QString systemStylesDirectory();
    // The user's directory of styles kept only because installed dependent styles need them:
    // its styles are installed but not shown. Empty for the user's data directory's.
    static void setParentStylesDirectory(const QString &directory);
    static QString parentStylesDirectory();

    // Reads the styles of the directories, later ones winning over earlier ones at equal times.
    explicit CslStyles(const QStringList &directories, QObject *parent = nullptr);
    ~CslStyles() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // A record written back under StyleInformationRole deletes, selects or updates its style.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setEventLog(EventLog *log) { m_eventLog = log; }
    bool available(const QString &id) const { return m_styles.contains(id); }
    // Empty when the style is not installed.
    QString nameFromStyleId(const QString &id) const;
    StyleInformation styleInformation(const QString &id) const { return m_styles.value(id); }
    // A new empty record when the style is not installed.
    StyleInformation getStyleInformationFromStyleId(const QString &id) const
    {
        return m_styles.value(id);
    }
    // The number of listed styles: the rows of the model.
    int stylesToShowCount() const { return int(m_visibleIds.size()); }
    // The listed style of the row; a new empty record for a row that lists none.
    StyleInformation getStyle(int row) const;
    int installedCount() const { return int(m_styles.size()); }
    // Every installed style, ordered by id.
    QList<StyleInformation> allStylesMetaData() const { return m_styles.values(); }
    // The listed ones of them.
    QList<StyleInformation> stylesMetaData() const;
    // Empty when no style is selected.
    QString selectedStyleId() const;
    bool showAccess() const { return m_showAccess; }

    // The style whose rules are used for the id: the style itself, or a dependent style's
    // parent with the dependent's language. Null when the id or the parent is not installed.
    std::optional<StyleInformation> resolveAlias(const QString &id) const;
    // The info block of a style file's text (no file name); null when it names no id.
    static std::optional<StyleInformation> parseStyleInfo(const QByteArray &csl);
    // Whether some installed style names the id as its parent.
    bool hasDependentStyles(const QString &id) const;
    // The titles of the other installed styles that an update of the id brings along: for a
    // dependent style its parent, for a parent the styles between it and a dependent one.
    QStringList affectedStyles(const QString &id) const;
    // Marks the styles of these ids, and the styles depending on them, as having an update.
    void setUpdateStyles(const QStringList &ids);
    void markStyleToUpdate(const QString &id);
    // Removes a user style's file; a style that others depend on is moved into the parents
    // directory instead and stays installed there, unseen. Files outside the user's style
    // directories are never touched. On failure the style stays, deleteStyleFailed tells why,
    // and false is returned.
    bool deleteStyle(const QString &id, const QString &fileName);
    // Opens the web style editor for the style in the desktop's browser.
    static void launchStyleEditor(const QString &id);
    AbbreviationsStore *abbreviationsStore() const;

    // Whether the id is installed from the shipped styles rather than the user's own.
    bool styleAvailableSystemDirectory(const QString &id) const;
    // Reads the style directories again.
    void readLocalStyles();

    void setAbbreviationsStore(AbbreviationsStore *store);
    // The selected style's formatted reference of the document, when it has been formatted
    // since the style or the document last changed.
    std::optional<QString> cachedCitation(const Document::Pointer &document) const;
    // Formats the documents not yet cached in the selected style, together in one run after
    // the current event; citationsReady tells when they are in. Never waits for the engine.
    void requestCitations(const QList<Document::Pointer> &documents);
    // Drops the document's formatted reference: it changed or left the library.
    void forgetCitation(const Document *document);
    // The bibliography of the documents in the selected style, answered by
    // bibliographyReady with the returned number (as HTML, empty with the error on failure).
    int requestBibliography(const QList<Document::Pointer> &documents);
    // Takes back a bibliography asked for and not yet answered, stopping its formatting: it is
    // never answered.
    void cancelBibliography(int requestId);

    // Builds ahead the processor's engines of the recently used styles, the latest first, so
    // that choosing one of them from the style menu shows its references without waiting for
    // its engine; nothing before the window has formatted in the selected style. Runs by itself
    // a while after formatting ends; recentStylesPrepared tells when the engines are built.
    void prepareRecentStyles();
    // Builds ahead, before the other engines waiting to be built, the engine of the style the
    // user is about to choose, such as the style menu's entry or the style list's row under the
    // pointer; a dependent style's parent's. Only the latest such style waits: the one asked
    // before is withdrawn unless it is recently used or already in the page. Like
    // prepareRecentStyles(), nothing before the window has formatted.
    void prepareStyle(const QString &id);

    // False while the styles are read in the background.
    bool isRead() const { return m_read; }
    // Restores the recently used styles and the selected style from the settings; while the
    // styles are still being read, as soon as they are in.
    void readStylesConfiguration();
    QStringList recentlyUsedStyleIds() const { return m_recentStyles; }
    // The installed ones among the recently used styles, ordered by title.
    QList<StyleInformation> recentlyUsedStyles() const;
    QStringList recentlyUsedStyleNames() const;
    QStringList recentlyUsedStyleIdsSortedByName() const;
    // The same, under the names the citation commands and menus ask by.
    QStringList getRecentlyUsedStyleIds() const { return recentlyUsedStyleIds(); }
    QStringList getRecentlyUsedStyleNames() const { return recentlyUsedStyleNames(); }
    QStringList getRecentlyUsedStyleIdsSortedByName() const
    {
        return recentlyUsedStyleIdsSortedByName();
    }
    void addToRecentlyUsed(const QString &id);
    // Also stores the style as the selected one with its access choice.
    void addToRecentlyUsed(const QString &id, bool showAccess);

public Q_SLOTS:
    // False, changing nothing, when the style is not installed or its file cannot be loaded
    // (selectStyleFailed then tells why). Unconfirmed, the settings and the views follow the
    // style while the selection marks and the recent list stay.
    bool setSelectedStyleId(const QString &styleId, bool showAccess, bool confirmed = true);
    // Loads the selected style anew, for instance after the journal abbreviations changed.
    void reloadStyle();

Q_SIGNALS:
    void styleChanged(const QString &styleName, bool showAccess);
    void downloadStyleId(const QString &styleId, CslStyles::ActionPostDownload actionPostDownload);
    void styleDeleted(const QString &id);
    void stylesReloaded();
    void selectNext();
    void deleteStyleFailed(const QString &id, const QString &message);
    // A style chosen could not be loaded; the one selected before stays.
    void selectStyleFailed(const QString &id, const QString &message);
    // Formatted references of these documents are in the cache.
    void citationsReady(const QList<Document::Pointer> &documents);
    void bibliographyReady(int requestId, const QString &html, const QString &errorMessage);
    // Every engine asked by prepareRecentStyles() is built or has failed.
    void recentStylesPrepared();

private:
    // The timers that format, build ahead and store the recent styles, as both constructors
    // set them.
    void setUpTimers();
    struct ReadLater
    {
    };
    CslStyles(const QStringList &directories, ReadLater, BackgroundRead when);

    // The styles of each directory, in the order of the directories; also run on workers,
    // where a reading that nobody waits for any more stops at its next file.
    static QList<QList<StyleInformation>> readDirectories(
        const QStringList &directories, const std::atomic_bool *dropped = nullptr);
    void takeStyles(const QList<QList<StyleInformation>> &directoryStyles);
    static QList<StyleInformation> stylesFromDirectory(
        const QString &directory, const std::atomic_bool *dropped = nullptr);
    void addToAvailableStyles(const StyleInformation &style);
    void selectStyleAsEnabled(const QString &id);
    // The installed styles from the id's parent on, as far as they are installed; stops
    // before a style already on the chain.
    QStringList parentChain(const QString &id) const;
    bool isInUserDirectory(const QString &fileName) const;
    void writeToSettings(const QString &id, bool showAccess);
    void writeRecentlyUsedStylesToSettings() const;
    // Writes the recently used styles when the settings do not hold them as they are.
    void storeRecentStyles();
    const StyleInformation *visibleStyle(int row) const;
    CslEngine *selectedEngine();
    // The style the views show; an unconfirmed choice is shown before it is marked selected.
    void loadSelectedStyle(const QString &styleId);
    // Loads the style into the engine, keeping the formatted and asked references.
    void loadEngineStyle(const QString &styleId);
    void clearCitations();
    void formatWantedCitations();
    void takeEngineResult(int runId, const QStringList &texts, const QString &bibliography,
        const QString &errorMessage);

    QStringList m_directories;
    QString m_parentsDirectory;
    QMap<QString, StyleInformation> m_styles;
    QList<QString> m_visibleIds;
    QStringList m_recentStyles;
    // Whether the settings hold m_recentStyles as it is.
    bool m_recentStylesStored = false;
    bool m_showAccess = true;
    bool m_read = true;
    // Set when the registry goes while its background reading runs.
    std::shared_ptr<std::atomic_bool> m_readDropped;
    // The held-back reading's start, until startBackgroundRead().
    std::function<void()> m_heldBackRead;
    bool m_configurationWanted = false;
    EventLog *m_eventLog = nullptr;

    QPointer<AbbreviationsStore> m_abbreviationsStore;
    CslEngine *m_selectedEngine = nullptr;
    QString m_engineStyleId;
    // Formatted references in the selected style, by document uuid.
    QHash<QString, QString> m_citationCache;
    QList<Document::Pointer> m_wantedCitations;
    QSet<QString> m_pendingUuids;
    struct CitationRun
    {
        QList<Document::Pointer> documents;
        int generation = 0;
    };
    QHash<int, CitationRun> m_citationRuns;
    // Counts the emptyings of the cache: a run of an earlier style is dropped.
    int m_citationGeneration = 0;
    QHash<int, int> m_bibliographyRuns;
    int m_nextBibliographyRequest = 1;
    QTimer *m_formatTimer = nullptr;
    // Runs prepareRecentStyles() once formatting has rested this long.
    QTimer *m_prepareTimer = nullptr;
    // Stores the recently used styles a while after they changed, when no formatting did.
    QTimer *m_storeRecentStylesTimer = nullptr;
    // The style files whose engines prepareRecentStyles() asked for and are not built yet,
    // once for each time they were asked.
    QStringList m_preparingStyles;
    // The style prepareStyle() was last asked for.
    QString m_foreseenStyleId;

    static std::unique_ptr<CslStyles> s_instance;
    static QString s_systemStylesDirectory;
    static QString s_parentStylesDirectory;
};

Q_DECLARE_METATYPE(CslStyles::StyleInformation)
