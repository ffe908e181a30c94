/*
 * Runs a cycle of searching, archiving and searching again over the organizer's folder. scan()
 * starts a job whose result reaches scanComplete(), which stores the list that
 * archiveUnusedFiles() later works through. Each archive job queued there is counted, and the last
 * one to finish starts the next scan, so the label and buttons again show what is on disk.
 * Emptying the archive is a separate path that runs directly, after a confirmation. The organizer
 * is held by a QPointer, so the slots test it before use.
 */
#include "OrganizerTidyDialog.h"

#include <organizer/FindUnusedFilesJob.h>
#include <organizer/Organizer.h>
#include <organizer/OrganizerJob.h>

#include <shared/DebugLog.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

struct OrganizerTidyDialog::Form
{
    QLabel *activityLabel = nullptr;
    QPushButton *archiveUnusedButton = nullptr;
    QPushButton *deleteArchivedButton = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog)
    {
        dialog->setObjectName(u"Dialog"_s);
        dialog->resize(356, 160);
        auto *layout = new QVBoxLayout(dialog); // owned by dialog
        layout->setObjectName(u"verticalLayout"_s);
        activityLabel = new QLabel(dialog); // owned by dialog
        activityLabel->setObjectName(u"activityLabel"_s);
        activityLabel->setWordWrap(true);
        layout->addWidget(activityLabel);
        archiveUnusedButton = new QPushButton(dialog); // owned by dialog
        archiveUnusedButton->setObjectName(u"archiveUnusedButton"_s);
        layout->addWidget(archiveUnusedButton);
        deleteArchivedButton = new QPushButton(dialog); // owned by dialog
        deleteArchivedButton->setObjectName(u"deleteArchivedButton"_s);
        layout->addWidget(deleteArchivedButton);
        layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        // Close has the reject role, so pressing it ends the dialog through reject().
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, dialog); // owned by dialog
        buttonBox->setObjectName(u"buttonBox"_s);
        layout->addWidget(buttonBox);
        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

        // Form is a plain struct without a tr() of its own; naming the dialog's class as context
        // keeps these texts together with those the dialog translates itself.
        const auto tr = [](const char *text) {
            return QCoreApplication::translate("OrganizerTidyDialog", text);
        };
        dialog->setWindowTitle(tr("Tidy Organizer Folder"));
        activityLabel->setText(tr("Searching for unused files"));
        archiveUnusedButton->setText(tr("Archive Unused Files"));
        deleteArchivedButton->setText(tr("Delete Archived Files"));
    }
};

OrganizerTidyDialog::OrganizerTidyDialog(Organizer *organizer, QWidget *parent)
    : QDialog(parent)
    , m_organizer(organizer)
    , m_ui(std::make_unique<Form>())
{
    m_ui->setupUi(this);
    // Stays off until a scan has delivered at least one file.
    m_ui->archiveUnusedButton->setEnabled(false);
    connect(m_ui->archiveUnusedButton, &QPushButton::clicked, this,
        &OrganizerTidyDialog::archiveUnusedFiles);
    connect(m_ui->deleteArchivedButton, &QPushButton::clicked, this,
        &OrganizerTidyDialog::deleteArchivedFiles);
}

// Defined here because the unique_ptr needs the complete Form to delete it, and the header only
// declares that type.
OrganizerTidyDialog::~OrganizerTidyDialog() = default;

QLabel *OrganizerTidyDialog::activityLabel() const
{
    return m_ui->activityLabel;
}

QPushButton *OrganizerTidyDialog::archiveUnusedButton() const
{
    return m_ui->archiveUnusedButton;
}

QPushButton *OrganizerTidyDialog::deleteArchivedButton() const
{
    return m_ui->deleteArchivedButton;
}

void OrganizerTidyDialog::setConfirmation(std::function<bool(const QString &text)> confirmation)
{
    m_confirmation = std::move(confirmation);
}

