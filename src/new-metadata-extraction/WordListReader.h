#pragma once

#include <QSet>
#include <QString>

class QIODevice;

// Reads a word list: UTF-8, one word a line; empty lines and lines starting with "#" are skipped,
// and line ends of either convention (LF or CR LF) are not part of the word.
class WordListReader
{
public:
    // An empty set, logged, when the file cannot be opened.
    static QSet<QString> read(const QString &path);
    // Reads the device from its current position to its end.
    static QSet<QString> read(QIODevice *device);
};
