#pragma once

#include <quillery/Version.h>

#include <QString>

// What the program runs on. Branches between platforms test these answers at run time.
// The two flags are set, if at all, while the command line is evaluated at start-up.
class Platform
{
public:
    enum OperatingSystem {
        Unknown = 0,
        Windows = 1,
        Linux = 2,
        Mac = 3,
    };
    enum ByteOrder {
        BigEndian = 0,
        LittleEndian = 1,
    };
    enum Architecture {
        X86 = 1,
    };
    enum DesktopEnvironment {
        Kde4 = 0,
        OtherDesktop = 1,
    };

    static OperatingSystem operatingSystem();
    static QString operatingSystemString();
    static QString operatingSystemString(OperatingSystem os);

    // The system whose look the widgets imitate; the first read fixes the default (Linux).
    static OperatingSystem stylingOperatingSystem();
    static void setStylingOperatingSystem(OperatingSystem os);
    // "linux", "mac", "windows" or "unknown": the prefix of platform-specific resources.
    static QString stylingOperatingSystemIconPrefix();

    // Single-bit look codes: 2 the Linux desktop, 4 a macOS look, 16 the Windows XP look.
    static int guiPlatform();
    static DesktopEnvironment linuxDesktopEnvironment();
    static Architecture architecture();
    static QString architectureString();
    static ByteOrder endianness();
    // The kernel release; empty when it cannot be asked.
    static Version osVersion();
    static QString operatingSystemVersionString();

    static bool isUnixDistroBuild();
    static void setUnixDistroBuild(bool distroBuild);

    // One toolkit warning "<function> is not implemented on this platform." for a feature
    // that this platform lacks; pass the caller's full signature.
    static void warnNotImplemented(const char *function);

private:
    static OperatingSystem m_stylingOperatingSystem;
    static bool m_isUnixDistroBuild;
};
