/*
 * Turns annotation records into DOM elements for the server, and server elements back into
 * records. Writing sets the identifying attributes first and adds dates and geometry only for full
 * content, with one helper for highlights and one for sticky notes. Reading checks the element
 * name, takes the fields both kinds share, and then builds a PdfHighlight or a PdfNote. Numbers,
 * times and uuids pass through small converters on the way, because their text form in the XML
 * differs from the local one.
 */
#include "XmlApiAnnotation.h"

#include "DomUtils.h"
#include "XmlApiMember.h"
#include "XmlApiObject.h"

#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>

#include <QTimeZone>

using namespace Qt::StringLiterals;

// Six significant digits, with a decimal point whatever the user's locale: 123.456789 becomes
// "123.457". Large values lose whole units and switch to exponent form, so 1234567 becomes
// "1.23457e+06".
static QString coordinate(double value)
{
    return QString::number(value, 'g', 6);
}

// The server reads the clock reading as UTC, so a local time is converted before it leaves.
static QString isoTime(const QDateTime &time)
{
    return time.isValid() ? time.toUTC().toString(Qt::ISODate) : QString();
}

// A time without a zone is the server's clock reading in UTC; one with a zone is that moment.
// A uuid goes out without the braces it carries here, and comes back in one pair of them.
static QString serverUuid(const QString &uuid)
{
    return uuid.size() >= 2 && uuid.startsWith(u'{') && uuid.endsWith(u'}') ? uuid.mid(1).chopped(1)
                                                                            : uuid;
}

// Splits off the clock part to learn whether a zone is given, and adds "Z" where none is.
// "2024-03-05T10:00:00" becomes 10:00 UTC, while "2024-03-05T10:00:00+02:00" is passed on
// unchanged and means 08:00 UTC. Text that is no time gives an invalid QDateTime.
static QDateTime timeFromText(const QString &written)
{
    // The separator and the UTC zone may come in lower case ("t", "z"), which the toolkit's
    // reader refuses; they mean the same. So do blanks around the time, where an answer is
    // indented.
    const QString text = written.trimmed().toUpper();
    const qsizetype dateEnd = text.indexOf(u'T');
    // Only the part after the "T" is searched for a sign, as the hyphens of the date itself would
    // otherwise pass for a negative offset.
    const QStringView clock = dateEnd < 0 ? QStringView() : QStringView(text).mid(dateEnd + 1);
    const bool zoned = clock.endsWith(u'Z') || clock.contains(u'+') || clock.contains(u'-');
    if (clock.isEmpty()) {
        // A bare date is read as local time. setTimeZone() then keeps the clock reading and
        // changes the zone, so the day does not shift as it could with a conversion to UTC. An
        // empty text also ends here, as an invalid time.
        QDateTime date = QDateTime::fromString(text, Qt::ISODate);
        date.setTimeZone(QTimeZone::utc());
        return date;
    }
    return QDateTime::fromString(zoned ? text : text + u'Z', Qt::ISODate);
}

QDomElement XmlApiAnnotation::toDomElement(
    const RemoteAnnotation &record, QDomDocument document, XmlApiObject::SerializationType type)
{
    const Annotation::Pointer annotation = record.annotation;
    const bool stickyNote = annotation && annotation->type() == Annotation::Note;
    // Whatever is not a note goes out as a highlight, including a record without an annotation,
    // which then carries only the document and group ids.
    QDomElement element = document.createElement(stickyNote ? u"m:stickynote"_s : u"m:highlight"_s);
    if (stickyNote)
        element.setAttribute(u"m:revision"_s, QString::number(record.revision));
    element.setAttribute(u"m:document"_s, QString::number(record.remoteDocumentId));
    element.setAttribute(u"m:group"_s, QString::number(record.remoteGroupId));
    if (!annotation)
        return element;
    element.setAttribute(u"m:filehash"_s, annotation->fileHash());
    element.setAttribute(u"m:uuid"_s, serverUuid(annotation->uuid()));
    // For the other serialization types the attributes above are the whole element; no dates,
    // regions or note text are sent.
    if (type == XmlApiObject::FullContent) {
        DomUtils::addTextChild(element, u"m:added"_s, isoTime(annotation->creationTime()));
        if (stickyNote)
            addStickyNoteElements(*annotation, element);
        else
            addHighlightElements(*annotation, element);
    }
    return element;
}

