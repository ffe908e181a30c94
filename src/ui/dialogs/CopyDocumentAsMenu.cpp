#include "CopyDocumentAsMenu.h"

#include <citationFormat/CitationsDocumentsModel.h>
#include <citationFormat/CslStyles.h>
#include <shared/DebugLog.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTextDocument>

using namespace Qt::StringLiterals;

CopyDocumentAsMenu::CopyDocumentAsMenu(QAction *action, CslStyles *styles, QObject *parent)
    : QObject(parent)
    , m_action(action)
    , m_styles(styles)
{
    setObjectName(u"copyDocumentAsMenu"_s);
    // The entry opens the forms a copy can take; the entry itself does nothing when chosen.
    if (m_action) {
        m_menu = std::make_unique<QMenu>();
        m_menu->setObjectName(u"copyAsMenu"_s);
        QAction *formatted = m_menu->addAction(tr("Formatted Citation"));
        formatted->setObjectName(u"copyAsFormattedCitationAction"_s);
        formatted->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
        connect(formatted, &QAction::triggered, this, &CopyDocumentAsMenu::copyAsFormattedCitation);
        m_action->setMenu(m_menu.get());
    }
    if (m_styles)
        connect(
            m_styles, &CslStyles::bibliographyReady, this, &CopyDocumentAsMenu::takeBibliography);
}

CopyDocumentAsMenu::~CopyDocumentAsMenu()
{
    if (m_action && m_action->menu() == m_menu.get())
        m_action->setMenu(nullptr);
}

QMimeData *CopyDocumentAsMenu::bibliographyMimeData(const QString &html)
{
    auto *data = new QMimeData; // the caller owns it
    data->setHtml(CitationsDocumentsModel::convertUnicodeToXmlEntities(html));
    QTextDocument text;
    text.setHtml(html);
    data->setText(text.toPlainText());
    return data;
}

void CopyDocumentAsMenu::setDocuments(const QList<Document::Pointer> &documents)
{
    m_documents = documents;
}

void CopyDocumentAsMenu::copyAsFormattedCitation()
{
    if (m_documents.isEmpty() || !m_styles)
        return;
    // A later copy replaces one still being formatted.
    m_pendingRequest = m_styles->requestBibliography(m_documents);
}

void CopyDocumentAsMenu::takeBibliography(
    int requestId, const QString &html, const QString &errorMessage)
{
    if (requestId != m_pendingRequest)
        return;
    m_pendingRequest = 0;
    if (!errorMessage.isEmpty() || html.isEmpty()) {
        LOG_STANDARD << "copy as citation failed:" << errorMessage;
        Q_EMIT copyFailed(errorMessage);
        return;
    }
    QGuiApplication::clipboard()->setMimeData(bibliographyMimeData(html));
    Q_EMIT copied();
}
