#pragma once

#include "ThreadSafeLazyInitializer.h"

#include <QString>

// The installation identifier: random, made once per installation and kept in the settings.
class SystemIdentifier
{
public:
    enum Format {
        InstallId = 0,
    };

    // Any other format gives an empty text. Safe from any thread; the value read first in a
    // run stays for the whole run.
    static QString identifier(SystemIdentifier::Format format);
    // Reads the stored identifier, storing a new one first when there is none. The caller owns
    // the result; only the lazy initialiser calls this.
    static QString *generateInstallId();

private:
    static ThreadSafeLazyInitializer<QString> m_installId;
};
