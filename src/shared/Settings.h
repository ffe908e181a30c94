#pragma once

#include <QAtomicInteger>
#include <QHash>
#include <QList>
#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <QVariant>

#include <optional>

class GlobalSettings;
class QNetworkProxy;
class SecretStore;
class SettingStore;

// Typed settings over a store. Each key has a stored name, a default (constant or computed) and
// optionally a type every read converts to. Session values shadow the stored ones for this run
// and are never written. Secret keys (password hash, tokens, proxy password) are kept in a
// SecretStore instead of the store. Reads and writes may come from any thread.
class Settings : public QObject
{
    Q_OBJECT
public:
    enum Key : qint32 {
        Invalid = -1,
        Bibtex_EscapeSpecialChars = 0,
        Bibtex_UsePublicationAbbreviations = 1,
        BibtexSync_Enabled = 2,
        BibtexSync_SyncMode = 3,
        BibtexSync_Path = 4,
        General_CanceledWordInstall = 5,
        General_CanceledWordUpdateVersion = 6,
        General_MacWordUserDataPath = 7,
        General_MacWordStartupPath = 8,
        General_FirstRun = 9,
        General_LastDocumentsLocation = 10,
        General_MergeWithoutWarning = 11,
        General_RecentlyAddedDays = 12,
        General_ResetWithoutWarning = 13,
        General_SkipMyPublicationsWarning = 14,
        General_SkipLiveAccountDevClientWarning = 15,
        General_InstallIdentifier = 16,
        General_LastRunPlatform = 17,
        General_HttpServerPort = 18,
        General_LastAutomaticStylesUpdate = 19,
        QuilleryWeb_MyPublicationsDownload = 20,
        QuilleryWeb_MyPublicationsUpload = 21,
        QuilleryWeb_PasswordHash = 22,
        QuilleryWeb_OAuth2AccessToken = 23,
        QuilleryWeb_OAuth2RefreshToken = 24,
        QuilleryWeb_ProxyPassword = 25,
        QuilleryWeb_ProxyPort = 26,
        QuilleryWeb_ProxyServer = 27,
        QuilleryWeb_ProxyType = 28,
        QuilleryWeb_ProxyUser = 29,
        QuilleryWeb_Server = 30,
        QuilleryWeb_OpenApiServer = 31,
        QuilleryWeb_OpenApiOldServer = 32,
        QuilleryWeb_UserEmail = 33,
        QuilleryWeb_CslEditorUrl = 34,
        QuilleryWeb_SyncFilesOnDemand = 35,
        Organiser_Enabled = 36,
        Organiser_RenameEnabled = 37,
        Organiser_SubFoldersEnabled = 38,
        Organiser_OrganiseFilesFormat = 39,
        Organiser_OrganiseFoldersFormat = 40,
        Organiser_OrganiserLocation = 41,
        Organiser_RenameFilesFormat = 42,
        Toolbar_IconsAndText = 43,
        Toolbar_LargeIcons = 44,
        Toolbar_ShowText = 45,
        View_CitationStyle = 46,
        View_CitationStyleShowAccess = 47,
        View_CitationStyleIncludePeriods = 48,
        View_PublicationAbbreviationsList = 49,
        View_EditInTable = 50,
        View_SelectedFolder = 51,
        View_SelectedView = 52,
        View_SplitterBeforeHide = 53,
        View_DocumentsColumnsTableView = 54,
        View_DocumentsMenu = 55,
        View_Recommendations = 56,
        View_filterQuickshareMode = 57,
        General_RepairDatabase = 58,
        General_UnencryptedConnection = 59,
        General_SkipMetadataExtraction = 60,
        General_VerboseLogging = 61,
        General_IgnoreSslErrors = 62,
        General_ShowQuickstart = 63,
        General_EnableRecommendations = 64,
        General_UpdateChannel = 65,
        Zotero_FirstRunWithZotero = 66,
        Zotero_SqliteFilePath = 67,
        Zotero_SyncEnabled = 68,
        Debug_DisableFullTextSync = 69,
        Debug_EventLogging = 70,
        Debug_SpeechBubbles = 71,
        Debug_Syncing = 72,
        Debug_NetworkWin = 73,
        Debug_FirstSync = 74,
        Debug_AcademicStatusId = 75,
        Debug_InstalledApps = 76,
        Debug_AutoReloadWebContent = 77,
        Debug_ShowPdfPageStructure = 78,
        Debug_WebViewDeveloperTools = 79,
        Debug_EnrichmentsServiceEndpoint = 80,
        Debug_EnrichmentPollLimit = 81,
        Debug_CopyFileInfoMenuItem = 82,
        Debug_NetworkResponseDelay = 83,
        Debug_ShowPdfLinkTargets = 84,
        FolderMonitoring_Enabled = 85,
        SpeechBubbles_LastScenarioState = 86,
        SpeechBubbles_ScenariosStatus = 87,
        PersonalLibrary_OwnerId = 88,
        DatabaseSessionId = 89,
        ProfileDataDir = 90,
        CitationEditor_HintDisabled = 91,
        CitationEditor_LastLocatorUsed = 92,
        MainWindow_Maximized = 93,
        MainWindow_Geometry = 94,
        Feature_PdfTableOfContents = 95,
        Feature_DocumentsViewHeaderMenu = 96,
        Feature_PaperFinder = 97,
        Feature_Recommendations = 98,
        Feature_QuicksharePane = 99,
        Feature_PushSync = 100,
        Feature_WebBrowser = 101,
        Feature_UsePlatformNetworkLib = 102,
        Feature_MacWordVbaAddIn = 103,
        Feature_SpecialFirstSync = 104,
        Feature_WhatsNew = 105,
        Feature_RelatedInputSearch = 106,
        Feature_EnrichmentsTab = 107,
        Feature_EnrichmentsTabNamedEntities = 108,
        FirstObsoleteSetting = 109,
        QuilleryWeb_GroupDownloadPolicy = 110,
        QuilleryWeb_GroupUploadPolicy = 111,
        QuilleryWeb_LibraryDownloadPolicy = 112,
        QuilleryWeb_LibraryUploadPolicy = 113,
        QuilleryWeb_PublicationsDownloadPolicy = 114,
        QuilleryWeb_PublicationsUploadPolicy = 115,
        QuilleryWeb_PublicationsSyncPolicy = 116,
        // the paper finder: where its page looks for full texts
        PaperFinder_ArxivPdfUrl = 901,
        PaperFinder_DoiUrl = 902,
    };
    Q_ENUM(Key)

