#include "Filter.h"

#include "Group.h"

#include <shared/DebugLog.h>

#include <QPointer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A missing value or one that does not convert counts as unread.
bool isRead(const Document::Pointer &document)
{
    const QVariant value = document->fieldValue<QVariant>(Document::ReadField);
    return value.isValid() && value.canConvert<bool>() && value.toBool();
}

} // namespace

QVector<Filter::DetailView> Filter::View::m_defaultDetailViews;

QVector<Filter::DetailView> Filter::View::defaultDetailViews()
{
    m_defaultDetailViews = {
        DetailView { 1, Filter::tr("Details"), QUrl() },
        DetailView { 2, Filter::tr("Notes"), QUrl() },
    };
    return m_defaultDetailViews;
}

Filter::Filter(const QString &name, QObject *parent)
    : QObject(parent)
{
    setObjectName(name);
}

Filter::~Filter()
{
    if (m_parentFilter)
        m_parentFilter->removeChildFilter(this);
    const QList<Filter *> children = m_childFilters;
    for (Filter *child : children) {
        if (!m_childFilters.contains(child))
            continue;
        Q_EMIT aboutToRemoveChildFilter(child);
        m_childFilters.removeAll(child);
        child->m_parentFilter = nullptr;
        Q_EMIT childFilterRemoved(child);
    }
}

bool Filter::acceptanceDependsOn(Document::Field) const
{
    return true;
}

bool Filter::canRename() const
{
    return false;
}

bool Filter::canRemove() const
{
    return false;
}

bool Filter::canAddChildFolder() const
{
    return false;
}

bool Filter::canAddDocuments() const
{
    return false;
}

bool Filter::canSelect() const
{
    return true;
}

int Filter::documentRemovalType() const
{
    return 0;
}

QList<Filter::View> Filter::views() const
{
    return m_views;
}

void Filter::accept(const QList<Document::Pointer> &) { }

void Filter::stopAccepting(const QList<Document::Pointer> &) { }

bool Filter::isOmitted() const
{
    return m_hideWhenEmpty && count() == 0;
}

bool Filter::isInvisible() const
{
    return false;
}

QVariant Filter::data(int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return m_label;
    case Qt::DecorationRole:
        return m_iconPath.isEmpty() ? QVariant() : QVariant(m_iconPath);
    case Qt::ToolTipRole:
        return m_toolTip;
    default:
        return QVariant();
    }
}

bool Filter::rename(const QString &)
{
    return false;
}

void Filter::readSettings()
{
    const QList<Filter *> children = m_childFilters;
    for (Filter *child : children)
        child->readSettings();
}

int Filter::count() const
{
    return int(m_acceptedDocuments.size());
}

int Filter::unreadCount() const
{
    return count() == -1 || isCounting() ? -1 : int(m_unreadDocuments.size());
}

bool Filter::isCounting() const
{
    const Group *group = ascendToGroup();
    return group && group->isCountingInSteps();
}

void Filter::adjustCount(const QList<Document::Pointer> &documents)
{
    const QList<Filter *> children = m_childFilters;
    for (Filter *child : children)
        child->adjustCount(documents);
    adjustOwnCount(documents);
}

void Filter::adjustOwnCount(const QList<Document::Pointer> &documents)
{
    // A long list (a library being loaded) changes the count once, not once per document.
    const bool wasEmpty = count() == 0;
    if (documents.size() > 1)
        m_acceptedDocuments.reserve(m_acceptedDocuments.size() + documents.size());
    bool changed = false;
    for (const Document::Pointer &document : documents)
        changed |= updateMembership(document);
    reportCountChange(wasEmpty, changed);
}

void Filter::reportCountChange(bool wasEmpty, bool changed)
{
    QList<Document::Pointer> members = std::exchange(m_changedMembers, {});
    if (m_hideWhenEmpty && wasEmpty != (count() == 0))
        Q_EMIT visibilityChanged();
    if (!changed)
        return;
    Q_EMIT membersChanged(std::move(members));
    Q_EMIT countChanged();
}

void Filter::reserveMembers(qsizetype count)
{
    if (count <= 0)
        return;
    m_acceptedDocuments.reserve(m_acceptedDocuments.size() + count);
    m_unreadDocuments.reserve(m_unreadDocuments.size() + count);
}

bool Filter::updateMembership(const Document::Pointer &document)
{
    return applyMembership(document, membership(document));
}

