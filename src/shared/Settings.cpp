/*
 * Resolves a setting by trying three places in turn: the values set for this session, then the
 * settings store (or the secret store for secret keys), and last the key's default. A static table
 * shared by all registries, filled on the first lookup, supplies the stored name, default and
 * type. setValue() and remove() note the value in force, change it, raise the revision and only
 * then emit settingChanged, if the value differed. m_lock guards the session values. Default
 * functions may call back into value(), so they must not run while this thread holds m_lock for
 * writing.
 */
#include "Settings.h"

#include "DebugLog.h"
#include "DefaultEndpoints.h"
#include "GlobalSettings.h"
#include "Locations.h"
#include "PlatformSettings.h"
#include "SecretStore.h"
#include "SettingStore.h"
#include "ThreadSafeLazyInitializer.h"
#include "logging.h"

#include <quillery/Version.h>

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QUrl>

using namespace Qt::StringLiterals;

// Holds definitions only, never values, so registries over different stores can share it. Lookups
// read it without a lock once keysRegistered is set; a key registered after that would race with
// them.
QHash<int, Settings::KeyInfo> Settings::m_keys;

namespace {
ThreadSafeLazyInitializer<GlobalSettings> globalSettings;

// Working it out creates the folder, so it is done only for a key with nothing stored.
QVariant defaultDocumentsPath(Settings *)
{
    return Locations::documentsLocation();
}

// What a store hands back for a key it does not hold.
struct AbsentValue
{
};

// The table is normally filled on the main thread before any worker reads a setting; the mutex
// keeps a first read from two threads at once safe as well.
QBasicMutex keysMutex;
// Set only after the table is full. The release store pairs with the acquire load in
// ensureKeysRegistered(), so a thread that sees 1 also sees the finished table.
QAtomicInt keysRegistered { 0 };

// Must list the same keys as isSecret(). A key named only there would be kept in the secret store,
// yet it would not be preloaded, announced on arrival or dropped by clear().
constexpr Settings::Key secretKeys[]
    = { Settings::QuilleryWeb_PasswordHash, Settings::QuilleryWeb_OAuth2AccessToken,
          Settings::QuilleryWeb_OAuth2RefreshToken, Settings::QuilleryWeb_ProxyPassword };

// Bool and QString are left out on purpose of this list's use: valuesEqual() compares such values
// by converting one side to the type of the other.
bool isNumericType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatingPoint(int type)
{
    return type == QMetaType::Double || type == QMetaType::Float;
}

// Gives the text used as the default of QuilleryWeb_ProxyType. Both HTTP kinds share one name, and
// a kind without a case here, such as an FTP caching proxy, reads as "NoProxy".
QString proxyTypeName(QNetworkProxy::ProxyType type)
{
    switch (type) {
    case QNetworkProxy::Socks5Proxy:
        return u"Socks5Proxy"_s;
    case QNetworkProxy::HttpProxy:
    case QNetworkProxy::HttpCachingProxy:
        return u"HttpProxy"_s;
    default:
        return u"NoProxy"_s;
    }
}
} // namespace

Settings::Settings(SettingStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // m_secretStore is still null at this point, so the new registry listens to the global secret
    // store until setSecretStore() names another.
    watchSecretStore();
}

Settings::~Settings() = default;

GlobalSettings *Settings::global()
{
    return globalSettings.get();
}

// The connection has to move along with the pointer. Otherwise secrets arriving in the old store
// would still be announced here, and those of the new one would not.
void Settings::setSecretStore(SecretStore *secrets)
{
    m_secretStore = secrets;
    watchSecretStore();
}

void Settings::watchSecretStore()
{
    // On the first call the handle is still empty and this does nothing. Later it drops the
    // earlier connection, so that one arrival does not run secretArrived() twice.
    disconnect(m_secretConnection);
    m_secretConnection
        = connect(secretStore(), &SecretStore::valueReady, this, &Settings::secretArrived);
}

void Settings::preloadSecrets()
{
    QStringList names;
    for (Key key : secretKeys)
        names.append(keyName(key));
    secretStore()->preload(names);
}