    enum StorageMode {
        Persistent = 0,
        SessionOnly = 1,
    };
    Q_ENUM(StorageMode)

    // Computes a default from the registry being read.
    using DefaultFunction = QVariant (*)(Settings *);

    struct KeyInfo
    {
        const char *name = nullptr;
        QVariant defaultValue;
        int type = 0; // QMetaType id every read converts to; 0: none
        DefaultFunction defaultFunction = nullptr;
    };

    // The store is not owned.
    explicit Settings(SettingStore *store, QObject *parent = nullptr);
    ~Settings() override;

    // The registry of the global settings file, built on first use from any thread.
    static GlobalSettings *global();
    SettingStore *store() const { return m_store; }

    // Where the secret keys are kept; the process-wide SecretStore::global() unless set.
    // Not owned. A secret the store must still fetch from the keyring reads as the default
    // until it arrives; settingChanged then follows.
    void setSecretStore(SecretStore *secrets);
    SecretStore *secretStore() const;
    static bool isSecret(Key key);
    // Starts fetching the secret keys in the background, so that later reads find them.
    void preloadSecrets();

    static void registerKey(int key, const KeyInfo &info);
    static void registerDefaultKeys();
    // An empty entry for a key without one.
    static KeyInfo keyInfo(int key);
    static int type(Key key);
    static QString keyName(Key key);
    static QVariant convertValue(Key key, const QVariant &value);
    static QList<QNetworkProxy> systemDefaultProxies();
    // Equality as the registry decides "changed" and "customised": a value of another type is
    // converted to the type of a before comparing, so the stored text "true" equals true.
    static bool valuesEqual(const QVariant &a, const QVariant &b);

    QVariant value(Key key) const;
    QVariant defaultValue(Key key) const;
    QVariant defaultValueInternal(Key key) const;
    void setValue(Key key, const QVariant &value, StorageMode mode = Persistent);
    void remove(Key key);
    bool isCustomized(Key key) const;
    StorageMode storageMode(Key key) const;
    void clear();
    void migrateFromVersion(const QString &lastRunVersion);
    // Grows with every write through this registry (values set or removed, the registry
    // cleared, a secret arriving), after the write: a value read while it stays the same still
    // holds. Writes straight to the store are not counted.
    quint64 revision() const { return m_revision.loadAcquire(); }

Q_SIGNALS:
    void settingChanged(Settings::Key key, QVariant newValue);

private:
    static void ensureKeysRegistered();
    QVariant storedValue(Key key, const QVariant &defaultValue) const;
    void watchSecretStore();
    void secretArrived(const QString &name, const std::optional<QString> &secret);

    mutable QReadWriteLock m_lock { QReadWriteLock::Recursive };
    QHash<Key, QVariant> m_sessionValues;
    SettingStore *m_store = nullptr;
    SecretStore *m_secretStore = nullptr;
    QMetaObject::Connection m_secretConnection;
    QAtomicInteger<quint64> m_revision { 1 };

    static QHash<int, KeyInfo> m_keys;
};

// Default functions of the organiser keys.
QVariant defaultOrganiserPath(Settings *settings);
QVariant defaultOrganiserEnabled(Settings *settings);
QVariant defaultOrganiserRenameEnabled(Settings *settings);
QVariant defaultOrganiserSubFoldersEnabled(Settings *settings);