bool Filter::applyMembership(const Document::Pointer &document, Membership answer)
{
    const bool wasMember = m_acceptedDocuments.contains(document);
    const bool accepted = answer != Membership::Out;
    const bool wasUnread = wasMember && m_unreadDocuments.contains(document);
    const bool unread = answer == Membership::Unread;

    bool changed = false;
    if (wasUnread && !unread) {
        m_unreadDocuments.remove(document);
        changed = true;
    } else if (!wasUnread && unread) {
        m_unreadDocuments.insert(document);
        changed = true;
    }
    if (wasMember && !accepted) {
        m_acceptedDocuments.remove(document);
        m_changedMembers.append(document);
        changed = true;
    } else if (!wasMember && accepted) {
        m_acceptedDocuments.insert(document);
        m_changedMembers.append(document);
        changed = true;
    }
    return changed;
}

Filter::Membership Filter::membership(const Document::Pointer &document) const
{
    if (!accepts(document))
        return Membership::Out;
    return isRead(document) ? Membership::Read : Membership::Unread;
}

bool Filter::updateMemberships(const QList<Document::Pointer> &documents)
{
    std::vector<Membership> answers;
    answers.reserve(size_t(documents.size()));
    for (const Document::Pointer &document : documents)
        answers.push_back(membership(document));
    return updateMemberships(documents, answers);
}

bool Filter::updateMemberships(
    const QList<Document::Pointer> &documents, const std::vector<Membership> &answers)
{
    const bool unreadChanged = updateUnreadMembers(documents, answers);
    return updateMembers(documents, answers) || unreadChanged;
}

bool Filter::updateMembers(
    const QList<Document::Pointer> &documents, const std::vector<Membership> &answers)
{
    if (m_acceptedDocuments.isEmpty()) {
        // Nothing to compare with: every document accepted joins, and the set is sized once.
        const qsizetype accepted = std::count_if(answers.cbegin(), answers.cend(),
            [](Membership answer) { return answer != Membership::Out; });
        if (accepted == 0)
            return false;
        m_acceptedDocuments.reserve(accepted);
        m_changedMembers.reserve(m_changedMembers.size() + accepted);
        for (qsizetype i = 0; i < documents.size(); ++i) {
            if (answers[size_t(i)] == Membership::Out)
                continue;
            m_acceptedDocuments.insert(documents.at(i));
            m_changedMembers.append(documents.at(i));
        }
        return true;
    }
    bool changed = false;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const Document::Pointer &document = documents.at(i);
        const bool wasMember = m_acceptedDocuments.contains(document);
        const bool accepted = answers[size_t(i)] != Membership::Out;
        if (wasMember == accepted)
            continue;
        if (accepted)
            m_acceptedDocuments.insert(document);
        else
            m_acceptedDocuments.remove(document);
        m_changedMembers.append(document);
        changed = true;
    }
    return changed;
}

bool Filter::updateUnreadMembers(
    const QList<Document::Pointer> &documents, const std::vector<Membership> &answers)
{
    // The unread documents are members: a document that is not unread is out of the set
    // whether it is a member or not, and the members need not be looked at.
    if (m_unreadDocuments.isEmpty()) {
        const qsizetype unread = std::count(answers.cbegin(), answers.cend(), Membership::Unread);
        if (unread == 0)
            return false;
        m_unreadDocuments.reserve(unread);
        for (qsizetype i = 0; i < documents.size(); ++i) {
            if (answers[size_t(i)] == Membership::Unread)
                m_unreadDocuments.insert(documents.at(i));
        }
        return true;
    }
    bool changed = false;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const Document::Pointer &document = documents.at(i);
        const bool wasUnread = m_unreadDocuments.contains(document);
        const bool unread = answers[size_t(i)] == Membership::Unread;
        if (wasUnread == unread)
            continue;
        if (unread)
            m_unreadDocuments.insert(document);
        else
            m_unreadDocuments.remove(document);
        changed = true;
    }
    return changed;
}

namespace {

int countBatches = 0;
QList<QPointer<Filter>> heldReports;

} // namespace

Filter::CountBatch::CountBatch()
{
    ++countBatches;
}

Filter::CountBatch::~CountBatch()
{
    if (--countBatches > 0)
        return;
    // A report may change more entries, whose own reports then come at once.
    const QList<QPointer<Filter>> held = std::exchange(heldReports, {});
    for (const QPointer<Filter> &entry : held) {
        if (entry && std::exchange(entry->m_countReportHeld, false))
            entry->reportCountChange(entry->m_heldWasEmpty, true);
    }
}

void Filter::adjustCount(const Document::Pointer &document)
{
    const bool wasEmpty = m_countReportHeld ? m_heldWasEmpty : count() == 0;
    if (!updateMembership(document))
        return;
    if (countBatches == 0) {
        reportCountChange(wasEmpty, true);
    } else if (!m_countReportHeld) {
        m_countReportHeld = true;
        m_heldWasEmpty = wasEmpty;
        heldReports.append(this);
    }
}

