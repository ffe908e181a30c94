// Builds the two line-classifier models from tagged texts: writes their training data, scales it
// with the range file that the classifiers read at run time, and checks trained models on
// held-out tagged texts. svm-train does the training itself (see train.sh).

#include <new-metadata-extraction/LibSvmClassifier.h>
#include <new-metadata-extraction/LibSvmRangeScaler.h>
#include <new-metadata-extraction/LibSvmWriter.h>
#include <new-metadata-extraction/SvmMetadataExtractor.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usage()
{
    err() << "usage:\n"
             "  lineClassifierTool data --out FILE [--independent-model MODEL --independent-range "
             "RANGE] TAGGED...\n"
             "  lineClassifierTool scale --range RANGE --out SCALED [--digits N] DATA\n"
             "  lineClassifierTool evaluate --models DIR TAGGED...\n"
             "  lineClassifierTool show --models DIR TAGGED\n"
             "  lineClassifierTool augment TAGGED\n";
    err().flush();
    return 2;
}

bool readText(const QString &path, QString *text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *text = QString::fromUtf8(file.readAll());
    return true;
}

// Options "--name value" before the positional arguments.
struct Arguments
{
    QHash<QString, QString> options;
    QStringList files;

    static Arguments parse(const QStringList &arguments)
    {
        Arguments parsed;
        for (int i = 0; i < arguments.size(); ++i) {
            if (arguments.at(i).startsWith(u"--"_s) && i + 1 < arguments.size()) {
                parsed.options.insert(arguments.at(i).mid(2), arguments.at(i + 1));
                ++i;
            } else {
                parsed.files.append(arguments.at(i));
            }
        }
        return parsed;
    }
};

// The tagged texts label every line that holds the whole title (a cover page, a running head)
// and the names after each. The extraction joins all title lines into one title, so the models
// learn to find one block: the first run of title lines and the names before the title's next
// occurrence keep their tags; later ones lose them.
QString keepFirstOccurrence(const QString &tagged)
{
    static const QRegularExpression run(u"<(title|author)>(.*?)</\\1>"_s,
        QRegularExpression::DotMatchesEverythingOption);
    struct Run
    {
        qsizetype start;
        qsizetype length;
        QString inner;
        bool title;
        qsizetype firstLine;
        qsizetype lastLine;
    };
    QVector<Run> runs;
    QRegularExpressionMatchIterator it = run.globalMatch(tagged);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype firstLine = tagged.left(match.capturedStart()).count(u'\n');
        runs.append({match.capturedStart(), match.capturedLength(), match.captured(2),
            match.captured(1) == u"title"_s, firstLine,
            firstLine + match.captured(0).count(u'\n')});
    }
    qsizetype blockEnd = -1;
    qsizetype nextOccurrence = std::numeric_limits<qsizetype>::max();
    for (const Run &r : std::as_const(runs)) {
        if (!r.title)
            continue;
        if (blockEnd < 0 || r.firstLine <= blockEnd + 1) {
            blockEnd = std::max(blockEnd, r.lastLine);
        } else {
            nextOccurrence = r.firstLine;
            break;
        }
    }
    QString result = tagged;
    for (qsizetype i = runs.size() - 1; i >= 0; --i) {
        const Run &r = runs.at(i);
        const bool keep = r.title ? r.lastLine <= blockEnd : r.firstLine < nextOccurrence;
        if (!keep)
            result.replace(r.start, r.length, r.inner);
    }
    return result;
}

