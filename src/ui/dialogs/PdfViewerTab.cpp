#include "PdfViewerTab.h"

#include "SplitterHandleFuzzer.h"

#include <pdfViewer/widgets/PdfViewer.h>
#include <pdfViewer/widgets/PdfWidgetImpl.h>

#include <shared/Platform.h>

using namespace Qt::StringLiterals;

PdfViewerTab::PdfViewerTab(PdfViewer *viewer, QWidget *detailsPane, QWidget *parent)
    : SplitterToggle(Qt::Horizontal, parent)
    , m_viewer(viewer)
    , m_detailsPane(detailsPane)
{
    setObjectName(u"pdfViewerTab"_s);
    addWidget(viewer);
    setStretchFactor(0, 3);
    setCollapsible(0, false);
    if (Platform::stylingOperatingSystem() == Platform::Mac) {
        // A one-pixel handle is grabbed from a margin around it.
        new SplitterHandleFuzzer(this);
        setHandleWidth(1);
    }
    connect(viewer, &PdfViewer::currentPageChanged, this, &PdfViewerTab::viewerPageChanged);
    connect(viewer, &PdfViewer::searchStringChanged, this, &PdfViewerTab::searchQueryChanged);
}

bool PdfViewerTab::holdsDetailsPane() const
{
    return m_detailsPane && m_detailsPane->parentWidget() == this;
}

void PdfViewerTab::stealDetailsPane()
{
    if (!m_detailsPane || holdsDetailsPane())
        return;
    addWidget(m_detailsPane);
    setStretchFactor(1, 2);
    setPanes(m_viewer, m_detailsPane);
}

void PdfViewerTab::viewerPageChanged(int currentPage)
{
    Q_EMIT statusMessageChanged(tr("Page %1 of %2").arg(currentPage).arg(m_viewer->pageCount()));
}

void PdfViewerTab::announceCurrentPage()
{
    const PdfWidgetImpl *widget = m_viewer->pdfWidget();
    if (widget && m_viewer->pageCount() > 0)
        viewerPageChanged(widget->pageNumber());
}
