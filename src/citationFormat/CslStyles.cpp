/*
 * Keeps the registry of installed citation styles as a list model, remembers the selected and
 * recently used ones, and formats references in the selected style. Directories are read at once
 * or on a background thread, and both ways end in takeStyles(), which merges the records by id and
 * resets the model. Rows ask for citations through requestCitations(); a zero timer gathers them
 * into one engine run, and takeEngineResult() fills the cache and announces them. The engine is
 * made on first need. A generation counter separates citation runs of the present style from those
 * of an earlier one.
 */
#include "CslStyles.h"

#include "CslEngine.h"

#include <data/store/EventUtils.h>

#include <localData/AbbreviationsStore.h>

#include <shared/DateUtils.h>
#include <shared/DebugLog.h>
#include <shared/DesktopServices.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QPointer>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>
#include <QUrlQuery>
#include <QXmlStreamReader>
#include <QtConcurrentRun>

#include <algorithm>
#include <optional>
#include <utility>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

std::unique_ptr<CslStyles> CslStyles::s_instance;
QString CslStyles::s_systemStylesDirectory;
QString CslStyles::s_parentStylesDirectory;

namespace {

// Debian's citation-style-language-styles: the independent styles at the top, the dependent
// ones (journal styles naming a parent) in the folder "dependent".
const QString debianStylesDirectory = u"/usr/share/citation-style-language/styles"_s;

// Put before each of the names below to form the full style id under which the registry holds it.
const QString defaultRecentStylesRoot = u"http://www.zotero.org/styles/"_s;
const char *const defaultRecentStyles[]
    = { "american-medical-association", "apa", "american-political-science-association",
          "american-sociological-association", "chicago-author-date", "ieee", "harvard1",
          "modern-humanities-research-association", "modern-language-association", "nature" };

// Only the info block is read: a style file runs to hundreds of kilobytes.
std::optional<CslStyles::StyleInformation> readStyleInfo(QXmlStreamReader &xml)
{
    // The first id and the first title in the info block are kept. A dependent style is recognised
    // by its link with the relation "independent-parent", whose target becomes parentId.
    CslStyles::StyleInformation style;
    bool inInfo = false;
    bool inAuthor = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == u"style") {
                style.locale = xml.attributes().value(u"default-locale"_s).toString();
            } else if (name == u"info") {
                inInfo = true;
            } else if (inInfo && name == u"id" && style.id.isEmpty()) {
                style.id = xml.readElementText().trimmed();
            } else if (inInfo && name == u"name" && xml.qualifiedName() == u"name") {
                // Only the author's name counts, not a contributor's; an empty one adds no
                // separator.
                const QString text = xml.readElementText().simplified();
                if (inAuthor && !text.isEmpty()) {
                    if (!style.authors.isEmpty())
                        style.authors += u", "_s;
                    style.authors += text;
                }
            } else if (inInfo && name == u"author") {
                inAuthor = true;
            } else if (inInfo && name == u"title" && style.title.isEmpty()) {
                style.title = xml.readElementText().simplified();
            } else if (inInfo && name == u"link"
                && xml.attributes().value(u"rel"_s) == u"independent-parent") {
                style.parentId = xml.attributes().value(u"href"_s).toString().trimmed();
            } else if (inInfo && name == u"updated") {
                // A bare date is no time of update: it must not outrank a style that has one.
                style.updated = DateUtils::fromISO8601(xml.readElementText().trimmed());
            } else if (!inInfo && name != u"style") {
                // An element other than the root or info, met before info has opened, ends the
                // reading: the file is not searched further for an info block.
                break;
            }
        } else if (xml.isEndElement() && xml.name() == u"info") {
            break;
        } else if (xml.isEndElement() && xml.name() == u"author") {
            inAuthor = false;
        }
    }
    // The id is the key of the registry, so a file without one cannot be listed. Malformed XML
    // after the id does not discard the record.
    if (style.id.isEmpty())
        return std::nullopt;
    return style;
}

// The start's reading of every installed style runs beside the library's reading and the
// window's building, and takes as much processor time as reading 10,000 documents: it gets
// what they leave. Its thread is its own, as a thread cannot have its priority raised back.
QThreadPool *backgroundReadPool()
{
    // Gone with the application object, which waits for a reading still going on.
    static QPointer<QThreadPool> pool;
    // The pool is a child of the application object, so the guarded pointer turns null when that
    // is destroyed, and a later application gets a new pool.
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        // A single thread, so that the lowered priority set in giveWayToTheStart() stays with the
        // thread that does this reading.
        pool->setMaxThreadCount(1);
    }
    return pool;
}

void giveWayToTheStart()
{
    pthread_setname_np(pthread_self(), "Style reading");
    // Below the rest of the program even where it was started niced already, as far as the
    // lowest priority goes.
    constexpr int BackgroundNice = 10;
    constexpr int LowestNice = 19;
    // On Linux the nice value belongs to the thread, so passing the thread id slows this thread
    // alone. Started at 0 it gets max(1, 10) = 10; started at 15 it gets 16; at 19 the sum 20 is
    // cut back to 19.
    setpriority(PRIO_PROCESS, pid_t(gettid()),
        std::min(LowestNice, std::max(getpriority(PRIO_PROCESS, 0) + 1, BackgroundNice)));
}

// Nanoseconds since the epoch, 0 when unknown; without QDateTime, which cost a fifth of reading
// the installed styles.
qint64 modificationTime(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // Whole seconds alone would make files saved within the same second look equally old. One
    // second and 5 nanoseconds become 1000000005.
    return qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

std::optional<CslStyles::StyleInformation> readStyleInfo(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader xml(&file);
    // The file name is filled in only here; a record parsed from bytes by parseStyleInfo() has
    // none.
    std::optional<CslStyles::StyleInformation> style = readStyleInfo(xml);
    if (style)
        style->fileName = path;
    return style;
}

} // namespace

