#include "FieldsModel.h"

#include "DocumentsModel.h"

#include <data/records/DocumentValueComparison.h>
#include <data/records/FieldDescriptor.h>
#include <data/store/DocumentBatchWriter.h>
#include <shared/DebugLog.h>
#include <shared/NameParser.h>

#include <QDeadlineTimer>
#include <QFont>
#include <QGuiApplication>
#include <QTimerEvent>
#include <QUndoStack>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int UpdateDelayMs = 200;
// The time a pass reads rows in one turn, and how often it looks at the clock.
constexpr qint64 SliceMs = 8;
constexpr int RowsBetweenClockReads = 16;
constexpr int TextsBetweenClockReads = 1024;

using ValueMap = QMap<Quillery::CaseInsensitiveString, QVariant>;

QString personText(const QStringList &person)
{
    return NameParser::formatName(person, NameParser::LastNameFirstOutput);
}

// Inserts text → value unless the text is empty or already a key in any case.
void addValue(ValueMap &values, const QString &text, const QVariant &value)
{
    if (text.isEmpty() || values.contains(text))
        return;
    values.insert(text, value);
}

void addValuesOf(ValueMap &values, const Document &document, Document::Field field)
{
    switch (field) {
    case Document::AuthorsField:
    case Document::EditorsField:
    case Document::TranslatorsField: {
        const QList<QStringList> people = document.fieldValue<QList<QStringList>>(field);
        for (const QStringList &person : people)
            addValue(values, personText(person), QVariant(person));
        break;
    }
    case Document::KeywordsField:
    case Document::TagsField: {
        const QStringList texts = document.fieldValue<QStringList>(field);
        for (const QString &text : texts)
            addValue(values, text, QVariant(text));
        break;
    }
    case Document::CityField:
    case Document::PublicationField:
    case Document::PublisherField: {
        const QVariant value = document.fieldValue<QVariant>(field);
        addValue(values, value.toString(), value);
        break;
    }
    default:
        break;
    }
}

// The text under which a merged value is keyed: the same as the row texts.
QString keyText(FieldDescriptor::DataType type, const QVariant &value)
{
    if (type == FieldDescriptor::PeopleData)
        return personText(value.toStringList());
    return value.toString();
}

QSet<QString> foldedKeys(FieldDescriptor::DataType type, const QList<QVariant> &values)
{
    QSet<QString> keys;
    for (const QVariant &value : values) {
        const QString text = keyText(type, value);
        if (!text.isEmpty())
            keys.insert(text.toCaseFolded());
    }
    return keys;
}

// Replaces the items whose key is among keys by target, then keeps the first occurrence of
// each item. False when no item matched.
template <typename Item, typename KeyOf>
bool mergeList(QList<Item> &list, const QSet<QString> &keys, const Item &target, KeyOf keyOf)
{
    bool matched = false;
    for (Item &item : list) {
        if (keys.contains(keyOf(item).toCaseFolded())) {
            item = target;
            matched = true;
        }
    }
    if (!matched)
        return false;
    QList<Item> unique;
    unique.reserve(list.size());
    for (const Item &item : std::as_const(list)) {
        if (!unique.contains(item))
            unique.append(item);
    }
    list = unique;
    return true;
}

template <typename Item, typename KeyOf>
QVariant mergedList(const Document &document, Document::Field field, const QSet<QString> &keys,
    const Item &target, KeyOf keyOf)
{
    const QList<Item> old = document.fieldValue<QList<Item>>(field);
    QList<Item> merged = old;
    if (!mergeList(merged, keys, target, keyOf) || merged == old)
        return {};
    return QVariant::fromValue(merged);
}

// What a merge makes of the field: its values keyed by one of keys replaced by target. Invalid
// when the document holds none of them or the field would not change.
QVariant mergedValue(const Document &document, Document::Field field,
    FieldDescriptor::DataType type, const QSet<QString> &keys, const QVariant &target)
{
    switch (type) {
    case FieldDescriptor::StringData: {
        const QVariant value = document.fieldValue<QVariant>(field);
        const QString text = target.toString();
        if (!keys.contains(value.toString().toCaseFolded())
            || Quillery::valueEquals(value, QVariant(text)))
            return {};
        return text;
    }
    case FieldDescriptor::StringListData:
        return mergedList<QString>(
            document, field, keys, target.toString(), [](const QString &text) { return text; });
    case FieldDescriptor::PeopleData:
        return mergedList<QStringList>(document, field, keys, target.toStringList(), personText);
    default:
        return {};
    }
}

