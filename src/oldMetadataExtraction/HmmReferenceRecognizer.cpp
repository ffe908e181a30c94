/*
 * Turns each reference into tokens, lets the most probable hidden Markov model label them, and
 * builds a Metadata record from the labelled texts. PostprocessResults has to run before
 * ConvertToMetadata, because it moves journal text out of the title entry. FormatConverter then
 * finishes the record, whose authors are kept to fill in the hyphens of the following references.
 * The constructor loads the models into a map that the object owns, and extraction only reads it.
 */
#include "HmmReferenceRecognizer.h"

#include "AuthorNameSplitter.h"
#include "Exception.h"
#include "FormatConverter.h"
#include "HiddenMarkovModel.h"
#include "HmmReferenceParser.h"
#include "Metadata.h"
#include "logging.h"

#include <QRegExp>

#include <cmath>
#include <limits>

// At global scope, as Q_INIT_RESOURCE requires.
static void initOldMetadataExtractionResources()
{
    // The static's initialiser runs once, however many recognisers are constructed.
    static const bool registered = [] {
        Q_INIT_RESOURCE(OldMetadataExtraction);
        return true;
    }();
    Q_UNUSED(registered);
}

using namespace Qt::StringLiterals;

namespace {

// Parentheses, full stops, commas, colons and blanks go.
QString clean(const QString &text)
{
    return StringUtils::RemoveSymbols(text, FormatConverter::GetReferenceSymbols());
}

// A converted reference marks a member as changed only when its value changes.
template <typename T>
void setMember(Metadata &record, T Metadata::*member, const T &value, Metadata::FieldMask bit)
{
    // A value equal to the member's default leaves its bit clear. T is deduced from both the
    // member and the value, so the two types must agree exactly; hence the qint32 casts in the
    // calls.
    if (record.*member == value)
        return;
    record.*member = value;
    record.changedFields |= bit;
}

} // namespace

HmmReferenceRecognizer::HmmReferenceRecognizer()
{
    // Must come first: the model is read from a ":/schemas" resource path.
    initOldMetadataExtractionResources();
    AddModel(m_models, u"JournalArticle"_s);
}

HmmReferenceRecognizer::~HmmReferenceRecognizer()
{
    // The map holds plain owning pointers, which is why copying is deleted in the header.
    qDeleteAll(m_models);
}

QString HmmReferenceRecognizer::ModelPath(const QString &name)
{
    return u":/"_s + u"schemas"_s + u"/"_s + name + u"."_s + u"sch"_s;
}

void HmmReferenceRecognizer::AddModel(
    QMap<QString, HiddenMarkovModel *> &models, const QString &name)
{
    // The new model is built before the old one of that name is deleted, so a constructor that
    // throws leaves the map as it was.
    try {
        auto model = std::make_unique<HiddenMarkovModel>(name, ModelPath(name));
        delete models.value(name);
        models.insert(name, model.release());
    } catch (const OldClient::Exception &exception) {
        qCWarning(lcOldMetadataExtraction) << exception.GetText();
    }
}

QVector<Metadata> HmmReferenceRecognizer::ExtractMetadatas(const QVector<QString> &references) const
{
    QVector<Metadata> result;
    Metadata previous;
    bool recognised = false;
    for (const QString &reference : references) {
        QString text = reference;
        if (recognised) {
            // Three hyphens stand for the authors of the entry before.
            qsizetype from = 0;
            // The k-th "---" takes the k-th author: with authors A and B before, "---, ---. Title"
            // becomes "A, B. Title". A single "---" takes only the first author, and hyphens
            // beyond the number of authors stay.
            for (qsizetype k = 0; k < previous.authors.size(); ++k) {
                const qsizetype pos = text.indexOf(u"---"_s, from);
                if (pos < 0)
                    break;
                text.replace(pos, 3, previous.authors.at(k));
                from = pos;
            }
        }
        const QVector<Hmm::Token> tokens = HmmReferenceParser::GetTokens(text);
        if (tokens.isEmpty())
            continue;

        // Log probabilities: a long reference stays comparable instead of underflowing to 0.
        double best = -std::numeric_limits<double>::infinity();
        const HiddenMarkovModel *chosen = nullptr;
        for (const HiddenMarkovModel *model : m_models) {
            const double p = model->GetLogProbability(tokens);
            // The strict comparison keeps the first model in key order on a tie, and passes over
            // one whose result is minus infinity. If none is chosen, the reference is skipped.
            if (p > best) {
                best = p;
                chosen = model;
            }
        }
        if (!chosen)
            continue;

        QMap<QString, QString> fields = chosen->GetDistribution(tokens);
        PostprocessResults(fields);
        const Metadata record = FormatConverter::ConvertMetadataToRequiredFormat(
            ConvertToMetadata(u"JournalArticle"_s, fields));
        result.append(record);
        // Skipped references do not reach this point, so hyphens refer to the last recognised
        // entry, not necessarily the one directly before.
        previous = record;
        recognised = true;
    }
    return result;
}

