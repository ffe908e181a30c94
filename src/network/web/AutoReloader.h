#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVector>

#include <memory>

class QFileSystemWatcher;

// Watches the local files behind the URLs a view loads and says when one changes, so that the
// view reloads while someone edits its pages. File URLs are watched directly; other URLs through
// the mappings from a scheme and a prefix of "/<host><path>" to a local folder. A view reloads
// bypassing its cache on resourceChanged(), or the engine keeps style sheets and scripts it
// already has. GUI thread only.
class AutoReloader final : public QObject
{
    Q_OBJECT
public:
    struct FileMapping
    {
        QString scheme;
        // Matched against "/" followed by the URL's host and path ("/content/a.css" for the
        // local content's style sheet a.css), or against the path alone when there is no host.
        QString pathPrefix;
        QString localPath;
    };

    explicit AutoReloader(QObject *parent = nullptr);
    ~AutoReloader() override;

    // The local file behind url, or the empty text when there is none.
    QString localPath(const QUrl &url) const;
    QStringList watchedFiles() const;

Q_SIGNALS:
    // A watched file changed, was removed or moved away.
    void resourceChanged();

public Q_SLOTS:
    // Stops watching every file; the mappings stay.
    void reset();
    // Earlier mappings take precedence over later ones.
    void addFilePathMapping(const AutoReloader::FileMapping &map);
    void addUrl(const QUrl &url);

private:
    QVector<FileMapping> m_mappings;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
};
