/*
 * Copies the current documents to the clipboard in the form picked from a submenu. BibTeX and file
 * hashes are made within the call; a formatted citation and a LaTeX command are asked for and
 * arrive later by signal. Each copy command that goes ahead first drops what is still pending, and
 * late answers are checked against the pending request number or document list, so an older copy
 * can't overwrite a newer one. A formatted copy also has a job, which ends when the copy succeeds,
 * fails or is dropped.
 */
#include "CopyDocumentAsMenu.h"

#include "NoOpJob.h"

#include <citationFormat/CitationsDocumentsModel.h>
#include <citationFormat/CslStyles.h>
#include <data/models/DocumentsModel.h>
#include <data/records/DocumentFile.h>
#include <importExport/BibtexExportPlugin.h>
#include <importExport/ImportExportManager.h>
#include <localData/AbbreviationsStore.h>
#include <shared/DebugLog.h>
#include <shared/Settings.h>

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QSet>
#include <QtConcurrent>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A formatted copy as the window's job tracker follows it: the citation page formats, the menu
// ends the job.
class FormattedCopyJob final : public WorkerJob
{
public:
    using WorkerJob::WorkerJob;
    // Nothing to execute: the job is only there to carry progress, cancelling and the finished
    // signal.
    void run() override { }
    void end()
    {
        // exchange returns the old value, so finished goes out on the first call only.
        if (!std::exchange(m_ended, true))
            Q_EMIT finished();
    }

private:
    bool m_ended = false;
};

} // namespace

CopyDocumentAsMenu::CopyDocumentAsMenu(QAction *action, CslStyles *styles, QObject *parent)
    : QObject(parent)
    , m_action(action)
    , m_styles(styles)
{
    setObjectName(u"copyDocumentAsMenu"_s);
    // The entry opens the forms a copy can take; the entry itself does nothing when chosen.
    if (m_action) {
        // Made without a parent widget: this object owns the menu, and the action only points to
        // it.
        m_menu = std::make_unique<QMenu>();
        m_menu->setObjectName(u"copyAsMenu"_s);
        struct Entry
        {
            const char *objectName;
            QString text;
            QKeySequence shortcut;
            // The member pointer lets one loop below connect entries of different kinds.
            void (CopyDocumentAsMenu::*slot)();
        };
        QList<Entry> entries = {
            { "copyAsFormattedCitationAction", tr("Formatted Citation"),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
                &CopyDocumentAsMenu::copyAsFormattedCitation },
            { "copyAsCitationKeyAction", tr("LaTeX Citation Command"),
                QKeySequence(Qt::CTRL | Qt::Key_K), &CopyDocumentAsMenu::copyAsCitationKey },
            { "copyAsBibtexAction", tr("BibTeX Entry"), QKeySequence(),
                &CopyDocumentAsMenu::copyBibtex },
        };
        if (Settings::global()->value(Settings::Debug_CopyFileInfoMenuItem).toBool())
            entries.append({ "copyFileInfoAction", tr("File Info"), QKeySequence(),
                &CopyDocumentAsMenu::copyFileInfo });
        for (const Entry &entry : std::as_const(entries)) {
            QAction *item = m_menu->addAction(entry.text);
            item->setObjectName(QString::fromLatin1(entry.objectName));
            item->setShortcut(entry.shortcut);
            connect(item, &QAction::triggered, this, entry.slot);
        }
        m_action->setMenu(m_menu.get());
    }
    if (m_styles)
        connect(
            m_styles, &CslStyles::bibliographyReady, this, &CopyDocumentAsMenu::takeBibliography);
}

CopyDocumentAsMenu::CopyDocumentAsMenu(QAction *action, QObject *parent)
    : CopyDocumentAsMenu(action, CslStyles::instance(), parent)
{
}

CopyDocumentAsMenu::~CopyDocumentAsMenu()
{
    // Whoever follows a running job still gets its finished signal before this object goes.
    endCopyJob();
    // The menu dies with this object, so the action must let go of it first. A menu that someone
    // else has set on the action since is left in place.
    if (m_action && m_action->menu() == m_menu.get())
        m_action->setMenu(nullptr);
}

