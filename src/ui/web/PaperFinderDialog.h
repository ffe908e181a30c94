#pragma once

#include <data/records/Document.h>

#include <QDialog>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

class JSNetwork;
class JSPaperFinder;
class Organizer;
class QLabel;
class Settings;
class WebView;

// Looks for the full text of one document with the installed search page, and attaches each
// paper the page stores to the document. Without the page it says so and changes nothing.
class PaperFinderDialog final : public QDialog
{
    Q_OBJECT
public:
    // The organiser is not owned and may be null.
    explicit PaperFinderDialog(Organizer *organizer, QWidget *parent = nullptr);
    ~PaperFinderDialog() override;

    void search(const Document::Pointer &document);
    // What the page is told about the document.
    static QJsonObject query(const Document::Pointer &document);
    // The items of the page's address: the JSON text of query() as "query", and the addresses
    // the page asks for an arXiv PDF ("arxivPdfUrl") and a DOI ("doiUrl").
    static QUrlQuery pageQuery(const Document::Pointer &document, Settings *settings);
    JSPaperFinder *paperFinder() const { return m_paperFinder; }
    JSNetwork *network() const { return m_network; }

private Q_SLOTS:
    void attachFile(const QString &fileHash, const QString &fileName);

private:
    Document::Pointer m_document;
    JSNetwork *m_network = nullptr;
    JSPaperFinder *m_paperFinder = nullptr;
    WebView *m_webView = nullptr;
    QLabel *m_unavailableLabel = nullptr;
};
