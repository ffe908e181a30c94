#pragma once

#include <QByteArray>

class RandUtils
{
public:
    // count bytes from the system's cryptographically secure source; empty for count <= 0.
    static QByteArray getRandomBytes(int count);
};