// The names inside author tags replaced by made-up names of the same shape (capitals, length),
// as of authors whose names no word list knows: the models must not rest on the lists alone.
QString withUnknownNames(const QString &tagged, quint32 seed)
{
    static const QRegularExpression run(u"<author>(.*?)</author>"_s,
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression word(u"(?<![<\\w])\\p{Lu}\\p{Ll}+"_s);
    static const QString consonants = u"bcdfghjklmnprstvwz"_s;
    static const QString vowels = u"aeiou"_s;
    QRandomGenerator random(seed);
    QString result;
    qsizetype done = 0;
    QRegularExpressionMatchIterator runs = run.globalMatch(tagged);
    while (runs.hasNext()) {
        const QRegularExpressionMatch match = runs.next();
        QString names = match.captured(1);
        QRegularExpressionMatchIterator words = word.globalMatch(match.captured(1));
        while (words.hasNext()) {
            const QRegularExpressionMatch name = words.next();
            QString made;
            for (qsizetype k = 0; k < name.capturedLength(); ++k) {
                const QString &letters = k % 2 ? vowels : consonants;
                made += letters.at(random.bounded(int(letters.size())));
            }
            made[0] = made.at(0).toUpper();
            names.replace(name.capturedStart(), name.capturedLength(), made);
        }
        result += tagged.mid(done, match.capturedStart(1) - done) + names;
        done = match.capturedEnd(1);
    }
    return result + tagged.mid(done);
}

int writeData(const Arguments &arguments)
{
    const QString output = arguments.options.value(u"out"_s);
    if (output.isEmpty() || arguments.files.isEmpty())
        return usage();
    const SvmMetadataExtractor extractor(
        {arguments.options.value(u"independent-model"_s),
            arguments.options.value(u"independent-range"_s)},
        {});
    int written = 0;
    for (const QString &path : arguments.files) {
        QString text;
        if (!readText(path, &text)) {
            err() << "cannot read " << path << '\n';
            continue;
        }
        const QString tagged = keepFirstOccurrence(text);
        if (!extractor.generateTrainingData(tagged, output)) {
            err() << "no training data written for " << path << '\n';
            return 1;
        }
        // Shorter copies, as of a text that ends early (a one-page paper, a short first page):
        // the title's relative position alone must not decide.
        const QStringList lines = tagged.split(u'\n');
        qsizetype lastTagged = lines.size() - 1;
        while (lastTagged >= 0 && !lines.at(lastTagged).contains(u"</title>"_s)
            && !lines.at(lastTagged).contains(u"</author>"_s))
            --lastTagged;
        for (const qsizetype cut : {lines.size() / 2}) {
            if (lastTagged < 0 || cut < lastTagged + 4)
                continue;
            const QString shortened = lines.mid(0, cut).join(u'\n');
            if (!extractor.generateTrainingData(withUnknownNames(shortened, qHash(path)), output))
                return 1;
        }
        ++written;
    }
    err() << written << " tagged texts appended to " << output << '\n';
    return written > 0 ? 0 : 1;
}

int scaleData(const Arguments &arguments)
{
    const QString rangePath = arguments.options.value(u"range"_s);
    const QString scaledPath = arguments.options.value(u"out"_s);
    const int digits = arguments.options.value(u"digits"_s, u"6"_s).toInt();
    if (rangePath.isEmpty() || scaledPath.isEmpty() || arguments.files.size() != 1)
        return usage();

    LibSvmRangeScaler scaler;
    QFile input(arguments.files.first());
    QString error;
    if (!input.open(QIODevice::ReadOnly) || !scaler.readData(&input, &error)) {
        err() << "cannot read " << input.fileName() << ' ' << error << '\n';
        return 1;
    }
    QFile range(rangePath);
    if (!range.open(QIODevice::WriteOnly | QIODevice::Truncate) || !scaler.writeRange(&range)) {
        err() << "cannot write " << rangePath << '\n';
        return 1;
    }
    range.close();

    // Scaled through the classifier's own reading of the range file: training data and
    // run-time vectors go through the same arithmetic.
    const LibSvmClassifier classifier(QString(), rangePath);
    QFile scaled(scaledPath);
    if (!scaled.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        err() << "cannot write " << scaledPath << '\n';
        return 1;
    }
    QSet<QByteArray> seen;
    int duplicates = 0;
    const QVector<LibSvmRangeScaler::Instance> instances = scaler.instances();
    for (const LibSvmRangeScaler::Instance &instance : instances) {
        // Zeros are left out (libsvm reads a missing index as 0), and values are rounded, to
        // keep the support vectors, and so the model files, short.
        QByteArray line = QByteArray::number(instance.label);
        for (int k = 0; k < scaler.featureCount(); ++k) {
            const double value = classifier.scale(k + 1, instance.features.value(k, 0.0));
            const QByteArray number = QByteArray::number(value, 'g', digits);
            if (number != "0" && number != "-0")
                line += ' ' + QByteArray::number(k + 1) + ':' + number;
        }
        line += '\n';
        if (seen.contains(line)) {
            ++duplicates;
            continue;
        }
        seen.insert(line);
        scaled.write(line);
    }
    err() << instances.size() << " instances, " << duplicates << " duplicates dropped, "
          << scaler.featureCount() << " features\n";
    return 0;
}

QString withoutLabelTags(QString text)
{
    static const QRegularExpression labelTag(u"</?(title|author)>"_s);
    return text.remove(labelTag);
}

QString labelName(int label)
{
    switch (label) {
    case LineClassifier::TitleLine:
        return u"title"_s;
    case LineClassifier::AuthorLine:
        return u"author"_s;
    default:
        return u"other"_s;
    }
}

int evaluate(const Arguments &arguments)
{
    const QString models = arguments.options.value(u"models"_s);
    if (models.isEmpty() || arguments.files.isEmpty())
        return usage();
    const SvmMetadataExtractor extractor(
        {models + u"/line-classifier.model"_s, models + u"/line-classifier.range"_s},
        {models + u"/context-classifier.model"_s, models + u"/context-classifier.range"_s});

    // counts[truth][predicted]
    QMap<int, QMap<int, int>> counts;
    int texts = 0;
    int titlesRight = 0;
    int textsWithTitle = 0;
    int authorLinesFound = 0;
    int textsWithAuthors = 0;
    int authorsRight = 0;
    int firstAuthorsRight = 0;
    qint64 extractNanoseconds = 0;
    qint64 tokenizeNanoseconds = 0;
    QStringList titleMisses;
    for (const QString &path : arguments.files) {
        QString text;
        if (!readText(path, &text))
            continue;
        text = keepFirstOccurrence(text);
        const SvmMetadataExtractor::AnnotatedLines annotated = extractor.tokenize(text, true, nullptr);
        const QList<LineClassifier::LineType> predicted = extractor.classifyLines(annotated);
        if (predicted.size() != annotated.labels.size()) {
            err() << "models did not load from " << models << '\n';
            return 1;
        }
        ++texts;
        bool authorFound = false;
        for (int i = 0; i < predicted.size(); ++i) {
            ++counts[annotated.labels.at(i)][predicted.at(i)];
            authorFound = authorFound
                || (annotated.labels.at(i) == LineClassifier::AuthorLine
                    && predicted.at(i) == LineClassifier::AuthorLine);
        }
        authorLinesFound += authorFound ? 1 : 0;
        const SvmMetadataExtractor::Result truth =
            extractor.resultFromLabels(annotated, annotated.labels);
        const SvmMetadataExtractor::Result found = extractor.resultFromLabels(annotated, predicted);
        if (!truth.title.isEmpty()) {
            ++textsWithTitle;
            if (found.title == truth.title)
                ++titlesRight;
            else
                titleMisses.append(QFileInfo(path).fileName() + u": "_s + found.title);
        }
        if (!truth.authors.isEmpty()) {
            ++textsWithAuthors;
            authorsRight += found.authors == truth.authors ? 1 : 0;
            firstAuthorsRight += found.authors.value(0) == truth.authors.first() ? 1 : 0;
        }

        const QString plain = withoutLabelTags(text);
        QElapsedTimer timer;
        timer.start();
        const SvmMetadataExtractor::Result result = extractor.extract(plain, nullptr);
        extractNanoseconds += timer.nsecsElapsed();
        Q_UNUSED(result);
        timer.start();
        const SvmMetadataExtractor::AnnotatedLines tokenized = extractor.tokenize(plain, false, nullptr);
        tokenizeNanoseconds += timer.nsecsElapsed();
    }
    if (texts == 0)
        return usage();

    int right = 0;
    int all = 0;
    out() << "held-out check on " << texts << " tagged texts\n";
    out() << "label   lines  recall  precision\n";
    for (int label : {int(LineClassifier::TitleLine), int(LineClassifier::AuthorLine),
             int(LineClassifier::OtherLine)}) {
        int truth = 0;
        int predictedAs = 0;
        for (auto row = counts.cbegin(); row != counts.cend(); ++row) {
            predictedAs += row.value().value(label);
            if (row.key() == label) {
                for (int n : row.value())
                    truth += n;
            }
        }
        const int hits = counts.value(label).value(label);
        right += hits;
        all += truth;
        out() << qSetFieldWidth(6) << Qt::left << labelName(label) << qSetFieldWidth(0) << "  "
              << qSetFieldWidth(5) << Qt::right << truth << qSetFieldWidth(0) << "  "
              << QString::number(truth ? 100.0 * hits / truth : 0, 'f', 1) << "%  "
              << QString::number(predictedAs ? 100.0 * hits / predictedAs : 0, 'f', 1)
              << "%\n";
    }
    out() << "all lines: " << QString::number(all ? 100.0 * right / all : 0, 'f', 2) << "% right\n";
    out() << "title lines exactly right: " << titlesRight << " of " << textsWithTitle << " ("
          << QString::number(textsWithTitle ? 100.0 * titlesRight / textsWithTitle : 0, 'f', 1)
          << "%)\n";
    out() << "texts with an author line found: " << authorLinesFound << " of " << texts << '\n';
    out() << "author names (as parsed from the tagged lines) all right: " << authorsRight
          << " of " << textsWithAuthors << ", first author right: " << firstAuthorsRight << '\n';
    out() << "mean extract time (both models loaded per call): "
          << QString::number(extractNanoseconds / 1e6 / texts, 'f', 2) << " ms, of which "
          << QString::number(tokenizeNanoseconds / 1e6 / texts, 'f', 2)
          << " ms tokens and features\n";
    for (const QString &miss : std::as_const(titleMisses).mid(0, 20))
        out() << "  title miss " << miss << '\n';
    return 0;
}

// The text as trained: one title occurrence, and the shortened copy with made-up names.
int augment(const Arguments &arguments)
{
    QString text;
    if (arguments.files.size() != 1 || !readText(arguments.files.first(), &text))
        return usage();
    const QString tagged = keepFirstOccurrence(text);
    out() << tagged << "\n-- shortened, made-up names --\n"
          << withUnknownNames(tagged.section(u'\n', 0, int(tagged.count(u'\n') / 2 - 1)),
                 qHash(arguments.files.first()))
          << '\n';
    return 0;
}

// Every line of one tagged text with its tagged and its predicted label.
int show(const Arguments &arguments)
{
    const QString models = arguments.options.value(u"models"_s);
    if (models.isEmpty() || arguments.files.size() != 1)
        return usage();
    const SvmMetadataExtractor extractor(
        {models + u"/line-classifier.model"_s, models + u"/line-classifier.range"_s},
        {models + u"/context-classifier.model"_s, models + u"/context-classifier.range"_s});
    QString text;
    if (!readText(arguments.files.first(), &text))
        return 1;
    text = keepFirstOccurrence(text);
    const SvmMetadataExtractor::AnnotatedLines annotated = extractor.tokenize(text, true, nullptr);
    const QList<LineClassifier::LineType> predicted = extractor.classifyLines(annotated);
    for (int i = 0; i < annotated.lines.size() && i < predicted.size(); ++i) {
        out() << (annotated.labels.at(i) == predicted.at(i) ? "  " : "! ")
              << qSetFieldWidth(7) << Qt::left << labelName(annotated.labels.at(i))
              << labelName(predicted.at(i)) << qSetFieldWidth(0)
              << tokenLineToString(annotated.lines.at(i)).left(100) << '\n';
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString command = arguments.takeFirst();
    const Arguments parsed = Arguments::parse(arguments);
    int result = 2;
    if (command == u"data"_s)
        result = writeData(parsed);
    else if (command == u"scale"_s)
        result = scaleData(parsed);
    else if (command == u"evaluate"_s)
        result = evaluate(parsed);
    else if (command == u"show"_s)
        result = show(parsed);
    else if (command == u"augment"_s)
        result = augment(parsed);
    else
        usage();
    out().flush();
    err().flush();
    return result;
}
