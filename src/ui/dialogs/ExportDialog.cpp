/*
 * Exports a PDF with its annotations, from the choice of content to the finished file.
 * showDialogAndExport() asks for the settings and the target, then exportAnnotatedCopy() runs the
 * job and records it. The work itself is in writeCopy(), which either runs directly in the
 * caller's thread through writeAnnotatedCopy() or on a worker thread behind a progress dialog.
 * Failures travel as a false result with an error text, and a copy stopped by the user as false
 * with an empty text. copyFile() stands apart and copies a file's bytes unchanged.
 */
#include "ExportDialog.h"

#include "PdfAugmentationSettingsWidget.h"

#include <data/records/DocumentFile.h>

#include <localData/Event.h>
#include <localData/EventLog.h>
#include <pdfnet/writer/PdfAugmenter.h>
#include <shared/DebugLog.h>
#include <shared/Locations.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

ExportDialog::ExportDialog(QWidget *parent, const PdfAugmenter::PdfAugmenterSettingsTO &settings,
    const QList<Annotation::Pointer> &annotations, bool changesAllowed)
    : QDialog(parent)
    , m_settingsWidget(new PdfAugmentationSettingsWidget(this))
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(u"ExportDialog"_s);
    setWindowTitle(tr("Export PDF with Annotations"));
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    resize(296, 84);
    // The dialog and its settings widget use US English number and date formats whatever the
    // system's locale is.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    setLocale(english);
    auto *label = new QLabel(tr("Select content to export:"), this);
    label->setObjectName(u"exportLabel"_s);
    m_settingsWidget->setObjectName(u"pdfAugmentationSettingsWidget"_s);
    m_settingsWidget->setLocale(english);
    m_buttonBox->setObjectName(u"buttonBox"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(u"verticalLayout_2"_s);
    layout->addWidget(label);
    layout->addWidget(m_settingsWidget);
    layout->addSpacerItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The settings go in first and the restrictions from the annotations and permissions follow.
    // The signal is connected only after that, so the last line of the constructor has to set the
    // OK button's first state by hand.
    m_settingsWidget->setSettings(settings);
    // Counts the sticky notes only; null entries are passed over.
    const auto stickyNotes = std::count_if(
        annotations.cbegin(), annotations.cend(), [](const Annotation::Pointer &annotation) {
            return annotation && annotation->type() == Annotation::Note;
        });
    m_settingsWidget->updateNotesCheckBox(int(stickyNotes));
    m_settingsWidget->setEnableSaveContent(changesAllowed);
    connect(m_settingsWidget, &PdfAugmentationSettingsWidget::configurationChanged, this,
        &ExportDialog::onConfigurationChanged);
    onConfigurationChanged(m_settingsWidget->isStateOk());
}

PdfAugmenter::PdfAugmenterSettingsTO ExportDialog::getPdfAugmenterSettings() const
{
    return m_settingsWidget->getSettings();
}