// A change of more rows than this during a merge's reading reads the source again, a slice a
// turn, rather than those rows in one turn.
constexpr int MergeRowsReadAtOnce = 1000;
// A merge of a source read in one slice, of at most this many documents, is written at once.
constexpr qsizetype SmallMergeDocuments = 100;

} // namespace

struct FieldsModel::Merge
{
    Document::Field field = Document::NullField;
    FieldDescriptor::DataType type = FieldDescriptor::StringData;
    QSet<QString> keys;
    QVariant target;
    MergeScope inScope;
    qsizetype values = 0;
    // The next row of the source to read, -1 before the reading starts, and the source's row
    // count as it stands, the changes announced since the start taken in.
    int row = -1;
    int rows = 0;
    // The documents read so far that the merge changes.
    QSet<Document::Pointer> documents;
    // Given to the writer: the merge ends once the writer has written them.
    bool handedOver = false;
    // The turns its reading took so far.
    int slices = 0;

    bool isReading() const { return row >= 0 && !handedOver; }
    bool changes(const Document &document) const
    {
        return mergedValue(document, field, type, keys, target).isValid();
    }
};

FieldsModelMimeData::FieldsModelMimeData(Document::Field field, const QList<QVariant> &values)
    : m_field(field)
    , m_values(values)
{
}

QString FieldsModelMimeData::mimeType()
{
    return u"application/x-quillery-field-value"_s;
}

bool FieldsModelMimeData::hasFormat(const QString &format) const
{
    return format == mimeType() || QMimeData::hasFormat(format);
}

QStringList FieldsModelMimeData::formats() const
{
    return QMimeData::formats() << mimeType();
}

FieldsModel::FieldsModel(
    Document::Field field, QUndoStack *undoStack, FieldsModel::CatchAllMode mode, QObject *parent)
    : QAbstractListModel(parent)
    , m_fields { field }
    , m_undoStack(undoStack)
{
    init(mode);
}

FieldsModel::FieldsModel(const QList<Document::Field> &fields, QUndoStack *undoStack,
    FieldsModel::CatchAllMode mode, QObject *parent)
    : QAbstractListModel(parent)
    , m_fields(fields)
    , m_undoStack(undoStack)
{
    init(mode);
}

FieldsModel::~FieldsModel()
{
    if (m_merges.empty())
        return;
    // Part of a source would be merged and the rest not.
    if (!mergeModel()) {
        LOG_STANDARD << m_merges.size() << "merges of field values dropped: their list is gone";
        return;
    }
    finishMerges();
}

void FieldsModel::init(FieldsModel::CatchAllMode mode)
{
    if (mode == ShowCatchAll)
        m_catchAllValues.insert(tr("All"), QVariant());
}

void FieldsModel::setSourceModel(QAbstractItemModel *model)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    m_sourceModel = model;
    if (model) {
        const auto connect = [this](auto &&...arguments) {
            m_sourceConnections.append(
                QObject::connect(std::forward<decltype(arguments)>(arguments)...));
        };
        connect(model, &QAbstractItemModel::rowsInserted, this, &FieldsModel::documentRowsInserted);
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &FieldsModel::documentRowsAboutToBeRemoved);
        connect(model, &QAbstractItemModel::dataChanged, this, &FieldsModel::sourceDataChanged);
        // Moved rows hold the same values, but a pass under way would miss or repeat some.
        connect(model, &QAbstractItemModel::rowsMoved, this, [this] {
            if (mergesFollowSource())
                restartMergeReading();
            if (isUpdating())
                scheduleUpdate();
        });
        connect(model, &QAbstractItemModel::modelReset, this, &FieldsModel::documentsModelReset);
        // A collection chosen in the sidebar may bring its rows as one layout change.
        connect(model, &QAbstractItemModel::layoutChanged, this, &FieldsModel::documentsModelReset);
    }
    // A merge reads the new source from its start.
    if (mergesFollowSource())
        restartMergeReading();
    scheduleUpdate();
}

