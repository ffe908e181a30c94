// Builds the two line-classifier models from tagged texts: writes their training data, scales it
// with the range file that the classifiers read at run time, and checks trained models on
// held-out tagged texts. svm-train does the training itself (see train.sh).

#include <new-metadata-extraction/FeatureEnum.h>
#include <new-metadata-extraction/LibSvmClassifier.h>
#include <new-metadata-extraction/LibSvmRangeScaler.h>
#include <new-metadata-extraction/LibSvmWriter.h>
#include <new-metadata-extraction/SvmMetadataExtractor.h>
#include <new-metadata-extraction/Tokenizer.h>

#include <textExtraction/FormatStream.h>
#include <textExtraction/PdfEngine.h>
#include <textExtraction/PdfTextExtractor.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One buffered stream shared by the commands. Output may stay in its buffer until main flushes it
// before returning.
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

// Returns the exit code 2 for wrong arguments, so that a command can end with "return usage()". It
// flushes itself because main can return straight from it.
int usage()
{
    err() << "usage:\n"
             "  lineClassifierTool data --out FILE [--pdf-dir DIR] [--independent-model MODEL "
             "--independent-range RANGE] TAGGED...\n"
             "  lineClassifierTool scale --range RANGE --out SCALED [--digits N] DATA\n"
             "  lineClassifierTool evaluate --models DIR [--pdf-dir DIR] TAGGED...\n"
             "  lineClassifierTool show --models DIR [--pdf-dir DIR] TAGGED\n"
             "  lineClassifierTool augment TAGGED\n"
             "  lineClassifierTool compare PDF TAGGED [PDF TAGGED...]\n";
    err().flush();
    return 2;
}

// On failure the text is left as it was, and the caller decides whether to skip the file or stop.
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
            // An option takes the next argument as its value, whatever that looks like, and a
            // repeated option keeps its last value. "--out f a.txt" gives out = f and one file,
            // a.txt. An argument with "--" at the very end has no value and lands among the files.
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
    // The back reference pairs a tag with its own closing tag, the lazy group ends at the nearest
    // one, and the dot matches line feeds so that a run can span lines.
    static const QRegularExpression run(
        u"<(title|author)>(.*?)</\\1>"_s, QRegularExpression::DotMatchesEverythingOption);
    // A tagged run: its place in the text including the tags, the text between them, and the
    // numbers of its first and last line counted from 0.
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
        // The line number is the count of line feeds before the run, and the line feeds inside it
        // give the last line.
        const qsizetype firstLine = tagged.left(match.capturedStart()).count(u'\n');
        runs.append({ match.capturedStart(), match.capturedLength(), match.captured(2),
            match.captured(1) == u"title"_s, firstLine,
            firstLine + match.captured(0).count(u'\n') });
    }
    // With no title run at all these values stay as they are, and the author runs keep their tags.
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
    // Goes from the last run to the first, because a replacement shortens the text and would shift
    // the start of the runs after it.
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
    static const QRegularExpression run(
        u"<author>(.*?)</author>"_s, QRegularExpression::DotMatchesEverythingOption);
    // A capital followed by small letters, not directly after "<" or a word character. Initials
    // such as "J." do not match and stay, as do words all in capitals.
    static const QRegularExpression word(u"(?<![<\\w])\\p{Lu}\\p{Ll}+"_s);
    static const QString consonants = u"bcdfghjklmnprstvwz"_s;
    static const QString vowels = u"aeiou"_s;
    // The generator is seeded by the caller, so the same text and seed give the same names again.
    QRandomGenerator random(seed);
    QString result;
    qsizetype done = 0;
    QRegularExpressionMatchIterator runs = run.globalMatch(tagged);
    while (runs.hasNext()) {
        const QRegularExpressionMatch match = runs.next();
        QString names = match.captured(1);
        // Matches come from the captured original while the copy is changed. This works because a
        // made-up name is exactly as long as the one it replaces, which keeps later offsets valid.
        QRegularExpressionMatchIterator words = word.globalMatch(match.captured(1));
        while (words.hasNext()) {
            const QRegularExpressionMatch name = words.next();
            QString made;
            for (qsizetype k = 0; k < name.capturedLength(); ++k) {
                // Consonants stand at even places and vowels at odd ones, so Anna could become
                // Kole.
                const QString &letters = k % 2 ? vowels : consonants;
                made += letters.at(random.bounded(int(letters.size())));
            }
            made[0] = made.at(0).toUpper();
            names.replace(name.capturedStart(), name.capturedLength(), made);
        }
        // Copies the text since the last run, opening tag included, then the new names. The
        // closing tag follows with the next stretch or with the final return.
        result += tagged.mid(done, match.capturedStart(1) - done) + names;
        done = match.capturedEnd(1);
    }
    return result + tagged.mid(done);
}

