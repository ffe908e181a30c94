#include "DocumentChangeCommand.h"

#include <data/records/DocumentValueComparison.h>
#include <shared/DebugLog.h>

#include <quillery/ThreadCpuTimer.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

// No other command class uses this number.
constexpr int DocumentChangeCommandId = 0x51440001;

// The innermost keeper of this thread, or null.
thread_local DocumentChangeCommand::ValueKeeper *t_keeper = nullptr;

// The processor time a slice of freeing may take.
constexpr qint64 FreeSliceNanoseconds = 4000000;

void freeSlice(std::shared_ptr<std::vector<QHash<Document::Field, QVariant>>> values,
    QPointer<QObject> context)
{
    ThreadCpuTimer clock;
    clock.start();
    // From the end: the freed values leave the vector without moving the others.
    while (!values->empty() && clock.nsecsElapsed() < FreeSliceNanoseconds) {
        for (int i = 0; i < 64 && !values->empty(); ++i)
            values->pop_back();
    }
    if (values->empty() || !context)
        return;
    QTimer::singleShot(0, context.data(), [values, context] { freeSlice(values, context); });
}

} // namespace

DocumentChangeCommand::DocumentChangeCommand(Document::Pointer document,
    const QHash<Document::Field, QVariant> &oldValues,
    const QHash<Document::Field, QVariant> &newValues, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_oldValues(oldValues)
    , m_newValues(newValues)
    , m_document(document)
    , m_parent(parent)
{
    adjustText();
}

DocumentChangeCommand::ValueKeeper::ValueKeeper()
    : m_values(std::make_shared<std::vector<QHash<Document::Field, QVariant>>>())
    , m_outer(t_keeper)
{
    t_keeper = this;
}

DocumentChangeCommand::ValueKeeper::~ValueKeeper()
{
    if (m_keeping)
        t_keeper = m_outer;
}

void DocumentChangeCommand::ValueKeeper::freeInSlices(QObject *context)
{
    LOG_ASSERT(m_keeping && t_keeper == this, return );
    t_keeper = m_outer;
    m_keeping = false;
    if (m_values->empty() || !context)
        return;
    auto values = std::exchange(m_values, {});
    QTimer::singleShot(
        0, context, [values, context = QPointer<QObject>(context)] { freeSlice(values, context); });
}

DocumentChangeCommand::~DocumentChangeCommand()
{
    if (!t_keeper)
        return;
    if (!m_oldValues.isEmpty())
        t_keeper->m_values->push_back(std::move(m_oldValues));
    if (!m_newValues.isEmpty())
        t_keeper->m_values->push_back(std::move(m_newValues));
}

void DocumentChangeCommand::undo()
{
    apply(m_oldValues);
}

void DocumentChangeCommand::redo()
{
    apply(m_newValues);
}

int DocumentChangeCommand::id() const
{
    return DocumentChangeCommandId;
}

bool DocumentChangeCommand::mergeWith(const QUndoCommand *other)
{
    if (!other || other->id() != id())
        return false;
    const auto *later = static_cast<const DocumentChangeCommand *>(other);
    if (later->m_document.data() != m_document.data())
        return false;
    for (auto it = later->m_oldValues.cbegin(); it != later->m_oldValues.cend(); ++it) {
        if (!m_oldValues.contains(it.key()))
            return false;
    }
    QHash<Document::Field, QVariant> merged = m_newValues;
    for (auto it = later->m_newValues.cbegin(); it != later->m_newValues.cend(); ++it)
        merged.insert(it.key(), it.value());
    // An edit that takes the fields back to where they were before the first one would leave a
    // step that changes nothing: Undo would seem to do nothing and the first edit could not be
    // had back. It stays a step of its own.
    bool restores = true;
    for (auto it = m_oldValues.cbegin(); it != m_oldValues.cend() && restores; ++it)
        restores = Quillery::valueEquals(it.value(), merged.value(it.key()));
    if (restores)
        return false;
    m_newValues = merged;
    return true;
}

void DocumentChangeCommand::adjustText()
{
    const QString text = QCoreApplication::translate("DocumentChangeCommand", "Document Edit");
    setText(text);
    if (m_parent)
        m_parent->setText(text);
}

void DocumentChangeCommand::apply(const QHash<Document::Field, QVariant> &values)
{
    LOG_ASSERT(m_document, return );
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_document->restoreFieldValue(it.key(), it.value());
}
