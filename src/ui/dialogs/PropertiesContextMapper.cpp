#include "PropertiesContextMapper.h"

#include <pdfViewer/widgets/PdfViewer.h>
#include <pdfViewer/widgets/ViewerTabHost.h>

#include <data/records/DocumentValueComparison.h>
#include <data/records/Group.h>
#include <data/store/DataStore.h>

#include <shared/DebugLog.h>
#include <shared/NoteFormatter.h>
#include <shared/UpdateTimer.h>

#include <QElapsedTimer>
#include <QSet>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

// What several documents have in common, taken in a document at a time: the first document's
// fields narrowed by each other one to those it holds with the same value (a large selection
// soon has few left to compare), the tags all of them carry, and whether any is read-only.
class PropertiesContextMapper::Combination
{
public:
    explicit Combination(const QList<Document::Pointer> &documents)
        : m_documents(documents)
    {
        if (documents.isEmpty())
            return;
        const Document &first = *documents.first();
        m_common = first.fieldList();
        const QStringList tags = first.tags();
        m_tags = QSet<QString>(tags.cbegin(), tags.cend());
        m_readOnly = first.isReadOnly();
        noteGroup(first, 0);
    }

    // Takes documents in for about the time given (0: one document; less than 0: all of
    // them), and answers true when every document is in.
    bool narrow(int milliseconds)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_next < m_documents.size()) {
            take(*m_documents.at(m_next++));
            if (milliseconds >= 0 && clock.elapsed() >= milliseconds)
                break;
        }
        return m_next >= m_documents.size();
    }

    // A new document holding what they have in common, no note, and confirmed, so that no
    // review is asked for; the changes still to be written into them are in it.
    Document::Pointer representative() const
    {
        Document::Pointer representative = Document::create();
        if (m_documents.isEmpty())
            return representative;
        // Replacing the whole field set also drops the new document's own uuid.
        representative->setFieldList(m_common);
        representative->setReadOnlyIfNoGroup(m_readOnly);
        representative->setNote(QString());
        QStringList sharedTags(m_tags.cbegin(), m_tags.cend());
        std::sort(sharedTags.begin(), sharedTags.end());
        representative->setTags(sharedTags);
        representative->setFieldValue(Document::ConfirmedField, true);
        for (const DocumentBatchWriter::Change &change : pending)
            change.applyTo(representative);
        return representative;
    }

    const QList<Document::Pointer> &documents() const { return m_documents; }

    // A document's group may have become read-only since: the only part of what they share
    // that may change without a change of theirs. Their groups are asked, a handful for
    // thousands of documents, rather than each document again.
    void readReadOnlyAgain()
    {
        const bool groupsLeft = std::all_of(m_groups.cbegin(), m_groups.cend(),
            [](const QPointer<const Group> &group) { return !group.isNull(); });
        if (!groupsLeft) {
            m_readOnly = std::any_of(m_documents.cbegin(), m_documents.cend(),
                [](const Document::Pointer &document) { return document->isReadOnly(); });
            return;
        }
        m_readOnly = std::any_of(m_groups.cbegin(), m_groups.cend(),
                         [](const QPointer<const Group> &group) { return group->isReadOnly(); })
            || std::any_of(m_withoutGroup.cbegin(), m_withoutGroup.cend(),
                [this](qsizetype index) { return m_documents.at(index)->isReadOnly(); });
    }

    // Changes queued for every one of the documents, in their order.
    QList<DocumentBatchWriter::Change> pending;
    // Made while an undo's steps were still being written into the documents: it is taken
    // again from them once that is done.
    bool waitsForWriter = false;

private:
    void take(const Document &theirs)
    {
        // Each value is read in place; a copy of every document's field list would write to
        // each list's shared count.
        if (!m_common.isEmpty()) {
            m_common.removeIf([&theirs](const std::pair<Document::Field, QVariant> &entry) {
                const QVariant value = theirs.fieldValue<QVariant>(entry.first);
                return !value.isValid() || !Quillery::valueEquals(entry.second, value);
            });
        }
        if (!m_tags.isEmpty()) {
            const QStringList tags = theirs.tags();
            m_tags.removeIf([&tags](const QString &tag) { return !tags.contains(tag); });
        }
        m_readOnly = m_readOnly || theirs.isReadOnly();
        noteGroup(theirs, m_next - 1);
    }

    void noteGroup(const Document &document, qsizetype index)
    {
        const Group *group = document.group();
        if (!group) {
            m_withoutGroup.append(index);
        } else if (group != m_lastGroup) {
            m_lastGroup = group;
            if (!std::any_of(m_groups.cbegin(), m_groups.cend(),
                    [group](const QPointer<const Group> &known) { return known == group; }))
                m_groups.append(group);
        }
    }

    QList<Document::Pointer> m_documents;
    qsizetype m_next = 1;
    Document::FieldList m_common;
    QSet<QString> m_tags;
    bool m_readOnly = false;
    // The groups of the documents taken in, and the documents without one, which decide
    // alone whether they are read-only.
    QList<QPointer<const Group>> m_groups;
    const Group *m_lastGroup = nullptr;
    QList<qsizetype> m_withoutGroup;
};