// Turns the arrival of a fetched secret into a change of the matching key. A name that belongs to
// no secret key falls through the loop without effect, which matters because several registries
// can share one secret store.
void Settings::secretArrived(const QString &name, const std::optional<QString> &secret)
{
    for (Key key : secretKeys) {
        if (keyName(key) != name)
            continue;
        {
            QReadLocker locker(&m_lock);
            // A session value shadows the secret, so what value() returns has not changed: no
            // signal, and the revision stays as it is.
            if (m_sessionValues.contains(key))
                return;
        }
        // Until now the key read as its default.
        const QVariant fallback = defaultValue(key);
        // No secret means the key goes on reading as its default. The two values then compare
        // equal and no signal follows, though the revision still grows.
        const QVariant arrived = secret ? QVariant(*secret) : fallback;
        // Raised before the signal, so a slot that compares revision() with a remembered number
        // already sees that its copy is out of date.
        m_revision.fetchAndAddRelease(1);
        if (!valuesEqual(fallback, arrived))
            Q_EMIT settingChanged(key, convertValue(key, arrived));
        return;
    }
}

SecretStore *Settings::secretStore() const
{
    // A registry without a secret store of its own shares the global one. clear() relies on the
    // same null test to leave the shared secrets alone.
    return m_secretStore ? m_secretStore : SecretStore::global();
}

bool Settings::isSecret(Key key)
{
    return key == QuilleryWeb_PasswordHash || key == QuilleryWeb_OAuth2AccessToken
        || key == QuilleryWeb_OAuth2RefreshToken || key == QuilleryWeb_ProxyPassword;
}

// Registering a key twice logs a warning and the later entry replaces the earlier one. Takes no
// lock itself: ensureKeysRegistered() holds keysMutex around the default keys, and a direct caller
// must finish before other threads look keys up.
void Settings::registerKey(int key, const KeyInfo &info)
{
    if (m_keys.contains(key))
        qCWarning(lcShared) << "key ID" << key << "is already defined";
    m_keys.insert(key, info);
}

// Every lookup in the table comes through here first. After the first fill the cost is one atomic
// load, and the mutex is no longer touched.
void Settings::ensureKeysRegistered()
{
    if (keysRegistered.loadAcquire())
        return;
    QMutexLocker locker(&keysMutex);
    // Checked again under the mutex: another thread may have filled the table while this one
    // waited. A relaxed load is enough because the mutex already orders the two.
    if (keysRegistered.loadRelaxed())
        return;
    // A table that already has entries is left as it is, for instance after a direct call of
    // registerDefaultKeys(). Registering a single key before the first lookup therefore keeps the
    // default keys out.
    if (m_keys.isEmpty())
        registerDefaultKeys();
    keysRegistered.storeRelease(1);
}

