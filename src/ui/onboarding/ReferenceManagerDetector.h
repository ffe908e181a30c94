#pragma once

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

// Looks in the background for other reference managers whose libraries the first-run wizard can
// offer to take over. The search runs on the global thread pool and never refers to the
// detector: destroying the detector while it runs drops the result, and nothing is emitted.
class ReferenceManagerDetector : public QObject
{
    Q_OBJECT
public:
    struct AppInfo
    {
        QString name;
        QString identifier;
        QStringList formats;
        QString path;
    };

    explicit ReferenceManagerDetector(QObject *parent = nullptr);
    ~ReferenceManagerDetector() override;

    // Starts a search on the global thread pool and returns at once.
    void run();
    // The result of the last search that finished; empty until then.
    QVector<AppInfo> foundApps() const { return m_results; }
    void addExtraApp(const AppInfo &app);

    static QVector<AppInfo> findApps(QVector<AppInfo> extraApps);
    static QVector<AppInfo> findKnownWindowsApps();
    static QVector<AppInfo> findKnownMacApps();
    static QVector<AppInfo> findKnownLinuxApps();
    static QVector<AppInfo> findApplicationsForFileExtension(const QString &extension);

Q_SIGNALS:
    void finished(const QVector<ReferenceManagerDetector::AppInfo> &apps);

private Q_SLOTS:
    void searchFinished();

private:
    QVector<AppInfo> m_extraApps;
    QVector<AppInfo> m_results;
    QFutureWatcher<QVector<AppInfo>> m_watcher;
    QElapsedTimer m_searchTime;
};

Q_DECLARE_METATYPE(ReferenceManagerDetector::AppInfo)

// An entry of the built-in tables of reference managers known on Windows (by name) and on macOS
// (by bundle identifier), with the formats their libraries can be exported in.
struct KnownAppInfo
{
    QString identifier;
    QString name;
    QStringList formats;
};

// Two records name the same application when their names are equal (case counts).
bool isSameApp(
    const ReferenceManagerDetector::AppInfo &a, const ReferenceManagerDetector::AppInfo &b);
QVector<KnownAppInfo> knownWindowsApps();
QVector<KnownAppInfo> knownMacApps();
