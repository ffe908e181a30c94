/*
 * Checks that HiddenMarkovModel reads a model file strictly, and that its probability, log
 * probability and decoding agree with values worked out by hand. Most tests pass small model texts
 * through write(), which stores them in a temporary directory, and read the resulting path into a
 * model of their own; the tests with real data use the JournalArticle schema from the Qt
 * resources. Observations come from tokens(), which turns plain symbol codes into tokens. Qt Test
 * runs initTestCase() first, and the other tests rely on it for a usable directory and for
 * registered resources.
 */
#include <oldMetadataExtraction/Exception.h>
#include <oldMetadataExtraction/HiddenMarkovModel.h>
#include <oldMetadataExtraction/HmmReferenceRecognizer.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Two states, "a" and "b", two symbols: a emits only 1, b emits 1 and 2 alike; b is final.
const char *const twoStates = "M= 2\nN= 2\n1\ta\n2 b\nA:\n0.6 0.4 \n0.0 1.0 \nB:\n1.0 0.0 \n"
                              "0.5 0.5 \npi:\n0.6 0.4 \n";

QVector<Hmm::Token> tokens(const QList<int> &codes)
{
    QVector<Hmm::Token> result;
    // The text of a token is its code and a blank, so a decoded label shows which observations it
    // took and in what order: codes 1, 1 under one state read "1 1 ".
    for (int code : codes)
        result.append({ Hmm::TokenCode(code), QString::number(code) + u' ' });
    return result;
}

} // namespace

class TestHiddenMarkovModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void journalArticleModelReadsBack();
    void malformedFilesAreRefused_data();
    void malformedFilesAreRefused();
    void constructorThrowsForAnUnreadableFile();
    void numbersMayBeSpreadOverLines();
    void singleObservation_data();
    void singleObservation();
    void decodingLabelsRuns();
    void longSequenceDoesNotUnderflow();
    void copyKeepsTablesAndNames();
    void readingAgainReplacesTheModel();

private:
    QString write(const QByteArray &content);

    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestHiddenMarkovModel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Registers the resources explicitly, because those compiled into a static library are not
    // registered by themselves; paths such as ":/schemas/JournalArticle.sch" can be opened only
    // after that.
    qInitResources_OldMetadataExtraction();
}

QString TestHiddenMarkovModel::write(const QByteArray &content)
{
    // The counter gives every call a file of its own (model1.sch, model2.sch and so on), so a test
    // may write several models without overwriting one that it still needs.
    const QString path = m_dir.filePath(u"model%1.sch"_s.arg(++m_files));
    QFile file(path);
    // A short write counts as a failure too. The empty path returned then is the only sign of it.
    // On success the QFile destructor flushes and closes the file before the caller opens it.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

void TestHiddenMarkovModel::journalArticleModelReadsBack()
{
    const HiddenMarkovModel model(u"JournalArticle"_s, u":/schemas/JournalArticle.sch"_s);
    QCOMPARE(model.GetName(), u"JournalArticle"_s);
    QCOMPARE(model.GetN(), 7);
    QCOMPARE(model.GetM(), 23);
    QCOMPARE(model.GetObjectsCount(), 7);
    const QStringList names { u"author"_s, u"issue"_s, u"journal"_s, u"pages"_s, u"title"_s,
        u"volume"_s, u"year"_s };
    for (int i = 0; i < names.size(); ++i) {
        // States are numbered from 1, so list index 0 ("author") is state 1. Number to name and
        // name to number are both checked, since decoding labels its results by name.
        QCOMPARE(model.GetObject(i + 1), names.at(i));
        QCOMPARE(model.GetObject(names.at(i)), i + 1);
    }
    QCOMPARE(model.GetA(1, 1), 0.940452);
    QCOMPARE(model.GetA(7, 7), 0.739668);
    QCOMPARE(model.GetA(3, 6), 0.145915);
    QCOMPARE(model.GetB(1, 6), 0.264375);
    QCOMPARE(model.GetB(7, 8), 0.276269);
    QCOMPARE(model.GetB(5, 22), 0.001662);
    QCOMPARE(model.GetB(2, 23), 0.0);
    QCOMPARE(model.GetPi(1), 1.0);
    // QCOMPARE on doubles is relative, so an expected 0.0 is met by an exact zero only. State 1 is
    // thus the sole possible start, and a sequence that "author" cannot open has probability zero.
    QCOMPARE(model.GetPi(2), 0.0);
    // Every row of A and B is a distribution.
    for (int i = 1; i <= 7; ++i) {
        double a = 0;
        double b = 0;
        for (int j = 1; j <= 7; ++j)
            a += model.GetA(i, j);
        for (int k = 1; k <= 23; ++k)
            b += model.GetB(i, k);
        // The table values are rounded decimals, so a row may miss 1 by a few millionths; an exact
        // comparison could fail on a correct table.
        QVERIFY2(std::abs(a - 1.0) < 1e-5, qPrintable(u"row %1 of A"_s.arg(i)));
        QVERIFY2(std::abs(b - 1.0) < 1e-5, qPrintable(u"row %1 of B"_s.arg(i)));
    }
}

void TestHiddenMarkovModel::malformedFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QByteArray good(twoStates);
    // QByteArray::replace() changes the array it is called on, hence the fresh copy in each row:
    // every row differs from the good text in one place only, so a refusal can be put down to that
    // place.
    QTest::newRow("no blank after M=") << QByteArray(good).replace("M= 2", "M=2");
    QTest::newRow("no blank after N=") << QByteArray(good).replace("N= 2", "N=2");
    QTest::newRow("A: with a trailing blank") << QByteArray(good).replace("A:\n", "A: \n");
    QTest::newRow("missing B:") << QByteArray(good).replace("B:\n", "");
    QTest::newRow("missing pi:") << QByteArray(good).replace("pi:\n", "pi\n");
    // The header still announces two states, so the line "A:" now stands where the second state
    // line is due.
    QTest::newRow("one state line too few") << QByteArray(good).replace("2 b\n", "");
    QTest::newRow("empty file") << QByteArray();
}