// Each entry gives the stored name, the constant default, the type and the default function.
// Values are filed under the stored name, so changing one leaves what users have saved unread. The
// name need not follow the enumerator: Organiser_SubFoldersEnabled is stored as
// "Organiser/MoveEnabled". When called from ensureKeysRegistered() this runs with keysMutex held,
// so nothing here may look a key up: keyName() or value() would wait for the same mutex for ever.
void Settings::registerDefaultKeys()
{
    const QList<QNetworkProxy> proxies = systemDefaultProxies();
    const QNetworkProxy proxy
        = proxies.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : proxies.first();
    // An empty list gives an empty type, while a first entry that means a direct connection gives
    // "NoProxy".
    const QString proxyType = proxies.isEmpty() ? QString() : proxyTypeName(proxy.type());

    // With type 0 a read returns the value just as the store hands it back, so a store that keeps
    // text may return "true" rather than a bool.
    registerKey(
        Bibtex_EscapeSpecialChars, { "Bibtex/escapeSpecialChars", QVariant(true), 0, nullptr });
    registerKey(Bibtex_UsePublicationAbbreviations,
        { "Bibtex/usePublicationAbbreviations", QVariant(false), QMetaType::Bool, nullptr });
    registerKey(BibtexSync_Enabled, { "BibtexSync/enabled", QVariant(), 0, nullptr });
    registerKey(
        BibtexSync_SyncMode, { "BibtexSync/syncMode", QVariant(u"SingleFile"_s), 0, nullptr });
    // A default function takes precedence over the constant. It is needed here because working out
    // the folder at registration would create it for every user, even with a path stored.
    registerKey(BibtexSync_Path, { "BibtexSync/path", QVariant(), 0, defaultDocumentsPath });
    // A type without a default still gives a typed value: convertValue() turns the invalid default
    // into false.
    registerKey(General_CanceledWordInstall,
        { "cancelledWordInstall", QVariant(), QMetaType::Bool, nullptr });
    registerKey(General_CanceledWordUpdateVersion,
        { "cancelledWordUpdateVersion", QVariant(), 0, nullptr });
    registerKey(General_MacWordUserDataPath, { "macWordUserDataPath", QVariant(), 0, nullptr });
    registerKey(General_MacWordStartupPath, { "macWordStartupPath", QVariant(), 0, nullptr });
    registerKey(General_FirstRun, { "firstRun", QVariant(true), QMetaType::Bool, nullptr });
    registerKey(General_LastDocumentsLocation,
        { "General/lastDocumentsLocation", QVariant(), 0, defaultDocumentsPath });
    registerKey(General_MergeWithoutWarning, { "mergeWithoutWarning", QVariant(), 0, nullptr });
    registerKey(
        General_RecentlyAddedDays, { "General/recentlyAddedDays", QVariant(14), 0, nullptr });
    registerKey(General_ResetWithoutWarning, { "ResetWithoutWarning", QVariant(), 0, nullptr });
    registerKey(
        General_SkipMyPublicationsWarning, { "SkipMyPublicationsWarning", QVariant(), 0, nullptr });
    registerKey(General_SkipLiveAccountDevClientWarning,
        { "SkipLiveAccountDevClientWarning", QVariant(), 0, nullptr });
    registerKey(General_InstallIdentifier, { "installIdentifier", QVariant(), 0, nullptr });
    registerKey(General_LastRunPlatform, { "General/lastRunPlatform", QVariant(), 0, nullptr });
    registerKey(General_HttpServerPort, { "General/httpServerPort", QVariant(50002), 0, nullptr });
    registerKey(General_LastAutomaticStylesUpdate,
        { "General/lastAutomaticStylesUpdate", QVariant(0), QMetaType::UInt, nullptr });
    registerKey(QuilleryWeb_MyPublicationsDownload,
        { "QuilleryWeb/myPublicationsDownload", QVariant(), 0, nullptr });
    registerKey(QuilleryWeb_MyPublicationsUpload,
        { "QuilleryWeb/myPublicationsUpload", QVariant(), 0, nullptr });
    registerKey(QuilleryWeb_PasswordHash, { "QuilleryWeb/passwordHash", QVariant(), 0, nullptr });
    registerKey(QuilleryWeb_OAuth2AccessToken,
        { "QuilleryWeb/oauth2AccessToken", QVariant(u""_s), 0, nullptr });
    registerKey(QuilleryWeb_OAuth2RefreshToken,
        { "QuilleryWeb/oauth2RefreshToken", QVariant(u""_s), 0, nullptr });
    registerKey(QuilleryWeb_ProxyPassword,
        { "QuilleryWeb/proxyPassword", QVariant(proxy.password()), 0, nullptr });
    // The port is widened to int so that the default is a plain Int variant instead of an unsigned
    // short.
    registerKey(QuilleryWeb_ProxyPort,
        { "QuilleryWeb/proxyPort", QVariant(int(proxy.port())), 0, nullptr });
    registerKey(QuilleryWeb_ProxyServer,
        { "QuilleryWeb/proxyServer", QVariant(proxy.hostName()), 0, nullptr });
    registerKey(
        QuilleryWeb_ProxyType, { "QuilleryWeb/proxyType", QVariant(proxyType), 0, nullptr });
    registerKey(
        QuilleryWeb_ProxyUser, { "QuilleryWeb/proxyUser", QVariant(proxy.user()), 0, nullptr });
    registerKey(QuilleryWeb_Server,
        { "QuilleryWeb/server",
            QVariant(DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::Server)),
            0, nullptr });
    registerKey(QuilleryWeb_OpenApiServer,
        { "QuilleryWeb/openApiServer",
            QVariant(DefaultEndpoints::endpoint(
                DefaultEndpoints::Live, DefaultEndpoints::OpenApiServer)),
            0, nullptr });
    registerKey(QuilleryWeb_OpenApiOldServer,
        { "QuilleryWeb/openApiOldServer",
            QVariant(DefaultEndpoints::endpoint(
                DefaultEndpoints::Live, DefaultEndpoints::OpenApiOldServer)),
            0, nullptr });
    registerKey(QuilleryWeb_UserEmail, { "QuilleryWeb/userEmail", QVariant(), 0, nullptr });
    // The type makes reads return a QUrl even when the store hands the address back as text.
    registerKey(QuilleryWeb_CslEditorUrl,
        { "QuilleryWeb/cslEditorUrl", QVariant(QUrl(u"http://csl.quillery.org/visualEditor/"_s)),
            QMetaType::QUrl, nullptr });
    registerKey(QuilleryWeb_SyncFilesOnDemand,
        { "QuilleryWeb/syncFilesOnDemand", QVariant(false), QMetaType::Bool, nullptr });
    registerKey(Organiser_Enabled, { "Organiser/Enabled", QVariant(), 0, defaultOrganiserEnabled });
    registerKey(Organiser_RenameEnabled,
        { "Organiser/RenameEnabled", QVariant(), 0, defaultOrganiserRenameEnabled });
    registerKey(Organiser_SubFoldersEnabled,
        { "Organiser/MoveEnabled", QVariant(), 0, defaultOrganiserSubFoldersEnabled });
    registerKey(
        Organiser_OrganiseFilesFormat, { "Organiser/OrganiseFilesFormat", QVariant(), 0, nullptr });
    registerKey(Organiser_OrganiseFoldersFormat,
        { "Organiser/OrganiseFoldersFormat", QVariant(), 0, nullptr });
    // The default location is never empty, which is why defaultOrganiserEnabled() asks the store
    // for this key instead of value().
    registerKey(Organiser_OrganiserLocation,
        { "Organiser/OrganiserLocation", QVariant(), 0, defaultOrganiserPath });
    registerKey(Organiser_RenameFilesFormat,
        { "Organiser/RenameFilesFormat", QVariant(u"%a - %y - %t"_s), 0, nullptr });
    registerKey(Toolbar_IconsAndText, { "toolbar/iconsAndText", QVariant(), 0, nullptr });
    registerKey(Toolbar_LargeIcons, { "toolbar/largeIcons", QVariant(true), 0, nullptr });
    registerKey(Toolbar_ShowText, { "toolbar/showText", QVariant(true), 0, nullptr });
    registerKey(View_CitationStyle,
        { "view/citationStyle", QVariant(u"http://www.zotero.org/styles/apa"_s), 0, nullptr });
    registerKey(View_CitationStyleShowAccess,
        { "view/citationStyleShowAccess", QVariant(true), 0, nullptr });
    registerKey(View_CitationStyleIncludePeriods,
        { "view/citationStyleIncludePeriods", QVariant(true), 0, nullptr });
    registerKey(View_PublicationAbbreviationsList,
        { "view/publicationAbbreviationsList", QVariant(u"Default"_s), 0, nullptr });
    registerKey(View_EditInTable, { "view/editInTable", QVariant(), 0, nullptr });
    registerKey(View_SelectedFolder, { "view/selectedFolder", QVariant(u"/"_s), 0, nullptr });
    registerKey(View_SelectedView, { "view/selectedView", QVariant(u"TableView"_s), 0, nullptr });
    registerKey(View_SplitterBeforeHide, { "view/splitterBeforeHide", QVariant(), 0, nullptr });
    registerKey(View_DocumentsColumnsTableView,
        { "view/documentsColumnsTableView", QVariant(), 0, nullptr });
    registerKey(View_DocumentsMenu, { "view/documentsMenu", QVariant(), 0, nullptr });
    registerKey(View_Recommendations, { "view/recommendations", QVariant(true), 0, nullptr });
    registerKey(View_filterQuickshareMode, { "view/filterQuickshareMode", QVariant(), 0, nullptr });
    registerKey(General_RepairDatabase, { "General/repairDatabase", QVariant(), 0, nullptr });
    registerKey(
        General_UnencryptedConnection, { "General/unencryptedConnection", QVariant(), 0, nullptr });
    registerKey(General_SkipMetadataExtraction,
        { "General/skipMetadataExtraction", QVariant(), 0, nullptr });
    registerKey(General_VerboseLogging, { "General/verboseLogging", QVariant(), 0, nullptr });
    registerKey(General_IgnoreSslErrors,
        { "General/ignoreSslErrors", QVariant(false), QMetaType::Bool, nullptr });
    registerKey(General_ShowQuickstart, { "General/ShowQuickstart", QVariant(true), 0, nullptr });
    registerKey(
        General_EnableRecommendations, { "General/enableRecommendations", QVariant(), 0, nullptr });
    registerKey(General_UpdateChannel, { "General/updateChannel", QVariant(), 0, nullptr });
    registerKey(
        Zotero_FirstRunWithZotero, { "ZoteroSync/firstRunWithZotero", QVariant(true), 0, nullptr });
    registerKey(
        Zotero_SqliteFilePath, { "ZoteroSync/sqliteFilePath", QVariant(u""_s), 0, nullptr });
    registerKey(Zotero_SyncEnabled, { "ZoteroSync/enabled", QVariant(), 0, nullptr });
    registerKey(Debug_DisableFullTextSync, { "debug/disableFullTextSync", QVariant(), 0, nullptr });
    registerKey(Debug_EventLogging, { "debug/eventLoging", QVariant(), 0, nullptr });
    registerKey(Debug_SpeechBubbles, { "debug/speechBubbles", QVariant(), 0, nullptr });
    registerKey(Debug_Syncing, { "debug/syncing", QVariant(), 0, nullptr });
    registerKey(Debug_NetworkWin, { "debug/networkWin", QVariant(), 0, nullptr });
    registerKey(Debug_FirstSync, { "debug/firstSync", QVariant(), 0, nullptr });
    registerKey(Debug_AcademicStatusId, { "debug/academicStatusId", QVariant(), 0, nullptr });
    registerKey(Debug_InstalledApps, { "debug/installedApps", QVariant(), 0, nullptr });
    registerKey(Debug_AutoReloadWebContent,
        { "debug/autoReloadWebContent", QVariant(false), QMetaType::Bool, nullptr });
    registerKey(Debug_ShowPdfPageStructure,
        { "debug/showPdfPageStructure", QVariant(false), QMetaType::Bool, nullptr });
    registerKey(Debug_WebViewDeveloperTools,
        { "debug/webViewDeveloperTools", QVariant(false), QMetaType::Bool, nullptr });
    registerKey(Debug_EnrichmentsServiceEndpoint,
        { "debug/enrichmentsServiceEndpoint", QVariant(), 0, nullptr });
    registerKey(Debug_EnrichmentPollLimit,
        { "debug/enrichmentPollLimit", QVariant(1), QMetaType::Int, nullptr });
    registerKey(Debug_CopyFileInfoMenuItem,
        { "debug/copyFileInfo", QVariant(false), QMetaType::Bool, nullptr });
    registerKey(Debug_NetworkResponseDelay,
        { "debug/networkResponseDelay", QVariant(0), QMetaType::Int, nullptr });
    registerKey(Debug_ShowPdfLinkTargets,
        { "debug/showPdfLinkTargets", QVariant(false), QMetaType::Bool, nullptr });
    registerKey(
        FolderMonitoring_Enabled, { "FolderMonitoring/enabled", QVariant(true), 0, nullptr });
    registerKey(SpeechBubbles_LastScenarioState,
        { "SpeechBubbles/lastScenarioState", QVariant(), 0, nullptr });
    registerKey(
        SpeechBubbles_ScenariosStatus, { "SpeechBubbles/scenariosStatus", QVariant(), 0, nullptr });
    registerKey(PersonalLibrary_OwnerId, { "PersonalLibrary_OwnerId", QVariant(), 0, nullptr });
    registerKey(DatabaseSessionId, { "DatabaseSessionId", QVariant(), 0, nullptr });
    registerKey(ProfileDataDir, { "ProfileDataDir", QVariant(), 0, nullptr });
    registerKey(
        CitationEditor_HintDisabled, { "citationEditor/hintDisabled", QVariant(), 0, nullptr });
    registerKey(CitationEditor_LastLocatorUsed,
        { "citationeditor/lastLocatorUsed", QVariant(u"PageLocator"_s), 0, nullptr });
    registerKey(MainWindow_Maximized, { "geometry/maximised", QVariant(), 0, nullptr });
    registerKey(MainWindow_Geometry, { "geometry/mainWindow", QVariant(), 0, nullptr });
    registerKey(Feature_PdfTableOfContents,
        { "Features/pdfTableOfContents", QVariant(true), QMetaType::Bool, nullptr });
    registerKey(Feature_DocumentsViewHeaderMenu,
        { "Features/documentsViewHeaderMenu", QVariant(), QMetaType::Bool, nullptr });
    registerKey(
        Feature_PaperFinder, { "Features/paperFinder", QVariant(), QMetaType::Bool, nullptr });
    registerKey(Feature_Recommendations,
        { "Features/recommendations", QVariant(true), QMetaType::Bool, nullptr });
    registerKey(Feature_QuicksharePane,
        { "Features/QuicksharePane", QVariant(false), QMetaType::Bool, nullptr });
    registerKey(Feature_PushSync, { "Features/pushSync", QVariant(), QMetaType::Bool, nullptr });
    registerKey(
        Feature_WebBrowser, { "Features/webBrowser", QVariant(), QMetaType::Bool, nullptr });
    registerKey(Feature_MacWordVbaAddIn,
        { "Features/macWordVbaAddIn", QVariant(true), QMetaType::Bool, nullptr });
    registerKey(Feature_SpecialFirstSync,
        { "Features/specialFirstSync", QVariant(false), QMetaType::Bool, nullptr });
    registerKey(
        Feature_WhatsNew, { "Features/whatsNew", QVariant(false), QMetaType::Bool, nullptr });
    registerKey(Feature_RelatedInputSearch,
        { "Features/recommenderInputSearch", QVariant(true), QMetaType::Bool, nullptr });
    registerKey(Feature_EnrichmentsTab,
        { "Features/enrichmentsTab", QVariant(true), QMetaType::Bool, nullptr });
    registerKey(Feature_EnrichmentsTabNamedEntities,
        { "Features/enrichmentsTabNamedEntities", QVariant(false), QMetaType::Bool, nullptr });
    // the paper finder: where its page looks for full texts
    registerKey(PaperFinder_ArxivPdfUrl,
        { "PaperFinder/arxivPdfUrl", QVariant(u"https://arxiv.org/pdf/"_s), QMetaType::QString,
            nullptr });
    registerKey(PaperFinder_DoiUrl,
        { "PaperFinder/doiUrl", QVariant(u"https://doi.org/"_s), QMetaType::QString, nullptr });

    // Comes last, so a key registered again for the platform replaces the entry above, with the
    // warning of registerKey().
    PlatformSettings::registerPlatformDefaultKeys();
}

