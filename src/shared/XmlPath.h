#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

class QXmlStreamReader;

// Follows several element paths at once while a reader moves forward and says which path the
// current token has just completed. Paths are "|"-separated lists of "/"-separated qualified
// names; a path may start at any depth, and a last name ending in "$" matches its end tag (a
// path with "$" elsewhere never matches). The reader is not owned.
class XmlPath
{
public:
    enum MatchState {
        CompleteMatch = 0,
        PartialMatch = 1,
        NoMatch = 2,
    };

    struct PathElement
    {
        QString name;
        bool endMarker = false;
    };

    struct Path
    {
        QVector<PathElement> elements;
        QString text;
    };

    struct PathMatchState
    {
        int matchedCount = 0;
        std::vector<MatchState> stack;
    };

    XmlPath();
    explicit XmlPath(const QString &pathList);
    explicit XmlPath(const QStringList &paths);

    // One path; a "|" in it is part of a name. Returns the new path's index.
    int addPath(const QString &path);
    QStringList paths() const;

    // Does not move the reader. A reader standing on a start tag confines the scan to that
    // element.
    void begin(QXmlStreamReader *reader);
    void end();
    [[nodiscard]] bool nextMatch();
    // The lowest index of a path the current token has completed, or -1.
    int matchedPath() const;
    QXmlStreamReader *reader() const { return m_reader; }

    bool matchPath(int path) const;
    bool matchPathElement(int path, int element) const;
    QList<Path> parsePathList(const QString &pathList) const;
    Path parsePath(const QString &path) const;
    PathElement parsePathElement(const QString &element) const;
    void init();

private:
    static void withdrawEndMarkerMatch(PathMatchState *state, const QVector<PathElement> &elements);

    QList<Path> m_paths;
    QXmlStreamReader *m_reader = nullptr;
    int m_depth = 0;
    QVector<PathMatchState> m_states;
    // Where the last match left the reader. An empty element written short ("<a/>") gives its
    // start and its end at one offset, so the token tells whether a caller read on.
    qint64 m_lastMatchOffset = 0;
    int m_lastMatchToken = 0;
};
