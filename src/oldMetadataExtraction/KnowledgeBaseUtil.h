#pragma once

#include <QString>
#include <QStringList>

namespace OldClient {
class IKnowledgeBase;
}

// The common questions about journals and disciplines, each one GetKnowledge call on the given
// knowledge base (not owned). A failed question gives an empty answer.
class KnowledgeBaseUtil
{
public:
    // The non-empty disciplines, then always "Other".
    static QStringList GetDisciplines(OldClient::IKnowledgeBase *kb);
    static QStringList GetSubdisciplines(OldClient::IKnowledgeBase *kb, const QString &discipline);
    static QStringList GetJournals(OldClient::IKnowledgeBase *kb);
    // At most 100 distinct names LIKE pattern; wild cards are the caller's.
    static QStringList GetJournals(OldClient::IKnowledgeBase *kb, const QString &pattern);
    static QString GetDiscipline(OldClient::IKnowledgeBase *kb, const QString &journalName);
    static QString GetSubdiscipline(OldClient::IKnowledgeBase *kb, const QString &journalName);
    // "discipline/subdiscipline" (the slash kept when the subdiscipline is empty); empty
    // without a discipline.
    static QString GetFullDiscipline(OldClient::IKnowledgeBase *kb, const QString &journalName);
};