Settings::KeyInfo Settings::keyInfo(int key)
{
    ensureKeysRegistered();
    return m_keys.value(key);
}

// 0 stands both for a key without a fixed type and for one that is not registered; convertValue()
// passes the value through unchanged in either case.
int Settings::type(Key key)
{
    ensureKeysRegistered();
    const auto it = m_keys.constFind(key);
    return it == m_keys.cend() ? 0 : it->type;
}

QString Settings::keyName(Key key)
{
    ensureKeysRegistered();
    const auto it = m_keys.constFind(key);
    return it == m_keys.cend() ? QString() : QString::fromLatin1(it->name);
}

// Brings a value to the registered type of its key. With type Int, the text "14" becomes 14 and an
// invalid value becomes 0.
QVariant Settings::convertValue(Key key, const QVariant &value)
{
    const int keyType = type(key);
    if (keyType == 0)
        return value;
    const QMetaType metaType(keyType);
    if (!value.isValid())
        return QVariant(metaType);
    QVariant converted = value;
    // A failed conversion is only logged. QVariant has by then changed to the requested type, so
    // the caller gets that type's empty value: "abc" for an Int key reads as 0, not as the key's
    // default.
    if (!converted.convert(metaType))
        qCWarning(lcShared) << "Unable to convert setting" << int(key) << "to type" << keyType;
    return converted;
}