void FieldsModel::setMergeSource(
    QAbstractItemModel *model, std::function<MergeScope()> scopeOfMerge)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_mergeSourceConnections))
        disconnect(connection);
    m_mergeSourceConnections.clear();
    // The source itself: its own connections follow it.
    m_mergeSource = model == m_sourceModel ? nullptr : model;
    m_scopeOfMerge = std::move(scopeOfMerge);
    if (m_mergeSource) {
        const auto connect = [this](auto &&...arguments) {
            m_mergeSourceConnections.append(
                QObject::connect(std::forward<decltype(arguments)>(arguments)...));
        };
        connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int start, int end) { mergeRowsInserted(start, end); });
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int start, int end) {
                mergeRowsAboutToBeRemoved(start, end);
            });
        connect(model, &QAbstractItemModel::dataChanged, this, &FieldsModel::mergeRowsChanged);
        connect(model, &QAbstractItemModel::modelReset, this, &FieldsModel::restartMergeReading);
        connect(model, &QAbstractItemModel::rowsMoved, this, &FieldsModel::restartMergeReading);
        connect(model, &QAbstractItemModel::layoutChanged, this, &FieldsModel::restartMergeReading);
    }
    restartMergeReading();
}

QAbstractItemModel *FieldsModel::mergeModel() const
{
    return m_mergeSource ? m_mergeSource.data() : m_sourceModel.data();
}

Document::Pointer FieldsModel::mergeDocument(int row) const
{
    const QAbstractItemModel *model = mergeModel();
    if (!model)
        return {};
    return DocumentsModel::document(model->index(row, 0));
}

void FieldsModel::restartMergeReading()
{
    if (!m_merges.empty() && m_merges.front()->isReading())
        m_merges.front()->row = -1;
}

void FieldsModel::setDynamicUpdate(bool on)
{
    if (on == m_dynamicUpdate)
        return;
    m_dynamicUpdate = on;
    m_passAsked = false;
    m_updateTimer.stop();
    // A list no one looks at is read when it is asked for.
    cancelPass();
    if (on)
        startPass();
}

bool FieldsModel::doMerge(
    Document::Field field, const QList<QVariant> &values, const QVariant &target)
{
    const FieldDescriptor::DataType type = FieldDescriptor::fieldDataType(field);
    if (keyText(type, target).isEmpty())
        return false;
    if (type != FieldDescriptor::StringData && type != FieldDescriptor::StringListData
        && type != FieldDescriptor::PeopleData)
        return false;
    auto merge = std::make_unique<Merge>();
    merge->field = field;
    merge->type = type;
    merge->keys = foldedKeys(type, values);
    merge->target = target;
    if (m_scopeOfMerge)
        merge->inScope = m_scopeOfMerge();
    merge->values = values.size();
    m_merges.push_back(std::move(merge));
    // A push after an undo leaves the count as it was: the command on top tells.
    const auto top = [this]() -> const QUndoCommand * {
        return m_undoStack && m_undoStack->index() > 0
            ? m_undoStack->command(m_undoStack->index() - 1)
            : nullptr;
    };
    const QUndoCommand *topBefore = top();
    // The first slice at once: a small source is merged before this returns.
    if (m_merges.size() == 1)
        continueMerges(QDeadlineTimer(SliceMs));
    if (!m_undoStack)
        return false;
    return isMerging() || top() != topBefore;
}

void FieldsModel::setDocumentWriter(DocumentBatchWriter *writer)
{
    if (m_writer == writer)
        return;
    if (m_writer)
        disconnect(m_writer, nullptr, this, nullptr);
    // What was given to the old writer is written before another takes the next merges.
    DocumentBatchWriter *old = m_writer ? m_writer.data() : m_ownWriter.get();
    if (old && isMerging())
        old->finish();
    m_writer = writer;
    if (writer)
        followWriter(writer);
}

void FieldsModel::followWriter(DocumentBatchWriter *writer)
{
    // A merge waiting for the writer goes on once it has written what it had.
    connect(writer, &DocumentBatchWriter::writingChanged, this, [this](bool writing) {
        if (!writing && isMerging())
            m_mergeTimer.start(0, this);
    });
}

void FieldsModel::finishMerges()
{
    continueMerges(QDeadlineTimer::Forever);
}