PropertiesContextMapper::PropertiesContextMapper(ViewerTabHost *tabs, QWidget *detailsPane,
    QStatusBar *statusBar, DataStore *store, QUndoStack *undoStack, QObject *parent)
    : QObject(parent)
    , m_tabs(tabs)
    , m_detailsPane(detailsPane)
    , m_statusBar(statusBar)
    , m_store(store)
    , m_undoStack(undoStack)
    , m_saveTimer(new UpdateTimer(this))
    , m_undoContext(QSharedPointer<UndoContext>::create(dynamic_cast<QObject *>(tabs)))
{
    setObjectName(u"propertiesContextMapper"_s);
    // A burst of typing becomes one save.
    m_saveTimer->setMinimumDelay(2000);
    m_saveTimer->setMaximumDelay(5000);
    connect(m_saveTimer, &UpdateTimer::update, this, &PropertiesContextMapper::saveChanges);
    // What a selection had in common is kept only while none of the library's documents
    // changes; a change anywhere is cheaper to take as news than to look for among them.
    if (m_store) {
        connect(m_store, &DataStore::documentsChanged, this,
            &PropertiesContextMapper::forgetCombinations);
        connect(m_store, &DataStore::documentsRemoved, this,
            &PropertiesContextMapper::forgetCombinations);
        connect(
            m_store, &DataStore::groupsRemoved, this, &PropertiesContextMapper::forgetCombinations);
    }
}

PropertiesContextMapper::~PropertiesContextMapper()
{
    if (m_shownDocument)
        m_shownDocument->removeObserver(this);
}

QList<Document::Pointer> PropertiesContextMapper::documents(int tabIndex) const
{
    const TabData *data = tabData(tabIndex == -1 ? m_currentTabIndex : tabIndex);
    return data ? data->documents : QList<Document::Pointer>();
}

Document::Pointer PropertiesContextMapper::currentDocument() const
{
    const QList<Document::Pointer> current = documents(-1);
    return current.size() == 1 ? current.first() : Document::Pointer();
}

const PropertiesContextMapper::TabData *PropertiesContextMapper::tabData(int tabIndex) const
{
    if (tabIndex < 0 || tabIndex >= m_tabData.size())
        return nullptr;
    return &m_tabData.at(tabIndex);
}

PropertiesContextMapper::TabData &PropertiesContextMapper::createTabData(int tabIndex)
{
    if (m_tabData.size() <= tabIndex)
        m_tabData.resize(tabIndex + 1);
    return m_tabData[tabIndex];
}

void PropertiesContextMapper::setDocumentWriter(DocumentBatchWriter *writer)
{
    if (m_writer)
        disconnect(m_writer, nullptr, this, nullptr);
    m_writer = writer;
    // Documents the writer changes need not belong to the store.
    if (m_writer)
        connect(m_writer, &DocumentBatchWriter::writingChanged, this,
            &PropertiesContextMapper::forgetCombinations);
}

void PropertiesContextMapper::forgetCombinations()
{
    m_kept.reset();
    m_combinationKeepable = false;
}

void PropertiesContextMapper::finalSave()
{
    // Also without a scheduled save: an edit may not have been announced yet.
    saveChanges();
    m_saveTimer->finish();
}

void PropertiesContextMapper::saveChanges()
{
    m_saveTimer->cancelUpdate();
    const QList<Document::Pointer> current = documents(-1);
    if (current.isEmpty() || current.contains(Document::Pointer()))
        return;
    Q_EMIT saveRequested(m_currentTabIndex, current, m_shownDocument);
}

void PropertiesContextMapper::scheduleSave()
{
    m_saveTimer->scheduleUpdate();
}

void PropertiesContextMapper::setCurrentTabIndex(int tabIndex)
{
    saveChanges();
    m_currentTabIndex = tabIndex;
    showDocuments(documents(tabIndex));
    if (tabIndex < 0)
        return;
    const QString message = createTabData(tabIndex).statusMessage;
    if (m_statusBar)
        m_statusBar->showMessage(message, 0);
}

void PropertiesContextMapper::setDocument(int tabIndex, Document::Pointer document)
{
    setDocuments(
        tabIndex, document ? QList<Document::Pointer> { document } : QList<Document::Pointer>());
}

void PropertiesContextMapper::setDocuments(int tabIndex, QList<Document::Pointer> documents)
{
    if (tabIndex < 0)
        return;
    saveChanges();
    createTabData(tabIndex).documents = documents;
    if (tabIndex == m_currentTabIndex)
        showDocuments(documents);
}

