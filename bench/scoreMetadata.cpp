// Scores the metadata extraction on the generated test papers: imports every PDF of a folder
// through the PDF import plug-in, as an import job does, and compares the document with the
// paper's truth file (NAME.json beside NAME.pdf, see tools/metadata-data/corpus). Prints the
// misses (file, field, expected, got), then for each field the share of papers it got right,
// and as a baseline how often the PDF's own Info title is right. A DOI, journal, volume, issue,
// pages or keywords given for a paper that prints none (a cited work's, a date of the page's)
// counts as a miss of its own.

#include "BenchUtils.h"

#include <importExport/ImportJob.h>
#include <importExport/MetadataExtractor.h>
#include <importExport/PdfImportPlugin.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Whitespace collapsed, case folded, dashes and quotes of every kind made plain, ligatures
// spelled out: differences no reader would call a different title.
QString normalizedTitle(const QString &title)
{
    QString text = title;
    static const QRegularExpression dashes(u"[\u2010\u2011\u2012\u2013\u2014\u2015\u2212]"_s);
    static const QRegularExpression singleQuotes(u"[\u2018\u2019\u201A\u201B\u2032`]"_s);
    static const QRegularExpression doubleQuotes(u"[\u201C\u201D\u201E\u201F\u2033]"_s);
    static const QRegularExpression space(u"\\s+"_s);
    text.replace(dashes, u"-"_s).replace(singleQuotes, u"'"_s).replace(doubleQuotes, u"\""_s);
    text = text.normalized(QString::NormalizationForm_KC);
    return text.replace(space, u" "_s).trimmed().toCaseFolded();
}

// The title but for blanks before closing punctuation and after opening brackets, which a
// title joined from tokens may have: counted apart, to tell that fault from the others.
QString titleWithoutPunctuationBlanks(const QString &title)
{
    static const QRegularExpression before(u"\\s+([:;,.?!)\\]])"_s);
    static const QRegularExpression after(u"([(\\[])\\s+"_s);
    QString text = normalizedTitle(title);
    return text.replace(before, u"\\1"_s).replace(after, u"\\1"_s);
}

// Letters and digits only, case folded, accents dropped: a surname or journal name composed
// with separate accents, or printed in capitals, is still the same name.
QString letterKey(const QString &text)
{
    QString key;
    const QString decomposed = text.normalized(QString::NormalizationForm_KD).toCaseFolded();
    for (const QChar c : decomposed) {
        if (c.isLetterOrNumber())
            key.append(c);
    }
    return key;
}

QString journalKey(const QString &name)
{
    QString text = name;
    static const QRegularExpression ampersand(u"\\s*&\\s*"_s);
    return letterKey(text.replace(ampersand, u" and "_s));
}

QString normalizedPages(const QString &pages)
{
    QString text = pages;
    static const QRegularExpression dash(u"\\s*[-\u2010-\u2015\u2212]+\\s*"_s);
    return text.replace(dash, u"-"_s).trimmed();
}

// The kinds of difference between a value the import gives and the truth as written that the
// folds above let pass. Each fold takes away one kind; a value differs in a kind when the two
// still differ with every fold applied but that one.
enum class PrintedDifference { Case, Accents, OddCharacter, QuotesDashes, Punctuation, Blanks };
constexpr PrintedDifference printedDifferences[] = { PrintedDifference::Case,
    PrintedDifference::Accents, PrintedDifference::OddCharacter, PrintedDifference::QuotesDashes,
    PrintedDifference::Punctuation, PrintedDifference::Blanks };

const QString initialsWithoutStops = u"initials without full stops"_s;

QString differenceName(PrintedDifference kind)
{
    switch (kind) {
    case PrintedDifference::Case:
        return u"case"_s;
    case PrintedDifference::Accents:
        return u"accents"_s;
    case PrintedDifference::OddCharacter:
        return u"ligature or odd character"_s;
    case PrintedDifference::QuotesDashes:
        return u"quotes/dashes"_s;
    case PrintedDifference::Punctuation:
        return u"other punctuation"_s;
    case PrintedDifference::Blanks:
        return u"blanks"_s;
    }
    return {};
}

