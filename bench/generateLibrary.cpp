// Writes a library database of realistic documents through the store, for the benchmarks.
// Deterministic: the same count gives the same documents, folders and links; only the row ids
// may differ, since the store takes each batch in the order of a hash of record addresses.

#include "BenchUtils.h"

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/DataStore.h>
#include <data/store/LocalDataStore.h>
#include <quillery/Uuid.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

const QStringList &words()
{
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
    explicit Dice(quint32 seed)
        : m_generator(seed)
    {
    }
    int below(int bound) { return int(m_generator.bounded(bound)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    const QString &pick(const QStringList &list) { return list.at(below(int(list.size()))); }
    quint32 next() { return m_generator.generate(); }
    QString hex(int digits)
    {
        static const char16_t table[] = u"0123456789abcdef";
        QString text(digits, Qt::Uninitialized);
        for (int i = 0; i < digits; ++i)
            text[i] = QChar(table[below(16)]);
        return text;
    }

private:
    QRandomGenerator m_generator;
};

class LibraryGenerator
{
public:
    explicit LibraryGenerator(quint32 seed)
        : m_dice(seed)
    {
        m_publications.reserve(2000);
        static const QStringList patterns = { u"Journal of %1 %2"_s, u"%1 %2 Letters"_s,
            u"Annals of %1 %2"_s, u"International Journal of %1 %2"_s,
            u"Proceedings of the Conference on %1 %2"_s, u"%1 %2 Review"_s };
        while (m_publications.size() < 2000) {
            QString name = m_dice.pick(patterns).arg(
                capitalised(m_dice.pick(words())), capitalised(m_dice.pick(words())));
            if (!m_publications.contains(name))
                m_publications.append(name);
        }
        m_keywords.reserve(1500);
        for (int i = 0; i < 1500; ++i)
            m_keywords.append(m_dice.pick(words()) + u' ' + m_dice.pick(words()));
        for (int i = 0; i < 60; ++i)
            m_tags.append(u"tag-"_s + m_dice.pick(words()));
    }

    Document::Pointer nextDocument()
    {
        const Document::Pointer document = Document::create(nextUuid().toString());
        document->setType(nextType());
        document->setFieldValue(Document::TitleField, sentence(m_dice.between(4, 14)));
        QList<QStringList> authors;
        const int authorCount = m_dice.between(1, 8);
        for (int i = 0; i < authorCount; ++i) {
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
            document->setFieldValue(Document::AbstractField, sentence(m_dice.between(60, 220)));
        if (m_dice.chance(80)) {
            document->setFieldValue(Document::DoiField,
                u"10.%1/%2"_s.arg(m_dice.between(1000, 9999)).arg(m_dice.hex(8)));
        }
        document->setFieldValue(Document::VolumeField, QString::number(m_dice.between(1, 120)));
        document->setFieldValue(Document::IssueField, QString::number(m_dice.between(1, 12)));
        const int firstPage = m_dice.between(1, 2000);
        document->setFieldValue(
            Document::PagesField, u"%1-%2"_s.arg(firstPage).arg(firstPage + m_dice.between(3, 40)));

        QStringList keywords;
        for (int i = m_dice.between(0, 6); i > 0; --i)
            keywords.append(m_dice.pick(m_keywords));
        document->setKeywords(keywords);
        QStringList tags;
        for (int i = m_dice.chance(40) ? m_dice.between(1, 3) : 0; i > 0; --i)
            tags.append(m_dice.pick(m_tags));
        document->setTags(tags);

        QList<QUrl> urls;
        for (int i = m_dice.between(0, 3); i > 0; --i)
            urls.append(QUrl(u"https://example.org/articles/%1"_s.arg(m_dice.hex(12))));
        document->setUrls(urls);
        QList<DocumentFile> files;
        for (int i = m_dice.between(0, 2); i > 0; --i) {
            const QString hash = m_dice.hex(40);
            files.append(DocumentFile(hash,
                QUrl::fromLocalFile(u"/home/reader/Papers/%1.pdf"_s.arg(hash.left(12))), QUrl()));
        }
        document->setFiles(files);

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
            auto *folder
                = new Folder(i == 0 ? u"Reading Queue"_s : folderName(), nullptr, owner, store);
            folder->setUuid(nextUuid());
            topLevel.append(folder);
            folders.append(folder);
        }
        while (folders.size() < FolderCount) {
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
        if (index % 10 == 0 && index / 10 < LargeFolderSize)
            document->addToFolder(folders.first());
        if (m_dice.chance(33)) {
            for (int i = m_dice.between(1, 2); i > 0; --i)
                document->addToFolder(folders.at(m_dice.between(1, int(folders.size()) - 1)));
        }
    }

private:
    QString folderName() { return capitalised(m_dice.pick(words())) + u' ' + m_dice.pick(words()); }

    static QString capitalised(QString word)
    {
        if (!word.isEmpty())
            word[0] = word.at(0).toUpper();
        return word;
    }

    QString sentence(int length)
    {
        QStringList parts;
        parts.reserve(length);
        for (int i = 0; i < length; ++i)
            parts.append(m_dice.pick(words()));
        return capitalised(parts.join(u' '));
    }

    Quillery::Uuid nextUuid()
    {
        const quint32 a = m_dice.next();
        const quint32 b = m_dice.next();
        const quint32 c = m_dice.next();
        const quint32 d = m_dice.next();
        const QUuid uuid(a, quint16(b), quint16((b >> 16 & 0x0fff) | 0x4000),
            uchar(0x80 | (c & 0x3f)), uchar(c >> 8), uchar(c >> 16), uchar(c >> 24), uchar(d),
            uchar(d >> 8), uchar(d >> 16), uchar(d >> 24));
        return Quillery::Uuid(uuid);
    }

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
    QStringList m_publications;
    QStringList m_keywords;
    QStringList m_tags;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Settings read by the store come from the test locations, never the user's.
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Writes a library database of generated documents."_s);
    parser.addHelpOption();
    parser.addOption(
        { u"count"_s, u"Number of documents (default 100000)."_s, u"N"_s, u"100000"_s });
    parser.addOption({ u"out"_s, u"Library file to write; must end in .sqlite and not exist."_s,
        u"FILE"_s, u"library.sqlite"_s });
    parser.process(app);

    bool countOk = false;
    const int count = parser.value(u"count"_s).toInt(&countOk);
    QString dataDirectory;
    QString key;
    if (!countOk || count < 0) {
        BenchUtils::printLine(u"--count needs a whole number of at least 0"_s);
        return 2;
    }
    if (!BenchUtils::splitLibraryPath(parser.value(u"out"_s), &dataDirectory, &key)) {
        BenchUtils::printLine(u"--out must name a file ending in .sqlite"_s);
        return 2;
    }
    if (QFileInfo::exists(parser.value(u"out"_s))) {
        BenchUtils::printLine(u"%1 exists; remove it first"_s.arg(parser.value(u"out"_s)));
        return 2;
    }

    BenchUtils::registerLibraryTypes();

    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<LocalDataStore> opened = BenchUtils::openLibrary(dataDirectory, key);
    if (!opened)
        return 1;
    LocalDataStore &store = *opened;
    store.disableFsync();

    LibraryGenerator generator(20'261'213);
    const QList<Folder *> folders = generator.makeFolders(&store, &store);
    store.libraryGroup()->addFolders(folders);
    constexpr int BatchSize = 2000;
    for (int done = 0; done < count;) {
        QList<Document::Pointer> batch;
        const int size = qMin(BatchSize, count - done);
        batch.reserve(size);
        for (int i = 0; i < size; ++i)
            batch.append(generator.nextDocument());
        store.startTransaction();
        store.startModificationBatch();
        store.libraryGroup()->addDocuments(batch);
        for (int i = 0; i < size; ++i)
            generator.fileDocument(done + i, batch.at(i), folders);
        store.endModificationBatch();
        store.endTransaction();
        done += size;
        if (done % 20'000 == 0 || done == count)
            BenchUtils::printLine(u"%1 documents written"_s.arg(done));
    }

    BenchUtils::printLine(u"wrote %1 documents in %2 folders to %3/%4.sqlite in %5 ms"_s.arg(count)
                              .arg(store.allFolders().size())
                              .arg(dataDirectory, key)
                              .arg(timer.elapsed()));
    return 0;
}
