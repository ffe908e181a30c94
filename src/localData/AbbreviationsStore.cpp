/*
 * Looks up journal abbreviations in tab-separated list files and keeps user edits in memory until
 * they are saved. A lookup normalises the name, goes through the lists with the user's directory
 * first, loads a matching list on first use and may end at the word-list abbreviator. Edits enter
 * through setUserEdit and reach the disk through saveList, which rewrites the file. loadAllLists
 * rebuilds the lists and the name lists behind rows(), so List pointers taken before it are no
 * longer valid. Loading happens in const methods that fill mutable members, so even a read may
 * touch the disk.
 */
#include "AbbreviationsStore.h"

#include "Event.h"
#include "EventLog.h"
#include "WordListAbbreviator.h"

#include <shared/CsvReader.h>
#include <shared/CsvWriter.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>

#include "PublicationList.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Names that differ only in case compare as equal here, and std::sort is not stable, so their
// order among themselves is not fixed.
bool caseInsensitiveLessThan(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

void sortCaseInsensitive(QStringList &list)
{
    std::sort(list.begin(), list.end(), caseInsensitiveLessThan);
}

// Case-sensitive, with the abbreviation as tie-breaker, so the same set of pairs is written in the
// same order whatever order the edits hash yields.
bool publicationAndAbbreviationLessThan(const AbbreviationsStore::PublicationAndAbbreviation &a,
    const AbbreviationsStore::PublicationAndAbbreviation &b)
{
    if (a.publication != b.publication)
        return a.publication < b.publication;
    return a.abbreviation < b.abbreviation;
}

} // namespace

AbbreviationsStore::AbbreviationsStore(EventLog *eventLog, QObject *parent)
    : QObject(parent)
    , m_wordListAbbreviator(new WordListAbbreviator)
    , m_eventLog(eventLog)
    , m_userDirectory(userListsDirectory())
    , m_bundledDirectory(bundledListsDirectory())
{
    Settings *settings = Settings::global();
    m_currentList = settings->value(Settings::View_PublicationAbbreviationsList).toString();
    m_includePeriods = settings->value(Settings::View_CitationStyleIncludePeriods).toBool();
    // Needs both directory members, which the initialiser list has set by now. The list files
    // themselves are not read until something calls lists().
    m_wordListAbbreviator->setDirectories(publicationAbbreviationsDirectories());
}

AbbreviationsStore::~AbbreviationsStore()
{
    resetLists();
    delete m_wordListAbbreviator;
}

void AbbreviationsStore::setEventLog(EventLog *eventLog)
{
    if (eventLog == m_eventLog)
        return;
    m_eventLog = eventLog;
    // The options are recorded once per log: clearing the flag makes the next lookup record them
    // in the new one. The early return above keeps a repeated call with the same log from
    // recording them twice.
    m_optionsRecorded = false;
}

QString AbbreviationsStore::userListsDirectory()
{
    return QDir::cleanPath(Locations::dataLocation() + u"/publicationAbbreviations"_s);
}

QString AbbreviationsStore::bundledListsDirectory()
{
    return Locations::findDirectory(u"publicationAbbreviations"_s);
}

QStringList AbbreviationsStore::publicationAbbreviationsDirectories() const
{
    return { m_userDirectory, m_bundledDirectory };
}

void AbbreviationsStore::setListsDirectories(
    const QString &userDirectory, const QString &bundledDirectory)
{
    m_userDirectory = QDir::cleanPath(userDirectory);
    // An empty path is kept empty, meaning no installation lists; lists() skips it.
    m_bundledDirectory = bundledDirectory.isEmpty() ? QString() : QDir::cleanPath(bundledDirectory);
    m_wordListAbbreviator->setDirectories(publicationAbbreviationsDirectories());
    // The cached lists hold paths from the old directories, so they are dropped and scanned again
    // on next use.
    resetLists();
}

bool AbbreviationsStore::isValidListName(const QString &name)
{
    // Spaces and dots may follow the first character but not lead, so "Medicine 2.1" passes while
    // ".hidden" and "../x" fail; a slash is in neither character class.
    static const QRegularExpression pattern(u"^[A-Za-z0-9_-][A-Za-z0-9 ._-]*$"_s);
    return pattern.match(name).hasMatch();
}

QString AbbreviationsStore::userListPath(const QString &name) const
{
    // The name becomes a file name: it may not climb out of the directory or hide the file.
    if (!isValidListName(name))
        return {};
    return m_userDirectory + u'/' + name + u".txt"_s;
}

