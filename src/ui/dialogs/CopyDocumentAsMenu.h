#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class CslStyles;
class QAction;
class QMenu;
class QMimeData;

// The "Copy As" entry of the Edit menu and its submenu: puts the documents on the clipboard as
// their bibliography in the selected citation style, as HTML and as plain text.
class CopyDocumentAsMenu final : public QObject
{
    Q_OBJECT
public:
    // action: the menu entry; styles: the registry that formats. Neither is owned.
    CopyDocumentAsMenu(QAction *action, CslStyles *styles, QObject *parent);
    ~CopyDocumentAsMenu() override;

    QAction *action() const { return m_action; }
    QList<Document::Pointer> documents() const { return m_documents; }
    // The clipboard data of a formatted bibliography; the caller owns it.
    static QMimeData *bibliographyMimeData(const QString &html);

public Q_SLOTS:
    void setDocuments(const QList<Document::Pointer> &documents);
    // Asks for the documents' bibliography; the clipboard gets it once it is formatted.
    // Nothing without documents.
    void copyAsFormattedCitation();

Q_SIGNALS:
    void copied();
    void copyFailed(const QString &errorMessage);

private:
    void takeBibliography(int requestId, const QString &html, const QString &errorMessage);

    QPointer<QAction> m_action;
    std::unique_ptr<QMenu> m_menu;
    QPointer<CslStyles> m_styles;
    QList<Document::Pointer> m_documents;
    int m_pendingRequest = 0;
};
