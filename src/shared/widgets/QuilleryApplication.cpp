#include "QuilleryApplication.h"

#include <quillery/StringUtils.h>
#include <quillery/Version.h>

#include <QFileInfo>
#include <QIcon>

using namespace Qt::StringLiterals;

QuilleryApplication::QuilleryApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationIdentity();
    setupApplicationIcons();
    setAttribute(Qt::AA_DontShowIconsInMenus, true);
}

void QuilleryApplication::setApplicationIdentity()
{
    const Version version(QString::fromLatin1(QUILLERY_VERSION));
    QCoreApplication::setOrganizationName(u"Quillery Ltd."_s);
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(QUILLERY_ORGANIZATION_DOMAIN));
    QCoreApplication::setApplicationName(u"Quillery Desktop"_s);
    QCoreApplication::setApplicationVersion(u"%1.%2"_s.arg(version.major()).arg(version.minor()));
}

void QuilleryApplication::setupApplicationIcons()
{
    const QString path = u":/icons/%1x%1/apps/quillerydesktop.png"_s;
    QIcon icon(path.arg(128));
    for (int size : { 64, 48, 32, 22, 16, 8 })
        icon.addFile(path.arg(size), QSize(), QIcon::Normal, QIcon::Off);
    setWindowIcon(icon);
}

QString QuilleryApplication::buildVersion()
{
    return QString::fromLatin1(QUILLERY_BUILD_REVISION);
}

bool QuilleryApplication::isDevelopmentBuild()
{
    return false;
}

QString QuilleryApplication::launcherFilePath()
{
    const QString launcher = StringUtils::fromUtf8(qgetenv("QUILLERY_GENERIC"));
    return launcher.isEmpty() ? applicationFilePath() : launcher;
}

QString QuilleryApplication::launcherDirPath()
{
    return QFileInfo(launcherFilePath()).absolutePath();
}