QList<QNetworkProxy> Settings::systemDefaultProxies()
{
    // Asked once per process, since the lookup can be slow; a proxy changed in the system later is
    // not noticed until the next start. The query names an address because system rules may choose
    // the proxy by host and scheme.
    static const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(
        QNetworkProxyQuery(QUrl(u"https://www.quillery.org"_s), QNetworkProxyQuery::UrlRequest));
    return proxies;
}

// The order of the arguments matters when the types differ, as b is converted to the type of a.
// With a true and b 2, b becomes true and they are equal; with a 2 and b true, b becomes 1 and
// they are not.
bool Settings::valuesEqual(const QVariant &a, const QVariant &b)
{
    const int typeA = a.metaType().id();
    const int typeB = b.metaType().id();
    if (typeA == typeB)
        return a == b;
    if (isNumericType(typeA) && isNumericType(typeB)) {
        // The tolerance is relative to the smaller value, so 14 equals 14.0, but only an exact
        // zero equals 0.
        if (isFloatingPoint(typeA) || isFloatingPoint(typeB))
            return qFuzzyCompare(a.toDouble(), b.toDouble());
        return a.toLongLong() == b.toLongLong();
    }
    // Two invalid values have the same type and were found equal above. Here just one is invalid,
    // and nothing set never equals something set, not even false or an empty text.
    if (!a.isValid() || !b.isValid())
        return false;
    QVariant converted = b;
    if (!converted.canConvert(a.metaType()) || !converted.convert(a.metaType()))
        return false;
    return a == converted;
}

