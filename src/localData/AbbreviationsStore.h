#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class EventLog;
class PublicationList;
class Settings;
class WordListAbbreviator;

// The journal-abbreviation lists: named text files of publication and abbreviation pairs, the
// installation's and the user's. A user list shadows an installation list of the same name
// entry by entry; an installation list without an entry falls back to the title-word list.
// GUI thread only.
class AbbreviationsStore : public QObject
{
    Q_OBJECT
public:
    enum Filter { All = 0, OnlyUnabbreviated = 1, OnlyUsedInLibrary = 2 };

    struct AbbreviationMap
    {
        // Normalised publication name to abbreviation: the file's entries and the edits.
        QHash<QString, QString> lookup;
        // Publication as edited to abbreviation: edits not yet written to the file.
        QHash<QString, QString> edits;
    };
    struct List
    {
        QString name;
        QString path;
        std::optional<AbbreviationMap> abbreviations;
    };
    struct PublicationAndAbbreviation
    {
        QString publication;
        QString abbreviation;
    };

    explicit AbbreviationsStore(EventLog *eventLog = nullptr, QObject *parent = nullptr);
    ~AbbreviationsStore() override;
    // The log of the library now open; the store's owner changes it before a log goes away.
    void setEventLog(EventLog *eventLog);

    static QString userListsDirectory();
    static QString bundledListsDirectory();
    // The user's directory and the installation's; normally the two above.
    QStringList publicationAbbreviationsDirectories() const;
    void setListsDirectories(const QString &userDirectory, const QString &bundledDirectory);
    // Empty when the name is no safe file name ([A-Za-z0-9._-], no leading dot).
    QString userListPath(const QString &name) const;
    bool isBundledFile(const QString &path) const;
    bool isBundledList(const List *list) const { return list && isBundledFile(list->path); }
    static bool isValidListName(const QString &name);

    static QString quickNormalizePublicationName(const QString &name);
    static QString normalizePublicationName(const QString &name);

    QString rawAbbreviation(const QString &publication, const QString &listName) const;
    // Without its full stops when they are excluded.
    QString abbreviation(const QString &publication, const QString &listName) const;
    QString abbreviation(const QString &publication) const;
    // The abbreviation of the publication in the selected list, else the publication itself.
    QString abbreviationOrPublication(const QString &publication) const;
    QHash<QString, QString> publicationAbbreviations(const QStringList &publications) const;
    QString wordListAbbreviationIfBundledList(
        const QString &publication, const QString &listName) const;
    bool anyListContains(const QString &normalizedName) const;
    bool bundledListExists(const QString &name) const;

    const std::vector<std::unique_ptr<List>> &lists() const;
    QStringList listNames() const;
    // A user list before an installation list of the same name; null when none.
    List *list(const QString &name) const;
    QString currentList() const { return m_currentList; }
    void setCurrentList(const QString &name);
    bool includePeriods() const { return m_includePeriods; }
    void setIncludePeriods(bool include);

    bool loadList(List *list) const;
    std::optional<AbbreviationMap> loadFile(const QString &path) const;
    QList<PublicationAndAbbreviation> readFile(const QString &path) const;
    static bool writeFile(const QString &path, const QList<PublicationAndAbbreviation> &entries);
    // Rebuilds every list from its file; edits not yet saved are kept.
    void loadAllLists();
    void resetLists();
    // False for a name that is no safe file name, when its file exists already or when the
    // file cannot be written.
    bool createNewList(const QString &name);
    bool deleteList(const QString &name);
    // False when no list bears the name or its user list cannot be made.
    bool setUserEdit(
        const QString &publication, const QString &abbreviation, const QString &listName);
    // False when the file cannot be written: the edits are kept for the next save.
    bool saveList(List *list);
    bool saveAllLists();

    void setPublicationList(PublicationList *publications);
    void setFilter(Filter filter) { m_filter = filter; }
    Filter filter() const { return m_filter; }
    int publicationCount() const;
    QString publicationFromPosition(int row) const;

Q_SIGNALS:
    void abbreviationsChanged();

private:
    const QStringList *rows() const;

    mutable QStringList m_allPublications;
    mutable std::optional<std::vector<std::unique_ptr<List>>> m_lists;
    QSet<QString> m_libraryPublications;
    QStringList m_unabbreviatedPublications;
    QStringList m_publicationsInLibrary;
    bool m_includePeriods = true;
    QString m_currentList;
    Filter m_filter = All;
    WordListAbbreviator *m_wordListAbbreviator;
    EventLog *m_eventLog;
    mutable bool m_optionsRecorded = false;
    QString m_userDirectory;
    QString m_bundledDirectory;
};

// The usage events of the abbreviation lists.
class AbbreviationsEventUtils
{
public:
    static void recordCreatedList(EventLog *eventLog, const QString &listName);
    static void recordDeletedList(EventLog *eventLog, const QString &listName);
    static void recordAbbreviationChanged(EventLog *eventLog, const QString &publication,
        const QString &oldAbbreviation, const QString &newAbbreviation, const QString &listName);
    static void registerOptions(EventLog *eventLog, Settings *settings);
};
