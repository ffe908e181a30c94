#pragma once

#include <data/models/ImportFilesModel.h>

#include <QDialog>
#include <QFileInfo>
#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpacerItem;
class QTableView;

// Offers the other PDF files of a folder for import, each with a tick. import() is emitted
// once, when the user leaves through "No Thanks" (no files) or the import button (the ticked
// files); closing the window otherwise emits nothing.
class ImportFolderPdfsDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit ImportFolderPdfsDialog(QWidget *parent);
    ~ImportFolderPdfsDialog() override;

    void setFilesList(const QList<QFileInfo> &files);
    void setFilesTableVisibility(bool visible);

public Q_SLOTS:
    void toggleFilesTableVisibility();

Q_SIGNALS:
    void import(const QList<QFileInfo> &filesToImport, bool dontAskAgainChecked);

private Q_SLOTS:
    void filesTableCountChanged(int count);
    void notNowButtonClicked();
    void importButtonClicked();

private:
    // Name takes the room the size leaves.
    void applyColumnSizes();

    ImportFilesModel m_filesModel;
    QLabel *m_iconLabel;
    QLabel *m_mainTextLabel;
    QCheckBox *m_dontAskAgainCheckBox;
    QTableView *m_filesTableView;
    QSpacerItem *m_leadingSpacer;
    QPushButton *m_showHideFilesButton;
    QPushButton *m_notNowButton;
    QPushButton *m_importButton;
};
