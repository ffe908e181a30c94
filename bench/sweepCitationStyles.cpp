// Formats real references in every installed independent CSL style and in a sample of the
// dependent ones (through their parents, as the style registry resolves them), both ways the
// program asks: each document alone, as the citation layout does, and clusters with locators,
// prefixes and repeated citations followed by the bibliography, as the word-processor plug-ins
// do. Every output is compared with node running the same citeproc-js directly on the same item
// JSON; the differences are counted by kind and written, one JSON object a line, to --report.
//
// The references are documents our BibTeX importer reads from real .bib files. The files used
// to look into differences are the default; --held-out takes others, never looked into.
#include "BenchUtils.h"

#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <citationFormat/DocumentToCiteprocJson.h>
#include <importExport/BibtexImportPlugin.h>
#include <shared/CitationNumbers.h>
#include <shared/Locations.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString texBibDirectory = u"/usr/share/texlive/texmf-dist/bibtex/bib/"_s;
// Used when neither --held-out nor --bib is given. A file that is not installed gives no documents
// and does not stop the run; it shows as (0) in the line printed before the sweep.
const QStringList tuningFiles = { texBibDirectory + u"biblatex/biblatex/biblatex-examples.bib"_s };
const QStringList heldOutFiles = { texBibDirectory + u"base/xampl.bib"_s,
    texBibDirectory + u"jurabib/jbtest.bib"_s, texBibDirectory + u"dk-bib/litteratur.bib"_s,
    texBibDirectory + u"archaeologie/archaeologie-examples.bib"_s };

// One style to compare, as addStyle() in runSweep() fills it. For a dependent style file and
// rulesFile differ: the first names it in the report, the second gives the rules both sides format
// with.
struct Style
{
    QString file;
    // The file whose rules are used and the language given with it, as the registry resolves.
    QString rulesFile;
    // May be empty; then no lang is put in node's request, while loadStyle() still gets the empty
    // string.
    QString locale;
};

// Reads the .bib file with our importer and keeps up to count documents: one of each type in
// turn, in file order, then two documents sharing a first author where there are such, for the
// styles that tell such references apart or replace a repeated author.
QList<Document::Pointer> documentsOf(const QString &path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    BibtexImportPlugin plugin;
    const QList<Document::Pointer> all = plugin.importDocuments(nullptr, &file);
    QMap<int, QList<Document::Pointer>> byType;
    // QMap iterates by key, so the order in which the types first appear in the file is kept
    // apart, for the rounds below.
    QList<int> typeOrder;
    QHash<QString, QList<Document::Pointer>> byFirstAuthor;
    for (const Document::Pointer &document : all) {
        // Documents without a title enter neither map and so can't be chosen, though the later
        // walk over all of them still meets them.
        if (document->fieldValue<QString>(Document::TitleField).isEmpty())
            continue;
        if (!byType.contains(document->type()))
            typeOrder.append(document->type());
        byType[document->type()].append(document);
        // The last part of the first author's name is the key, so two people with the same last
        // part count as a shared first author.
        if (!document->authors().isEmpty() && !document->authors().first().isEmpty())
            byFirstAuthor[document->authors().first().last()].append(document);
    }
    QList<Document::Pointer> chosen;
    // Plain pointers are enough here, because the list of all documents holds the shared ones
    // until the function returns.
    QSet<const Document *> taken;
    const auto take = [&](const Document::Pointer &document) {
        // Both limits are kept in this one place: no more than count documents, and none twice. A
        // pair's document that its type already brought in is passed over, so the result can be
        // shorter than count.
        if (chosen.size() < count && !taken.contains(document.data())) {
            chosen.append(document);
            taken.insert(document.data());
        }
    };
    // Two pairs of a shared first author, the first of those in file order.
    QStringList shared;
    // Walking the whole list again, and not the hash, gives the names in file order; a QHash has
    // no order that could be relied on from run to run.
    for (const Document::Pointer &document : all) {
        if (document->authors().isEmpty() || document->authors().first().isEmpty())
            continue;
        const QString family = document->authors().first().last();
        if (byFirstAuthor.value(family).size() > 1 && !shared.contains(family))
            shared.append(family);
    }
    // Places for the pairs are held back before the types are served. With count 14 and two or
    // more shared names, 4 are held back and 10 go by type; with one shared name it is 2 and 12.
    // For a small count the share by type can be negative: count 2 with two pairs gives -2, the
    // rounds are skipped and the first pair fills the list.
    const int pairs = std::min<int>(2, int(shared.size()));
    const int byTypeCount = count - 2 * pairs;
    // Round 0 takes the first document of each type, round 1 the second, and so on. With three
    // documents of type A and one of type B the order is A1, B1, A2, A3.
    for (int round = 0; chosen.size() < byTypeCount; ++round) {
        bool any = false;
        for (const int type : std::as_const(typeOrder)) {
            const QList<Document::Pointer> &ofType = byType[type];
            if (round < ofType.size() && chosen.size() < byTypeCount) {
                take(ofType.at(round));
                any = true;
            }
        }
        // A round that found nothing means all types are used up. Without this stop a file with
        // fewer documents than byTypeCount would keep the loop running for ever.
        if (!any)
            break;
    }
    // Names got into shared because they have more than one document, so positions 0 and 1 exist.
    for (int p = 0; p < pairs; ++p) {
        const QList<Document::Pointer> &same = byFirstAuthor[shared.at(p)];
        take(same.at(0));
        take(same.at(1));
    }
    return chosen;
}