DocumentBatchWriter *FieldsModel::writer()
{
    if (m_writer)
        return m_writer;
    if (!m_ownWriter) {
        m_ownWriter = std::make_unique<DocumentBatchWriter>(nullptr);
        followWriter(m_ownWriter.get());
    }
    return m_ownWriter.get();
}

void FieldsModel::continueMerges(const QDeadlineTimer &deadline)
{
    // The writer's signals come back here while a merge is given to it.
    if (m_inMergeStep)
        return;
    m_inMergeStep = true;
    m_mergeTimer.stop();
    bool waitingForWriter = false;
    bool ended = false;
    while (!m_merges.empty()) {
        Merge &merge = *m_merges.front();
        // A merge reads the documents as what was asked of the writer before leaves them, and
        // ends once its own documents are written.
        DocumentBatchWriter *out = writer();
        if (out->isWriting()) {
            if (!deadline.isForever()) {
                waitingForWriter = true;
                break;
            }
            out->finish();
        }
        if (merge.handedOver) {
            m_merges.pop_front();
            ended = m_merges.empty();
            continue;
        }
        if (!readMergeRows(merge, deadline))
            break;
        // A source read in one slice is small: its merge is done in the call that asked for
        // it, whatever the clock says.
        const bool small = merge.slices == 1 && merge.documents.size() <= SmallMergeDocuments;
        if (!deadline.isForever() && !small) {
            // Documents the writer changed meanwhile were taken in as their rows changed;
            // those it still has to write must be written first.
            if (out->isWriting())
                continue;
            // The writer's first slice comes in a turn of its own.
            if (deadline.hasExpired())
                break;
        }
        handMergeToWriter(merge);
        if (small)
            out->finish();
    }
    m_inMergeStep = false;
    if (!m_merges.empty() && !waitingForWriter)
        m_mergeTimer.start(0, this);
    if (ended)
        Q_EMIT mergesFinished();
}

bool FieldsModel::readMergeRows(Merge &merge, const QDeadlineTimer &deadline)
{
    const QAbstractItemModel *model = mergeModel();
    const int rows = model ? model->rowCount() : 0;
    if (merge.row >= 0 && rows != merge.rows) {
        // The source changed without saying so.
        LOG_VERBOSE << "merge source went from" << merge.rows << "to" << rows << "rows";
        merge.row = -1;
    }
    if (merge.row < 0) {
        merge.documents.clear();
        merge.row = 0;
        merge.rows = rows;
    }
    ++merge.slices;
    const bool limited = !deadline.isForever();
    const int end
        = limited && m_rowsPerTurn > 0 ? qMin(merge.rows, merge.row + m_rowsPerTurn) : merge.rows;
    while (merge.row < end) {
        takeMergeDocument(merge, mergeDocument(merge.row));
        ++merge.row;
        if (limited && merge.row % RowsBetweenClockReads == 0 && deadline.hasExpired())
            break;
    }
    return merge.row >= merge.rows;
}

void FieldsModel::takeMergeDocument(Merge &merge, const Document::Pointer &document)
{
    if (!document)
        return;
    if ((!merge.inScope || merge.inScope(document)) && merge.changes(*document))
        merge.documents.insert(document);
    else
        merge.documents.remove(document);
}

void FieldsModel::handMergeToWriter(Merge &merge)
{
    merge.handedOver = true;
    if (merge.documents.isEmpty())
        return;
    LOG_VERBOSE << "merging" << merge.values << "values of field"
                << Document::nameFromField(merge.field) << "in" << merge.documents.size()
                << "documents";
    const QList<Document::Pointer> documents(merge.documents.cbegin(), merge.documents.cend());
    merge.documents.clear();
    DocumentBatchWriter::Change change;
    // Each document is merged as the writer reaches it: one changed since it was read gets
    // what the merge makes of it then.
    change.eachDocument = [field = merge.field, type = merge.type, keys = merge.keys,
                              target = merge.target](const Document::Pointer &document) {
        const QVariant merged = mergedValue(*document, field, type, keys, target);
        if (merged.isValid())
            document->setFieldValue(field, merged);
    };
    writer()->write(documents, std::move(change), m_undoStack);
}

int FieldsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_displayedStrings.size());
}