// Reads past the session values. The caller chooses what stands for "nothing stored", which lets
// value() pass a marker that no real setting can be mistaken for.
QVariant Settings::storedValue(Key key, const QVariant &defaultValue) const
{
    if (isSecret(key)) {
        // Does not wait on the GUI thread: a secret still on its way reads as the default.
        const std::optional<QString> secret = secretStore()->value(keyName(key));
        return secret ? QVariant(*secret) : defaultValue;
    }
    return m_store->value(keyName(key), defaultValue);
}

QVariant Settings::value(Key key) const
{
    {
        QReadLocker locker(&m_lock);
        const auto it = m_sessionValues.constFind(key);
        if (it != m_sessionValues.cend()) {
            // Copied while the lock is held, because a writer may change the hash as soon as it is
            // released. The conversion then runs unlocked, as it can log or fill the key table.
            const QVariant sessionValue = *it;
            locker.unlock();
            return convertValue(key, sessionValue);
        }
    }
    // The default is worked out only for a key with nothing stored: some defaults make folders.
    static const QVariant absent = QVariant::fromValue(AbsentValue {});
    const QVariant stored = storedValue(key, absent);
    // The marker is recognised by its type, so a stored value that is empty or equal to the
    // default still counts as stored.
    if (stored.metaType() == absent.metaType())
        return defaultValue(key);
    return convertValue(key, stored);
}