// Clusters as a document in a word processor holds them: the references two at a time with a
// locator, a prefix, a suffix or a chapter, then the first cited again alone, again with
// another page, and the second without its author.
QList<CslEngine::Cluster> clustersOf(const QList<Document::Pointer> &documents)
{
    // 14 documents give seven clusters of two in notes 1 to 7, whose first items get the cases 0,
    // 1, 2, 3, 0, 1, 2, and then three repeats in notes 8, 9 and 10. The note numbers have to rise
    // without a gap, since each cluster stands for a footnote of its own.
    QList<CslEngine::Cluster> clusters;
    int note = 1;
    for (int i = 0; i < documents.size(); i += 2) {
        CslEngine::Cluster cluster;
        cluster.noteIndex = note++;
        for (int k = i; k < std::min<int>(i + 2, int(documents.size())); ++k)
            cluster.items.append({ documents.at(k), {} });
        // A reference into the list, so the items have to be complete before it is taken:
        // appending later could move them. The list is not empty, as i is below the number of
        // documents.
        QVariantMap &first = cluster.items.first().properties;
        switch ((i / 2) % 4) {
        case 0:
            first = { { u"locator"_s, u"12"_s }, { u"label"_s, u"page"_s } };
            break;
        case 1:
            first = { { u"prefix"_s, u"see "_s } };
            break;
        case 2:
            first = { { u"suffix"_s, u", for instance"_s } };
            break;
        default:
            first = { { u"locator"_s, u"3"_s }, { u"label"_s, u"chapter"_s } };
            break;
        }
        clusters.append(cluster);
    }
    // The repeats come after all first citations, so they change neither the order nor the numbers
    // in which the documents are first cited.
    if (!documents.isEmpty()) {
        clusters.append({ { { documents.first(), {} } }, note++ });
        clusters.append({ { { documents.first(),
                              { { u"locator"_s, u"15-17"_s }, { u"label"_s, u"page"_s } } } },
            note++ });
    }
    if (documents.size() > 1)
        clusters.append({ { { documents.at(1), { { u"suppress-author"_s, true } } } }, note++ });
    return clusters;
}

