#pragma once

#include <QByteArray>
#include <QString>

// The secret that shows a request to the local HTTP server comes from this user: the running
// instance makes a new one at each start and keeps it in a file only the user can read; a second
// start reads it from there and sends it along.
class HttpServerSecret final
{
public:
    // One file per port, in the user's runtime folder (or a private folder of the temporary
    // directory). Empty when no private folder can be had.
    static QString filePath(quint16 port);

    // 256 random bits from the system's generator, as hex.
    static QByteArray generate();

    // Replaces whatever was at path by a new owner-only file.
    [[nodiscard]] static bool write(const QString &path, const QByteArray &secret);

    // Empty when the file is missing, a link, not the user's, readable by others or not hex.
    static QByteArray read(const QString &path);

    // Leaves a file that holds another secret by now: that is a later instance's.
    static void remove(const QString &path, const QByteArray &secret);

    // Where a second start finds the running instance when another program held the port of
    // "General/httpServerPort" and the instance listens on one the system chose: a file beside
    // the secrets, only the user's, holding the port in decimal. Empty as filePath() is.
    static QString portFilePath();
    [[nodiscard]] static bool writePort(quint16 port);
    // 0 when there is no such file, or it is not the user's alone, or holds no port.
    static quint16 readPort();
    // Leaves a file that names another port by now.
    static void removePort(quint16 port);

    // Takes as long for every wrong guess of one length.
    static bool matches(const QByteArray &expected, const QByteArray &given);
};