// Reads all the directories before it returns if no registry exists yet. After readInBackground()
// it returns the registry made there, whose styles may still be on their way.
CslStyles *CslStyles::instance()
{
    if (!s_instance) {
        // The order carries meaning: index 0 is the system directory, and everything after it
        // counts as the user's. A later directory also wins over an earlier one for the same id
        // with the same time of update.
        const QStringList directories = { systemStylesDirectory(),
            Locations::userCitationStylesParents(), Locations::userCitationStyles() };
        s_instance = std::make_unique<CslStyles>(directories);
    }
    return s_instance.get();
}

// Has to come before the first call of instance() to have an effect, since an existing registry is
// left alone.
void CslStyles::readInBackground(BackgroundRead when)
{
    if (s_instance)
        return;
    const QStringList directories = { systemStylesDirectory(),
        Locations::userCitationStylesParents(), Locations::userCitationStyles() };
    s_instance.reset(new CslStyles(directories, ReadLater {}, when));
}

void CslStyles::startBackgroundRead()
{
    // Taking the function out while calling it makes a second call do nothing, so the reading
    // cannot be started twice.
    if (const std::function<void()> start = std::exchange(m_heldBackRead, {}))
        start();
}

bool CslStyles::hasInstance()
{
    return bool(s_instance);
}

void CslStyles::deleteInstance()
{
    s_instance.reset();
}

// Both directory overrides are looked at when a registry is made. To take effect they must be set
// before that, or the registry must be deleted and made again.
void CslStyles::setSystemStylesDirectory(const QString &directory)
{
    s_systemStylesDirectory = directory;
}

QString CslStyles::systemStylesDirectory()
{
    return s_systemStylesDirectory.isEmpty() ? debianStylesDirectory : s_systemStylesDirectory;
}

void CslStyles::setParentStylesDirectory(const QString &directory)
{
    s_parentStylesDirectory = directory;
}

QString CslStyles::parentStylesDirectory()
{
    return s_parentStylesDirectory.isEmpty() ? Locations::userCitationStylesParents()
                                             : s_parentStylesDirectory;
}

CslStyles::CslStyles(const QStringList &directories, QObject *parent)
    : QAbstractListModel(parent)
    , m_directories(directories)
    , m_parentsDirectory(parentStylesDirectory())
    , m_showAccess(Settings::global()->value(Settings::View_CitationStyleShowAccess).toBool())
    , m_formatTimer(new QTimer(this))
    , m_prepareTimer(new QTimer(this))
    , m_storeRecentStylesTimer(new QTimer(this))
{
    setUpTimers();
    readLocalStyles();
}

// Returns with an empty list of styles. With BackgroundRead::Held-like use the reading waits for
// startBackgroundRead(); readStylesConfiguration() called in the meantime is remembered and
// carried out once the styles are in.
CslStyles::CslStyles(const QStringList &directories, ReadLater, BackgroundRead when)
    : m_directories(directories)
    , m_parentsDirectory(parentStylesDirectory())
    , m_showAccess(Settings::global()->value(Settings::View_CitationStyleShowAccess).toBool())
    , m_read(false)
    , m_formatTimer(new QTimer(this))
    , m_prepareTimer(new QTimer(this))
    , m_storeRecentStylesTimer(new QTimer(this))
{
    setUpTimers();
    // The watcher dies with the registry: a reading still going on then stops at its next
    // file, and what it read is dropped.
    auto *watcher = new QFutureWatcher<QList<QList<StyleInformation>>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // The order matters: readStylesConfiguration() puts itself off while m_read is false, and
        // it can select only styles that takeStyles() has already entered.
        m_read = true;
        takeStyles(watcher->result());
        watcher->deleteLater();
        if (std::exchange(m_configurationWanted, false))
            readStylesConfiguration();
    });
    m_readDropped = std::make_shared<std::atomic_bool>(false);
    // The task captures copies of the directory list and of the shared flag but not the registry,
    // which may be destroyed while the thread is still reading.
    const auto read = [directories = m_directories, dropped = m_readDropped] {
        return readDirectories(directories, dropped.get());
    };
    // Without an application nothing would wait for a pool of its own at the end.
    if (!QCoreApplication::instance()) {
        // The reading starts at once here, whatever was asked for, and nothing is left for
        // startBackgroundRead() to start.
        watcher->setFuture(QtConcurrent::run(read));
        return;
    }
    m_heldBackRead = [watcher, read] {
        watcher->setFuture(QtConcurrent::run(backgroundReadPool(), [read] {
            giveWayToTheStart();
            return read();
        }));
    };
    if (when == BackgroundRead::Now)
        startBackgroundRead();
}

void CslStyles::setUpTimers()
{
    m_formatTimer->setSingleShot(true);
    // An interval of 0 fires when control returns to the event loop, so all the rows asked for
    // during one repaint go to the engine in one run.
    m_formatTimer->setInterval(0);
    connect(m_formatTimer, &QTimer::timeout, this, &CslStyles::formatWantedCitations);
    m_prepareTimer->setSingleShot(true);
    m_prepareTimer->setInterval(PrepareAfterIdleMs);
    connect(m_prepareTimer, &QTimer::timeout, this, &CslStyles::prepareRecentStyles);
    m_storeRecentStylesTimer->setSingleShot(true);
    m_storeRecentStylesTimer->setInterval(StoreRecentStylesAfterMs);
    connect(m_storeRecentStylesTimer, &QTimer::timeout, this, &CslStyles::storeRecentStyles);
    if (QCoreApplication::instance())
        connect(qApp, &QCoreApplication::aboutToQuit, this, &CslStyles::storeRecentStyles);
}

CslStyles::~CslStyles()
{
    // The worker holds the same flag through its shared pointer and looks at it before each file.
    if (m_readDropped)
        *m_readDropped = true;
    // The settings need the application; the registry made by instance() outlives it and
    // stored its list as the event loop ended.
    if (QCoreApplication::instance())
        storeRecentStyles();
}

void CslStyles::readLocalStyles()
{
    takeStyles(readDirectories(m_directories));
}

