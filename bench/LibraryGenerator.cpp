// The generated documents of generateLibrary: titles, abstracts, keywords and publications take
// their words and the words' frequencies from real bibliographies installed with TeX Live, with
// the long tail of rare words from the system's English word list (see bench/README.md); the
// same installed files and seed give the same documents.

#include "LibraryGenerator.h"

#include "BenchUtils.h"

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/Folder.h>
#include <importExport/BibtexImportPlugin.h>
#include <quillery/Uuid.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Folder and tag names.
const QStringList &themeWords()
{
    // Split on the first call and kept. Words are drawn by position, so adding, removing or moving
    // one changes the names a given seed leads to.
    static const QStringList list = QStringLiteral(
        "analysis model network protein cell structure dynamics learning deep neural quantum "
        "theory method data evidence system control regulation expression gene signal "
        "response effect study review approach framework design optimal stochastic linear "
        "nonlinear adaptive robust efficient scalable distributed parallel molecular climate "
        "ocean carbon soil forest species population evolution selection inference bayesian "
        "estimation sampling causal clinical trial patient treatment therapy cancer tumour "
        "immune infection vaccine brain cortex memory attention language speech vision image "
        "graph algorithm complexity bound approximation convex sparse matrix tensor spectral "
        "wave field particle energy transport thermal magnetic spin lattice phase transition "
        "crystal surface interface polymer catalyst reaction synthesis material composite "
        "fracture fatigue flow turbulence boundary layer heat mass policy market price risk "
        "trade growth labour education health urban rural social behaviour decision game "
        "equilibrium mechanism auction contract institution history culture identity media "
        "digital security privacy protocol wireless sensor robot motion planning navigation "
        "towards beyond revisited new novel improved fast large-scale multi-scale "
        "high-dimensional long-term early late in vivo in vitro under over across between")
                                        .split(u' ', Qt::SkipEmptyParts);
    return list;
}

const QStringList &firstNames()
{
    static const QStringList list = QStringLiteral(
        "Ada Alan Grace Marie Niels Lise Emmy Carl Sofia Ivan Mei Hiroshi Aisha Omar Lena "
        "Pierre Anna Jonas Chen Priya Rahul Fatima Diego Lucia Tomasz Olga Kwame Amara Sven "
        "Ingrid Mateo Chiara Yuki Kenji Nadia Farid Elena Pavel Rosa Jorge Hannah Felix Clara "
        "Noah Mia Leon Zoe David Sara Ahmed Leila Arjun Ananya Wei Li Jin Hye Minh Thi Bruno "
        "Beatriz Kofi Ama Erik Astrid Mikael Johanna Andrzej Zofia Dmitri Tatiana Giorgos "
        "Eleni Ruth Samuel Miriam Isaac Esther Paul Claire Henri Juliette Luca Giulia")
                                        .split(u' ', Qt::SkipEmptyParts);
    return list;
}

