#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class SqliteDatabase;

// The folders the user chose to watch, each with its check state (a Qt::CheckState value), in
// the watched-folder database of the data directory. One connection per instance; GUI thread.
class MonitoredFolders final : public QObject
{
    Q_OBJECT
public:
    // name is the database's key, "monitor" for the program's own database.
    explicit MonitoredFolders(const QString &name, QObject *parent = nullptr);
    ~MonitoredFolders() override;

    // Path to check state as an integer; empty when the database cannot be read.
    QMap<QString, QVariant> folderStatusList() const;
    // Replaces the whole list in one transaction; on failure the old list stays.
    [[nodiscard]] bool setFolderStatusList(const QMap<QString, QVariant> &folders);

private:
    std::unique_ptr<SqliteDatabase> m_database;
};
