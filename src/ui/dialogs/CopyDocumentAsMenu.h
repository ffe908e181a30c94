#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class AbbreviationsStore;
class CslStyles;
class DocumentsModel;
class QAction;
class QMenu;
class QMimeData;
class WorkerJob;

// The "Copy As" entry of the Edit menu and the document context menus, with its submenu: puts
// the documents on the clipboard as their bibliography in the selected citation style (HTML and
// plain text), as a LaTeX citation command, as BibTeX entries or, for support, as the content
// hashes of their files. Every copy replaces what the clipboard held.
class CopyDocumentAsMenu final : public QObject
{
    Q_OBJECT
public:
    // action: the menu entry; styles: the registry that formats. Neither is owned. The
    // "File Info" entry is there only when "debug/copyFileInfo" is on at construction.
    CopyDocumentAsMenu(QAction *action, CslStyles *styles, QObject *parent);
    // Formats with the process's style registry (CslStyles::instance()).
    CopyDocumentAsMenu(QAction *action, QObject *parent);
    ~CopyDocumentAsMenu() override;

    QAction *action() const { return m_action; }
    QList<Document::Pointer> documents() const { return m_documents; }
    // Makes the citation keys of the LaTeX command; not owned.
    void setDocumentsModel(DocumentsModel *model);
    // Abbreviates the journal names of BibTeX entries when the BibTeX settings ask; not owned.
    void setAbbreviationsStore(AbbreviationsStore *store);
    // The two clipboard forms of a formatted bibliography: the HTML with every character past
    // ASCII as a character reference, and its plain text. Safe on any thread.
    struct BibliographyForms
    {
        QString html;
        QString text;
    };
    static BibliographyForms bibliographyForms(const QString &html);
    // The clipboard data of a formatted bibliography's forms; the caller owns it.
    static QMimeData *bibliographyMimeData(const BibliographyForms &forms);
    // The documents as BibTeX entries, giving a key to each document that has none.
    static QString bibtex(
        const QList<Document::Pointer> &documents, const AbbreviationsStore *abbreviations);
    // The distinct content hashes of the documents' files, sorted, one a line.
    static QString fileInfo(const QList<Document::Pointer> &documents);

public Q_SLOTS:
    void setDocuments(const QList<Document::Pointer> &documents);
    // Asks for the documents' bibliography; the clipboard gets it once it is formatted.
    // Nothing without documents. formattingStarted offers the copy as a job to follow and
    // cancel.
    void copyAsFormattedCitation();
    // "\cite{key,...}" once the documents' keys are made; nothing without documents or model.
    void copyAsCitationKey();
    void copyBibtex();
    void copyFileInfo();

Q_SIGNALS:
    void copied();
    void copyFailed(const QString &errorMessage);
    // A formatted copy is under way: the job, without steps, finishes when the copy reaches
    // the clipboard, fails or is dropped; cancelling it drops the copy and stops its
    // formatting. It is deleted after it finished, by whoever takes it as its parent or else
    // by itself.
    void formattingStarted(WorkerJob *job);

private:
    void takeBibliography(int requestId, const QString &html, const QString &errorMessage);
    void putBibliography(int requestId, const BibliographyForms &forms);
    // A copy still under way is dropped: only the last command's copy reaches the clipboard.
    void dropPendingCopies();
    void endCopyJob();
    void takeLatexCitation(const QList<Document::Pointer> &documents, const QString &citation);
    void setClipboardText(const QString &text);

    QPointer<QAction> m_action;
    std::unique_ptr<QMenu> m_menu;
    QPointer<CslStyles> m_styles;
    QPointer<DocumentsModel> m_documentsModel;
    QPointer<AbbreviationsStore> m_abbreviations;
    QList<Document::Pointer> m_documents;
    // The formatted copy under way, until its forms reach the clipboard; 0 for none.
    int m_pendingRequest = 0;
    // Follows the formatted copy under way.
    QPointer<WorkerJob> m_copyJob;
    // The documents of the LaTeX command asked for last; an older answer is dropped.
    QList<Document::Pointer> m_pendingLatex;
    bool m_latexPending = false;
};