// The items and clusters of formatClusters() as citeproc-js gets them from the page, with the
// ids the engine gives: a document cited again keeps the number it was first cited under.
void clusterRequest(const QList<CslEngine::Cluster> &clusters, bool showAccess, QJsonObject *items,
    QJsonArray *clusterJson)
{
    // Keyed by the document's address: the same document object cited twice is one item, while two
    // objects with equal contents would be two.
    QHash<const Document *, int> numbers;
    int i = 1;
    for (int c = 0; c < clusters.size(); ++c) {
        QJsonArray citationItems;
        for (const CslEngine::CitationItem &cited : clusters.at(c).items) {
            int number = i;
            const auto known = numbers.constFind(cited.document.data());
            if (known != numbers.cend()) {
                number = known.value();
            } else {
                // An item's JSON is made at its first citation alone; a later one adds just its id
                // and its own locator, prefix or the like to the cluster.
                numbers.insert(cited.document.data(), number);
                const QString id = u"ITEM-%1"_s.arg(number);
                items->insert(id,
                    QJsonObject::fromVariantMap(
                        DocumentToCiteprocJson::convert(cited.document, id, showAccess)));
            }
            QJsonObject item = QJsonObject::fromVariantMap(cited.properties);
            item.insert(u"id"_s, u"ITEM-%1"_s.arg(number));
            citationItems.append(item);
            // Counts citations, not documents, so a repeat uses up a number. For clusters (A, B),
            // (A), (C) the ids are ITEM-1, ITEM-2, ITEM-1 and ITEM-4. This has to stay in step
            // with the engine's numbering, or the two sides would get different ids.
            ++i;
        }
        clusterJson->append(QJsonObject { { u"citationID"_s, u"CITATION-%1"_s.arg(c) },
            { u"citationItems"_s, citationItems },
            { u"properties"_s, QJsonObject { { u"noteIndex"_s, clusters.at(c).noteIndex } } } });
    }
}

// The collation the page sorts by: the program's locale, English for the C locale.
QString collationName()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? u"en-US"_s : locale.bcp47Name();
}

// The texts the engine gives for node's answer to a request.
struct Expected
{
    QString error;
    QStringList citations;
    QString bibliography;
};

// Turns node's raw strings into final text with the engine's own static functions, so that a
// difference found later comes from the formatting and not from the clean-up after it. It reads
// the main answer and the one nested under byDefaultComparison alike.
Expected expectedOf(const QJsonObject &answer)
{
    Expected expected;
    // Looked at first: an answer with an error leaves the texts empty, and the caller compares no
    // texts for it.
    if (answer.contains(u"error"_s)) {
        expected.error = answer.value(u"error"_s).toString();
        return expected;
    }
    // A missing key or a value that is not an array gives an empty list, as toArray() does.
    const auto strings = [](const QJsonValue &value) {
        QStringList list;
        const QJsonArray array = value.toArray();
        for (const QJsonValue &text : array)
            list.append(text.toString());
        return list;
    };
    // The key tells the two kinds of answer apart. Here an item's entries become one text in
    // citations and bibliography stays empty; below, a cluster's citation becomes one text and the
    // bibliography is a single text of its own.
    if (answer.contains(u"each"_s)) {
        const QJsonArray each = answer.value(u"each"_s).toArray();
        for (const QJsonValue &value : each) {
            const QJsonObject entry = value.toObject();
            expected.citations.append(CslEngine::referenceText(strings(entry.value(u"entries"_s)),
                entry.value(u"noBibliography"_s).toBool(), entry.value(u"hangingIndent"_s).toBool(),
                u"<p>"_s));
        }
        return expected;
    }
    const QStringList citations = strings(answer.value(u"citations"_s));
    for (const QString &citation : citations)
        expected.citations.append(CslEngine::decodeCharacterReferences(citation));
    // A style without bibliography lists its citations.
    const bool hasBibliography = answer.value(u"hasBibliography"_s).toBool();
    // Without a bibliography the citations go in as node sent them, not the decoded ones from the
    // loop above, so bibliographyText() gets raw strings in both cases.
    expected.bibliography = CslEngine::bibliographyText(
        hasBibliography ? strings(answer.value(u"entries"_s)) : citations,
        answer.value(u"hangingIndent"_s).toBool(), u"<p>"_s);
    return expected;
}

