#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class FileResourceFetcher;
class NetworkAccess;
class QWebEngineProfile;
class WebContentPreprocessor;
class WebContentSchemeHandler;

// Serves the files below the base path (the installation's web content) under chromeUrl(), to
// the access point's own requests and to the pages of the default web profile, with the platform
// values filled into pages and style sheets. Created, used and destroyed on the GUI thread.
// Of the handlers alive, the one made last serves the web profile's pages; when it goes, the one
// made before it takes over again.
class WebContentHandler final : public QObject
{
    Q_OBJECT
public:
    // network must be alive; it need not outlive the handler.
    WebContentHandler(NetworkAccess *network, const QString &basePath, QObject *parent = nullptr);
    ~WebContentHandler() override;

    QString chromeBasePath() const { return m_basePath; }

    // The address of a file below the base path; path is taken as it is, so a leading "/" gives
    // two slashes after the host.
    static QUrl chromeUrl(const QString &path);
    // Makes the local content's scheme known to the web engine: once, in main(), before the
    // application object is made.
    // Also makes the schemes of the program's own links known (linkSchemes()).
    static void registerUrlScheme();
    // Schemes of links the program answers itself; the views take them, no page loads them.
    static QList<QByteArray> linkSchemes();

private:
    QPointer<NetworkAccess> m_network;
    const QString m_basePath;
    std::unique_ptr<FileResourceFetcher> m_fileFetcher;
    std::unique_ptr<WebContentPreprocessor> m_preprocessor;
    std::unique_ptr<WebContentSchemeHandler> m_schemeHandler;
    // Gone before the handler when the application ends first.
    QPointer<QWebEngineProfile> m_profile;
};