void HmmReferenceRecognizer::PostprocessResults(QMap<QString, QString> &fields)
{
    // operator[] inserts a missing entry as an empty text, so the steps below need no check for
    // absence.
    QString title = fields[u"title"_s];
    QString journal = fields[u"journal"_s];
    if (title.startsWith(u"et al."_s, Qt::CaseInsensitive))
        title.remove(0, 6);
    if (title.endsWith(u'.'))
        title.chop(1);
    if (title.startsWith(u'"')) {
        // What follows the last quote goes in front of the journal: the title "Deep nets," Nature,
        // with its quotes, leaves Deep nets, as title and gives Nature to the journal. Without a
        // closing quote only the opening one is dropped.
        title.remove(0, 1);
        const qsizetype quote = title.lastIndexOf(u'"');
        if (quote >= 0) {
            journal = title.mid(quote + 1) + journal;
            title = title.left(quote);
        }
    }
    static const QRegExp separatorPattern(u"\\.|\\?"_s, Qt::CaseSensitive);
    // Moves short tails to the journal, last one first, while the tail including its separator has
    // at most 19 characters. "Deep nets. Nature" has 17 characters and its full stop at 9, so the
    // 8 characters ". Nature" move. Each pass cuts the title at the separator, so the loop ends.
    for (;;) {
        QRegExp separator(separatorPattern);
        const int p = separator.lastIndexIn(title);
        if (p < 0 || title.size() - p > 19)
            break;
        journal = title.mid(p) + journal;
        title = title.left(p);
    }
    if (title.endsWith(u','))
        title.chop(1);
    journal = journal.trimmed();
    // Drops the separator that came along with a moved tail; the final trim removes the blank
    // behind it.
    if (journal.startsWith(u'.') || journal.startsWith(u'?') || journal.startsWith(u','))
        journal.remove(0, 1);
    if (journal.endsWith(u','))
        journal.chop(1);
    fields[u"title"_s] = title.trimmed();
    fields[u"journal"_s] = journal.trimmed();
}

int HmmReferenceRecognizer::GetDocumentType(const QString &modelName)
{
    static const QStringList names { u"JournalArticle"_s, u"Book"_s, u"BookSection"_s,
        u"ConferenceProceeding"_s, u"WorkingPaper"_s };
    const qsizetype index = names.indexOf(modelName);
    // Numbers start at 1 in the order of the list: "JournalArticle" is 1, "Book" is 2, and an
    // unknown name is 6.
    return index < 0 ? 6 : int(index) + 1;
}

Metadata HmmReferenceRecognizer::ConvertToMetadata(
    const QString &modelName, const QMap<QString, QString> &fields)
{
    Metadata record;
    setMember(record, &Metadata::type, qint32(GetDocumentType(modelName)), Metadata::TypeChanged);
    // value() gives an empty text for a missing label and, unlike operator[], adds nothing to the
    // map.
    const auto entry = [&fields](const QString &label) { return fields.value(label); };

    if (const QString author = entry(u"author"_s); !author.isEmpty()) {
        QString names = StringUtils::RemoveLeadingSymbol(author.trimmed(), u':');
        names = StringUtils::RemoveLeadingSymbol(names, u';');
        setMember(
            record, &Metadata::authors, StringUtils::SplitAuthors(names), Metadata::AuthorsChanged);
    }
    if (const QString title = entry(u"title"_s); !title.isEmpty())
        setMember(record, &Metadata::title, StringUtils::RemoveLeadingSymbol(title.trimmed(), u':'),
            Metadata::TitleChanged);
    if (const QString year = entry(u"year"_s); !year.isEmpty())
        setMember(
            record, &Metadata::year, qint32(StringUtils::ExtractYear(year)), Metadata::YearChanged);
    if (const QString pagesEntry = entry(u"pages"_s); !pagesEntry.isEmpty()) {
        QString pages = pagesEntry.trimmed();
        QString volume;
        // Volume and pages may share one entry: "12:345-350" gives volume "12" and pages
        // "345-350". With nothing usable before the colon, the entry stays whole and clean() takes
        // the colon out.
        if (pages.contains(u':')) {
            volume = clean(StringUtils::GetPartUntilSymbol(pages, u':'));
            if (!volume.isEmpty())
                pages = StringUtils::GetPartAfterSymbol(pages, u':');
        }
        pages = clean(pages);
        if (!pages.isEmpty())
            record.SetCustom(u"pages"_s, pages);
        if (!volume.isEmpty())
            record.SetCustom(u"volume"_s, volume);
    }
    // Set after the pages entry has been split, so that a volume labelled as such is written last.
    if (const QString volume = clean(entry(u"volume"_s)); !volume.isEmpty())
        record.SetCustom(u"volume"_s, volume);
    if (const QString journal = entry(u"journal"_s); !journal.isEmpty())
        record.SetCustom(u"journal"_s, journal.trimmed());
    if (const QString issue = clean(entry(u"issue"_s)); !issue.isEmpty())
        record.SetCustom(u"issue"_s, issue);
    return record;
}
