/*
 * Shows whether the user document has an entry with a page in the web catalogue, and opens or
 * copies the link to that page. Setting a document registers the badge as its observer and starts
 * a search in the service; the answer comes back through the two search slots, which match it to
 * the document by uuid. Both lead to setCanonicalDocument, which stores the entry that tooltip,
 * painting, clicks and menu then go by. A change to the document's core metadata starts the search
 * again. The service has to be set before the document for the first search to run.
 */
#include "CatalogLinkBadge.h"

#include <data/store/EventUtils.h>
#include <shared/Account.h>
#include <shared/DefaultEndpoints.h>
#include <shared/DesktopServices.h>
#include <shared/widgets/MessageDialog.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QUrlQuery>
#include <QVBoxLayout>

// At global scope, as Q_INIT_RESOURCE requires.
static void registerCatalogBadgeImages()
{
    // When the images are linked in from a static library, the linker may drop their registration
    // unless something refers to it; this call does.
    Q_INIT_RESOURCE(CatalogBadge);
}

using namespace Qt::StringLiterals;

namespace {

struct BadgeIcons
{
    QPixmap found;
    QPixmap missing;
    bool loaded = false;
};

BadgeIcons &badgeIcons()
{
    // Filled on first use rather than at program start, because a QPixmap needs the GUI
    // application to exist. The images are registered before they are loaded, as their paths would
    // otherwise give null pixmaps.
    static BadgeIcons icons;
    if (!icons.loaded) {
        registerCatalogBadgeImages();
        icons.found = QPixmap(u":/images/catalog-badge.png"_s);
        icons.missing = QPixmap(u":/images/catalog-badge-missing.png"_s);
        icons.loaded = true;
    }
    return icons;
}

constexpr int IconTextGap = 3;

} // namespace

CatalogInformationPanel::CatalogInformationPanel(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_view = new QLabel(this);
    m_view->setTextFormat(Qt::RichText);
    m_view->setWordWrap(true);
    layout->addWidget(m_view);
}

void CatalogInformationPanel::setContent(const QString &html)
{
    m_view->setText(html);
}

QString CatalogInformationPanel::content() const
{
    return m_view->text();
}

CatalogLinkBadge::CatalogLinkBadge(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"catalogLinkBadge"_s);
    // Without this attribute Qt sends the widget no HoverEnter and HoverLeave events, and the
    // state machine below would stay in its normal state.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_hoverState.addEventTransition(QEvent::HoverEnter, NormalState, HoveredState);
    m_hoverState.addEventTransition(QEvent::HoverLeave, HoveredState, NormalState);
    m_hoverState.addTrigger(HoveredState, SimpleStateMachine::OnEnter | SimpleStateMachine::OnExit,
        this, "update");
    setCanonicalDocument(CanonicalDocument());
    setLabelText(tr("View research catalog entry for this paper"));
}

CatalogLinkBadge::~CatalogLinkBadge()
{
    // Takes the badge off the document's observers, so that the document does not notify a
    // destroyed object. The panel was created without a parent, so no widget deletes it for us.
    setUserDocument(Document::Pointer());
    delete m_informationPanel;
}

bool CatalogLinkBadge::hasCatalogPage() const
{
    // An entry the catalogue gave no page has nothing to open: the badge tells it as none.
    return !m_canonicalDocument.id().isEmpty() && !m_canonicalDocument.catalogUrl().isEmpty();
}

QString CatalogLinkBadge::userDocumentUuid() const
{
    return m_document ? m_document->fieldValue<QString>(Document::UuidField) : QString();
}

void CatalogLinkBadge::searchUserDocument()
{
    // The answer may arrive during this call or later. Without a service or a document nothing is
    // asked and the entry shown stays.
    if (m_service && m_document)
        m_service->canonicalDocumentSearch(m_document);
}

void CatalogLinkBadge::setUserDocument(Document::Pointer document)
{
    // Observing ends before the pointer is replaced, since afterwards the old document could no
    // longer be reached from here.
    if (m_document)
        m_document->removeObserver(this);
    m_document = document;
    if (!m_document)
        return;
    m_document->addObserver(this);
    // Cached answers arrive during the search itself, so the entry is cleared first.
    setCanonicalDocument(CanonicalDocument());
    searchUserDocument();
}

void CatalogLinkBadge::setCanonicalDocument(const CanonicalDocument &document)
{
    m_canonicalDocument = document;
    // The hidden state is tested first, so a hidden document gets this tooltip even when its entry
    // has a page. It is read from m_document, which therefore has to be set before the entry.
    if (m_document && isCatalogLookupDisabled(m_document))
        setToolTip(tr("This document has been hidden from the Quillery Web catalog."));
    else if (hasCatalogPage())
        setToolTip(tr("Click to view the article page for this document on Quillery Web"));
    else
        setToolTip(tr("No matching article page was found for this document on Quillery Web"));
    update();
}

