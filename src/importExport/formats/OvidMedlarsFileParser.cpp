/*
 * Cuts an Ovid file into records at their marker lines and leaves the splitting of tagged fields
 * to parseField. Each parseEntry call searches for the next marker itself, so repeated calls on
 * one stream give the records in file order. Text before the first marker is passed over, and an
 * empty entry comes back when no marker is left.
 */
#include "OvidMedlarsFileParser.h"

#include "RisTextStream.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

OvidMedlarsFileParser::OvidMedlarsFileParser(ImportJob *job)
    : RisFileParser(job)
{
}

bool OvidMedlarsFileParser::isValidTagName(const QString &tag) const
{
    return tag.size() == 2;
}

// The marker must fill the whole line: "<12> text" is not one.
bool OvidMedlarsFileParser::isRecordMarker(const QString &line)
{
    // Older exports write "<12>", current ones "<12. >".
    static const QRegularExpression marker(u"^<[0-9]+(?:\\. ?)?>$"_s);
    return marker.match(line).hasMatch();
}

bool OvidMedlarsFileParser::endsField(const QString &line) const
{
    return isFieldLine(line) || isRecordMarker(line);
}

RisFileParser::Entry OvidMedlarsFileParser::parseEntry(RisTextStream *stream) const
{
    stream->skipWhiteSpace();
    Entry entry;
    bool marked = false;
    while (!marked) {
        if (stream->atEnd())
            return entry;
        marked = isRecordMarker(stream->readLine());
    }
    stream->clearBuffer();
    while (!stream->atEnd()) {
        // The empty line or the marker after a record ends it; neither is a broken field.
        const int start = int(stream->pos());
        const QString next = stream->readLine();
        if (next.trimmed().isEmpty() || isRecordMarker(next)) {
            // An empty line is used up, but a marker is given back, because the next call has to
            // find it to start its record.
            if (!next.trimmed().isEmpty() && !stream->seek(start))
                break;
            stream->clearBuffer();
            break;
        }
        if (!stream->seek(start))
            break;
        const QPair<QString, QString> field = parseField(stream, StopAtEmptyLine);
        // Text that yields no tag ends the record; the next call passes over whatever is left of
        // it while looking for a marker.
        if (field.first.isEmpty())
            break;
        entry.insert(field.first, field.second);
    }
    return entry;
}