void OrganizerTidyDialog::scan()
{
    // Drops the previous result first, which also disables the archive button, so an outdated list
    // cannot be archived while the search runs.
    setUnusedFiles({});
    m_ui->activityLabel->setText(tr("Searching for unused files..."));
    if (!m_organizer)
        return;
    // The job starts on a later turn of the event loop: connecting now misses nothing.
    FindUnusedFilesJob *job = m_organizer->findUnusedFiles();
    m_scanJob = job;
    if (job)
        connect(job, qOverload<const QStringList &>(&ScanFolderJob::foundFiles), this,
            &OrganizerTidyDialog::scanComplete);
}

void OrganizerTidyDialog::setUnusedFiles(const QStringList &files)
{
    // The list and the button change together here; setting the list elsewhere would let the
    // button offer nothing or hide files.
    m_unusedFiles = files;
    m_ui->archiveUnusedButton->setEnabled(!m_unusedFiles.isEmpty());
}

void OrganizerTidyDialog::scanComplete(const QStringList &files)
{
    // The job may already be deleted, in which case the QPointer is null and the scan counts as
    // free of warnings. Warnings take the place of the count in the label, yet the files found are
    // still stored and can be archived. Without warnings, 1 file gets the singular text, while 0
    // and 2 both use the plural one.
    const QStringList warnings = m_scanJob ? m_scanJob->warnings() : QStringList();
    if (!warnings.isEmpty()) {
        m_ui->activityLabel->setText(warnings.join(u'\n'));
    } else {
        m_ui->activityLabel->setText(files.size() == 1
                ? tr("1 file was found in this folder which is not in your Quillery library.")
                : tr("%1 files were found in this folder which are not in your Quillery library.")
                      .arg(files.size()));
    }
    setUnusedFiles(files);
    if (m_organizer)
        m_ui->deleteArchivedButton->setEnabled(QFileInfo::exists(m_organizer->archiveDir()));
}

void OrganizerTidyDialog::archiveUnusedFiles()
{
    m_ui->activityLabel->setText(tr("Archiving unused files..."));
    if (m_organizer) {
        // A file for which no job was queued is not counted, as no finished signal would come for
        // it. With three files and one null job the counter reaches 2, and the second
        // archiveJobComplete() starts the new scan.
        for (const QString &path : std::as_const(m_unusedFiles)) {
            OrganizerJob *job = m_organizer->archiveFile(path);
            if (!job)
                continue;
            connect(job, &WorkerJob::finished, this, &OrganizerTidyDialog::archiveJobComplete);
            ++m_runningArchiveJobs;
        }
    }
    // Has to follow the loop, which iterates over this very list. Emptying it disables the button,
    // so a second click cannot queue the same files again.
    setUnusedFiles({});
    // With no job under way nothing would call archiveJobComplete(), so the new scan starts from
    // here.
    if (m_runningArchiveJobs == 0)
        scan();
}

void OrganizerTidyDialog::archiveJobComplete()
{
    --m_runningArchiveJobs;
    if (m_runningArchiveJobs <= 0) {
        m_runningArchiveJobs = 0;
        scan();
    }
}

bool OrganizerTidyDialog::confirmDeletion()
{
    // Dereferences the organizer without a test; the caller has to make sure that it is set.
    const QString text = tr("Delete the folder \"%1\" and every file archived in it? The files "
                            "cannot be restored.")
                             .arg(QDir::toNativeSeparators(m_organizer->archiveDir()));
    if (m_confirmation)
        return m_confirmation(text);
    return QMessageBox::question(this, tr("Delete Archived Files"), text,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void OrganizerTidyDialog::deleteArchivedFiles()
{
    if (!m_organizer)
        return;
    if (!confirmDeletion())
        return;
    LOG_STANDARD << "emptying the archive folder" << m_organizer->archiveDir();
    if (!m_organizer->emptyArchiveDir())
        LOG_STANDARD << "the archive folder was not emptied completely";
    // Asks the disk instead of relying on the result above: if a partial failure leaves the folder
    // in place, the button stays enabled for another try.
    m_ui->deleteArchivedButton->setEnabled(QFileInfo::exists(m_organizer->archiveDir()));
}