// One list for each directory, in the order given, so that takeStyles() can match each list with
// its directory by index. With a null flag the reading cannot be cut short.
QList<QList<CslStyles::StyleInformation>> CslStyles::readDirectories(
    const QStringList &directories, const std::atomic_bool *dropped)
{
    QList<QList<StyleInformation>> styles;
    styles.reserve(directories.size());
    for (const QString &directory : directories)
        styles.append(stylesFromDirectory(directory, dropped));
    return styles;
}

// Replaces the whole registry with what was read. The selection lives in the records that are
// cleared here, so its id is saved first and marked again afterwards; if that style is gone, no
// style is selected.
void CslStyles::takeStyles(const QList<QList<StyleInformation>> &directoryStyles)
{
    const QString selected = selectedStyleId();
    beginResetModel();
    m_styles.clear();
    for (int i = 0; i < directoryStyles.size(); ++i) {
        // Only the first directory is the system's, so index 0 gives false and every later index
        // true.
        const bool userStyle = i > 0;
        // Parents kept for dependent styles are installed but not listed.
        const bool visible
            = QDir::cleanPath(m_directories.value(i)) != QDir::cleanPath(m_parentsDirectory);
        for (StyleInformation style : directoryStyles.at(i)) {
            style.userStyle = userStyle;
            style.visible = visible;
            addToAvailableStyles(style);
        }
    }
    // The rows of the model are the positions in this list. It is built after all the merging,
    // since a later directory can replace a visible record by an invisible one or the other way
    // round.
    m_visibleIds.clear();
    for (auto it = m_styles.cbegin(); it != m_styles.cend(); ++it) {
        if (it->visible)
            m_visibleIds.append(it.key());
    }
    selectStyleAsEnabled(selected);
    endResetModel();
    // The file behind the style in use may have changed or moved, so the engine loads it anew.
    // This comes after the reset, when the new records can be looked up.
    if (m_selectedEngine)
        loadSelectedStyle(m_engineStyleId.isEmpty() ? selectedStyleId() : m_engineStyleId);
    if (m_styles.isEmpty())
        LOG_STANDARD << "no citation styles installed in" << m_directories;
    else
        LOG_VERBOSE << m_styles.size() << "citation styles read from" << m_directories;
    Q_EMIT stylesReloaded();
}

QList<CslStyles::StyleInformation> CslStyles::stylesFromDirectory(
    const QString &directory, const std::atomic_bool *dropped)
{
    QList<StyleInformation> styles;
    if (directory.isEmpty())
        return styles;
    QFileInfoList files = QDir(directory).entryInfoList(QDir::Files, QDir::Unsorted);
    files += QDir(directory + u"/dependent"_s).entryInfoList(QDir::Files, QDir::Unsorted);
    // Of two files of one style with the same time of update, the one read last is used: the
    // one saved last, so a style changed by hand and added again is the one in use, whatever
    // order the directory lists its files in.
    QList<std::pair<qint64, QFileInfo>> byTime;
    byTime.reserve(files.size());
    for (const QFileInfo &file : std::as_const(files))
        byTime.append({ modificationTime(file.filePath()), file });
    // Oldest first, so the newest file reaches addToAvailableStyles() last. The times were taken
    // once beforehand, which spares the comparison a file access. Files of unknown time carry 0
    // and come first.
    std::stable_sort(byTime.begin(), byTime.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype i = 0; i < files.size(); ++i)
        files[i] = byTime.at(i).second;
    styles.reserve(files.size());
    for (const QFileInfo &file : files) {
        // A partial list would be useless, as the registry that wanted it is gone.
        if (dropped && *dropped)
            return {};
        if (const auto style = readStyleInfo(file.filePath()))
            styles.append(*style);
    }
    return styles;
}

void CslStyles::addToAvailableStyles(const StyleInformation &style)
{
    const auto held = m_styles.constFind(style.id);
    // Only a strictly older style is turned away, so equal times let the one added later replace
    // the held one. With times 10:00 held and 10:00 new the new one wins; with 09:00 new the held
    // one stays.
    if (held != m_styles.cend() && style.updated < held->updated)
        return;
    m_styles.insert(style.id, style);
}

int CslStyles::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visibleIds.size());
}

// The pointer leads into the registry and is good only until m_styles changes. It is null for a
// row out of range.
const CslStyles::StyleInformation *CslStyles::visibleStyle(int row) const
{
    if (row < 0 || row >= m_visibleIds.size())
        return nullptr;
    const auto it = m_styles.constFind(m_visibleIds.at(row));
    return it == m_styles.cend() ? nullptr : &*it;
}

QList<CslStyles::StyleInformation> CslStyles::stylesMetaData() const
{
    QList<StyleInformation> listed;
    for (const StyleInformation &style : m_styles) {
        if (style.visible)
            listed.append(style);
    }
    return listed;
}

CslStyles::StyleInformation CslStyles::getStyle(int row) const
{
    const StyleInformation *style = visibleStyle(row);
    return style ? *style : StyleInformation();
}

QVariant CslStyles::data(const QModelIndex &index, int role) const
{
    const StyleInformation *style = index.isValid() ? visibleStyle(index.row()) : nullptr;
    if (!style)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return style->title;
    case StyleIdRole:
        return style->id;
    case StyleIdRole + 1:
        return QVariant::fromValue(*style);
    default:
        return {};
    }
}