void PropertiesContextMapper::setStatusMessage(int tabIndex, QString text)
{
    if (tabIndex < 0)
        return;
    createTabData(tabIndex).statusMessage = text;
    if (tabIndex == m_currentTabIndex && m_statusBar)
        m_statusBar->showMessage(text, 0);
}

void PropertiesContextMapper::removeAt(int tabIndex)
{
    const int current = m_currentTabIndex;
    setCurrentTabIndex(0);
    if (tabIndex >= 0 && tabIndex < m_tabData.size())
        m_tabData.remove(tabIndex);
    int next = current;
    if (tabIndex == current) {
        // The tab bar makes the right neighbour current, or the new last tab.
        const int remaining = m_tabs ? m_tabs->tabCount() - 1 : int(m_tabData.size());
        next = std::min(tabIndex, remaining - 1);
    } else if (tabIndex < current) {
        next = current - 1;
    }
    setCurrentTabIndex(std::max(next, 0));
}

void PropertiesContextMapper::showDocuments(const QList<Document::Pointer> &documents)
{
    m_combination.reset();
    // Several documents an undo is still being written into are shown once it is written:
    // each takes values of its own, which no representative's change stands for, and writing
    // all of them at once would hold the window.
    const bool restoring = documents.size() > 1 && m_writer && m_writer->isRestoring();
    // Documents a save is still being written into are shown as the save leaves them.
    const QList<const DocumentBatchWriter::Change *> pending = m_writer && !restoring
        ? m_writer->prepareToShow(documents)
        : QList<const DocumentBatchWriter::Change *>();
    if (documents.size() > 1) {
        // The selection shown last, back after a tab switch or an empty selection, is shown
        // at once when nothing of it has changed since.
        if (m_kept && !restoring && pending.isEmpty() && m_kept->documents() == documents) {
            m_combination = std::move(m_kept);
            m_combination->readReadOnlyAgain();
            m_combinationKeepable = true;
            showRepresentative();
            Q_EMIT activeDocumentsChanged(documents);
            return;
        }
        m_kept.reset();
        // One with changes still to be written is as they will be, not as they are.
        m_combinationKeepable = pending.isEmpty() && !restoring;
        m_combination = std::make_unique<Combination>(documents);
        m_combination->waitsForWriter = restoring;
        for (const DocumentBatchWriter::Change *change : pending)
            m_combination->pending.append(*change);
        if (!restoring && m_combination->narrow(m_combineMilliseconds)) {
            showRepresentative();
        } else {
            // Until the representative is whole the pane shows no document, so that nothing
            // it shows before then can be saved back into the documents.
            setSingleDocument({});
            if (m_detailsPane)
                m_detailsPane->setEnabled(false);
            Q_EMIT activeDocumentChanged({}, int(documents.size()));
            if (!std::exchange(m_combineScheduled, true))
                QTimer::singleShot(0, this, &PropertiesContextMapper::combineSlice);
        }
        Q_EMIT activeDocumentsChanged(documents);
        return;
    }
    const Document::Pointer shown = documents.isEmpty() ? Document::Pointer() : documents.first();
    setSingleDocument(shown);
    if (m_detailsPane)
        m_detailsPane->setEnabled(!documents.isEmpty());
    Q_EMIT activeDocumentChanged(shown, int(documents.size()));
    Q_EMIT activeDocumentsChanged(documents);
}

void PropertiesContextMapper::combineSlice()
{
    m_combineScheduled = false;
    if (!m_combination)
        return;
    if (m_combination->waitsForWriter) {
        if (m_writer && m_writer->isRestoring()) {
            m_combineScheduled = true;
            QTimer::singleShot(10, this, &PropertiesContextMapper::combineSlice);
            return;
        }
        // Taken again from the documents as the undo left them.
        const QList<Document::Pointer> documents = m_combination->documents();
        const QList<const DocumentBatchWriter::Change *> pending = m_writer
            ? m_writer->prepareToShow(documents)
            : QList<const DocumentBatchWriter::Change *>();
        m_combinationKeepable = pending.isEmpty();
        m_combination = std::make_unique<Combination>(documents);
        for (const DocumentBatchWriter::Change *change : pending)
            m_combination->pending.append(*change);
    }
    if (!m_combination->narrow(m_combineMilliseconds)) {
        m_combineScheduled = true;
        QTimer::singleShot(0, this, &PropertiesContextMapper::combineSlice);
        return;
    }
    showRepresentative();
}