QVariant FieldsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_displayedStrings.size())
        return {};
    const QString &text = m_displayedStrings.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return text;
    case Qt::EditRole:
        return index.row() < m_catchAllValues.size() ? m_catchAllValues.value(text)
                                                     : m_values.value(text);
    case Qt::FontRole:
        return QGuiApplication::font();
    default:
        return {};
    }
}

QStringList FieldsModel::mimeTypes() const
{
    return { MimeData::mimeType() };
}

QMimeData *FieldsModel::mimeData(const QModelIndexList &indexes) const
{
    if (m_fields.isEmpty())
        return nullptr;
    QList<QVariant> values;
    values.reserve(indexes.size());
    for (const QModelIndex &index : indexes)
        values.append(index.data(Qt::EditRole));
    return new MimeData(m_fields.first(), values); // owned by the caller
}

bool FieldsModel::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int, int column, const QModelIndex &parent)
{
    const QVariant target = parent.data(Qt::EditRole);
    if (target.isNull())
        return false;
    if (action == Qt::IgnoreAction)
        return true;
    const auto *values = qobject_cast<const MimeData *>(data);
    if (!values || column > 0)
        return false;
    // Values of another field would be merged into a value of the wrong kind.
    if (!m_fields.contains(values->field()) || values->values().isEmpty())
        return false;
    return doMerge(values->field(), values->values(), target);
}

Qt::DropActions FieldsModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

Qt::ItemFlags FieldsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (!index.isValid() || index.row() >= m_displayedStrings.size())
        return flags;
    // Each row after the catch-all ones is a value found in the documents, never null: the
    // views ask every row's flags when they lay the list out, and a look-up of each row's
    // value by its text held the thread for a long list.
    if (index.row() >= m_catchAllValues.size() || !index.data(Qt::EditRole).isNull())
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return flags;
}

void FieldsModel::update()
{
    if (!m_needsUpdate)
        return;
    m_updateTimer.stop();
    // A pass under way has read rows that are still the source's: every change cancels it.
    if (m_passRow < 0) {
        cancelPass();
        m_passRow = 0;
        m_passRows = m_sourceModel ? m_sourceModel->rowCount() : 0;
    }
    readRows(QDeadlineTimer::Forever);
    collectTexts(QDeadlineTimer::Forever);
    finishPass();
}

void FieldsModel::updateInSlices()
{
    if (!m_needsUpdate)
        return;
    m_passAsked = true;
    if (isUpdating())
        return;
    m_updateTimer.stop();
    startPass();
}

void FieldsModel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_updateTimer.timerId()) {
        m_updateTimer.stop();
        startPass();
    } else if (event->timerId() == m_passTimer.timerId()) {
        continuePass();
    } else if (event->timerId() == m_mergeTimer.timerId()) {
        continueMerges(QDeadlineTimer(SliceMs));
    }
}

void FieldsModel::startPass()
{
    if (!m_needsUpdate)
        return;
    cancelPass();
    m_passRow = 0;
    m_passRows = m_sourceModel ? m_sourceModel->rowCount() : 0;
    // The first slice at once: a small source is done in this turn.
    continuePass();
}

void FieldsModel::continuePass()
{
    if (m_passRow < 0) {
        // The turns after a pass: the values it replaced or dropped go a slice at a time.
        if (disposeValues(QDeadlineTimer(SliceMs)))
            m_passTimer.stop();
        return;
    }
    const QDeadlineTimer deadline(SliceMs);
    if (readRows(deadline) && collectTexts(deadline))
        finishPass();
    else if (!m_passTimer.isActive())
        m_passTimer.start(0, this);
}

void FieldsModel::cancelPass()
{
    m_passTimer.stop();
    m_passRow = -1;
    discardValues(m_passValues);
    discardTexts(m_passTexts);
    m_passCollecting = false;
}

void FieldsModel::discardValues(QMap<Quillery::CaseInsensitiveString, QVariant> &values)
{
    if (values.isEmpty())
        return;
    // A large list takes a while to free: it goes over the next turns, also while another is
    // still going (an edit during a pass would otherwise free the pass's values in its turn).
    m_disposals.push_back(std::exchange(values, {}));
    if (!m_passTimer.isActive())
        m_passTimer.start(0, this);
}

