/*
 * Advances one small state machine per path during a single forward pass over the tokens. Path
 * strings are first parsed into element lists; begin() attaches the reader and clears the states,
 * nextMatch() moves on to the next token that completes a path, and matchedPath() tells which.
 * m_paths and m_states run in parallel, so an index names the same path in both. A state's stack
 * has an entry for each open element from the path's first matched one inward, plus one for a
 * match on an end tag; matchedCount is the number of names matched so far.
 */
#include "XmlPath.h"

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

XmlPath::XmlPath() = default;

XmlPath::XmlPath(const QString &pathList)
{
    // Empty parts are dropped before indexes are given: "a||b" yields a as 0 and b as 1. The
    // states are sized to match, as nextMatch() indexes both lists with one counter.
    m_paths = parsePathList(pathList);
    m_states.resize(m_paths.size());
}

XmlPath::XmlPath(const QStringList &paths)
{
    // Each string takes one index even when it is empty; a path without elements never matches.
    for (const QString &path : paths)
        addPath(path);
}

int XmlPath::addPath(const QString &path)
{
    m_paths.append(parsePath(path));
    m_states.append(PathMatchState());
    return int(m_paths.size()) - 1;
}

QStringList XmlPath::paths() const
{
    QStringList texts;
    texts.reserve(m_paths.size());
    for (const Path &path : m_paths)
        texts.append(path.text);
    return texts;
}

void XmlPath::init()
{
    m_reader = nullptr;
    m_depth = 0;
    // Offset 0 with NoToken is also how a reader that has read nothing looks, so nextMatch() takes
    // it as unmoved and reads the first token.
    m_lastMatchOffset = 0;
    m_lastMatchToken = QXmlStreamReader::NoToken;
}

void XmlPath::begin(QXmlStreamReader *reader)
{
    init();
    m_reader = reader;
    // The stacks keep their room: a matcher begins again for each element of a long answer.
    for (PathMatchState &state : m_states) {
        state.matchedCount = 0;
        state.stack.clear();
    }
}

void XmlPath::end()
{
    // Without a reader nextMatch() returns false, and the emptied stacks make matchedPath() return
    // -1.
    begin(nullptr);
}

int XmlPath::matchedPath() const
{
    for (int i = 0; i < m_states.size(); ++i) {
        const std::vector<MatchState> &stack = m_states.at(i).stack;
        if (!stack.empty() && stack.back() == CompleteMatch)
            return i;
    }
    return -1;
}

bool XmlPath::matchPathElement(int path, int element) const
{
    if (!m_reader || path < 0 || path >= m_paths.size())
        return false;
    const QVector<PathElement> &elements = m_paths.at(path).elements;
    if (element < 0 || element >= elements.size())
        return false;
    const PathElement &pathElement = elements.at(element);
    const bool tokenMatches
        = pathElement.endMarker ? m_reader->isEndElement() : m_reader->isStartElement();
    return tokenMatches && m_reader->qualifiedName() == pathElement.name;
}

bool XmlPath::matchPath(int path) const
{
    if (path < 0 || path >= m_paths.size())
        return false;
    const PathMatchState &state = m_states.at(path);
    return (state.stack.empty() || state.stack.back() != NoMatch)
        && state.matchedCount < m_paths.at(path).elements.size()
        && matchPathElement(path, state.matchedCount);
}

void XmlPath::withdrawEndMarkerMatch(PathMatchState *state, const QVector<PathElement> &elements)
{
    // A match on an end tag has no later end tag to pop its entry, so it is taken back before the
    // next tag is judged. Left in place, it would be popped in the parent's stead and the count
    // would stay too high.
    if (!state->stack.empty() && state->stack.back() == CompleteMatch && !elements.isEmpty()
        && elements.constLast().endMarker) {
        state->stack.pop_back();
        --state->matchedCount;
    }
}