void PropertiesContextMapper::showRepresentative()
{
    std::unique_ptr<Combination> combination = std::move(m_combination);
    m_representative = combination->representative();
    const int count = int(combination->documents().size());
    // Kept before the pane takes it: a change its showing makes is news too.
    if (m_combinationKeepable)
        m_kept = std::move(combination);
    setSingleDocument(m_representative);
    if (m_detailsPane)
        m_detailsPane->setEnabled(true);
    Q_EMIT activeDocumentChanged(m_representative, count);
}

void PropertiesContextMapper::setSingleDocument(const Document::Pointer &document)
{
    if (m_shownDocument && m_shownDocument == document)
        return;
    if (m_shownDocument)
        m_shownDocument->removeObserver(this);
    m_shownDocument = document;
    if (m_shownDocument)
        m_shownDocument->addObserver(this);
}

Document::Pointer PropertiesContextMapper::createRepresentativeDocument(
    const QList<Document::Pointer> &documents)
{
    Combination combination(documents);
    combination.narrow(-1);
    return combination.representative();
}

void PropertiesContextMapper::applyRepresentativeChanges(
    const QHash<Document::Field, QVariant> &before, const Document::Pointer &representative,
    const QList<Document::Pointer> &documents)
{
    LOG_ASSERT(representative, return );
    const DocumentBatchWriter::Change change = representativeChanges(before, representative);
    for (const Document::Pointer &document : documents)
        change.applyTo(document);
}

DocumentBatchWriter::Change PropertiesContextMapper::representativeChanges(
    const QHash<Document::Field, QVariant> &before, const Document::Pointer &representative)
{
    DocumentBatchWriter::Change change;
    LOG_ASSERT(representative, return change);
    const QHash<Document::Field, QVariant> after = representative->fields();
    QSet<Document::Field> fields;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        fields.insert(it.key());
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        fields.insert(it.key());
    static const QSet<Document::Field> ownFields { Document::UuidField, Document::NoteField,
        Document::ConfirmedField, Document::TagsField, Document::AddedField };
    for (const Document::Field field : std::as_const(fields)) {
        const QVariant value = after.value(field);
        if (ownFields.contains(field) || Quillery::valueEquals(before.value(field), value))
            continue;
        change.fields.append({ field, value });
    }
    std::sort(change.fields.begin(), change.fields.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });

    const QStringList oldTags = before.value(Document::TagsField).toStringList();
    const QStringList newTags = representative->tags();
    if (oldTags != newTags) {
        for (const QString &tag : oldTags) {
            if (!newTags.contains(tag))
                change.removedTags.append(tag);
        }
        change.addedTags = newTags;
    }
    // The representative asks for no review: documents whose details the user edited through it
    // count as confirmed, as a single document does once its review is done.
    if (!change.fields.isEmpty() || !change.addedTags.isEmpty() || !change.removedTags.isEmpty()) {
        const auto confirmed = std::find_if(change.fields.cbegin(), change.fields.cend(),
            [](const auto &entry) { return entry.first >= Document::ConfirmedField; });
        if (confirmed == change.fields.cend() || confirmed->first != Document::ConfirmedField)
            change.fields.insert(
                confirmed - change.fields.cbegin(), { Document::ConfirmedField, true });
    }
    return change;
}

QString PropertiesContextMapper::appendedNote(const QString &ownNote, const QString &addedNote)
{
    const auto inner = [](const QString &note) {
        const QString markup = NoteFormatter::format(note);
        static const QString open = u"<m:note>"_s;
        static const QString close = u"</m:note>"_s;
        if (markup.startsWith(open) && markup.endsWith(close))
            return markup.mid(open.size(), markup.size() - open.size() - close.size());
        return markup;
    };
    const QString own = inner(ownNote);
    const QString added = inner(addedNote);
    if (own.isEmpty())
        return added.isEmpty() ? QString() : u"<m:note>%1</m:note>"_s.arg(added);
    if (added.isEmpty())
        return NoteFormatter::format(ownNote);
    return u"<m:note>"_s + own + u"<m:linebreak /><m:linebreak />"_s + added + u"</m:note>"_s;
}

void PropertiesContextMapper::documentModified(
    Document::Pointer document, Document::Field field, const QVariant &newValue)
{
    Q_UNUSED(newValue)
    if (!document)
        return;
    if (field == Document::ConfirmedField) {
        Q_EMIT shownDocumentReviewChanged(document);
        return;
    }
    if (field != Document::TitleField || !m_tabs)
        return;
    // The viewer tabs of this document take its new title.
    const QString uuid = document->uuid();
    const QString title
        = m_tabs->shortTabTitle(document->fieldValue<QString>(Document::TitleField));
    for (int i = 0; i < m_tabs->tabCount(); ++i) {
        const PdfViewer *viewer = m_tabs->viewerTab(i);
        const Document::Pointer shown = viewer ? viewer->document() : Document::Pointer();
        if (shown && shown->uuid() == uuid)
            m_tabs->updateTabTitle(i, title);
    }
}