void TestHiddenMarkovModel::malformedFilesAreRefused()
{
    QFETCH(QByteArray, content);
    const QString path = write(content);
    // Without this check a failed write would hand an empty path to Read(), and the test could
    // pass without the malformed text ever being read.
    QVERIFY(!path.isEmpty());
    HiddenMarkovModel model;
    QVERIFY(!model.Read(path));
}

void TestHiddenMarkovModel::constructorThrowsForAnUnreadableFile()
{
    const QString path = m_dir.filePath(u"missing.sch"_s);
    try {
        HiddenMarkovModel model(u"Missing"_s, path);
        QFAIL("no exception");
    } catch (const OldClient::Exception &exception) {
        // Read() reports failure by its return value, the constructor by this exception; the text
        // must name the path, so that a message shows which schema could not be loaded.
        QCOMPARE(exception.GetCode(), 1);
        QCOMPARE(exception.GetText(), u"Invalid HMM input file: '"_s + path + u"'"_s);
    }
}

void TestHiddenMarkovModel::numbersMayBeSpreadOverLines()
{
    // Matrices are filled row by row whatever the line breaks: A is read as 0.5, 0.5, 0.0, 1.0, so
    // A(1, 2) is 0.5 and A(2, 2) is 1.0. Windows line ends, a tab or blank after the state number,
    // and text behind the last number of B must not matter.
    const QString path = write("M= 2\r\nN= 2\r\n1\ta\r\n2\tb\r\nA:\r\n0.5\r\n0.5 0.0\r\n1.0 \r\n"
                               "B:\r\n1.0 0.0 0.5\r\n0.5 trailing text\r\npi:\r\n0.6\r\n0.4\r\n");
    HiddenMarkovModel model;
    QVERIFY(model.Read(path));
    QCOMPARE(model.GetA(1, 2), 0.5);
    QCOMPARE(model.GetA(2, 2), 1.0);
    QCOMPARE(model.GetB(2, 2), 0.5);
    QCOMPARE(model.GetPi(2), 0.4);
    QCOMPARE(model.GetObject(2), u"b"_s);
}

void TestHiddenMarkovModel::singleObservation_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("symbol");
    QTest::addColumn<double>("probability");
    QTest::addColumn<int>("state");
    // State a gives 0.6 * 1.0 = 0.6 and state b 0.4 * 0.5 = 0.2. The probability is the sum, 0.8,
    // while the label goes to the larger part, state 1. The part of a counts although b is the
    // final state, so a sequence need not end in b.
    QTest::newRow("symbol both emit") << QByteArray(twoStates) << 1 << 0.6 + 0.4 * 0.5 << 1;
    QTest::newRow("symbol only b emits") << QByteArray(twoStates) << 2 << 0.4 * 0.5 << 2;
    QTest::newRow("tie keeps the lower state")
        << QByteArray("M= 1\nN= 2\n1 a\n2 b\nA:\n1 0\n0 1\nB:\n1\n1\npi:\n0.5 0.5\n") << 1 << 1.0
        << 1;
    // Neither state emits symbol 2, so all paths have probability 0. Decoding still returns a
    // label, the lowest state, so callers have to look at the probability to notice an impossible
    // sequence.
    QTest::newRow("impossible symbol gives state 1")
        << QByteArray("M= 2\nN= 2\n1 a\n2 b\nA:\n1 0\n0 1\nB:\n1 0\n1 0\npi:\n0.5 0.5\n") << 2
        << 0.0 << 1;
}