QVariant Settings::defaultValueInternal(Key key) const
{
    // A key that is not registered gives an empty entry, hence an invalid default and no error.
    // The entry is a copy, so the default function runs without any hold on the table.
    const KeyInfo info = keyInfo(key);
    // Default functions read other keys of this registry; they change nothing.
    return info.defaultFunction ? info.defaultFunction(const_cast<Settings *>(this))
                                : info.defaultValue;
}

QVariant Settings::defaultValue(Key key) const
{
    return convertValue(key, defaultValueInternal(key));
}

// Writes to one place and leaves the others alone: after a Persistent write a session value set
// earlier still shadows the stored one. In SessionOnly mode even a secret stays in memory and
// never reaches the secret store.
void Settings::setValue(Key key, const QVariant &newValue, StorageMode mode)
{
    // The test relies on the numbering of the enum: it covers the four keys 110 to 113, and 114 to
    // 116 are written normally.
    if (key >= QuilleryWeb_GroupDownloadPolicy && key <= QuilleryWeb_LibraryUploadPolicy) {
        LOG_STANDARD << u"The setting key"_s << keyName(key)
                     << u"is deprecated and should not be modified"_s;
        return;
    }
    // Has to be read before the write, and outside the lock: value() takes m_lock for reading,
    // which a thread holding it for writing cannot do, even in recursive mode.
    const QVariant earlier = value(key);
    if (mode == SessionOnly) {
        QWriteLocker locker(&m_lock);
        m_sessionValues.insert(key, newValue);
    } else if (isSecret(key)) {
        // Returns at once; the secret store logs a value it could not keep.
        if (newValue.isValid())
            secretStore()->setValue(keyName(key), newValue.toString());
        else
            secretStore()->remove(keyName(key));
    } else {
        m_store->setValue(keyName(key), newValue);
    }
    // Raised after the write. Done earlier, a reader could fetch the old value, file it under the
    // new number and keep it as current.
    m_revision.fetchAndAddRelease(1);
    if (!valuesEqual(earlier, newValue))
        Q_EMIT settingChanged(key, newValue);
}