const QStringList &lastNames()
{
    static const QStringList list = QStringLiteral(
        "Smith Johnson Williams Brown Jones Miller Davis Garcia Rodriguez Wilson Martinez "
        "Anderson Taylor Thomas Hernandez Moore Martin Jackson Thompson White Lopez Lee "
        "Gonzalez Harris Clark Lewis Robinson Walker Perez Hall Young Allen Sanchez Wright King "
        "Scott Green Baker Adams Nelson Hill Ramirez Campbell Mitchell Roberts Carter Phillips "
        "Evans Turner Torres Parker Collins Edwards Stewart Flores Morris Nguyen Murphy Rivera "
        "Cook Rogers Morgan Peterson Cooper Reed Bailey Bell Gomez Kelly Howard Ward Cox Diaz "
        "Richardson Wood Watson Brooks Bennett Gray James Reyes Cruz Hughes Price Myers Long "
        "Foster Sanders Ross Morales Powell Sullivan Russell Ortiz Jenkins Gutierrez Perry "
        "Butler Barnes Fisher Henderson Coleman Simmons Patterson Jordan Reynolds Hamilton "
        "Graham Kim Wang Zhang Liu Chen Yang Huang Zhao Wu Zhou Xu Sun Ma Zhu Hu Guo Lin He "
        "Gao Tanaka Suzuki Takahashi Watanabe Ito Yamamoto Nakamura Kobayashi Müller Schmidt "
        "Schneider Fischer Weber Meyer Wagner Becker Schulz Hoffmann Dubois Durand Lefebvre "
        "Moreau Laurent Rossi Russo Ferrari Esposito Bianchi Romano Novak Kowalski Nowak "
        "Wiśniewski Ivanov Petrov Sidorov Kuznetsov Popov Andersson Johansson Karlsson Nilsson "
        "Hansen Jensen Nielsen Larsen Singh Kumar Sharma Patel Gupta Das Khan Ali Hussain "
        "Okafor Mensah Osei Abebe Haddad Nasser Cohen Levi Friedman Silva Santos Oliveira "
        "Pereira Costa Almeida Ferreira Rodrigues Van der Berg De Jong Jansen De Vries")
                                        .split(u' ', Qt::SkipEmptyParts);
    return list;
}

// A stream of deterministic random choices.
class Dice
{
public:
    // The same seed gives the same sequence of numbers. Each method takes from that one sequence,
    // so an added, dropped or moved call changes the results of the calls after it.
    explicit Dice(quint32 seed)
        : m_generator(seed)
    {
    }
    // From 0 to bound - 1; bound must be positive.
    int below(int bound) { return int(m_generator.bounded(bound)); }
    // Both ends are included: between(4, 14) is 4 plus a number from 0 to 10.
    int between(int low, int high) { return low + below(high - low + 1); }
    // chance(30) holds for the draws 0 to 29 of 0 to 99, so 0 is never true and 100 always.
    bool chance(int percent) { return below(100) < percent; }
    // The list must not be empty. The reference points into the list and is good for as long as
    // the list is unchanged.
    const QString &pick(const QStringList &list) { return list.at(below(int(list.size()))); }
    quint32 next() { return m_generator.generate(); }
    quint64 below64(quint64 bound) { return m_generator.bounded(bound); }
    QString hex(int digits)
    {
        static const char16_t table[] = u"0123456789abcdef";
        // The characters start out undefined, so the loop has to write each one.
        QString text(digits, Qt::Uninitialized);
        for (int i = 0; i < digits; ++i)
            text[i] = QChar(table[below(16)]);
        return text;
    }

private:
    QRandomGenerator m_generator;
};

// Words drawn in proportion to their weights.
class WordDistribution
{
public:
    // Keeps running totals rather than the weights: 5, 3 and 2 are stored as 5, 8 and 10. A word
    // of weight 0 would repeat the total before it and could not be drawn.
    void add(const QString &word, quint64 weight)
    {
        m_words.append(word);
        m_total += weight;
        m_cumulative.append(m_total);
    }
    qsizetype size() const { return m_words.size(); }
    // Picks a point below the total and finds by binary search the first running total above it.
    // With totals 5, 8 and 10, the points 0 to 4 give the first word, 5 to 7 the second, 8 and 9
    // the third. Needs at least one word with a weight.
    const QString &draw(Dice &dice) const
    {
        const quint64 point = dice.below64(m_total);
        const auto it = std::upper_bound(m_cumulative.cbegin(), m_cumulative.cend(), point);
        return m_words.at(it - m_cumulative.cbegin());
    }

private:
    QStringList m_words;
    QList<quint64> m_cumulative;
    quint64 m_total = 0;
};

