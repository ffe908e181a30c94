// Renders real references in every installed CSL style, independent and dependent, the way the
// program's user meets them: the style selected in the registry, each document formatted for
// the citations view, and the documents' bibliography for Copy As, both as the clipboard's HTML
// and plain text. Reports, per style, what a user would see as a fault: a style that cannot be
// selected, a dependent style whose parent is missing, a run that fails or never ends, an empty
// reference, markup, entities or TeX shown as text, a numbering placeholder left in. Over all
// styles it counts how often each field the records hold reaches the output, so that a field
// lost on the way to the processor shows as one that (almost) no style prints.
//
// Dependent styles sharing their rules and language with a style already rendered give the
// same references: they are counted with it unless --every renders each of them.
#include "BenchUtils.h"

#include <citationFormat/CitationsDocumentsModel.h>
#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <importExport/BibtexImportPlugin.h>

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
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Reads references from a .bib file, takes from each the values a reader should find in its
// citation, and sends all of them through one style after another. The style registry answers by
// signal or through its cache, so run() turns the event loop in waitFor() until the answers are
// there or time is up. The texts are then checked for faults and, for independent styles, searched
// for the expected values. Results are kept by rules file and locale, so styles sharing both can
// take them over. Only after run() has returned does main() release the engine's kept pages.
const QString defaultBib = u"/usr/share/texlive/texmf-dist/bibtex/bib/biblatex/biblatex/"
                           "biblatex-examples.bib"_s;

// Letters and digits only, case folded: a style may change the case and punctuation.
QString folded(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Composing first matters: a letter followed by a separate accent becomes one letter where
    // Unicode has one, while a lone combining mark is no letter and would be dropped. "Vol. 12-B"
    // becomes "vol12b".
    for (const QChar c : text.normalized(QString::NormalizationForm_C)) {
        if (c.isLetterOrNumber())
            out.append(c.toCaseFolded());
    }
    return out;
}

// One expected value, already folded, under the name its field has in the statistics. It is looked
// for as a substring of the folded reference.
struct Probe
{
    QString field;
    QString value;
};

// What of a document's record should be seen in a full reference of it, folded.
QList<Probe> probesOf(const Document::Pointer &document)
{
    QList<Probe> probes;
    const auto add = [&](const QString &field, const QString &value) {
        const QString f = folded(value);
        // Empty fields and single characters make no probe, since one digit or letter turns up in
        // nearly any reference: volume "7" is left out, volume "12" is kept.
        if (f.size() >= 2)
            probes.append({ field, f });
    };
    // The title's first three words: styles shorten long titles or drop subtitles.
    const QStringList words = document->fieldValue<QString>(Document::TitleField)
                                  .split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    add(u"title"_s, words.mid(0, 3).join(u' '));
    const QList<QStringList> authors = document->authors();
    // Styles may cut the list of authors and print given names as initials, so only the last part
    // of the first author's name is expected.
    if (!authors.isEmpty() && !authors.first().isEmpty())
        add(u"author"_s, authors.first().last());
    const int year = document->fieldValue<int>(Document::YearField);
    if (year > 0)
        add(u"year"_s, QString::number(year));
    add(u"publication"_s, document->fieldValue<QString>(Document::PublicationField));
    add(u"publisher"_s, document->fieldValue<QString>(Document::PublisherField));
    add(u"city"_s, document->fieldValue<QString>(Document::CityField));
    add(u"volume"_s, document->fieldValue<QString>(Document::VolumeField));
    const QString pages = document->fieldValue<QString>(Document::PagesField);
    // Page ranges are joined differently from style to style, so only the part before the first
    // separator counts: "123--145" gives "123". From "5--9" comes "5", which add() then drops.
    add(u"pages"_s, pages.section(QRegularExpression(u"[^0-9A-Za-z]+"_s), 0, 0));
    add(u"doi"_s, document->fieldValue<QString>(Document::DoiField));
    add(u"edition"_s, document->fieldValue<QString>(Document::EditionField));
    add(u"institution"_s, document->fieldValue<QString>(Document::InstitutionField));
    return probes;
}

