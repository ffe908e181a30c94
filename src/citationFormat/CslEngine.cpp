#include "CslEngine.h"

#include "DocumentToCiteprocJson.h"
#include "JSCitations.h"

#include <localData/AbbreviationsStore.h>
#include <shared/DebugLog.h>
#include <shared/Locations.h>
#include <webSeam/HiddenWebPage.h>
#include <webSeam/WebModule.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtConcurrent>

#include <algorithm>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

QString CslEngine::s_localesDirectory = u"/usr/share/citation-style-language/locales"_s;
int CslEngine::s_nextRunId = 1;
QList<CslEngine::KeptPage> CslEngine::s_keptPages;

namespace {

const QString P24 = u"<p style='margin-left:24pt;text-indent:-24.0pt'>"_s;
const QString P32 = u"<p style='margin-left:32pt;text-indent:-32.0pt'>"_s;
// Loaded pages kept from deleted engines for the next ones.
constexpr qsizetype KeptPagesLimit = 2;
// Up to this many cited documents are converted at once; more a slice at a time.
constexpr qsizetype ConvertedAtOnce = 100;
// Answers up to this many characters are read at once; longer ones on a worker.
constexpr qsizetype AnswerReadAtOnce = 50'000;

QString styleTitle(const QString &text)
{
    QXmlStreamReader xml(text);
    bool inInfo = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"info")
                inInfo = true;
            else if (inInfo && xml.name() == u"title")
                return xml.readElementText().simplified();
        } else if (xml.isEndElement() && xml.name() == u"info") {
            break;
        }
    }
    return {};
}

// Why the text is no style the processor can read, or nothing. The processor formats a file
// that is no well-formed XML as "[NO_PRINTED_FORM]" for every reference, without an error, and
// fails on another document with a message about its own inner parts.
QString styleTextError(const QString &text, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    QXmlStreamReader xml(text);
    bool rootSeen = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && !rootSeen) {
            if (xml.name() != u"style")
                return CslEngine::tr("%1 is not a CSL style.").arg(name);
            rootSeen = true;
        }
    }
    if (xml.hasError() && rootSeen) {
        return CslEngine::tr("The CSL style %1 is damaged: %2 (line %3).")
            .arg(name, xml.errorString())
            .arg(xml.lineNumber());
    }
    if (!rootSeen || xml.hasError())
        return CslEngine::tr("%1 is not a CSL style.").arg(name);
    return {};
}

// The collation the processor sorts by: the program's locale, English for the C locale.
QString collationName()
{
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return u"en-US"_s;
    return locale.bcp47Name();
}

} // namespace

CslEngine::CslEngine(AbbreviationsStore *store, QObject *parent)
    : QObject(parent)
    , m_abbreviationsStore(store)
    , m_bridge(new JSCitations(store, this))
    , m_watchdog(new QTimer(this))
    , m_conversionSlices(new QTimer(this))
{
    m_conversionSlices->setSingleShot(true);
    m_conversionSlices->setInterval(0);
    connect(m_conversionSlices, &QTimer::timeout, this, &CslEngine::convertNextSlice);
    qRegisterMetaType<CslEngine::Result>();
    m_watchdog->setObjectName(u"runWatchdog"_s);
    m_watchdog->setSingleShot(true);
    connect(m_watchdog, &QTimer::timeout, this, &CslEngine::timedOut);
    connect(m_bridge, &JSCitations::pageIsReady, this, &CslEngine::pageReady);
    connect(m_bridge, &JSCitations::runAnswered, this, &CslEngine::takeAnswer);
    connect(m_bridge, &JSCitations::requestSent, this, &CslEngine::startRunWatchdog);
}

CslEngine::~CslEngine()
{
    // After the application, as a process-wide registry's engine goes, the profile has already
    // released the page: it goes with the engine.
    if (!QCoreApplication::instance())
        return;
    // Deleting a loaded web page while others live has been seen to leave the web engine
    // writing into freed memory, at once or later: a loaded page, with the bridge its channel
    // calls, is kept for the next engine instead, which also spares it the page's start.
    m_bridge->dropRequestOnItsWay();
    if (m_page && m_pageReady && s_keptPages.size() < KeptPagesLimit) {
        m_page->disconnect(this);
        m_bridge->disconnect(this);
        m_page->setParent(nullptr);
        m_bridge->setParent(nullptr);
        // Released as the event loop ends, or else as the application goes, before the web
        // engine, whose clean-up was registered before, takes down the profile.
        static bool releaseRegistered = false;
        if (!releaseRegistered && QCoreApplication::instance()) {
            connect(qApp, &QCoreApplication::aboutToQuit, qApp, &CslEngine::releaseKeptPages);
            qAddPostRoutine(&CslEngine::releaseKeptPages);
            releaseRegistered = true;
        }
        s_keptPages.append({ m_page, m_bridge, m_processorVersion });
        return;
    }
    // Any other page goes after the current event, as a dropped one does: the engine may be
    // deleted while the page's channel is handing over an answer. The bridge the channel calls
    // goes after the page.
    if (m_page) {
        m_page->disconnect(this);
        m_page->setParent(nullptr);
        m_page->deleteLater();
    }
    m_bridge->setParent(nullptr);
    m_bridge->deleteLater();
}