// The text of a PDF's first two pages with its format runs, read as the import reads it.
bool importedText(const QString &pdfPath, QString *text, FormatStream *formats)
{
    // The device has to stay open while the extractor reads from it, so it lives as long as this
    // function.
    QFile pdf(pdfPath);
    if (!pdf.open(QIODevice::ReadOnly))
        return false;
    PdfEngine::initialize();
    PdfTextExtractor extractor;
    extractor.setDevice(&pdf);
    QTextStream stream(text);
    const bool ok
        = extractor.extractText(&stream, 0, 2, TextExtractor::ExtractRotatedText, formats);
    stream.flush();
    return ok;
}

// Start and end of every token, as tokenize reads the text with format runs.
QVector<std::pair<int, int>> tokenPositions(const QString &text)
{
    const Tokenizer tokenizer;
    QVector<std::pair<int, int>> positions;
    int position = 0;
    while (position < text.size()) {
        int lineFeeds = 0;
        const Token token = tokenizer.readToken(text, &position, &lineFeeds);
        // A null text means that no further token was found, which ends the loop even if blanks or
        // line feeds remain.
        if (token.text.isNull())
            break;
        // After a read the position stands just behind the token, so the start is that position
        // less the token's length. A five-letter token read up to 9 gives the pair 4 and 9, the
        // end being exclusive.
        positions.append({ position - int(token.text.size()), position });
    }
    return positions;
}

// Each capitalised word of the author lines replaced by a made-up word of the same length, so
// that the format runs still fit the text.
QString withUnknownAuthorWords(const QString &text,
    const SvmMetadataExtractor::AnnotatedLines &lines,
    const QList<LineClassifier::LineType> &labels, quint32 seed)
{
    static const QString consonants = u"bcdfghjklmnprstvwz"_s;
    static const QString vowels = u"aeiou"_s;
    // The whole token has to be a capital with small letters after it, so initials, marks and
    // words such as Smith1 keep their text.
    static const QRegularExpression name(u"^\\p{Lu}\\p{Ll}+$"_s);
    QRandomGenerator random(seed);
    // Positions are indexed by token number, the same number that the lines use. The lines must
    // therefore have been cut from this very text.
    const QVector<std::pair<int, int>> positions = tokenPositions(text);
    QString result = text;
    for (int i = 0; i < labels.size() && i < lines.lines.size(); ++i) {
        if (labels.at(i) != LineClassifier::AuthorLine)
            continue;
        const TokenLine &line = lines.lines.at(i);
        for (int t = line.firstToken(); t <= line.lastToken() && t < positions.size(); ++t) {
            if (!name.match(line.tokens.at(t).text).hasMatch())
                continue;
            for (int k = positions.at(t).first; k < positions.at(t).second; ++k) {
                const QString &letters = (k - positions.at(t).first) % 2 ? vowels : consonants;
                const QChar c = letters.at(random.bounded(int(letters.size())));
                // Characters are overwritten one for one, so neither the text's length nor any
                // offset changes. For a token at 40 to 45, place 40 gets a capital consonant, 41 a
                // vowel, and so on.
                result[k] = k == positions.at(t).first ? c.toUpper() : c;
            }
        }
    }
    return result;
}

