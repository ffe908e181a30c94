#include "PeopleEdit.h"

#include <shared/NameParser.h>

#include "NameHighlighter.h"

#include <data/models/FieldsModel.h>
#include <shared/FormattedText.h>
#include <shared/FormattedTextHighlighter.h>
#include <shared/widgets/RichTextDelegate.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSet>
#include <QStringListModel>
#include <QStyle>
#include <QTextBlock>
#include <QToolTip>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

bool isReturnKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

qsizetype codePointLength(const QString &text, qsizetype i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
        ? 2
        : 1;
}

char32_t codePointAt(const QString &text, qsizetype i)
{
    return codePointLength(text, i) == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                         : char32_t(text.at(i).unicode());
}

// The code point that ends before i.
char32_t codePointBefore(const QString &text, qsizetype i)
{
    if (i >= 2 && text.at(i - 1).isLowSurrogate() && text.at(i - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(i - 2), text.at(i - 1));
    return char32_t(text.at(i - 1).unicode());
}

bool isLetterAt(const QString &text, qsizetype i)
{
    return QChar::isLetter(codePointAt(text, i));
}

bool isWordCharacter(char32_t c)
{
    return c == U'_' || QChar::isLetterOrNumber(c);
}

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Whether word occurs in text, without regard to case, where a word starts (or, for a word that
// starts with a mark, right after a word), as a regular expression's \b before it would find.
bool startsWordIn(const QString &text, const QString &word)
{
    if (word.isEmpty())
        return true;
    const bool wordStartsWithWord = isWordCharacter(codePointAt(word, 0));
    if (wordStartsWithWord) {
        // Compared only where no word character comes before: a name has a few such places.
        const QStringView view(text);
        const qsizetype last = text.size() - word.size();
        const char16_t first = asciiLower(word.at(0).unicode());
        bool afterWord = false;
        for (qsizetype at = 0; at <= last; at += codePointLength(text, at)) {
            // Most names are written in plain letters: a first letter that differs there
            // needs no comparison.
            const char16_t here = asciiLower(text.at(at).unicode());
            const bool mayMatch = here == first || here >= 0x80 || first >= 0x80;
            if (!afterWord && mayMatch && view.sliced(at).startsWith(word, Qt::CaseInsensitive))
                return true;
            afterWord = isWordCharacter(codePointAt(text, at));
        }
        return false;
    }
    for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        const bool afterWord = at > 0 && isWordCharacter(codePointBefore(text, at));
        if (afterWord != wordStartsWithWord)
            return true;
    }
    return false;
}

bool hasBlanksAround(const QString &value)
{
    return !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
}

QString upperFirst(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

// The most completions the list shows at a time, after the typed text's own row.
constexpr qsizetype MaxShownCompletions = 100;

// The rows (names and the typed text) are plain text: a "<" or "&" in them shows as written.
class CompletionDelegate final : public RichTextDelegate
{
public:
    using RichTextDelegate::RichTextDelegate;

protected:
    QString richTextForIndex(const QModelIndex &index) const override
    {
        return FormattedText::markupOf(index.data(Qt::DisplayRole).toString());
    }
};

} // namespace

PeopleEdit::PeopleEdit(const QString &separator, QWidget *parent)
    : ExpandingTextEdit(parent)
    , m_separator(separator)
    , m_completionModel(new QStringListModel(this))
    , m_completionDelegate(new CompletionDelegate(this))
{
    FormattedTextHighlighter highlighter = m_completionDelegate->highlighter();
    highlighter.setHighlightFormat(FormattedTextHighlighter::BoldHighlight);
    m_completionDelegate->setHighlighter(highlighter);
    m_institutionSuffix = tr(" (Institution/Organization)");
    new NameHighlighter(separator, document()); // owned by the document

    connect(this, &QTextEdit::cursorPositionChanged, this, &PeopleEdit::displayHint);
    connect(this, &QTextEdit::selectionChanged, this, &PeopleEdit::displayHint);
    connect(this, &QTextEdit::cursorPositionChanged, this, &PeopleEdit::displayAutoComplete);
    connect(this, &QTextEdit::selectionChanged, this, &PeopleEdit::displayAutoComplete);
    connect(this, &QTextEdit::textChanged, this, &PeopleEdit::adjustTypeLine);
}

PeopleEdit::~PeopleEdit()
{
    // Both live in the parent widget, which may outlive the editor.
    if (m_hintLabel)
        m_hintLabel->deleteLater();
    if (m_completionPopup)
        m_completionPopup->deleteLater();
}

FieldsModel *PeopleEdit::autoCompleteModel() const
{
    return m_autoCompleteModel;
}

QLabel *PeopleEdit::hintLabel() const
{
    return m_hintLabel;
}

QListView *PeopleEdit::completionPopup() const
{
    return m_completionPopup;
}

QList<QStringList> PeopleEdit::people()
{
    correctText(true, false);
    // The entry being typed is spared in the text, but read as it will be once corrected: a
    // save before the editor loses the focus (the window closing) would keep "ada lovelace"
    // as a name of one part, never to be corrected again.
    QString text = toPlainText();
    int start = 0;
    const QString entry = currentEntryText(&start);
    const QString simplified = entry.simplified();
    if (hasFocus() && !simplified.isEmpty() && !isReadOnly()
        && m_lineTypes.value(currentEntryIndex(), AutoFormat) == AutoFormat) {
        // Positions of the document and of its plain text agree: line ends are one character.
        text.replace(start, entry.size(), formatName(simplified));
    }
    return peopleFromText(text, m_separator, m_wholeNames);
}

void PeopleEdit::setPeople(const QList<QStringList> &people)
{
    // Names of one part (institutions) must never be turned around.
    setLineType(formatStatuses(people));
    setWholeNames(wholeNames(people));
    const QString joiner = m_separator.contains(u'\n') ? m_separator : m_separator + u' ';
    setText(textFromPeople(people, joiner));
    correctText(false, false);
}

void PeopleEdit::setLineType(const QList<PeopleEdit::FormatStatus> &types)
{
    m_lineTypes = types;
}

void PeopleEdit::setWholeNames(const QStringList &names)
{
    m_wholeNames.clear();
    for (const QString &name : names)
        m_wholeNames.append(name.simplified());
}

QStringList PeopleEdit::wholeNames() const
{
    return m_wholeNames;
}

QStringList PeopleEdit::wholeNames(const QList<QStringList> &people)
{
    QStringList names;
    for (const QStringList &person : people) {
        if (person.size() == 1 && person.first().contains(u','))
            names.append(person.first().simplified());
    }
    return names;
}

void PeopleEdit::setAutoCompleteModel(FieldsModel *model)
{
    if (m_autoCompleteModel)
        disconnect(m_autoCompleteModel, nullptr, this, nullptr);
    m_autoCompleteModel = model;
    m_valuesStale = true;
    if (!model)
        return;
    // The values are taken again at the next keystroke: the model frees the ones it replaced
    // a slice at a time, once the editor lets go of them.
    const auto markStale = [this] {
        m_valuesStale = true;
        m_lastWord.clear();
        m_lastMatches.clear();
        m_values.clear();
    };
    connect(model, &QAbstractItemModel::layoutChanged, this, markStale);
    connect(model, &QAbstractItemModel::modelReset, this, markStale);
    connect(model, &QAbstractItemModel::rowsInserted, this, markStale);
    connect(model, &QAbstractItemModel::rowsRemoved, this, markStale);
    connect(model, &QAbstractItemModel::dataChanged, this, markStale);
}

void PeopleEdit::setAutoCompleteFieldType(Document::Field field)
{
    m_autoCompleteFieldType = field;
}

void PeopleEdit::setAutoCompleteEnabled(bool enabled)
{
    setFocus(Qt::OtherFocusReason);
    m_autoCompleteEnabled = enabled;
    QListView *popup = ensureCompletionPopup();
    positionAutoComplete();
    popup->setVisible(enabled);
    popup->raise();
}

void PeopleEdit::positionAutoComplete()
{
    QListView *popup = ensureCompletionPopup();
    const QRect geometry(
        popupPosition(QPoint(0, height())), QSize(width(), popup->minimumSizeHint().height()));
    if (popup->geometry() != geometry)
        popup->setGeometry(geometry);
}

void PeopleEdit::takeAutoCompleteValues()
{
    m_valuesStale = false;
    m_valuesTrimmed = false;
    // The values the list offers are those of the last finished pass over the library: new
    // ones appear when the model's pass started on focus (or a later keystroke) ends.
    m_lastWord.clear();
    m_lastMatches.clear();
    if (!m_autoCompleteModel) {
        m_values.clear();
        m_valuesBegin = 0;
        return;
    }
    // Shared with the model: a large library's names are not copied at a keystroke.
    m_values = m_autoCompleteModel->displayedStrings();
    // The rows without a value ("All") come first and offer nothing.
    m_valuesBegin = 0;
    while (m_valuesBegin < m_values.size()
        && m_autoCompleteModel->index(int(m_valuesBegin), 0).data(Qt::EditRole).isNull())
        ++m_valuesBegin;
}

void PeopleEdit::trimAutoCompleteValues()
{
    m_valuesTrimmed = true;
    m_lastWord.clear();
    m_lastMatches.clear();
    const QStringList values = std::exchange(m_values, {});
    m_values.reserve(values.size() - m_valuesBegin);
    // The model's values differ without regard to case; only blanks around one can make it
    // another's equal.
    QSet<QString> trimmedOnes;
    for (qsizetype row = m_valuesBegin; row < values.size(); ++row) {
        const QString &value = values.at(row);
        if (!hasBlanksAround(value))
            m_values.append(value);
        else if (const QString trimmed = value.trimmed(); !trimmed.isEmpty())
            trimmedOnes.insert(trimmed);
    }
    m_valuesBegin = 0;
    for (const QString &value : std::as_const(m_values))
        trimmedOnes.remove(value);
    for (const QString &value : std::as_const(trimmedOnes))
        m_values.append(value);
}

bool PeopleEdit::findMatches(const QStringList &words, QList<qsizetype> &matches) const
{
    const auto holdsWords = [&words](const QString &value) {
        return std::all_of(words.cbegin(), words.cend(),
            [&value](const QString &word) { return startsWordIn(value, word); });
    };
    // While the user extends the last word, search only what the last search found; an
    // earlier word changed or taken away may let other values fit.
    if (!words.isEmpty() && !m_lastWord.isEmpty() && words.last().startsWith(m_lastWord)
        && words.sliced(0, words.size() - 1) == m_lastLeadingWords) {
        for (const qsizetype row : m_lastMatches) {
            if (holdsWords(m_values.at(row)))
                matches.append(row);
        }
        return true;
    }
    // Each value's characters lie apart in memory: fetching those of the values a little
    // further on while matching one keeps the pass from waiting for each in turn.
    constexpr qsizetype FetchAhead = 16;
    const qsizetype end = m_values.size();
    for (qsizetype row = m_valuesBegin; row < end; ++row) {
        if (row + FetchAhead < end)
            __builtin_prefetch(m_values.at(row + FetchAhead).constData());
        const QString &value = m_values.at(row);
        if (!m_valuesTrimmed && hasBlanksAround(value))
            return false;
        if (holdsWords(value))
            matches.append(row);
    }
    return true;
}

void PeopleEdit::updateAutoCompleteModel(const QStringList &words)
{
    if (m_autoCompleteModel) {
        // A large library is read over the next turns; until then the list offers what the
        // model held before.
        m_autoCompleteModel->updateInSlices();
        if (m_valuesStale)
            takeAutoCompleteValues();
    }
    QList<qsizetype> matches;
    if (!findMatches(words, matches)) {
        // Rare: a value with blanks around it, offered trimmed unless it is another's equal.
        trimAutoCompleteValues();
        matches.clear();
        findMatches(words, matches);
    }
    if (!words.isEmpty()) {
        m_lastWord = words.last();
        m_lastLeadingWords = words.sliced(0, words.size() - 1);
    }

    // A letter or two match thousands of a large library's names: the list shows the best
    // ones, and the next letters narrow down all of them. Sorting and laying out every match
    // held the window for a tenth of a second.
    struct Candidate
    {
        qsizetype row;
        int score;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(matches.size());
    for (const qsizetype row : std::as_const(matches))
        candidates.push_back({ row, scoreMatch(m_values.at(row), words) });
    m_lastMatches = std::move(matches);
    // The greatest score first, then the greatest text.
    const auto better = [this](const Candidate &a, const Candidate &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return m_values.at(a.row) > m_values.at(b.row);
    };
    const auto shown = qsizetype(std::min(candidates.size(), size_t(MaxShownCompletions)));
    std::partial_sort(candidates.begin(), candidates.begin() + shown, candidates.end(), better);
    m_typedCandidate = currentEntryText().simplified() + m_institutionSuffix;
    QStringList rows;
    rows.reserve(shown + 1);
    rows.append(m_typedCandidate);
    for (qsizetype i = 0; i < shown; ++i)
        rows.append(m_values.at(candidates.at(size_t(i)).row));
    m_completionModel->setStringList(rows);
}

int PeopleEdit::scoreMatch(const QString &value, const QStringList &words) const
{
    int score = 1;
    // Each run of letters is a token.
    qsizetype i = 0;
    while (i < value.size()) {
        const qsizetype start = i;
        while (i < value.size() && isLetterAt(value, i))
            i += codePointLength(value, i);
        if (i == start) {
            i += codePointLength(value, i);
            continue;
        }
        const QStringView token = QStringView(value).mid(start, i - start);
        for (const QString &word : words) {
            if (token.startsWith(word, Qt::CaseInsensitive))
                score += token.compare(word, Qt::CaseInsensitive) == 0 ? 2 : 1;
        }
    }
    return score;
}

namespace {

bool isNameSuffix(const QString &word)
{
    return NameParser::isNameSuffix(word, Qt::CaseInsensitive);
}

// A suffix typed in small letters ("jr", "iii") is written as it is printed ("Jr", "III"), so
// that the name's parts are told as when it was typed so.
QString suffixInItsCase(const QString &word)
{
    if (word.startsWith(u'j', Qt::CaseInsensitive) || word.startsWith(u's', Qt::CaseInsensitive))
        return word.left(1).toUpper() + word.mid(1).toLower();
    return word.toUpper();
}

QString withSuffixInItsCase(const QString &entry)
{
    static const QRegularExpression wordBreak(u"[ ,]"_s);
    const qsizetype start = entry.lastIndexOf(wordBreak) + 1;
    const QString word = entry.mid(start);
    // A name of one word is no suffix.
    if (start == 0 || !isNameSuffix(word))
        return entry;
    return entry.left(start) + suffixInItsCase(word);
}

// A suffix written among the given names ("King, Martin Luther Jr.") or between the last name
// and them ("Ford, Jr., Henry") goes with the last name, where the name parser puts it.
QString withSuffixOnTheLastName(const QString &entry)
{
    const QStringList pieces = entry.split(u',');
    const QString last = pieces.first().trimmed();
    if (last.isEmpty())
        return entry;
    if (pieces.size() == 3 && isNameSuffix(pieces.at(1).trimmed())
        && !pieces.at(2).trimmed().isEmpty()) {
        return last + u' ' + suffixInItsCase(pieces.at(1).trimmed()) + u", "_s
            + pieces.at(2).trimmed();
    }
    if (pieces.size() == 2) {
        QStringList given = pieces.at(1).split(u' ', Qt::SkipEmptyParts);
        if (given.size() > 1 && isNameSuffix(given.last())) {
            const QString suffix = suffixInItsCase(given.takeLast());
            return last + u' ' + suffix + u", "_s + given.join(u' ');
        }
    }
    return entry;
}

} // namespace

QString PeopleEdit::formatName(const QString &name)
{
    static const QRegularExpression trailingComma(u",$"_s);
    static const QRegularExpression commaBeforeWord(u",(\\w)"_s);
    static const QRegularExpression wordCharacter(u"\\w"_s);

    QString entry = withSuffixOnTheLastName(withSuffixInItsCase(name));
    // Without a comma, or with a suffix alone after the last one ("Martin Luther King, Jr."),
    // the name parser tells the last name, which keeps its particles and suffix ("van
    // Beethoven", "King Jr.").
    const qsizetype lastComma = entry.lastIndexOf(u',');
    const bool suffixAfterComma
        = lastComma >= 0 && isNameSuffix(entry.mid(lastComma + 1).trimmed());
    if ((lastComma < 0 && entry.split(u' ', Qt::SkipEmptyParts).size() > 1) || suffixAfterComma) {
        const QStringList parts = NameParser::parseName(entry, NameParser::CommaSeparatedInput);
        if (parts.size() > 1) {
            // The given names stay as typed ("J. R. R."): the parser reads initials without
            // their full stops. Where its last name is not the end of the typed name ("John Jr
            // van Smith", "Smith, J., Jr."), each given name is the typed word it was read from.
            const QString typed = suffixAfterComma
                ? entry.left(lastComma).trimmed() + u' ' + entry.mid(lastComma + 1).trimmed()
                : entry;
            const QString &last = parts.last();
            if (typed.size() > last.size() && typed.endsWith(last)
                && typed.at(typed.size() - last.size() - 1) == u' ') {
                entry = last + u", "_s + typed.left(typed.size() - last.size() - 1).trimmed();
            } else {
                static const QRegularExpression wordBreak(u"[ ,]+"_s);
                QStringList typedWords = typed.split(wordBreak, Qt::SkipEmptyParts);
                QStringList given = parts.mid(0, parts.size() - 1);
                for (QString &part : given) {
                    const qsizetype at = typedWords.indexOf(part + u'.');
                    if (at >= 0 && !typedWords.contains(part))
                        part = typedWords.takeAt(at);
                }
                entry = last + u", "_s + given.join(u' ');
            }
        }
    }
    entry.remove(trailingComma);
    entry.replace(commaBeforeWord, u", \\1"_s);

    QString last = entry;
    QString given;
    const qsizetype comma = entry.lastIndexOf(u',');
    if (comma >= 0) {
        last = entry.left(comma);
        given = entry.mid(comma + 1).trimmed();
    }
    // A last name of several words ("van der Berg") keeps its case; a suffix is no word of it.
    QStringList lastWords = last.split(u' ', Qt::SkipEmptyParts);
    if (lastWords.size() > 1 && isNameSuffix(lastWords.last()))
        lastWords.removeLast();
    if (!last.isEmpty() && lastWords.size() == 1)
        last = upperFirst(last);
    if (!given.isEmpty()) {
        const QStringList parts = given.split(u' ', Qt::SkipEmptyParts);
        if (parts.size() == 1 && parts.first().contains(wordCharacter))
            given = upperFirst(given);
    }
    return given.isEmpty() ? last : u"%1, %2"_s.arg(last, given);
}

QString PeopleEdit::formatName(const QStringList &person)
{
    if (person.isEmpty())
        return QString();
    if (person.size() == 1)
        return person.first().simplified();
    return u"%1, %2"_s.arg(person.last(), person.mid(0, person.size() - 1).join(u' ')).simplified();
}

QString PeopleEdit::textFromPeople(const QList<QStringList> &people, const QString &separator)
{
    QStringList entries;
    entries.reserve(people.size());
    for (const QStringList &person : people) {
        const QString entry = formatName(person);
        if (!entry.isEmpty())
            entries.append(entry);
    }
    return entries.join(separator);
}

QList<QStringList> PeopleEdit::peopleFromText(
    const QString &text, const QString &separator, const QStringList &wholeNames)
{
    static const QRegularExpression nonBlank(u"\\S"_s);
    QList<QStringList> people;
    const QString trimmedSeparator
        = separator.trimmed().isEmpty() ? separator : separator.trimmed();
    const QStringList pieces = text.split(trimmedSeparator, Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        const QString entry = piece.simplified();
        if (entry.isEmpty())
            continue;
        const qsizetype comma = entry.lastIndexOf(u',');
        if (comma < 0 || wholeNames.contains(entry)) {
            people.append(QStringList { entry });
            continue;
        }
        QStringList person;
        const QStringList given = entry.mid(comma + 1).split(u' ', Qt::SkipEmptyParts);
        for (const QString &part : given) {
            if (part.contains(nonBlank))
                person.append(part);
        }
        const QString last = entry.left(comma).simplified();
        if (!last.isEmpty())
            person.append(last);
        if (!person.isEmpty())
            people.append(person);
    }
    return people;
}

QList<PeopleEdit::FormatStatus> PeopleEdit::formatStatuses(const QList<QStringList> &people)
{
    QList<FormatStatus> statuses;
    statuses.reserve(people.size());
    for (const QStringList &person : people) {
        if (!formatName(person).isEmpty())
            statuses.append(person.size() == 1 ? KeepAsIs : AutoFormat);
    }
    return statuses;
}

void PeopleEdit::correctText(bool removeEmpty, bool includeCurrentLine)
{
    // Read-only text is shown, never rewritten. Each edit makes the document report a change,
    // which asks for the summary, which reads the value: that inner correction does nothing.
    if (isReadOnly() || m_correcting)
        return;
    const QScopedValueRollback correcting(m_correcting, true);
    const bool lineSeparator = m_separator.contains(u'\n');
    const int separatorLength = int(m_separator.size());
    QTextDocument *doc = document();
    QTextCursor walker(doc);
    bool editing = false;

    const auto documentEnd = [doc] { return int(doc->characterCount()) - 1; };
    const auto characterAt = [doc](int position) { return doc->characterAt(position); };
    // An entry ends at the next separator or at the end of its line.
    const auto entryEnd = [this, doc, lineSeparator](int position) {
        const QTextBlock block = doc->findBlock(position);
        const int blockEnd = block.position() + block.length() - 1;
        if (lineSeparator)
            return blockEnd;
        const qsizetype found = block.text().indexOf(m_separator, position - block.position());
        return found < 0 ? blockEnd : block.position() + int(found);
    };
    const auto replace = [&walker, &editing](int from, int to, const QString &text) {
        if (!editing) {
            walker.beginEditBlock();
            editing = true;
        }
        walker.setPosition(from);
        walker.setPosition(to, QTextCursor::KeepAnchor);
        walker.insertText(text);
    };

    int position = 0;
    int index = 0;
    bool stepOverSeparator = false;
    // Every round consumes text or removes some; the cap only guards against a mistake.
    for (int round = 0; round <= doc->characterCount() * 2 + 2; ++round) {
        if (stepOverSeparator) {
            position += separatorLength;
            if (!lineSeparator) {
                if (position < documentEnd() && characterAt(position) == u' ')
                    ++position;
                else {
                    replace(position, position, u" "_s);
                    ++position;
                }
            }
        }
        const int end = entryEnd(std::min(position, documentEnd()));
        walker.setPosition(position);
        walker.setPosition(end, QTextCursor::KeepAnchor);
        const QString entry = walker.selectedText();
        const QString simplified = entry.simplified();

        if (simplified.isEmpty()) {
            if (removeEmpty) {
                replace(position, end, QString());
                const int removable = std::min(separatorLength, documentEnd() - position);
                if (removable > 0)
                    replace(position, position + removable, QString());
                stepOverSeparator = false;
            } else {
                position = end;
                stepOverSeparator = true;
            }
        } else {
            const QString normal = formatName(simplified);
            while (m_lineTypes.size() <= index)
                m_lineTypes.append(AutoFormat);
            const int cursor = textCursor().position();
            const bool beingTyped = !includeCurrentLine && cursor >= position && cursor <= end;
            int newEnd = end;
            if (normal != entry && m_lineTypes.at(index) == AutoFormat && !beingTyped) {
                replace(position, end, normal);
                newEnd = position + int(normal.size());
            }
            position = newEnd;
            stepOverSeparator = true;
            ++index;
        }
        if (position >= documentEnd())
            break;
    }
    if (editing)
        walker.endEditBlock();
}

int PeopleEdit::getCurrentLine() const
{
    return textCursor().blockNumber();
}

QString PeopleEdit::getCurrentName() const
{
    return textCursor().block().text();
}

QString PeopleEdit::getCurrentLineText() const
{
    return toPlainText().split(u'\n').value(getCurrentLine());
}

void PeopleEdit::setText(const QString &text)
{
    setPlainText(text);
    if (m_completionPopup)
        m_completionPopup->hide();
}

bool PeopleEdit::completionPopupOpen() const
{
    return m_completionPopup && m_completionPopup->isVisible();
}

void PeopleEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool open = completionPopupOpen();
    const QModelIndex current = open ? m_completionPopup->currentIndex() : QModelIndex();
    const int rows = m_completionModel->rowCount();

    if (key == Qt::Key_Space && (event->modifiers() & Qt::ControlModifier)) {
        setAutoCompleteEnabled(true);
        return;
    }
    if (key == Qt::Key_Escape) {
        setAutoCompleteEnabled(false);
        return;
    }
    if (isReturnKey(key) && open && current.isValid()) {
        acceptAutoCompleteSuggestion();
        return;
    }
    if (key == Qt::Key_Up && open && current.isValid() && rows > 0) {
        const int row = current.row() == 0 ? rows - 1 : current.row() - 1;
        m_completionPopup->setCurrentIndex(m_completionModel->index(row, 0));
        return;
    }
    if (key == Qt::Key_Down && open && rows > 0) {
        const int row = !current.isValid() || current.row() == rows - 1 ? 0 : current.row() + 1;
        m_completionPopup->setCurrentIndex(m_completionModel->index(row, 0));
        return;
    }
    // The one-line editor never breaks its line.
    if (isReturnKey(key) && !m_separator.contains(u'\n')) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void PeopleEdit::keyReleaseEvent(QKeyEvent *event)
{
    QTextEdit::keyReleaseEvent(event);
    if (isSeparatorKey(Qt::Key(event->key())))
        correctText(false, false);
}

void PeopleEdit::focusInEvent(QFocusEvent *event)
{
    // The library's names are read over the next turns, ready by the first keystroke.
    if (m_autoCompleteModel && !isReadOnly())
        m_autoCompleteModel->updateInSlices();
    displayHint();
    ExpandingTextEdit::focusInEvent(event);
}

void PeopleEdit::focusOutEvent(QFocusEvent *event)
{
    if (m_hintLabel)
        m_hintLabel->hide();
    if (!m_completionPopup || !m_completionPopup->hasFocus()) {
        if (m_completionPopup)
            m_completionPopup->hide();
        correctText(true, true);
    }
    ExpandingTextEdit::focusOutEvent(event);
}

void PeopleEdit::displayHint()
{
    if (textCursor().hasSelection() || !hasFocus() || isReadOnly()) {
        if (m_hintLabel)
            m_hintLabel->hide();
        return;
    }
    QLabel *label = ensureHintLabel();
    const QString last = tr("Last Name");
    const QString given = u"<i>%1</i>"_s.arg(tr("First Names"));
    int entryStart = 0;
    const QString entry = currentEntryText(&entryStart);
    const int column = textCursor().position() - entryStart;
    const qsizetype comma = entry.lastIndexOf(u',');
    const QString pattern = comma >= 0 && comma < column ? u"%1, <b>%2</b>"_s : u"<b>%1</b>, %2"_s;
    QString separator = m_separator;
    separator.replace(u"\n"_s, u"<br />"_s);
    label->setText(pattern.arg(last, given) + separator + u"%1, %2"_s.arg(last, given) + separator
        + QChar(0x2026));
    label->adjustSize();

    const int frameWidth = QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int x = std::max(0, frameWidth + cursorRect().left() + 2 - label->width() / 2);
    const int y = -(QFontMetrics(currentFont()).descent() + 1) - label->height();
    label->move(popupPosition(QPoint(x, y)));
    label->show();
    label->raise();
}

void PeopleEdit::displayAutoComplete()
{
    const bool popupFocused = m_completionPopup && m_completionPopup->hasFocus();
    if (!m_autoCompleteModel || !isVisible() || isReadOnly() || !(hasFocus() || popupFocused)
        || textCursor().hasSelection()) {
        if (m_completionPopup)
            m_completionPopup->hide();
        return;
    }
    QListView *popup = ensureCompletionPopup();
    const QString name = currentEntryText();
    const int line = currentEntryIndex();
    if (line != m_lastBlock) {
        m_lastBlock = line;
        m_lastName = name;
        setAutoCompleteEnabled(true);
        popup->setCurrentIndex(m_completionModel->index(0, 0));
        popup->hide();
        return;
    }
    if (name == m_lastName || !m_autoCompleteEnabled) {
        popup->hide();
        return;
    }
    QString searched = name;
    searched.replace(u',', u' ');
    const QStringList words = searched.toLower().split(u' ', Qt::SkipEmptyParts);
    m_completionDelegate->setHighlightedPhrases(words);
    updateAutoCompleteModel(words);
    if (m_completionModel->rowCount() == 0) {
        popup->hide();
        return;
    }
    positionAutoComplete();
    if (popup->isHidden())
        popup->show();
    popup->raise();
}

void PeopleEdit::acceptAutoCompleteSuggestion()
{
    if (!m_completionPopup)
        return;
    const QModelIndex current = m_completionPopup->currentIndex();
    if (!current.isValid())
        return;
    QString suggestion = current.data(Qt::DisplayRole).toString();
    const int index = currentEntryIndex();
    while (m_lineTypes.size() <= index)
        m_lineTypes.append(AutoFormat);
    m_lineTypes[index] = KeepAsIs;
    if (current.row() == 0) {
        suggestion.chop(m_institutionSuffix.size());
        // Entered as typed, also with a comma in it.
        if (suggestion.contains(u','))
            m_wholeNames.append(suggestion.simplified());
    }

    // Only the entry being typed is replaced: the one-line editor holds the others too.
    int start = 0;
    const QString entry = currentEntryText(&start);
    QTextCursor cursor = textCursor();
    // In the one-line editor an entry after a separator starts with one blank.
    const bool afterSeparator = !m_separator.contains(u'\n') && start > cursor.block().position();
    cursor.setPosition(start);
    cursor.setPosition(start + int(entry.size()), QTextCursor::KeepAnchor);
    cursor.insertText(afterSeparator ? u' ' + suggestion : suggestion);
    setTextCursor(cursor);

    correctText(true, false);
    setAutoCompleteEnabled(false);
}

void PeopleEdit::adjustTypeLine()
{
    const int index = currentEntryIndex();
    if (index < m_lineTypes.size() && currentEntryText().trimmed().size() < 2) {
        m_lineTypes[index] = AutoFormat;
        m_autoCompleteEnabled = true;
    }
}

QString PeopleEdit::currentEntryText(int *start) const
{
    const QTextBlock block = textCursor().block();
    const QString line = block.text();
    if (m_separator.contains(u'\n')) {
        if (start)
            *start = block.position();
        return line;
    }
    const int column = textCursor().positionInBlock();
    const qsizetype before = column > 0 ? line.lastIndexOf(m_separator, column - 1) : -1;
    const qsizetype from = before < 0 ? 0 : before + m_separator.size();
    qsizetype to = line.indexOf(m_separator, column);
    if (to < 0)
        to = line.size();
    if (start)
        *start = block.position() + int(from);
    return line.mid(from, to - from);
}

int PeopleEdit::currentEntryIndex() const
{
    // Statuses count the non-empty entries, as the text correction does.
    int entryStart = 0;
    currentEntryText(&entryStart);
    const QString before = toPlainText().left(entryStart);
    const QString splitAt = m_separator.contains(u'\n') ? u"\n"_s : m_separator;
    int index = 0;
    const QStringList lines = before.split(u'\n');
    for (const QString &line : lines) {
        const QStringList entries = line.split(splitAt);
        for (const QString &entry : entries) {
            if (!entry.simplified().isEmpty())
                ++index;
        }
    }
    return index;
}

QPoint PeopleEdit::popupPosition(const QPoint &inEditor) const
{
    QWidget *host = m_hintLabel ? m_hintLabel->parentWidget() : parentWidget();
    if (m_completionPopup)
        host = m_completionPopup->parentWidget();
    return host ? mapTo(host, inEditor) : mapToGlobal(inEditor);
}

QLabel *PeopleEdit::ensureHintLabel()
{
    if (m_hintLabel)
        return m_hintLabel;
    // Beside the editor in its parent; an editor without a parent gets a tool-tip window.
    m_hintLabel = new QLabel(parentWidget()); // owned by the parent, or deleted with the editor
    if (!parentWidget())
        m_hintLabel->setWindowFlags(Qt::ToolTip);
    m_hintLabel->setObjectName(u"peopleEditHint"_s);
    m_hintLabel->setPalette(QToolTip::palette());
    m_hintLabel->setBackgroundRole(QPalette::ToolTipBase);
    m_hintLabel->setAutoFillBackground(true);
    m_hintLabel->setMargin(2);
    m_hintLabel->setTextFormat(Qt::RichText);
    m_hintLabel->hide();
    return m_hintLabel;
}

QListView *PeopleEdit::ensureCompletionPopup()
{
    if (m_completionPopup)
        return m_completionPopup;
    m_completionPopup
        = new QListView(parentWidget()); // owned by the parent, or deleted with the editor
    if (!parentWidget())
        m_completionPopup->setWindowFlags(Qt::ToolTip);
    m_completionPopup->setObjectName(u"peopleEditCompletion"_s);
    m_completionPopup->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_completionPopup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_completionPopup->setMinimumHeight(150);
    m_completionPopup->setMinimumWidth(250);
    m_completionPopup->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_completionPopup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_completionPopup->setItemDelegate(m_completionDelegate);
    m_completionPopup->setModel(m_completionModel);
    m_completionPopup->hide();
    connect(m_completionPopup, &QAbstractItemView::clicked, this,
        &PeopleEdit::acceptAutoCompleteSuggestion);
    return m_completionPopup;
}