Quillery::Uuid Filter::globalId() const
{
    return Quillery::Uuid();
}

void Filter::documentAddedToFolder(Document::Pointer document, Folder *folder)
{
    const QList<Filter *> children = m_childFilters;
    for (Filter *child : children)
        child->documentAddedToFolder(document, folder);
    adjustCount(document);
}

void Filter::documentRemovedFromFolder(Document::Pointer document, Folder *folder)
{
    const QList<Filter *> children = m_childFilters;
    for (Filter *child : children)
        child->documentRemovedFromFolder(document, folder);
    adjustCount(document);
}

void Filter::documentModified(
    Document::Pointer document, Document::Field field, const QVariant &newValue)
{
    const QList<Filter *> children = m_childFilters;
    for (Filter *child : children)
        child->documentModified(document, field, newValue);
    // Every entry hears of every change of every document: most changes cannot move a
    // document in or out of most entries, and are not looked at.
    if (field == Document::ReadField || acceptanceDependsOn(field))
        adjustCount(document);
}

void Filter::documentRemovalRequested(Document::Pointer document)
{
    const QList<Filter *> children = m_childFilters;
    for (Filter *child : children)
        child->documentRemovalRequested(document);
    // Under a count batch the members leaving are told of together at its end: a Trash of
    // thousands emptied at once told of each of them to every list watching it.
    if (countBatches > 0 && m_acceptedDocuments.contains(document)) {
        const bool wasEmpty = m_countReportHeld ? m_heldWasEmpty : count() == 0;
        m_acceptedDocuments.remove(document);
        m_unreadDocuments.remove(document);
        m_changedMembers.append(document);
        if (!m_countReportHeld) {
            m_countReportHeld = true;
            m_heldWasEmpty = wasEmpty;
            heldReports.append(this);
        }
        return;
    }
    if (m_acceptedDocuments.remove(document)) {
        if (count() == 0 && m_hideWhenEmpty)
            Q_EMIT visibilityChanged();
        Q_EMIT membersChanged({ document });
        Q_EMIT countChanged();
    }
    m_unreadDocuments.remove(document);
}

void Filter::setLabel(const QString &label)
{
    m_label = label;
    Q_EMIT dataChanged();
}

void Filter::setToolTip(const QString &toolTip)
{
    m_toolTip = toolTip;
    Q_EMIT dataChanged();
}

void Filter::setIconPath(const QString &iconPath)
{
    m_iconPath = iconPath;
    Q_EMIT dataChanged();
}

void Filter::update()
{
    Q_EMIT dataChanged();
}

void Filter::remove()
{
    Q_EMIT removalRequested();
}

void Filter::addChildFilter(Filter *child)
{
    if (!child || m_childFilters.contains(child))
        return;
    attachChild(child);
}

void Filter::attachChild(Filter *child)
{
    Q_EMIT aboutToAddChildFilter(child);
    m_childFilters.append(child);
    child->m_parentFilter = this;
    Q_EMIT child->parentFilterChanged(this);
    Q_EMIT childFilterAdded(child);
}

void Filter::removeChildFilter(Filter *child)
{
    if (!child || !m_childFilters.contains(child))
        return;
    Q_EMIT aboutToRemoveChildFilter(child);
    m_childFilters.removeAll(child);
    child->m_parentFilter = nullptr;
    Q_EMIT childFilterRemoved(child);
}

void Filter::setParentFilter(Filter *parent)
{
    if (parent == m_parentFilter)
        return;
    if (m_parentFilter)
        m_parentFilter->removeChildFilter(this);
    if (parent && !parent->m_childFilters.contains(this))
        parent->attachChild(this);
}

bool Filter::isParentOf(Filter *other) const
{
    if (!other)
        return false;
    for (const Filter *ancestor = other->m_parentFilter; ancestor;
         ancestor = ancestor->m_parentFilter) {
        if (ancestor == this)
            return true;
        if (ancestor == other)
            return false; // a cycle that does not pass through this entry
    }
    return false;
}

Group *Filter::ascendToGroup() const
{
    for (Filter *entry = const_cast<Filter *>(this); entry; entry = entry->m_parentFilter) {
        if (Group *group = qobject_cast<Group *>(entry))
            return group;
    }
    return nullptr;
}

QString Filter::path() const
{
    const QString parentPath = m_parentFilter ? m_parentFilter->path() : u"/"_s;
    return parentPath + data(Qt::DisplayRole).toString() + u'/';
}

void Filter::setViews(const QList<View> &views)
{
    if (views == m_views)
        return;
    if (views.isEmpty()) {
        LOG_STANDARD << "Tried to set an empty list of views for a filter";
        return;
    }
    m_views = views;
    Q_EMIT viewsChanged();
}
