/*
 * Edits a list of references as one line of text, split into segments by a separator. A segment is
 * a hint, search text the user is typing, or the token of a confirmed document, and
 * m_citationsByToken maps each token to its document and options. Typing goes through followText,
 * which emits the search query and drops citations whose token has gone; cursor moves go through
 * followCursor, which confirms the segment being left and selects the one entered. The owner
 * answers a query by calling setMostRecentlySelectedDocument, and confirmDocument writes that
 * document's token into the text.
 */
#include "DocumentListEdit.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const QChar separator = u';';

} // namespace

DocumentListEdit::CitationOptions DocumentListEdit::options(const Citation &citation)
{
    return { citation.locatorType, citation.locator, citation.prefix, citation.suffix,
        citation.suppressAuthor };
}

// Leaves the document of the citation untouched, so the options of a confirmed reference can be
// replaced alone. The pointer must not be null.
void DocumentListEdit::setOptions(Citation *citation, const CitationOptions &options)
{
    citation->locatorType = options.locatorType;
    citation->locator = options.locator;
    citation->prefix = options.prefix;
    citation->suffix = options.suffix;
    citation->suppressAuthor = options.suppressAuthor;
}

DocumentListEdit::DocumentListEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_searchHint(tr("Search by author, title or year in %1"))
    , m_additionalReferenceHint(tr("Search for additional reference"))
{
    // User edits and cursor moves reach the list logic only through these two signals; the
    // m_settingText and m_cursorLock flags mute the handlers while the class changes the line
    // itself.
    connect(this, &QLineEdit::textChanged, this, &DocumentListEdit::followText);
    connect(this, &QLineEdit::cursorPositionChanged, this, &DocumentListEdit::followCursor);
}

// Replaces the text without followText or followCursor reacting, so no search starts and no
// citation is pruned. Callers must therefore bring the current index and the citations up to date
// themselves.
void DocumentListEdit::setOwnText(const QString &text)
{
    QScopedValueRollback guard(m_settingText, true);
    setText(text);
}

// The hint may be translated with its placeholder anywhere: what stands before it, or the hint
// with the placeholder left empty, is what a segment begins with.
bool DocumentListEdit::isHint(const QString &segment) const
{
    const QString searchHintStart = m_searchHint.left(m_searchHint.indexOf(u"%1"_s));
    // A translation that begins with the placeholder leaves nothing before it, and every string
    // starts with an empty one, so without this test each segment would count as a hint.
    return (!searchHintStart.isEmpty() && segment.startsWith(searchHintStart))
        || segment.startsWith(m_additionalReferenceHint);
}

// Builds the label from the last entry of the first author and the year, which is left out when it
// is 0. With unique set, the result is a token that no other document in m_citationsByToken holds.
QString DocumentListEdit::displayString(const Document::Pointer &document, bool unique) const
{
    if (!document)
        return {};
    QString base;
    const QList<QStringList> authors = document->authors();
    if (!authors.isEmpty() && !authors.first().isEmpty())
        base = authors.first().last().trimmed();
    // The token is one segment of the list: it can be neither empty nor hold the separator.
    base.replace(separator, u',');
    if (base.isEmpty())
        base = tr("No Author");
    if (document->fieldValue<int>(Document::YearField) != 0)
        base += u' ' + QString::number(document->year());
    if (!unique)
        return base;

    QString candidate = base;
    // Ends at the first free candidate or at the one this document already holds. If two other
    // documents own "Smith 2010" and "Smith 2010 (1)", this one becomes "Smith 2010 (2)".
    for (int n = 1;; ++n) {
        const auto it = m_citationsByToken.constFind(candidate);
        if (it == m_citationsByToken.cend() || it->document == document)
            return candidate;
        candidate = u"%1 (%2)"_s.arg(base).arg(n);
    }
}