void CslEngine::setLocalesDirectory(const QString &directory)
{
    s_localesDirectory = directory;
}

void CslEngine::releaseKeptPages()
{
    for (const KeptPage &kept : std::exchange(s_keptPages, {})) {
        delete kept.page.data();
        delete kept.bridge.data();
    }
}

bool CslEngine::takeKeptPage()
{
    for (qsizetype i = s_keptPages.size() - 1; i >= 0; --i) {
        if (!s_keptPages.at(i).page)
            continue;
        const KeptPage kept = s_keptPages.takeAt(i);
        // A kept page whose process has ended formats nothing.
        if (!kept.bridge || !kept.page->isAlive()) {
            kept.page->deleteLater();
            continue;
        }
        // The kept bridge replaces this engine's own, which no channel knows.
        delete m_bridge;
        m_bridge = kept.bridge;
        m_bridge->setParent(this);
        m_bridge->setAbbreviationsStore(m_abbreviationsStore);
        connect(m_bridge, &JSCitations::pageIsReady, this, &CslEngine::pageReady);
        connect(m_bridge, &JSCitations::runAnswered, this, &CslEngine::takeAnswer);
        connect(m_bridge, &JSCitations::requestSent, this, &CslEngine::startRunWatchdog);
        m_page = kept.page;
        m_page->setParent(this);
        connect(m_page, &HiddenWebPage::processEnded, this, &CslEngine::pageProcessEnded);
        m_pageReady = true;
        m_localesSent = false;
        // The processor's engines in the page were built for another engine's abbreviations.
        m_resetPageEngines = true;
        m_loadedStatus = Loaded;
        m_processorVersion = kept.processorVersion;
        if (!m_loadedOnce) {
            QTimer::singleShot(0, this, [this] {
                if (!std::exchange(m_loadedOnce, true))
                    Q_EMIT styleEngineLoaded();
            });
        }
        return true;
    }
    return false;
}

void CslEngine::setAbbreviationsStore(AbbreviationsStore *store)
{
    m_abbreviationsStore = store;
    m_bridge->setAbbreviationsStore(store);
}

QVariantMap CslEngine::localeTexts()
{
    static QHash<QString, QVariantMap> read;
    const auto known = read.constFind(s_localesDirectory);
    if (known != read.cend())
        return known.value();
    QVariantMap map;
    const QDir directory(s_localesDirectory);
    const QStringList files = directory.entryList({ u"locales-*.xml"_s }, QDir::Files);
    for (const QString &name : files) {
        QFile file(directory.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString text = QString::fromUtf8(file.readAll());
        if (text.startsWith(QChar(0xfeff)))
            text.remove(0, 1);
        map.insert(name.mid(8, name.size() - 12), text);
    }
    if (map.isEmpty())
        LOG_STANDARD << "no CSL locales in" << s_localesDirectory;
    read.insert(s_localesDirectory, map);
    return map;
}

QString CslEngine::styleFileError(const QString &path)
{
    QString error;
    const QString text = readStyleText(path, &error);
    return error.isEmpty() ? styleTextError(text, path) : error;
}

QString CslEngine::readStyleText(const QString &path, QString *errorMessage)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorMessage)
            *errorMessage = tr("Cannot open CSL file %1").arg(path);
        return {};
    }
    // Decoded as the style list's XML reader decodes it: by its byte-order mark (or the first
    // character's width), else by the encoding its declaration names, else as UTF-8. A style
    // saved in UTF-16 read as UTF-8 was no style at all, after the list had taken it.
    const QByteArray bytes = file.readAll();
    std::optional<QStringConverter::Encoding> encoding
        = QStringConverter::encodingForData(bytes, u'<');
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    if (!encoding) {
        static const QRegularExpression declaration(
            uR"(^<\?xml[^>]*\sencoding\s*=\s*["']([A-Za-z][A-Za-z0-9._-]*)["'])"_s);
        const QRegularExpressionMatch match
            = declaration.match(QString::fromLatin1(bytes.left(200)));
        if (match.hasMatch()) {
            QStringDecoder declared(match.captured(1).toLatin1().constData());
            if (declared.isValid())
                decoder = std::move(declared);
        }
    }
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    return text;
}

