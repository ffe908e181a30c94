#pragma once

class PdfViewer;
class QString;

// What the details-pane mapper needs of the main window's tabs: which viewer a tab shows and
// how its title is made and changed. The main window's tab controller implements it.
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
};