// Maps a cursor position to a segment index, or -1 beyond the end of the text. A cursor right
// before a separator still belongs to the segment on its left: in "ab;cde" position 2 gives 0,
// while position 3 becomes 3 - (2 + 1) = 0 in the next segment and gives 1.
int DocumentListEdit::getDocumentPosition(int cursorPosition) const
{
    const QString current = text();
    if (cursorPosition > current.length())
        return -1;
    const QStringList segments = current.split(separator);
    int index = 0;
    while (index < segments.size() - 1 && cursorPosition > segments.at(index).length()) {
        cursorPosition -= segments.at(index).length() + 1;
        ++index;
    }
    return index;
}

void DocumentListEdit::updateSearchForDocument(int index)
{
    const QString segment = text().split(separator).value(index).trimmed();
    // An empty query is still emitted so that listeners learn there is nothing to search, but
    // m_mostRecentSearchQuery keeps the last real text for switchToGroup.
    if (segment.isEmpty() || isHint(segment)) {
        Q_EMIT searchQueryChanged(QString());
        return;
    }
    m_mostRecentSearchQuery = segment;
    const auto it = m_citationsByToken.constFind(segment);
    // A token is searched without its number, so "Smith 2010 (1)" looks for "Smith 2010"; the
    // stored query keeps the full token, which getUuidOfRecentQuery needs for its lookup.
    Q_EMIT searchQueryChanged(
        it != m_citationsByToken.cend() ? displayString(it->document, false) : segment);
}

// Replaces a segment with the token of the most recently selected document and returns the token.
// Without such a document, a hint is blanked and typed text stays as it is; both return an empty
// string, as does an index out of range.
QString DocumentListEdit::confirmDocument(int index)
{
    const int position = cursorPosition();
    QStringList segments = text().split(separator);
    if (index < 0 || index >= segments.size())
        return {};
    const QString oldSegment = segments.at(index);
    const QString segment = oldSegment.trimmed();

    QString replacement;
    QString token;
    if (!m_mostRecentlySelectedDocument) {
        if (!segment.startsWith(m_additionalReferenceHint)
            && !segment.startsWith(m_searchHint.arg(QString()).trimmed()))
            return {};
    } else {
        token = displayString(m_mostRecentlySelectedDocument, true);
        // The token names one document only: confirmed again, it keeps the options set for it.
        if (!m_citationsByToken.contains(token)) {
            Citation citation;
            citation.document = m_mostRecentlySelectedDocument;
            m_citationsByToken.insert(token, citation);
        }
        replacement = token;
    }

    segments[index] = replacement;
    const QString joined = segments.join(separator);
    if (joined != text())
        setOwnText(joined);

    int start = 0;
    for (int i = 0; i < index; ++i)
        start += segments.at(i).length() + 1;
    // Setting the text moves the cursor to the end, so its place is worked out from the old one,
    // shifted by the change in length unless it stood before the segment. In "Smi;x" with the
    // cursor at 5, confirming "Smith 2010" gives 5 - 3 + 10 = 12, again the end.
    const int newPosition = position < start
        ? position
        : position - int(oldSegment.length()) + int(replacement.length());
    if (newPosition != cursorPosition())
        setCursorPosition(newPosition);
    return token;
}

// Returns true only when the segment under the cursor changed into a different token. The document
// written is the one from setMostRecentlySelectedDocument, which has to be set beforehand; the
// argument serves to recognise a segment that already stands for its document.
bool DocumentListEdit::confirmCurrentlySelectedDocument(const Citation &citation)
{
    const int index = getDocumentPosition(cursorPosition());
    const QStringList segments = text().split(separator);
    const QString segment = segments.value(index);
    if (segment.isEmpty())
        return false;
    const auto it = m_citationsByToken.constFind(segment);
    if (it != m_citationsByToken.cend() && it->document == citation.document)
        return false;
    const QString token = confirmDocument(index);
    if (token.isEmpty())
        return false;
    // Tokens hold no separator, so the segment count from before the confirmation is still valid
    // here.
    if (index == segments.size() - 1)
        appendAdditionalDocumentHint();
    return token != segment;
}

