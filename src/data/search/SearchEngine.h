#pragma once

#include "SearchParameters.h"
#include "SearchResult.h"

#include <QFlags>
#include <QList>
#include <QObject>

#include <atomic>

class SearchJob;

// Searches the library. Engines implement search(), which runs on a pool thread and must be
// safe to call from there.
class SearchEngine : public QObject
{
    Q_OBJECT
public:
    enum SearchFlag {
        NoSearchFlags = 0x0,
        DocumentFieldsSearch = 0x1,
        PageTextSearch = 0x2,
        SpellingSuggestions = 0x20,
    };
    Q_DECLARE_FLAGS(SearchFlags, SearchFlag)
    Q_FLAG(SearchFlags)

    explicit SearchEngine(QObject *parent = nullptr);
    ~SearchEngine() override;

    // A new job, not started, owned by the caller; null once the engine has been cancelled.
    SearchJob *asyncSearch(const QList<SearchParameters> &parameters, SearchFlags flags);
    // For good: later searches are refused.
    void cancel();
    bool isCancelled() const { return m_cancelled; }

    virtual SearchResult search(const QList<SearchParameters> &parameters, SearchFlags flags) = 0;

private:
    std::atomic<bool> m_cancelled { false };
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SearchEngine::SearchFlags)