bool CslEngine::loadStyle(const QString &path, const QString &locale)
{
    m_fileName = path;
    m_errorMessage.clear();
    m_styleText = readStyleText(path, &m_errorMessage);
    m_title = styleTitle(m_styleText);
    m_locale = locale;
    if (m_errorMessage.isEmpty())
        m_errorMessage = styleTextError(m_styleText, path);
    m_styleKey = styleKey(m_styleText, locale);
    if (!m_errorMessage.isEmpty()) {
        LOG_STANDARD << "style not loaded" << path << m_errorMessage;
        // Runs then fail with the message, rather than format in a style that is none.
        m_styleText.clear();
        return false;
    }
    ensurePage();
    return true;
}

QString CslEngine::styleKey(const QString &styleText, const QString &locale)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((styleText + u'\n' + locale).toUtf8(), QCryptographicHash::Sha1)
            .toHex());
}

bool CslEngine::prepareStyle(const QString &path, const QString &locale, PrepareOrder order)
{
    QString error;
    const QString text = readStyleText(path, &error);
    if (error.isEmpty())
        error = styleTextError(text, path);
    if (!error.isEmpty()) {
        LOG_STANDARD << "style not prepared" << path << error;
        return false;
    }
    const QString key = styleKey(text, locale);
    const auto sameStyle = [&key](const Run &queued) {
        return queued.request.value(u"styleKey"_s).toString() == key;
    };
    if (order == PrepareBeforeOthers) {
        // Waiting to be built: it moves ahead of the others and answers once, when built.
        const auto waiting = std::find_if(m_queue.begin() + (m_current != 0 ? 1 : 0), m_queue.end(),
            [&sameStyle](const Run &queued) { return queued.prepare && sameStyle(queued); });
        if (waiting != m_queue.end()) {
            Run run = std::move(*waiting);
            m_queue.erase(waiting);
            m_queue.insert(firstPrepareIndex(), std::move(run));
            return true;
        }
    }
    const bool asked
        = m_builtStyles.contains(key) || std::any_of(m_queue.cbegin(), m_queue.cend(), sameStyle);
    if (asked) {
        QTimer::singleShot(0, this, [this, path] { Q_EMIT stylePrepared(path, QString()); });
        return true;
    }
    Run run;
    run.prepare = true;
    run.preparedPath = path;
    run.request = { { u"styleKey"_s, key }, { u"style"_s, text },
        { u"collation"_s, collationName() }, { u"prepare"_s, true } };
    if (!locale.isEmpty())
        run.request.insert(u"lang"_s, locale);
    (void)enqueue(std::move(run), order);
    return true;
}

bool CslEngine::cancelRun(int runId)
{
    if (runId == m_current)
        return false;
    if (m_queue.removeIf([runId](const Run &run) { return run.id == runId; }) == 0)
        return false;
    // The run taken back may have been the one being converted that held the ready ones back.
    sendNextRun();
    return true;
}

bool CslEngine::stopRun(int runId)
{
    if (!isCurrentRun(runId))
        return cancelRun(runId);
    LOG_STANDARD << "formatting run" << runId << "stopped in the page; the page is made anew";
    m_watchdog->stop();
    dropPage();
    m_current = 0;
    m_queue.removeFirst();
    if (!m_queue.isEmpty())
        ensurePage();
    return true;
}

bool CslEngine::withdrawPreparation(const QString &path, const QString &locale)
{
    return m_queue.removeIf([this, &path, &locale](const Run &run) {
        return run.prepare && run.id != m_current && run.preparedPath == path
            && run.request.value(u"lang"_s).toString() == locale;
    }) > 0;
}

QVariantMap CslEngine::baseRequest() const
{
    QVariantMap request { { u"styleKey"_s, m_styleKey }, { u"style"_s, m_styleText },
        { u"collation"_s, collationName() } };
    if (!m_locale.isEmpty())
        request.insert(u"lang"_s, m_locale);
    return request;
}

QVariantMap CslEngine::abbreviationsFor(const QVariantMap &items) const
{
    if (!m_abbreviationsStore)
        return {};
    QVariantMap titles;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        const QString publication = it->toMap().value(u"container-title"_s).toString();
        if (publication.isEmpty() || titles.contains(publication))
            continue;
        const QString abbreviation = m_abbreviationsStore->abbreviationOrPublication(publication);
        if (!abbreviation.isEmpty() && abbreviation != publication)
            titles.insert(publication, abbreviation);
    }
    if (titles.isEmpty())
        return {};
    return { { u"container-title"_s, titles } };
}

struct CslEngine::Conversion
{
    QList<Cluster> clusters;
    bool bibliographyOnly = false;
    // Where the conversion goes on: the cluster, its next item and that item's number.
    qsizetype cluster = 0;
    qsizetype item = 0;
    int number = 1;
    QVariantMap items;
    QHash<Document *, int> itemNumbers;
    QVariantList clusterList;
    QList<bool> missing;
    // Of the cluster under way.
    QString citationId;
    QVariantList citationItems;
    bool clusterMissing = false;
};