void DocumentListEdit::appendAdditionalDocumentHint()
{
    // Trailing separators go first, so that no empty segment is left between the last reference
    // and the hint.
    QString current = text();
    while (current.endsWith(separator))
        current.chop(1);
    setOwnText(current + separator + m_additionalReferenceHint);
    // The hint is selected so that the next typed character replaces it. followCursor ignores
    // moves with a selection, which is why the current index is set by hand below.
    setSelection(
        text().length() - m_additionalReferenceHint.length(), m_additionalReferenceHint.length());
    m_currentDocumentIndex = getDocumentPosition(cursorPosition());
    // No confirmed reference is selected now, so setCitationOptionsCurrent does nothing until
    // selectDocument runs again.
    m_selectedDocumentIndex = -1;
    Q_EMIT clearSuggestionSelection();
    Q_EMIT hideSuggestionList();
}

void DocumentListEdit::selectDocument(int index)
{
    const bool changed = m_selectedDocumentIndex != index;
    m_selectedDocumentIndex = index;
    const QString current = text();
    qsizetype start = 0;
    // Skips one separator per preceding segment; start turns -1 when the text has too few. For
    // index 1 in "ab;cde" start becomes 3 and end 6.
    for (int i = 0; i < index && start >= 0; ++i) {
        const qsizetype hit = current.indexOf(separator, start);
        start = hit < 0 ? -1 : hit + 1;
    }
    QString selection;
    if (start >= 0) {
        qsizetype end = current.indexOf(separator, start);
        if (end < 0)
            end = current.length();
        if (start < end) {
            setSelection(int(start), int(end - start));
            selection = selectedText();
        }
    }
    // Emitted only for a new index, with an empty string when the segment is empty or does not
    // exist.
    if (changed)
        Q_EMIT selectedDocumentChanged(selection);
}

void DocumentListEdit::followCursor(int oldPosition, int newPosition)
{
    if (m_settingText || m_cursorLock)
        return;
    // Confirming and selecting below move the cursor themselves, and would re-enter this slot
    // without the lock.
    QScopedValueRollback lock(m_cursorLock, true);
    // The current index stays as it was while text is selected, so the next plain move still
    // notices which segment was left.
    if (oldPosition < 0 || hasSelectedText())
        return;
    const int index = getDocumentPosition(newPosition);
    if (index != m_currentDocumentIndex) {
        // Deleting separators can leave the remembered index past the last segment; there is
        // nothing to confirm then.
        if (m_currentDocumentIndex < text().split(separator).size()) {
            confirmDocument(m_currentDocumentIndex);
            Q_EMIT clearSuggestionSelection();
            Q_EMIT hideSuggestionList();
        }
        selectDocument(index);
        const auto it = m_citationsByToken.constFind(text().split(separator).value(index));
        if (it != m_citationsByToken.cend())
            Q_EMIT updateOptionFields(options(*it));
    }
    m_currentDocumentIndex = index;
}

void DocumentListEdit::followText(const QString &lineEditText)
{
    if (m_settingText)
        return;
    updateSearchForDocument(getDocumentPosition(cursorPosition()));
    const QStringList segments = lineEditText.split(separator);
    // Keys are compared with whole, untrimmed segments, so changing a single character of a token
    // discards its citation along with the options set for it.
    for (auto it = m_citationsByToken.begin(); it != m_citationsByToken.end();) {
        if (segments.contains(it.key()))
            ++it;
        else
            it = m_citationsByToken.erase(it);
    }
}

// Has no effect on a segment that is not a confirmed token, or on an index out of range.
void DocumentListEdit::setCitationOptions(int index, const CitationOptions &options)
{
    const auto it = m_citationsByToken.find(text().split(separator).value(index));
    if (it != m_citationsByToken.end())
        setOptions(&it.value(), options);
}

void DocumentListEdit::setCitationOptionsCurrent(const CitationOptions &options)
{
    if (m_selectedDocumentIndex != -1)
        setCitationOptions(m_selectedDocumentIndex, options);
}

// Follows the order of the text, not of the hash, and skips hints and unconfirmed text. A token
// that appears twice yields its citation twice.
QList<DocumentListEdit::Citation> DocumentListEdit::citations() const
{
    QList<Citation> result;
    const QStringList segments = text().split(separator, Qt::SkipEmptyParts);
    for (const QString &segment : segments) {
        const auto it = m_citationsByToken.constFind(segment);
        if (it != m_citationsByToken.cend())
            result.append(*it);
    }
    return result;
}

