#pragma once

#include "SearchParameters.h"

#include <data/records/Document.h>
#include <textExtraction/SqliteSearchIndex.h>

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

class SqliteTokenizer;

// A query of the values that the sidebar's value list asks for (whole tags and keywords, an
// author's name or a publication as a phrase of its field), answered from a document's own
// values as the documents index answers it. Made for one query and checking many documents on
// one thread.
class ValueQueryCheck final
{
public:
    explicit ValueQueryCheck(const QList<SearchParameters> &query);
    ~ValueQueryCheck();
    ValueQueryCheck(const ValueQueryCheck &) = delete;
    ValueQueryCheck &operator=(const ValueQueryCheck &) = delete;

    // False where the query asks for anything else: only the index answers it then.
    bool isValid() const { return m_valid; }

    enum class Answer { Holds, Lacks, Unsure };
    // Unsure where the document holds a phrase only as the index's check of a row reads its
    // words, and the index's tokenizer reads them otherwise (or could not be asked): whether
    // the index finds the document then depends on the rest of its row.
    Answer check(const Document &document);

private:
    struct PhraseTerm
    {
        Document::Field field = Document::NullField;
        QString value;
        SqliteSearchIndex::FieldTermCheck check;
        bool ascii = true;
        // The phrase's words as the index's tokenizer reads them, once asked.
        std::optional<QStringList> tokens;
        bool tokensPrefix = false;
    };
    struct Clause
    {
        SearchParameters parameters;
        QList<PhraseTerm> phrases;
        // Whether it asks for whole tag or keyword values too.
        bool wholeValues = false;
    };

    // Whether the index's tokenizer finds the phrase in the text; unset where it could not
    // tell.
    std::optional<bool> tokensHold(const QString &text, PhraseTerm *term);

    QList<Clause> m_clauses;
    bool m_valid = false;
    std::unique_ptr<SqliteTokenizer> m_tokenizer;
};
