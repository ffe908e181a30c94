#pragma once

#include <QByteArray>
#include <QString>

class DataStore;

// The directory of one library below the data directory, for files that lie beside its
// database. Its name is drawn once ("<server host>/<e-mail>-<4 hex digits>"), kept in the
// library's setting ProfileDataDir and used unchanged from then on. A value computed at
// construction; nothing is created on disk until mkpath(). Without a store it names no
// directory: the paths are empty and mkpath() fails.
class ProfileDataDir
{
public:
    explicit ProfileDataDir(DataStore *store);

    QString dirPath() const { return m_dirPath; }
    // dirPath(), "/" and the name, joined as they are.
    QString filePath(const QString &fileName) const;
    // True when the path below the directory exists afterwards.
    bool mkpath(const QString &relativePath) const;

private:
    QString m_name;
    QString m_dirPath;
};

// digits / 2 random bytes as lower-case hexadecimal: one digit fewer for an odd count.
QByteArray randomHexSuffix(int digits);