bool isQuoteOrDash(QChar c)
{
    static const QString marks = u"-'\"`\u00B4\u2010\u2011\u2012\u2013\u2014\u2015\u2212"
                                 "\u2018\u2019\u201A\u201B\u2032\u201C\u201D\u201E\u201F\u2033"_s;
    return marks.contains(c);
}

// Ligatures and compatibility forms spelled out (blanks left as they are, for their own fold);
// soft hyphens, private-use, control and format characters and replacement marks dropped.
QString withoutOddCharacters(const QString &text)
{
    QString out;
    QString run;
    auto flush = [&] {
        out += run.normalized(QString::NormalizationForm_KC);
        run.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace()) {
            flush();
            out += c;
            continue;
        }
        const QChar::Category category = c.category();
        if (category == QChar::Other_Format || category == QChar::Other_PrivateUse
            || category == QChar::Other_Control || category == QChar::Other_Surrogate
            || c == QChar::ReplacementCharacter)
            continue;
        run += c;
    }
    flush();
    return out;
}

QString foldedFor(const QString &text, PrintedDifference kept)
{
    QString value = text;
    if (kept != PrintedDifference::OddCharacter)
        value = withoutOddCharacters(value);
    if (kept != PrintedDifference::QuotesDashes)
        value.removeIf(isQuoteOrDash);
    if (kept != PrintedDifference::Punctuation) {
        value.replace(u'&', u" and "_s);
        value.removeIf([](QChar c) { return (c.isPunct() || c.isSymbol()) && !isQuoteOrDash(c); });
    }
    if (kept != PrintedDifference::Blanks)
        value.removeIf([](QChar c) { return c.isSpace(); });
    if (kept != PrintedDifference::Accents) {
        value = value.normalized(QString::NormalizationForm_D);
        value.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
        value = value.normalized(QString::NormalizationForm_C);
    }
    if (kept != PrintedDifference::Case)
        value = value.toCaseFolded();
    return value;
}

// The kinds in which a value right once folded differs from the truth as written; "other"
// where none of them alone tells the two apart.
QStringList printedDifferencesOf(const QString &got, const QString &expected)
{
    QStringList kinds;
    for (const PrintedDifference kind : printedDifferences) {
        if (foldedFor(got, kind) != foldedFor(expected, kind))
            kinds.append(differenceName(kind));
    }
    if (kinds.isEmpty())
        kinds.append(u"other"_s);
    return kinds;
}

struct Score
{
    QString name;
    int right = 0;
    int total = 0;
};

struct Miss
{
    QString file;
    QString field;
    QString expected;
    QString got;
};

// A value counted right once folded that differs from the truth as written.
struct PrintedMiss
{
    QString file;
    QString field;
    QStringList kinds;
    QString expected;
    QString got;
};

QString percent(int right, int total)
{
    return total == 0 ? u"  n/a"_s : u"%1%"_s.arg(100.0 * right / total, 5, 'f', 1);
}

