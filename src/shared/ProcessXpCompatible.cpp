#include "ProcessXpCompatible.h"

QByteArray ProcessXpCompatible::readAllStandardOutput()
{
    return cleanByteArray(QProcess::readAllStandardOutput());
}

QByteArray ProcessXpCompatible::readAllStandardError()
{
    return cleanByteArray(QProcess::readAllStandardError());
}

QByteArray ProcessXpCompatible::cleanByteArray(const QByteArray &bytes)
{
    QByteArray clean = bytes;
    clean.removeIf([](char c) { return c == '\0'; });
    return clean;
}
