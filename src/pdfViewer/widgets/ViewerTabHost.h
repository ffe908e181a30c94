#pragma once

#include <data/records/Document.h>

class PdfViewer;
class QString;

// What the details-pane mapper and the annotation commands need of the main window's tabs:
// which viewer a tab shows, how its title is made and changed, and finding, opening and
// selecting the tab of a document's file. The main window's tab controller implements it.
class ViewerTabHost
{
public:
    virtual ~ViewerTabHost() = default;
    // The library tab included.
    virtual int tabCount() const = 0;
    // Null for the library tab, web tabs and indexes without a tab.
    virtual PdfViewer *viewerTab(int index) const = 0;
    virtual QString shortTabTitle(const QString &title) const = 0;
    virtual void updateTabTitle(int index, const QString &title) = 0;
    // The first viewer tab of the document (compared by uuid) showing the file with the hash;
    // -1 when there is none.
    virtual int viewerTabForDocument(const Document::Pointer &document, const QString &hash) const;
    // Asks for a viewer tab of the document's file with the hash; here nothing.
    virtual void createTabForDocument(const Document::Pointer &document, const QString &hash);
    // Makes the viewer tab of the document's file current; here nothing.
    virtual void selectViewerTab(const Document::Pointer &document, const QString &hash);
};
