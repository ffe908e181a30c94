#pragma once

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

class SqliteDatabase;

// The files already seen in each watched folder, with their recorded modification times, in
// the watched-folder database of the data directory. One connection per instance; GUI thread.
class MonitoredFiles final : public QObject
{
    Q_OBJECT
public:
    // name is the database's key, "monitor" for the program's own database.
    explicit MonitoredFiles(const QString &name, QObject *parent = nullptr);
    ~MonitoredFiles() override;

    // Empty when there are none or the database cannot be read.
    QMap<QString, QDateTime> fileList(const QString &directory) const;
    // Replaces the folder's list in one transaction; on failure the old list stays.
    [[nodiscard]] bool setFileList(const QMap<QString, QDateTime> &files, const QString &directory);

private:
    std::unique_ptr<SqliteDatabase> m_database;
};