void TestHiddenMarkovModel::singleObservation()
{
    QFETCH(QByteArray, content);
    QFETCH(int, symbol);
    QFETCH(double, probability);
    QFETCH(int, state);
    HiddenMarkovModel model;
    QVERIFY(model.Read(write(content)));
    const QVector<Hmm::Token> observed = tokens({ symbol });
    QCOMPARE(model.GetProbability(observed), probability);
    const QMap<QString, QString> labels = model.GetDistribution(observed);
    QCOMPARE(labels.keys(), QStringList { model.GetObject(state) });
}

void TestHiddenMarkovModel::decodingLabelsRuns()
{
    // b can never go back to a, and a cannot emit 2: a a b b (0.036) beats a b b b (0.03) and
    // b b b b (0.025).
    HiddenMarkovModel model;
    QVERIFY(model.Read(write(twoStates)));
    const QMap<QString, QString> labels = model.GetDistribution(tokens({ 1, 1, 2, 1 }));
    QCOMPARE(labels.value(u"a"_s), u"1 1 "_s);
    QCOMPARE(labels.value(u"b"_s), u"2 1 "_s);
    // The sum over the three possible paths: 0.036 + 0.03 + 0.025 = 0.091. Decoding takes the best
    // path alone, the probability takes them all.
    QVERIFY(std::abs(model.GetProbability(tokens({ 1, 1, 2, 1 })) - 0.091) < 1e-12);
}

void TestHiddenMarkovModel::longSequenceDoesNotUnderflow()
{
    // 1500 observations of probability 0.5 each: 2^-1500 is far below the smallest double.
    HiddenMarkovModel model;
    QVERIFY(model.Read(write("M= 2\nN= 1\n1\tonly\nA:\n1.0\nB:\n0.5 0.5\npi:\n1.0\n")));
    const QVector<Hmm::Token> observed = tokens(QList<int>(1500, 2));
    // The plain product underflows to an exact zero, which looks the same as an impossible
    // sequence; only the logarithm, about -1039.7 here, tells the two apart.
    QCOMPARE(model.GetProbability(observed), 0.0);
    const double logProbability = model.GetLogProbability(observed);
    QVERIFY(std::abs(logProbability - 1500 * std::log(0.5)) < 1e-6);
    // Each token is "2 ", two characters, so the length proves that decoding kept all 1500
    // observations and did not give up when the product became zero.
    QCOMPARE(model.GetDistribution(observed).value(u"only"_s).size(), 1500 * 2);
}

void TestHiddenMarkovModel::copyKeepsTablesAndNames()
{
    const HiddenMarkovModel original(u"JournalArticle"_s, u":/schemas/JournalArticle.sch"_s);
    const HiddenMarkovModel copy(original);
    // The name is deliberately expected to be empty: a copy takes over the tables and state names,
    // not the name of the model.
    QCOMPARE(copy.GetName(), QString());
    QCOMPARE(copy.GetN(), 7);
    QCOMPARE(copy.GetObjectsCount(), 7);
    QCOMPARE(copy.GetObject(5), u"title"_s);
    QCOMPARE(copy.GetB(3, 21), original.GetB(3, 21));
    const QVector<Hmm::Token> observed = tokens({ 3, 13, 6, 12, 3, 3, 12, 3, 9 });
    QCOMPARE(copy.GetLogProbability(observed), original.GetLogProbability(observed));
}

void TestHiddenMarkovModel::readingAgainReplacesTheModel()
{
    HiddenMarkovModel model;
    QVERIFY(model.Read(u":/schemas/JournalArticle.sch"_s));
    QVERIFY(model.Read(write(twoStates)));
    QCOMPARE(model.GetN(), 2);
    QCOMPARE(model.GetObjectsCount(), 2);
    // An unknown name gives 0, which cannot be mistaken for a state because states start at 1. The
    // seven names of the first model must be gone, not merely followed by the two new ones.
    QCOMPARE(model.GetObject(u"title"_s), 0);
    QCOMPARE(model.GetB(2, 2), 0.5);
}

QTEST_GUILESS_MAIN(TestHiddenMarkovModel)
#include "tst_HiddenMarkovModel.moc"
