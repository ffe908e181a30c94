#pragma once

#include "NotDuplicatesManager.h"

// The not-duplicate record of one duplicate review: answers from memory, loaded once from the
// library's record, and writes each decision through to it as it is made. GUI thread.
class SavedNotDuplicatesManager final : public NotDuplicatesManager
{
public:
    // The record is not owned and must outlive the manager; it may be null (memory only).
    explicit SavedNotDuplicatesManager(NotDuplicatesManager *mapper);
    // Writes every remembered pair back.
    ~SavedNotDuplicatesManager() override;

    using NotDuplicatesManager::save;

    bool areNotDuplicates(const QString &uuid1, const QString &uuid2) const override;
    QStringList filterCluster(const QStringList &cluster) const override;
    // Adds to what uuid is remembered as not duplicating; uuid itself is never its own partner.
    void save(const QString &uuid, const QSet<QString> &notDuplicates) override;
    QHash<QString, QSet<QString>> fetchAll() override { return m_pairs; }

private:
    bool distinct(const QString &a, const QString &b) const;

    QHash<QString, QSet<QString>> m_pairs;
    NotDuplicatesManager *m_mapper;
};
