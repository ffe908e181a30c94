#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class Filter;
class Group;
class LibraryGroup;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class SharedGroup;
class ThrobberWidget;

// Asks where the cited references that the library lacks are imported: the library or one of
// its top-level folders, a new folder of the library, or a shared group. OK hands the target
// out and keeps the dialog open, busy, until the caller accepts it once the duplicate search
// is over. Made once and reused; not modal. Groups and folders are not owned.
class ImportReferencesDialog final : public QDialog
{
    Q_OBJECT
public:
    enum ImportMode {
        ExistingFolderMode = 0,
        NewFolderMode = 1,
        SharedGroupMode = 2,
    };

    explicit ImportReferencesDialog(QDialog *parent = nullptr);

    void setNumberOfDocuments(int count);
    // The first group is the library; the shared groups among the others are offered.
    void setGroups(const QList<Group *> &groups);
    // The chosen target; null when there is none. In the new-folder mode the folder is made at
    // the first call after OK and returned again by later calls; a blank name makes none.
    Filter *chosenFilter();

public Q_SLOTS:
    void acceptImport();

Q_SIGNALS:
    // The target may be null (no shared group to choose).
    void importConfirmed(Filter *chosenFilter);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void refresh();
    void onFinished(int resultCode);
    void updateOkButton();

private:
    // adjustSize() with the height the wrapped explanation needs at the fixed width.
    void fitToContents();
    QList<QPointer<SharedGroup>> m_sharedGroups;
    QPointer<LibraryGroup> m_libraryGroup;
    ThrobberWidget *m_throbberWidget;
    int m_importMode = ExistingFolderMode;
    // The folder made for the current confirmation.
    QPointer<Filter> m_createdFolder;

    QLabel *m_label;
    QRadioButton *m_existingFolderRadio;
    QRadioButton *m_newFolderRadio;
    QRadioButton *m_sharedGroupRadio;
    QLabel *m_importLabel;
    QComboBox *m_folderComboBox;
    QLineEdit *m_folderLineEdit;
    QWidget *m_progressBar;
    QDialogButtonBox *m_buttonBox;
};
