#pragma once

#include <localData/PdfLink.h>

#include <QList>
#include <QSharedPointer>

class AnnotLink;
class DocumentBookmarkNode;
class LinkAction;
class OutlineItem;
class PDFDoc;

// Reads links and the outline of an engine document. Made on the stack by a caller that holds
// the document's lock.
class PdfnetPdfDocumentInfo final
{
public:
    explicit PdfnetPdfDocumentInfo(PDFDoc *document);

    // Valid links only: go-to and URL actions.
    QList<PdfLink> links(int pageNumber) const;
    PdfLink loadLink(const AnnotLink *link, int pageNumber) const;
    QSharedPointer<DocumentBookmarkNode> tableOfContents() const;

    static PdfLinkTarget linkTargetFromAction(const LinkAction *action, PDFDoc *document);

private:
    QSharedPointer<DocumentBookmarkNode> bookmarkNode(OutlineItem *item) const;

    PDFDoc *m_doc;
};
