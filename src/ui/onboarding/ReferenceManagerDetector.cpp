#include "ReferenceManagerDetector.h"

// Placeholder until the detector lands: it finds nothing.

ReferenceManagerDetector::ReferenceManagerDetector(QObject *parent)
    : QObject(parent)
{
}

ReferenceManagerDetector::~ReferenceManagerDetector() = default;

void ReferenceManagerDetector::run() { }

void ReferenceManagerDetector::addExtraApp(const AppInfo &app)
{
    m_extraApps.append(app);
}

QVector<ReferenceManagerDetector::AppInfo> ReferenceManagerDetector::findApps(
    QVector<AppInfo> extraApps)
{
    return extraApps;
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

void ReferenceManagerDetector::searchFinished() { }
