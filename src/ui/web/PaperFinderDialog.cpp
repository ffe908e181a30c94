/*
 * Runs a local search page in a web view and attaches the papers it stores to the current
 * document. search() remembers the document, hands it to the script object and loads the page with
 * the document's details in its query. Results come back later through savedPaper(), which
 * attachFile() turns into a new or updated file entry. Both steps rely on m_document, so search()
 * must come before any result.
 */
#include "PaperFinderDialog.h"

#include <ui/webScripts/JSNetwork.h>
#include <ui/webScripts/JSPaperFinder.h>
#include "WebView.h"

#include <network/NetworkAccess.h>

#include <data/records/DocumentFile.h>

#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/NameParser.h>

#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

PaperFinderDialog::PaperFinderDialog(Organizer *organizer, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"PaperFinderDialog"_s);
    setWindowTitle(tr("Paper Finder"));
    auto *layout = new QVBoxLayout(this);
    // Created before the script object, which takes it as its network access.
    m_network = new JSNetwork(NetworkAccess::sharedNetworkAccess(), this);
    m_network->setTempFileTemplate(u"quillery-paper-finder-XXXXXX"_s);
    m_paperFinder = new JSPaperFinder(m_network, organizer, this);
    m_webView = new WebView(m_paperFinder, this);
    m_webView->setObjectName(u"paperFinderView"_s);
    // The finder's page is local and searches remote sites: the one view that may do so.
    m_webView->setLocalContentCanAccessRemoteUrls(true);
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
    // The page reports a stored paper through this signal alone; without the connection the file
    // would be on disk but not in the document.
    connect(m_paperFinder, &JSPaperFinder::savedPaper, this, &PaperFinderDialog::attachFile);
    resize(640, 480);
}

PaperFinderDialog::~PaperFinderDialog() = default;

// Builds a fixed set of keys: a field without text is sent as an empty string, and a year that is
// no number becomes 0, since toInt() returns 0 on failure.
QJsonObject PaperFinderDialog::query(const Document::Pointer &document)
{
    LOG_ASSERT(document, return {});
    QJsonArray authors;
    const QList<QStringList> people = document->authors();
    for (const QStringList &person : people)
        authors.append(NameParser::formatName(person, NameParser::FirstNameFirstOutput));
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

QUrlQuery PaperFinderDialog::pageQuery(const Document::Pointer &document, Settings *settings)
{
    QUrlQuery items;
    const auto add = [&items](const QString &name, const QString &value) {
        // addQueryItem() expects encoded text. Unencoded, an "&" in a title would end the item
        // early and a "+" could be read as a space; "a+b&c" is therefore passed as "a%2Bb%26c".
        items.addQueryItem(name, QString::fromUtf8(QUrl::toPercentEncoding(value)));
    };
    // Compact JSON keeps line breaks and indentation out of the address.
    add(u"query"_s,
        QString::fromUtf8(QJsonDocument(query(document)).toJson(QJsonDocument::Compact)));
    add(u"arxivPdfUrl"_s, settings->value(Settings::PaperFinder_ArxivPdfUrl).toString());
    add(u"doiUrl"_s, settings->value(Settings::PaperFinder_DoiUrl).toString());
    return items;
}

void PaperFinderDialog::search(const Document::Pointer &document)
{
    LOG_ASSERT(document, return );
    // Set before the page loads, because papers arrive asynchronously and attachFile() adds them
    // to whatever document is held here.
    m_document = document;
    m_paperFinder->setDocument(document);
    QUrl url = WebView::localPageUrl(u"paper-finder.html"_s);
    // Without the installed page the view gives way to a message, and nothing is loaded.
    if (url.isEmpty()) {
        LOG_STANDARD << "paper-finder.html not installed";
        m_webView->hide();
        m_unavailableLabel->setText(tr("The full-text search is not installed, so no paper "
                                       "can be looked for. The document was not changed."));
        m_unavailableLabel->show();
        return;
    }
    url.setQuery(pageQuery(document, Settings::global()));
    m_webView->load(url);
}

void PaperFinderDialog::attachFile(const QString &fileHash, const QString &fileName)
{
    LOG_ASSERT(m_document, return );
    // The changes are made in a local list; setFiles() at the end hands them to the document.
    QList<DocumentFile> files = m_document->files();
    const QUrl local = QUrl::fromLocalFile(fileName);
    // A file the document lists without a copy here (one on the web service, say) gets this
    // copy: one hash, one attachment.
    const auto known = std::find_if(files.begin(), files.end(),
        [&fileHash](const DocumentFile &file) { return file.hash() == fileHash; });
    // An entry with the same hash is reused, its unlinked mark cleared and its local file set.
    // Otherwise a new entry is added, with an empty web address.
    if (known != files.end()) {
        known->setUnlinked(false);
        known->setLocalFile(local);
    } else {
        files.append(DocumentFile(fileHash, local, QUrl()));
    }
    m_document->setFiles(files);
}
