#include "Organizer.h"

#include "FilesInUse.h"
#include "FindUnusedFilesJob.h"
#include "MoveJournal.h"
#include "OrganizerJob.h"
#include "OrganizerThread.h"
#include "StrayCopiesJob.h"

#include <data/store/DataStore.h>

#include <shared/DebugLog.h>
#include <shared/FileNameGenerator.h>
#include <shared/Locations.h>
#include <shared/Settings.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString storedPattern(const QString &pattern)
{
    return QDir::fromNativeSeparators(pattern);
}

QString authorsText(const Document::Pointer &document)
{
    const QList<QStringList> authors = document->authors();
    QStringList surnames;
    // A name without parts still holds its place, as an empty surname.
    for (const QStringList &name : authors)
        surnames.append(name.isEmpty() ? QString() : name.last());
    if (surnames.size() >= 4)
        return QCoreApplication::translate("QObject", "%1 et al.").arg(surnames.first());
    return surnames.join(u", "_s);
}

} // namespace

// The state of a whole-library request between its turns.
struct Organizer::LibraryPass
{
    QPointer<DataStore> store;
    OrganizeOperationType operation = OrganizeOperation;
    // The document lists of the groups, taken when the request was made.
    QList<QList<Document::Pointer>> groups;
    qsizetype group = 0;
    qsizetype index = 0;
    // A document in several groups is listed once: else it would share its files with itself.
    QSet<Document::Pointer> seen;
    QList<Document::Pointer> sharing;
    QList<Document::Pointer> alone;
    // Every document with files is gathered first, so that the files they share are found in
    // one pass instead of one store query per file; only a shared file needs a map entry.
    QHash<QString, QList<Document::Pointer>> holders;
    FilesToDocumentsMap map;
    bool gathered = false;
    qsizetype queued = 0;
    qsizetype jobDocuments = 200;
};

Organizer::Organizer(Settings *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

Organizer::~Organizer() = default;

void Organizer::setDataStore(DataStore *dataStore)
{
    if (m_dataStore)
        disconnect(m_dataStore, nullptr, this, nullptr);
    if (dataStore) {
        connect(dataStore, &DataStore::changedDocumentFiles, this,
            &Organizer::dataStoreDocumentFilesChanged);
        connect(
            dataStore, &DataStore::documentsChanged, this, &Organizer::dataStoreDocumentsChanged);
        connect(dataStore, &DataStore::fileRemoved, this, &Organizer::dataStoreFileRemoved);
    }
    m_dataStore = dataStore;
    if (m_thread)
        m_thread->setDataStore(dataStore);
    m_journal.reset();
    if (dataStore) {
        auto journal = std::make_shared<MoveJournal>(Locations::dataLocation() + u"/."_s
            + Locations::safeFileName(dataStore->key()) + u"-organiser.journal"_s);
        if (recoverInterruptedMoves(journal->takeInterrupted()))
            journal->recovered();
        m_journal = std::move(journal);
        if (m_journal->strayCopiesPossible())
            sweepStrayCopies();
    }
}

void Organizer::sweepStrayCopies()
{
    const QString folder = organizerLocation();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        m_journal->sweepDone();
        return;
    }
    bool read = false;
    QSet<QString> paths = m_dataStore->listKnownFiles(&read);
    if (!read) {
        // Any copy could be a file a document names: the next start sweeps again.
        LOG_STANDARD << "Not sweeping unfinished copies: the library's files could not be read";
        return;
    }
    auto *job = new StrayCopiesJob(
        folder, std::make_shared<FilesInUse>(std::move(paths), true), m_journal);
    job->setAutoDelete(true);
    setupThread();
    // Handed over before any job of this store: none of them writes a copy meanwhile.
    m_thread->enqueueJob(job);
}