// How often each word occurs in a text, counted without case; a word is spelled as it is
// most often.
class WordCounts
{
public:
    void addText(const QString &text)
    {
        // Runs of letters and digits, joined by single apostrophes or hyphens: "large-scale" and
        // "Schrödinger's" are one word each, while "3.5" gives "3" and "5". An apostrophe or
        // hyphen at either end is left off.
        static const QRegularExpression word(u"[\\p{L}\\p{N}]+(?:['’-][\\p{L}\\p{N}]+)*"_s);
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QString form = it.next().captured();
            // The lower-case form is the key, the spelling as met is counted below it: "DNA" twice
            // and "dna" once make one entry with count 3, later written "DNA".
            Entry &entry = m_entries[form.toLower()];
            ++entry.count;
            ++entry.forms[form];
        }
    }

    // Most frequent first; words as often in alphabetical order.
    QList<std::pair<QString, qint64>> ranked() const
    {
        QList<std::pair<QString, qint64>> list;
        list.reserve(m_entries.size());
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
            // max_element returns the first of equal maxima, and the map is ordered, so a tie
            // between "Model" and "model" goes to "Model", whose capital sorts first.
            const auto form = std::max_element(it->forms.cbegin(), it->forms.cend(),
                [](const auto &a, const auto &b) { return a.second < b.second; });
            list.append({ form->first, it->count });
        }
        // QHash may iterate in another order on each run, so the list needs a full order here for
        // the same seed to give the same documents. Two entries cannot share a spelling, since
        // their lower-case keys differ, so no ties are left.
        std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        return list;
    }

private:
    struct Entry
    {
        qint64 count = 0;
        // Ordered, so that ties between spellings always go the same way.
        std::map<QString, int> forms;
    };
    QHash<QString, Entry> m_entries;
};

// The words of real bibliographies: every .bib file under the TeX Live bibliography folder
// but the one kept apart for checking the benchmarks (HeldOutFile), read through our BibTeX
// import; and the lower-case words of the system's word list for the rare ones.
struct RealText
{
    static constexpr QStringView BibliographyFolder = u"/usr/share/texlive/texmf-dist/bibtex/bib";
    // Relative to BibliographyFolder, as it is compared with the result of relativeFilePath.
    static constexpr QStringView HeldOutFile = u"beebe/texgraph.bib";
    static constexpr QStringView WordList = u"/usr/share/dict/american-english";

    WordCounts titleWords;
    WordCounts abstractWords;
    QStringList keywords;
    QStringList publications;
    // In the list's order.
    QStringList dictionaryWords;
    // Files that could be opened, whether or not they held an entry that was used.
    int files = 0;
    // Entries with a title; the others are skipped.
    int entries = 0;