bool XmlPath::nextMatch()
{
    if (!m_reader)
        return false;
    // If the caller has read nothing since the last match, the current token is already judged and
    // must be passed. If the caller did read on, say to the element's end tag, that token is
    // examined first so that its entry is popped.
    const bool unmoved = m_reader->characterOffset() == m_lastMatchOffset
        && m_reader->tokenType() == m_lastMatchToken;
    bool found = false;
    bool firstPass = true;
    // A scan begun on a start tag examines it without raising m_depth, so its end tag takes the
    // depth from 0 to -1 and stops the loop. The result is tested only between tokens, so all
    // paths advance together.
    while (!m_reader->atEnd() && m_depth >= 0 && !found) {
        const bool examineCurrent = firstPass && !unmoved;
        const QXmlStreamReader::TokenType token
            = examineCurrent ? m_reader->tokenType() : m_reader->readNext();
        firstPass = false;

        // The token's name is taken once for all paths; each path then goes as matchPath() says.
        if (token == QXmlStreamReader::StartElement) {
            if (!examineCurrent)
                ++m_depth;
            const QStringView name = m_reader->qualifiedName();
            PathMatchState *states = m_states.data();
            for (int i = 0; i < m_paths.size(); ++i) {
                PathMatchState &state = states[i];
                const QVector<PathElement> &elements = m_paths.at(i).elements;
                withdrawEndMarkerMatch(&state, elements);
                const int count = state.matchedCount;
                // For "a/b" and <a><c><b/></c><b/></a>: a gives PartialMatch and count 1, c gives
                // NoMatch, and the b inside c also gives NoMatch because of the entry below it.
                // After both are popped, the second b raises the count to 2 and completes the
                // path.
                if ((state.stack.empty() || state.stack.back() != NoMatch)
                    && count < elements.size() && !elements.at(count).endMarker
                    && name == elements.at(count).name) {
                    state.matchedCount = count + 1;
                    if (state.matchedCount == elements.size()) {
                        state.stack.push_back(CompleteMatch);
                        found = true;
                    } else {
                        state.stack.push_back(PartialMatch);
                    }
                } else if (count > 0) {
                    // Needed only once the first name has matched; before that the stack stays
                    // empty and the end tags of other elements pop nothing.
                    state.stack.push_back(NoMatch);
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = m_reader->qualifiedName();
            PathMatchState *states = m_states.data();
            for (int i = 0; i < m_paths.size(); ++i) {
                PathMatchState &state = states[i];
                const QVector<PathElement> &elements = m_paths.at(i).elements;
                withdrawEndMarkerMatch(&state, elements);
                if (!state.stack.empty()) {
                    if (state.stack.back() != NoMatch)
                        --state.matchedCount;
                    state.stack.pop_back();
                }
                // An end tag has no children: only a path's last element may be an end marker.
                const int count = state.matchedCount;
                // For "a/b$" the start of b pushed NoMatch, which has just been popped, leaving
                // a's PartialMatch and count 1. As 1 is the last index and the name fits, the end
                // of b completes the path.
                if (count == elements.size() - 1 && count >= 0
                    && (state.stack.empty() || state.stack.back() != NoMatch)
                    && elements.at(count).endMarker && name == elements.at(count).name) {
                    state.stack.push_back(CompleteMatch);
                    ++state.matchedCount;
                    found = true;
                }
            }
            --m_depth;
        }
    }
    if (found) {
        m_lastMatchOffset = m_reader->characterOffset();
        m_lastMatchToken = m_reader->tokenType();
    }
    return found;
}

QList<XmlPath::Path> XmlPath::parsePathList(const QString &pathList) const
{
    QList<Path> paths;
    const QStringList parts = pathList.split(u'|', Qt::SkipEmptyParts);
    for (const QString &part : parts)
        paths.append(parsePath(part));
    return paths;
}

XmlPath::Path XmlPath::parsePath(const QString &path) const
{
    Path result;
    result.text = path;
    // Leading and doubled slashes have no effect: "/a//b" gives the elements of "a/b", while the
    // text keeps its original spelling.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts)
        result.elements.append(parsePathElement(part));
    return result;
}

XmlPath::PathElement XmlPath::parsePathElement(const QString &element) const
{
    PathElement result;
    result.endMarker = element.endsWith(u'$');
    // "title$" has 6 characters and one mark, so the first 5 are kept as the name.
    result.name = element.left(element.size() - element.count(u'$'));
    return result;
}