bool CslEngine::convertSome(Conversion &conversion, const QDeadlineTimer &deadline) const
{
    while (conversion.cluster < conversion.clusters.size()) {
        const Cluster &cluster = conversion.clusters.at(conversion.cluster);
        if (conversion.item == 0) {
            conversion.citationId = u"CITATION-%1"_s.arg(conversion.cluster);
            conversion.citationItems.clear();
            conversion.clusterMissing = false;
        }
        while (conversion.item < cluster.items.size()) {
            const CitationItem &cited = cluster.items.at(conversion.item);
            const QString id = u"ITEM-%1"_s.arg(conversion.number);
            int number = conversion.number;
            if (cited.document) {
                // A document cited again is converted and sent once, under its first number.
                const auto known = conversion.itemNumbers.constFind(cited.document.data());
                if (known != conversion.itemNumbers.cend()) {
                    number = known.value();
                } else {
                    conversion.items.insert(id,
                        cited.itemData.isEmpty()
                            ? DocumentToCiteprocJson::convert(cited.document, id, m_showAccess)
                            : DocumentToCiteprocJson::convert(
                                cited.document, cited.itemData, id, m_showAccess));
                    conversion.itemNumbers.insert(cited.document.data(), number);
                }
            } else {
                Document::Pointer placeholder = Document::create(QString());
                placeholder->setFieldValue(
                    Document::TitleField, DocumentToCiteprocJson::documentNotInLibrary());
                placeholder->setAuthors({ { DocumentToCiteprocJson::documentNotInLibrary() } });
                conversion.items.insert(
                    id, DocumentToCiteprocJson::convert(placeholder, id, false));
                conversion.citationId += JSCitations::documentNotInLibrary;
                conversion.clusterMissing = true;
            }
            QVariantMap item = cited.properties;
            item.remove(u"itemData"_s);
            item.insert(u"id"_s, u"ITEM-%1"_s.arg(number));
            conversion.citationItems.append(item);
            ++conversion.number;
            ++conversion.item;
            if (deadline.hasExpired())
                return false;
        }
        conversion.missing.append(conversion.clusterMissing);
        conversion.clusterList.append(QVariantMap { { u"citationId"_s, conversion.citationId },
            { u"citationItems"_s, std::exchange(conversion.citationItems, {}) },
            { u"properties"_s, QVariantMap { { u"noteIndex"_s, cluster.noteIndex } } } });
        ++conversion.cluster;
        conversion.item = 0;
    }
    return true;
}

void CslEngine::finishConversion(Run &run) const
{
    const std::shared_ptr<Conversion> conversion = std::exchange(run.conversion, nullptr);
    run.missing = conversion->missing;
    run.request.insert(u"abbreviations"_s, abbreviationsFor(conversion->items));
    run.request.insert(u"items"_s, conversion->items);
    run.request.insert(u"clusters"_s, conversion->clusterList);
    run.request.insert(u"bibliographyOnly"_s, conversion->bibliographyOnly);
    if (applicationDebugLog()->logLevel() >= DebugLog::Verbose) {
        QStringList clusterTexts;
        for (const QVariant &cluster : std::as_const(conversion->clusterList))
            clusterTexts.append(DocumentToCiteprocJson::serialize(cluster.toMap()));
        const QStringList record = citeprocTestRecord(run.request.value(u"style"_s).toString(),
            DocumentToCiteprocJson::serialize(conversion->items), clusterTexts);
        for (const QString &entry : record)
            LOG_VERBOSE << entry;
    }
}

void CslEngine::convertNextSlice()
{
    const auto hasConversion = [](const Run &run) { return run.conversion != nullptr; };
    const auto converting = std::find_if(m_queue.begin(), m_queue.end(), hasConversion);
    if (converting == m_queue.end())
        return;
    if (convertSome(*converting->conversion, QDeadlineTimer(m_conversionSliceMs))) {
        finishConversion(*converting);
        sendNextRun();
    }
    if (std::any_of(m_queue.cbegin(), m_queue.cend(), hasConversion))
        m_conversionSlices->start();
}

int CslEngine::formatClusters(
    const QList<Cluster> &clusters, OutputOptions options, const QString &separator)
{
    Run run;
    run.separator = separator;
    run.expectedTexts = options.testFlag(BibliographyOnly) ? 0 : int(clusters.size());
    // The style is the one loaded now, however long the conversion takes.
    run.request = baseRequest();
    run.conversion = std::make_shared<Conversion>();
    run.conversion->clusters = clusters;
    run.conversion->bibliographyOnly = options.testFlag(BibliographyOnly);
    qsizetype count = 0;
    for (const Cluster &cluster : clusters)
        count += cluster.items.size();
    // A thousand documents take longer than a frame to convert: they are converted in slices,
    // each in its own turn of the event loop.
    if (count > ConvertedAtOnce) {
        m_conversionSlices->start();
    } else {
        convertSome(*run.conversion, QDeadlineTimer(QDeadlineTimer::Forever));
        finishConversion(run);
    }
    return enqueue(std::move(run));
}