    // Gathers all the text in one pass over the files. Gives nothing, after printing what is
    // needed, when no titled entry was found or the word list cannot be opened.
    static std::optional<RealText> read()
    {
        RealText text;
        QStringList paths;
        const QDir folder(BibliographyFolder.toString());
        for (QDirIterator it(
                 folder.path(), { u"*.bib"_s }, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            if (folder.relativeFilePath(path) != HeldOutFile)
                paths.append(path);
        }
        // The directory iterator promises no order. Sorting fixes which spelling of a repeated
        // keyword or publication is met first and the order of both lists, which the later
        // shuffles start from.
        std::sort(paths.begin(), paths.end());
        QSet<QString> seenKeywords;
        QSet<QString> seenPublications;
        for (const QString &path : std::as_const(paths)) {
            QFile file(path);
            // A file that cannot be opened is passed over without a message and left out of the
            // count.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            BibtexImportPlugin plugin;
            const QList<Document::Pointer> documents = plugin.importDocuments(nullptr, &file);
            ++text.files;
            for (const Document::Pointer &document : documents) {
                const QString title = document->fieldValue<QString>(Document::TitleField);
                // Without a title the whole entry is dropped, its keywords and publication
                // included.
                if (title.isEmpty())
                    continue;
                ++text.entries;
                text.titleWords.addText(title);
                text.abstractWords.addText(document->fieldValue<QString>(Document::AbstractField));
                for (const QString &keyword : document->keywords()) {
                    // Line breaks and runs of blanks become single blanks, so that a keyword
                    // wrapped in its file matches the same one on a single line. Keywords that
                    // differ in case alone count as one, in the spelling met first.
                    const QString cleaned = keyword.simplified();
                    if (!cleaned.isEmpty() && !seenKeywords.contains(cleaned.toLower())) {
                        seenKeywords.insert(cleaned.toLower());
                        text.keywords.append(cleaned);
                    }
                }
                const QString publication
                    = document->fieldValue<QString>(Document::PublicationField).simplified();
                if (!publication.isEmpty() && !seenPublications.contains(publication.toLower())) {
                    seenPublications.insert(publication.toLower());
                    text.publications.append(publication);
                }
            }
        }
        QFile list(WordList.toString());
        if (text.entries == 0 || !list.open(QIODevice::ReadOnly | QIODevice::Text)) {
            BenchUtils::printLine(u"needs the bibliographies under %1 (texlive-bibtex-extra) "
                                  "and %2 (wamerican)"_s.arg(BibliographyFolder, WordList));
            return std::nullopt;
        }
        // Leaves out names with a capital, possessives such as "dog's" and words with accents. The
        // line break is trimmed off before the match.
        static const QRegularExpression lowerCase(u"^[a-z]+$"_s);
        while (!list.atEnd()) {
            const QString word = QString::fromUtf8(list.readLine()).trimmed();
            if (lowerCase.match(word).hasMatch())
                text.dictionaryWords.append(word);
        }
        return text;
    }
};

// The real words at their real counts down to the last word seen ReliableCount times, then a
// power law continued from there over the remaining real words and then the dictionary's words,
// in an order shuffled by the dice, until the distribution holds size words. The power law's
// exponent is the one under which a sample as large as the real text would hold as many
// distinct words as it does: the tail is as long as the real text's growth of new words shows.
WordDistribution zipfDistribution(
    const WordCounts &counts, const QStringList &dictionary, int size, Dice &dice)
{
    // Words seen once or twice say little about their true frequency, so their counts are replaced
    // by the fitted curve; from 3 on the count itself is the weight.
    constexpr qint64 ReliableCount = 3;
    const QList<std::pair<QString, qint64>> ranked = counts.ranked();
    QStringList words;
    QList<double> headWeights;
    qint64 tokens = 0;
    QSet<QString> taken;
    for (const auto &[word, count] : ranked) {
        // Counts every occurrence, also of words that no longer fit into size, because the fit
        // below needs the length of the whole real text.
        tokens += count;
        if (words.size() < size) {
            words.append(word);
            taken.insert(word.toLower());
            // ranked runs from frequent to rare, so the counts of 3 and more come first and
            // headWeights lines up with the start of words.
            if (count >= ReliableCount)
                headWeights.append(double(count));
        }
    }
    QStringList tail = dictionary;
    // Shuffled because the place in the list sets the weight: in alphabetical order, words
    // starting with "a" would be the more frequent ones of the tail.
    for (qsizetype i = tail.size() - 1; i > 0; --i)
        tail.swapItemsAt(i, qsizetype(dice.below64(quint64(i) + 1)));
    for (const QString &word : std::as_const(tail)) {
        if (words.size() >= size)
            break;
        // taken holds lower-case forms and the dictionary has lower-case words only, so they
        // compare directly. If the dictionary runs out first, the distribution has fewer than size
        // words.
        if (!taken.contains(word))
            words.append(word);
    }
    const qsizetype head = headWeights.size();
    // The curve starts from the rarest reliable count, so it joins the head without a jump; with
    // no reliable word it starts from 1.
    const double last = head > 0 ? headWeights.last() : 1.0;
    const auto weights = [&](double exponent) {
        QList<double> list = headWeights;
        // With a head of 1,000 words ending at count 3, rank 2,000 weighs 3 × (1,000 / 2,000) =
        // 1.5 for exponent 1 and 0.75 for exponent 2. max keeps the base above zero when the head
        // is empty.
        for (qsizetype rank = head + 1; rank <= words.size(); ++rank)
            list.append(
                last * std::pow(double(std::max<qsizetype>(head, 1)) / double(rank), exponent));
        return list;
    };
    const auto expectedDistinct = [&](const QList<double> &list) {
        double total = 0;
        for (const double weight : list)
            total += weight;
        double distinct = 0;
        // The chance that a word is seen at least once in tokens draws, which is one minus the
        // chance that every draw misses it. For weights 3 and 1 and two draws: 1 - 0.25² = 0.9375
        // and 1 - 0.75² = 0.4375, so 1.375 distinct words are expected.
        for (const double weight : list)
            distinct += 1.0 - std::pow(1.0 - weight / total, double(tokens));
        return distinct;
    };
    double low = 0.5;
    double high = 4.0;
    // Halves the range 40 times, which narrows 3.5 to about 3e-12. A steeper curve leaves fewer
    // distinct words, so too many of them mean the exponent must rise and low moves up. If no
    // exponent from 0.5 to 4 fits, the search ends at one of the two limits.
    for (int i = 0; i < 40; ++i) {
        const double middle = (low + high) / 2;
        (expectedDistinct(weights(middle)) > double(ranked.size()) ? low : high) = middle;
    }
    const QList<double> list = weights((low + high) / 2);
    // Weights in millionths of the rarest reliable word's count, so that the far tail keeps
    // its fall.
    WordDistribution distribution;
    // The integer weights are scaled up first, as a tail weight of 0.002 would otherwise round to
    // 0; it becomes 2,000. The floor of 1 keeps every word drawable.
    for (qsizetype i = 0; i < words.size(); ++i)
        distribution.add(
            words.at(i), std::max<quint64>(1, quint64(std::llround(list.at(i) * 1e6))));
    BenchUtils::printLine(u"%1 words: %2 seen at least %3 times in %4 words of real text, the "
                          "rest falling with rank to the power %5"_s.arg(words.size())
                              .arg(head)
                              .arg(ReliableCount)
                              .arg(tokens)
                              .arg(-(low + high) / 2, 0, 'f', 2));
    return distribution;
}

// Holds the vocabularies and the dice that all its methods draw from. What a call returns
// therefore depends on the seed and on the calls made before it: making the folders before or
// after the documents gives different documents.
class Generator
{
public:
    // Distinct words a title or an abstract draws from: about as many as the titles and the
    // abstracts of a real library of 100,000 papers hold.
    static constexpr int TitleVocabulary = 50'000;
    static constexpr int AbstractVocabulary = 80'000;

