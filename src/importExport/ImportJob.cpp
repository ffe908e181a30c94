/*
 * Carries one input from an unopened device to published documents. run() opens the device,
 * settles the plug-in, hashes the content against the library, and only then lets the plug-in read
 * and the result be cleaned. These steps share m_device and its read position, so a step that
 * reads ahead rewinds it for the next. Each early exit still emits finished(), on which
 * ImportJobCollection relies to drop the job from its list.
 */
#include "ImportJob.h"

#include "ImportExportManager.h"
#include "ImportPlugin.h"

#include <quillery/ReadableFiles.h>
#include <shared/DebugLog.h>
#include <shared/NoteFormatter.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

ImportJob::ImportJob(ImportPlugin *plugin, QIODevice *device, const QUrl &url, QObject *parent)
    : WorkerJob(parent)
    , m_plugin(plugin)
    , m_device(device)
{
    // Queued connections can carry these argument types from the import thread to the GUI thread
    // only once they are registered.
    qRegisterMetaType<ImportJob::Error>("ImportJob::Error");
    qRegisterMetaType<QList<Document::Pointer>>("QList<Document::Pointer>");
    setUrl(url);
}

ImportJob::~ImportJob()
{
    // A run waiting for the library's answer (checkForExistingDocuments) stops on the cancel;
    // then the lock waits for the run to end and keeps a queued run from starting.
    blockSignals(true);
    cancel();
    destroyMutex()->lock();
    // Declared after the lock is taken, so the device is deleted only when no run can still be
    // reading it.
    std::unique_ptr<QIODevice> device(m_device); // owned since construction or setDevice
    m_device = nullptr;
}

void ImportJob::setUrl(const QUrl &url)
{
    // The prefix test takes https as well. After an https URL and then a file URL, url(false)
    // gives the file and url(true) still the web address.
    m_url = url;
    if (url.scheme().startsWith(u"http"_s))
        m_remoteUrl = url;
}

QUrl ImportJob::url(bool remote) const
{
    return remote ? m_remoteUrl : m_url;
}