bool CslStyles::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // A view hands its command back as a record with flags. Deletion is looked at before
    // selection, so a record asking for both is deleted; a wished update is passed on as a signal,
    // since nothing is downloaded here.
    if (role == StyleInformationRole && value.canConvert<StyleInformation>()) {
        const StyleInformation style = value.value<StyleInformation>();
        if (style.deleteRequested)
            (void)deleteStyle(style.id, style.fileName);
        else if (style.status == SelectedStatus)
            (void)setSelectedStyleId(style.id, m_showAccess);
        if (style.updateRequested)
            Q_EMIT downloadStyleId(style.id, NothingAfterDownload);
    }
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags CslStyles::flags(const QModelIndex &index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

QString CslStyles::nameFromStyleId(const QString &id) const
{
    return m_styles.value(id).title;
}

// The selection is not stored apart: it is the status of a record, and selectStyleAsEnabled()
// keeps it to at most one. Empty when no style is selected.
QString CslStyles::selectedStyleId() const
{
    for (auto it = m_styles.cbegin(); it != m_styles.cend(); ++it) {
        if (it->status == SelectedStatus)
            return it.key();
    }
    return {};
}

void CslStyles::selectStyleAsEnabled(const QString &id)
{
    for (auto it = m_styles.begin(); it != m_styles.end(); ++it)
        it->status = it.key() == id ? SelectedStatus : NormalStatus;
}

// All the checks come before the first change, so a false result leaves the selection, the
// settings and the engine as they were. With confirmed false the rows and the list of recent
// styles stay untouched, while the settings and the formatting still follow the new style.
bool CslStyles::setSelectedStyleId(const QString &styleId, bool showAccess, bool confirmed)
{
    const auto style = m_styles.constFind(styleId);
    if (style == m_styles.cend()) {
        LOG_VERBOSE << "style not installed:" << styleId;
        return false;
    }
    // A dependent style whose parent is missing has no rules to format by: taken up, every
    // reference would show an error.
    // The user hears why, as for a damaged file: choosing it did nothing, without a word.
    const std::optional<StyleInformation> resolved = resolveAlias(styleId);
    if (!resolved) {
        LOG_STANDARD << "style not selected" << styleId
                     << "its parent is missing:" << style->parentId;
        Q_EMIT selectStyleFailed(styleId,
            m_styles.contains(style->parentId)
                ? tr("The style \"%1\" uses the rules of the style %2, which itself depends on "
                     "another style.")
                      .arg(style->title, style->parentId)
                : tr("The style \"%1\" uses the rules of the style %2, which is not installed.")
                      .arg(style->title, style->parentId));
        return false;
    }
    // A damaged file would leave every reference blank: the user hears why, and the style
    // selected before stays.
    if (const QString error = CslEngine::styleFileError(resolved->fileName); !error.isEmpty()) {
        LOG_STANDARD << "style not selected" << styleId << error;
        Q_EMIT selectStyleFailed(styleId, error);
        return false;
    }
    // Taken before the marks move, as it is compared at the end to record a real change only.
    const QString previous = selectedStyleId();
    if (confirmed) {
        selectStyleAsEnabled(styleId);
        // Both the row that loses the selection and the one that gains it change, so the whole
        // range is announced.
        if (!m_visibleIds.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_visibleIds.size()) - 1));
    }
    // Choosing the same style with the same access setting keeps the formatted citations.
    // m_showAccess must be set before the engine is loaded, because loadEngineStyle() passes it
    // on.
    const bool formattingChanged = styleId != m_engineStyleId || showAccess != m_showAccess;
    m_showAccess = showAccess;
    writeToSettings(styleId, showAccess);
    if (formattingChanged && m_selectedEngine)
        loadSelectedStyle(styleId);
    else if (formattingChanged)
        m_engineStyleId = styleId;
    if (confirmed)
        addToRecentlyUsed(styleId);
    Q_EMIT styleChanged(style->title, showAccess);
    if (m_eventLog && styleId != previous)
        EventUtils::recordSettingChanged(m_eventLog, Settings::View_CitationStyle, styleId);
    return true;
}

// Calls the loading directly because setSelectedStyleId() would find the id and the access setting
// unchanged and skip it. The second call is still needed for its signal and its check of the file.
void CslStyles::reloadStyle()
{
    const QString id = selectedStyleId();
    if (id.isEmpty())
        return;
    // The style is read anew and every formatted reference made again.
    if (m_selectedEngine)
        loadSelectedStyle(id);
    (void)setSelectedStyleId(id, m_showAccess);
}

void CslStyles::writeToSettings(const QString &id, bool showAccess)
{
    Settings::global()->setValue(Settings::View_CitationStyle, id);
    Settings::global()->setValue(Settings::View_CitationStyleShowAccess, showAccess);
}

void CslStyles::addToRecentlyUsed(const QString &id)
{
    // Every formatting request names its style: the settings file is written, and synced to
    // the disk, only when it would change.
    if (m_recentStylesStored && !m_recentStyles.isEmpty() && m_recentStyles.constLast() == id)
        return;
    // The list runs from the oldest to the latest use, without duplicates. With a, b, c held,
    // using a gives b, c, a; trimming takes from the front and so drops the style unused for
    // longest.
    m_recentStyles.removeAll(id);
    m_recentStyles.append(id);
    while (m_recentStyles.size() > RecentStylesLimit)
        m_recentStyles.removeFirst();
    // Syncing the settings file can hold the window thread for tens of milliseconds: after a
    // change of style it is written once the rows in the new style are asked of the page, while
    // the page formats them, or a while later when no rows are asked.
    m_recentStylesStored = false;
    m_storeRecentStylesTimer->start();
}

// Reached from the timer, from the first formatting after a change, at the end of the event loop
// and from the destructor. The flag lets the first of them write and the others return.
void CslStyles::storeRecentStyles()
{
    m_storeRecentStylesTimer->stop();
    if (m_recentStylesStored)
        return;
    writeRecentlyUsedStylesToSettings();
    m_recentStylesStored = true;
}

void CslStyles::addToRecentlyUsed(const QString &id, bool showAccess)
{
    addToRecentlyUsed(id);
    writeToSettings(id, showAccess);
}

void CslStyles::writeRecentlyUsedStylesToSettings() const
{
    QSettings settings;
    // The old group goes first, as a shorter list would otherwise leave entries behind: going from
    // five styles to three, numbers 3 and 4 would stay in the file.
    settings.remove(u"view/recentStyles"_s);
    settings.setValue(u"view/recentStyles/count"_s, m_recentStyles.size());
    for (int i = 0; i < m_recentStyles.size(); ++i)
        settings.setValue(u"view/recentStyles/%1"_s.arg(i), m_recentStyles.at(i));
}