void FieldsModel::discardTexts(QStringList &texts)
{
    if (texts.isEmpty())
        return;
    m_textDisposals.push_back(std::exchange(texts, {}));
    if (!m_passTimer.isActive())
        m_passTimer.start(0, this);
}

bool FieldsModel::disposeValues(const QDeadlineTimer &deadline)
{
    int count = 0;
    while (!m_disposals.empty()) {
        ValueMap &values = m_disposals.front();
        while (!values.isEmpty()) {
            values.erase(values.cbegin());
            if (++count % TextsBetweenClockReads == 0 && deadline.hasExpired())
                return false;
        }
        m_disposals.pop_front();
    }
    while (!m_textDisposals.empty()) {
        QStringList &texts = m_textDisposals.front();
        // A list shared with a reader is that reader's to free; cutting it would copy it.
        while (texts.isDetached() && !texts.isEmpty()) {
            texts.resize(std::max<qsizetype>(0, texts.size() - TextsBetweenClockReads));
            if (deadline.hasExpired())
                return false;
        }
        m_textDisposals.pop_front();
    }
    return true;
}

bool FieldsModel::readRows(const QDeadlineTimer &deadline)
{
    if (m_passCollecting)
        return true;
    const int rows = m_sourceModel ? m_sourceModel->rowCount() : 0;
    if (rows != m_passRows) {
        // The source changed without saying so: read it again from the start.
        LOG_VERBOSE << "field list source went from" << m_passRows << "to" << rows << "rows";
        m_passValues.clear();
        m_passRow = 0;
        m_passRows = rows;
    }
    const bool limited = !deadline.isForever();
    const int end
        = limited && m_rowsPerTurn > 0 ? qMin(m_passRows, m_passRow + m_rowsPerTurn) : m_passRows;
    while (m_passRow < end) {
        if (const Document::Pointer document = sourceDocument(m_passRow)) {
            for (Document::Field field : std::as_const(m_fields))
                addValuesOf(m_passValues, *document, field);
        }
        ++m_passRow;
        if (limited && m_passRow % RowsBetweenClockReads == 0 && deadline.hasExpired())
            break;
    }
    return m_passRow >= m_passRows;
}

bool FieldsModel::collectTexts(const QDeadlineTimer &deadline)
{
    if (!m_passCollecting) {
        m_passCollecting = true;
        m_passTexts.clear();
        m_passTexts.reserve(m_catchAllValues.size() + m_passValues.size());
        for (auto it = m_catchAllValues.keyBegin(); it != m_catchAllValues.keyEnd(); ++it)
            m_passTexts.append(it->string());
        m_passKey = m_passValues.keyBegin();
    }
    // The values are read: the map no longer changes, and its keys come in the rows' order.
    int count = 0;
    for (; m_passKey != m_passValues.keyEnd(); ++m_passKey) {
        m_passTexts.append(m_passKey->string());
        if (++count % TextsBetweenClockReads == 0 && deadline.hasExpired()) {
            ++m_passKey;
            return m_passKey == m_passValues.keyEnd();
        }
    }
    return true;
}

void FieldsModel::finishPass()
{
    m_passRow = -1;
    m_passCollecting = false;
    m_needsUpdate = false;
    m_passAsked = false;
    std::swap(m_values, m_passValues);
    discardValues(m_passValues);
    if (m_disposals.empty() && m_textDisposals.empty())
        m_passTimer.stop();

    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList persistent = persistentIndexList();
    QStringList oldTexts = std::exchange(m_displayedStrings, std::move(m_passTexts));
    m_passTexts.clear();
    const qsizetype oldCatchAll = m_catchAllValues.size();
    // A kept row finds its text again in its own part of the list (catch-all rows, values),
    // each sorted as its map's keys.
    const auto first = m_displayedStrings.cbegin();
    const auto valuesBegin = first + m_catchAllValues.size();
    const auto rowOf = [&](int oldRow) {
        if (oldRow < 0 || oldRow >= oldTexts.size())
            return -1;
        const Quillery::CaseInsensitiveString text(oldTexts.at(oldRow));
        const auto begin = oldRow < oldCatchAll ? first : valuesBegin;
        const auto end = oldRow < oldCatchAll ? valuesBegin : m_displayedStrings.cend();
        const auto found = std::lower_bound(
            begin, end, text, [](const QString &row, const Quillery::CaseInsensitiveString &key) {
                return Quillery::CaseInsensitiveString(row) < key;
            });
        return found != end && Quillery::CaseInsensitiveString(*found) == text ? int(found - first)
                                                                               : -1;
    };
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex &index : persistent) {
        const int row = rowOf(index.row());
        moved.append(row < 0 ? QModelIndex() : this->index(row, 0));
    }
    changePersistentIndexList(persistent, moved);
    Q_EMIT layoutChanged();
    // Readers of the old rows have let go of them by now.
    discardTexts(oldTexts);
}