QString ImportJob::filePath() const
{
    const QString path = m_url.toLocalFile();
    return !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

void ImportJob::setDevice(QIODevice *device)
{
    // Without this check, setting the same device again would delete it and leave m_device
    // dangling.
    if (device == m_device)
        return;
    std::unique_ptr<QIODevice> previous(m_device);
    m_device = device;
}

void ImportJob::reportProgress(int base, int span, int done, int total)
{
    if (total <= 0)
        return;
    // Dividing before multiplying keeps large counts from overflowing int. With base 10, span 80,
    // done 1 and total 3 this gives 36.67, reported as 36; further calls that still truncate to 36
    // emit nothing.
    const long double exact = base + (static_cast<long double>(done) / total) * span;
    const int progress = static_cast<int>(std::trunc(exact));
    if (progress != completedSteps())
        setProgress(progress, 100);
}

void ImportJob::setManager(ImportExportManager *manager)
{
    m_manager = manager;
}

ImportExportManager *ImportJob::manager() const
{
    return m_manager;
}

QStringList ImportJob::checkForExistingDocuments()
{
    // Needs an open device and a settled plug-in. Hashing consumes the input, hence the reset
    // before the plug-in reads it.
    if (m_plugin && m_device && m_plugin->type() == ImportPlugin::DocumentFormat) {
        m_contentHash = Document::generateHash(m_device);
        m_device->reset();
    }
    if (m_contentHash.isEmpty())
        return {};
    QCoreApplication *application = QCoreApplication::instance();
    // On the GUI thread the manager is asked directly: waiting there for a queued call would block
    // the very event loop that has to deliver it.
    if (!application || QThread::currentThread() == application->thread())
        return m_manager ? m_manager->existingDocuments(m_contentHash) : QStringList();

    // The manager reads the library database, whose connection belongs to the GUI thread: ask
    // there, without touching the manager from here, and stop waiting when the job is canceled
    // (its destructor cancels it, so a GUI thread deleting the job is never kept waiting).
    struct Answer
    {
        QSemaphore ready;
        QStringList uuids;
    };
    // Shared with the queued call, which may run after a cancel has already made this function
    // return.
    const auto answer = std::make_shared<Answer>();
    QMetaObject::invokeMethod(
        application,
        [answer, manager = m_manager, hash = m_contentHash] {
            if (manager)
                answer->uuids = manager->existingDocuments(hash);
            // Released even when the manager is gone, or the job would wait until someone cancels
            // it.
            answer->ready.release();
        },
        Qt::QueuedConnection);
    // Wakes at least every 50 ms to notice a cancel.
    while (!answer->ready.tryAcquire(1, 50)) {
        if (isCanceled())
            return {};
    }
    return answer->uuids;
}

QList<QStringList> ImportJob::cleanListStringListField(const QList<QStringList> &list)
{
    QList<QStringList> cleaned;
    cleaned.reserve(list.size());
    for (const QStringList &entry : list) {
        // Only a list with no parts is dropped: {"Doe", "J"}, {} and {""} leave two entries, as
        // {""} still has one part.
        if (!entry.isEmpty())
            cleaned.append(entry);
    }
    return cleaned;
}

bool ImportJob::openDevice()
{
    // A device handed over already open keeps its mode, and one opened for writing only counts as
    // unreadable.
    if (m_device->isOpen())
        return m_device->isReadable();
    // A pipe or a device waits for a writer and the kernel's files never end: such a "file" is
    // not opened at all, whatever its name.
    if (const auto *file = qobject_cast<QFile *>(m_device);
        file && !ReadableFiles().isOrdinaryFile(file->fileName())) {
        LOG_STANDARD << "not a regular file:" << file->fileName();
        return false;
    }
    return m_device->open(QIODevice::ReadOnly);
}

bool ImportJob::choosePlugin()
{
    if (m_plugin)
        return true;
    if (m_pluginChooser) {
        m_plugin = m_pluginChooser(m_device);
        // The chooser has read from the device; the hash and the plug-in must start at the
        // beginning again.
        m_device->reset();
    }
    if (!m_plugin)
        return false;
    setProgress(0, m_plugin->steps());
    return true;
}

void ImportJob::run()
{
    if (!m_device || (!m_plugin && !m_pluginChooser) || isCanceled()) {
        Q_EMIT finished();
        return;
    }
    if (!openDevice()) {
        // Stored before the signals, so that a slot called by them already finds the reason in
        // error().
        m_error = CannotReadFile;
        Q_EMIT importError(CannotReadFile);
        Q_EMIT finished();
        return;
    }
    if (!choosePlugin()) {
        LOG_STANDARD << "no import plug-in takes the content of" << m_url.toString();
        m_device->close();
        m_error = NoDocumentsRead;
        Q_EMIT importError(NoDocumentsRead);
        Q_EMIT finished();
        return;
    }

    m_existingDocumentsUuids = checkForExistingDocuments();
    if (!m_existingDocumentsUuids.isEmpty()) {
        Q_EMIT importExistingDocuments(m_existingDocumentsUuids);
        Q_EMIT finished();
        return;
    }

    LOG_STANDARD << "About to import" << m_url.toString() << "with hash" << m_contentHash;
    m_documents = m_plugin->importDocuments(this, m_device);
    // What the plug-in returned before the cancel stays in m_documents but is neither cleaned nor
    // published.
    if (isCanceled()) {
        LOG_STANDARD << "Finished importing but import was canceled by user" << m_url.toString();
        Q_EMIT finished();
        return;
    }

    cleanDocuments();
    m_device->close();
    // A file that gave nothing was not imported, whatever the plug-in made of it.
    if (m_documents.isEmpty()) {
        LOG_STANDARD << "no documents read from" << m_url.toString();
        m_error = NoDocumentsRead;
        Q_EMIT importError(NoDocumentsRead);
    }
    // Emitted even for an empty list, and before finished(): ImportJobCollection registers its
    // duplicate search on this signal, and would otherwise see no work left and report the batch
    // as done too early.
    Q_EMIT importCompleted(m_documents);
    LOG_STANDARD << "Finished importing" << m_url.toString();
    Q_EMIT finished();
}

void ImportJob::cleanDocuments()
{
    static const QRegularExpression crlf(u"\r\n"_s);
    static const QRegularExpression cr(u"\r"_s);
    static const QRegularExpression lineBreak(u"\r\n|\r|\n"_s);
    const QDateTime now = QDateTime::currentDateTime();
    const bool referenceList = m_plugin->type() == ImportPlugin::ReferenceFormat;
    for (const Document::Pointer &document : std::as_const(m_documents)) {
        if (!document)
            continue;
        // A document that brings a valid added date keeps both dates; otherwise both are set to
        // the one time shared by the whole import.
        if (!document->fieldValue<QDateTime>(Document::AddedField).isValid()) {
            document->setFieldValue(Document::AddedField, now);
            document->setFieldValue(Document::ModifiedField, now);
        }
        const bool confirmed
            = document->fieldValue<bool>(Document::ConfirmedField) || referenceList;
        document->setFieldValue(Document::ConfirmedField, confirmed);

        QString note = document->fieldValue<QString>(Document::NoteField);
        // The pair goes first, or "\r\n" would become two line breaks.
        note.replace(crlf, u"\n"_s).replace(cr, u"\n"_s);
        document->setFieldValue(Document::NoteField, note);
        note = document->fieldValue<QString>(Document::NoteField);
        // A note that already starts with the tag is not formatted again, but its line breaks are
        // still converted below: "<m:note>a\r\nb" ends as "<m:note>a<m:linebreak/>b".
        if (!note.isEmpty() && !note.startsWith(u"<m:note>"_s)) {
            note = NoteFormatter::format(note);
            document->setFieldValue(Document::NoteField, note);
        }
        note = document->fieldValue<QString>(Document::NoteField);
        note.replace(lineBreak, u"<m:linebreak/>"_s);
        document->setFieldValue(Document::NoteField, note);

        for (const Document::Field field :
            { Document::AuthorsField, Document::TranslatorsField, Document::EditorsField }) {
            const QList<QStringList> people = document->fieldValue<QList<QStringList>>(field);
            const QList<QStringList> cleaned = cleanListStringListField(people);
            // Cleaning only removes entries, so an equal size means nothing changed and the field
            // need not be written.
            if (cleaned.size() != people.size())
                document->setFieldValue(field, cleaned);
        }
    }
}