// Restores the recent styles and the selection from the settings. It needs the registry filled, so
// while the background reading is under way it only leaves a note, and the reading calls it again
// when it is done.
void CslStyles::readStylesConfiguration()
{
    if (!m_read) {
        m_configurationWanted = true;
        return;
    }
    // A missing count reads as 0, and a count above the limit is cut to it, so the loop below is
    // bounded whatever the file says.
    const QSettings settings;
    const int count
        = std::min(settings.value(u"view/recentStyles/count"_s).toInt(), int(RecentStylesLimit));
    m_recentStyles.clear();
    m_recentStylesStored = false;
    // The list is stored from the least recently used on, as it is kept: read back in that
    // order, so that trimming it later drops the oldest style, not the latest.
    for (int i = 0; i < count; ++i) {
        const QString id = settings.value(u"view/recentStyles/%1"_s.arg(i)).toString();
        if (available(id))
            m_recentStyles.append(id);
    }
    // The defaults only fill the places still free and skip styles that are not installed or
    // already listed.
    for (const char *name : defaultRecentStyles) {
        if (m_recentStyles.size() >= RecentStylesLimit)
            break;
        const QString id = defaultRecentStylesRoot + QLatin1StringView(name);
        if (available(id) && !m_recentStyles.contains(id))
            m_recentStyles.append(id);
    }
    const QString stored = Settings::global()->value(Settings::View_CitationStyle).toString();
    // A stored style can have been uninstalled, lost its parent or been damaged since. The default
    // from the settings is tried then; if that fails too, no style becomes selected here.
    if (!setSelectedStyleId(stored, m_showAccess)) {
        setSelectedStyleId(
            Settings::global()->defaultValue(Settings::View_CitationStyle).toString(),
            m_showAccess);
    }
    // The list as read back, without the styles no longer installed.
    storeRecentStyles();
}

// Sorted by title for display, not by use; styles with equal titles keep their order of use. Ids
// no longer in the registry are passed over.
QList<CslStyles::StyleInformation> CslStyles::recentlyUsedStyles() const
{
    QList<StyleInformation> styles;
    for (const QString &id : m_recentStyles) {
        const auto style = m_styles.constFind(id);
        if (style != m_styles.cend())
            styles.append(*style);
    }
    std::stable_sort(styles.begin(), styles.end(),
        [](const StyleInformation &a, const StyleInformation &b) { return a.title < b.title; });
    return styles;
}

QStringList CslStyles::recentlyUsedStyleNames() const
{
    QStringList names;
    for (const StyleInformation &style : recentlyUsedStyles())
        names.append(style.title);
    return names;
}

// Comes from the same sorted list as recentlyUsedStyleNames(), so equal positions in the two lists
// mean the same style as long as nothing changes between the calls.
QStringList CslStyles::recentlyUsedStyleIdsSortedByName() const
{
    QStringList ids;
    for (const StyleInformation &style : recentlyUsedStyles())
        ids.append(style.id);
    return ids;
}

std::optional<CslStyles::StyleInformation> CslStyles::parseStyleInfo(const QByteArray &csl)
{
    QXmlStreamReader xml(csl);
    return readStyleInfo(xml);
}

bool CslStyles::styleAvailableSystemDirectory(const QString &id) const
{
    const auto style = m_styles.constFind(id);
    // Asks about the record in use: when a user's copy has replaced the system's style of the same
    // id, the answer is false.
    return style != m_styles.cend() && !style->userStyle;
}

// Finds the style whose file holds the rules. An independent style is its own answer. A dependent
// one gives its parent's record, with the parent's id and file name, and only one step is
// followed: a parent that itself names a parent counts as unresolved.
std::optional<CslStyles::StyleInformation> CslStyles::resolveAlias(const QString &id) const
{
    const auto style = m_styles.constFind(id);
    if (style == m_styles.cend())
        return std::nullopt;
    if (style->parentId.isEmpty())
        return *style;
    const auto parent = m_styles.constFind(style->parentId);
    if (parent == m_styles.cend() || !parent->parentId.isEmpty()) {
        LOG_VERBOSE << "parent of" << id << "not installed:" << style->parentId;
        return std::nullopt;
    }
    StyleInformation resolved = *parent;
    // The locale of the dependent style takes precedence. A German journal style over an English
    // parent is formatted by the parent's file with the German locale.
    if (!style->locale.isEmpty())
        resolved.locale = style->locale;
    return resolved;
}

// The ancestors from the nearest on, without the style itself. If A names B and B names C, the
// chain of A is B, C. The last entry may be an id that is not installed, since a parent is added
// before it is looked up.
QStringList CslStyles::parentChain(const QString &id) const
{
    QStringList chain;
    QString current = id;
    while (true) {
        const auto style = m_styles.constFind(current);
        if (style == m_styles.cend() || style->parentId.isEmpty())
            break;
        current = style->parentId;
        // Styles that name each other in a circle would keep this loop going for ever. With A
        // naming B and B naming A, the chain of A ends after B.
        if (current == id || chain.contains(current))
            break;
        chain.append(current);
    }
    return chain;
}

bool CslStyles::hasDependentStyles(const QString &id) const
{
    // Looks at direct dependents only, and a style naming itself as parent is not its own
    // dependent.
    return std::any_of(m_styles.cbegin(), m_styles.cend(),
        [&id](const StyleInformation &style) { return style.parentId == id && style.id != id; });
}

QStringList CslStyles::affectedStyles(const QString &id) const
{
    QStringList ids;
    for (auto it = m_styles.cbegin(); it != m_styles.cend(); ++it) {
        const QStringList chain = parentChain(it.key());
        if (it.key() == id) {
            ids += chain;
        } else if (const qsizetype at = chain.indexOf(id); at >= 0) {
            // The styles between this dependent style and the id come along.
            ids += chain.mid(0, at);
        }
    }
    QStringList titles;
    for (const QString &affected : std::as_const(ids)) {
        const auto style = m_styles.constFind(affected);
        if (affected != id && style != m_styles.cend())
            titles.append(style->title);
    }
    titles.sort(Qt::CaseSensitive);
    titles.removeDuplicates();
    return titles;
}