int CslEngine::formatDocuments(const QList<Document::Pointer> &documents)
{
    Run run;
    run.eachDocument = true;
    run.separator = u"<p>"_s;
    run.expectedTexts = int(documents.size());
    const QVariantMap items = DocumentToCiteprocJson::convert(documents, m_showAccess);
    run.request = baseRequest();
    run.request.insert(u"abbreviations"_s, abbreviationsFor(items));
    run.request.insert(u"items"_s, items);
    QStringList ids;
    ids.reserve(documents.size());
    for (int i = 1; i <= documents.size(); ++i)
        ids.append(u"ITEM-%1"_s.arg(i));
    run.request.insert(u"each"_s, ids);
    return enqueue(std::move(run));
}

qsizetype CslEngine::firstPrepareIndex() const
{
    // Only the run in the page stays ahead of whatever is put first.
    for (qsizetype i = m_current != 0 ? 1 : 0; i < m_queue.size(); ++i) {
        if (m_queue.at(i).prepare)
            return i;
    }
    return m_queue.size();
}

int CslEngine::enqueue(Run run, PrepareOrder order)
{
    run.id = s_nextRunId++;
    const int id = run.id;
    if (!run.prepare && m_styleText.isEmpty()) {
        const QString message
            = m_errorMessage.isEmpty() ? tr("No citation style is loaded.") : m_errorMessage;
        QTimer::singleShot(0, this, [this, run, message] { fail(run, message); });
        return id;
    }
    // The processor falls back on the American English locale for whatever a style's own
    // lacks; without it every reference failed with a message about the processor's inner
    // parts.
    if (!run.prepare && !localeTexts().contains(u"en-US"_s)) {
        const QString message
            = tr("Citations cannot be formatted: the citation style locales are missing from %1.")
                  .arg(QDir::toNativeSeparators(s_localesDirectory));
        QTimer::singleShot(0, this, [this, run, message] { fail(run, message); });
        return id;
    }
    // Formatting goes before the engines built ahead of time; only the run in the page stays
    // ahead of it.
    const bool first = !run.prepare || order == PrepareBeforeOthers;
    m_queue.insert(first ? firstPrepareIndex() : m_queue.size(), std::move(run));
    ensurePage();
    if (m_pageReady && m_current == 0)
        sendNextRun();
    return id;
}

void CslEngine::ensurePage()
{
    if (m_page)
        return;
    const QString directory = Locations::findDirectory(u"citeproc-js"_s);
    const QString mainPage = directory + u"/main.html"_s;
    const bool pageFound = !directory.isEmpty() && QFileInfo::exists(mainPage)
        && QFileInfo::exists(directory + u"/citeproc_commonjs.js"_s);
    if (!pageFound)
        LOG_STANDARD << "citeproc-js page missing in" << directory;
    else if (takeKeptPage())
        return;
    // Without the web module there is no page to run the processor in (logged by the module).
    WebModule *module = pageFound ? WebModule::instance() : nullptr;
    if (!module) {
        m_loadedStatus = LoadFailed;
        m_loadError = tr("Failed to load citeproc-js engine");
        m_errorMessage = m_loadError;
        const QList<Run> queued = std::exchange(m_queue, {});
        for (const Run &run : queued)
            QTimer::singleShot(0, this, [this, run] { fail(run, m_loadError); });
        return;
    }
    m_page = module->createHiddenPage(this);
    connect(m_page, &HiddenWebPage::processEnded, this, &CslEngine::pageProcessEnded);
    m_pageReady = false;
    m_localesSent = false;
    m_loadedStatus = Loading;
    m_page->load(QUrl::fromLocalFile(mainPage), { { u"QuilleryDesktop"_s, m_bridge } });
    // The page has the same time to load as a run has to answer.
    m_watchdog->start(m_runTimeoutMs);
}

void CslEngine::dropPage()
{
    m_bridge->dropRequestOnItsWay();
    if (m_page) {
        m_page->disconnect(this);
        m_page->deleteLater();
    }
    m_page = nullptr;
    m_pageReady = false;
    m_localesSent = false;
    m_builtStyles.clear();
    m_loadedStatus = NotLoaded;
}

void CslEngine::pageReady(const QString &version)
{
    m_watchdog->stop();
    m_pageReady = true;
    m_loadedStatus = Loaded;
    m_processorVersion = u"citeproc-js-%1"_s.arg(version);
    const QPointer<CslEngine> alive(this);
    if (!std::exchange(m_loadedOnce, true))
        Q_EMIT styleEngineLoaded();
    // A slot may have deleted the engine.
    if (alive)
        sendNextRun();
}