// Appends the instances of one text, labelled as given: the independent model's 40 features,
// or with an independent classifier the context model's 48.
bool appendInstances(const SvmMetadataExtractor &extractor, const LineClassifier *independent,
    const SvmMetadataExtractor::AnnotatedLines &annotated,
    const QList<LineClassifier::LineType> &labels, const QString &output)
{
    // Without an independent classifier the instances are those for the independent model. The
    // classifier made here has no model or range file and serves only to write the data.
    if (!independent) {
        const LineClassifier layout(QString(), QString(), LineClassifier::IndependentModel);
        return layout.generateDataFile(annotated.lines, annotated.lineFeatures,
            annotated.tokenFeatures, nullptr, labels, output);
    }
    // The context features are drawn from what the independent model predicts, not from the true
    // labels. The true labels go in only as the targets, so the context model trains on input that
    // contains the first model's errors.
    const QList<LineClassifier::LineType> predicted = independent->classify(
        annotated.lines, annotated.lineFeatures, annotated.tokenFeatures, nullptr);
    LineContextFeatureMap context;
    extractor.extractContextFeatures(
        &context, annotated.lineFeatures, annotated.tokenFeatures, annotated.lines, predicted);
    const LineClassifier layout(QString(), QString(), LineClassifier::ContextModel);
    return layout.generateDataFile(
        annotated.lines, annotated.lineFeatures, annotated.tokenFeatures, &context, labels, output);
}

// Training instances from the PDF as imported, labelled by its tagged text: the features come
// from the extractor's own reading of the text and format runs, whatever formatting tags the
// tagged text carries. False when the two do not cut the same tokens and lines.
int writeImportedData(const SvmMetadataExtractor &extractor, const LineClassifier *independent,
    const QString &pdfPath, const QString &tagged, const QString &output)
{
    // The result is 1 when the instances were written, 0 when writing failed, and -1 when the PDF
    // cannot be read or its lines differ from the tagged text. With -1 nothing has been written
    // yet, so the caller can fall back on the tagged text.
    QString text;
    FormatStream formats;
    if (!importedText(pdfPath, &text, &formats))
        return -1;
    const SvmMetadataExtractor::AnnotatedLines labelled = extractor.tokenize(tagged, true, nullptr);
    const SvmMetadataExtractor::AnnotatedLines imported = extractor.tokenize(text, false, &formats);
    if (labelled.lines.size() != imported.lines.size())
        return -1;
    // Equal line counts are not enough: labels are carried over by line number, so line i must
    // hold the same tokens in both readings.
    for (int i = 0; i < imported.lines.size(); ++i) {
        if (tokenLineToString(imported.lines.at(i)) != tokenLineToString(labelled.lines.at(i)))
            return -1;
    }
    if (!appendInstances(extractor, independent, imported, labelled.labels, output))
        return 0;

    // A second, shorter copy is cut at half the lines. First comes a search for the last line that
    // is labelled as title or author.
    const int cutLine = int(imported.lines.size() / 2);
    int lastLabelled = int(labelled.labels.size()) - 1;
    while (lastLabelled >= 0 && labelled.labels.at(lastLabelled) == LineClassifier::OtherLine)
        --lastLabelled;
    if (lastLabelled < 0 || cutLine < lastLabelled + 4)
        return 1;
    // The new names are as long as the old ones, so format runs and line cuts found for the
    // original text also fit the renamed one.
    const QString renamed = withUnknownAuthorWords(text, imported, labelled.labels, qHash(pdfPath));
    const int cut = imported.lines.at(cutLine).firstToken();
    const QVector<std::pair<int, int>> positions = tokenPositions(renamed);
    if (cut >= positions.size())
        return 1;
    // Cuts just before the first token of the cut line, so the line break before it stays. The
    // labels are cut to the same number of lines.
    QString shortened = renamed.left(positions.at(cut).first);
    QList<LineClassifier::LineType> shortLabels = labelled.labels.mid(0, cutLine);

    // Journals often print their name in a small bold header line above the title: the copy
    // gets its journal's name so, and learns that such a line is no title.
    FormatStream shortFormats = formats;
    // The journal name comes from a JSON file beside the PDF: "x/12.pdf" leads to "x/12.json". If
    // the file or the key is missing, the name is empty and the copy gets no header.
    QFile truth(pdfPath.chopped(4) + u".json"_s);
    const QString journal = truth.open(QIODevice::ReadOnly)
        ? QJsonDocument::fromJson(truth.readAll()).object().value(u"journal"_s).toString()
        : QString();
    // A name with a line feed of its own would add lines that have no label, so it is passed over.
    if (!journal.isEmpty() && !journal.contains(u'\n')) {
        int smallest = std::numeric_limits<int>::max();
        // Looks for the smallest size in use, for a header no larger than the rest of the text.
        // Sizes of 0 or less are ignored, and without any size there is no header.
        for (const FormatStream::FormatRange &range : std::as_const(formats.ranges)) {
            if (range.format.fontSize > 0)
                smallest = std::min(smallest, range.format.fontSize);
        }
        if (smallest != std::numeric_limits<int>::max()) {
            // Half of them broken over two lines, as in a narrow header column.
            QStringList words = journal.split(u' ');
            QList<LineClassifier::LineType> headerLabels { LineClassifier::OtherLine };
            // The hash decides which names are broken, so a given hash value leads to the same
            // choice. Shorter names stay on one line.
            if (words.size() >= 3 && qHash(journal) % 2) {
                // "Journal of Soil Science" has four words, so the break goes before the word at
                // index 2. Joining leaves a blank before the line feed, which is then removed:
                // "Journal of\nSoil Science\n". Each header line needs its own label, hence the
                // second one.
                words[int(words.size() / 2)].prepend(u'\n');
                headerLabels.append(LineClassifier::OtherLine);
            }
            const QString header = words.join(u' ').replace(u" \n"_s, u"\n"_s) + u'\n';
            // The header moves the whole text back by its length, so the format runs are built
            // anew: first the header's run from 0, then the old ones shifted by that length.
            shortFormats = FormatStream();
            shortFormats.addFormat(0, int(header.size()), { smallest, FormatStream::Bold });
            for (const FormatStream::FormatRange &range : std::as_const(formats.ranges))
                shortFormats.addFormat(
                    range.start + int(header.size()), range.length, range.format);
            shortened.prepend(header);
            shortLabels = headerLabels + shortLabels;
        }
    }
    const SvmMetadataExtractor::AnnotatedLines shortLines
        = extractor.tokenize(shortened, false, &shortFormats);
    // If the tokenizer cuts another number of lines than there are labels, the labels no longer
    // fit and the copy is dropped. The full text still counts as written.
    if (shortLines.lines.size() != shortLabels.size())
        return 1;
    return appendInstances(extractor, independent, shortLines, shortLabels, output) ? 1 : 0;
}

