/*
 * Runs the dialogs for importing, watching and exporting, and hands what the user picked to the
 * import/export manager. All dialogs go through the replaceable Dialogs object, so the provider's
 * own logic runs the same without a user. Picked files become jobs at once, while a folder first
 * becomes scan jobs whose found files return through folderImportFilesFound and leave as
 * importStarted. An export settles the final file name before it asks about overwriting. The
 * auto-delete setting applies to the jobs started after it was set.
 */
#include "ImportExportDialogProvider.h"

#include <importExport/ExportJob.h>
#include <importExport/FolderManagerImport.h>
#include <importExport/ImportExportManager.h>
#include <importExport/ImportFolderJob.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportPlugin.h>
#include <importExport/ImportPluginRegistry.h>
#include <ui/dialogs/FolderImportDialog.h>

#include <shared/DebugLog.h>
#include <shared/Locations.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

// The file-dialog object shows the desktop's own dialog where the static one would not.
bool useFileDialogObject(const QWidget *parent)
{
    if (!parent)
        return false;
    bool ok = false;
    const int kdeVersion = qEnvironmentVariable("KDE_SESSION_VERSION").toInt(&ok, 10);
    const bool gtk = parent->style()->name().compare(u"gtk"_s, Qt::CaseInsensitive) == 0;
    // An unset or non-numeric version counts as 0. Under the GTK style, "5" or no version gives
    // true and "4" gives false.
    return gtk && (ok ? kdeVersion : 0) != 4;
}

} // namespace

ImportExportDialogProvider::Dialogs::~Dialogs() = default;

QStringList ImportExportDialogProvider::Dialogs::openFiles(QWidget *parent, const QString &title,
    const QString &directory, const QString &filters, const QString &selectedFilter)
{
    // The static dialog writes the filter finally chosen back through the pointer, so it gets a
    // local copy.
    QString filter = selectedFilter;
    return QFileDialog::getOpenFileNames(
        parent, title, directory, filters, selectedFilter.isEmpty() ? nullptr : &filter);
}

ImportExportDialogProvider::Dialogs::Choice ImportExportDialogProvider::Dialogs::saveFile(
    QWidget *parent, const QString &title, const QString &proposedPath, const QString &filters)
{
    Choice choice;
    if (useFileDialogObject(parent)) {
        QFileDialog dialog(parent, title, proposedPath, filters);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The name may still gain an extension in showExportDialog, so a question asked here could
        // be about a different file.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            choice.path = dialog.selectedFiles().constFirst();
            choice.nameFilter = dialog.selectedNameFilter();
        }
        return choice;
    }
    choice.path = QFileDialog::getSaveFileName(parent, title, proposedPath, filters,
        &choice.nameFilter, QFileDialog::DontConfirmOverwrite);
    // Keeps a cancelled choice wholly empty, as in the branch above.
    if (choice.path.isEmpty())
        choice.nameFilter.clear();
    return choice;
}

bool ImportExportDialogProvider::Dialogs::confirmOverwrite(QWidget *parent, const QString &path)
{
    Q_UNUSED(path)
    const auto answer = QMessageBox::warning(parent, tr("File already exists"),
        tr("The file you selected already exists. Do you want to overwrite this file?"),
        QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel);
    return answer == QMessageBox::Save;
}

ImportExportDialogProvider::Dialogs::FolderChoice ImportExportDialogProvider::Dialogs::chooseFolder(
    QWidget *parent, bool watch)
{
    // On the heap and guarded: whatever the dialog's event loop runs may delete its parent.
    QPointer<FolderImportDialog> dialog = new FolderImportDialog(
        parent, watch ? FolderImportDialog::WatchMode : FolderImportDialog::ImportMode);
    FolderChoice choice;
    choice.accepted = dialog->exec() == QDialog::Accepted;
    // If the dialog was deleted while it ran, the folder stays empty, and the callers treat that
    // like Cancel.
    if (dialog) {
        choice.folder = dialog->selectedFolder();
        choice.recursive = dialog->importRecursive();
        delete dialog.data();
    }
    return choice;
}

