#pragma once

#include <data/records/CanonicalDocument.h>
#include <data/records/Document.h>
#include <data/records/DocumentObserver.h>
#include <sync/CanonicalDocumentService.h>
#include <shared/SimpleStateMachine.h>

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QWidget>

class EventLog;
class QLabel;
class QMenu;

// A panel for what the catalogue knows about an entry; nothing fills it yet.
class CatalogInformationPanel final : public QWidget
{
public:
    explicit CatalogInformationPanel(QWidget *parent = nullptr);
    void setContent(const QString &html);
    QString content() const;

private:
    QLabel *m_view = nullptr;
};

// The link from a library document to its entry in the web catalogue, under the authors of the
// metadata editor. It asks the catalogue service for the entry of its user document and shows
// whether one was found; a left click opens the entry's page in the desktop browser, a right
// click offers that and copying the link. The catalogue views detach the service and hand the
// badge their selected entry directly.
class CatalogLinkBadge final : public QWidget, public DocumentObserver
{
    Q_OBJECT
public:
    explicit CatalogLinkBadge(QWidget *parent = nullptr);
    ~CatalogLinkBadge() override;

    // Not owned; may be null.
    void setEventLog(EventLog *log) { m_eventLog = log; }
    EventLog *eventLog() const { return m_eventLog; }
    // Null keeps the entry shown so far.
    void setUserDocument(Document::Pointer document);
    Document::Pointer userDocument() const { return m_document; }
    CanonicalDocument canonicalDocument() const { return m_canonicalDocument; }
    CanonicalDocumentService *canonicalDocumentService() const { return m_service; }
    void setLabelText(const QString &text);
    QString labelText() const { return m_labelText; }

    // The entry's page, on the public host when the service named its development host.
    QUrl catalogUrl() const;
    // True for an entry with a page to open; only such an entry shows as found.
    bool hasCatalogPage() const;
    bool isCoreMetadataField(Document::Field field) const;
    bool isCatalogLookupDisabled(const Document::Pointer &document) const;
    bool isHovered() const { return m_hoverState.isStateActive(HoveredState); }
    // Places icon and text in a widget of the given size (centred; at the origin for an invalid
    // size) and returns the size the badge wants.
    QSize doLayout(const QSize &size, QRect *textRect, QRect *iconRect) const;
    static QPixmap catalogIcon();
    static QPixmap catalogIconMissing();
    void showCatalogActionMenu(const QPoint &globalPos);
    QMenu *actionMenu() const { return m_menu; }
    CatalogInformationPanel *informationPanel() const { return m_informationPanel; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void documentModified(Document::Pointer document, Document::Field field,
        const QVariant &newValue) override;
    void documentRemoved(Document::Pointer document) override;

public Q_SLOTS:
    void setCanonicalDocument(const CanonicalDocument &document);
    void setCanonicalDocumentService(CanonicalDocumentService *service);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void openArticleInBrowser();
    void downloadFullText();
    void showInformationPanel();
    void copyCatalogLink();
    void canonicalDocumentSearchResult(
        QString uuid, CanonicalDocument result, CanonicalDocumentService::Source source);
    void canonicalDocumentSearchFailed(
        QString uuid, CanonicalDocumentService::Error reason, CanonicalDocumentService::Source source);

private:
    enum { NormalState = 1, HoveredState = 2 };

    QString userDocumentUuid() const;
    void searchUserDocument();

    SimpleStateMachine m_hoverState { NormalState };
    CanonicalDocument m_canonicalDocument;
    Document::Pointer m_document;
    QMenu *m_menu = nullptr;
    QString m_labelText;
    CatalogInformationPanel *m_informationPanel = nullptr;
    QRect m_textRect;
    QRect m_iconRect;
    QPointer<CanonicalDocumentService> m_service;
    EventLog *m_eventLog = nullptr;
};
