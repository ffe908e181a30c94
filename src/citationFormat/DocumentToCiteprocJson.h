#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class DateTime;

// Library documents as citeproc JSON items, the item data the CSL processor reads. Static
// only; the particle list is read once per process.
class DocumentToCiteprocJson
{
public:
    DocumentToCiteprocJson() = delete;

    // The item of one document; keys with an empty value are left out (an empty id too).
    // showAccess: write the URL and access date of every document, not only of web pages.
    static QVariantMap convert(
        const Document::Pointer &document, const QString &id, bool showAccess);
    // The items of the documents under the ids ITEM-1, ITEM-2 ... in list order.
    static QVariantMap convert(const QList<Document::Pointer> &documents, bool showAccess);
    // The item of a document as another program wrote it (a field's item data) laid over the
    // document's own: what the document cannot hold (a name's suffix, a date "in press", a
    // short title) is formatted as written. Of the written item only values the processor
    // reads are taken (it fails on others): lists of name objects whose members are texts,
    // dates whose "date-parts" is a list of lists, texts, numbers and truth values.
    static QVariantMap convert(const Document::Pointer &document, const QVariantMap &written,
        const QString &id, bool showAccess);
    // One JSON object as plain ASCII text (characters beyond it as \u escapes).
    static QString serialize(const QVariantMap &map);

    // No value for an empty list. A person is a list of name parts, the family name last.
    static QVariant peopleToVariant(const QList<QStringList> &people);
    // No value for an invalid date; the parts are strings of digits.
    static QVariant dateTimeToVariant(const DateTime &date);
    // The particle the family name begins with, in the name's own case; empty when none.
    static QString getNonDroppingParticle(const QString &familyName);
    // The particle the given names end with, in their own case; empty when none.
    static QString getDroppingParticle(const QString &givenNames);
    // The particles file's entries, longest first.
    static QStringList initParticles();

    // The title and the author of an item that stands for a citation whose document is not in
    // the library; not translated, so that every formatter writes the same text.
    static QString documentNotInLibrary();
    // "publisher-place" as processors print it: the city and the country parted by ", ".
    static QString publisherPlace(const QString &city, const QString &country);
    // A thesis, a report and a working paper show their institution and their kind of work
    // where other types show the publisher and the genre.
    static bool showsInstitution(Document::Type type);

private:
    static const QStringList &particles();
};

bool lessIfLongerThan(const QString &a, const QString &b);