bool Organizer::recoverInterruptedMoves(const QList<MoveJournal::Move> &moves)
{
    if (moves.isEmpty() || !m_dataStore)
        return true;
    // Followed in the order they were made, so that a file moved twice reaches its last place.
    QHash<QString, Document::Pointer> documents;
    QHash<QString, QList<DocumentFile>> files;
    for (const MoveJournal::Move &noted : moves) {
        MoveJournal::Move move = noted;
        if (QFileInfo::exists(move.oldPath)) {
            // Not moved, or a copy was made and the file is still there; or moved and its new
            // path saved, and the disk lost the move in a power cut: the file is at its old
            // place, and the library, naming the new one, is led back.
            if (QFileInfo::exists(move.newPath))
                continue;
            std::swap(move.oldPath, move.newPath);
        }
        for (const QString &uuid : m_dataStore->documentsFromContentHash(move.hash)) {
            if (!documents.contains(uuid)) {
                const Document::Pointer document = m_dataStore->documentFromUuid(uuid);
                if (!document)
                    continue;
                documents.insert(uuid, document);
                files.insert(uuid, document->files());
            }
            for (DocumentFile &file : files[uuid]) {
                if (file.hash() == move.hash
                    && QFileInfo(file.localFilePath()).absoluteFilePath() == move.oldPath)
                    file.setLocalFile(QUrl::fromLocalFile(move.newPath));
            }
        }
    }
    if (documents.isEmpty())
        return true;
    const int failedBefore = m_dataStore->failedCommits();
    {
        DataStore::Transaction transaction(m_dataStore);
        m_dataStore->startModificationBatch();
        for (auto it = documents.cbegin(); it != documents.cend(); ++it) {
            const QList<DocumentFile> before = it.value()->files();
            QList<DocumentFile> after = files.value(it.key());
            bool changed = false;
            for (qsizetype i = 0; i < after.size() && i < before.size(); ++i) {
                const QString path = after.at(i).localFilePath();
                if (path == before.at(i).localFilePath())
                    continue;
                if (!QFileInfo(path).isFile()) {
                    after[i] = before.at(i);
                    continue;
                }
                LOG_STANDARD << "Found the moved file of document" << it.key() << "at" << path;
                changed = true;
            }
            if (changed)
                it.value()->setFiles(after);
        }
        m_dataStore->endModificationBatch();
    }
    // Not kept by the library: the journal holds the moves for another start.
    if (m_dataStore->failedCommits() != failedBefore)
        return false;
    return syncFiles(m_dataStore->commitFiles());
}

bool Organizer::syncFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            // Gone: written back into the database, and synced with it.
            if (errno == ENOENT)
                continue;
            return false;
        }
        int synced;
        do
            synced = ::fdatasync(descriptor);
        while (synced != 0 && errno == EINTR);
        const bool onDisk = synced == 0 || errno == EINVAL;
        ::close(descriptor);
        if (!onDisk)
            return false;
    }
    return true;
}

std::shared_ptr<MoveJournal> Organizer::moveJournal() const
{
    return m_journal;
}

Organizer::JobSettings Organizer::jobSettings() const
{
    JobSettings settings;
    settings.location = organizerLocation();
    settings.subFoldersEnabled = subFoldersEnabled();
    settings.folderFormat = organizeFolderFormat();
    settings.renameEnabled = renameEnabled();
    settings.fileFormat = organizeFileFormat();
    settings.renameFormat = renameFileFormat();
    if (m_downloadLocation.isEmpty())
        m_downloadLocation = Locations::downloadLocation();
    settings.downloadLocation = m_downloadLocation;
    return settings;
}

bool Organizer::copyToCollectionEnabled() const
{
    return m_settings->value(Settings::Organiser_Enabled).toBool();
}

void Organizer::setCopyToCollectionEnabled(bool enabled)
{
    m_settings->setValue(Settings::Organiser_Enabled, enabled);
}

bool Organizer::renameEnabled() const
{
    return m_settings->value(Settings::Organiser_RenameEnabled).toBool();
}

void Organizer::setRenameEnabled(bool enabled)
{
    m_settings->setValue(Settings::Organiser_RenameEnabled, enabled);
}

bool Organizer::subFoldersEnabled() const
{
    return m_settings->value(Settings::Organiser_SubFoldersEnabled).toBool();
}

void Organizer::setSubFoldersEnabled(bool enabled)
{
    m_settings->setValue(Settings::Organiser_SubFoldersEnabled, enabled);
}

QString Organizer::organizeFileFormat() const
{
    return m_settings->value(Settings::Organiser_OrganiseFilesFormat).toString();
}

void Organizer::setOrganizeFileFormat(const QString &pattern)
{
    m_settings->setValue(Settings::Organiser_OrganiseFilesFormat, storedPattern(pattern));
}

QString Organizer::organizeFolderFormat() const
{
    return m_settings->value(Settings::Organiser_OrganiseFoldersFormat).toString();
}

void Organizer::setOrganizeFolderFormat(const QString &pattern)
{
    m_settings->setValue(Settings::Organiser_OrganiseFoldersFormat, storedPattern(pattern));
}

