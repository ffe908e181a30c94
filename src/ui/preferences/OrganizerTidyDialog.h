#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class Organizer;
class QLabel;
class QPushButton;
class WorkerJob;

// Finds the files of the organiser folder that no document uses, moves them into the
// organiser's archive folder, and empties that folder after the user confirmed it. The
// organiser does the work on its thread; the dialog counts its jobs and shows the outcome.
class OrganizerTidyDialog final : public QDialog
{
    Q_OBJECT
public:
    // The organiser is not owned.
    explicit OrganizerTidyDialog(Organizer *organizer, QWidget *parent = nullptr);
    ~OrganizerTidyDialog() override;

    // Starts a search; the dialog shows its outcome when it ends.
    void scan();
    void setUnusedFiles(const QStringList &files);
    QStringList unusedFiles() const { return m_unusedFiles; }
    // Replaces the question before the archive folder is emptied, for callers without a window.
    void setConfirmation(std::function<bool(const QString &text)> confirmation);

    QLabel *activityLabel() const;
    QPushButton *archiveUnusedButton() const;
    QPushButton *deleteArchivedButton() const;

private Q_SLOTS:
    void scanComplete(const QStringList &files);
    void archiveJobComplete();
    void archiveUnusedFiles();
    void deleteArchivedFiles();

private:
    struct Form;
    bool confirmDeletion();

    QPointer<Organizer> m_organizer;
    QPointer<WorkerJob> m_scanJob;
    std::unique_ptr<Form> m_ui;
    QStringList m_unusedFiles;
    int m_runningArchiveJobs = 0;
    std::function<bool(const QString &text)> m_confirmation;
};
