#include "ValueQueryCheck.h"

#include "DocumentSearchUtils.h"
#include "SqliteSearchJob.h"

#include <textExtraction/SqliteFtsUtils.h>
#include <textExtraction/SqliteTokenizer.h>

#include <QVarLengthArray>

#include <algorithm>
#include <utility>

namespace {

bool isAscii(const QString &text)
{
    return QtPrivate::isAscii(QStringView(text));
}

bool isValueField(Document::Field field)
{
    return field == Document::KeywordsField || field == Document::TagsField
        || field == Document::AuthorsField || field == Document::PublicationField;
}

// False where the field's values are ASCII and none holds the word in any letter case: the
// index's text of the field then holds no word that is the word, and it is not made. The word
// is one of a check's, folded: ASCII in lower case.
bool mayHoldWord(const Document &document, Document::Field field, const QString &word)
{
    const auto lacks = [&word](const QString &text) {
        return isAscii(text) && !text.contains(word, Qt::CaseInsensitive);
    };
    if (field == Document::PublicationField)
        return !lacks(document.fieldValue<QString>(field));
    if (field != Document::AuthorsField)
        return true;
    const QList<QStringList> people = document.fieldValue<QList<QStringList>>(field);
    for (const QStringList &person : people) {
        if (!std::all_of(person.cbegin(), person.cend(), lacks))
            return true;
    }
    return false;
}

} // namespace

ValueQueryCheck::ValueQueryCheck(const QList<SearchParameters> &query)
{
    if (query.isEmpty())
        return;
    for (const SearchParameters &parameters : query) {
        const QList<Document::Field> fields = parameters.mustContainFields();
        if (fields.isEmpty() || !parameters.mustNotContainFields().isEmpty())
            return;
        Clause clause { parameters, {}, false };
        for (const Document::Field field : fields) {
            if (!isValueField(field))
                return;
            const QStringList terms = parameters.mustContain(field);
            for (const QString &term : terms) {
                if (!term.startsWith(u'"'))
                    return;
                // A phrase without a word is left to the index, which finds nothing for it.
                if (SqliteSearchIndex::searchWords(SearchParser::stripQueryOperators(term))
                        .isEmpty())
                    return;
                // Whole tag and keyword values are checked as the search job checks them.
                if (field == Document::KeywordsField || field == Document::TagsField) {
                    clause.wholeValues = true;
                    continue;
                }
                clause.phrases.append(PhraseTerm { field, term,
                    SqliteSearchIndex::fieldTermCheck(term), isAscii(term), {}, false });
            }
        }
        m_clauses.append(clause);
    }
    m_valid = true;
}

ValueQueryCheck::~ValueQueryCheck() = default;

ValueQueryCheck::Answer ValueQueryCheck::check(const Document &document)
{
    if (!m_valid)
        return Answer::Lacks;
    // The texts of the fields as the document's row would hold them, each made once.
    QVarLengthArray<std::pair<Document::Field, QString>, 4> texts;
    const auto fieldText = [&](Document::Field field) -> const QString & {
        for (const auto &[known, text] : std::as_const(texts)) {
            if (known == field)
                return text;
        }
        texts.append({ field, DocumentSearchUtils::indexFieldText(document, field) });
        return texts.back().second;
    };
    bool unsure = false;
    for (Clause &clause : m_clauses) {
        if (clause.wholeValues && !SqliteSearchJob::holdsWholeValues(clause.parameters, document))
            continue;
        bool holds = true;
        bool clauseUnsure = false;
        for (PhraseTerm &term : clause.phrases) {
            if (term.ascii && !mayHoldWord(document, term.field, term.check.words.first())) {
                holds = false;
                break;
            }
            const QString &text = fieldText(term.field);
            if (!SqliteSearchIndex::fieldTextHolds(text, term.check)) {
                holds = false;
                break;
            }
            // In ASCII both read the same words; beyond it the index's tokenizer may fold or
            // split a word otherwise than the check of its rows.
            if (term.ascii && isAscii(text))
                continue;
            if (tokensHold(text, &term) != std::optional<bool>(true))
                clauseUnsure = true;
        }
        if (!holds)
            continue;
        if (!clauseUnsure)
            return Answer::Holds;
        unsure = true;
    }
    return unsure ? Answer::Unsure : Answer::Lacks;
}

std::optional<bool> ValueQueryCheck::tokensHold(const QString &text, PhraseTerm *term)
{
    if (!m_tokenizer)
        m_tokenizer = std::make_unique<SqliteTokenizer>();
    if (!term->tokens) {
        // The phrase as the index's MATCH reads it: a prefix marked by a star at its end.
        QString phrase = SqliteFtsUtils::quotedTerm(term->value);
        phrase = phrase.mid(1, phrase.size() - 2);
        term->tokensPrefix = phrase.endsWith(u'*');
        if (term->tokensPrefix)
            phrase.chop(1);
        term->tokens = m_tokenizer->tokens(phrase);
    }
    const bool prefix = term->tokensPrefix;
    const std::optional<QStringList> words = m_tokenizer->tokens(text);
    if (!term->tokens || !words || term->tokens->isEmpty())
        return std::nullopt;
    const QStringList &needle = *term->tokens;
    for (qsizetype first = 0; first + needle.size() <= words->size(); ++first) {
        bool found = true;
        for (qsizetype i = 0; i < needle.size() && found; ++i) {
            const QString &word = words->at(first + i);
            found = prefix && i + 1 == needle.size() ? word.startsWith(needle.at(i))
                                                     : word == needle.at(i);
        }
        if (found)
            return true;
    }
    return false;
}
