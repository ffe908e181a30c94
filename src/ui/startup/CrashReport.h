#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <utility>

class Account;
class CrashHandler;
class Settings;

// The crash report sent after an unclean exit: the tail of the newest log, the newest minidump
// and the settings, the secrets among them redacted. Reads files and databases of the data
// directory; GUI thread, before the library is opened.
class CrashReport final
{
public:
    // The log contributes at most this many bytes from its end.
    static constexpr qint64 MaxLogBytes = 204800;

    // Reads the log, the minidump and the settings now.
    static CrashReport assemble();
    // The bytes sent: log tail, minidump block (when there is a dump), settings block.
    QByteArray data() const;
    // The report for the user to read: the minidump's bytes as a note of their size.
    QString readableText() const;

    // One "<key name>: <value>\n" line per live key, in key order, with the number of checked
    // watched folders after FolderMonitoring_Enabled. Global lines read the registry (defaults
    // included); per-user lines read the store directly and leave out keys it does not hold.
    static QString settingsData(Settings *settings, bool perUser);
    // The per-user lines of the account's library database; empty without one.
    static QString userSettingsData(const Account &account);
    static int checkedFolderCount();
    // Sent as query items with the report; the counts are 0 without a handler.
    static QMap<QString, QString> parameters(const CrashHandler *handler);

    // "sent-report.data" in the data directory.
    static QString keptCopyPath();
    // Replaces the kept copy as a whole, readable by the user alone; false when it could not.
    [[nodiscard]] static bool writeKeptCopy(const QByteArray &report);

private:
    static QByteArray logTail();
    // Header and bytes; both empty without a dump.
    static std::pair<QByteArray, QByteArray> miniDump();

    QByteArray m_logTail;
    QByteArray m_miniDumpHeader;
    QByteArray m_miniDump;
    QByteArray m_settings;
};
