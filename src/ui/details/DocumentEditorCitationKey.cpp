/*
 * Warns inside the citation key editor when another document in the library has the same key. Each
 * change of a non-empty text starts an asynchronous word search, whose finish handler compares the
 * hits exactly and then shows or hides a label. Searches may overlap, so m_citationKeySearchJob
 * names the newest one and answers of older ones are dropped. The key editor must already be in
 * m_editors when the search engine is set, or the label is not created.
 */
#include "DocumentEditor.h"

#include <data/search/DocumentSearchParser.h>
#include <data/search/SearchEngine.h>
#include <data/search/SearchJob.h>
#include <shared/DebugLog.h>

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

QString citationKeyText(const QWidget *editor)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(editor))
        return line->text();
    if (const auto *text = qobject_cast<const QTextEdit *>(editor))
        return text->toPlainText();
    return {};
}

} // namespace

// May be called again with another engine or with null: the setup finds its label already
// registered and returns, so the signals are not connected twice.
void DocumentEditor::setSearchEngine(SearchEngine *engine)
{
    m_searchEngine = engine;
    setupCitationKeyCheck();
}

void DocumentEditor::setupCitationKeyCheck()
{
    QWidget *editor = m_editors.value(Document::CitationKeyField);
    if (!editor || m_fieldWarningLabels.contains(Document::CitationKeyField)
        || !editor->parentWidget())
        return;
    // A small note at the right end of the editor, inside it: it moves with the editor when
    // the rows above change or the pane scrolls, and is placed again when the editor resizes.
    auto *label = new QLabel(tr("In use"), editor);
    label->setObjectName(u"documentEditorCitationKeyInUseLabel"_s);
    label->setToolTip(tr("Another document in your library has this citation key."));
    label->setStyleSheet(u"QLabel { color: #b00000; }"_s);
    // Hidden explicitly, because a child without this would appear together with the editor when
    // that is first shown.
    label->hide();
    m_fieldWarningLabels.insert(Document::CitationKeyField, label);
    editor->installEventFilter(this);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        connect(line, &QLineEdit::textChanged, this, &DocumentEditor::citationKeyFieldTextChanged);
    } else if (auto *text = qobject_cast<QTextEdit *>(editor)) {
        // QTextEdit::textChanged carries no text, so the lambda reads it from the editor.
        connect(text, &QTextEdit::textChanged, this,
            [this, text] { citationKeyFieldTextChanged(text->toPlainText()); });
    }
}

void DocumentEditor::citationKeyFieldTextChanged(const QString &text)
{
    if (!m_searchEngine || !m_document)
        return;
    QWidget *editor = m_editors.value(Document::CitationKeyField);
    if (!editor || editor->isHidden())
        return;
    // An empty key needs no search. One still running does no harm: its handler reads the editor's
    // text when it finishes, and an empty key counts as not in use.
    if (text.isEmpty()) {
        citationKeyInUseChanged(false);
        return;
    }
    DocumentSearchParser parser;
    SearchJob *job = m_searchEngine->asyncSearch(
        parser.parse(u"citationkey:%1"_s.arg(text)), SearchEngine::SearchDocuments);
    // No job once the engine has been shut down: nothing can be checked any more.
    if (!job)
        return;
    // The pointer is replaced without cancelling the job before it, which
    // citationKeySearchFinished recognises as outdated. The connection is made before start(), so
    // the end of the job cannot be missed.
    job->setParent(this);
    m_citationKeySearchJob = job;
    connect(job, &WorkerJob::finished, this, [this, job] { citationKeySearchFinished(job); });
    job->start();
}