Document::Pointer importPdf(PdfImportPlugin *plugin, const QString &path)
{
    ImportJob job(plugin, new QFile(path), QUrl::fromLocalFile(path)); // the job owns the file
    job.setFriendlyName(QFileInfo(path).baseName());
    QSignalSpy completed(&job, &ImportJob::importCompleted);
    job.run();
    if (completed.isEmpty())
        return {};
    return completed.first().at(0).value<QList<Document::Pointer>>().value(0);
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication application(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QStandardPaths::setTestModeEnabled(true);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Scores the metadata extraction on generated papers"_s);
    parser.addHelpOption();
    const QCommandLineOption quietOption(u"summary-only"_s, u"Leave out the list of misses."_s);
    const QCommandLineOption limitOption(
        u"limit"_s, u"At most this many papers."_s, u"N"_s, u"100000"_s);
    const QCommandLineOption layoutOption(u"by-layout"_s, u"Also score each layout apart."_s);
    const QCommandLineOption asPrintedOption(u"as-printed"_s,
        u"Also list the titles, authors' names, journals and keywords that are right once "
        "folded but differ from the truth as written, with the kind of difference, and count "
        "them by kind."_s);
    parser.addOption(quietOption);
    parser.addOption(asPrintedOption);
    parser.addOption(layoutOption);
    parser.addOption(limitOption);
    parser.addPositionalArgument(u"folder"_s,
        u"Folder of NAME.pdf with NAME.json (default "
        "the corpus's test folder)"_s);
    parser.process(application);
    const QString folder
        = parser.positionalArguments().value(0, BenchUtils::corpusFolder() + u"/test"_s);

    QStringList papers = QDir(folder).entryList({ u"*.json"_s }, QDir::Files, QDir::Name);
    papers.resize(std::min(papers.size(), qsizetype(parser.value(limitOption).toInt())));
    if (papers.isEmpty()) {
        BenchUtils::printLine(u"no truth files (*.json) in %1"_s.arg(folder));
        return 1;
    }
    Document::registerMetaTypes();
    qRegisterMetaType<QList<Document::Pointer>>("QList<Document::Pointer>");

    enum {
        Title,
        Surname,
        AllAuthors,
        Year,
        Doi,
        SpuriousDoi,
        Journal,
        SpuriousJournal,
        Volume,
        SpuriousVolume,
        Issue,
        SpuriousIssue,
        Pages,
        SpuriousPages,
        Keywords,
        WholeKeywords,
        SpuriousKeywords,
        InfoTitle,
        FieldCount
    };
    Score scores[FieldCount] = { { u"title exactly right"_s }, { u"first author's surname"_s },
        { u"all authors exactly right"_s }, { u"year"_s }, { u"DOI (where printed)"_s },
        { u"no DOI given where none is printed"_s }, { u"journal (where printed)"_s },
        { u"no journal given where none is printed"_s }, { u"volume (where printed)"_s },
        { u"no volume given where none is printed"_s }, { u"issue (where printed)"_s },
        { u"no issue given where none is printed"_s }, { u"pages (where printed)"_s },
        { u"no pages given where none are printed"_s },
        { u"keywords: none but the printed ones"_s },
        { u"keywords: every printed one, whole"_s },
        { u"no keywords given where none are printed"_s },
        { u"baseline: PDF Info title exactly right"_s } };
    // The same scores for each layout of the truth files, in the order first met.
    QStringList layouts;
    QHash<QString, QVector<Score>> layoutScores;
    QList<Miss> misses;
    QList<PrintedMiss> printedMisses;
    int titlesRightButForBlanks = 0;
    PdfImportPlugin plugin;
    QElapsedTimer timer;
    qint64 importNanoseconds = 0;
    int imported = 0;

    for (const QString &name : std::as_const(papers)) {
        QFile truthFile(QDir(folder).filePath(name));
        if (!truthFile.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject truth = QJsonDocument::fromJson(truthFile.readAll()).object();
        const QString pdf = QDir(folder).filePath(truth.value(u"file"_s).toString());
        const QString file = QFileInfo(pdf).fileName();
        timer.start();
        const Document::Pointer document = importPdf(&plugin, pdf);
        importNanoseconds += timer.nsecsElapsed();
        if (document)
            ++imported;

        const QString layout = truth.value(u"layout"_s).toString();
        if (!layoutScores.contains(layout)) {
            layouts.append(layout);
            layoutScores.insert(layout, QVector<Score>(FieldCount));
        }
        QVector<Score> &byLayout = layoutScores[layout];
        auto judge = [&](int field, bool right, const QString &expected, const QString &got) {
            ++scores[field].total;
            ++byLayout[field].total;
            if (right) {
                ++scores[field].right;
                ++byLayout[field].right;
            } else if (field != InfoTitle) {
                misses.append({ file, scores[field].name, expected, got });
            }
        };
        auto text = [&](Document::Field field) {
            return document ? document->fieldValue<QString>(field).simplified() : QString();
        };
        // Only for values already judged right.
        auto comparePrinted
            = [&](const QString &field, const QString &expected, const QString &got) {
                  if (got != expected)
                      printedMisses.append(
                          { file, field, printedDifferencesOf(got, expected), expected, got });
              };

        const QString title = truth.value(u"title"_s).toString();
        const bool titleRight
            = normalizedTitle(text(Document::TitleField)) == normalizedTitle(title);
        judge(Title, titleRight, title, text(Document::TitleField));
        if (titleRight)
            comparePrinted(u"title"_s, title, text(Document::TitleField));
        if (!titleRight
            && titleWithoutPunctuationBlanks(text(Document::TitleField))
                == titleWithoutPunctuationBlanks(title)) {
            ++titlesRightButForBlanks;
        }

        const QJsonArray authors = truth.value(u"authors"_s).toArray();
        const QString surname = authors.first()[u"surname"_s].toString();
        const QList<QStringList> gotAuthors = document ? document->authors() : QList<QStringList>();
        const QString gotSurname = gotAuthors.isEmpty()
            ? QString()
            : gotAuthors.first().value(gotAuthors.first().size() - 1);
        judge(Surname, !gotSurname.isEmpty() && letterKey(gotSurname) == letterKey(surname),
            surname, gotSurname);

        // Every author in order with no one left out or added; a name counts as right when its
        // letters are, wherever the extraction put the line between given name and surname.
        auto fullNameKey = [](const QStringList &parts) { return letterKey(parts.join(u' ')); };
        QStringList expectedNames;
        for (const QJsonValue &author : authors) {
            expectedNames.append(fullNameKey(
                { author[u"given"_s].toString(), author[u"surname"_s].toString() }));
        }
        QStringList gotNames;
        for (const QStringList &author : gotAuthors)
            gotNames.append(fullNameKey(author));
        auto readable = [](const QList<QStringList> &names) {
            QStringList out;
            for (const QStringList &name : names)
                out.append(name.join(u' '));
            return out.join(u"; "_s);
        };
        QList<QStringList> expectedAuthors;
        for (const QJsonValue &author : authors)
            expectedAuthors.append({ author[u"given"_s].toString(), author[u"surname"_s].toString() });
        judge(AllAuthors, gotNames == expectedNames, readable(expectedAuthors), readable(gotAuthors));
        // Each author right once folded, in the place the truth has them: given name and
        // surname apart where the line between them is where the truth puts it.
        for (qsizetype i = 0; i < std::min(gotNames.size(), expectedNames.size()); ++i) {
            if (gotNames.at(i) != expectedNames.at(i))
                continue;
            const QStringList &got = gotAuthors.at(i);
            const QString gotGiven = got.mid(0, got.size() - 1).join(u' ');
            const QString gotFamily = got.value(got.size() - 1);
            const QStringList &expected = expectedAuthors.at(i);
            if (letterKey(gotGiven) == letterKey(expected.at(0))) {
                // The name parts hold initials without their full stops: counted apart.
                static const QRegularExpression initialStop(
                    u"\\b(\\w)\\."_s, QRegularExpression::UseUnicodePropertiesOption);
                QString expectedGiven = expected.at(0);
                expectedGiven.replace(initialStop, u"\\1"_s);
                if (gotGiven != expected.at(0)) {
                    QStringList kinds;
                    if (gotGiven != expectedGiven)
                        kinds = printedDifferencesOf(gotGiven, expectedGiven);
                    if (expectedGiven != expected.at(0))
                        kinds.append(initialsWithoutStops);
                    printedMisses.append(
                        { file, u"author's given name"_s, kinds, expected.at(0), gotGiven });
                }
                comparePrinted(u"author's surname"_s, expected.at(1), gotFamily);
            } else {
                comparePrinted(u"author's name"_s, expected.join(u' '), got.join(u' '));
            }
        }

        const int year = truth.value(u"year"_s).toInt();
        const int gotYear = document ? document->year() : 0;
        judge(Year, gotYear == year, QString::number(year),
            gotYear ? QString::number(gotYear) : QString());

        const QString doi = truth.value(u"doi"_s).toString();
        const QString gotDoi = text(Document::DoiField);
        const bool doiRight = gotDoi.compare(doi, Qt::CaseInsensitive) == 0;
        if (truth.value(u"doiPrinted"_s).toBool())
            judge(Doi, doiRight, doi, gotDoi);
        else
            judge(SpuriousDoi, gotDoi.isEmpty() || doiRight, u"-"_s, gotDoi);

        const QString journal = truth.value(u"journal"_s).toString();
        const QString abbreviation = truth.value(u"journalAbbreviation"_s).toString();
        const QString gotJournal = journalKey(text(Document::PublicationField));
        const bool journalRight = !gotJournal.isEmpty()
            && (gotJournal == journalKey(journal)
                || (!abbreviation.isEmpty() && gotJournal == journalKey(abbreviation)));
        // The truth files of older sets say nothing of it: their papers all print the journal.
        if (truth.value(u"journalPrinted"_s).toBool(true))
            judge(Journal, journalRight, journal, text(Document::PublicationField));
        else
            judge(SpuriousJournal, gotJournal.isEmpty() || journalRight, u"-"_s,
                text(Document::PublicationField));
        if (journalRight) {
            comparePrinted(u"journal"_s, gotJournal == journalKey(journal) ? journal : abbreviation,
                text(Document::PublicationField));
        }

        // Truth files of older sets say nothing of it: their papers print every field. Where the
        // truth cannot tell that a field is printed, the paper's own value is no spurious one.
        auto judgePrinted = [&](int field, int spurious, const char *printedKey,
                                const QString &expected, const QString &got) {
            if (truth.value(QLatin1String(printedKey)).toBool(true))
                judge(field, got == expected, expected, got);
            else
                judge(spurious, got.isEmpty() || got == expected, u"-"_s, got);
        };
        judgePrinted(Volume, SpuriousVolume, "volumePrinted", truth.value(u"volume"_s).toString(),
            text(Document::VolumeField));
        judgePrinted(Issue, SpuriousIssue, "issuePrinted", truth.value(u"issue"_s).toString(),
            text(Document::IssueField));
        judgePrinted(Pages, SpuriousPages, "pagesPrinted",
            normalizedPages(truth.value(u"pages"_s).toString()),
            normalizedPages(text(Document::PagesField)));

        // A keyword is right when its letters are among those of the printed keywords, however
        // the line was split; a date or a note of the page is not.
        if (truth.contains(u"keywords"_s)) {
            const QStringList gotKeywords = document ? document->keywords() : QStringList();
            QStringList truthKeywords;
            for (const QJsonValue &keyword : truth.value(u"keywords"_s).toArray())
                truthKeywords.append(keyword.toString());
            if (truth.value(u"keywordsPrinted"_s).toBool()) {
                const QString printed = letterKey(truthKeywords.join(u' '));
                QStringList wrong;
                for (const QString &keyword : gotKeywords) {
                    if (!printed.contains(letterKey(keyword)))
                        wrong.append(keyword);
                }
                judge(Keywords, wrong.isEmpty(), truthKeywords.join(u"; "_s), wrong.join(u"; "_s));
                // Each printed keyword comes as one keyword: none lost, none cut in two.
                QSet<QString> got;
                for (const QString &keyword : gotKeywords)
                    got.insert(letterKey(keyword));
                QStringList missing;
                for (const QString &keyword : std::as_const(truthKeywords)) {
                    if (!got.contains(letterKey(keyword)))
                        missing.append(keyword);
                }
                judge(WholeKeywords, missing.isEmpty(), truthKeywords.join(u"; "_s),
                    gotKeywords.join(u"; "_s));
                for (const QString &keyword : gotKeywords) {
                    for (const QString &printedKeyword : std::as_const(truthKeywords)) {
                        if (letterKey(printedKeyword) == letterKey(keyword)) {
                            comparePrinted(u"keyword"_s, printedKeyword, keyword);
                            break;
                        }
                    }
                }
            } else {
                judge(SpuriousKeywords, gotKeywords.isEmpty(), u"-"_s, gotKeywords.join(u"; "_s));
            }
        }

        judge(InfoTitle,
            normalizedTitle(truth.value(u"pdfInfoTitle"_s).toString()) == normalizedTitle(title),
            title, truth.value(u"pdfInfoTitle"_s).toString());
    }
    MetadataExtractor::deleteKnowledgeBase();

    if (!parser.isSet(quietOption)) {
        BenchUtils::printLine(u"misses (file | field | expected | got):"_s);
        for (const Miss &miss : std::as_const(misses)) {
            BenchUtils::printLine(u"  %1 | %2 | %3 | %4"_s.arg(
                miss.file, miss.field, miss.expected, miss.got.isEmpty() ? u"-"_s : miss.got));
        }
        BenchUtils::printLine(QString());
        if (parser.isSet(asPrintedOption)) {
            BenchUtils::printLine(
                u"right once folded, not as written (file | field | kinds | expected | got):"_s);
            for (const PrintedMiss &miss : std::as_const(printedMisses)) {
                BenchUtils::printLine(u"  %1 | %2 | %3 | %4 | %5"_s.arg(
                    miss.file, miss.field, miss.kinds.join(u", "_s), miss.expected, miss.got));
            }
            BenchUtils::printLine(QString());
        }
    }
    BenchUtils::printLine(
        u"%1 papers from %2, %3 imported as documents, %4 ms per paper"_s.arg(papers.size())
            .arg(folder)
            .arg(imported)
            .arg(double(importNanoseconds) / 1e6 / double(papers.size()), 0, 'f', 1));
    for (const Score &score : scores) {
        BenchUtils::printLine(u"%1  %2 / %3  %4"_s.arg(percent(score.right, score.total))
                                  .arg(score.right, 4)
                                  .arg(score.total, 4)
                                  .arg(score.name));
    }
    BenchUtils::printLine(u"(%1 further titles are right but for blanks before punctuation)"_s.arg(
        titlesRightButForBlanks));
    if (parser.isSet(asPrintedOption)) {
        // Each value counts once for every kind in which it differs.
        QStringList fields;
        QHash<QString, QHash<QString, int>> counts;
        for (const PrintedMiss &miss : std::as_const(printedMisses)) {
            if (!fields.contains(miss.field))
                fields.append(miss.field);
            for (const QString &kind : miss.kinds)
                ++counts[kind][miss.field];
        }
        BenchUtils::printLine(u"%1 values right once folded differ from the truth as written; "
                              "by kind:"_s.arg(printedMisses.size()));
        QStringList kinds;
        for (const PrintedDifference kind : printedDifferences)
            kinds.append(differenceName(kind));
        kinds.append(u"other"_s);
        kinds.append(initialsWithoutStops);
        for (const QString &kind : std::as_const(kinds)) {
            const QHash<QString, int> byField = counts.value(kind);
            int total = 0;
            QStringList parts;
            for (const QString &field : std::as_const(fields)) {
                if (byField.value(field) > 0) {
                    total += byField.value(field);
                    parts.append(u"%1 %2"_s.arg(field).arg(byField.value(field)));
                }
            }
            BenchUtils::printLine(u"  %1  %2%3"_s.arg(total, 5).arg(kind).arg(
                parts.isEmpty() ? QString() : u" ("_s + parts.join(u", "_s) + u')'));
        }
    }
    if (parser.isSet(layoutOption)) {
        BenchUtils::printLine(u"by layout: papers, title, surname, all authors, year, DOI, "
                              "no spurious DOI, journal, no spurious journal, no spurious "
                              "volume, issue, pages"_s);
        for (const QString &layout : std::as_const(layouts)) {
            const QVector<Score> &byLayout = layoutScores.value(layout);
            QString line = u"%1 %2"_s.arg(layout, -20).arg(byLayout[Title].total, 4);
            for (const int field :
                { Title, Surname, AllAuthors, Year, Doi, SpuriousDoi, Journal, SpuriousJournal,
                    SpuriousVolume, SpuriousIssue, SpuriousPages })
                line += u"  "_s + percent(byLayout[field].right, byLayout[field].total);
            BenchUtils::printLine(line);
        }
    }
    return 0;
}