void CslEngine::sendNextRun()
{
    if (!m_pageReady || m_current != 0 || m_queue.isEmpty() || m_queue.first().conversion)
        return;
    Run &run = m_queue.first();
    m_current = run.id;
    QVariantMap request = run.request;
    if (m_builtStyles.contains(request.value(u"styleKey"_s).toString()))
        request.remove(u"style"_s);
    if (std::exchange(m_resetPageEngines, false))
        request.insert(u"resetEngines"_s, true);
    if (!m_localesSent) {
        // The page reads the locales an engine needs from their files when it first needs
        // them; it gets their texts only when it cannot.
        const QVariantMap texts = localeTexts();
        request.insert(u"localeNames"_s, QStringList(texts.keys()));
        request.insert(u"localesUrl"_s,
            QUrl::fromLocalFile(QDir(s_localesDirectory).absolutePath() + u'/').toString());
        if (m_sendLocaleTexts)
            request.insert(u"locales"_s, texts);
        m_localesSent = true;
    }
    m_page->setDebugInformation(u"CSL Style:%1"_s.arg(m_title));
    m_page->clearJavaScriptErrors();
    // The request travels as data, in one crossing, never as script text.
    // The page's time to answer starts once the request has gone: the text of a large one is
    // written on a pool first, and may wait there behind the text of another.
    m_watchdog->stop();
    m_bridge->requestRun(run.id, request);
}

void CslEngine::startRunWatchdog(int runId)
{
    if (runId != m_current)
        return;
    // The processor's time grows with the references and citations of a run: a document of
    // three thousand notes took most of a minute, and one a little larger failed as a page
    // that did not answer. Each thousand of them adds the time a small run has.
    qint64 size = 0;
    if (!m_queue.isEmpty() && m_queue.first().id == runId) {
        const QVariantMap &request = m_queue.first().request;
        size = request.value(u"items"_s).toMap().size()
            + request.value(u"clusters"_s).toList().size();
    }
    const qint64 timeout = qint64(m_runTimeoutMs) + qint64(m_runTimeoutMs) * size / 1000;
    m_watchdog->start(int(std::min<qint64>(timeout, std::numeric_limits<int>::max())));
}

bool CslEngine::isCurrentRun(int runId) const
{
    return runId == m_current && !m_queue.isEmpty() && m_queue.first().id == runId;
}

void CslEngine::takeAnswer(int runId, const QStringList &answerParts)
{
    if (!isCurrentRun(runId))
        return;
    Run shape = m_queue.first();
    shape.request.clear();
    qsizetype length = 0;
    for (const QString &part : answerParts)
        length += part.size();
    if (length <= AnswerReadAtOnce) {
        finishAnsweredRun(runId, readAnswer(shape, answerParts));
        return;
    }
    // Reading the answer to a thousand documents takes the window's thread tens of
    // milliseconds: the text is read, and freed, on the worker that writes requests.
    m_watchdog->stop();
    auto *watcher = new QFutureWatcher<Answer>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, runId] {
        watcher->deleteLater();
        finishAnsweredRun(runId, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(
        JSCitations::requestTextPool(), &CslEngine::readAnswer, shape, answerParts));
}