void XmlApiAnnotation::addHighlightElements(const Annotation &annotation, QDomElement &element)
{
    // A QDomDocument is a handle to shared data, so nodes created through this copy belong to the
    // element's own document.
    QDomDocument document = element.ownerDocument();
    QDomElement regions = document.createElement(u"m:regions"_s);
    for (const PdfRect &rect : annotation.region()) {
        const QRectF r = rect.rect();
        QDomElement pageRect = document.createElement(u"m:pageRect"_s);
        pageRect.setAttribute(u"m:page"_s, QString::number(rect.pageNumber()));
        // Edges are sent rather than sizes: a rectangle with y 10 and height 5 goes out as top 10
        // and bottom 15. fromDomElement() reads the same four edges as two corner points.
        pageRect.setAttribute(u"m:top"_s, coordinate(r.y()));
        pageRect.setAttribute(u"m:left"_s, coordinate(r.x()));
        pageRect.setAttribute(u"m:bottom"_s, coordinate(r.y() + r.height()));
        pageRect.setAttribute(u"m:right"_s, coordinate(r.x() + r.width()));
        regions.appendChild(pageRect);
    }
    element.appendChild(regions);
}

void XmlApiAnnotation::addStickyNoteElements(const Annotation &annotation, QDomElement &element)
{
    QDomDocument document = element.ownerDocument();
    DomUtils::addTextChild(element, u"m:modified"_s, isoTime(annotation.modificationTime()));
    DomUtils::addTextChild(element, u"m:note"_s, annotation.note());
    const PdfPoint point = annotation.position();
    QDomElement pagePoint = document.createElement(u"m:pagePoint"_s);
    pagePoint.setAttribute(u"m:page"_s, QString::number(point.pageNumber()));
    pagePoint.setAttribute(u"m:x"_s, coordinate(point.point().x()));
    pagePoint.setAttribute(u"m:y"_s, coordinate(point.point().y()));
    element.appendChild(pagePoint);
}

// Missing attributes and children read as empty text, so ids become 0 and times invalid instead of
// stopping the read. Only a wrong element name leaves the record without an annotation.
RemoteAnnotation XmlApiAnnotation::fromDomElement(const QDomElement &element)
{
    RemoteAnnotation record;
    if (element.isNull())
        return record;
    const bool highlight = element.tagName() == u"m:highlight"_s;
    if (!highlight && element.tagName() != u"m:stickynote"_s)
        return record;

    record.remoteDocumentId = element.attribute(u"m:document"_s).toULongLong();
    record.remoteGroupId = element.attribute(u"m:group"_s).toULongLong();
    const QString fileHash = element.attribute(u"m:filehash"_s);
    const QString uuid = XmlApiObject::uuidFromServer(element.attribute(u"m:uuid"_s));
    const QDateTime created = timeFromText(element.firstChildElement(u"m:added"_s).text());
    const RemoteAuthor author
        = XmlApiAuthor::fromDomElement(element.firstChildElement(u"m:author"_s));
    // The current user's own annotations get an empty author text; for others the names are
    // joined, so "A" and "B" give "A B".
    const QString authorText = author.isCurrentUser ? QString() : author.names.join(u' ');
    const auto page = [](const QDomElement &e) { return e.attribute(u"m:page"_s).toInt(); };

    if (highlight) {
        QList<PdfRect> rects;
        const QDomElement regions = element.firstChildElement(u"m:regions"_s);
        for (const QDomElement &r : DomUtils::getChildElementsByName(regions, u"m:pageRect"_s)) {
            const QPointF topLeft(tolerantParseFloat(r.attribute(u"m:left"_s)),
                tolerantParseFloat(r.attribute(u"m:top"_s)));
            const QPointF bottomRight(tolerantParseFloat(r.attribute(u"m:right"_s)),
                tolerantParseFloat(r.attribute(u"m:bottom"_s)));
            rects.append(PdfRect(page(r), topLeft, bottomRight));
        }
        record.annotation = Annotation::Pointer(
            new PdfHighlight(rects, fileHash, authorText, created, Annotation::Linked, uuid));
    } else {
        const QDomElement p = element.firstChildElement(u"m:pagePoint"_s);
        // Without an "m:pagePoint" the attributes read as empty, which puts the note on page 0 at
        // (0, 0).
        const PdfPoint point(page(p),
            QPointF(tolerantParseFloat(p.attribute(u"m:x"_s)),
                tolerantParseFloat(p.attribute(u"m:y"_s))));
        const QDateTime modified = timeFromText(element.firstChildElement(u"m:modified"_s).text());
        const QString note = element.firstChildElement(u"m:note"_s).text();
        // Only notes carry a revision; for a highlight the record keeps its default.
        record.revision = element.attribute(u"m:revision"_s).toULongLong();
        record.annotation = Annotation::Pointer(new PdfNote(
            point, fileHash, authorText, created, modified, uuid, note, Annotation::Linked));
    }
    return record;
}

double XmlApiAnnotation::tolerantParseFloat(const QString &text)
{
    // replace() changes the string in place, hence the copy. "1,5" gives 1.5, but "1,234.5" turns
    // into "1.234.5", which is no number and gives 0.
    return QString(text).replace(u',', u'.').toDouble();
}