QString Organizer::renameFileFormat() const
{
    return m_settings->value(Settings::Organiser_RenameFilesFormat).toString();
}

void Organizer::setRenameFileFormat(const QString &pattern)
{
    m_settings->setValue(Settings::Organiser_RenameFilesFormat, storedPattern(pattern));
}

QString Organizer::organizerLocation() const
{
    return Locations::absoluteFromApplicationDirectory(
        m_settings->value(Settings::Organiser_OrganiserLocation).toString());
}

void Organizer::setOrganizerLocation(const QString &location)
{
    QString stored = location;
    if (!stored.isEmpty() && !stored.endsWith(u'/'))
        stored.append(u'/');
    m_settings->setValue(Settings::Organiser_OrganiserLocation, QDir::fromNativeSeparators(stored));
}

QString Organizer::defaultOrganizerLocation()
{
    return defaultOrganiserPath(nullptr).toString();
}

QString Organizer::archiveDir() const
{
    QString location = organizerLocation();
    if (!location.endsWith(u'/'))
        location.append(u'/');
    return location + u"Archive"_s;
}

namespace {

// Removes what the folder holds but the files in use, never following a link; true when the
// folder went with it.
bool removeUnusedEntries(const QString &folder, FilesInUse *inUse)
{
    bool emptied = true;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (entry.isSymLink()) {
            emptied = QFile::remove(path) && emptied;
        } else if (entry.isDir()) {
            emptied = removeUnusedEntries(path, inUse) && emptied;
        } else if (inUse && inUse->holds(path)) {
            LOG_STANDARD << "keeping archived file" << path << "because a document uses it";
            emptied = false;
        } else {
            emptied = QFile::remove(path) && emptied;
        }
    }
    return emptied && QDir().rmdir(folder);
}

} // namespace

bool Organizer::emptyArchiveDir()
{
    const QString archive = archiveDir();
    const QFileInfo info(archive);
    if (!info.exists())
        return true;
    const QString location = canonicalFolder(organizerLocation());
    // A link named Archive, or an archive that resolves anywhere but beside it, is not ours
    // to empty: its contents may be anything of the user's.
    if (info.isSymLink() || !info.isDir() || location.isEmpty()
        || info.canonicalFilePath() != location + u"/Archive"_s) {
        LOG_STANDARD << "not emptying" << archive << "because it is not a folder of the organizer";
        return false;
    }
    // A file taken into the library from the archive is the document's: it stays.
    const std::shared_ptr<FilesInUse> inUse = filesInUse();
    return removeUnusedEntries(archive, inUse.get());
}

QString Organizer::canonicalFolder(const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    QString canonical = QFileInfo(folder).canonicalFilePath();
    while (canonical.size() > 1 && canonical.endsWith(u'/'))
        canonical.chop(1);
    return canonical;
}

bool Organizer::isInsideFolder(const QString &canonicalPath, const QString &canonicalFolder)
{
    if (canonicalPath.isEmpty() || canonicalFolder.isEmpty())
        return false;
    if (canonicalFolder == u"/"_s)
        return canonicalPath.size() > 1 && canonicalPath.startsWith(u'/');
    return canonicalPath.size() > canonicalFolder.size() + 1
        && canonicalPath.startsWith(canonicalFolder)
        && canonicalPath.at(canonicalFolder.size()) == u'/';
}

QString Organizer::fieldText(const Document::Pointer &document, const QString &code)
{
    QString text;
    const QChar letter = code.size() > 1 ? code.at(1) : QChar();
    if (letter == u'a') {
        text = authorsText(document);
    } else if (letter == u'y') {
        if (document->year() != 0)
            text = QString::number(document->year());
    } else if (letter == u't') {
        text = document->fieldValue<QString>(Document::TitleField);
    } else if (letter == u'p') {
        text = document->fieldValue<QString>(Document::PublicationField);
    }
    text = text.simplified();
    return text.isEmpty() ? u"Unknown"_s : text;
}

QString Organizer::parseName(const Document::Pointer &document, const QString &pattern)
{
    LOG_ASSERT(document, return QString());
    static const QString codes[] = { u"%a"_s, u"%y"_s, u"%t"_s, u"%p"_s };
    QStringList levels = pattern.split(u'/', Qt::SkipEmptyParts);
    for (QString &level : levels) {
        for (const QString &code : codes) {
            if (level.contains(code))
                level.replace(code, fieldText(document, code));
        }
        FileNameGenerator::sanitizeFileName(&level);
        // A name starting with a full stop makes a hidden file or folder, out of the user's
        // sight in every file manager.
        qsizetype start = 0;
        while (start < level.size() && (level.at(start) == u'.' || level.at(start).isSpace()))
            ++start;
        level.remove(0, start);
    }
    return levels.join(u'/');
}

