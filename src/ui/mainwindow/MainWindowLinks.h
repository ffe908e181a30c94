#pragma once

#include "QuilleryLinkHandler.h"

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
    virtual void openWebImporterWebPageMenu() = 0;
    virtual void showImportFileDialog(const QString &defaultFilter, const QString &referrer) = 0;
    virtual void showPreferencesDialog(PreferencesDialog::Tab tab) = 0;
    virtual void signInAndRestart() = 0;
    virtual void raiseWindow() = 0;
    // Asked before a link from outside the program imports local files or web addresses;
    // true lets the import go ahead.
    virtual bool confirmImportFromOutside(const QList<QUrl> &urls) = 0;
    // Asked before a link installs the citation style at this https address.
    virtual bool confirmStyleInstall(const QUrl &styleUrl) = 0;
    // Tells the user, in the window's notice bar, what became of a link that did nothing.
    virtual void showLinkNotice(const QString &text) = 0;
};