// Runs the requests through a few node processes in turn, each request answered on a line.
class NodeReference final : public QObject
{
public:
    // Expects at least one process: ask() divides by their number. They are children of this
    // object and go with it.
    NodeReference(const QString &node, const QStringList &arguments, int processes)
    {
        for (int i = 0; i < processes; ++i) {
            auto *process = new QProcess(this);
            // Connected before the start, so that output is collected as it comes whenever an
            // event loop runs, also while runSweep() waits for the engine.
            QObject::connect(process, &QProcess::readyReadStandardOutput, this,
                [this, process] { readAnswers(process); });
            process->start(node, arguments);
            m_processes.append(process);
        }
    }
    bool started()
    {
        return std::all_of(m_processes.cbegin(), m_processes.cend(),
            [](QProcess *process) { return process->waitForStarted(); });
    }
    // Does not wait for an answer. Compact JSON escapes line breaks within strings, so a request
    // is exactly one line, which is what the reading by lines at the other end depends on.
    void ask(const QJsonObject &request)
    {
        // Requests go round the processes. With the default two, and runSweep() asking for the
        // single documents and then for the clusters, the first process gets the one kind and the
        // second the other.
        m_processes.at(m_asked++ % m_processes.size())
            ->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    }
    // Runs the event loop until every request is answered or a node process has ended.
    void waitForAll()
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            // One ended process ends the wait for all of them, since its open requests would not
            // be answered any more. Tags left without an answer then show up in runSweep() as an
            // empty object.
            const bool ended = std::any_of(m_processes.cbegin(), m_processes.cend(),
                [](QProcess *process) { return process->state() != QProcess::Running; });
            if (m_answers.size() >= m_asked || ended)
                loop.quit();
        });
        // The state is polled ten times a second; the answers themselves come in through the
        // readyRead connection while this loop runs.
        poll.start(100);
        loop.exec();
        // Picks up complete lines still in the buffers when the loop was left, such as the last
        // ones of a process that has ended.
        for (QProcess *process : std::as_const(m_processes))
            readAnswers(process);
    }
    QJsonObject answer(const QString &tag) const { return m_answers.value(tag); }
    // Empties the buffers, so a second call gives just what has come since. Called after finish(),
    // it has what the processes wrote up to their end.
    QString errors()
    {
        QString text;
        for (QProcess *process : std::as_const(m_processes))
            text += QString::fromUtf8(process->readAllStandardError());
        return text;
    }
    void finish()
    {
        for (QProcess *process : std::as_const(m_processes)) {
            // Closing the input tells the script that no more requests follow, so it can end by
            // itself; ask() must not be called after this. The wait is at most ten seconds a
            // process.
            process->closeWriteChannel();
            process->waitForFinished(10000);
        }
    }

private:
    void readAnswers(QProcess *process)
    {
        // A long answer can arrive in pieces. An unfinished line stays in the process's buffer
        // until a later call finds its end.
        while (process->canReadLine()) {
            const QJsonObject answer = QJsonDocument::fromJson(process->readLine()).object();
            m_answers.insert(answer.value(u"tag"_s).toString(), answer);
        }
    }
    QList<QProcess *> m_processes;
    // By the request's tag. Tags must differ from one another: a repeated one would replace an
    // earlier answer, and the size would then stay below m_asked, which waitForAll() compares it
    // with.
    QHash<QString, QJsonObject> m_answers;
    int m_asked = 0;
};

// Makes the engine's asynchronous run look like a plain call. The run is already started when this
// is entered, so its runFinished signal has to come from the event loop later; one sent before the
// connection is made would be missed and the loop would not end.
CslEngine::Result waitForRun(CslEngine &engine, int runId)
{
    CslEngine::Result answer;
    QEventLoop loop;
    // The loop is the connection's context, so the connection goes when the function returns and
    // the captured locals are not touched afterwards.
    QObject::connect(&engine, &CslEngine::runFinished, &loop, [&](const CslEngine::Result &result) {
        // Results of other runs of the same engine are let pass.
        if (result.runId != runId)
            return;
        answer = result;
        loop.quit();
    });
    loop.exec();
    return answer;
}

struct PageAnswer
{
    // Holds the request's tag and not a style's name: 12|0|each is the style at index 12, the
    // first group, documents formatted alone. It leads back to the style and to node's answer.
    QString style;
    QString mode;
    CslEngine::Result result;
};

// The first three count texts, the last three whole runs, that is one mode of one group in one
// style. A failed run adds nothing to the text counts.
struct Counts
{
    int outputs = 0;
    int different = 0;
    int comparisonMatters = 0;
    int bothFail = 0;
    int pageOnlyFails = 0;
    int nodeOnlyFails = 0;
};

// Keeps a long error output from flooding the console; a cut text is 600 characters and the
// ellipsis.
QString shortText(const QString &text)
{
    return text.size() > 600 ? text.left(600) + u"…"_s : text;
}