QString Organizer::saveDownloadedFileWithFormat(const Document::Pointer &document,
    const QByteArray &data, const QDir &folder, const QString &suffix, const QString &pattern)
{
    // The file's own name is trimmed with its suffix below; the folders its pattern names are
    // trimmed here, as the organiser trims them: a long title would name no folder at all.
    QStringList levels = parseName(document, pattern).split(u'/');
    // So is the file's own name when it gets no suffix: a full stop in it is then a letter like
    // any other, where cut as a file name's the text after the last one would stay whole and
    // the name before it could go.
    const qsizetype folders = suffix.isEmpty() && levels.constLast().contains(u'.')
        ? levels.size()
        : levels.size() - 1;
    for (qsizetype i = 0; i < folders; ++i)
        levels[i] = FileNameGenerator::trimFolderNameIfNeeded(levels.at(i), -1);
    // The names made are simplified once cut, as the organiser's are: a cleaned or cut name
    // may still end in a blank, which the file systems of other platforms do not keep.
    for (QString &level : levels)
        level = level.simplified();
    // A name whose fields the cleaning emptied would leave the suffix alone: a hidden file
    // with no name. It gets the text an empty field stands for.
    if (levels.constLast().isEmpty())
        levels.last() = u"Unknown"_s;
    const QString name = levels.join(u'/');
    const QString path
        = FileNameGenerator::generateUniqueFilePath(u"%1/%2"_s.arg(folder.absolutePath(), name)
                + (suffix.isEmpty() ? QString() : u'.' + suffix),
            QString());
    if (path.isEmpty())
        return QString();
    // A pattern with '/' names sub-folders; each level is a cleaned name, so they stay
    // inside the folder.
    const QString subFolder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(subFolder)
        || !isInsideFolder(
            canonicalFolder(subFolder) + u"/x"_s, canonicalFolder(folder.absolutePath()))) {
        LOG_STANDARD << "could not make the folder for" << path;
        return QString();
    }
    // Written beside the final name and renamed when whole: a failed write leaves no file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        LOG_STANDARD << "could not write" << path << file.errorString();
        return QString();
    }
    return path;
}

QString Organizer::saveDownloadedFile(const Document::Pointer &document, const QByteArray &data,
    const QDir &folder, const QString &suffix) const
{
    return saveDownloadedFileWithFormat(document, data, folder, suffix, renameFileFormat());
}

bool Organizer::isOrganizing() const
{
    return copyToCollectionEnabled() && !organizerLocation().isEmpty()
        && !m_settings->value(Settings::Organiser_OrganiserLocation).toString().isEmpty();
}

void Organizer::dataStoreDocumentFilesChanged(
    const Document::Pointer &document, const QList<DocumentFile> &)
{
    if (m_committingPaths || !isOrganizing() || !document)
        return;
    if (OrganizerJob *job = organizeDocumentFiles({ document }, OrganizeOperation))
        Q_EMIT jobStarted(job);
}

void Organizer::dataStoreDocumentsChanged(const QList<Document::Pointer> &documents)
{
    if (m_committingPaths)
        return;
    for (const Document::Pointer &document : documents) {
        if (document)
            dataStoreDocumentFilesChanged(document, document->files());
    }
}

void Organizer::dataStoreFileRemoved(const QString &, const QUrl &localUrl)
{
    if (copyToCollectionEnabled())
        archiveFile(localUrl.toLocalFile());
}

OrganizerJob *Organizer::organizeDocumentFiles(
    const QList<Document::Pointer> &documents, OrganizeOperationType operation)
{
    if (operation == OrganizeOperation && !isOrganizing())
        return nullptr;

    FilesToDocumentsMap map;
    for (const Document::Pointer &document : documents) {
        if (!document)
            continue;
        const FilesToDocumentsMap found = findDocumentsForFiles(document->files());
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            map[it.key()].append(it.value());
    }

    QList<Document::Pointer> list = documents;
    QSet<QString> listed;
    for (const Document::Pointer &document : documents) {
        if (document)
            listed.insert(document->uuid());
    }
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        for (const Document::Pointer &copy : it.value()) {
            const QString uuid = copy->uuid();
            if (listed.contains(uuid) || !m_dataStore)
                continue;
            if (const Document::Pointer shared = m_dataStore->documentFromUuid(uuid)) {
                list.append(shared);
                listed.insert(uuid);
            }
        }
    }
    setupThread();
    return m_thread->enqueue(list, operation, map);
}