bool AbbreviationsStore::isBundledFile(const QString &path) const
{
    return !QFileInfo(path).absolutePath().startsWith(m_userDirectory);
}

// Lower-cases before testing the prefix, so "The Lancet" and "THE LANCET" both give "lancet".
// Accents stay, so the result is not yet a lookup key; normalizePublicationName finishes it.
QString AbbreviationsStore::quickNormalizePublicationName(const QString &name)
{
    QString key = name.toLower();
    if (key.startsWith(u"the "))
        key.remove(0, 4);
    return key;
}

QString AbbreviationsStore::normalizePublicationName(const QString &name)
{
    QString key = quickNormalizePublicationName(name);
    for (QChar &c : key) {
        // Characters up to "z" have no decomposition, so plain ASCII names skip the table lookup.
        if (c.unicode() <= u'z')
            continue;
        const QString decomposition = c.decomposition();
        // Two parts mean a base letter and one mark: "é" splits into "e" and an acute accent and
        // the "e" is kept, so "Acta Médica" becomes "acta medica". One character replaces one, so
        // the length does not change.
        if (decomposition.size() == 2)
            c = decomposition.at(0);
    }
    return key;
}

// Returns the publication itself for an empty list name and an empty string when nothing is found.
// The loop does not stop at the first list of that name: a user list without the entry lets the
// search go on to the installation list, and that one may still answer from the word list.
QString AbbreviationsStore::rawAbbreviation(const QString &publication, const QString &listName) const
{
    if (!m_optionsRecorded) {
        AbbreviationsEventUtils::registerOptions(m_eventLog, Settings::global());
        // Set even without a log, so later lookups skip this block; setEventLog clears it when a
        // log arrives.
        m_optionsRecorded = true;
    }
    if (listName.isEmpty())
        return publication;
    const QString key = normalizePublicationName(publication);
    for (const auto &list : lists()) {
        if (list->name != listName)
            continue;
        loadList(list.get());
        const QString found = list->abbreviations->lookup.value(key);
        // An empty abbreviation counts as no entry, so the search continues.
        if (!found.isEmpty())
            return found;
        if (isBundledList(list.get())) {
            const QString words = m_wordListAbbreviator->abbreviation(publication);
            if (!words.isEmpty())
                return words;
        }
    }
    return {};
}

QString AbbreviationsStore::abbreviation(const QString &publication, const QString &listName) const
{
    QString result = rawAbbreviation(publication, listName);
    if (!m_includePeriods)
        result.remove(u'.');
    return result;
}

QString AbbreviationsStore::abbreviation(const QString &publication) const
{
    return abbreviation(publication, m_currentList);
}

// Also covers a current list that does not exist: the lookup comes back empty and the full name is
// shown.
QString AbbreviationsStore::abbreviationOrPublication(const QString &publication) const
{
    const QString result = abbreviation(publication);
    return result.isEmpty() ? publication : result;
}

QHash<QString, QString> AbbreviationsStore::publicationAbbreviations(
    const QStringList &publications) const
{
    QHash<QString, QString> result;
    // A publication given twice ends up as one key.
    for (const QString &publication : publications)
        result.insert(publication, abbreviationOrPublication(publication));
    return result;
}

// Goes straight to the title words without looking into the list's own entries, so the caller has
// to check those first, as loadAllLists does.
QString AbbreviationsStore::wordListAbbreviationIfBundledList(
    const QString &publication, const QString &listName) const
{
    return bundledListExists(listName) ? m_wordListAbbreviator->abbreviation(publication)
                                       : QString();
}

// Looks only at lists already loaded and must not load others: loadFile calls it while loading,
// and loading from here would start that over again.
bool AbbreviationsStore::anyListContains(const QString &normalizedName) const
{
    for (const auto &list : lists()) {
        if (list->abbreviations && list->abbreviations->lookup.contains(normalizedName))
            return true;
    }
    return false;
}

// Checks all lists instead of asking list(), which would return the user list when both kinds
// share the name.
bool AbbreviationsStore::bundledListExists(const QString &name) const
{
    for (const auto &list : lists()) {
        if (list->name == name && isBundledList(list.get()))
            return true;
    }
    return false;
}