void CopyDocumentAsMenu::setDocumentsModel(DocumentsModel *model)
{
    // An answer from the former model must no longer reach takeLatexCitation. The pending flag
    // falls too, since the answer it waited for is now cut off.
    if (m_documentsModel)
        disconnect(m_documentsModel, nullptr, this, nullptr);
    m_documentsModel = model;
    m_latexPending = false;
    if (model)
        connect(model, &DocumentsModel::latexCitationResult, this,
            &CopyDocumentAsMenu::takeLatexCitation);
}

void CopyDocumentAsMenu::setAbbreviationsStore(AbbreviationsStore *store)
{
    m_abbreviations = store;
}

CopyDocumentAsMenu::BibliographyForms CopyDocumentAsMenu::bibliographyForms(const QString &html)
{
    return { CitationsDocumentsModel::convertUnicodeToXmlEntities(html),
        CitationsDocumentsModel::plainText(html) };
}

QMimeData *CopyDocumentAsMenu::bibliographyMimeData(const BibliographyForms &forms)
{
    auto *data = new QMimeData; // the caller owns it
    data->setHtml(forms.html);
    data->setText(forms.text);
    return data;
}

QString CopyDocumentAsMenu::bibtex(
    const QList<Document::Pointer> &documents, const AbbreviationsStore *abbreviations)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    NoOpJob job; // the writer wants a job; this one is never started
    BibtexExportPlugin plugin;
    // The keys the documents already have go to the generator as used, and generating comes before
    // the export, which writes the entries.
    QSet<QString> usedKeys = ImportExportManager::citationKeysOf(documents);
    plugin.generateCitationKeys(&usedKeys, documents);
    QHash<QString, QString> abbreviated;
    // Without a store the map stays empty and the export runs with no abbreviations.
    if (abbreviations) {
        QStringList publications;
        publications.reserve(documents.size());
        for (const Document::Pointer &document : documents)
            publications.append(document->fieldValue<QString>(Document::PublicationField));
        abbreviated = abbreviations->publicationAbbreviations(publications);
    }
    plugin.exportDocuments(&job, &buffer, documents, abbreviated);
    buffer.close();
    return QString::fromUtf8(buffer.data());
}

QString CopyDocumentAsMenu::fileInfo(const QList<Document::Pointer> &documents)
{
    QStringList hashes;
    for (const Document::Pointer &document : documents) {
        const QList<DocumentFile> files = document->files();
        for (const DocumentFile &file : files)
            hashes.append(file.hash());
    }
    // unique removes only neighbours that are equal, so the sort has to come first: hashes b, a, b
    // become a, b, b and then the two lines a and b.
    std::sort(hashes.begin(), hashes.end());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    return hashes.join(u'\n');
}

void CopyDocumentAsMenu::setDocuments(const QList<Document::Pointer> &documents)
{
    m_documents = documents;
}

void CopyDocumentAsMenu::copyAsFormattedCitation()
{
    if (m_documents.isEmpty() || !m_styles)
        return;
    // Has to come before the new request number is stored, because it sets the pending number to 0
    // and ends the earlier job.
    dropPendingCopies();
    const int requestId = m_styles->requestBibliography(m_documents);
    m_pendingRequest = requestId;
    // Thousands of references keep the citation page busy for many seconds, with nothing to
    // count them by: the job shows the copy is under way and lets it be stopped.
    auto *job = new FormattedCopyJob(this);
    job->setProgressMessage(
        tr("Formatting %n reference(s) for the clipboard", nullptr, int(m_documents.size())));
    job->setProgress(0, 0);
    job->setAutoDelete(true);
    // The job's own number is captured, so cancelling a job whose copy has been replaced does not
    // stop the newer one. Dropping the copy at the end also finishes the job.
    connect(job, &WorkerJob::canceled, this, [this, requestId] {
        if (requestId != m_pendingRequest)
            return;
        if (m_styles)
            m_styles->cancelBibliography(requestId);
        dropPendingCopies();
    });
    m_copyJob = job;
    Q_EMIT formattingStarted(job);
}