// Marks the given styles and every style with one of them among its ancestors, since a change to a
// parent's rules reaches its dependents. Earlier marks are not taken back here.
void CslStyles::setUpdateStyles(const QStringList &ids)
{
    beginResetModel();
    for (auto it = m_styles.begin(); it != m_styles.end(); ++it) {
        if (ids.contains(it.key()))
            it->needsDownload = true;
        const QStringList chain = parentChain(it.key());
        for (const QString &ancestor : chain) {
            if (ids.contains(ancestor))
                it->needsDownload = true;
        }
    }
    endResetModel();
}

// Marks this one record and leaves its dependents alone; an unknown id changes nothing.
void CslStyles::markStyleToUpdate(const QString &id)
{
    const auto style = m_styles.find(id);
    if (style != m_styles.end())
        style->needsDownload = true;
}

bool CslStyles::isInUserDirectory(const QString &fileName) const
{
    // Canonical paths resolve symbolic links and "..", so two spellings of one directory compare
    // equal. The result is empty for a directory that does not exist, and two empty paths must not
    // count as a match.
    const QString directory = QFileInfo(fileName).absoluteDir().canonicalPath();
    if (directory.isEmpty())
        return false;
    // Starts at 1 to leave out the system directory. The folder "dependent" is accepted because
    // stylesFromDirectory() reads it too.
    for (int i = 1; i < m_directories.size(); ++i) {
        const QString user = QDir(m_directories.at(i)).canonicalPath();
        if (!user.isEmpty() && (directory == user || directory == user + u"/dependent"_s))
            return true;
    }
    return false;
}

// Works on the files first and on the model only once they are dealt with, so after a failure the
// style is still listed. A style that others depend on is moved to the directory of parents
// instead of being removed.
bool CslStyles::deleteStyle(const QString &id, const QString &fileName)
{
    // The file is the installed record's when there is one: a record handed back by a view
    // names no other file than its own.
    const auto installed = m_styles.constFind(id);
    const QString path = installed != m_styles.cend() ? installed->fileName : fileName;
    if (!isInUserDirectory(path)) {
        LOG_STANDARD << "style not deleted, its file is not the user's:" << id << path;
        Q_EMIT deleteStyleFailed(id,
            tr("The style \"%1\" came with the installation and cannot be uninstalled.")
                .arg(installed != m_styles.cend() ? installed->title : id));
        return false;
    }
    const bool keepAsParent = hasDependentStyles(id);
    bool done = false;
    QString target;
    if (keepAsParent) {
        QDir().mkpath(m_parentsDirectory);
        // The name of the file stays the same. QFile::rename() does not overwrite, so a file
        // already there under this name makes the move fail.
        target = QDir(m_parentsDirectory).filePath(QFileInfo(path).fileName());
        done = QFile::rename(path, target);
        if (!done)
            LOG_STANDARD << "style parent not moved from" << path << "to" << target;
    } else {
        // A file that is already gone counts as removed, so its record can still be cleared from
        // the list.
        done = QFile::remove(path) || !QFileInfo::exists(path);
        if (!done)
            LOG_STANDARD << "style file not removed:" << path;
    }
    if (!done) {
        const QString title = installed != m_styles.cend() ? installed->title : id;
        Q_EMIT deleteStyleFailed(id,
            keepAsParent
                ? tr("The style \"%1\" was not uninstalled: other styles use it, and its file "
                     "\"%2\" could not be moved aside for them.")
                      .arg(title, QDir::toNativeSeparators(path))
                : tr("The style \"%1\" was not uninstalled: its file \"%2\" could not be "
                     "removed.")
                      .arg(title, QDir::toNativeSeparators(path)));
        return false;
    }
    // A style added again, or updated, was saved beside its earlier copy; a copy left among the
    // user's styles brought the deleted style back the next time the styles were read.
    for (int i = 1; i < m_directories.size(); ++i) {
        // The directory of parents is passed over, as the file just moved there carries the same
        // id and must stay.
        if (QDir::cleanPath(m_directories.at(i)) == QDir::cleanPath(m_parentsDirectory))
            continue;
        for (const StyleInformation &copy : stylesFromDirectory(m_directories.at(i))) {
            if (copy.id == id && copy.fileName != path && !QFile::remove(copy.fileName))
                LOG_STANDARD << "copy of a deleted style not removed:" << copy.fileName;
        }
    }
    beginResetModel();
    if (installed != m_styles.cend() && installed->status == SelectedStatus && installed->visible)
        Q_EMIT selectNext();
    // A parent moved aside goes on serving the styles that depend on it, without a row:
    // removed, a selected dependent style formatted nothing until the styles were read anew.
    const auto kept = m_styles.find(id);
    // The record is changed in place so that resolveAlias() goes on finding the parent, now at its
    // new path.
    if (keepAsParent && kept != m_styles.end()) {
        kept->fileName = target;
        kept->userStyle = true;
        kept->visible = false;
        kept->status = NormalStatus;
    } else {
        m_styles.remove(id);
    }
    m_visibleIds.removeAll(id);
    endResetModel();
    // The list is written at once here, without waiting for the timer.
    if (m_recentStyles.removeAll(id) > 0)
        writeRecentlyUsedStylesToSettings();
    Q_EMIT styleDeleted(id);
    return true;
}

void CslStyles::launchStyleEditor(const QString &id)
{
    QUrl url = Settings::global()->value(Settings::QuilleryWeb_CslEditorUrl).toUrl();
    // Starting from the query of the configured address keeps the parameters it already has; the
    // style's id is added to them.
    QUrlQuery query(url);
    query.addQueryItem(u"styleUrl"_s, id);
    url.setQuery(query);
    (void)DesktopServices::openUrl(url);
}

AbbreviationsStore *CslStyles::abbreviationsStore() const
{
    return m_abbreviationsStore;
}