// Scans the directories on first use and keeps the result until resetLists. The lists are held by
// unique_ptr, so a List pointer stays valid until then. At this stage just name and path are set;
// the entries come with loadList.
const std::vector<std::unique_ptr<AbbreviationsStore::List>> &AbbreviationsStore::lists() const
{
    if (!m_lists) {
        std::vector<std::unique_ptr<List>> found;
        for (const QString &directory : publicationAbbreviationsDirectories()) {
            // QDir takes an empty path for the current directory, whose text files would then turn
            // up as lists.
            if (directory.isEmpty())
                continue;
            const QDir dir(directory);
            const QFileInfoList entries = dir.entryInfoList({ u"*.txt"_s });
            for (const QFileInfo &entry : entries) {
                auto list = std::make_unique<List>();
                // The name is the part before the first dot: "medicine.txt" gives "medicine".
                list->name = entry.fileName().section(u'.', 0, 0);
                list->path = entry.absoluteFilePath();
                found.push_back(std::move(list));
            }
        }
        m_lists = std::move(found);
    }
    return *m_lists;
}

QStringList AbbreviationsStore::listNames() const
{
    QStringList names;
    for (const auto &list : lists())
        names.append(list->name);
    std::sort(names.begin(), names.end());
    // std::unique removes neighbours only, hence the sort before it. A user list and the
    // installation list it shadows appear as one name.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

AbbreviationsStore::List *AbbreviationsStore::list(const QString &name) const
{
    List *taken = nullptr;
    for (const auto &list : lists()) {
        // The first match is taken, and a later one replaces it only while the one held is an
        // installation list.
        if (list->name == name && (!taken || isBundledList(taken)))
            taken = list.get();
    }
    return taken;
}

void AbbreviationsStore::setCurrentList(const QString &name)
{
    // Stored as well, since the constructor reads the selection from the settings. The name is not
    // checked against the existing lists.
    Settings::global()->setValue(Settings::View_PublicationAbbreviationsList, name);
    m_currentList = name;
    Q_EMIT abbreviationsChanged();
}

void AbbreviationsStore::setIncludePeriods(bool include)
{
    m_includePeriods = include;
    Q_EMIT abbreviationsChanged();
}

bool AbbreviationsStore::loadList(List *list) const
{
    if (!list)
        return false;
    // Filled once; later calls keep the entries in memory, edits included. loadFile returns a map
    // even for a missing file, so after this call the abbreviations can be dereferenced.
    if (!list->abbreviations)
        list->abbreviations = loadFile(list->path);
    return true;
}

std::optional<AbbreviationsStore::AbbreviationMap> AbbreviationsStore::loadFile(
    const QString &path) const
{
    const QList<PublicationAndAbbreviation> entries = readFile(path);
    AbbreviationMap map;
    for (const PublicationAndAbbreviation &entry : entries) {
        // Keyed as lookups are: the installation's "Acta Médica Peruana" was never found.
        const QString key = normalizePublicationName(entry.publication);
        // A name already known from a list loaded earlier is not added again, so an entry that
        // shadows another does not show as a second row.
        if (!anyListContains(key))
            m_allPublications.append(entry.publication);
        map.lookup.insert(key, entry.abbreviation);
    }
    return map;
}

QList<AbbreviationsStore::PublicationAndAbbreviation> AbbreviationsStore::readFile(
    const QString &path) const
{
    QList<PublicationAndAbbreviation> entries;
    QFile file(path);
    // A missing file is an empty list without a warning; a file that exists but cannot be opened
    // is reported.
    if (!file.exists())
        return entries;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "AbbreviationsStore could not open:" << path;
        return entries;
    }
    CsvReader reader(QString::fromUtf8(file.readAll()));
    reader.setFieldSeparator(u'\t');
    while (reader.readLine()) {
        if (reader.fieldCount() != 2) {
            qWarning() << "Loading publication abbreviations, line skipped:"
                       << reader.lineNumber();
            continue;
        }
        const QStringList fields = reader.fields();
        entries.append({ fields.at(0), fields.at(1) });
    }
    return entries;
}

bool AbbreviationsStore::writeFile(
    const QString &path, const QList<PublicationAndAbbreviation> &entries)
{
    // The user's directory may not exist before the first list is created.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QList<PublicationAndAbbreviation> sorted = entries;
    std::sort(sorted.begin(), sorted.end(), publicationAndAbbreviationLessThan);
    // Written whole to a temporary file and then put in place, so a failed write leaves the
    // old list as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // Names holding a quote, a tab or a line end, or starting with "#", are quoted, so that the
    // reader takes them back as they stand.
    CsvWriter rows;
    rows.setSeparator(u'\t');
    for (const PublicationAndAbbreviation &entry : sorted) {
        rows.addFields({ entry.publication, entry.abbreviation });
        rows.addRow();
    }
    QTextStream stream(&file);
    stream << "# File generated by Quillery Desktop.\n";
    if (!sorted.isEmpty())
        stream << rows.output() << '\n';
    // The stream buffers its output, so a write error shows in status() only after the flush.
    // Without commit() QSaveFile discards the temporary file.
    stream.flush();
    return stream.status() == QTextStream::Ok && file.commit();
}

