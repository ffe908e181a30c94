/*
 * Turns questions about journals and disciplines into requests with a single condition. Every
 * public method ends up in ask(), directly or through another method, and ask() maps failure to an
 * empty list. The methods then drop empty names, take the first value or join two answers. Nothing
 * is cached, so repeating a question asks the knowledge base again.
 */
#include "KnowledgeBaseUtil.h"

#include "IKnowledgeBase.h"

using namespace Qt::StringLiterals;
using OldClient::IKnowledgeBase;

namespace {

// field names what is wanted, column what the condition filters on. A null kb and any status but
// Ok both give an empty list, so callers cannot tell a failure from no match.
QVector<QString> ask(IKnowledgeBase *kb, const QString &field, const QString &column,
    IKnowledgeBase::Operation operation, const QString &value, bool distinct, int limit = -1)
{
    if (!kb)
        return {};
    IKnowledgeBase::Request request;
    request.field = field;
    IKnowledgeBase::Condition condition;
    condition.field = column;
    condition.value = value;
    condition.operation = operation;
    condition.distinct = distinct;
    condition.limit = limit;
    const IKnowledgeBase::Result result = kb->GetKnowledge(request, condition);
    if (result.status != IKnowledgeBase::Ok)
        return {};
    return result.values;
}

QStringList nonEmpty(const QVector<QString> &values)
{
    QStringList list;
    for (const QString &value : values) {
        if (!value.isEmpty())
            list.append(value);
    }
    return list;
}

} // namespace

QStringList KnowledgeBaseUtil::GetDisciplines(IKnowledgeBase *kb)
{
    QStringList disciplines = nonEmpty(
        ask(kb, u"Discipline"_s, QString(), IKnowledgeBase::NoCondition, QString(), true));
    // Appended after the query, so the list has this entry even when kb is null or the query
    // fails.
    disciplines.append(u"Other"_s);
    return disciplines;
}

QStringList KnowledgeBaseUtil::GetSubdisciplines(IKnowledgeBase *kb, const QString &discipline)
{
    return nonEmpty(
        ask(kb, u"Subdiscipline"_s, u"Discipline"_s, IKnowledgeBase::Equal, discipline, true));
}

QStringList KnowledgeBaseUtil::GetJournals(IKnowledgeBase *kb)
{
    // Neither filtered by nonEmpty() nor asked for as distinct, so empty and repeated names can
    // reach the caller.
    return QStringList(
        ask(kb, u"JournalName"_s, QString(), IKnowledgeBase::NoCondition, QString(), false));
}

QStringList KnowledgeBaseUtil::GetJournals(IKnowledgeBase *kb, const QString &pattern)
{
    return QStringList(
        ask(kb, u"JournalName"_s, u"JournalName"_s, IKnowledgeBase::Like, pattern, true, 100));
}

QString KnowledgeBaseUtil::GetDiscipline(IKnowledgeBase *kb, const QString &journalName)
{
    const QVector<QString> values
        = ask(kb, u"Discipline"_s, u"JournalName"_s, IKnowledgeBase::Equal, journalName, true);
    return values.isEmpty() ? QString() : values.first();
}

QString KnowledgeBaseUtil::GetSubdiscipline(IKnowledgeBase *kb, const QString &journalName)
{
    const QVector<QString> values
        = ask(kb, u"Subdiscipline"_s, u"JournalName"_s, IKnowledgeBase::Equal, journalName, true);
    return values.isEmpty() ? QString() : values.first();
}

QString KnowledgeBaseUtil::GetFullDiscipline(IKnowledgeBase *kb, const QString &journalName)
{
    const QString discipline = GetDiscipline(kb, journalName);
    const QString subdiscipline = GetSubdiscipline(kb, journalName);
    // Metadata::GetDiscipline() skips empty levels, so "Physics/" made here reads back as one
    // level.
    if (discipline.isEmpty())
        return QString();
    return discipline + u'/' + subdiscipline;
}