void Organizer::organizeDataStoreFiles(DataStore *store, OrganizeOperationType operation)
{
    LOG_STANDARD << "re-organizing all document files";
    m_libraryPass.reset();
    if (!store || (operation == OrganizeOperation && !isOrganizing())) {
        endLibraryPass();
        return;
    }
    auto pass = std::make_unique<LibraryPass>();
    pass->store = store;
    pass->operation = operation;
    const QList<Group *> groups = store->groups();
    for (Group *group : groups) {
        if (group)
            pass->groups.append(group->documents());
    }
    m_libraryPass = std::move(pass);
    QTimer::singleShot(0, this, &Organizer::continueLibraryPass);
}

void Organizer::continueLibraryPass()
{
    LibraryPass *pass = m_libraryPass.get();
    if (!pass)
        return;
    if (!pass->store || (pass->operation == OrganizeOperation && !isOrganizing())) {
        endLibraryPass();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    while (!pass->gathered && clock.elapsed() < libraryPassMilliseconds) {
        if (pass->group >= pass->groups.size()) {
            for (auto it = pass->holders.cbegin(); it != pass->holders.cend(); ++it) {
                if (it.value().size() < 2)
                    continue;
                QList<Document::Pointer> &copies = pass->map[it.key()];
                for (const Document::Pointer &document : it.value()) {
                    Document::Pointer copy = Document::create();
                    copy->setFields(document->fields());
                    copies.append(copy);
                }
            }
            // A document sharing a file goes into the first job with all the others that do,
            // so that one job names and copies each shared file once.
            // The holders of each file were gathered above: reading every document's files
            // again here took a turn of 30 ms over 10,000 documents.
            QSet<Document::Pointer> sharing;
            for (auto it = pass->holders.cbegin(); it != pass->holders.cend(); ++it) {
                if (it.value().size() >= 2) {
                    for (const Document::Pointer &document : it.value())
                        sharing.insert(document);
                }
            }
            QList<Document::Pointer> alone;
            alone.reserve(pass->alone.size());
            for (const Document::Pointer &document : std::as_const(pass->alone)) {
                if (sharing.contains(document))
                    pass->sharing.append(document);
                else
                    alone.append(document);
            }
            pass->alone = std::move(alone);
            pass->holders.clear();
            pass->seen.clear();
            pass->groups.clear();
            pass->gathered = true;
            break;
        }
        const QList<Document::Pointer> &documents = pass->groups.at(pass->group);
        if (pass->index >= documents.size()) {
            ++pass->group;
            pass->index = 0;
            continue;
        }
        const Document::Pointer &document = documents.at(pass->index++);
        if (!document || pass->seen.contains(document))
            continue;
        pass->seen.insert(document);
        const QList<DocumentFile> files = document->files();
        if (files.isEmpty())
            continue;
        pass->alone.append(document);
        for (const DocumentFile &file : files)
            pass->holders[file.hash()].append(document);
    }
    if (pass->gathered && clock.elapsed() < libraryPassMilliseconds) {
        QList<Document::Pointer> documents = std::exchange(pass->sharing, {});
        const qsizetype take
            = std::min(pass->alone.size() - pass->queued, pass->jobDocuments - documents.size());
        if (take > 0) {
            documents.append(pass->alone.mid(pass->queued, take));
            pass->queued += take;
        }
        const qint64 before = clock.nsecsElapsed();
        setupThread();
        OrganizerJob *job = documents.isEmpty()
            ? nullptr
            : m_thread->enqueue(documents, pass->operation, pass->map);
        // The next job takes as many documents as fit a turn at this rate, at most twice as many
        // as this one: a job that took under a millisecond says little of a twenty times larger.
        const qint64 spent = std::max<qint64>(clock.nsecsElapsed() - before, 1);
        const qint64 fit = qint64(documents.size()) * libraryPassMilliseconds * 1000000 / spent;
        pass->jobDocuments = std::clamp<qsizetype>(
            qsizetype(std::min<qint64>(fit, 2 * qint64(documents.size()))), 100, 5000);
        const bool done = pass->queued >= pass->alone.size();
        if (done)
            endLibraryPass();
        if (job)
            Q_EMIT jobStarted(job);
        if (done)
            return;
    }
    QTimer::singleShot(0, this, &Organizer::continueLibraryPass);
}

void Organizer::endLibraryPass()
{
    m_libraryPass.reset();
    if (m_thread)
        m_thread->startSettledJobs();
}

void Organizer::organizeAllDocuments()
{
    LOG_ASSERT(m_dataStore, return );
    organizeDataStoreFiles(m_dataStore, OrganizeOperation);
}

QString Organizer::fileInsideOrganizerFolder(const QString &path) const
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!info.isFile() || !isInsideFolder(canonical, canonicalFolder(organizerLocation())))
        return QString();
    return canonical;
}

