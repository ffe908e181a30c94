/*
 * Collects evidence about the last run as separate blocks and joins them in a fixed order: log
 * tail, minidump with its header, settings. assemble() reads everything once into byte arrays, so
 * data() and readableText() show the same snapshot even if the files change later. A log, dump or
 * library database that cannot be opened leaves its part empty instead of failing the report. One
 * routine writes the settings lines twice, over the global settings and over the account's
 * database, which is opened just for that. The query parameters and the kept copy stand apart from
 * the assembled members.
 */
#include "CrashReport.h"

#include <shared/Account.h>
#include <shared/BreakpadCrashHandler.h>
#include <shared/CrashHandler.h>
#include <shared/DatabaseSettingStore.h>
#include <shared/DebugLog.h>
#include <shared/FileDebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/LocalDatabaseHandler.h>
#include <shared/Locations.h>
#include <shared/MonitoredFolders.h>
#include <shared/Platform.h>
#include <shared/Settings.h>
#include <shared/SqliteDatabase.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QSaveFile>

#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

const QString redacted = u"<redacted>"_s;
const QByteArray miniDumpTrailer = "\nEND MINIDUMP >>\n";

QString lineValue(Settings::Key key, const QVariant &value)
{
    const QString text = value.toString();
    // An empty secret stays empty, so the report still tells a value that is not set from one that
    // is hidden.
    if (Settings::isSecret(key) && !text.isEmpty())
        return redacted;
    return text;
}

} // namespace

CrashReport CrashReport::assemble()
{
    const Account account = Account::fromSettings();
    CrashReport report;
    // Read first: whatever the later steps log about a missing dump or database is not in this
    // tail.
    report.m_logTail = logTail();
    std::tie(report.m_miniDumpHeader, report.m_miniDump) = miniDump();
    QString settings = u"\n<< BEGIN SETTINGS\n"_s;
    settings += u"\n-- Global --\n"_s;
    settings += settingsData(Settings::global(), false);
    settings += u"\n-- User: %1 --\n"_s.arg(account.email());
    settings += userSettingsData(account);
    settings += u"END SETTINGS >>\n"_s;
    report.m_settings = settings.toUtf8();
    return report;
}

QByteArray CrashReport::data() const
{
    QByteArray bytes = m_logTail + m_miniDumpHeader + m_miniDump;
    // The header decides, not the dump: a dump file of 0 bytes still has a header, and its block
    // must be closed.
    if (!m_miniDumpHeader.isEmpty())
        bytes += miniDumpTrailer;
    return bytes + m_settings;
}

QString CrashReport::readableText() const
{
    QString text = QString::fromUtf8(m_logTail);
    if (!m_miniDumpHeader.isEmpty()) {
        text += QString::fromUtf8(m_miniDumpHeader);
        text += QCoreApplication::translate(
            "CrashReport", "(minidump of %n bytes)", nullptr, int(m_miniDump.size()));
        text += QString::fromUtf8(miniDumpTrailer);
    }
    return text + QString::fromUtf8(m_settings);
}

QByteArray CrashReport::logTail()
{
    const QString path = FileDebugLog::mostRecentLogPath(Locations::logFilePath());
    if (path.isEmpty())
        return QByteArray();
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return QByteArray();
    // A log of 300000 bytes is read from offset 95200 on; a shorter one is read whole. The cut
    // ignores line and character borders, so the first line may be partial and start with a broken
    // UTF-8 sequence.
    if (log.size() > MaxLogBytes)
        log.seek(log.size() - MaxLogBytes);
    return log.readAll();
}

std::pair<QByteArray, QByteArray> CrashReport::miniDump()
{
    const QString directory = BreakpadCrashHandler::defaultMiniDumpLocation();
    const QString path = BreakpadCrashHandler::mostRecentMiniDump(directory);
    if (path.isEmpty()) {
        LOG_STANDARD << "could not find a minidump in directory" << directory;
        // The empty header is what data() and readableText() take as "no dump".
        return {};
    }
    QFile dump(path);
    if (!dump.open(QIODevice::ReadOnly)) {
        LOG_STANDARD << "unable to open minidump" << path;
        return {};
    }
    // The size in the header counts these bytes, not the file's size on disk, so it matches the
    // block that follows even after a short read.
    const QByteArray bytes = dump.readAll();
    const QFileInfo info(path);
    // One pass over the markers: a "%n" inside the e-mail stays as it is.
    const QString header = u"\n<< BEGIN MINIDUMP (v1;%1;%2;%3;%4;%5;%6;%7)\n"_s.arg(
        Platform::operatingSystemString(), Platform::architectureString(),
        QCoreApplication::applicationVersion(),
        Settings::global()->value(Settings::QuilleryWeb_UserEmail).toString(),
        info.lastModified().toUTC().toString(Qt::ISODate), QString::number(bytes.size()),
        info.fileName());
    return { header.toUtf8(), bytes };
}