void CopyDocumentAsMenu::copyAsCitationKey()
{
    if (m_documents.isEmpty() || !m_documentsModel)
        return;
    dropPendingCopies();
    // Keys may have to be looked up in the library first: the model answers later.
    m_pendingLatex = m_documents;
    // Set together with the list before the model is called, so that an answer given during the
    // call is already accepted.
    m_latexPending = true;
    m_documentsModel->createLatexCitation(m_documents);
}

void CopyDocumentAsMenu::copyBibtex()
{
    // Although this copy is done at once, a slower one asked for earlier could otherwise arrive
    // afterwards and replace it.
    dropPendingCopies();
    setClipboardText(bibtex(m_documents, m_abbreviations));
}

void CopyDocumentAsMenu::copyFileInfo()
{
    dropPendingCopies();
    setClipboardText(fileInfo(m_documents));
}

void CopyDocumentAsMenu::takeBibliography(
    int requestId, const QString &html, const QString &errorMessage)
{
    // 0 stands for no pending copy, so an answer numbered 0 must be refused by itself: it would
    // equal the idle value.
    if (requestId == 0 || requestId != m_pendingRequest)
        return;
    // Empty HTML counts as a failure even without an error message; copyFailed then carries an
    // empty text. The clipboard is left untouched.
    if (!errorMessage.isEmpty() || html.isEmpty()) {
        m_pendingRequest = 0;
        endCopyJob();
        LOG_STANDARD << "copy as citation failed:" << errorMessage;
        Q_EMIT copyFailed(errorMessage);
        return;
    }
    // The plain text of a thousand references takes a text document longer than a frame to
    // make: both forms are made on the pool and reach the clipboard together.
    auto *watcher = new QFutureWatcher<BibliographyForms>(this);
    // Connected before the future is set, so a quick result is not missed. The pending number
    // stays set while the forms are made, which keeps the copy cancellable until it reaches the
    // clipboard.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, requestId] {
        watcher->deleteLater();
        putBibliography(requestId, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&CopyDocumentAsMenu::bibliographyForms, html));
}

void CopyDocumentAsMenu::putBibliography(int requestId, const BibliographyForms &forms)
{
    // Checked again because the copy may have been dropped while the pool worked: if request 5
    // gave way to 6, the forms of 5 are thrown away here.
    if (requestId != m_pendingRequest)
        return;
    m_pendingRequest = 0;
    QGuiApplication::clipboard()->setMimeData(bibliographyMimeData(forms)); // it takes the data
    endCopyJob();
    Q_EMIT copied();
}

void CopyDocumentAsMenu::dropPendingCopies()
{
    m_pendingRequest = 0;
    endCopyJob();
    m_latexPending = false;
    m_pendingLatex.clear();
}

void CopyDocumentAsMenu::endCopyJob()
{
    if (auto *job = static_cast<FormattedCopyJob *>(m_copyJob.data())) {
        // Cleared before end() emits finished, so a receiver that calls back into this class finds
        // no job to end twice. The cast holds because copyAsFormattedCitation stores only this job
        // type.
        m_copyJob = nullptr;
        job->end();
    }
}

void CopyDocumentAsMenu::takeLatexCitation(
    const QList<Document::Pointer> &documents, const QString &citation)
{
    // An answer for documents A and B is ignored once C has been asked for. If the same documents
    // were asked for twice, the first answer is taken and the second finds the flag down.
    if (!m_latexPending || documents != m_pendingLatex)
        return;
    m_latexPending = false;
    m_pendingLatex.clear();
    // A null citation leaves the clipboard as it was and emits nothing; an empty text that is not
    // null is still copied.
    if (citation.isNull())
        return;
    setClipboardText(citation);
}

void CopyDocumentAsMenu::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    Q_EMIT copied();
}