void AbbreviationsStore::loadAllLists()
{
    // Edits not yet saved survive the rebuild: they are put back into the list of the same
    // file once it is read again.
    QHash<QString, QHash<QString, QString>> pendingEdits;
    if (m_lists) {
        for (const auto &list : *m_lists) {
            if (list->abbreviations && !list->abbreviations->edits.isEmpty())
                pendingEdits.insert(list->path, list->abbreviations->edits);
        }
    }
    resetLists();
    // loadFile appends to this list as files are read, so it has to be empty before the reload.
    m_allPublications.clear();
    m_unabbreviatedPublications.clear();
    m_publicationsInLibrary.clear();

    for (const auto &list : lists()) {
        loadList(list.get());
        // Matched by path, not name, since a user list and an installation list may share a name.
        // Edits of a file that is gone, as after deleteList, find no list and are dropped.
        const auto edits = pendingEdits.constFind(list->path);
        if (edits == pendingEdits.constEnd())
            continue;
        for (auto it = edits->cbegin(); it != edits->cend(); ++it) {
            // The two maps have different keys: the normalised name for lookups, the name as typed
            // for saving.
            list->abbreviations->lookup.insert(normalizePublicationName(it.key()), it.value());
            list->abbreviations->edits.insert(it.key(), it.value());
        }
    }

    for (const QString &publication : std::as_const(m_libraryPublications)) {
        const QString key = normalizePublicationName(publication);
        for (const auto &list : lists()) {
            if (list->abbreviations->lookup.contains(key))
                continue;
            const QString words = wordListAbbreviationIfBundledList(key, list->name);
            // Several lists may lack the same name; the second test keeps it to one row.
            if (words.isEmpty() && !m_unabbreviatedPublications.contains(publication))
                m_unabbreviatedPublications.append(publication);
        }
        m_publicationsInLibrary.append(publication);
    }
    // The library names come from a QSet in no particular order; sorting gives the rows a
    // predictable one.
    sortCaseInsensitive(m_allPublications);
    sortCaseInsensitive(m_unabbreviatedPublications);
    sortCaseInsensitive(m_publicationsInLibrary);
}

// Frees the lists together with any unsaved edits, and pointers from list() dangle afterwards.
// loadAllLists copies the edits before it calls this.
void AbbreviationsStore::resetLists()
{
    m_lists.reset();
}

bool AbbreviationsStore::createNewList(const QString &name)
{
    const QString path = userListPath(name);
    // An existing file is a list already: an empty one must not take its place. On a file
    // system that ignores case this also holds for a name differing from it only in case.
    if (path.isEmpty() || QFileInfo::exists(path))
        return false;
    const bool written = writeFile(path, {});
    // Run even after a failed write, so the lists in memory match the directory either way.
    loadAllLists();
    return written;
}

// The path is built from the user's directory, so an installation list cannot be deleted here. One
// of the same name becomes visible again once the user list is gone.
bool AbbreviationsStore::deleteList(const QString &name)
{
    const QString path = userListPath(name);
    if (path.isEmpty() || !QFile::remove(path))
        return false;
    loadAllLists();
    return true;
}

// Changes memory only; saveList writes the file. Editing one entry of an installation list
// "medicine" creates an empty user list "medicine" holding just that edit, while other names are
// still found in the installation list.
bool AbbreviationsStore::setUserEdit(
    const QString &publication, const QString &abbreviation, const QString &listName)
{
    List *target = list(listName);
    if (!target)
        return false;
    if (isBundledList(target)) {
        // Installation files are never written: the edit goes into a user list of that name.
        if (!createNewList(target->name))
            return false;
        // createNewList has rebuilt the lists, so the old pointer is dead and the new user list
        // must be fetched.
        target = list(listName);
        if (!target || isBundledList(target))
            return false;
    }
    loadList(target);
    target->abbreviations->lookup.insert(normalizePublicationName(publication), abbreviation);
    target->abbreviations->edits.insert(publication, abbreviation);
    Q_EMIT abbreviationsChanged();
    return true;
}

