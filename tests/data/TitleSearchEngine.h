#pragma once

#include "GatedSearchEngine.h"

#include <data/records/Document.h>

#include <QHash>
#include <QString>

#include <algorithm>

// Finds the documents whose title holds every word of the query (terms of any field and of the
// title), and whose citation key holds every citation key term, from titles and keys taken on
// the GUI thread beforehand. Only documents with a title entry (an empty one will do) are found.
class TitleSearchEngine final : public GatedSearchEngine
{
public:
    ~TitleSearchEngine() override { stopSearches(); }

    QHash<QString, QString> titles; // by document UUID
    QHash<QString, QString> citationKeys; // by document UUID

protected:
    SearchResult find(const QList<SearchParameters> &parameters) override
    {
        SearchResult found;
        const auto holdsAll = [](const QString &text, const QStringList &terms) {
            return std::all_of(terms.cbegin(), terms.cend(),
                [&](const QString &term) { return text.contains(term, Qt::CaseInsensitive); });
        };
        for (const SearchParameters &alternative : parameters) {
            const QStringList words = alternative.mustContain(Document::NullField)
                + alternative.mustContain(Document::TitleField);
            const QStringList keyTerms = alternative.mustContain(Document::CitationKeyField);
            for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
                // The index keeps a key's words apart: "Knuth:1984" holds "knuth 1984".
                QString key = citationKeys.value(it.key());
                for (QChar &c : key) {
                    if (!c.isLetterOrNumber())
                        c = u' ';
                }
                if (holdsAll(it.value(), words) && holdsAll(key.simplified(), keyTerms))
                    found.addResult(it.key(), {}, 1);
            }
        }
        return found;
    }
};
