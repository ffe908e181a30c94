#include "RisFileParser.h"

#include "RisTextStream.h"

#include <importExport/ImportJob.h>
#include <importExport/ImportUtilities.h>
#include <shared/DebugLog.h>

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

const char *RisFileParser::RIS_TAG_NAMES[] = { "TY", "ID", "T1", "TI", "CT", "BT", "T2", "T3", "A1",
    "AU", "A2", "ED", "A3", "A4", "Y1", "PY", "N1", "AB", "N2", "KW", "RP", "JF", "JO", "JA", "J1",
    "J2", "VL", "IS", "CP", "SP", "EP", "CY", "PB", "SN", "AD", "AV", "M1", "M2", "M3", "U1", "U2",
    "U3", "U4", "U5", "UR", "L1", "L2", "L3", "L4", "ER", "Y2", "DO", "LA", "ET", "C1", "C2", "C3",
    "C4", "C5", "C6", "C7", "C8", "IN", "GE", "CA", "DE", "DA", "DB", "DP", "AN", "ST", "RN", "LB",
    "SE", nullptr };

bool stringListContains(const char **list, const QString &text)
{
    for (const char **item = list; *item; ++item) {
        if (text == QLatin1StringView(*item))
            return true;
    }
    return false;
}

void RisFileParser::Entry::insert(const QString &tag, const QString &value)
{
    m_fields.insert(tag, FieldValue { value, int(m_fields.size()) });
}

QString RisFileParser::Entry::firstValue(const QString &tag) const
{
    const FieldValue *first = nullptr;
    for (auto it = m_fields.constFind(tag); it != m_fields.cend() && it.key() == tag; ++it) {
        if (!first || it->tagIndex < first->tagIndex)
            first = &*it;
    }
    return first ? first->value : QString();
}

QString RisFileParser::Entry::firstValue(const QStringList &tags) const
{
    const QStringList values = fieldValues(tags);
    return values.isEmpty() ? QString() : values.first();
}

QStringList RisFileParser::Entry::fieldValues(const QString &tag) const
{
    return fieldValues(QStringList { tag });
}

QStringList RisFileParser::Entry::fieldValues(const QStringList &tags) const
{
    QList<FieldValue> values;
    for (const QString &tag : tags) {
        for (auto it = m_fields.constFind(tag); it != m_fields.cend() && it.key() == tag; ++it)
            values.append(*it);
    }
    std::sort(values.begin(), values.end(), &Entry::tagIndexLessThan);
    return toStringList(values);
}

QList<QPair<QString, QString>> RisFileParser::Entry::fields() const
{
    QList<QPair<QString, QString>> fields(m_fields.size());
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        fields[it->tagIndex] = { it.key(), it->value };
    return fields;
}

RisFileParser::RisFileParser(ImportJob *job)
    : m_job(job)
{
}

RisFileParser::~RisFileParser() = default;

void RisFileParser::addWarning(const QString &text) const
{
    if (m_job)
        m_job->addWarning(text);
}

bool RisFileParser::isValidTagName(const QString &tag) const
{
    return stringListContains(RIS_TAG_NAMES, tag);
}

QString RisFileParser::parseTag(const QString &line) const
{
    if (line.size() <= 2 || !line.at(0).toUpper().isLetter()
        || !line.at(1).toUpper().isLetterOrNumber() || !line.at(2).isSpace())
        return QString();
    return line.left(2).toUpper();
}

namespace {

// The index of the first character after the tag that is not white space; -1 when none.
qsizetype afterTagBlanks(const QString &line)
{
    for (qsizetype i = 2; i < line.size(); ++i) {
        if (!line.at(i).isSpace())
            return i;
    }
    return -1;
}

// Files joined from several exports hold each one's byte-order mark at the start of a line:
// read with it, that line's tag, often a record's "TY", would be none.
QString withoutLeadingMarks(QString line)
{
    qsizetype marks = 0;
    while (marks < line.size() && line.at(marks) == QChar(0xFEFF))
        ++marks;
    return marks == 0 ? line : line.mid(marks);
}

} // namespace

bool RisFileParser::isFieldLine(const QString &line) const
{
    const QString tag = parseTag(line);
    if (tag.isEmpty() || !isValidTagName(tag))
        return false;
    const qsizetype dash = afterTagBlanks(line);
    return dash >= 0 && line.at(dash) == u'-';
}

bool RisFileParser::isEndOfRecordLine(const QString &line)
{
    return line.size() >= 2 && line.at(0).toUpper() == u'E' && line.at(1).toUpper() == u'R'
        && QStringView(line).mid(2).trimmed().isEmpty();
}

bool RisFileParser::endsField(const QString &line) const
{
    // Writers add tags of their own or of newer versions of the format ("CN", "OP"); a
    // line in the exact form of a tag line is such a field, not text of the one before it,
    // which would otherwise end in "CN  - QA76.9".
    static const QRegularExpression foreignTagLine(u"^[A-Z][A-Z0-9]  -(?: |$)"_s);
    return isFieldLine(line) || isEndOfRecordLine(line) || foreignTagLine.match(line).hasMatch();
}