bool AbbreviationsStore::saveList(List *list)
{
    if (!list || !list->abbreviations || list->abbreviations->edits.isEmpty())
        return true;
    QHash<QString, QString> edits = list->abbreviations->edits;
    // The file is read again because the lookup map has lost case and accents from its keys and
    // could not restore the names.
    QList<PublicationAndAbbreviation> entries = readFile(list->path);
    for (PublicationAndAbbreviation &entry : entries) {
        const auto edit = edits.constFind(entry.publication);
        if (edit == edits.constEnd())
            continue;
        entry.abbreviation = *edit;
        // Applied edits leave the working copy; what remains after the loop is appended as new
        // rows.
        edits.erase(edit);
    }
    for (auto it = edits.cbegin(); it != edits.cend(); ++it)
        entries.append({ it.key(), it.value() });
    if (!writeFile(list->path, entries)) {
        qWarning() << "AbbreviationsStore could not save:" << list->path;
        return false;
    }
    // Cleared only after a successful write, so a failed save can be tried again.
    list->abbreviations->edits.clear();
    return true;
}

bool AbbreviationsStore::saveAllLists()
{
    bool saved = true;
    for (const auto &list : lists())
        saved = saveList(list.get()) && saved;
    return saved;
}

// Takes the names now and does not keep the pointer, so later changes in the library need another
// call. Null leaves the library rows empty.
void AbbreviationsStore::setPublicationList(PublicationList *publications)
{
    m_libraryPublications.clear();
    if (publications)
        m_libraryPublications = publications->listAllPublications();
    loadAllLists();
}

const QStringList *AbbreviationsStore::rows() const
{
    switch (m_filter) {
    case All:
        return &m_allPublications;
    case OnlyUnabbreviated:
        return &m_unabbreviatedPublications;
    case OnlyUsedInLibrary:
        return &m_publicationsInLibrary;
    }
    // Reached only for a value outside the enum; publicationCount then gives -1 and
    // publicationFromPosition an empty string.
    return nullptr;
}

int AbbreviationsStore::publicationCount() const
{
    const QStringList *list = rows();
    return list ? int(list->size()) : -1;
}

QString AbbreviationsStore::publicationFromPosition(int row) const
{
    const QStringList *list = rows();
    // value() returns an empty string for a row out of range, a negative one included.
    return list ? list->value(row) : QString();
}

void AbbreviationsEventUtils::recordCreatedList(EventLog *eventLog, const QString &listName)
{
    if (!eventLog)
        return;
    Event event(Event::PublicationAbbreviationsListCreated);
    event.addAttribute(Event::Name, listName);
    eventLog->recordEvent(event);
}

void AbbreviationsEventUtils::recordDeletedList(EventLog *eventLog, const QString &listName)
{
    if (!eventLog)
        return;
    Event event(Event::PublicationAbbreviationsListDeleted);
    event.addAttribute(Event::Name, listName);
    eventLog->recordEvent(event);
}

// The old abbreviation has to be fetched before setUserEdit, which overwrites it in the lookup
// map.
void AbbreviationsEventUtils::recordAbbreviationChanged(EventLog *eventLog,
    const QString &publication, const QString &oldAbbreviation, const QString &newAbbreviation,
    const QString &listName)
{
    if (!eventLog)
        return;
    Event event(Event::PublicationAbbreviationChanged);
    event.addAttribute(Event::AbbreviationList, listName);
    event.addAttribute(Event::PublicationName, publication);
    event.addAttribute(Event::Original, oldAbbreviation);
    event.addAttribute(Event::Modified, newAbbreviation);
    eventLog->recordEvent(event);
}

// Reads the stored settings, not the members of a store, so it reports what is saved there.
void AbbreviationsEventUtils::registerOptions(EventLog *eventLog, Settings *settings)
{
    if (!eventLog || !settings)
        return;
    Event event(Event::PublicationAbbreviationsOptions);
    event.addAttribute(Event::PublicationAbbreviationsCurrentList,
        settings->value(Settings::View_PublicationAbbreviationsList));
    event.addAttribute(Event::PublicationAbbreviationsIncludePeriods,
        settings->value(Settings::View_CitationStyleIncludePeriods).toBool());
    event.addAttribute(Event::PublicationAbbreviationsUseInBibtex,
        settings->value(Settings::Bibtex_UsePublicationAbbreviations).toBool());
    eventLog->recordEvent(event);
}