// Faults of one text as a user reads it.
QStringList faultsOf(const QString &html, const QString &plain)
{
    // The semicolon is required, so a plain ampersand as in "R&D" is no fault, while "&amp;" left
    // in the plain text is.
    static const QRegularExpression entity(u"&(?:[A-Za-z]+|#[0-9]+|#[xX][0-9A-Fa-f]+);"_s);
    // Only these element names count as markup; a less-than sign in a title, as in "x < 5", does
    // not match.
    static const QRegularExpression tag(
        u"<\\s*/?\\s*(?:i|b|em|strong|span|div|sup|sub|p|br|sc)\\b[^>]*>"_s);
    // A single dollar sign or brace is enough, whereas a backslash counts only with a letter after
    // it.
    static const QRegularExpression tex(u"\\\\[A-Za-z]+|\\$|[{}]"_s);
    QStringList faults;
    if (plain.trimmed().isEmpty())
        faults.append(u"empty"_s);
    if (plain.contains(entity))
        faults.append(u"entity shown: "_s + entity.match(plain).captured());
    if (plain.contains(tag))
        faults.append(u"markup shown: "_s + tag.match(plain).captured());
    if (plain.contains(tex))
        faults.append(u"TeX shown: "_s + tex.match(plain).captured());
    if (html.contains(u"citation-number"_s))
        faults.append(u"number placeholder left"_s);
    // Looked for in the HTML, where a single "&amp;" is right: escaping "&" twice gives
    // "&amp;amp;", and "<" becomes "&amp;lt;".
    if (html.contains(u"&amp;amp;"_s) || html.contains(u"&amp;lt;"_s))
        faults.append(u"escaped twice"_s);
    // This is the character decoders put in place of bytes they cannot read.
    if (plain.contains(QChar::ReplacementCharacter))
        faults.append(u"replacement character"_s);
    return faults;
}

// Keeps this thread's events running between checks, since the awaited answers arrive through
// them. The condition is asked before the clock, so one already met returns true whatever the
// timeout. Running out of time cancels nothing: a late answer can still arrive during a later
// wait.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// What one run of a style gave, copied for the styles that share its rules. The citations stand in
// the order of the documents, an empty one where none came; the list itself is empty if the style
// could not be selected.
struct Rendered
{
    QStringList faults;
    QStringList citations;
    QString bibliography;
    QString bibliographyText;
};

