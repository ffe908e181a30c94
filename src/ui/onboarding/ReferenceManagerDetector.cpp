/*
 * Collects reference managers on a pool thread and reports them on the detector's own thread.
 * run() passes a copy of the extra entries to the static findApps(), and the watcher calls
 * searchFinished(), which stores the list and emits it. Extra entries must be added before run()
 * to count in that search.
 */
#include "ReferenceManagerDetector.h"

#include <importExport/zotero/ZoteroImportPlugin.h>

#include <shared/DebugLog.h>
#include <shared/Platform.h>

#include <QMetaType>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using namespace Qt::StringLiterals;

ReferenceManagerDetector::ReferenceManagerDetector(QObject *parent)
    : QObject(parent)
{
    // The spelled-out name lets the signal's argument travel through queued connections, which
    // look the type up by name.
    qRegisterMetaType<QVector<ReferenceManagerDetector::AppInfo>>(
        "QVector<ReferenceManagerDetector::AppInfo>");
    connect(
        &m_watcher, &QFutureWatcherBase::finished, this, &ReferenceManagerDetector::searchFinished);
}

// The watcher goes with us; its report, still queued, goes with it. The task runs on with its
// own copy of the input and its result is discarded.
ReferenceManagerDetector::~ReferenceManagerDetector()
{
    m_watcher.disconnect(this);
}

void ReferenceManagerDetector::run()
{
    m_searchTime.start();
    // A new run() makes the watcher follow the new search, so an earlier one still running is no
    // longer reported.
    m_watcher.setFuture(QtConcurrent::run(
        QThreadPool::globalInstance(), &ReferenceManagerDetector::findApps, m_extraApps));
}

void ReferenceManagerDetector::addExtraApp(const AppInfo &app)
{
    m_extraApps.append(app);
}

// Runs on a pool thread and touches no member, so it needs no lock and may outlive the detector.
QVector<ReferenceManagerDetector::AppInfo> ReferenceManagerDetector::findApps(
    QVector<AppInfo> extraApps)
{
    // The extra entries come first, which gives them precedence when duplicates are removed below.
    QVector<AppInfo> found = std::move(extraApps);
    switch (Platform::operatingSystem()) {
    case Platform::Windows:
        found += findKnownWindowsApps();
        break;
    case Platform::Mac:
        found += findKnownMacApps();
        break;
    default:
        break;
    }

    // Looked up on every platform; an empty path means no database was found and adds no entry.
    const QString zoteroDatabase = ZoteroImportPlugin::findZoteroDatabase();
    if (!zoteroDatabase.isEmpty())
        found.append(AppInfo { u"Zotero"_s, QString(), { u"zotero"_s }, zoteroDatabase });

    // Asked for completeness; what registers for these extensions is not offered.
    for (const QString &extension : { u"bib"_s, u"ris"_s })
        findApplicationsForFileExtension(extension);

    // Keeps the first entry of each name and the order of the rest. An extra entry named "Zotero"
    // thus hides the one found through the database, including its path.
    QVector<AppInfo> unique;
    unique.reserve(found.size());
    for (const AppInfo &app : std::as_const(found)) {
        const bool seen = std::any_of(unique.cbegin(), unique.cend(),
            [&app](const AppInfo &kept) { return isSameApp(kept, app); });
        if (!seen)
            unique.append(app);
    }
    return unique;
}

QVector<ReferenceManagerDetector::AppInfo> ReferenceManagerDetector::findKnownWindowsApps()
{
    return {};
}

QVector<ReferenceManagerDetector::AppInfo> ReferenceManagerDetector::findKnownMacApps()
{
    return {};
}

QVector<ReferenceManagerDetector::AppInfo> ReferenceManagerDetector::findKnownLinuxApps()
{
    return {};
}

QVector<ReferenceManagerDetector::AppInfo> ReferenceManagerDetector::findApplicationsForFileExtension(
    const QString &)
{
    return {};
}

void ReferenceManagerDetector::searchFinished()
{
    // A search dropped from the pool before it ran has no result: it found nothing.
    const QFuture<QVector<AppInfo>> search = m_watcher.future();
    // Stored before the signal goes out, so a receiver that calls foundApps() sees the same list.
    m_results = search.resultCount() > 0 ? search.result() : QVector<AppInfo>();
    LOG_STANDARD << "Reference manager search found" << m_results.size() << "results in"
                 << m_searchTime.elapsed() << "ms";
    Q_EMIT finished(m_results);
}

bool isSameApp(
    const ReferenceManagerDetector::AppInfo &a, const ReferenceManagerDetector::AppInfo &b)
{
    // Identifier, formats and path are not compared, so two installations under one name count as
    // one.
    return a.name == b.name;
}

QVector<KnownAppInfo> knownWindowsApps()
{
    return {
        { QString(), u"Papers"_s, { u"bibtex"_s, u"ris"_s } },
        { QString(), u"EndNote"_s, { u"endnote"_s, u"ris"_s } },
    };
}

// These entries have identifiers but empty names, so isSameApp() would take records built with
// those names for one application.
QVector<KnownAppInfo> knownMacApps()
{
    return {
        { u"com.mekentosj.papers"_s, QString(), { u"bibtex"_s, u"ris"_s } },
        { u"com.mekentosj.papers2"_s, QString(), { u"bibtex"_s, u"ris"_s } },
        { u"com.ThomsonResearchSoft.EndNote"_s, QString(), { u"endnote"_s, u"ris"_s } },
    };
}