void FieldsModel::documentsModelReset()
{
    // The rows may have moved: a merge reads them again.
    if (mergesFollowSource())
        restartMergeReading();
    scheduleUpdate();
}

void FieldsModel::documentRowsInserted(const QModelIndex &, int start, int end)
{
    if (mergesFollowSource())
        mergeRowsInserted(start, end);
    scheduleUpdate();
}

void FieldsModel::documentRowsAboutToBeRemoved(const QModelIndex &, int start, int end)
{
    if (mergesFollowSource())
        mergeRowsAboutToBeRemoved(start, end);
    scheduleUpdate();
}

void FieldsModel::mergeRowsInserted(int start, int end)
{
    if (m_merges.empty() || !m_merges.front()->isReading())
        return;
    // Rows that come before the ones a merge has read are read now.
    Merge &merge = *m_merges.front();
    const int count = end - start + 1;
    merge.rows += count;
    if (start < merge.row) {
        for (int row = start; row <= end; ++row)
            takeMergeDocument(merge, mergeDocument(row));
        merge.row += count;
    }
}

void FieldsModel::mergeRowsAboutToBeRemoved(int start, int end)
{
    if (m_merges.empty() || !m_merges.front()->isReading())
        return;
    Merge &merge = *m_merges.front();
    const int read = qMax(0, qMin(end + 1, merge.row) - start);
    for (int row = start; row < start + read; ++row)
        merge.documents.remove(mergeDocument(row));
    merge.row -= read;
    merge.rows -= end - start + 1;
}

void FieldsModel::mergeRowsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    const QAbstractItemModel *model = mergeModel();
    if (!model || !topLeft.isValid() || m_merges.empty() || !m_merges.front()->isReading())
        return;
    Merge &merge = *m_merges.front();
    bool merged = false;
    for (int column = topLeft.column(); column <= bottomRight.column() && !merged; ++column) {
        bool ok = false;
        const int number = model->index(topLeft.row(), column, topLeft.parent())
                               .data(DocumentsModel::FieldRole)
                               .toInt(&ok);
        merged = ok && merge.field == Document::Field(number);
    }
    if (!merged)
        return;
    // The rows a merge has read are read again; many of them in slices, from the start.
    const int last = qMin(bottomRight.row(), merge.row - 1);
    if (last - topLeft.row() >= MergeRowsReadAtOnce) {
        merge.row = -1;
    } else {
        for (int row = topLeft.row(); row <= last; ++row)
            takeMergeDocument(merge, mergeDocument(row));
    }
}

void FieldsModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!m_sourceModel || !topLeft.isValid())
        return;
    if (mergesFollowSource())
        mergeRowsChanged(topLeft, bottomRight);
    bool listed = false;
    for (int column = topLeft.column(); column <= bottomRight.column() && !listed; ++column) {
        bool ok = false;
        const int number = m_sourceModel->index(topLeft.row(), column, topLeft.parent())
                               .data(DocumentsModel::FieldRole)
                               .toInt(&ok);
        listed = ok && m_fields.contains(Document::Field(number));
    }
    if (listed)
        scheduleUpdate();
}

void FieldsModel::scheduleUpdate()
{
    m_needsUpdate = true;
    // The rows read so far may have moved or changed.
    cancelPass();
    if (m_dynamicUpdate || m_passAsked)
        m_updateTimer.start(UpdateDelayMs, this);
}

Document::Pointer FieldsModel::sourceDocument(int row) const
{
    if (!m_sourceModel)
        return {};
    return DocumentsModel::document(m_sourceModel->index(row, 0));
}
