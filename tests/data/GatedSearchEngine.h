#pragma once

#include <data/search/SearchEngine.h>

#include <QSemaphore>

#include <atomic>

// A search engine whose searches can be held: while the gate is closed every search waits in it,
// so a test can show that its caller goes on without the answer. Subclasses say what is found.
class GatedSearchEngine : public SearchEngine
{
public:
    SearchResult search(const QList<SearchParameters> &parameters, SearchFlags) final
    {
        ++started;
        if (m_closed)
            m_gate.acquire();
        SearchResult result = find(parameters);
        ++finished;
        return result;
    }
    void closeGate() { m_closed = true; }
    void openGate()
    {
        m_closed = false;
        m_gate.release(1000);
    }

    std::atomic<int> started = 0;
    std::atomic<int> finished = 0;

protected:
    virtual SearchResult find(const QList<SearchParameters> &parameters) = 0;

private:
    std::atomic<bool> m_closed = false;
    QSemaphore m_gate;
};
