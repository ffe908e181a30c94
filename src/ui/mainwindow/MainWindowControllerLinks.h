#pragma once

#include <QString>
#include <QtGlobal>

// What links select and install through the main window controller, which implements it.
class MainWindowControllerLinks
{
public:
    virtual ~MainWindowControllerLinks() = default;
    // False when no filter has that slug.
    virtual bool selectFilterBySlug(const QString &slug) = 0;
    // groupId may be empty; fileToOpen is empty, "pdf" or a file's content hash.
    virtual void selectDocumentById(
        const QString &id, const QString &groupId, const QString &fileToOpen)
        = 0;
    virtual void selectGroupById(quint64 groupId, const QString &tabName) = 0;
    virtual void selectFolderById(const QString &folderId) = 0;
    // styleId is an http or https address the user agreed to use. An installed style is
    // selected; another is downloaded first, and a failure is shown to the user.
    virtual void useStyleId(const QString &styleId) = 0;
};