CslEngine::Answer CslEngine::readAnswer(const Run &run, const QStringList &answerParts)
{
    QJsonParseError parseError;
    const QJsonDocument document
        = QJsonDocument::fromJson(answerParts.join(QString()).toUtf8(), &parseError);
    Answer read;
    read.result.runId = run.id;
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        read.error = u"the answer is no JSON object: "_s + parseError.errorString();
        read.result.errorMessage = tr("JavaScript error found:\n") + u'\n' + read.error;
        return read;
    }
    const QVariantMap answer = document.object().toVariantMap();
    read.needStyle = answer.value(u"needStyle"_s).toBool();
    read.needLocales = answer.value(u"needLocales"_s).toBool();
    read.styleBuilt = answer.value(u"styleBuilt"_s).toBool();
    read.droppedStyles = answer.value(u"droppedStyles"_s).toStringList();
    read.error = answer.value(u"error"_s).toString();
    if (read.needStyle || run.prepare)
        return read;
    Result &result = read.result;
    if (!read.error.isEmpty()) {
        result.errorMessage = tr("JavaScript error found:\n") + u'\n' + read.error;
    } else if (run.eachDocument) {
        const QVariantList each = answer.value(u"each"_s).toList();
        if (each.size() != run.expectedTexts) {
            result.errorMessage = tr("The citation processor answered %1 of %2 references.")
                                      .arg(each.size())
                                      .arg(run.expectedTexts);
        } else {
            QStringList failures;
            for (const QVariant &value : each) {
                const QVariantMap entry = value.toMap();
                if (entry.contains(u"error"_s)) {
                    failures.append(entry.value(u"error"_s).toString());
                    result.citations.append(QString());
                    continue;
                }
                result.citations.append(referenceText(entry.value(u"entries"_s).toStringList(),
                    entry.value(u"noBibliography"_s).toBool(),
                    entry.value(u"hangingIndent"_s).toBool(), run.separator));
            }
            if (!failures.isEmpty()) {
                result.errorMessage = tr("%1 of %2 references could not be formatted.")
                                          .arg(failures.size())
                                          .arg(run.expectedTexts)
                    + u'\n' + failures.first();
            }
        }
    } else {
        const QStringList citations = answer.value(u"citations"_s).toStringList();
        if (citations.size() != run.expectedTexts) {
            result.errorMessage = tr("The citation processor answered %1 of %2 citations.")
                                      .arg(citations.size())
                                      .arg(run.expectedTexts);
        } else {
            QStringList entries = answer.value(u"bibliography"_s).toStringList();
            // A style without a bibliography lists its citations instead, placeholders
            // included: what the processor made of a missing document is no reference.
            const bool citationsAsEntries = !answer.value(u"hasBibliography"_s).toBool()
                && entries.size() == citations.size();
            for (int i = 0; i < citations.size(); ++i) {
                if (!run.missing.value(i)) {
                    result.citations.append(decodeCharacterReferences(citations.at(i)));
                    continue;
                }
                result.citations.append(DocumentToCiteprocJson::documentNotInLibrary());
                if (citationsAsEntries)
                    entries[i] = DocumentToCiteprocJson::documentNotInLibrary();
            }
            result.bibliography = bibliographyText(
                entries, answer.value(u"hangingIndent"_s).toBool(), run.separator);
        }
    }
    // Documents formatted alone keep their texts when only some of them failed.
    if (!result.ok() && (!run.eachDocument || result.citations.size() != run.expectedTexts)) {
        result.citations.clear();
        result.bibliography.clear();
    }
    return read;
}

void CslEngine::finishAnsweredRun(int runId, Answer answer)
{
    // An answer read on the pool comes back turns later, when its run may be over or gone.
    if (!isCurrentRun(runId))
        return;
    m_watchdog->stop();
    for (const QString &dropped : std::as_const(answer.droppedStyles))
        m_builtStyles.remove(dropped);
    const QString key = m_queue.first().request.value(u"styleKey"_s).toString();
    if (answer.needStyle) {
        // The page let the style's engine go: the run goes again with the style.
        m_builtStyles.remove(key);
        m_current = 0;
        sendNextRun();
        return;
    }
    if (answer.needLocales && !m_sendLocaleTexts) {
        LOG_STANDARD << "the citation page cannot read the locales in" << s_localesDirectory
                     << "; they are sent to it";
        m_sendLocaleTexts = true;
        m_localesSent = false;
        m_current = 0;
        sendNextRun();
        return;
    }
    Run run = m_queue.takeFirst();
    m_current = 0;
    // The request of a thousand documents takes tens of milliseconds to free: the pool does it.
    QThreadPool::globalInstance()->start([request = std::exchange(run.request, {})] {});
    if (answer.styleBuilt)
        m_builtStyles.insert(key);
    const QPointer<CslEngine> alive(this);
    if (run.prepare) {
        if (!answer.error.isEmpty())
            LOG_STANDARD << "style not prepared" << run.preparedPath << answer.error;
        Q_EMIT stylePrepared(run.preparedPath, answer.error);
        if (alive)
            sendNextRun();
        return;
    }
    const Result result = std::move(answer.result);
    if (!result.ok())
        LOG_STANDARD << "formatting failed in" << m_fileName << result.errorMessage;
    m_errorMessage = result.errorMessage;
    Q_EMIT runFinished(result);
    // A slot may have deleted the engine.
    if (alive)
        sendNextRun();
}

void CslEngine::fail(const Run &run, const QString &message)
{
    if (run.prepare) {
        Q_EMIT stylePrepared(run.preparedPath, message);
        return;
    }
    m_errorMessage = message;
    Result result;
    result.runId = run.id;
    result.errorMessage = message;
    Q_EMIT runFinished(result);
}

void CslEngine::failLoading()
{
    dropPage();
    m_loadedStatus = LoadFailed;
    const QList<Run> queued = std::exchange(m_queue, {});
    m_current = 0;
    const QPointer<CslEngine> alive(this);
    for (const Run &run : queued) {
        if (!alive)
            return;
        fail(run, tr("Failed to load citeproc-js engine"));
    }
}

