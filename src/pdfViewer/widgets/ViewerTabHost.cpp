/*
 * Searches the tabs in index order for a document's viewer, and gives opening and selecting a tab
 * empty defaults that a host can override.
 */
#include "ViewerTabHost.h"

#include "PdfViewer.h"

int ViewerTabHost::viewerTabForDocument(const Document::Pointer &document, const QString &hash) const
{
    if (!document)
        return -1;
    const QString uuid = document->uuid();
    for (int i = 0; i < tabCount(); ++i) {
        const PdfViewer *viewer = viewerTab(i);
        const Document::Pointer shown = viewer ? viewer->document() : Document::Pointer();
        // An empty hash accepts any file of the document; tabs without a viewer or document are
        // passed over.
        if (shown && shown->uuid() == uuid && (hash.isEmpty() || viewer->hash() == hash))
            return i;
    }
    return -1;
}

void ViewerTabHost::createTabForDocument(const Document::Pointer &document, const QString &hash)
{
    Q_UNUSED(document);
    Q_UNUSED(hash);
}

void ViewerTabHost::selectViewerTab(const Document::Pointer &document, const QString &hash)
{
    Q_UNUSED(document);
    Q_UNUSED(hash);
}
