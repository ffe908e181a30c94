#pragma once

#include "IKnowledgeBase.h"
#include "JournalInfo.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class JournalKnowledgeBasePrivate;

// The reference data of the rule-based extractor: the word tables of "journals.sqlite", the
// journal list of "journals.csv", and answers to field questions through IKnowledgeBase.
// One per process, used by the import worker thread alone; the database is opened read-only.
class JournalKnowledgeBase final : public OldClient::IKnowledgeBase
{
public:
    JournalKnowledgeBase();
    ~JournalKnowledgeBase() override;
    JournalKnowledgeBase(const JournalKnowledgeBase &) = delete;
    JournalKnowledgeBase &operator=(const JournalKnowledgeBase &) = delete;

    // Opens the database and loads the word tables; false at the first failure, keeping the
    // tables loaded before it. The CSV path is kept even then, for LoadJournalsInfo.
    bool init(const QString &sqlitePath, const QString &csvPath);
    // Replaces the journal list with the one read from the CSV file; an unreadable file leaves
    // an empty list.
    bool LoadJournalsInfo();
    // Appends the named column of every row of sql to target.
    bool LoadFlatTable(const QString &sql, const QString &column, QVector<QString> &target);

    bool LoadAbstractNames();
    bool LoadAuthorSkipWords();
    bool LoadCountriesNames();
    bool LoadInstitutesNames();
    bool LoadIssueNames();
    bool LoadKeywordNames();
    bool LoadPageNames();
    bool LoadReferencesNames();
    bool LoadVolumeNames();

    Result GetKnowledge(const Request &request, const Condition &condition) override;
    QStringList GetSupportedFields() const override;
    // Does nothing: the knowledge base is set up by init.
    bool Initialize(const QString &source) override;

    // Null until LoadJournalsInfo ran.
    const QVector<JournalInfo> *GetJournalsIfLoaded() const { return m_journals.get(); }
    // Loads the journal list on first use.
    const QVector<JournalInfo> &GetJournals();
    // The list's first journal of exactly that name (GetName), loading the list on first use;
    // null when none is.
    const JournalInfo *GetJournalNamed(const QString &name);

    // The word tables in the database's row order (longer variants first).
    const QVector<QString> &GetAbstractNames() const { return m_abstractNames; }
    const QVector<QString> &GetAuthorSkipWords() const { return m_authorSkipWords; }
    const QVector<QString> &GetCountriesNames() const { return m_countriesNames; }
    const QVector<QString> &GetInstitutesNames() const { return m_institutesNames; }
    const QVector<QString> &GetIssueNames() const { return m_issueNames; }
    const QVector<QString> &GetKeywordNames() const { return m_keywordNames; }
    const QVector<QString> &GetPagesNames() const { return m_pagesNames; }
    const QVector<QString> &GetReferencesNames() const { return m_referencesNames; }
    const QVector<QString> &GetVolumeNames() const { return m_volumeNames; }

private:
    std::unique_ptr<JournalKnowledgeBasePrivate> d;
    std::unique_ptr<QVector<JournalInfo>> m_journals;
    // Each name's first place in m_journals, made with the list.
    QHash<QString, qsizetype> m_journalPlaces;
    QVector<QString> m_abstractNames;
    QVector<QString> m_authorSkipWords;
    QVector<QString> m_countriesNames;
    QVector<QString> m_institutesNames;
    QVector<QString> m_issueNames;
    QVector<QString> m_keywordNames;
    QVector<QString> m_pagesNames;
    QVector<QString> m_referencesNames;
    QVector<QString> m_volumeNames;
    QHash<QString, QVector<QString>> m_queryCache;
};

// True when the journal has no name.
bool EmptyJournalInfo(JournalInfo &info);
