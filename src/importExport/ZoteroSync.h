#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class LibraryGroup;
class RemoteDataStore;
class SearchEngine;

// Continuous import from a Zotero library into the account's library. Importing is not done
// yet: the object keeps the database path and the on/off choice, reports that it never runs,
// and logs a request to start. None of its arguments is owned.
class ZoteroSync final : public QObject
{
    Q_OBJECT
public:
    ZoteroSync(LibraryGroup *library, RemoteDataStore *store, SearchEngine *searchEngine,
        QObject *parent = nullptr);

    // Returns whether the path differs from the one held before.
    bool setSqlitePath(const QString &path);
    QString sqlitePath() const { return m_sqlitePath; }
    bool pathChanged() const { return m_pathChanged; }
    void setEnabledStartup(bool enabled);
    void setEnabled(bool enabled);
    // What was asked for last.
    bool isEnabled() const { return m_enabled; }
    // Whether an import watches the database: never in this build.
    bool isRunning() const { return false; }
    RemoteDataStore *remoteDataStore() const;

private:
    LibraryGroup *m_library;
    QPointer<RemoteDataStore> m_store;
    SearchEngine *m_searchEngine;
    QString m_sqlitePath;
    bool m_pathChanged = false;
    bool m_enabled = false;
};