QString CrashReport::settingsData(Settings *settings, bool perUser)
{
    const QMetaEnum keys = QMetaEnum::fromType<Settings::Key>();
    const int checkedFolders = checkedFolderCount();
    QString lines;
    // Relies on the live keys being numbered from 0 without gaps and standing before
    // FirstObsoleteSetting: a gap would give a line without a name, and a key placed behind that
    // mark is not reported.
    for (int i = 0; i < Settings::FirstObsoleteSetting; ++i) {
        const auto key = static_cast<Settings::Key>(i);
        // The invalid default marks a key that the store does not hold; the test below then skips
        // its line.
        const QVariant value = perUser
            ? settings->store()->value(Settings::keyName(key), QVariant())
            : settings->value(key);
        if (!perUser || value.isValid())
            lines += u"%1: %2\n"_s.arg(
                QString::fromLatin1(keys.valueToKey(i)), lineValue(key, value));
        // Stands outside the test above, so the count is written even when a per-user store has no
        // such key.
        if (key == Settings::FolderMonitoring_Enabled)
            lines += u"Number of Checked Folders: %1\n"_s.arg(checkedFolders);
    }
    return lines;
}

QString CrashReport::userSettingsData(const Account &account)
{
    const QString directory = Locations::dataLocation();
    if (!QFileInfo::exists(Locations::localDatabaseFilePath(directory, account.databaseKey())))
        return QString();
    LocalDatabaseHandler::OpenError error = LocalDatabaseHandler::NoError;
    const std::unique_ptr<SqliteDatabase> database(LocalDatabaseHandler::loadDatabase(
        directory, account.databaseKey(), QStringList(), &error));
    if (error != LocalDatabaseHandler::NoError) {
        LOG_STANDARD << "could not open the library database for the crash report" << int(error);
        return QString();
    }
    QString lines;
    {
        // This scope ends before the database is unloaded: settings goes first, then the store it
        // reads from, and neither is left pointing at a closed database. The database object
        // itself is freed on return.
        DatabaseSettingStore store(
            database.get(), LocalDatabaseHandler::settingsTableName(), nullptr);
        Settings settings(&store);
        lines = settingsData(&settings, true);
    }
    LocalDatabaseHandler::unloadDatabase(database.get());
    return lines;
}

int CrashReport::checkedFolderCount()
{
    // Opening the list makes its database: a report must not leave one behind.
    if (!QFileInfo::exists(
            Locations::localDatabaseFilePath(Locations::dataLocation(), u"monitor"_s)))
        return 0;
    const MonitoredFolders folders(u"monitor"_s);
    const QMap<QString, QVariant> states = folders.folderStatusList();
    int checked = 0;
    for (const QVariant &state : states) {
        // A partially checked folder does not count: the states 2, 1, 2, 0 give 2.
        if (state.toInt() == Qt::Checked)
            ++checked;
    }
    return checked;
}

QMap<QString, QString> CrashReport::parameters(const CrashHandler *handler)
{
    // Read afresh on each call, so these values can differ from those in a report assembled
    // earlier.
    return {
        { u"account"_s, Account::fromSettings().email() },
        { u"arch"_s, Platform::architectureString() },
        { u"consecutiveCrashCount"_s,
            QString::number(handler ? handler->consecutiveCrashCount() : 0) },
        { u"crashCount"_s, QString::number(handler ? handler->crashCount() : 0) },
        { u"platform"_s, Platform::operatingSystemString() },
        { u"runCount"_s, QString::number(handler ? handler->runCount() : 0) },
    };
}

QString CrashReport::keptCopyPath()
{
    return Locations::dataLocation() + u"/sent-report.data"_s;
}

bool CrashReport::writeKeptCopy(const QByteArray &report)
{
    // QSaveFile writes to a temporary file and renames it in commit(), so a failure at any step, a
    // short write included, leaves the earlier copy as it was.
    QSaveFile file(keptCopyPath());
    if (!file.open(QIODevice::WriteOnly)) {
        LOG_STANDARD << "could not write" << file.fileName() << file.errorString();
        return false;
    }
    // The temporary file takes an earlier copy's permissions: narrow them before writing.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(report) != report.size() || !file.commit()) {
        LOG_STANDARD << "could not write" << file.fileName() << file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