    // Fills the pools in an order that is part of the result, since each step uses the dice. The
    // title words have to come first, because the made-up publications and keywords are drawn from
    // them.
    Generator(quint32 seed, const RealText &text)
        : m_dice(seed)
    {
        m_titleWords
            = zipfDistribution(text.titleWords, text.dictionaryWords, TitleVocabulary, m_dice);
        m_abstractWords = zipfDistribution(
            text.abstractWords, text.dictionaryWords, AbstractVocabulary, m_dice);
        // Real names and keywords first, then made ones of real words.
        m_publications = shuffled(text.publications).mid(0, 2000);
        static const QStringList patterns = { u"Journal of %1 %2"_s, u"%1 %2 Letters"_s,
            u"Annals of %1 %2"_s, u"International Journal of %1 %2"_s,
            u"Proceedings of the Conference on %1 %2"_s, u"%1 %2 Review"_s };
        // Starts with the real names, so that a made-up name equal to one of them is drawn again.
        // The loop goes on until there are 2,000 different names.
        QSet<QString> publications(m_publications.cbegin(), m_publications.cend());
        while (m_publications.size() < 2000) {
            QString name = m_dice.pick(patterns).arg(
                capitalised(m_titleWords.draw(m_dice)), capitalised(m_titleWords.draw(m_dice)));
            if (!publications.contains(name)) {
                publications.insert(name);
                m_publications.append(name);
            }
        }
        // mid returns what there is when the list is shorter than 1,500, and the loop fills the
        // rest. Unlike the publications, made-up keywords are not checked for repeats.
        m_keywords = shuffled(text.keywords).mid(0, 1500);
        while (m_keywords.size() < 1500)
            m_keywords.append(m_titleWords.draw(m_dice) + u' ' + m_titleWords.draw(m_dice));
        // Drawn with repeats, so there can be fewer than 60 different tags, and a repeated one is
        // picked more often.
        for (int i = 0; i < 60; ++i)
            m_tags.append(u"tag-"_s + m_dice.pick(themeWords()));
    }

