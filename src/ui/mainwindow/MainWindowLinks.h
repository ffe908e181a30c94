#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <QList>
#include <QString>
#include <QUrl>

// What the link chain asks of the main window. The window implements it and outlives the
// chain it hands it to.
class MainWindowLinks
{
public:
    virtual ~MainWindowLinks() = default;
    // Imports the URLs with the referrer; opens the result when open is true.
    virtual void importUrls(const QList<QUrl> &urls, const QString &referrer, bool open) = 0;
    virtual void openViewerTab(const DocumentFile &file, const Document::Pointer &document) = 0;
    virtual void showJoinQuilleryForm(const QString &referrer) = 0;
    virtual void showSignIn() = 0;
    virtual void raiseWindow() = 0;
    // Whether a link from outside the program may import this local file or folder.
    virtual bool confirmOutsideImport(const QUrl &url) = 0;
};