// Null means that no suggestion is selected, and confirmDocument then leaves typed text alone.
void DocumentListEdit::setMostRecentlySelectedDocument(const Document::Pointer &document)
{
    m_mostRecentlySelectedDocument = document;
}

// Empty unless the last searched segment is a token that is still confirmed.
QString DocumentListEdit::getUuidOfRecentQuery() const
{
    const auto it = m_citationsByToken.constFind(m_mostRecentSearchQuery);
    if (it == m_citationsByToken.cend() || !it->document)
        return {};
    return it->document->fieldValue<QString>(Document::UuidField);
}

// Starts a new list and returns true when it holds nothing but the search hint. Citations without
// a document are skipped.
bool DocumentListEdit::reset(const QList<Citation> &citations, const QString &groupName)
{
    m_selectedDocumentIndex = -1;
    m_mostRecentSearchQuery.clear();
    m_currentDocumentIndex = 0;
    setOwnText(QString());
    setCursorPosition(0);
    // Cleared before tokens are built, otherwise documents of the previous list would force
    // numbers onto new ones.
    m_citationsByToken.clear();

    QStringList tokens;
    for (const Citation &citation : citations) {
        if (!citation.document)
            continue;
        const QString token = displayString(citation.document, true);
        tokens.append(token);
        // Inserted at once so that the next displayString sees it and numbers a different document
        // with the same label. The same document given twice keeps one entry, with the later
        // options.
        m_citationsByToken.insert(token, citation);
    }

    bool onlySearchHint = false;
    const QString joined = tokens.join(separator);
    if (!joined.isEmpty()) {
        setOwnText(joined);
        appendAdditionalDocumentHint();
    } else {
        setOwnText(m_searchHint.arg(groupName));
        selectAll();
        onlySearchHint = true;
    }
    m_currentDocumentIndex = getDocumentPosition(cursorPosition());
    updateSearchForDocument(m_currentDocumentIndex);
    return onlySearchHint;
}

// Drops every confirmed reference and keeps the user's search text, if there is any. Neither
// branch emits searchQueryChanged, so a search in the new group has to be started by the caller.
void DocumentListEdit::switchToGroup(const QString &groupName)
{
    const int placeholder = m_searchHint.indexOf(u"%1"_s);
    // The hint on screen holds the former group's name, which is not known here, so any text is
    // accepted in its place. The anchored match spares typed text that merely contains the hint.
    const QString hintPattern = placeholder < 0
        ? QRegularExpression::escape(m_searchHint)
        : QRegularExpression::escape(m_searchHint.left(placeholder)) + u".*"_s
            + QRegularExpression::escape(m_searchHint.mid(placeholder + 2));
    const QRegularExpression searchHintExpression(QRegularExpression::anchoredPattern(hintPattern));

    QStringList kept;
    const QStringList segments = text().split(separator, Qt::SkipEmptyParts);
    for (const QString &segment : segments) {
        if (isConfirmedToken(segment) || segment == m_additionalReferenceHint
            || searchHintExpression.match(segment).hasMatch())
            continue;
        kept.append(segment);
    }
    m_citationsByToken.clear();
    m_currentDocumentIndex = 0;

    if (!kept.isEmpty()) {
        if (text() != m_mostRecentSearchQuery)
            setOwnText(m_mostRecentSearchQuery);
    } else {
        setOwnText(m_searchHint.arg(groupName));
        Q_EMIT hideSuggestionList();
        selectAll();
    }
    setFocus(Qt::OtherFocusReason);
}

// Escape, Up and Down are turned into signals and not passed to the line edit. The event stays
// accepted, so the parent widget does not receive these keys either.
void DocumentListEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        Q_EMIT escapeKeyPressed();
        return;
    case Qt::Key_Up:
        Q_EMIT verticalCursorKeyPress(-1);
        return;
    case Qt::Key_Down:
        Q_EMIT verticalCursorKeyPress(1);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void DocumentListEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    Q_EMIT focusOut();
}
