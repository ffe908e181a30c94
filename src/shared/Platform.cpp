#include "Platform.h"

#include "logging.h"

#include <quillery/StringUtils.h>

#include <sys/utsname.h>

using namespace Qt::StringLiterals;

Platform::OperatingSystem Platform::m_stylingOperatingSystem = Platform::Unknown;
bool Platform::m_isUnixDistroBuild = false;

Platform::OperatingSystem Platform::operatingSystem()
{
    return Linux;
}

QString Platform::operatingSystemString()
{
    return operatingSystemString(operatingSystem());
}

QString Platform::operatingSystemString(OperatingSystem os)
{
    switch (os) {
    case Windows:
        return u"Windows"_s;
    case Linux:
        return u"Linux"_s;
    case Mac:
        return u"Mac"_s;
    default:
        return u"Unknown"_s;
    }
}

Platform::OperatingSystem Platform::stylingOperatingSystem()
{
    if (m_stylingOperatingSystem == Unknown)
        m_stylingOperatingSystem = Linux;
    return m_stylingOperatingSystem;
}

void Platform::setStylingOperatingSystem(OperatingSystem os)
{
    m_stylingOperatingSystem = os;
}

QString Platform::stylingOperatingSystemIconPrefix()
{
    return operatingSystemString(stylingOperatingSystem()).toLower();
}

int Platform::guiPlatform()
{
    return 2;
}

Platform::DesktopEnvironment Platform::linuxDesktopEnvironment()
{
    bool isNumber = false;
    // Decimal: the toolkit's reading takes "0x4" as 4 and "010" as 8.
    const int version = qEnvironmentVariable("KDE_SESSION_VERSION").toInt(&isNumber, 10);
    return isNumber && version == 4 ? Kde4 : OtherDesktop;
}

Platform::Architecture Platform::architecture()
{
    return X86;
}

QString Platform::architectureString()
{
    return u"x86"_s;
}

Platform::ByteOrder Platform::endianness()
{
    return LittleEndian;
}

Version Platform::osVersion()
{
    struct utsname name;
    if (uname(&name) != 0)
        return Version();
    return Version(StringUtils::fromUtf8(QByteArray(name.release)));
}

QString Platform::operatingSystemVersionString()
{
    return u"%1-%2"_s.arg(operatingSystemString(), osVersion().toString());
}

bool Platform::isUnixDistroBuild()
{
    return m_isUnixDistroBuild;
}

void Platform::setUnixDistroBuild(bool distroBuild)
{
    m_isUnixDistroBuild = distroBuild;
}

void Platform::warnNotImplemented(const char *function)
{
    // As the toolkit's debug stream used to write it: with a blank after the last word.
    qCWarning(lcShared).noquote().nospace() << function << " is not implemented on this platform. ";
}