void CslEngine::pageProcessEnded()
{
    m_watchdog->stop();
    if (!m_pageReady) {
        LOG_STANDARD << "the citeproc-js page's process ended while it loaded";
        failLoading();
        return;
    }
    // Without this every run would wait for its time limit in a page that is gone.
    LOG_STANDARD << "the citeproc-js page's process ended; the page is made anew";
    const int sent = m_current;
    dropPage();
    m_current = 0;
    if (sent != 0 && !m_queue.isEmpty() && m_queue.first().id == sent) {
        const Run run = m_queue.takeFirst();
        const QPointer<CslEngine> alive(this);
        fail(run, tr("The citation page stopped while it formatted."));
        if (!alive)
            return;
    }
    if (!m_queue.isEmpty())
        ensurePage();
}

void CslEngine::timedOut()
{
    if (!m_pageReady) {
        LOG_STANDARD << "citeproc-js page did not load within" << m_runTimeoutMs << "ms";
        failLoading();
        return;
    }
    LOG_STANDARD << "formatting run" << m_current << "not answered within" << m_watchdog->interval()
                 << "ms; the page is made anew";
    dropPage();
    m_current = 0;
    if (!m_queue.isEmpty()) {
        const Run run = m_queue.takeFirst();
        const QPointer<CslEngine> alive(this);
        fail(run,
            tr("The citation style did not answer within %1 seconds.")
                .arg(m_watchdog->interval() / 1000));
        if (!alive)
            return;
    }
    if (!m_queue.isEmpty())
        ensurePage();
}

QStringList CslEngine::citeprocTestRecord(
    const QString &styleText, const QString &json, const QStringList &clusterTexts)
{
    // The items object's members as the array a unit test takes.
    const QVariantMap items = QJsonDocument::fromJson(json.toUtf8()).object().toVariantMap();
    QStringList itemTexts;
    itemTexts.reserve(items.size());
    for (const QVariant &item : items)
        itemTexts.append(DocumentToCiteprocJson::serialize(item.toMap()));
    const QString input = itemTexts.join(u",\n"_s);
    QStringList citations;
    citations.reserve(clusterTexts.size());
    for (const QString &cluster : clusterTexts)
        citations.append(u'[' + cluster + u']');
    return { u">>===== MODE =====>>"_s, u"bibliography"_s, u"<<===== MODE =====<<"_s,
        u">>===== RESULT =====>>"_s, u"unknown at the time of writing it"_s,
        u"<<===== RESULT =====<<"_s, u">>===== CSL =====>>"_s, styleText, u"<<===== CSL =====<<"_s,
        u">>===== CITATIONS =====>>"_s, u'[' + citations.join(u',') + u']',
        u"<<===== CITATIONS =====<<"_s, u">>===== INPUT =====>>"_s, u"[\n"_s + input + u"\n]"_s,
        u"<<===== INPUT =====<<"_s };
}

QString CslEngine::bibliographyText(
    const QStringList &entries, bool hangingIndent, const QString &separator)
{
    return rewriteBibliographyMarkers(JSCitations::bibliography(entries, hangingIndent, separator));
}

QString CslEngine::referenceText(
    const QStringList &entries, bool noBibliography, bool hangingIndent, const QString &separator)
{
    return noBibliography ? decodeCharacterReferences(entries.join(QString()))
                          : bibliographyText(entries, hangingIndent, separator);
}

QString CslEngine::decodeCharacterReferences(const QString &text)
{
    static const QRegularExpression reference(u"&#([0-9]+);"_s);
    QString decoded;
    decoded.reserve(text.size());
    qsizetype last = 0;
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        bool ok = false;
        const uint code = match.capturedView(1).toUInt(&ok);
        decoded += QStringView(text).mid(last, match.capturedStart() - last);
        // Markup characters stay encoded: the text is HTML.
        if (!ok || code == '&' || code == '<' || code == '>' || code > 0xffff)
            decoded += match.capturedView();
        else
            decoded += QChar(char16_t(code));
        last = match.capturedEnd();
    }
    decoded += QStringView(text).mid(last);
    return decoded;
}

QString CslEngine::rewriteBibliographyMarkers(const QString &bibliography)
{
    QString text = bibliography;
    const auto rewrite = [&text](const QString &marker, const QString &paragraph) {
        text.replace(u"<p>"_s, u"</p>"_s + paragraph);
        text.replace(u"<%1>"_s.arg(marker), paragraph);
        text.replace(u"</%1>"_s.arg(marker), u"</p>"_s);
    };
    if (text.contains(u"<hanging-indent>"_s)) {
        rewrite(u"hanging-indent"_s, P24);
    } else if (text.contains(u"<hanging-indent-field-align>"_s)) {
        rewrite(u"hanging-indent-field-align"_s, P24);
    } else if (text.contains(u"<second-field-align>"_s)) {
        text.replace(u"<p>"_s, u"</p>"_s + P32);
        text.replace(u"<second-field-align>"_s, P32);
        text.replace(u"</second-field-align> "_s, u"</second-field-align>"_s);
        text.replace(u"</second-field-align>"_s, u"<span style='mso-tab-count:1'> </span>"_s);
    }
    return text;
}