bool RisFileParser::readsAsFieldAfterBlanks(const QString &line) const
{
    qsizetype indent = 0;
    while (indent < line.size() && line.at(indent) == u' ')
        ++indent;
    return endsField(indent == 0 ? line : line.mid(indent));
}

QPair<QString, QString> RisFileParser::parseField(
    RisTextStream *stream, NewLinesPolicy policy) const
{
    const QString line = withoutLeadingMarks(stream->readLine());
    if (isEndOfRecordLine(line)) {
        stream->clearBuffer();
        return { u"ER"_s, QString() };
    }
    const QString tag = parseTag(line);
    if (tag.isEmpty()) {
        // An empty line outside a field, after text that opened none, is layout.
        if (!line.trimmed().isEmpty())
            addWarning(tr("RIS entry is not valid: %1").arg(line));
        stream->clearBuffer();
        return {};
    }
    // Once a tag: a database's export gives the same ones in every record.
    if (!isValidTagName(tag) && !m_unknownTags.contains(tag)) {
        m_unknownTags.insert(tag);
        addWarning(tr("RIS tag %1 is not recognised and could not be imported").arg(tag));
    }
    const qsizetype dash = afterTagBlanks(line);
    if (dash < 0 || line.at(dash) != u'-') {
        stream->clearBuffer();
        return {};
    }
    // A byte-order mark, which some writers leave at the start of what they pasted, is
    // no more part of the value than a blank, nor are the control bytes a file cut short or
    // written over leaves (removed below): a value may not end in the blank before them.
    const auto isBlank = [](QChar c) {
        return c.isSpace() || c == QChar(0xFEFF) || c.category() == QChar::Other_Control;
    };
    qsizetype valueStart = dash + 1;
    while (valueStart < line.size() && isBlank(line.at(valueStart)))
        ++valueStart;
    qsizetype valueEnd = line.size();
    while (valueEnd > valueStart && isBlank(line.at(valueEnd - 1)))
        --valueEnd;
    const bool keepLineFeeds = tag == "N1"_L1 || tag == "N2"_L1 || tag == "RN"_L1;
    // Blanks at the ends of lines and empty lines inside a field are layout: kept, they would
    // end titles and volumes with a blank that shows in every citation.
    QString value = QStringView(line).mid(valueStart, valueEnd - valueStart).toString();
    int start = int(stream->pos());
    // Nothing continues the end of a record: what follows belongs to the next one.
    while (tag != "ER"_L1 && !stream->atEnd()) {
        int taken = 0;
        const QString next = stream->readLine(&taken);
        if (endsField(withoutLeadingMarks(next))
            || (next.isEmpty() && policy == StopAtEmptyLine)) {
            if (!stream->seek(start))
                LOG_STANDARD << "could not step back to" << start;
            break;
        }
        // Wrapped text is often indented; the indent is layout, not part of the value.
        if (keepLineFeeds) {
            value += u'\n';
            // Writers keep a line that would read as a field or the record's end in the value
            // by putting one blank before it (ours does); the blank is not part of the text.
            if (next.startsWith(u' ') && readsAsFieldAfterBlanks(next))
                value += QStringView(next).mid(1);
            else
                value += next;
        } else {
            QStringView piece(next);
            while (!piece.isEmpty() && isBlank(piece.front()))
                piece = piece.mid(1);
            while (!piece.isEmpty() && isBlank(piece.back()))
                piece.chop(1);
            if (!piece.isEmpty()) {
                if (!value.isEmpty())
                    value += u' ';
                value += piece;
            }
        }
        start += taken;
    }
    while (!value.isEmpty() && isBlank(value.back()))
        value.chop(1);
    // Inside the text the mark shows nothing either, and would stay in a word; nor is a NUL or
    // another control character part of it.
    value.remove(QChar(0xFEFF));
    value = ImportUtilities::withoutControlCharacters(value);
    stream->clearBuffer();
    return { tag, value };
}

RisFileParser::Entry RisFileParser::parseEntry(RisTextStream *stream) const
{
    stream->skipWhiteSpace();
    Entry entry;
    QString lastTag;
    while (lastTag != "ER"_L1) {
        if (stream->atEnd())
            break;
        // A record whose "ER" line is missing ends where the next one begins: read on, the
        // next record's fields would join it and its own values be lost behind the first.
        if (!entry.isEmpty()) {
            const int start = int(stream->pos());
            const QString line = withoutLeadingMarks(stream->readLine());
            const bool nextRecord = parseTag(line) == "TY"_L1 && isFieldLine(line);
            if (!stream->seek(start))
                LOG_STANDARD << "could not step back to" << start;
            if (nextRecord) {
                LOG_STANDARD << "RIS entries should end with an 'ER' tag";
                break;
            }
        }
        const QPair<QString, QString> field = parseField(stream, KeepEmptyLines);
        if (field.first.isEmpty())
            continue;
        if (entry.isEmpty() && field.first != "TY"_L1)
            LOG_STANDARD << "RIS entries should begin with a 'TY' tag";
        if (stream->atEnd() && field.first != "ER"_L1)
            LOG_STANDARD << "RIS entries should end with an 'ER' tag";
        entry.insert(field.first, field.second);
        lastTag = field.first;
    }
    return entry;
}
