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
    // Entries below MaxOutlineDepth levels are left out: no document's headings go that deep,
    // and a file nesting its entries ever deeper would run the reading out of stack.
    QSharedPointer<DocumentBookmarkNode> tableOfContents() const;
    static constexpr int MaxOutlineDepth = 64;

    static PdfLinkTarget linkTargetFromAction(const LinkAction *action, PDFDoc *document);

private:
    // depth: 1 for a top-level entry.
    QSharedPointer<DocumentBookmarkNode> bookmarkNode(OutlineItem *item, int depth) const;

    PDFDoc *m_doc;
    mutable bool m_depthReported = false;
};
