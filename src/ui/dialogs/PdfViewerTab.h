#pragma once

#include "SplitterToggle.h"

#include <QPointer>

class PdfViewer;

// The page of one viewer tab: the viewer on the left and, while the tab is current, the main
// window's one details pane on the right. The viewer is owned; the pane is borrowed, and whoever
// deletes the page takes it out first.
class PdfViewerTab final : public SplitterToggle
{
    Q_OBJECT
public:
    PdfViewerTab(PdfViewer *viewer, QWidget *detailsPane, QWidget *parent = nullptr);

    PdfViewer *viewerWidget() const { return m_viewer; }
    QWidget *detailsPane() const { return m_detailsPane; }
    bool holdsDetailsPane() const;
    // Makes the details pane the collapsible pane of this page.
    void stealDetailsPane();
    // Names the page the viewer shows now: a viewer opened on its file, at its first page or at
    // the page it was left on, turns no page the tab would hear of.
    void announceCurrentPage();

Q_SIGNALS:
    void statusMessageChanged(const QString &message);
    void searchQueryChanged(const QString &query);

private Q_SLOTS:
    void viewerPageChanged(int currentPage);

private:
    PdfViewer *m_viewer;
    QPointer<QWidget> m_detailsPane;
};
