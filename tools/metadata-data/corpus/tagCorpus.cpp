// Writes the tagged training text of every generated paper: the text of its first two pages,
// read as the metadata extraction reads it, with inline formatting tags and title and author
// label tags around the runs that spell the paper's known title and authors.
//
//     tagCorpus <folder of NAME.pdf with NAME.json> <output folder>
//     tagCorpus --text <pdf>      (prints the text that would be tagged)
//
// Papers that cannot be tagged are listed with the reason and get no output file. Every tagged
// text is also checked against the line tokenizer: without its tags it must give the tokens,
// styles and layout that the text with its format runs gives; a paper that does not is listed.

#include "CorpusTagger.h"

#include <new-metadata-extraction/Tokenizer.h>
#include <textExtraction/FormatStream.h>
#include <textExtraction/PdfEngine.h>
#include <textExtraction/PdfTextExtractor.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

void printLine(FILE *stream, const QString &line)
{
    const QByteArray bytes = (line + u'\n').toUtf8();
    fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// Empty title when the truth file cannot be read.
std::pair<QString, QList<CorpusTagger::Author>> readTruth(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject truth = QJsonDocument::fromJson(file.readAll()).object();
    QList<CorpusTagger::Author> authors;
    const QJsonArray list = truth.value(u"authors"_s).toArray();
    for (const QJsonValue &author : list) {
        authors.append({ author[u"given"_s].toString(), author[u"surname"_s].toString() });
    }
    return { truth.value(u"title"_s).toString(), authors };
}

// Empty when the tagged text, read without formats and stripped of its label tags, gives the
// tokens that the text gives with its format runs; else the first difference.
QString compareTokens(const QString &text, FormatStream *formats, const QString &tagged)
{
    const Tokenizer tokenizer;
    const QVector<Token> expected = tokenizer.tokenize(text, formats);
    QVector<Token> got = tokenizer.tokenize(tagged, nullptr);
    tokenizer.stripTagTokens(&got);
    if (got.size() != expected.size())
        return u"%1 tokens instead of %2"_s.arg(got.size()).arg(expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        const Token &a = expected.at(i);
        const Token &b = got.at(i);
        // The label tags count among the sizes of a tagged text, so relative sizes may
        // differ a little.
        if (a.text != b.text || a.format != b.format || a.layout != b.layout
            || std::abs(a.relativeSize - b.relativeSize) > 0.05f) {
            return u"token %1 \"%2\" differs (format %3/%4, layout %5/%6, size %7/%8)"_s.arg(i)
                .arg(a.text)
                .arg(int(a.format))
                .arg(int(b.format))
                .arg(a.layout)
                .arg(b.layout)
                .arg(a.relativeSize)
                .arg(b.relativeSize);
        }
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 3 && arguments.at(1) == u"--text"_s) {
        // The text of one paper as the tagger sees it, without tags.
        PdfEngine::initialize();
        QFile file(arguments.at(2));
        PdfTextExtractor extractor;
        if (file.open(QIODevice::ReadOnly))
            extractor.setDevice(&file);
        QString text;
        QTextStream stream(&text);
        extractor.extractText(&stream, 0, 2, TextExtractor::ExtractRotatedText, nullptr);
        stream.flush();
        printLine(stdout, text);
        return text.isEmpty() ? 1 : 0;
    }
    if (arguments.size() != 3) {
        printLine(stderr,
            u"usage: tagCorpus <folder of papers> <output folder> | tagCorpus --text <pdf>"_s);
        return 2;
    }
    const QDir input(arguments.at(1));
    const QDir output(arguments.at(2));
    if (!QDir().mkpath(output.path())) {
        printLine(stderr, u"cannot create %1"_s.arg(output.path()));
        return 1;
    }
    PdfEngine::initialize();

    const QStringList papers = input.entryList({ u"*.pdf"_s }, QDir::Files, QDir::Name);
    int written = 0;
    int failed = 0;
    for (const QString &paper : papers) {
        const QString base = paper.chopped(4);
        const QString target = output.filePath(base + u".txt"_s);
        QFile::remove(target);
        const auto [title, authors] = readTruth(input.filePath(base + u".json"_s));
        QString problem;
        if (title.isEmpty()) {
            problem = u"no truth file"_s;
        } else {
            QFile file(input.filePath(paper));
            PdfTextExtractor extractor;
            QString text;
            FormatStream formats;
            if (file.open(QIODevice::ReadOnly))
                extractor.setDevice(&file);
            QTextStream stream(&text);
            if (extractor.pageCount() == 0
                || !extractor.extractText(
                    &stream, 0, 2, TextExtractor::ExtractRotatedText, &formats)) {
                problem = u"no text"_s;
            } else {
                stream.flush();
                CorpusTagger tagger(title, authors);
                const QString tagged = tagger.tag(text, &formats);
                if (tagged.isEmpty()) {
                    problem = tagger.problems().join(u"; "_s);
                } else if (const QString difference = compareTokens(text, &formats, tagged);
                           !difference.isEmpty()) {
                    problem = u"tokens of the tagged text differ: "_s + difference;

                } else {
                    QFile out(target);
                    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
                        || out.write(tagged.toUtf8()) < 0) {
                        problem = u"cannot write %1"_s.arg(target);
                    }
                }
            }
        }
        if (problem.isEmpty()) {
            ++written;
        } else {
            ++failed;
            printLine(stderr, u"%1: %2"_s.arg(paper, problem));
        }
    }
    printLine(stdout,
        u"%1 tagged texts written to %2, %3 papers not tagged"_s.arg(written)
            .arg(output.path())
            .arg(failed));
    return 0;
}