// Works in three stages: choose documents and styles, put every request to node and to the engine,
// then compare once all answers are in. Returns 0 when nothing differs, 2 when a text differs or
// one side alone fails, and 1 when the run can't start.
int runSweep(const QCommandLineParser &parser)
{
    const QString stylesDirectory = parser.value(u"styles"_s);
    const QString localesDirectory = parser.value(u"locales"_s);
    CslEngine::setLocalesDirectory(localesDirectory);
    // --held-out wins over --bib when both are given.
    const QStringList bibFiles = parser.isSet(u"held-out"_s) ? heldOutFiles
        : parser.isSet(u"bib"_s)                             ? parser.values(u"bib"_s)
                                                             : tuningFiles;
    const int perFile = parser.value(u"per-file"_s).toInt();
    QList<Document::Pointer> documents;
    QStringList sources;
    for (const QString &bib : bibFiles) {
        const QList<Document::Pointer> read = documentsOf(bib, perFile);
        sources.append(u"%1 (%2)"_s.arg(QFileInfo(bib).fileName()).arg(read.size()));
        documents += read;
    }
    // Also catches a --per-file that is zero, negative or not a number, for which documentsOf()
    // chooses nothing. The grouping below relies on this, as it steps by that number.
    if (documents.isEmpty()) {
        BenchUtils::printLine(u"no documents read from %1"_s.arg(bibFiles.join(u", "_s)));
        return 1;
    }
    // Each file's documents are cited together, as one document in a word processor would.
    QList<QList<Document::Pointer>> groups;
    for (qsizetype start = 0; start < documents.size(); start += perFile)
        groups.append(documents.mid(start, perFile));

    // The styles: every independent one, every n-th dependent one in name order.
    QTemporaryDir userStyles;
    // The second folder is new and empty, so the user's own styles have no part in how a style is
    // resolved.
    CslStyles registry({ stylesDirectory, userStyles.path() });
    QList<Style> styles;
    const QString only = parser.value(u"only"_s);
    const int dependentEvery = parser.value(u"dependent-every"_s).toInt();
    // Files that can't be opened or don't match --only are left out silently; a style whose
    // information can't be read or whose parent isn't found is reported and left out.
    const auto addStyle = [&](const QString &path) {
        if (!only.isEmpty() && !QFileInfo(path).fileName().contains(only))
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const auto info = CslStyles::parseStyleInfo(file.readAll());
        const auto resolved = info ? registry.resolveAlias(info->id) : std::nullopt;
        if (!resolved) {
            BenchUtils::printLine(u"not resolved: %1"_s.arg(path));
            return;
        }
        styles.append({ path, resolved->fileName, resolved->locale });
    };
    const QDir independent(stylesDirectory);
    for (const QString &name : independent.entryList({ u"*.csl"_s }, QDir::Files, QDir::Name))
        addStyle(independent.filePath(name));
    // Taken before the dependent styles are added and before the shard is cut, so it counts the
    // independent styles that passed --only, whichever part this run takes.
    const int independentCount = int(styles.size());
    if (dependentEvery > 0) {
        const QDir dependent(stylesDirectory + u"/dependent"_s);
        const QStringList names = dependent.entryList({ u"*.csl"_s }, QDir::Files, QDir::Name);
        // With 10 the names at 0, 10, 20 and so on are tried. --only filters after this choice, so
        // finding one certain dependent style by name may need --dependent-every 1.
        for (int i = 0; i < names.size(); i += dependentEvery)
            addStyle(dependent.filePath(names.at(i)));
    }
    // A part of the styles, for runs side by side: --shard 2/3 takes the second of three.
    const QStringList shard = parser.value(u"shard"_s).split(u'/');
    // 2/3 gives part 1 of 3 and takes the styles at 1, 4, 7 and so on. Stepping through the list,
    // and not cutting it into blocks, gives the parts a like mix of independent and dependent
    // styles. Other forms, and N of 1, leave the list whole.
    if (shard.size() == 2 && shard.at(1).toInt() > 1) {
        const int part = shard.at(0).toInt() - 1;
        const int parts = shard.at(1).toInt();
        QList<Style> mine;
        for (int i = part; i < styles.size(); i += parts)
            mine.append(styles.at(i));
        styles = mine;
    }
    BenchUtils::printLine(u"%1 styles (%2 independent in all), %3 documents from %4"_s.arg(
        QString::number(styles.size()), QString::number(independentCount),
        QString::number(documents.size()), sources.join(u", "_s)));

    const QString node = QStandardPaths::findExecutable(u"node"_s);
    const QString citeproc
        = Locations::findDirectory(u"citeproc-js"_s) + u"/citeproc_commonjs.js"_s;
    const QString script = BenchUtils::sourceFolder()
        + u"/tests/citationFormat/data/citeproc-reference.js"_s;
    if (node.isEmpty() || !QFile::exists(citeproc)) {
        BenchUtils::printLine(u"node or the page's citeproc-js is missing"_s);
        return 1;
    }
    // At least one process, whatever the option says, for the sake of ask() and waitForAll().
    NodeReference reference(node, { script, citeproc, localesDirectory, u"--lines"_s },
        std::max(1, parser.value(u"node-processes"_s).toInt()));
    if (!reference.started()) {
        BenchUtils::printLine(u"node did not start"_s);
        return 1;
    }
    // One value for the engine and for both conversions to item JSON. If they differed, access
    // dates and the like could be on one side alone and be counted as differences.
    const bool showAccess = true;
    const bool compareDefault = !parser.isSet(u"no-default-comparison"_s);
    const QString collation = collationName();

    CslEngine engine(nullptr);
    engine.setShowAccess(showAccess);
    QList<PageAnswer> answers;
    QElapsedTimer timer;
    timer.start();
    qint64 pageMs = 0;
    for (int s = 0; s < styles.size(); ++s) {
        const Style &style = styles.at(s);
        const QString styleText = CslEngine::readStyleText(style.rulesFile, nullptr);
        QElapsedTimer pageTimer;
        pageTimer.start();
        const bool loaded = engine.loadStyle(style.rulesFile, style.locale);
        for (int g = 0; g < groups.size(); ++g) {
            const QList<Document::Pointer> &group = groups.at(g);
            // Indexes into styles and groups, which the comparison reads back with section();
            // styles must therefore not change between here and there.
            const QString tag = u"%1|%2"_s.arg(s).arg(g);
            // The part both requests share; the two below are copies of it with their own tag,
            // items and task.
            QJsonObject request { { u"style"_s, styleText }, { u"collation"_s, collation },
                { u"compareDefault"_s, compareDefault } };
            if (!style.locale.isEmpty())
                request.insert(u"lang"_s, style.locale);

            QJsonArray ids;
            // These have to be the ids convert() gives the items of the group: ITEM-1 onwards, in
            // the group's order.
            for (int i = 1; i <= group.size(); ++i)
                ids.append(u"ITEM-%1"_s.arg(i));
            QJsonObject each = request;
            each.insert(u"tag"_s, tag + u"|each"_s);
            each.insert(u"items"_s,
                QJsonObject::fromVariantMap(DocumentToCiteprocJson::convert(group, showAccess)));
            each.insert(u"each"_s, ids);
            // Asked before the engine formats, so that node can work on it while the event loop in
            // waitForRun() runs.
            reference.ask(each);

            const QList<CslEngine::Cluster> clusters = clustersOf(group);
            QJsonObject items;
            QJsonArray clusterJson;
            clusterRequest(clusters, showAccess, &items, &clusterJson);
            QJsonObject cited = request;
            cited.insert(u"tag"_s, tag + u"|clusters"_s);
            cited.insert(u"items"_s, items);
            cited.insert(u"clusters"_s, clusterJson);
            reference.ask(cited);

            CslEngine::Result alone;
            CslEngine::Result inClusters;
            if (loaded) {
                alone = waitForRun(engine, engine.formatDocuments(group));
                inClusters = waitForRun(engine, engine.formatClusters(clusters, {}));
            } else {
                // A style the engine can't load still gets its two answers a group, carrying the
                // error, so that it can be set against what node says of the same style.
                alone.errorMessage = inClusters.errorMessage = engine.errorMessage();
            }
            answers.append({ tag + u"|each"_s, u"each"_s, alone });
            answers.append({ tag + u"|clusters"_s, u"clusters"_s, inClusters });
        }
        pageMs += pageTimer.elapsed();
        if ((s + 1) % 100 == 0)
            BenchUtils::printLine(u"%1 styles in %2 s"_s.arg(s + 1).arg(timer.elapsed() / 1000));
    }
    reference.waitForAll();
    reference.finish();
    const qint64 allMs = timer.elapsed();

    // Opening empties an existing file, so runs side by side with --shard each need a report of
    // their own. Without a name, or when the file can't be opened, the comparison goes on and just
    // the counts are printed.
    QFile report(parser.value(u"report"_s));
    const bool writeReport = !report.fileName().isEmpty() && report.open(QIODevice::WriteOnly);
    Counts counts;
    // Sets of style indexes, so a style that differs in several groups or in both modes counts
    // once.
    QSet<int> stylesDiffering;
    QSet<int> stylesFailingBoth;
    QSet<int> stylesFailingOneSide;
    const auto record = [&](const QJsonObject &line) {
        if (writeReport)
            report.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    };
    for (const PageAnswer &page : std::as_const(answers)) {
        const int s = page.style.section(u'|', 0, 0).toInt();
        const Style &style = styles.at(s);
        const QJsonObject answer = reference.answer(page.style);
        QJsonObject line { { u"style"_s, QFileInfo(style.file).fileName() },
            { u"rules"_s, QFileInfo(style.rulesFile).fileName() }, { u"locale"_s, style.locale },
            { u"mode"_s, page.mode }, { u"group"_s, page.style.section(u'|', 1, 1).toInt() } };
        // No JSON came back under this tag, for example because the process ended before it got
        // there; there is nothing to compare.
        if (answer.isEmpty()) {
            ++counts.nodeOnlyFails;
            line.insert(u"kind"_s, u"no answer from node"_s);
            record(line);
            continue;
        }
        const Expected expected = expectedOf(answer);
        if (!page.result.ok() || !expected.error.isEmpty()) {
            line.insert(u"pageError"_s, page.result.errorMessage);
            line.insert(u"nodeError"_s, expected.error);
            if (!page.result.ok() && !expected.error.isEmpty()) {
                ++counts.bothFail;
                stylesFailingBoth.insert(s);
                line.insert(u"kind"_s, u"both fail"_s);
            } else {
                (page.result.ok() ? counts.nodeOnlyFails : counts.pageOnlyFails) += 1;
                stylesFailingOneSide.insert(s);
                line.insert(u"kind"_s, page.result.ok() ? u"node fails"_s : u"page fails"_s);
            }
            record(line);
            continue;
        }
        // The same request answered with citeproc-js's own string comparison. It shows which texts
        // depend on the collation; the verdict on the page uses the main answer.
        const std::optional<Expected> byDefault = answer.contains(u"byDefaultComparison"_s)
            ? std::optional(expectedOf(answer.value(u"byDefaultComparison"_s).toObject()))
            : std::nullopt;
        QStringList pageTexts = page.result.citations;
        // A numbered style's document formatted alone holds the mark of its number, which the
        // lists and copies fill; node numbers an item formatted alone 1.
        if (page.mode == u"each"_s) {
            for (QString &text : pageTexts)
                text = CitationNumbers::withNumber(text, 1);
        }
        QStringList nodeTexts = expected.citations;
        QStringList defaultTexts = byDefault ? byDefault->citations : QStringList();
        // The bibliography goes last in all three lists, so the same index means the same text in
        // them.
        if (page.mode == u"clusters"_s) {
            pageTexts.append(page.result.bibliography);
            nodeTexts.append(expected.bibliography);
            if (byDefault)
                defaultTexts.append(byDefault->bibliography);
        }
        // A group of 14 has 14 texts alone, and 10 citations and a bibliography in clusters, 25 in
        // all. Going up to the longer list, with value() giving an empty string past the end,
        // makes a missing text count as a difference where the other side has one.
        for (int i = 0; i < std::max(pageTexts.size(), nodeTexts.size()); ++i) {
            ++counts.outputs;
            const bool comparisonMatters = byDefault && defaultTexts.value(i) != nodeTexts.value(i);
            counts.comparisonMatters += comparisonMatters ? 1 : 0;
            // Written as a line of its own even where page and node agree, since it is about the
            // two comparisons and not about the page.
            if (comparisonMatters) {
                QJsonObject sorted = line;
                sorted.insert(u"kind"_s, u"comparison"_s);
                sorted.insert(u"index"_s, i);
                sorted.insert(u"node"_s, nodeTexts.value(i));
                sorted.insert(u"nodeByDefault"_s, defaultTexts.value(i));
                record(sorted);
            }
            if (pageTexts.value(i) == nodeTexts.value(i))
                continue;
            ++counts.different;
            stylesDiffering.insert(s);
            QJsonObject difference = line;
            difference.insert(u"kind"_s, u"text"_s);
            difference.insert(u"index"_s, i);
            difference.insert(
                u"bibliography"_s, page.mode == u"clusters"_s && i == pageTexts.size() - 1);
            difference.insert(u"page"_s, pageTexts.value(i));
            difference.insert(u"node"_s, nodeTexts.value(i));
            difference.insert(u"comparisonMatters"_s, comparisonMatters);
            record(difference);
        }
    }
    BenchUtils::printLine(
        u"outputs compared %1, different %2 (in %3 styles); outputs the comparison alone changes %4"_s
            .arg(counts.outputs)
            .arg(counts.different)
            .arg(stylesDiffering.size())
            .arg(counts.comparisonMatters));
    BenchUtils::printLine(
        u"failing runs: both sides %1 (%2 styles), page only %3, node only %4 (%5 styles)"_s
            .arg(counts.bothFail)
            .arg(stylesFailingBoth.size())
            .arg(counts.pageOnlyFails)
            .arg(counts.nodeOnlyFails)
            .arg(stylesFailingOneSide.size()));
    BenchUtils::printLine(u"time: %1 s in all, %2 s waiting for the page"_s.arg(
        QString::number(allMs / 1000.0, 'f', 1), QString::number(pageMs / 1000.0, 'f', 1)));
    const QString nodeErrors = reference.errors().trimmed();
    if (!nodeErrors.isEmpty())
        BenchUtils::printLine(u"node said: %1"_s.arg(shortText(nodeErrors)));
    // Runs that fail on both sides, and texts that just the comparison changes, leave the status
    // at 0.
    return counts.different + counts.pageOnlyFails + counts.nodeOnlyFails == 0 ? 0 : 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // This and the next two steps come before the application is made, because Qt and its web
    // engine read the environment as they start.
    BenchUtils::keepHomeInRunFolder();
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    BenchUtils::keepRendererInForeground();
    QApplication application(argc, argv);
    BenchUtils::keepLogInRunFolder();
    // Moves the standard writable locations to test folders, so it has to come before anything
    // asks for one of them.
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Formats real references in the installed CSL styles through the program's engine and "
        "through node running citeproc-js, and compares the two."_s);
    parser.addHelpOption();
    parser.addOption({ u"styles"_s, u"The styles directory."_s, u"DIR"_s,
        u"/usr/share/citation-style-language/styles"_s });
    parser.addOption({ u"locales"_s, u"The locales directory."_s, u"DIR"_s,
        u"/usr/share/citation-style-language/locales"_s });
    parser.addOption(
        { u"bib"_s, u"A .bib file to take references from (repeatable)."_s, u"FILE"_s });
    parser.addOption({ u"held-out"_s, u"Take the references from the held-out .bib files."_s });
    parser.addOption(
        { u"per-file"_s, u"References taken from each file (default 14)."_s, u"N"_s, u"14"_s });
    parser.addOption({ u"dependent-every"_s,
        u"Every N-th dependent style in name order; 0 for none (default 10)."_s, u"N"_s, u"10"_s });
    parser.addOption({ u"only"_s, u"Only the styles whose file name contains TEXT."_s, u"TEXT"_s });
    parser.addOption({ u"shard"_s, u"The K-th of N parts of the styles (K/N)."_s, u"K/N"_s });
    parser.addOption({ u"node-processes"_s, u"Node processes answering in turn (default 2)."_s,
        u"N"_s, u"2"_s });
    parser.addOption(
        { u"report"_s, u"Where every difference is written, a JSON object a line."_s, u"FILE"_s });
    parser.addOption({ u"no-default-comparison"_s,
        u"Do not also ask node with citeproc-js's own string comparison."_s });
    // Ends the program itself for --help and for an unknown option, so runSweep() sees just valid
    // option names. The values are not checked here: a number that can't be read becomes 0.
    parser.process(application);

    const int status = runSweep(parser);
    // Must happen while the application still exists. The engine in runSweep() is already gone by
    // now, so none of the pages is in use.
    CslEngine::releaseKeptPages();
    // No event loop runs after this point, so objects waiting for deleteLater() have to be deleted
    // by hand before the application goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