void CslStyles::setAbbreviationsStore(AbbreviationsStore *store)
{
    // Without this the former store would go on triggering reloads after it was replaced.
    if (m_abbreviationsStore)
        disconnect(m_abbreviationsStore, nullptr, this, nullptr);
    if (store)
        connect(store, &AbbreviationsStore::abbreviationsChanged, this, &CslStyles::reloadStyle);
    m_abbreviationsStore = store;
    if (m_selectedEngine) {
        // The engine gets the new store before the style is loaded, so that the citations made
        // next already use its abbreviations.
        m_selectedEngine->setAbbreviationsStore(store);
        // A store taken away, as its window closes, formats nothing anew.
        if (store)
            loadSelectedStyle(m_engineStyleId);
        else
            clearCitations();
    }
}

// Made on first need, so a session that formats nothing starts no engine. Until then
// m_engineStyleId only remembers the wanted style, which is loaded as the engine is made.
CslEngine *CslStyles::selectedEngine()
{
    if (!m_selectedEngine) {
        m_selectedEngine = new CslEngine(m_abbreviationsStore, this);
        connect(m_selectedEngine, &CslEngine::stylePrepared, this, [this](const QString &path) {
            // One entry goes for each finished style: two recent styles that share a parent's file
            // under different locales stand in the list twice. The signal follows the last one.
            // Styles prepared through prepareStyle() are not entered in the list.
            if (m_preparingStyles.removeOne(path) && m_preparingStyles.isEmpty())
                Q_EMIT recentStylesPrepared();
        });
        connect(m_selectedEngine, &CslEngine::runFinished, this,
            [this](const CslEngine::Result &result) {
                takeEngineResult(
                    result.runId, result.citations, result.bibliography, result.errorMessage);
            });
        // Nothing is formatted yet: the rows waiting for this engine stay asked.
        loadEngineStyle(m_engineStyleId.isEmpty() ? selectedStyleId() : m_engineStyleId);
    }
    return m_selectedEngine;
}

void CslStyles::clearCitations()
{
    // Rows of the style left behind are not formatted before those of the new one.
    for (auto it = m_citationRuns.begin(); it != m_citationRuns.end();) {
        // A run that can still be cancelled is forgotten. One that cannot stays listed, and its
        // answer is recognised as outdated by its generation.
        if (m_selectedEngine && m_selectedEngine->cancelRun(it.key()))
            it = m_citationRuns.erase(it);
        else
            ++it;
    }
    m_citationCache.clear();
    m_pendingUuids.clear();
    m_wantedCitations.clear();
    // A run begun under generation 3 comes back when the counter stands at 4, and
    // takeEngineResult() drops its texts. Bibliography runs carry no generation and are left
    // alone.
    ++m_citationGeneration;
}

// For a change of style or of its abbreviations: everything formatted so far is dropped before the
// style is loaded.
void CslStyles::loadSelectedStyle(const QString &styleId)
{
    clearCitations();
    loadEngineStyle(styleId);
}

// Keeps the pending rows, which matters when formatWantedCitations() causes the engine to be made:
// with the pending ids cleared, the answer to that very run would be thrown away. The engine must
// exist already.
void CslStyles::loadEngineStyle(const QString &styleId)
{
    // The id asked for is kept, not that of the resolved parent, because setSelectedStyleId()
    // compares it with the user's choice.
    m_engineStyleId = styleId;
    m_selectedEngine->setShowAccess(m_showAccess);
    const std::optional<StyleInformation> resolved = resolveAlias(m_engineStyleId);
    if (!resolved) {
        if (!m_engineStyleId.isEmpty())
            LOG_STANDARD << "Unable to format with style" << m_engineStyleId << "style not found";
        (void)m_selectedEngine->loadStyle(QString());
        return;
    }
    if (!m_selectedEngine->loadStyle(resolved->fileName, resolved->locale))
        LOG_STANDARD << "style not loaded" << m_engineStyleId << m_selectedEngine->errorMessage();
}

// No value means not formatted yet, while an empty text is an answer, as after a failed run.
// Callers should ask for a citation only in the first case.
std::optional<QString> CslStyles::cachedCitation(const Document::Pointer &document) const
{
    if (!document)
        return std::nullopt;
    const auto text = m_citationCache.constFind(document->uuid());
    if (text == m_citationCache.cend())
        return std::nullopt;
    return *text;
}

void CslStyles::requestCitations(const QList<Document::Pointer> &documents)
{
    for (const Document::Pointer &document : documents) {
        if (!document)
            continue;
        const QString uuid = document->uuid();
        // A document waiting or being formatted is not asked twice, so a view may call this on
        // every repaint.
        if (uuid.isEmpty() || m_citationCache.contains(uuid) || m_pendingUuids.contains(uuid))
            continue;
        m_pendingUuids.insert(uuid);
        m_wantedCitations.append(document);
    }
    if (!m_wantedCitations.isEmpty() && !m_formatTimer->isActive()) {
        // Visible rows come first: the building of engines for recent styles waits until
        // takeEngineResult() finds nothing left to format.
        m_prepareTimer->stop();
        m_formatTimer->start();
    }
}

// To be called when a document changes or goes away. Its text leaves the cache, and its id leaves
// the pending set, so that it can be asked for again straight away.
void CslStyles::forgetCitation(const Document *document)
{
    if (!document)
        return;
    const QString uuid = document->uuid();
    m_citationCache.remove(uuid);
    // A run under way formats the document as it was: its answer must not be kept.
    if (m_pendingUuids.remove(uuid)) {
        for (auto it = m_citationRuns.begin(); it != m_citationRuns.end(); ++it) {
            for (Document::Pointer &pending : it->documents) {
                // The entry is emptied and not removed, because the texts of the answer are
                // matched to the documents by position. Removing the second of three would give
                // the third document the second text.
                if (pending.data() == document)
                    pending.reset();
            }
        }
        m_wantedCitations.removeIf(
            [document](const Document::Pointer &wanted) { return wanted.data() == document; });
    }
}

void CslStyles::formatWantedCitations()
{
    if (m_wantedCitations.isEmpty())
        return;
    // The list is emptied before the engine is called, so rows asked for from now on belong to the
    // next run.
    const QList<Document::Pointer> documents = std::exchange(m_wantedCitations, {});
    CslEngine *engine = selectedEngine();
    const int runId = engine->formatDocuments(documents);
    // An answer is accepted only for a run entered here. The generation is read after
    // selectedEngine() has returned.
    m_citationRuns.insert(runId, { documents, m_citationGeneration });
    // The page formats meanwhile.
    storeRecentStyles();
}

