#pragma once

#include "GatedSearchEngine.h"

#include <data/records/Document.h>

#include <QHash>
#include <QString>

#include <algorithm>

// Finds the documents whose title holds every word of the query, from titles taken on the GUI
// thread beforehand.
class TitleSearchEngine final : public GatedSearchEngine
{
public:
    ~TitleSearchEngine() override { stopSearches(); }

    QHash<QString, QString> titles; // by document UUID

protected:
    SearchResult find(const QList<SearchParameters> &parameters) override
    {
        SearchResult found;
        for (const SearchParameters &alternative : parameters) {
            const QStringList words = alternative.mustContain(Document::NullField);
            for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
                const bool all
                    = std::all_of(words.cbegin(), words.cend(), [&](const QString &word) {
                          return it.value().contains(word, Qt::CaseInsensitive);
                      });
                if (all)
                    found.addResult(it.key(), {}, 1);
            }
        }
        return found;
    }
};