// Renders the styles one by one and prints the totals. Returns 1 if the .bib file cannot be
// opened, 2 if at least one style had a fault, otherwise 0.
int run(const QCommandLineParser &parser)
{
    CslEngine::setLocalesDirectory(parser.value(u"locales"_s));
    QFile bib(parser.value(u"bib"_s));
    if (!bib.open(QIODevice::ReadOnly)) {
        BenchUtils::printLine(u"cannot read %1"_s.arg(bib.fileName()));
        return 1;
    }
    BibtexImportPlugin plugin;
    QList<Document::Pointer> documents = plugin.importDocuments(nullptr, &bib);
    // A set of other entries (biblatex's @set) holds nothing of its own to cite.
    documents.removeIf([](const Document::Pointer &document) {
        return document->fieldValue<QString>(Document::TitleField).isEmpty();
    });
    // The cut follows the removal of untitled entries, so N counts only references that are
    // rendered; 0, the default, keeps them all.
    if (const int most = parser.value(u"documents"_s).toInt(); most > 0)
        documents = documents.mid(0, most);
    // Probes and documents share their index, so the document list must not change from here on.
    QList<QList<Probe>> probes;
    for (const Document::Pointer &document : std::as_const(documents))
        probes.append(probesOf(document));

    // Declared before the registry that is given its path, so the folder is removed only after the
    // registry is gone.
    QTemporaryDir userStyles(BenchUtils::runFolder() + u"/styles-XXXXXX"_s);
    CslStyles registry({ parser.value(u"styles"_s), userStyles.path() });
    // The reason for a refused style comes by signal, not as a return value; it is read right
    // after setSelectedStyleId() and therefore cleared before each selection.
    QString selectFailure;
    QObject::connect(&registry, &CslStyles::selectStyleFailed, &registry,
        [&](const QString &, const QString &message) { selectFailure = message; });
    QString bibliography;
    QString bibliographyError;
    // Number of the request answered last. The handler below overwrites it together with the text
    // and the error, so the three belong to one answer.
    int answeredRequest = 0;
    QObject::connect(&registry, &CslStyles::bibliographyReady, &registry,
        [&](int requestId, const QString &html, const QString &error) {
            answeredRequest = requestId;
            bibliography = html;
            bibliographyError = error;
        });

    QList<CslStyles::StyleInformation> styles = registry.allStylesMetaData();
    const QString only = parser.value(u"only"_s);
    // Applied before the sharding, so the parts divide the styles that match, not the whole
    // directory.
    if (!only.isEmpty())
        styles.removeIf([&](const auto &style) { return !style.fileName.contains(only); });
    const QStringList shard = parser.value(u"shard"_s).split(u'/');
    // K counts from 1 and the parts interleave: "2/3" of ten styles takes indexes 1, 4 and 7.
    // Without the option the split gives a single piece and the list stays whole.
    if (shard.size() == 2 && shard.at(1).toInt() > 1) {
        QList<CslStyles::StyleInformation> mine;
        for (qsizetype i = shard.at(0).toInt() - 1; i < styles.size(); i += shard.at(1).toInt())
            mine.append(styles.at(i));
        styles = mine;
    }
    const bool every = parser.isSet(u"every"_s);
    // The citations and the bibliography are each given this long, so one style can take up to
    // twice the timeout.
    const int timeoutMs = parser.value(u"timeout"_s).toInt() * 1000;
    BenchUtils::printLine(u"%1 styles, %2 documents from %3"_s.arg(styles.size())
                              .arg(documents.size())
                              .arg(QFileInfo(bib).fileName()));

    QFile report(parser.value(u"report"_s));
    const bool writeReport = !report.fileName().isEmpty() && report.open(QIODevice::WriteOnly);
    // Finished runs by rules file and locale; the lookup and the insertion below must use the same
    // key.
    QHash<QString, Rendered> byRules;
    QMap<QString, int> faultCounts;
    int clean = 0;
    int faulty = 0;
    int renderedRuns = 0;
    // For each field, how many (style, document) pairs hold it and how many show it.
    QMap<QString, QPair<int, int>> fieldSeen;
    // Field, then document index, then the number of independent runs whose reference showed the
    // value.
    QMap<QString, QMap<int, int>> fieldSeenByDocument;
    int independentRuns = 0;
    QElapsedTimer timer;
    timer.start();
    for (qsizetype s = 0; s < styles.size(); ++s) {
        const CslStyles::StyleInformation &style = styles.at(s);
        QJsonObject line { { u"style"_s, style.id }, { u"file"_s, style.fileName } };
        // Gives the style whose rules apply: the style itself if it is independent, its parent if
        // it is dependent, nothing if the parent is missing.
        const std::optional<CslStyles::StyleInformation> resolved = registry.resolveAlias(style.id);
        Rendered rendered;
        if (!resolved) {
            rendered.faults.append(u"parent not found: "_s + style.parentId);
        } else {
            // The locale is part of the key because the same rules print other terms and dates in
            // another language.
            const QString key = resolved->fileName + u'|' + resolved->locale;
            line.insert(u"rules"_s, key);
            const auto known = byRules.constFind(key);
            if (!every && known != byRules.cend()) {
                rendered = *known;
            } else {
                // Counted before the selection, so a refused style is among the rendered ones in
                // the totals.
                ++renderedRuns;
                selectFailure.clear();
                if (!registry.setSelectedStyleId(style.id, true)) {
                    rendered.faults.append(u"not selected: "_s + selectFailure);
                } else {
                    registry.requestCitations(documents);
                    const bool done = waitFor(
                        [&] {
                            return std::all_of(documents.cbegin(), documents.cend(),
                                [&](const Document::Pointer &d) {
                                    return registry.cachedCitation(d).has_value();
                                });
                        },
                        timeoutMs);
                    // No break here: references that did arrive are still checked, and each
                    // missing one is also reported as empty.
                    if (!done)
                        rendered.faults.append(u"citations never came"_s);
                    for (qsizetype d = 0; d < documents.size(); ++d) {
                        const QString html
                            = registry.cachedCitation(documents.at(d)).value_or(QString());
                        const QString numbered = CitationsDocumentsModel::numberCitations(html);
                        const QString plain = CitationsDocumentsModel::plainText(numbered);
                        rendered.citations.append(plain);
                        for (const QString &fault : faultsOf(numbered, plain))
                            rendered.faults.append(u"reference %1: %2"_s.arg(d).arg(fault));
                    }
                    // Cleared before the request rather than after it, so that an answer given
                    // during the call itself would not be lost. Comparing numbers keeps a late
                    // answer to an earlier style's request from ending this wait.
                    answeredRequest = 0;
                    const int request = registry.requestBibliography(documents);
                    if (!waitFor([&] { return answeredRequest == request; }, timeoutMs)) {
                        // An empty bibliography counts as failed even when no error came with it.
                        rendered.faults.append(u"bibliography never came"_s);
                    } else if (!bibliographyError.isEmpty() || bibliography.isEmpty()) {
                        rendered.faults.append(
                            u"bibliography failed: "_s + bibliographyError.left(300));
                    } else {
                        rendered.bibliography = bibliography;
                        rendered.bibliographyText = CitationsDocumentsModel::plainText(
                            CitationsDocumentsModel::numberCitations(bibliography));
                        for (const QString &fault :
                            faultsOf(rendered.bibliography, rendered.bibliographyText))
                            rendered.faults.append(u"bibliography: "_s + fault);
                    }
                    // Only styles that resolve to themselves enter the field statistics; otherwise
                    // --every would count a parent's rules again for each of its dependents. The
                    // bibliography plays no part in these counts.
                    if (resolved->id == style.id && rendered.citations.size() == documents.size()) {
                        ++independentRuns;
                        for (qsizetype d = 0; d < documents.size(); ++d) {
                            // Folded like the probes, or the two could not be compared: "THE ART,
                            // of" and "The art of" both become "theartof".
                            const QString shown = folded(rendered.citations.at(d));
                            for (const Probe &probe : probes.at(d)) {
                                auto &counts = fieldSeen[probe.field];
                                ++counts.first;
                                if (shown.contains(probe.value)) {
                                    ++counts.second;
                                    ++fieldSeenByDocument[probe.field][int(d)];
                                }
                            }
                        }
                    }
                }
                // Failed runs are kept too, so styles sharing these rules take over the faults
                // instead of waiting for the timeout again.
                byRules.insert(key, rendered);
            }
        }
        // Faults of the same kind in several references count once a style.
        QSet<QString> kinds;
        for (const QString &fault : std::as_const(rendered.faults)) {
            // Reduces a fault to its kind: "reference 3: TeX shown: \emph" becomes "TeX shown".
            // Faults found in the bibliography's text all become "bibliography", since the text is
            // cut at the first colon.
            QString kind = fault;
            kind.remove(QRegularExpression(u"^reference [0-9]+: "_s));
            kind = kind.section(u':', 0, 0);
            kinds.insert(kind);
        }
        for (const QString &kind : std::as_const(kinds))
            ++faultCounts[kind];
        (rendered.faults.isEmpty() ? clean : faulty) += 1;
        if (writeReport && !rendered.faults.isEmpty()) {
            // At most 20 faults are listed; faultCount holds the full number.
            line.insert(u"faults"_s, QJsonArray::fromStringList(rendered.faults.mid(0, 20)));
            line.insert(u"faultCount"_s, rendered.faults.size());
            line.insert(u"first"_s, rendered.citations.value(0));
            report.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        }
        if (parser.isSet(u"show"_s)) {
            for (qsizetype d = 0; d < rendered.citations.size(); ++d)
                BenchUtils::printLine(
                    u"%1 [%2] %3"_s.arg(style.id).arg(d).arg(rendered.citations.at(d)));
        }
        if ((s + 1) % 200 == 0)
            BenchUtils::printLine(
                u"%1 styles in %2 s, %3 clean"_s.arg(s + 1).arg(timer.elapsed() / 1000).arg(clean));
    }
    BenchUtils::printLine(u"styles: %1 clean, %2 with faults (%3 rendered, the rest sharing their "
                          "rules), %4 s"_s.arg(clean)
                              .arg(faulty)
                              .arg(renderedRuns)
                              .arg(timer.elapsed() / 1000));
    for (auto it = faultCounts.cbegin(); it != faultCounts.cend(); ++it)
        BenchUtils::printLine(u"  %1 styles: %2"_s.arg(it.value(), 5).arg(it.key()));
    BenchUtils::printLine(u"fields shown by the %1 independent styles rendered, of references "
                          "holding them:"_s.arg(independentRuns));
    for (auto it = fieldSeen.cbegin(); it != fieldSeen.cend(); ++it) {
        // A field held by 40 pairs and shown in 30 of them gives 75.0.
        const double share = it.value().first ? 100.0 * it.value().second / it.value().first : 0;
        BenchUtils::printLine(u"  %1 %2 %"_s.arg(it.key(), -12).arg(share, 5, 'f', 1));
    }
    // Documents whose field almost no style shows: lost before the processor, or a value the
    // styles change beyond recognition.
    for (auto it = fieldSeen.cbegin(); it != fieldSeen.cend(); ++it) {
        for (qsizetype d = 0; d < documents.size(); ++d) {
            bool holds = false;
            QString value;
            for (const Probe &probe : probes.at(d)) {
                if (probe.field == it.key()) {
                    holds = true;
                    value = probe.value;
                }
            }
            if (!holds || independentRuns == 0)
                continue;
            // A field or document without an entry reads as 0, so a value that no style showed is
            // listed as well.
            const int seen = fieldSeenByDocument.value(it.key()).value(int(d));
            // True below a fifth of the runs: with 100 independent runs, 19 showings are listed
            // (95 < 100) and 20 are not.
            if (seen * 5 < independentRuns)
                BenchUtils::printLine(
                    u"  rarely shown: %1 of reference %2 (%3, %4) in %5 styles"_s.arg(it.key())
                        .arg(d)
                        .arg(documents.at(d)->fieldValue<QString>(Document::CitationKeyField))
                        .arg(value)
                        .arg(seen));
        }
    }
    return faulty == 0 ? 0 : 2;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    // Qt WebEngine takes this from the environment when it starts, so it must be set before that.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    BenchUtils::keepRendererInForeground();
    QApplication application(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Renders real references in every installed CSL style as the citations view and "
        "Copy As show them, and reports what a user would see as a fault."_s);
    parser.addHelpOption();
    parser.addOption({ u"styles"_s, u"The styles directory."_s, u"DIR"_s,
        u"/usr/share/citation-style-language/styles"_s });
    parser.addOption({ u"locales"_s, u"The locales directory."_s, u"DIR"_s,
        u"/usr/share/citation-style-language/locales"_s });
    parser.addOption(
        { u"bib"_s, u"The .bib file the references come from."_s, u"FILE"_s, defaultBib });
    parser.addOption(
        { u"documents"_s, u"Only the first N references (default all)."_s, u"N"_s, u"0"_s });
    parser.addOption({ u"only"_s, u"Only the styles whose file contains TEXT."_s, u"TEXT"_s });
    parser.addOption({ u"shard"_s, u"The K-th of N parts of the styles (K/N)."_s, u"K/N"_s });
    parser.addOption({ u"every"_s,
        u"Render every dependent style, also where its rules and "
        "language were rendered already."_s });
    parser.addOption(
        { u"timeout"_s, u"Seconds a run may take (default 120)."_s, u"S"_s, u"120"_s });
    parser.addOption(
        { u"report"_s, u"Where each faulty style is written, a JSON object a line."_s, u"FILE"_s });
    parser.addOption({ u"show"_s, u"Print every reference's plain text."_s });
    parser.process(application);

    // The registry lives inside run() and is gone by the time the kept pages are released.
    const int status = run(parser);
    CslEngine::releaseKeptPages();
    // No event loop runs after this point, so objects waiting for deferred deletion are deleted
    // here, while the application object still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