OrganizerJob *Organizer::archiveFile(const QString &path)
{
    const QString file = fileInsideOrganizerFolder(path);
    if (file.isEmpty()) {
        LOG_STANDARD << "not archiving file" << path
                     << "because it is outside of the file organizer directory";
        return nullptr;
    }
    setupThread();
    OrganizerJob *job = m_thread->enqueueArchiveJob(file, archiveDir());
    if (job)
        Q_EMIT jobStarted(job);
    return job;
}

OrganizerJob *Organizer::deleteFile(const QString &path)
{
    const QString file = fileInsideOrganizerFolder(path);
    if (file.isEmpty()) {
        LOG_STANDARD << "not removing file" << path
                     << "because it is outside of the file organizer directory";
        return nullptr;
    }
    setupThread();
    OrganizerJob *job = m_thread->enqueueDeleteJob(file);
    if (job)
        Q_EMIT jobStarted(job);
    return job;
}

FindUnusedFilesJob *Organizer::findUnusedFiles()
{
    LOG_ASSERT(m_dataStore, return nullptr);
    auto *job = new FindUnusedFilesJob(organizerLocation(), archiveDir(),
        {}); // deletes itself once finished, or the thread deletes it unrun
    job->setAutoDelete(true);
    setupThread();
    // The files in use are read when the filing under way has been kept: a file just filed
    // is the document's before the library names its new place.
    const QPointer<FindUnusedFilesJob> guarded = job;
    m_thread->enqueueWhenSettled(job, [this, guarded] {
        if (!guarded || !m_dataStore)
            return false;
        bool read = false;
        guarded->setLinkedFiles(m_dataStore->listKnownFiles(&read));
        if (!read)
            guarded->setLinkedFilesUnknown();
        return true;
    });
    Q_EMIT jobStarted(job);
    return job;
}

void Organizer::waitForFinished()
{
    m_libraryPass.reset();
    if (!m_thread)
        return;
    m_thread->waitForFinished();
    m_thread.reset();
}

OrganizerThread *Organizer::organizerThread()
{
    setupThread();
    return m_thread.get();
}

void Organizer::setupThread()
{
    if (!m_thread)
        m_thread = std::make_unique<OrganizerThread>(this, m_dataStore);
}

Organizer::FilesToDocumentsMap Organizer::findDocumentsForFiles(
    const QList<DocumentFile> &files) const
{
    FilesToDocumentsMap result;
    if (!m_dataStore)
        return result;
    for (const DocumentFile &file : files) {
        const QStringList uuids = m_dataStore->documentsFromContentHash(file.hash());
        for (const QString &uuid : uuids) {
            const Document::Pointer document = m_dataStore->documentFromUuid(uuid);
            if (!document)
                continue;
            Document::Pointer copy = Document::create();
            copy->setFields(document->fields());
            result[file.hash()].append(copy);
        }
    }
    return result;
}

std::shared_ptr<FilesInUse> Organizer::filesInUse()
{
    if (!m_dataStore)
        return {};
    if (!m_filesInUseThisTurn) {
        bool read = false;
        QSet<QString> paths = m_dataStore->listKnownFiles(&read);
        m_filesInUseThisTurn = std::make_shared<FilesInUse>(std::move(paths), read);
        // Archive jobs started together share one read; a later turn reads again.
        QTimer::singleShot(0, this, [this] { m_filesInUseThisTurn.reset(); });
    }
    return m_filesInUseThisTurn;
}

bool Organizer::isDocumentInList(
    const Document::Pointer &document, const QList<Document::Pointer> &documents)
{
    const QString uuid = document->uuid();
    for (const Document::Pointer &other : documents) {
        if (other && other->uuid() == uuid)
            return true;
    }
    return false;
}
