#pragma once

#include <data/store/DataStoreService.h>

#include <QString>

// Keeps the automatic BibTeX files of the library up to date. Until the BibTeX writer exists it
// takes up its settings and follows the library's changes, but writes no file.
class BibtexSyncService : public DataStoreService
{
    Q_OBJECT
public:
    explicit BibtexSyncService(QObject *parent = nullptr);

    // "BibtexSync/enabled", "BibtexSync/syncMode" and "BibtexSync/path".
    void readSettings() override;

    int syncMode() const { return m_syncMode; }
    QString path() const { return m_path; }

public Q_SLOTS:
    void storeDocumentsChanged(const QStringList &documentIds) override;
    void storeDocumentsRemoved(const QStringList &documentIds) override;
    void storeFolderChanged(Quillery::Uuid folder) override;
    void settingsChanged() override;

private:
    int m_syncMode = 0;
    QString m_path;
};
