#include "PaperFinderDialog.h"

#include "JSPaperFinder.h"
#include "WebView.h"

#include <data/records/DocumentFile.h>

#include <shared/DebugLog.h>
#include <shared/Locations.h>

#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QUrlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PaperFinderDialog::PaperFinderDialog(Organizer *organizer, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"PaperFinderDialog"_s);
    setWindowTitle(tr("Paper Finder"));
    auto *layout = new QVBoxLayout(this);
    m_paperFinder = new JSPaperFinder(organizer, this);
    m_webView = new WebView(this);
    m_webView->setObjectName(u"paperFinderView"_s);
    m_webView->replaceQuilleryScriptObject(m_paperFinder);
    layout->addWidget(m_webView);
    m_unavailableLabel = new QLabel(this);
    m_unavailableLabel->setObjectName(u"paperFinderUnavailableLabel"_s);
    m_unavailableLabel->setWordWrap(true);
    m_unavailableLabel->setAlignment(Qt::AlignCenter);
    m_unavailableLabel->hide();
    layout->addWidget(m_unavailableLabel);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_paperFinder, &JSPaperFinder::savedPaper, this, &PaperFinderDialog::attachFile);
    resize(640, 480);
}

PaperFinderDialog::~PaperFinderDialog() = default;

QJsonObject PaperFinderDialog::query(const Document::Pointer &document)
{
    LOG_ASSERT(document, return {});
    QJsonArray authors;
    const QList<QStringList> people = document->authors();
    for (const QStringList &person : people)
        authors.append(person.join(u' '));
    const auto text
        = [&document](Document::Field field) { return document->fieldValue<QString>(field); };
    return QJsonObject {
        { u"arxiv"_s, text(Document::ArxivIdField) },
        { u"authors"_s, authors },
        { u"doi"_s, text(Document::DoiField) },
        { u"pmid"_s, qint64(document->pmid()) },
        { u"publication"_s, text(Document::PublicationField) },
        { u"publisher"_s, text(Document::PublisherField) },
        { u"title"_s, text(Document::TitleField) },
        { u"year"_s, text(Document::YearField).toInt() },
    };
}

void PaperFinderDialog::search(const Document::Pointer &document)
{
    LOG_ASSERT(document, return );
    m_document = document;
    m_paperFinder->setDocument(document);
    const QString page = Locations::findReadOnlyDataFile(u"paper-finder.html"_s);
    if (page.isEmpty()) {
        LOG_STANDARD << "paper-finder.html not installed";
        m_webView->hide();
        m_unavailableLabel->setText(tr("The full-text search is not installed, so no paper "
                                       "can be looked for. The document was not changed."));
        m_unavailableLabel->show();
        return;
    }
    QUrl url = QUrl::fromLocalFile(page);
    QUrlQuery items;
    items.addQueryItem(u"query"_s,
        QString::fromUtf8(QJsonDocument(query(document)).toJson(QJsonDocument::Compact)));
    url.setQuery(items);
    m_webView->load(url);
}

void PaperFinderDialog::attachFile(const QString &fileHash, const QString &fileName)
{
    LOG_ASSERT(m_document, return );
    QList<DocumentFile> files = m_document->files();
    files.append(DocumentFile(fileHash, QUrl::fromLocalFile(fileName), QUrl()));
    m_document->setFiles(files);
}