void ExportDialog::onConfigurationChanged(bool ok)
{
    // The settings widget decides whether the choice can be exported; until it can, the dialog
    // cannot be accepted with OK.
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

bool ExportDialog::showDialogAndExport(QWidget *parent, const QuilleryWebProfile &owner,
    const Document::Pointer &document, const DocumentFile *file,
    const QList<Annotation::Pointer> &annotations, bool changesAllowed, EventLog *eventLog)
{
    // Without a file the call ends silently, while a file missing from the disk gets the warning
    // below.
    if (!file)
        return false;
    const QString source = file->localFilePath();
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        QMessageBox::warning(parent, tr("Export PDF"),
            tr("The file of this tab is no longer on this computer, so it cannot be exported."));
        return false;
    }
    PdfAugmenter::PdfAugmenterSettingsTO settings;
    {
        // exec() runs an event loop in which the parent, and this dialog with it, may be
        // destroyed. The guarded pointer is then null, and the settings must not be read from it.
        QPointer<ExportDialog> dialog
            = new ExportDialog(parent, settings, annotations, changesAllowed); // deleted below
        const int result = dialog->exec();
        if (!dialog)
            return false;
        // Read before the dialog is deleted; after a cancel they are simply not used.
        settings = dialog->getPdfAugmenterSettings();
        delete dialog.data();
        if (result != QDialog::Accepted)
            return false;
    }
    // The overwrite question is ours, so that Cancel is its default.
    QString target = QFileDialog::getSaveFileName(parent, tr("Export PDF"),
        generateDefaultDescFilePathFor(file), tr("PDF Files (*.pdf)"), nullptr,
        QFileDialog::DontConfirmOverwrite);
    // An empty name means that the file dialog was cancelled.
    if (target.isEmpty())
        return false;
    // A name typed without the extension is that of a PDF file, as the dialog's filter says;
    // the question below is about the file then written.
    if (!target.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        target += u".pdf"_s;
    // Tests the completed name: "notes" has become "notes.pdf" by now, while "Notes.PDF" was left
    // as typed.
    if (QFileInfo::exists(target)
        && QMessageBox::warning(parent, tr("File already exists"),
               tr("The file you selected already exists. Do you want to overwrite this file?"),
               QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel)
            != QMessageBox::Save)
        return false;
    QString error;
    if (!exportAnnotatedCopy(
            owner, document, file, annotations, settings, target, eventLog, &error)) {
        // A copy the user stopped needs no explanation.
        if (!error.isEmpty())
            QMessageBox::warning(parent, tr("Export PDF"), error);
        return false;
    }
    return true;
}

// Proposes a name next to the last export, or in the documents folder when none is remembered.
// Only the last suffix is cut: "paper.v2.pdf" with the folder "/home/u/Docs" gives
// "/home/u/Docs/paper.v2-annotated.pdf".
QString ExportDialog::generateDefaultDescFilePathFor(const DocumentFile *file)
{
    const QString baseName = file ? QFileInfo(file->localFilePath()).completeBaseName() : QString();
    QString folder = Locations::lastDocumentsLocation();
    if (folder.isEmpty())
        folder = Locations::documentsLocation();
    // All four parts are filled in by one arg() call, so a "%1" within a file name is not taken
    // for a placeholder.
    const QString path = QCoreApplication::translate(
        "QObject", "%1/%2-%3.%4", "export file name pattern: oldFileName-annotated.pdf")
                             .arg(folder, baseName,
                                 QCoreApplication::translate("QObject", "annotated",
                                     " suffix  for oldFileName-annotated.pdf"),
                                 u"pdf"_s);
    // An absolute path stays as it is; a relative folder is taken from the home directory.
    return QDir::home().absoluteFilePath(path);
}

bool ExportDialog::exportAnnotatedCopy(const QuilleryWebProfile &owner,
    const Document::Pointer &document, const DocumentFile *file,
    const QList<Annotation::Pointer> &annotations,
    const PdfAugmenter::PdfAugmenterSettingsTO &settings, const QString &target, EventLog *eventLog,
    QString *errorMessage)
{
    bool stopped = false;
    // A stop and a failure both return here, before the event and the folder are recorded; the
    // caller tells them apart by the empty error text.
    if (!writeCopyShowingProgress(
            owner, document, file, annotations, settings, target, &stopped, errorMessage))
        return false;
    // Only a written copy counts as an export.
    if (eventLog) {
        Event event(Event::ExportAnnotatedPDF);
        // A missing document or file leaves its attribute empty instead of dropping the event.
        event.addAttribute(Event::DocumentId,
            document ? document->fieldValue<QString>(Document::UuidField) : QString());
        event.addAttribute(Event::FileHash, file ? file->hash() : QString());
        eventLog->recordEvent(event);
    }
    // Makes this folder the one that generateDefaultDescFilePathFor() proposes next time.
    Locations::setLastDocumentsLocation(QFileInfo(target).absolutePath());
    return true;
}

bool ExportDialog::writeAnnotatedCopy(const QuilleryWebProfile &owner,
    const Document::Pointer &document, const DocumentFile *file,
    const QList<Annotation::Pointer> &annotations, const QString &target, QString *errorMessage)
{
    // Uses default-constructed settings, the same ones the dialog starts from in
    // showDialogAndExport().
    return writeAnnotatedCopy(owner, document, file, annotations,
        PdfAugmenter::PdfAugmenterSettingsTO(), target, errorMessage);
}

bool ExportDialog::writeAnnotatedCopy(const QuilleryWebProfile &owner,
    const Document::Pointer &document, const DocumentFile *file,
    const QList<Annotation::Pointer> &annotations,
    const PdfAugmenter::PdfAugmenterSettingsTO &settings, const QString &target,
    QString *errorMessage)
{
    bool stopped = false;
    // The empty callback means no progress and no way to stop, so the call blocks until the copy
    // is done. Neither an event nor the folder is recorded on this path.
    return writeCopy(
        owner, document, file, annotations, settings, target, {}, &stopped, errorMessage);
}

// Returns true once the copy is written. False comes with a text after a failure, or with an empty
// text and *stopped set when goOn asked to end. goOn may be empty and errorMessage null, but
// stopped must point to a bool. It may run on a worker thread, so it must not touch widgets.
bool ExportDialog::writeCopy(const QuilleryWebProfile &owner, const Document::Pointer &document,
    const DocumentFile *file, const QList<Annotation::Pointer> &annotations,
    const PdfAugmenter::PdfAugmenterSettingsTO &settings, const QString &target,
    const std::function<bool(int percent)> &goOn, bool *stopped, QString *errorMessage)
{
    *stopped = false;
    const auto fail = [errorMessage](const QString &text) {
        if (errorMessage)
            *errorMessage = text;
        return false;
    };
    // The empty text is what keeps showDialogAndExport() from showing a warning.
    const auto stop = [stopped, &fail] {
        *stopped = true;
        return fail(QString());
    };
    const QString targetName = QFileInfo(target).fileName();
    LOG_ASSERT(file, return fail(tr("There is no PDF file to export.")));
    const QString source = file->localFilePath();
    // The canonical path is empty for a target that does not exist yet, so only an existing file
    // can match. Symbolic links are resolved, so a link that leads to the source is refused too.
    const QString existing = QFileInfo(target).canonicalFilePath();
    if (!existing.isEmpty() && existing == QFileInfo(source).canonicalFilePath())
        return fail(tr("\"%1\" is the file itself; choose another place or name.").arg(targetName));
    // Asked once before the document is built, so that an early cancel saves that work.
    if (goOn && !goOn(0))
        return stop();
    // Errors from building and saving arrive as exceptions and are turned into a false result
    // here, because the callers, one of them on a worker thread, expect only a bool and a text.
    try {
        const QSharedPointer<PdfAugmenter::PdfWriterFacade> writer
            = PdfAugmenter::createAugmentedDocument(document, owner, file, annotations, settings);
        // With a callback, false from saveAs() is read as a stop by the user and not as a failure.
        if (!goOn)
            writer->saveAs(QFileInfo(target));
        else if (!writer->saveAs(QFileInfo(target), goOn))
            return stop();
    } catch (const std::exception &error) {
        LOG_STANDARD << "annotated copy of" << QFileInfo(source).fileName() << "to" << target
                     << "failed:" << error.what();
        return fail(tr("The annotated copy could not be made, so \"%1\" was not written; any file "
                       "of that name was left as it was. Check that the PDF opens and that you may "
                       "write to that folder.")
                        .arg(targetName));
    }
    return true;
}

bool ExportDialog::writeCopyShowingProgress(const QuilleryWebProfile &owner,
    const Document::Pointer &document, const DocumentFile *file,
    const QList<Annotation::Pointer> &annotations,
    const PdfAugmenter::PdfAugmenterSettingsTO &settings, const QString &target, bool *stopped,
    QString *errorMessage)
{
    // The copy of a scanned book takes seconds. The worker reads copies of its own, since the
    // window's thread may change the originals meanwhile (a synchronisation, say).
    const Document::Pointer documentCopy = document ? document->clone() : Document::Pointer();
    // Held by value, so the worker's pointer stays good even if the caller's file object changes
    // or goes away.
    const std::optional<DocumentFile> fileCopy
        = file ? std::optional<DocumentFile>(*file) : std::nullopt;
    QList<Annotation::Pointer> annotationCopies;
    annotationCopies.reserve(annotations.size());
    for (const Annotation::Pointer &annotation : annotations) {
        // Null entries are dropped, so the worker's list can be shorter than the one passed in.
        if (annotation)
            annotationCopies.append(
                annotation->clone(Annotation::CloneUuid | Annotation::CloneAuthor));
    }

    QProgressDialog progress(
        tr("Writing the annotated copy \"%1\"...").arg(QFileInfo(target).fileName()), tr("Cancel"),
        0, 100, QApplication::activeWindow());
    progress.setObjectName(u"annotatedCopyProgress"_s);
    progress.setWindowTitle(tr("Export PDF"));
    progress.setWindowModality(Qt::ApplicationModal);
    // By default the dialog would reset and hide itself on reaching 100, although the worker may
    // still be finishing the file.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Set in the window's thread and read by the worker, hence atomic.
    std::atomic<bool> canceled = false;
    QObject::connect(&progress, &QProgressDialog::canceled, [&canceled] { canceled = true; });
    // Shown at once, so that nothing else in the window is changed while the copy is written.
    progress.setMinimumDuration(0);
    progress.setValue(0);
    progress.show();
    // Called on the worker thread, so the new value is posted to the dialog's thread instead of
    // being set directly. Posted calls still waiting when the dialog is destroyed are discarded
    // with it. A cancel takes effect at the worker's next call, which then returns false.
    const auto goOn = [&canceled, &progress](int percent) {
        QMetaObject::invokeMethod(
            &progress, [&progress, percent] { progress.setValue(percent); }, Qt::QueuedConnection);
        return !canceled;
    };

    bool workerStopped = false;
    QString error;
    QFutureWatcher<bool> watcher;
    QEventLoop loop;
    // Connected before the future is set, so the end of even a very short job is not missed.
    QObject::connect(&watcher, &QFutureWatcher<bool>::finished, &loop, &QEventLoop::quit);
    // Captures locals by reference, which holds only because this function does not return before
    // the worker has finished. Any early return added after this line would break that.
    watcher.setFuture(QtConcurrent::run([&] {
        return writeCopy(owner, documentCopy, fileCopy ? &*fileCopy : nullptr, annotationCopies,
            settings, target, goOn, &workerStopped, &error);
    }));
    // The local loop keeps the window painting and the Cancel button working during the wait. If
    // the watcher has already reported the end, quit() has been called too early to count and the
    // loop would never finish, hence the test.
    if (!watcher.isFinished())
        loop.exec();
    // The worker's result decides, not the cancel flag: a cancel pressed after its last progress
    // call comes too late, and the copy counts as written.
    const bool written = watcher.result();
    *stopped = workerStopped;
    // The text is empty after success or a stop, so this also clears whatever the caller's string
    // held.
    if (errorMessage)
        *errorMessage = error;
    return written;
}

// Copies the file without annotations, in the caller's thread and without progress. On false the
// error text is set if the caller asked for one.
bool ExportDialog::copyFile(const QString &source, const QString &target, QString *errorMessage)
{
    const auto fail = [errorMessage](const QString &text) {
        if (errorMessage)
            *errorMessage = text;
        return false;
    };
    const QString targetName = QFileInfo(target).fileName();
    // The same test as in writeCopy(): a target that is the source under another path is refused
    // before anything is opened.
    const QString existing = QFileInfo(target).canonicalFilePath();
    if (!existing.isEmpty() && existing == QFileInfo(source).canonicalFilePath())
        return fail(tr("\"%1\" is the file itself; choose another place or name.").arg(targetName));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        LOG_STANDARD << "cannot read" << QFileInfo(source).fileName() << in.errorString();
        return fail(tr("The PDF file could not be read, so nothing was exported."));
    }
    // Writes to a temporary file that takes the target's name only in commit(), so an existing
    // file survives a failure on the way.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        LOG_STANDARD << "cannot write" << target << out.errorString();
        return fail(tr("\"%1\" could not be written. Check that the folder exists and that you "
                       "may write there.")
                        .arg(targetName));
    }
    // One mebibyte, 1,048,576 bytes, at a time keeps memory use flat: a file of 2.5 MiB takes
    // three rounds, the last of half a chunk.
    constexpr qint64 chunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray bytes = in.read(chunk);
        // A failed read may never bring the file to its end, so without this exit the loop could
        // go on forever.
        if (bytes.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        // A failed write is remembered by the save file, which makes commit() below return false.
        if (out.write(bytes) != bytes.size())
            break;
    }
    // The read error is tested first, so that a copy cut short by it is never committed.
    if (in.error() != QFileDevice::NoError || !out.commit()) {
        LOG_STANDARD << "export to" << target << "failed:" << in.errorString() << out.errorString();
        // After a read error the temporary file is still open; this discards the partial copy.
        out.cancelWriting();
        return fail(
            tr("Writing \"%1\" failed; any file of that name was left as it was.").arg(targetName));
    }
    return true;
}