void DocumentEditor::citationKeySearchFinished(SearchJob *job)
{
    // Deleted later rather than now, since this runs from the job's own finished signal. It comes
    // before the check below so that outdated jobs are released too.
    job->deleteLater();
    // A newer check has superseded this one.
    if (job != m_citationKeySearchJob)
        return;
    m_citationKeySearchJob = nullptr;
    QWidget *editor = m_editors.value(Document::CitationKeyField);
    if (!m_document || !editor)
        return;
    QList<Document::Pointer> found;
    if (!job->isCanceled() && m_searchEngine) {
        // The engine matches words of keys: the exact comparison follows.
        const QStringList keys = job->result().results();
        for (const QString &key : keys) {
            if (Document::Pointer document = m_searchEngine->documentForKey(key))
                found.append(document);
        }
    }
    // The set applies only while the shown document belongs to it. With a set of {a, b} and c on
    // show, an empty set is used, so a and b still count as conflicts for c.
    const QString shown = m_document->uuid();
    const QSet<QString> sharedBy
        = m_citationKeySharedBy.contains(shown.toLower()) ? m_citationKeySharedBy : QSet<QString>();
    const bool inUse = !job->isCanceled()
        && isCitationKeyInUse(citationKeyText(editor).trimmed(), found, shown, sharedBy);
    citationKeyInUseChanged(inUse);
}

void DocumentEditor::setCitationKeySharedBy(const QList<Document::Pointer> &documents)
{
    // Lower case on both sides makes the lookups in this set independent of the case of a uuid.
    QSet<QString> sharedBy;
    for (const Document::Pointer &document : documents) {
        if (document)
            sharedBy.insert(document->uuid().toLower());
    }
    if (sharedBy == m_citationKeySharedBy)
        return;
    m_citationKeySharedBy = sharedBy;
    // The shown key's answer may change with them: it is asked again.
    if (const QWidget *editor = m_editors.value(Document::CitationKeyField); editor && m_document)
        citationKeyFieldTextChanged(citationKeyText(editor));
}

bool DocumentEditor::isCitationKeyInUse(const QString &key, const QList<Document::Pointer> &found,
    const QString &shownUuid, const QSet<QString> &sharedBy)
{
    if (key.isEmpty())
        return false;
    // A document in the trash is on its way out of the library, as are the copies a merge puts
    // there with the key it keeps: its key is free.
    return std::any_of(found.cbegin(), found.cend(), [&](const Document::Pointer &document) {
        // Skipped are the shown document itself and those known to share its key. The key
        // comparison is case-sensitive: "Smith2020" does not collide with "smith2020".
        return document && !document->fieldValue<bool>(Document::DeletionPendingField)
            && document->uuid().compare(shownUuid, Qt::CaseInsensitive) != 0
            && !sharedBy.contains(document->uuid().toLower())
            && document->fieldValue<QString>(Document::CitationKeyField) == key;
    });
}

void DocumentEditor::citationKeyInUseChanged(bool inUse)
{
    QLabel *indicator = m_fieldWarningLabels.value(Document::CitationKeyField);
    if (!indicator)
        return;
    // The label changes only while its editor is on screen; the state below is recorded either
    // way.
    if (indicator->parentWidget() && indicator->parentWidget()->isVisible()) {
        if (inUse) {
            placeCitationKeyInUseLabel();
            indicator->raise();
        }
        indicator->setVisible(inUse);
    }
    m_citationKeyInUse = inUse;
}

void DocumentEditor::placeCitationKeyInUseLabel()
{
    placeFieldWarningLabel(m_fieldWarningLabels.value(Document::CitationKeyField),
        m_editors.value(Document::CitationKeyField));
}

void DocumentEditor::placeFieldWarningLabel(QLabel *label, const QWidget *editor)
{
    if (!label || !editor)
        return;
    // Right-aligned with a margin of 4 and centred vertically: a 40 by 16 label in a 200 by 24
    // editor goes to x = 156, y = 4.
    const QSize size = label->sizeHint();
    label->setGeometry(editor->width() - size.width() - 4, (editor->height() - size.height()) / 2,
        size.width(), size.height());
}

void DocumentEditor::cancelDuplicateKeySearch()
{
    // The pointer stays set, so if the cancelled job still reports its end, the handler accepts it
    // and takes the key as not in use.
    if (m_citationKeySearchJob)
        m_citationKeySearchJob->cancel();
    for (QLabel *label : std::as_const(m_fieldWarningLabels))
        label->hide();
}