ImportExportDialogProvider::ImportExportDialogProvider(
    ImportExportManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_dialogs(std::make_unique<Dialogs>())
{
}

ImportExportDialogProvider::~ImportExportDialogProvider() = default;

void ImportExportDialogProvider::setDialogs(std::unique_ptr<Dialogs> dialogs)
{
    // Null brings the standard dialogs back, so m_dialogs can be used without a check.
    m_dialogs = dialogs ? std::move(dialogs) : std::make_unique<Dialogs>();
}

QList<ImportJob *> ImportExportDialogProvider::showImportDialog(
    QWidget *parent, FormatGroups groups, const QString &format)
{
    QList<ImportPlugin::Type> types;
    if (groups.testFlag(ReferenceListFormats))
        types.append(ImportPlugin::ReferenceFormat);
    if (groups.testFlag(DocumentFileFormats))
        types.append(ImportPlugin::DocumentFormat);
    // The manager lists plug-ins in registry order; reference lists come first here.
    QStringList entries = m_manager->importNameFilters(types).mid(0, 1);
    // The leading entry is taken once, from the list for all types, and mid(1) drops it from each
    // list by type. With lead A, reference filter R and document filter D, the lists "A R D", "A
    // R" and "A D" give A;;R;;D.
    for (const ImportPlugin::Type type : std::as_const(types))
        entries += m_manager->importNameFilters({ type }).mid(1);
    const QString filters = entries.join(u";;"_s);
    // No format named preselects no filter: the catch-all format's name is empty too.
    const QString preselected
        = format.isEmpty() ? QString() : m_manager->importNameFilterByFormat(format);

    // Chosen from the Import menu, a reference list's dialog is titled after its format.
    QString title = tr("Add Files");
    const ImportPluginRegistry *registry = m_manager->pluginRegistry();
    const QList<ImportPlugin *> plugins
        = registry ? registry->importPlugins() : QList<ImportPlugin *>();
    for (const ImportPlugin *plugin : plugins) {
        // A document format keeps the title "Add Files", though its filter may still be
        // preselected.
        if (!format.isEmpty() && plugin->formatName() == format
            && plugin->type() == ImportPlugin::ReferenceFormat && !plugin->title().isEmpty()) {
            title = tr("Import %1").arg(plugin->title());
            break;
        }
    }
    const QStringList chosen = m_dialogs->openFiles(
        parent, title, Locations::lastDocumentsLocation(), filters, preselected);
    // Cleared even after Cancel: selectedFiles() is then empty, the remembered folder stays, and
    // importFiles returns without calling the manager.
    m_selectedFiles.clear();
    for (const QString &path : chosen)
        m_selectedFiles.append(QDir::fromNativeSeparators(path));
    if (!m_selectedFiles.isEmpty())
        Locations::setLastDocumentsLocation(QFileInfo(m_selectedFiles.constFirst()).absolutePath());
    return importFiles(m_selectedFiles, true);
}

QList<ImportJob *> ImportExportDialogProvider::importFiles(
    const QStringList &paths, bool allowAnyFile)
{
    if (paths.isEmpty())
        return {};
    // The manager logs the files it could not import.
    QList<ImportExportManager::ImportError> errors;
    return m_manager->importFiles(paths, m_autoDeleteJobs, allowAnyFile, &errors);
}

QList<ImportFolderJob *> ImportExportDialogProvider::importFolder(
    const QString &path, bool recursive)
{
    const QList<ImportFolderJob *> jobs = m_manager->importFolder(path, recursive);
    for (ImportFolderJob *job : jobs) {
        // Null entries are skipped here but stay in the returned list, so a caller must check for
        // them too.
        if (!job)
            continue;
        // The slot reads the scan job back through sender(); called directly, it cannot name the
        // folder and emits no nothingToImportFound.
        connect(job, qOverload<const QStringList &>(&ImportFolderJob::foundFiles), this,
            &ImportExportDialogProvider::folderImportFilesFound);
        // With auto-delete on, a returned pointer is valid only until the event loop deletes the
        // job after finished(). With it off, this class does not delete the job.
        if (m_autoDeleteJobs)
            connect(job, &WorkerJob::finished, job, &QObject::deleteLater);
    }
    return jobs;
}

void ImportExportDialogProvider::folderImportFilesFound(const QStringList &filePaths)
{
    // Files of a folder count only when a format of their own claims them.
    const QList<ImportJob *> jobs = importFiles(filePaths, false);
    if (jobs.isEmpty()) {
        if (const auto *scan = qobject_cast<const ImportFolderJob *>(sender()))
            Q_EMIT nothingToImportFound(scan->directory());
    }
    // Also emitted with an empty list, after nothingToImportFound, so receivers must cope with no
    // jobs.
    Q_EMIT importStarted(jobs);
}

QList<ImportFolderJob *> ImportExportDialogProvider::showImportFolderDialog(QWidget *parent)
{
    const Dialogs::FolderChoice choice = m_dialogs->chooseFolder(parent, false);
    if (!choice.accepted || choice.folder.isEmpty())
        return {};
    return importFolder(choice.folder, choice.recursive);
}

void ImportExportDialogProvider::showWatchFolderDialog(
    FolderManagerImport *folders, QWidget *parent)
{
    const Dialogs::FolderChoice choice = m_dialogs->chooseFolder(parent, true);
    if (!choice.accepted || choice.folder.isEmpty() || !folders)
        return;
    folders->addCheckedFolder(choice.folder, choice.recursive);
}

void ImportExportDialogProvider::saveSelectedFiles()
{
    LOG_ASSERT(!m_fileDialog.isNull(), return );
    m_selectedFiles = m_fileDialog->selectedFiles();
    m_fileDialog->deleteLater();
}

// Takes the extension from the filter's pattern part. With "BibTeX (*.bib)", "refs" becomes
// "refs.bib", "refs.bib" stays, and "refs.BIB" becomes "refs.BIB.bib" because case counts.
QString ImportExportDialogProvider::exportTargetWithExtension(
    const QString &target, const QString &nameFilter)
{
    if (target.isEmpty())
        return target;
    // The last parenthesis is used because the description before the patterns may contain some of
    // its own.
    const qsizetype open = nameFilter.lastIndexOf(u'(');
    if (open < 0)
        return target;
    static const QRegularExpression extension(u"\\.([a-z0-9]+)"_s);
    // Matching starts at the parenthesis, so a dot in the description is not taken for an
    // extension. A pattern such as "(*.*)" has no match and leaves the target alone.
    const QRegularExpressionMatch match = extension.match(nameFilter, open);
    if (!match.hasMatch() || target.endsWith(match.captured(0), Qt::CaseSensitive))
        return target;
    return target + match.captured(0);
}

ExportJob *ImportExportDialogProvider::showExportDialog(
    QWidget *parent, const QList<QSharedPointer<Document>> &documents, QString *errorMessage)
{
    const QString filters = m_manager->exportNameFilters().join(u";;"_s);
    const QString proposed = Locations::lastDocumentsLocation() + tr("/My Collection");
    const Dialogs::Choice choice
        = m_dialogs->saveFile(parent, tr("Export Selected Documents"), proposed, filters);
    const QString target = exportTargetWithExtension(choice.path, choice.nameFilter);
    if (target.isEmpty())
        return nullptr;
    // Checked on the completed name: for a typed "refs" with a .bib filter, the file that matters
    // is refs.bib.
    if (QFileInfo::exists(target) && !m_dialogs->confirmOverwrite(parent, target))
        return nullptr;
    // Stored before the export starts, so the folder is remembered even when the export fails.
    Locations::setLastDocumentsLocation(QFileInfo(target).absolutePath());

    ExportJob *job = m_manager->exportToFile(target, documents, errorMessage);
    if (!job) {
        LOG_STANDARD << "Failed to export" << documents.size() << "documents to" << target
                     << "filter" << choice.nameFilter;
        return nullptr;
    }
    // As with folder scans, a caller that keeps the job past finished() must guard its pointer.
    if (m_autoDeleteJobs)
        connect(job, &WorkerJob::finished, job, &QObject::deleteLater);
    return job;
}
