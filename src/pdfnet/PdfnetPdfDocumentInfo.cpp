/*
 * Turns link annotations and the outline, as the engine holds them, into PdfLink lists and a
 * DocumentBookmarkNode tree. Both ways meet in linkTargetFromAction, so a bookmark and a link with
 * the same action get the same target. Links are read for one page per call, while the outline is
 * walked depth first by bookmarkNode calling itself. An entry or page that cannot be read yields
 * an empty value, and the reading goes on without it.
 */
#include "PdfnetPdfDocumentInfo.h"

#include "PdfnetQtTools.h"

#include <data/models/DocumentBookmarkNode.h>
#include <shared/Profiler.h>
#include <textExtraction/PdfTextExtractor.h>

#include <Annot.h>
#include <Link.h>
#include <Outline.h>
#include <PDFDoc.h>
#include <Page.h>
#include <XRef.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString titleOf(const OutlineItem *item, PDFDoc *document)
{
    // Read from the entry itself: the engine takes a UTF-8 title after its byte order mark for
    // PDFDocEncoding, the mark included.
    XRef *xref = document->getXRef();
    if (!xref)
        return {};
    const Object entry = xref->fetch(item->getRef());
    // An entry that is no dictionary, or has no string for a title, ends in an empty title; the
    // bookmark itself is kept.
    const Object raw = entry.isDict() ? entry.dictLookup("Title") : Object();
    if (!raw.isString())
        return {};
    const std::string &bytes = raw.getString()->toStr();
    QString title
        = PdfTextExtractor::fromTextString(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    // Some producers end a title with a NUL.
    title.remove(QChar(0));
    return title;
}

} // namespace

PdfnetPdfDocumentInfo::PdfnetPdfDocumentInfo(PDFDoc *document)
    : m_doc(document)
{
}

QList<PdfLink> PdfnetPdfDocumentInfo::links(int pageNumber) const
{
    QList<PdfLink> found;
    // Pages count from 1: in a three-page file, 0 and 4 give an empty list.
    if (!m_doc || pageNumber < 1 || pageNumber > m_doc->getNumPages())
        return found;
    Page *page = m_doc->getPage(pageNumber);
    if (!page) {
        PdfnetQtTools::handleException(u"page %1 cannot be read"_s.arg(pageNumber),
            "QList<PdfLink> PdfnetPdfDocumentInfo::links(int) const");
        return found;
    }
    // The annotations are borrowed from pageLinks, which therefore has to live until the loop is
    // done.
    const std::unique_ptr<Links> pageLinks = page->getLinks();
    if (!pageLinks)
        return found;
    for (AnnotLink *annotation : pageLinks->getLinks()) {
        const PdfLink link = loadLink(annotation, pageNumber);
        if (link.isValid())
            found.append(link);
    }
    return found;
}

PdfLink PdfnetPdfDocumentInfo::loadLink(const AnnotLink *link, int pageNumber) const
{
    if (!link)
        return {};
    const PDFRectangle &rect = link->getRect();
    return PdfLink(PdfRect(pageNumber, QPointF(rect.x1, rect.y1), QPointF(rect.x2, rect.y2)),
        linkTargetFromAction(link->getAction(), m_doc));
}

PdfLinkTarget PdfnetPdfDocumentInfo::linkTargetFromAction(
    const LinkAction *action, PDFDoc *document)
{
    const ActionTarget target = PdfnetQtTools::targetForAction(action, document);
    switch (target.kind) {
    case ActionTarget::Url:
        return PdfLinkTarget(target.url);
    case ActionTarget::Fit:
        return PdfLinkTarget(PdfLinkTarget::PageTarget, target.pageNumber, target.rect);
    // These three become one kind of target; which of them it was is not passed on.
    case ActionTarget::Xyz:
    case ActionTarget::FitH:
    case ActionTarget::FitV:
        return PdfLinkTarget(PdfLinkTarget::PointTarget, target.pageNumber, target.rect);
    case ActionTarget::FitR:
        return PdfLinkTarget(PdfLinkTarget::RectTarget, target.pageNumber, target.rect);
    // Other kinds give a default target. A bookmark with one still keeps its title and its kids.
    default:
        return {};
    }
}

QSharedPointer<DocumentBookmarkNode> PdfnetPdfDocumentInfo::tableOfContents() const
{
    // No document gives a null pointer, a document without an outline a root without children, so
    // a caller can tell them apart.
    if (!m_doc)
        return {};
    auto root = QSharedPointer<DocumentBookmarkNode>::create();
    Profiler::ScopedSample sample(Profiler::global(), u"extract-embedded-pdf-toc"_s);
    Outline *outline = m_doc->getOutline();
    const std::vector<OutlineItem *> *items = outline ? outline->getItems() : nullptr;
    if (!items)
        return root;
    QList<QSharedPointer<DocumentBookmarkNode>> children;
    children.reserve(qsizetype(items->size()));
    for (OutlineItem *item : *items)
        children.append(bookmarkNode(item, 1));
    root->setChildren(children);
    return root;
}

QSharedPointer<DocumentBookmarkNode> PdfnetPdfDocumentInfo::bookmarkNode(
    OutlineItem *item, int depth) const
{
    auto node = QSharedPointer<DocumentBookmarkNode>::create();
    // A null entry still takes its place among its siblings, as a blank node.
    if (!item)
        return node;
    node->setTitle(titleOf(item, m_doc));
    node->setTarget(linkTargetFromAction(item->getAction(), m_doc));
    if (!item->hasKids())
        return node;
    // Checked once title and target are set: an entry at level 64 is kept, its kids at level 65
    // are not.
    if (depth >= MaxOutlineDepth) {
        // The flag is set as it is tested, so one PdfnetPdfDocumentInfo reports the cut once,
        // however many branches run too deep.
        if (!std::exchange(m_depthReported, true))
            PdfnetQtTools::handleException(
                u"outline entries below %1 levels left out"_s.arg(MaxOutlineDepth), Q_FUNC_INFO);
        return node;
    }
    item->open();
    const std::vector<OutlineItem *> *kids = item->getKids();
    if (!kids)
        return node;
    QList<QSharedPointer<DocumentBookmarkNode>> children;
    children.reserve(qsizetype(kids->size()));
    for (OutlineItem *kid : *kids)
        children.append(bookmarkNode(kid, depth + 1));
    node->setChildren(children);
    return node;
}
