#include "FieldsModel.h"

#include "DocumentsModel.h"

#include <data/records/DocumentValueComparison.h>
#include <data/records/FieldDescriptor.h>
#include <data/store/DocumentUndoObserver.h>
#include <shared/DebugLog.h>
#include <shared/NameParser.h>

#include <QDeadlineTimer>
#include <QFont>
#include <QGuiApplication>
#include <QTimerEvent>
#include <QUndoCommand>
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
void mergeDocuments(const QSet<Document::Pointer> &documents, Document::Field field,
    const QSet<QString> &keys, const Item &target, KeyOf keyOf, QUndoCommand *parent)
{
    for (const Document::Pointer &document : documents) {
        const QList<Item> old = document->fieldValue<QList<Item>>(field);
        QList<Item> merged = old;
        if (!mergeList(merged, keys, target, keyOf) || merged == old)
            continue;
        DocumentUndoObserver observer(document);
        document->setFieldValue(field, QVariant::fromValue(merged));
        observer.createDocumentChangeCommand(parent); // owned by parent
    }
}

} // namespace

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

FieldsModel::~FieldsModel() = default;

void FieldsModel::init(FieldsModel::CatchAllMode mode)
{
    if (mode == ShowCatchAll)
        m_catchAllValues.insert(tr("All"), QVariant());
}

void FieldsModel::setSourceModel(QAbstractItemModel *model)
{
    if (m_sourceModel)
        disconnect(m_sourceModel, nullptr, this, nullptr);
    m_sourceModel = model;
    if (model) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &FieldsModel::documentRowsInserted);
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &FieldsModel::documentRowsAboutToBeRemoved);
        connect(model, &QAbstractItemModel::dataChanged, this, &FieldsModel::sourceDataChanged);
        // Moved rows hold the same values, but a pass under way would miss or repeat some.
        connect(model, &QAbstractItemModel::rowsMoved, this, [this] {
            if (isUpdating())
                scheduleUpdate();
        });
        connect(model, &QAbstractItemModel::modelReset, this, &FieldsModel::documentsModelReset);
        // A collection chosen in the sidebar may bring its rows as one layout change.
        connect(model, &QAbstractItemModel::layoutChanged, this, &FieldsModel::documentsModelReset);
    }
    // A merge must reach the documents that were there before this model was attached.
    m_documents.clear();
    m_documentsStale = true;
    scheduleUpdate();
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
    const QSet<QString> keys = foldedKeys(type, values);
    takeSourceDocuments();
    auto command = std::make_unique<QUndoCommand>();
    switch (type) {
    case FieldDescriptor::StringData: {
        const QString text = target.toString();
        for (const Document::Pointer &document : std::as_const(m_documents)) {
            const QVariant value = document->fieldValue<QVariant>(field);
            if (!keys.contains(value.toString().toCaseFolded())
                || Quillery::valueEquals(value, QVariant(text)))
                continue;
            DocumentUndoObserver observer(document);
            document->setFieldValue(field, text);
            observer.createDocumentChangeCommand(command.get()); // owned by command
        }
        break;
    }
    case FieldDescriptor::StringListData:
        mergeDocuments<QString>(
            m_documents, field, keys, target.toString(), [](const QString &text) { return text; },
            command.get());
        break;
    case FieldDescriptor::PeopleData:
        mergeDocuments<QStringList>(
            m_documents, field, keys, target.toStringList(), personText, command.get());
        break;
    default:
        return false;
    }
    if (command->childCount() == 0)
        return false;
    LOG_VERBOSE << "merged" << values.size() << "values of field" << Document::nameFromField(field)
                << "in" << command->childCount() << "documents";
    if (!m_undoStack)
        return false;
    m_undoStack->push(command.release()); // owned by the stack
    return true;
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
    if (index.isValid() && !index.data(Qt::EditRole).isNull())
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
    m_passTexts.clear();
    m_passCollecting = false;
}

void FieldsModel::discardValues(QMap<Quillery::CaseInsensitiveString, QVariant> &values)
{
    if (values.isEmpty())
        return;
    // A large list takes a while to free: it goes over the next turns, unless another is
    // still going.
    if (m_disposal.isEmpty())
        m_disposal = std::move(values);
    values.clear();
    if (!m_passTimer.isActive())
        m_passTimer.start(0, this);
}

bool FieldsModel::disposeValues(const QDeadlineTimer &deadline)
{
    int count = 0;
    while (!m_disposal.isEmpty()) {
        m_disposal.erase(m_disposal.cbegin());
        if (++count % TextsBetweenClockReads == 0 && deadline.hasExpired())
            return false;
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
    if (m_disposal.isEmpty())
        m_passTimer.stop();

    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList persistent = persistentIndexList();
    const QStringList oldTexts = std::exchange(m_displayedStrings, std::move(m_passTexts));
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
}

void FieldsModel::documentsModelReset()
{
    // The reset or layout change may have brought other documents; merges must reach all of
    // them.
    m_documents.clear();
    m_documentsStale = true;
    scheduleUpdate();
}

void FieldsModel::documentRowsInserted(const QModelIndex &, int start, int end)
{
    for (int row = start; row <= end && !m_documentsStale; ++row) {
        if (const Document::Pointer document = sourceDocument(row))
            m_documents.insert(document);
    }
    scheduleUpdate();
}

void FieldsModel::documentRowsAboutToBeRemoved(const QModelIndex &, int start, int end)
{
    for (int row = start; row <= end && !m_documentsStale; ++row)
        m_documents.remove(sourceDocument(row));
    scheduleUpdate();
}

void FieldsModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!m_sourceModel || !topLeft.isValid())
        return;
    for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
        const QVariant field = m_sourceModel->index(topLeft.row(), column, topLeft.parent())
                                   .data(DocumentsModel::FieldRole);
        bool ok = false;
        const int number = field.toInt(&ok);
        if (ok && m_fields.contains(Document::Field(number))) {
            scheduleUpdate();
            return;
        }
    }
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

void FieldsModel::takeSourceDocuments()
{
    if (!m_documentsStale)
        return;
    m_documents.clear();
    m_documentsStale = false;
    if (!m_sourceModel)
        return;
    const int rows = m_sourceModel->rowCount();
    m_documents.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        if (const Document::Pointer document = sourceDocument(row))
            m_documents.insert(document);
    }
}