    // Sets the fields in a fixed order. Optional fields use more draws when present than when
    // absent, so documents do not all use the same number of them.
    Document::Pointer nextDocument()
    {
        // The id comes from the dice as well, so the same seed gives the same ids.
        const Document::Pointer document = Document::create(nextUuid().toString());
        document->setType(nextType());
        document->setFieldValue(
            Document::TitleField, sentence(m_titleWords, m_dice.between(4, 14)));
        QList<QStringList> authors;
        const int authorCount = m_dice.between(1, 8);
        for (int i = 0; i < authorCount; ++i) {
            // Given name, for about three in ten an initial such as "K.", then the family name
            // last.
            QStringList person { m_dice.pick(firstNames()) };
            if (m_dice.chance(30))
                person.append(QString(QChar(u'A' + m_dice.below(26))) + u'.');
            person.append(m_dice.pick(lastNames()));
            authors.append(person);
        }
        document->setAuthors(authors);
        document->setYear(m_dice.between(1950, 2025));
        document->setFieldValue(Document::PublicationField, m_dice.pick(m_publications));
        if (m_dice.chance(70))
            document->setFieldValue(
                Document::AbstractField, sentence(m_abstractWords, m_dice.between(60, 220)));
        if (m_dice.chance(80)) {
            document->setFieldValue(Document::DoiField,
                u"10.%1/%2"_s.arg(m_dice.between(1000, 9999)).arg(m_dice.hex(8)));
        }
        document->setFieldValue(Document::VolumeField, QString::number(m_dice.between(1, 120)));
        document->setFieldValue(Document::IssueField, QString::number(m_dice.between(1, 12)));
        // The last page is counted from the first, so the range cannot run backwards: 1990 and 25
        // give "1990-2015".
        const int firstPage = m_dice.between(1, 2000);
        document->setFieldValue(
            Document::PagesField, u"%1-%2"_s.arg(firstPage).arg(firstPage + m_dice.between(3, 40)));

        QStringList keywords;
        // The number of rounds is drawn once, when the loop starts, and not on each round. A
        // keyword can be picked twice.
        for (int i = m_dice.between(0, 6); i > 0; --i)
            keywords.append(m_dice.pick(m_keywords));
        document->setKeywords(keywords);
        QStringList tags;
        // About six in ten documents have no tags, and for them the number is not drawn at all.
        for (int i = m_dice.chance(40) ? m_dice.between(1, 3) : 0; i > 0; --i)
            tags.append(m_dice.pick(m_tags));
        document->setTags(tags);

        QList<QUrl> urls;
        for (int i = m_dice.between(0, 3); i > 0; --i)
            urls.append(QUrl(u"https://example.org/articles/%1"_s.arg(m_dice.hex(12))));
        document->setUrls(urls);
        QList<DocumentFile> files;
        for (int i = m_dice.between(0, 2); i > 0; --i) {
            // The made-up path is named after the first 12 digits of the hash; no such file is
            // created here.
            const QString hash = m_dice.hex(40);
            files.append(DocumentFile(hash,
                QUrl::fromLocalFile(u"/home/reader/Papers/%1.pdf"_s.arg(hash.left(12))), QUrl()));
        }
        document->setFiles(files);

        // From May 2014 to June 2025, in UTC so that the machine's time zone has no effect. The
        // modified time is up to 30 million seconds, about 347 days, later and so not before the
        // added one.
        const QDateTime added = QDateTime::fromSecsSinceEpoch(
            1'400'000'000 + qint64(m_dice.below(350'000'000)), QTimeZone::utc());
        document->setFieldValue(Document::AddedField, added);
        document->setFieldValue(Document::ModifiedField, added.addSecs(m_dice.below(30'000'000)));
        document->setFieldValue(Document::ReadField, m_dice.chance(45));
        document->setFieldValue(Document::FavouriteField, m_dice.chance(8));
        document->setFieldValue(Document::ConfirmedField, m_dice.chance(85));
        document->setFieldValue(Document::ImporterField,
            QVariant::fromValue(
                m_dice.chance(60) ? Document::PdfImporter : Document::BibTeXImporter));
        return document;
    }

    // A tree of folders under the library: twelve top-level folders, eleven of them with
    // children and some grandchildren, in all FolderCount. The first, without children, is the
    // large one. Owned by owner.
    QList<Folder *> makeFolders(DataStore *store, QObject *owner)
    {
        constexpr int FolderCount = 200;
        QList<Folder *> folders;
        QList<Folder *> topLevel;
        for (int i = 0; i < 12; ++i) {
            // No parent makes it a top-level folder. Only the first has a fixed name, and
            // fileDocument relies on it being first in the list.
            auto *folder
                = new Folder(i == 0 ? u"Reading Queue"_s : folderName(), nullptr, owner, store);
            folder->setUuid(nextUuid());
            topLevel.append(folder);
            folders.append(folder);
        }
        while (folders.size() < FolderCount) {
            // Positions 12 to 107 are the 96 children, dealt out in turn: position 12 goes to
            // topLevel[2], 21 to topLevel[11], 22 to topLevel[1]. The 1 added to the remainder
            // keeps topLevel[0] without children. From position 108 on, the other 92 folders go
            // under a random child.
            Folder *parent = folders.size() < 108 ? topLevel.at(1 + folders.size() % 11)
                                                  : folders.at(m_dice.between(12, 107));
            auto *folder = new Folder(folderName(), parent, owner, store);
            folder->setUuid(nextUuid());
            folders.append(folder);
        }
        return folders;
    }

    // Files the index-th document: every tenth document joins the large folder (up to
    // LargeFolderSize), and about a third of all documents join one or two other folders.
    void fileDocument(int index, const Document::Pointer &document, const QList<Folder *> &folders)
    {
        constexpr int LargeFolderSize = 10'000;
        // Documents 0, 10, 20 and so on up to 99,990 join, which makes 10,000; later ones do not.
        if (index % 10 == 0 && index / 10 < LargeFolderSize)
            document->addToFolder(folders.first());
        if (m_dice.chance(33)) {
            // Starting at 1 leaves out the large folder, so its size depends on the index alone.
            // Needs at least two folders, and may draw the same one twice.
            for (int i = m_dice.between(1, 2); i > 0; --i)
                document->addToFolder(folders.at(m_dice.between(1, int(folders.size()) - 1)));
        }
    }

private:
    QString folderName()
    {
        return capitalised(m_dice.pick(themeWords())) + u' ' + m_dice.pick(themeWords());
    }

    // Changes the first letter and leaves the rest, so "DNA" stays as it is. An empty word comes
    // back empty.
    static QString capitalised(QString word)
    {
        if (!word.isEmpty())
            word[0] = word.at(0).toUpper();
        return word;
    }

    // Swaps each position, from the last down, with one drawn from 0 up to itself, which makes
    // every order equally likely. The constructor cuts the result short, so a random choice is
    // kept and not the entries of the first files.
    QStringList shuffled(QStringList list)
    {
        for (qsizetype i = list.size() - 1; i > 0; --i)
            list.swapItemsAt(i, qsizetype(m_dice.below64(quint64(i) + 1)));
        return list;
    }

    // Words drawn independently and joined by blanks, without punctuation; a word can occur more
    // than once.
    QString sentence(const WordDistribution &words, int length)
    {
        QStringList parts;
        parts.reserve(length);
        for (int i = 0; i < length; ++i)
            parts.append(words.draw(m_dice));
        return capitalised(parts.join(u' '));
    }

    // The four draws are separate statements because C++ leaves the order in which arguments are
    // evaluated open, and the ids would then depend on the compiler.
    Quillery::Uuid nextUuid()
    {
        const quint32 a = m_dice.next();
        const quint32 b = m_dice.next();
        const quint32 c = m_dice.next();
        const quint32 d = m_dice.next();
        // Sets the version to 4 and the variant bits to binary 10, as for a random UUID; the other
        // bits come from the draws. With b = 0x12345678 the second group is 0x5678 and the third
        // (0x1234 & 0x0fff) | 0x4000 = 0x4234.
        const QUuid uuid(a, quint16(b), quint16((b >> 16 & 0x0fff) | 0x4000),
            uchar(0x80 | (c & 0x3f)), uchar(c >> 8), uchar(c >> 16), uchar(c >> 24), uchar(d),
            uchar(d >> 8), uchar(d >> 16), uchar(d >> 24));
        return Quillery::Uuid(uuid);
    }

    // Out of 100 documents about 70 are journal articles, 10 proceedings, 8 books, 6 book
    // sections, 3 theses and 3 reports. The limits add up: a roll of 85 is not below 80 but below
    // 88, so it gives a book.
    Document::Type nextType()
    {
        const int roll = m_dice.below(100);
        if (roll < 70)
            return Document::JournalArticle;
        if (roll < 80)
            return Document::ConferenceProceedings;
        if (roll < 88)
            return Document::Book;
        if (roll < 94)
            return Document::BookSection;
        if (roll < 97)
            return Document::Thesis;
        return Document::Report;
    }

    Dice m_dice;
    WordDistribution m_titleWords;
    WordDistribution m_abstractWords;
    QStringList m_publications;
    QStringList m_keywords;
    QStringList m_tags;
};

} // namespace

// Inherits Generator with its constructors, so the nested class needs no code of its own.
class LibraryGenerator::Private : public Generator
{
public:
    using Generator::Generator;
};

// Reads all the bibliographies again on each call. Returns null when they or the word list are
// missing; the reason has then been printed by RealText::read, so callers need only check the
// pointer.
std::unique_ptr<LibraryGenerator> LibraryGenerator::create(quint32 seed)
{
    const std::optional<RealText> text = RealText::read();
    if (!text)
        return nullptr;
    BenchUtils::printLine(u"real text: %1 entries of %2 bibliographies, %3 words in the word list"_s
                              .arg(text->entries)
                              .arg(text->files)
                              .arg(text->dictionaryWords.size()));
    std::unique_ptr<LibraryGenerator> generator(new LibraryGenerator);
    // Generator copies what it needs while it is constructed and keeps no reference to the text,
    // which can go when this function returns.
    generator->d = std::make_unique<Private>(seed, *text);
    return generator;
}

LibraryGenerator::LibraryGenerator() = default;

// Defined here because Private must be a complete type where d is destroyed.
LibraryGenerator::~LibraryGenerator() = default;

Document::Pointer LibraryGenerator::nextDocument()
{
    return d->nextDocument();
}

QList<Folder *> LibraryGenerator::makeFolders(DataStore *store, QObject *owner)
{
    return d->makeFolders(store, owner);
}

void LibraryGenerator::fileDocument(
    int index, const Document::Pointer &document, const QList<Folder *> &folders)
{
    d->fileDocument(index, document, folders);
}