// The lines of a tagged text with their tagged labels; with a PDF folder, tokens and features
// come from the PDF as imported (text and formats filled for extract) when it cuts the same
// lines.
SvmMetadataExtractor::AnnotatedLines annotatedText(const SvmMetadataExtractor &extractor,
    const QString &tagged, const QString &pdfPath, QString *text, FormatStream *formats,
    bool *fromPdf)
{
    // This reading of the tagged text provides the labels in either case and is also the result
    // whenever the PDF cannot be used.
    SvmMetadataExtractor::AnnotatedLines labelled = extractor.tokenize(tagged, true, nullptr);
    *fromPdf = false;
    // When the lines turn out to differ, text and formats are already filled although the tagged
    // reading is returned. Callers therefore have to look at fromPdf before using them.
    if (pdfPath.isEmpty() || !importedText(pdfPath, text, formats))
        return labelled;
    SvmMetadataExtractor::AnnotatedLines imported = extractor.tokenize(*text, false, formats);
    if (imported.lines.size() != labelled.lines.size())
        return labelled;
    for (int i = 0; i < imported.lines.size(); ++i) {
        if (tokenLineToString(imported.lines.at(i)) != tokenLineToString(labelled.lines.at(i)))
            return labelled;
    }
    // The imported text has no label tags, so the labels are taken over line by line, which the
    // comparison above makes possible.
    imported.labels = labelled.labels;
    *fromPdf = true;
    return imported;
}