void CatalogLinkBadge::setCanonicalDocumentService(CanonicalDocumentService *service)
{
    // Dropping the old connections first also keeps setting the same service twice from delivering
    // each answer twice. No search starts here: a document already set is looked up at its next
    // core metadata change or at a left click while no page is known.
    if (m_service)
        disconnect(m_service, nullptr, this, nullptr);
    if (service) {
        connect(service, &CanonicalDocumentService::canonicalDocumentSearchResult, this,
            &CatalogLinkBadge::canonicalDocumentSearchResult);
        connect(service, &CanonicalDocumentService::canonicalDocumentSearchFailed, this,
            &CatalogLinkBadge::canonicalDocumentSearchFailed);
    }
    m_service = service;
}

void CatalogLinkBadge::setLabelText(const QString &text)
{
    m_labelText = text;
    // Tells the layout that the size hint has changed with the text; the resize that follows
    // places icon and text anew.
    updateGeometry();
    update();
}

QUrl CatalogLinkBadge::catalogUrl() const
{
    QUrl url = m_canonicalDocument.catalogUrl();
    // Only the host is exchanged; path and query stay as the catalogue gave them. The first test
    // leaves a URL without a host alone even if the development host is empty too.
    if (!url.host().isEmpty() && url.host() == Account::devServer())
        url.setHost(DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::Server));
    return url;
}

bool CatalogLinkBadge::isCoreMetadataField(Document::Field field) const
{
    // These are the fields whose change calls for a new lookup. The hide flag is among them
    // because it decides whether the document is to be looked up at all.
    return field == Document::AuthorsField || field == Document::TitleField
        || field == Document::HideFromQuilleryWebIndexField || field == Document::YearField;
}

bool CatalogLinkBadge::isCatalogLookupDisabled(const Document::Pointer &document) const
{
    return document && document->fieldValue<bool>(Document::HideFromQuilleryWebIndexField);
}

QSize CatalogLinkBadge::doLayout(const QSize &size, QRect *textRect, QRect *iconRect) const
{
    const QRect textBounds = fontMetrics().boundingRect(m_labelText);
    const QSize iconSize = catalogIcon().size();
    // With an icon of 16 x 16 and a text of 100 x 12 the content is 16 + 3 + 100 = 119 wide and 16
    // high, so the badge asks for 125 x 20. Laid out in that size, the icon lands at (3, 2) and
    // the text at (22, 4).
    const int contentWidth = iconSize.width() + IconTextGap + textBounds.width();
    const int contentHeight = std::max(textBounds.height(), iconSize.height());

    QPoint iconPos(0, 0);
    QPoint textPos(iconSize.width() + IconTextGap, 0);
    if (size.isValid()) {
        iconPos = QPoint(
            (size.width() - contentWidth) / 2, (size.height() - iconSize.height()) / 2);
        textPos = QPoint(iconPos.x() + iconSize.width() + IconTextGap,
            (size.height() - textBounds.height()) / 2);
    }
    if (iconRect)
        *iconRect = QRect(iconPos, iconSize);
    if (textRect)
        *textRect = QRect(textPos, textBounds.size());
    return QSize(contentWidth + 6, contentHeight + 4);
}

QPixmap CatalogLinkBadge::catalogIcon()
{
    return badgeIcons().found;
}

QPixmap CatalogLinkBadge::catalogIconMissing()
{
    return badgeIcons().missing;
}

QSize CatalogLinkBadge::sizeHint() const
{
    return doLayout(QSize(-1, -1), nullptr, nullptr);
}

QSize CatalogLinkBadge::minimumSizeHint() const
{
    return sizeHint();
}

bool CatalogLinkBadge::event(QEvent *event)
{
    m_hoverState.processEvent(event);
    return QWidget::event(event);
}

void CatalogLinkBadge::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // A left click with no page to open serves as a retry of the search.
        if (hasCatalogPage())
            openArticleInBrowser();
        else
            searchUserDocument();
    } else if (event->button() == Qt::RightButton) {
        showCatalogActionMenu(event->globalPosition().toPoint());
    }
}

void CatalogLinkBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool known = hasCatalogPage();
    painter.setBrush(known && isHovered() ? QColor(229, 229, 229) : QColor(238, 238, 238));
    painter.setPen(QColor(204, 204, 204));
    // A one pixel wide pen is centred on the path, so the inset of half a pixel keeps the whole
    // border inside the widget and on full pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    if (known) {
        painter.setPen(QPen(palette().brush(QPalette::Current, QPalette::Text), 1));
        painter.drawPixmap(m_iconRect, catalogIcon());
    } else {
        painter.setPen(QPen(palette().brush(QPalette::Disabled, QPalette::Text), 1));
        // The layout measures only the icon for found entries; this one is scaled into the same
        // rectangle, so the text does not shift when the state changes.
        painter.drawPixmap(m_iconRect, catalogIconMissing());
    }
    painter.drawText(m_textRect, Qt::AlignVCenter, m_labelText);
}

void CatalogLinkBadge::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    doLayout(size(), &m_textRect, &m_iconRect);
}

void CatalogLinkBadge::showCatalogActionMenu(const QPoint &globalPos)
{
    // The menu is built once and kept, so whether its actions are enabled is decided anew each
    // time it opens.
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->addAction(tr("View article on Quillery Web"), this,
            &CatalogLinkBadge::openArticleInBrowser);
        m_menu->addAction(tr("Copy Link"), this, &CatalogLinkBadge::copyCatalogLink);
    }
    const bool known = hasCatalogPage();
    for (QAction *action : m_menu->actions())
        action->setEnabled(known);
    m_menu->popup(globalPos);
}

void CatalogLinkBadge::openArticleInBrowser()
{
    QUrl url = catalogUrl();
    // Starts from the query the page's URL already has, so its own items are kept and ours are
    // appended.
    QUrlQuery query(url);
    // Every item is encoded, so that no value can add items or end the query.
    const auto add = [&query](const QString &key, const QString &value) {
        // A value such as "a&b" becomes "a%26b" and stays one item. Percent-encoded text is plain
        // ASCII, so the Latin-1 conversion loses nothing.
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)),
            QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(u"utm_source"_s, u"desktop"_s);
    add(u"utm_medium"_s, QCoreApplication::applicationVersion());
    add(u"utm_campaign"_s, u"open_catalog"_s);
    if (m_document)
        add(u"userDocumentId"_s, userDocumentUuid());
    url.setQuery(query);

    if (!DesktopServices::openUrl(url)) {
        MessageDialog::information(this, tr("Unable to view article"),
            tr("There was a problem opening %1 in your browser")
                .arg(m_canonicalDocument.catalogUrl().toString()));
    }
    // The log is a raw pointer, unlike the guarded one to the service: it has to outlive the badge
    // or be set to null before it goes.
    if (m_eventLog && m_document)
        EventUtils::recordViewCatalog(m_eventLog, m_document.data());
}

void CatalogLinkBadge::downloadFullText() { }

void CatalogLinkBadge::showInformationPanel()
{
    // Having no parent, the panel opens as a window of its own; later calls show the same one
    // again.
    if (!m_informationPanel)
        m_informationPanel = new CatalogInformationPanel(nullptr);
    m_informationPanel->show();
}

void CatalogLinkBadge::copyCatalogLink()
{
    // The plain page address is copied, without the items added for the browser, so a shared link
    // does not carry the user's document id.
    QApplication::clipboard()->setText(catalogUrl().toString());
}

void CatalogLinkBadge::canonicalDocumentSearchResult(
    QString uuid, CanonicalDocument result, CanonicalDocumentService::Source)
{
    // The service's signal carries answers for other documents too. With no user document, any
    // answer clears the entry, so a view that sets entries directly has to detach the service
    // first. Otherwise the uuid decides, which also drops late answers for a document shown
    // earlier.
    if (!m_document)
        setCanonicalDocument(CanonicalDocument());
    else if (uuid == userDocumentUuid())
        setCanonicalDocument(result);
}

void CatalogLinkBadge::canonicalDocumentSearchFailed(
    QString uuid, CanonicalDocumentService::Error, CanonicalDocumentService::Source)
{
    if (m_document && uuid != userDocumentUuid())
        return;
    setCanonicalDocument(CanonicalDocument());
}

void CatalogLinkBadge::documentModified(
    Document::Pointer document, Document::Field field, const QVariant &)
{
    if (document != m_document || !isCoreMetadataField(field) || !m_service)
        return;
    CanonicalDocumentCache *cache = m_service->canonicalDocumentCache();
    if (!cache)
        return;
    // The remembered failure belongs to the old metadata, so it is cleared before the new search,
    // which it could otherwise answer. The entry shown stays until that search reports back.
    cache->clearCachedFailedLookup(document);
    m_service->canonicalDocumentSearch(document);
}

void CatalogLinkBadge::documentRemoved(Document::Pointer document)
{
    if (document == m_document)
        setUserDocument(Document::Pointer());
}