// Drops the session value and the stored one together, so the key reads as its default again.
void Settings::remove(Key key)
{
    // Must be asked first: once the values are gone the key always equals its default, and no
    // change would ever be announced.
    const bool customized = isCustomized(key);
    {
        QWriteLocker locker(&m_lock);
        m_sessionValues.remove(key);
        if (!isSecret(key))
            m_store->remove(keyName(key));
    }
    // Done after m_lock is released, because a signal from the secret store leads to
    // secretArrived(), which takes that lock for reading.
    if (isSecret(key))
        secretStore()->remove(keyName(key));
    m_revision.fetchAndAddRelease(1);
    // The default is worked out here, outside the lock, since a default function may read other
    // keys through value().
    if (customized)
        Q_EMIT settingChanged(key, defaultValue(key));
}

bool Settings::isCustomized(Key key) const
{
    // Compares values, not presence: a key whose stored value equals its default is not
    // customised, and removing it emits nothing.
    return !valuesEqual(value(key), defaultValue(key));
}

Settings::StorageMode Settings::storageMode(Key key) const
{
    QReadLocker locker(&m_lock);
    // Persistent is also the answer for a key that has nothing stored at all.
    return m_sessionValues.contains(key) ? SessionOnly : Persistent;
}

// Drops session and stored values in one go without emitting settingChanged; the raised revision
// is what tells a reader to fetch its values again.
void Settings::clear()
{
    {
        QWriteLocker locker(&m_lock);
        m_sessionValues.clear();
        m_store->clear();
        m_store->sync();
    }
    // Only a registry with secrets of its own drops them; the others share the global ones,
    // as a library's store falls back on the global file.
    if (m_secretStore) {
        for (Key key : secretKeys)
            m_secretStore->remove(keyName(key));
    }
    m_revision.fetchAndAddRelease(1);
}

// Does nothing when no earlier run is recorded or when the same version ran last. Otherwise a last
// run of 1.9.0 drops the stored choice, and one of 1.10.0 or later keeps it.
void Settings::migrateFromVersion(const QString &lastRunVersion)
{
    if (lastRunVersion.isEmpty() || lastRunVersion == QCoreApplication::applicationVersion())
        return;
    // Compared as versions because text would order them wrongly: "1.9.0" sorts after "1.10.0".
    if (Version(lastRunVersion) < Version(1, 10, 0))
        remove(Feature_UsePlatformNetworkLib);
}

// Portable mode keeps the files beside the program and returns before the documents folder is
// asked for, which would create it.
QVariant defaultOrganiserPath(Settings *)
{
    if (Locations::portableMode())
        return QCoreApplication::applicationDirPath() + u"/organizedFiles"_s;
    const QString documents = Locations::documentsLocation();
    // Avoids a double slash: "/home/user/Documents" gives "/home/user/Documents/Quillery Desktop",
    // while the root "/" gives "/Quillery Desktop".
    return documents + (documents.endsWith(u'/') ? u"Quillery Desktop"_s : u"/Quillery Desktop"_s);
}

// On by default only for a user who has a location stored. It reads the store directly because
// value() would fall back on defaultOrganiserPath(), which is never empty, and so would turn the
// organiser on for everyone. A location set for the session only is not seen.
QVariant defaultOrganiserEnabled(Settings *settings)
{
    const QString location
        = settings->store()
              ->value(Settings::keyName(Settings::Organiser_OrganiserLocation), u""_s)
              .toString();
    return !location.isEmpty();
}

// Follows Organiser_OrganiseFilesFormat, which has no default in the table above, so an unset
// format gives false. Organiser_RenameFilesFormat would not do, as its default is not empty. Going
// through value() means a session value counts too.
QVariant defaultOrganiserRenameEnabled(Settings *settings)
{
    return !settings->value(Settings::Organiser_OrganiseFilesFormat).toString().isEmpty();
}

// Works as for renaming, with the folder format: the default turns true once that format holds any
// text.
QVariant defaultOrganiserSubFoldersEnabled(Settings *settings)
{
    return !settings->value(Settings::Organiser_OrganiseFoldersFormat).toString().isEmpty();
}