// Writes the data for the independent model, or, when an independent model is given, for the
// context model that builds on its predictions. A text is read from its PDF if possible and from
// its tags otherwise. Instances are appended, so a second run with the same output file adds to
// the first.
int writeData(const Arguments &arguments)
{
    const QString output = arguments.options.value(u"out"_s);
    if (output.isEmpty() || arguments.files.isEmpty())
        return usage();
    const SvmMetadataExtractor extractor({ arguments.options.value(u"independent-model"_s),
                                             arguments.options.value(u"independent-range"_s) },
        {});
    const QString pdfFolder = arguments.options.value(u"pdf-dir"_s);
    std::unique_ptr<LineClassifier> independent;
    if (!arguments.options.value(u"independent-model"_s).isEmpty()) {
        // The pointer stays null without the option, and that null is what makes appendInstances
        // choose the independent model's features.
        independent
            = std::make_unique<LineClassifier>(arguments.options.value(u"independent-model"_s),
                arguments.options.value(u"independent-range"_s), LineClassifier::IndependentModel);
        if (!independent->isValid())
            return 1;
    }
    int imported = 0;
    int unmatched = 0;
    int done = 0;
    int written = 0;
    for (const QString &path : arguments.files) {
        QString text;
        if (!readText(path, &text)) {
            err() << "cannot read " << path << '\n';
            // An unreadable text is skipped, while a failure to write ends the command.
            continue;
        }
        const QString tagged = keepFirstOccurrence(text);
        if (!pdfFolder.isEmpty()) {
            // Only the last suffix is replaced: "a.b.txt" belongs to "a.b.pdf" in the PDF folder.
            const QString pdf = pdfFolder + u'/' + QFileInfo(path).completeBaseName() + u".pdf"_s;
            // This inner variable holds the result code and hides the counter of the same name,
            // which counts the texts read from their tags.
            const int written
                = writeImportedData(extractor, independent.get(), pdf, tagged, output);
            if (written == 0)
                return 1;
            if (written > 0) {
                ++imported;
                ++done;
                continue;
            }
            // Counts every -1, so also a PDF that could not be opened. The text is then handled
            // below from its tags.
            ++unmatched;
        }
        if (!extractor.generateTrainingData(tagged, output)) {
            err() << "no training data written for " << path << '\n';
            return 1;
        }
        // Shorter copies, as of a text that ends early (a one-page paper, a short first page):
        // the title's relative position alone must not decide.
        const QStringList lines = tagged.split(u'\n');
        qsizetype lastTagged = lines.size() - 1;
        // Searches backwards for the last line with a closing label tag. The index ends at -1 if
        // there is none, and then no shorter copy is made.
        while (lastTagged >= 0 && !lines.at(lastTagged).contains(u"</title>"_s)
            && !lines.at(lastTagged).contains(u"</author>"_s))
            --lastTagged;
        // The list holds one cut, at half the lines; further lengths could be added beside it.
        for (const qsizetype cut : { lines.size() / 2 }) {
            if (lastTagged < 0 || cut < lastTagged + 4)
                continue;
            const QString shortened = lines.mid(0, cut).join(u'\n');
            // The path seeds the made-up names, so different texts generally get different ones.
            if (!extractor.generateTrainingData(withUnknownNames(shortened, qHash(path)), output))
                return 1;
        }
        ++written;
    }
    err() << written + done << " tagged texts appended to " << output << ", " << imported
          << " of them read from their PDFs";
    if (unmatched)
        err() << " (" << unmatched << " PDFs cut other tokens than their tagged text)";
    err() << '\n';
    // One written text is enough for success; the exit code is 1 only if there was none.
    return written + done > 0 ? 0 : 1;
}