// All the documents form one cluster, and only the bibliography is wanted back. The number
// returned is the registry's own and not the engine's run number; it comes back with
// bibliographyReady().
int CslStyles::requestBibliography(const QList<Document::Pointer> &documents)
{
    const int requestId = m_nextBibliographyRequest++;
    CslEngine::Cluster cluster;
    for (const Document::Pointer &document : documents)
        cluster.items.append({ document, {} });
    const int runId = selectedEngine()->formatClusters({ cluster }, CslEngine::BibliographyOnly);
    m_bibliographyRuns.insert(runId, requestId);
    return requestId;
}

void CslStyles::cancelBibliography(int requestId)
{
    for (auto it = m_bibliographyRuns.begin(); it != m_bibliographyRuns.end(); ++it) {
        if (it.value() != requestId)
            continue;
        // Erasing invalidates the iterator, so the run number is copied first. Once the entry is
        // gone, an answer that still arrives matches nothing and is ignored.
        const int runId = it.key();
        m_bibliographyRuns.erase(it);
        if (m_selectedEngine)
            (void)m_selectedEngine->stopRun(runId);
        return;
    }
}

// Run numbers tell the two kinds of request apart: bibliographies are looked up first, then
// citations. A number in neither table belongs to a cancelled run.
void CslStyles::takeEngineResult(
    int runId, const QStringList &texts, const QString &bibliography, const QString &errorMessage)
{
    if (const auto request = m_bibliographyRuns.constFind(runId);
        request != m_bibliographyRuns.cend()) {
        // The number is copied and the entry erased before the signal, as a receiver may start
        // another bibliography and so change this table.
        const int requestId = *request;
        m_bibliographyRuns.erase(request);
        Q_EMIT bibliographyReady(requestId, bibliography, errorMessage);
        return;
    }
    const auto run = m_citationRuns.constFind(runId);
    if (run == m_citationRuns.cend())
        return;
    const CitationRun finished = *run;
    m_citationRuns.erase(run);
    if (finished.generation != m_citationGeneration)
        return;
    QList<Document::Pointer> ready;
    ready.reserve(finished.documents.size());
    for (int i = 0; i < finished.documents.size(); ++i) {
        const Document::Pointer &document = finished.documents.at(i);
        // Emptied by forgetCitation() while the run was under way.
        if (!document)
            continue;
        const QString uuid = document->uuid();
        // An id no longer pending was forgotten meanwhile, so its text is not kept.
        if (!m_pendingUuids.remove(uuid))
            continue;
        // A failed run leaves the rows empty until the style or the document changes, rather
        // than asking the engine again on every repaint.
        m_citationCache.insert(uuid, texts.value(i));
        ready.append(document);
    }
    if (!errorMessage.isEmpty())
        LOG_STANDARD << "citations not formatted in" << m_engineStyleId << errorMessage;
    // Idle time is counted from the moment when no citation is running or waiting.
    if (m_citationRuns.isEmpty() && m_wantedCitations.isEmpty())
        m_prepareTimer->start();
    // Sent after the cache is filled, so receivers can read each text through cachedCitation().
    if (!ready.isEmpty())
        Q_EMIT citationsReady(ready);
}

// Builds engines ahead of time for the recent styles, so that switching to one of them is quick.
// recentStylesPrepared() follows in any case: after the last style is ready, or from the event
// loop when there is nothing to wait for.
void CslStyles::prepareRecentStyles()
{
    // Without formatting in the window no page is started for them.
    if (m_selectedEngine) {
        // From the back of the list, so the style used last is prepared first. Only files for
        // which the engine accepts the preparation are waited for.
        for (auto id = m_recentStyles.crbegin(); id != m_recentStyles.crend(); ++id) {
            if (const std::optional<StyleInformation> resolved = resolveAlias(*id);
                resolved && m_selectedEngine->prepareStyle(resolved->fileName, resolved->locale))
                m_preparingStyles.append(resolved->fileName);
        }
    }
    if (m_preparingStyles.isEmpty())
        QTimer::singleShot(0, this, &CslStyles::recentStylesPrepared);
}

// For a style likely to be chosen next. It goes ahead of other preparations, and the one foreseen
// before it is withdrawn if nothing else wants it. Without an engine, or for a style that cannot
// be resolved, nothing changes.
void CslStyles::prepareStyle(const QString &id)
{
    if (!m_selectedEngine)
        return;
    const std::optional<StyleInformation> resolved = resolveAlias(id);
    if (!resolved)
        return;
    // A style the pointer rested on only on its way to another is not built: each engine costs
    // the page up to a second, and one of the page's few places for engines.
    const QString previous = std::exchange(m_foreseenStyleId, id);
    const std::optional<StyleInformation> earlier
        = previous.isEmpty() || previous == id ? std::nullopt : resolveAlias(previous);
    // An engine is told apart by file and locale, not by style id. Two journal styles with one
    // parent and one locale share it, so moving from the first to the second must not withdraw it.
    if (earlier && (earlier->fileName != resolved->fileName || earlier->locale != resolved->locale)
        && !m_preparingStyles.contains(earlier->fileName)) {
        // Recent styles are compared after resolving, since a different dependent style in that
        // list may use the same file and locale.
        const bool recent = std::any_of(m_recentStyles.cbegin(), m_recentStyles.cend(),
            [this, &earlier](const QString &recentId) {
                const std::optional<StyleInformation> used = resolveAlias(recentId);
                return used && used->fileName == earlier->fileName
                    && used->locale == earlier->locale;
            });
        if (!recent)
            (void)m_selectedEngine->withdrawPreparation(earlier->fileName, earlier->locale);
    }
    (void)m_selectedEngine->prepareStyle(
        resolved->fileName, resolved->locale, CslEngine::PrepareBeforeOthers);
}
