// Reads any bytes as a backup zip that a user restores: its entries and the summary earlier
// versions kept in its comment are listed, it is extracted and checked into an empty folder as a
// restore does, and each database extracted is opened as a library. Nothing may be written beside
// that folder; what the extraction says it wrote must be exactly the folder's plain files, each
// a name a restore takes, together within the bytes allowed.

#include <data/maintenance/BackupArchive.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Less than the biggest input, so that the limit is met both ways.
constexpr qint64 byteLimit = 256 * 1024;

[[noreturn]] void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzzBackupArchive";
    static char *argv[] = { name, nullptr };
    [[maybe_unused]] static const QCoreApplication *app = new QCoreApplication(argc, argv);

    // One folder for this input: the zip and the restore folder, and nothing else.
    QTemporaryDir work(QDir::temp().filePath(u"quillery-fuzz-fuzzBackupArchive-XXXXXX"_s));
    if (!work.isValid())
        fail("no temporary folder", work.errorString());
    const QDir workDir(work.path());
    const QString zipPath = workDir.filePath(u"backup.zip"_s);
    {
        QFile zip(zipPath);
        if (!zip.open(QIODevice::WriteOnly)
            || zip.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            fail("cannot write the input", zip.errorString());
    }
    const QString restorePath = workDir.filePath(u"restore"_s);
    workDir.mkdir(u"restore"_s);

    BackupArchive::entries(zipPath);
    BackupArchive::summary(zipPath);
    BackupArchive::Failure failure = BackupArchive::Failure::None;
    const std::optional<QStringList> written
        = BackupArchive::extractVerified(zipPath, restorePath, byteLimit, {}, &failure);

    const QStringList beside
        = workDir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (beside != QStringList { u"backup.zip"_s, u"restore"_s })
        fail("written beside the restore folder", beside.join(u", "_s));
    const QDir restoreDir(restorePath);
    const QFileInfoList files = restoreDir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    qint64 total = 0;
    for (const QFileInfo &file : files) {
        if (!file.isFile() || file.isSymLink())
            fail("no plain file in the restore folder", file.fileName());
        total += file.size();
    }
    if (total > byteLimit + 64) // the information file written from the comment aside
        fail("more than the bytes allowed", QString::number(total));
    if (!written) {
        if (failure == BackupArchive::Failure::None)
            fail("refused without a reason", QString());
        return 0;
    }
    if (failure != BackupArchive::Failure::None)
        fail("extracted with a failure", QString::number(int(failure)));
    QStringList names;
    for (const QFileInfo &file : files)
        names.append(file.fileName());
    names.sort();
    QStringList said = *written;
    said.sort();
    if (said != names)
        fail("the names written are not the folder's files",
            said.join(u", "_s) + u" / "_s + names.join(u", "_s));
    for (const QString &file : std::as_const(names)) {
        if (file != BackupArchive::InformationFile && !BackupArchive::isPlainDatabaseName(file))
            fail("a file a restore does not take", file);
        if (file.endsWith(u".sqlite"_s))
            BackupArchive::isRestorableLibrary(restoreDir.filePath(file), true);
    }
    return 0;
}