// Turns raw instances into scaled ones in three steps whose order matters: read the data, write
// the range file from it, then scale the instances with that file.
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
    // If the file does not open, the data is not read and the error text in the message stays
    // empty.
    if (!input.open(QIODevice::ReadOnly) || !scaler.readData(&input, &error)) {
        err() << "cannot read " << input.fileName() << ' ' << error << '\n';
        return 1;
    }
    QFile range(rangePath);
    if (!range.open(QIODevice::WriteOnly | QIODevice::Truncate) || !scaler.writeRange(&range)) {
        err() << "cannot write " << rangePath << '\n';
        return 1;
    }
    // The range file must be complete on disk before the classifier below reads it, and closing
    // writes out what is still buffered.
    range.close();

    // Scaled through the classifier's own reading of the range file: training data and
    // run-time vectors go through the same arithmetic.
    const LibSvmClassifier classifier(QString(), rangePath);
    QFile scaled(scaledPath);
    if (!scaled.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        err() << "cannot write " << scaledPath << '\n';
        return 1;
    }
    // Holds the lines already written. Two instances count as duplicates when label and all values
    // agree after scaling and rounding, so raw values that differ slightly can coincide here.
    QSet<QByteArray> seen;
    int duplicates = 0;
    const QVector<LibSvmRangeScaler::Instance> instances = scaler.instances();
    for (const LibSvmRangeScaler::Instance &instance : instances) {
        // Zeros are left out (libsvm reads a missing index as 0), and values are rounded, to
        // keep the support vectors, and so the model files, short.
        QByteArray line = QByteArray::number(instance.label);
        for (int k = 0; k < scaler.featureCount(); ++k) {
            // The features are indexed from 0 and the libsvm file from 1. A value missing from the
            // instance is scaled as 0.
            const double value = classifier.scale(k + 1, instance.features.value(k, 0.0));
            const QByteArray number = QByteArray::number(value, 'g', digits);
            // Whether a value is left out depends on its scaled and rounded form, not on the raw
            // one. Label 1 with the scaled values 0.5, 0 and -1 gives the line "1 1:0.5 3:-1".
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

// Only the title and author tags go; formatting tags stay in the text, since they carry its styles
// and sizes.
QString withoutLabelTags(QString text)
{
    static const QRegularExpression labelTag(u"</?(title|author)>"_s);
    return text.remove(labelTag);
}

// Any value other than the title and author labels is shown as other.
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

// Measures trained models in two ways: by line, in a table of true against predicted labels, and
// by text, by comparing the title and names that come out of the two sets of labels. It also times
// the extraction.
int evaluate(const Arguments &arguments)
{
    const QString models = arguments.options.value(u"models"_s);
    if (models.isEmpty() || arguments.files.isEmpty())
        return usage();
    const SvmMetadataExtractor extractor(
        { models + u"/line-classifier.model"_s, models + u"/line-classifier.range"_s },
        { models + u"/context-classifier.model"_s, models + u"/context-classifier.range"_s });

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
    const QString pdfFolder = arguments.options.value(u"pdf-dir"_s);
    int readFromPdf = 0;
    qint64 tokenizeNanoseconds = 0;
    QStringList titleMisses;
    for (const QString &path : arguments.files) {
        QString text;
        if (!readText(path, &text))
            continue;
        // The same reduction to one title occurrence as in the training data, so the truth is
        // marked by the same rule.
        text = keepFirstOccurrence(text);
        const QString pdf = pdfFolder.isEmpty()
            ? QString()
            : pdfFolder + u'/' + QFileInfo(path).completeBaseName() + u".pdf"_s;
        QString importedPlain;
        FormatStream formats;
        bool fromPdf = false;
        const SvmMetadataExtractor::AnnotatedLines annotated
            = annotatedText(extractor, text, pdf, &importedPlain, &formats, &fromPdf);
        readFromPdf += fromPdf ? 1 : 0;
        const QList<LineClassifier::LineType> predicted = extractor.classifyLines(annotated);
        // Every line needs a prediction, as the loop below indexes both lists. A different count
        // is taken as a sign that the models did not load, and the check stops.
        if (predicted.size() != annotated.labels.size()) {
            err() << "models did not load from " << models << '\n';
            return 1;
        }
        ++texts;
        bool authorFound = false;
        for (int i = 0; i < predicted.size(); ++i) {
            // A missing entry starts at 0, so the table needs no setup.
            ++counts[annotated.labels.at(i)][predicted.at(i)];
            authorFound = authorFound
                || (annotated.labels.at(i) == LineClassifier::AuthorLine
                    && predicted.at(i) == LineClassifier::AuthorLine);
        }
        authorLinesFound += authorFound ? 1 : 0;
        // The truth goes through the same parsing as the prediction. A flaw in the parsing of
        // names thus affects both sides, and the comparison shows the effect of the labels alone.
        const SvmMetadataExtractor::Result truth
            = extractor.resultFromLabels(annotated, annotated.labels);
        const SvmMetadataExtractor::Result found = extractor.resultFromLabels(annotated, predicted);
        // Texts without a title in their tags do not enter the title figures, and the same holds
        // for authors below.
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
            // With no author found, value(0) gives an empty string instead of reading past the end
            // of the list.
            firstAuthorsRight += found.authors.value(0) == truth.authors.first() ? 1 : 0;
        }

        // The label tags hold the answers, so they have to be gone before extract reads the text.
        // Format runs fit only the text from the PDF and are passed only with it.
        const QString plain = fromPdf ? importedPlain : withoutLabelTags(text);
        FormatStream *plainFormats = fromPdf ? &formats : nullptr;
        QElapsedTimer timer;
        timer.start();
        const SvmMetadataExtractor::Result result = extractor.extract(plain, plainFormats);
        extractNanoseconds += timer.nsecsElapsed();
        Q_UNUSED(result);
        // Tokens and features are worked out a second time on their own, so that their share of
        // the extraction time can be reported.
        timer.start();
        const SvmMetadataExtractor::AnnotatedLines tokenized
            = extractor.tokenize(plain, false, plainFormats);
        tokenizeNanoseconds += timer.nsecsElapsed();
    }
    // Also reached when none of the files could be read; it keeps the averages below from dividing
    // by 0.
    if (texts == 0)
        return usage();

    int right = 0;
    int all = 0;
    out() << "held-out check on " << texts << " tagged texts, " << readFromPdf
          << " of them read from their PDFs as the import reads them\n";
    out() << "label   lines  recall  precision\n";
    for (int label : { int(LineClassifier::TitleLine), int(LineClassifier::AuthorLine),
             int(LineClassifier::OtherLine) }) {
        int truth = 0;
        int predictedAs = 0;
        // The column of a label sums what was predicted as it, its row sums what truly is it, and
        // the hits lie where both meet. With 10 title lines, 8 of them found, and 1 other line
        // taken for a title, recall is 80.0% and precision 8 of 9, or 88.9%.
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
        // A field width stays set for everything written after it, so it is put back to 0 after
        // each padded column.
        out() << qSetFieldWidth(6) << Qt::left << labelName(label) << qSetFieldWidth(0) << "  "
              << qSetFieldWidth(5) << Qt::right << truth << qSetFieldWidth(0) << "  "
              << QString::number(truth ? 100.0 * hits / truth : 0, 'f', 1) << "%  "
              << QString::number(predictedAs ? 100.0 * hits / predictedAs : 0, 'f', 1) << "%\n";
    }
    out() << "all lines: " << QString::number(all ? 100.0 * right / all : 0, 'f', 2) << "% right\n";
    out() << "title lines exactly right: " << titlesRight << " of " << textsWithTitle << " ("
          << QString::number(textsWithTitle ? 100.0 * titlesRight / textsWithTitle : 0, 'f', 1)
          << "%)\n";
    out() << "texts with an author line found: " << authorLinesFound << " of " << texts << '\n';
    out() << "author names (as parsed from the tagged lines) all right: " << authorsRight << " of "
          << textsWithAuthors << ", first author right: " << firstAuthorsRight << '\n';
    // Nanoseconds divided by 1e6 are milliseconds, and divided by the number of texts they give
    // the mean.
    out() << "mean extract time (both models loaded per call): "
          << QString::number(extractNanoseconds / 1e6 / texts, 'f', 2) << " ms, of which "
          << QString::number(tokenizeNanoseconds / 1e6 / texts, 'f', 2)
          << " ms tokens and features\n";
    // Shows the first 20 misses with the title that was found instead.
    for (const QString &miss : std::as_const(titleMisses).mid(0, 20))
        out() << "  title miss " << miss << '\n';
    return 0;
}

// Whether a tagged text tokenizes as the import reads its PDF: same tokens, styles and sizes.
int compare(const Arguments &arguments)
{
    // The files are read as pairs, a PDF followed by its tagged text, so an odd number cannot be
    // right.
    if (arguments.files.size() % 2 != 0 || arguments.files.isEmpty())
        return usage();
    PdfEngine::initialize();
    const Tokenizer tokenizer;
    int same = 0;
    for (int f = 0; f < arguments.files.size(); f += 2) {
        QFile pdf(arguments.files.at(f));
        QString tagged;
        if (!pdf.open(QIODevice::ReadOnly) || !readText(arguments.files.at(f + 1), &tagged))
            return usage();
        PdfTextExtractor extractor;
        extractor.setDevice(&pdf);
        QString text;
        QTextStream stream(&text);
        FormatStream formats;
        extractor.extractText(&stream, 0, 2, TextExtractor::ExtractRotatedText, &formats);
        stream.flush();
        const QVector<Token> imported = tokenizer.tokenize(text, &formats);
        QVector<Token> trained = tokenizer.tokenize(tagged, nullptr);
        // Tag tokens exist only on the tagged side and would shift every token after them.
        tokenizer.stripTagTokens(&trained);
        int differences = 0;
        // Runs to the end of the longer list. Past the end of the shorter one value gives a
        // default token, so surplus tokens show up as differences.
        for (qsizetype i = 0; i < std::max(imported.size(), trained.size()); ++i) {
            const Token a = imported.value(i);
            const Token b = trained.value(i);
            // Sizes have to be exactly equal here, with no tolerance. Of the layout only the start
            // of a new line is compared.
            if (a.text != b.text || a.format != b.format || a.relativeSize != b.relativeSize
                || (a.layout & Token::NewLine) != (b.layout & Token::NewLine)) {
                // Prints the first five differences of a text and goes on counting, since one
                // missing token can make all later ones differ.
                if (differences < 5) {
                    err() << arguments.files.at(f) << " token " << i << ": \"" << a.text << "\" "
                          << int(a.format) << ' ' << a.relativeSize << " / \"" << b.text << "\" "
                          << int(b.format) << ' ' << b.relativeSize << '\n';
                }
                ++differences;
            }
        }
        same += differences == 0 ? 1 : 0;
    }
    out() << same << " of " << arguments.files.size() / 2 << " texts tokenize alike\n";
    // Differences do not change the exit code; they show only in the output.
    return 0;
}

// The text as trained: one title occurrence, and the shortened copy with made-up names.
int augment(const Arguments &arguments)
{
    QString text;
    if (arguments.files.size() != 1 || !readText(arguments.files.first(), &text))
        return usage();
    const QString tagged = keepFirstOccurrence(text);
    // The section's end is inclusive: 41 lines have 40 line feeds, so fields 0 to 19 are shown,
    // the first 20 lines. With one line feed or none the end is -1, which stands for the last
    // field, and the whole text is shown. The seed is the path, as in writeData.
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
        { models + u"/line-classifier.model"_s, models + u"/line-classifier.range"_s },
        { models + u"/context-classifier.model"_s, models + u"/context-classifier.range"_s });
    QString text;
    if (!readText(arguments.files.first(), &text))
        return 1;
    text = keepFirstOccurrence(text);
    const QString pdfFolder = arguments.options.value(u"pdf-dir"_s);
    const QString pdf = pdfFolder.isEmpty()
        ? QString()
        : pdfFolder + u'/' + QFileInfo(arguments.files.first()).completeBaseName() + u".pdf"_s;
    QString imported;
    FormatStream formats;
    bool fromPdf = false;
    const SvmMetadataExtractor::AnnotatedLines annotated
        = annotatedText(extractor, text, pdf, &imported, &formats, &fromPdf);
    // Labels come from both models here, as in evaluate, so a line marked below is one that
    // evaluate counts as wrong.
    const QList<LineClassifier::LineType> predicted = extractor.classifyLines(annotated);
    out() << (fromPdf ? "read from the PDF\n" : "read from the tagged text\n");
    // Stops at the shorter of the two lists, so without predictions no line is printed.
    for (int i = 0; i < annotated.lines.size() && i < predicted.size(); ++i) {
        // An exclamation mark shows a line whose prediction differs from its tag. The first label
        // is the tagged one, the second the predicted one; after them come the relative font size
        // and up to 90 characters of the line.
        out() << (annotated.labels.at(i) == predicted.at(i) ? "  " : "! ") << qSetFieldWidth(7)
              << Qt::left << labelName(annotated.labels.at(i)) << labelName(predicted.at(i))
              << qSetFieldWidth(0)
              << QString::number(
                     annotated.lineFeatures.value(i, FeatureEnum::Line_RelativeFontSize), 'f', 2)
              << ' ' << tokenLineToString(annotated.lines.at(i)).left(90) << '\n';
    }
    // Uses the predicted labels, so this is the title and the names that the models lead to, not
    // those of the tags.
    const SvmMetadataExtractor::Result found = extractor.resultFromLabels(annotated, predicted);
    out() << "title: " << found.title << "\nauthors: " << found.authors.join(u"; "_s) << '\n';
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // Drops the program name. What then comes first is the command, and the rest is parsed as
    // options and files.
    QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString command = arguments.takeFirst();
    const Arguments parsed = Arguments::parse(arguments);
    // Stays 2 for an unknown command, the same code that usage returns.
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
    else if (command == u"compare"_s)
        result = compare(parsed);
    else
        usage();
    // Both streams are flushed here, after the command and before the exit code is returned, so
    // that buffered output is not held back.
    out().flush();
    err().flush();
    return result;
}
