/*
 * Turns stored citeproc JSON into documents. Parsed text passes to a loop over the item keys,
 * which either takes the document the model knows by the item's uuid or fills a new one from a
 * copy of the item. Filling consumes the item: the names, type and date are read and removed
 * first, then the plain text fields. The steps share no state beyond the item and the document
 * being filled. The document's type has to be set before the plain fields, because it decides
 * where some of them go.
 */
#include "CiteprocJsonToDocument.h"

#include "CslEquivalents.h"
#include "DocumentToCiteprocJson.h"

#include <data/models/DocumentsModel.h>
#include <shared/JsonUtils.h>

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The value is a list of dates, each a list of numbers: [[2005,7,14],[2005,8,1]] gives
// [2005,7,14], so the end of a range is dropped. A value that is no list gives an empty list.
QVariantList firstDateParts(const QVariant &dateParts)
{
    const QVariantList dates = dateParts.toList();
    return dates.isEmpty() ? QVariantList() : dates.first().toList();
}

// The field a thesis, a report or a working paper shows for a publisher or a genre.
Document::Field fieldShownFor(Document::Field field)
{
    switch (field) {
    case Document::PublisherField:
        return Document::InstitutionField;
    case Document::GenreField:
        return Document::UserTypeField;
    default:
        return field;
    }
}

} // namespace

Document::Pointer CiteprocJsonToDocument::getDocument(QVariantMap *item)
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, item->value(u"title"_s).toString());

    const std::pair<QString, Document::Field> people[] = {
        { u"author"_s, Document::AuthorsField },
        { u"editor"_s, Document::EditorsField },
        { u"translator"_s, Document::TranslatorsField },
    };
    for (const auto &[key, field] : people) {
        document->setFieldValue(field, getContributors(item->value(key).toList()));
        item->remove(key);
    }

    const auto [city, country] = place(*item);
    document->setFieldValue(Document::CityField, city);
    if (!country.isEmpty())
        document->setFieldValue(Document::CountryField, country);

    // Set before the loop over the simple fields, which asks the document's type whether an
    // institution is shown in place of a publisher.
    document->setType(CslEquivalents::cslToQuilleryType(item->value(u"type"_s).toString()));
    document->setPmid(CslEquivalents::cslToQuilleryPmid(item->value(u"PMID"_s).toString()));
    // A web page is cited with its address: the item carries it, and it stays in the item.
    const QUrl url(item->value(u"URL"_s).toString());
    if (url.isValid() && !url.isEmpty())
        document->setUrls({ url });
    item->remove(u"type"_s);

    // The presence of a key decides, not its content: "date-parts" goes before "raw", and "raw"
    // before "literal". With an empty "date-parts" the text forms are not tried.
    const QVariantMap issued = item->value(u"issued"_s).toMap();
    if (issued.contains(u"date-parts"_s))
        setDate(document, issued.value(u"date-parts"_s));
    else
        setDateFromText(
            document, issued.value(issued.contains(u"raw"_s) ? u"raw"_s : u"literal"_s).toString());
    item->remove(u"issued"_s);

    const QStringList simple = CslEquivalents::simpleFields();
    for (const QString &name : simple) {
        const auto it = item->constFind(name);
        if (it == item->constEnd())
            continue;
        Document::Field field = CslEquivalents::documentField(name);
        if (DocumentToCiteprocJson::showsInstitution(document->type()))
            field = fieldShownFor(field);
        // The writer gives the access date as a date object, not as text.
        if (field == Document::DateAccessedField && it->typeId() == QMetaType::QVariantMap)
            document->setFieldValue(
                field, dateText(it->toMap().value(u"date-parts"_s)));
        else
            document->setFieldValue(field, it->toString());
        // Removed only after the last use of the iterator, which points into this map and is
        // invalid once its entry is gone.
        item->remove(name);
    }
    return document;
}

// Only the first comma parts the text: "Cambridge, MA, USA" gives "Cambridge" and "MA, USA".
// Without a comma the whole text is the city.
std::pair<QString, QString> CiteprocJsonToDocument::splitPlace(const QString &place)
{
    const qsizetype comma = place.indexOf(u',');
    if (comma < 0)
        return { place, QString() };
    return { place.left(comma), place.mid(comma + 1).trimmed() };
}

std::pair<QString, QString> CiteprocJsonToDocument::place(const QVariantMap &item)
{
    const QString text = item.value(u"publisher-place"_s).toString();
    // The separate parts matter for a city that has a comma itself: splitting "Washington, DC,
    // USA" would make "DC, USA" the country.
    const QVariantMap own = item.value(ownMember()).toMap();
    if (own.contains(u"city"_s) || own.contains(u"country"_s)) {
        const QString city = own.value(u"city"_s).toString();
        const QString country = own.value(u"country"_s).toString();
        if (DocumentToCiteprocJson::publisherPlace(city, country) == text)
            return { city, country };
    }
    return splitPlace(text);
}

QString CiteprocJsonToDocument::ownMember()
{
    return u"quillery"_s;
}

void CiteprocJsonToDocument::setDate(const Document::Pointer &document, const QVariant &dateParts)
{
    // [[2005,5,3]] sets year, month and day; an empty date or one of more than three parts leaves
    // the document as it was.
    const QVariantList parts = firstDateParts(dateParts);
    if (parts.isEmpty() || parts.size() > 3)
        return;
    document->setYear(parts.at(0).toInt());
    if (parts.size() > 1)
        document->setFieldValue(Document::MonthField, parts.at(1).toInt());
    // The day too: without it a newspaper's article of 3 May came back as one of May.
    if (parts.size() > 2 && parts.at(2).toInt() >= 1 && parts.at(2).toInt() <= 31)
        document->setFieldValue(Document::DayField, parts.at(2).toInt());
}

void CiteprocJsonToDocument::setDateFromText(const Document::Pointer &document, const QString &text)
{
    // Only a date that begins with its year, as "2005" or "2005-07-14", is read.
    static const QRegularExpression leadingYear(
        u"^\\s*(\\d{4})(?:-(\\d{1,2})(?:-(\\d{1,2}))?(?!\\d))?(?!\\d)"_s);
    // The lookaheads refuse a number cut short: "20051" does not match at all, "2005-2006" gives
    // only the year, and "2005-07-145" gives the year and month.
    const QRegularExpressionMatch match = leadingYear.match(text);
    if (!match.hasMatch() || match.captured(1).toInt() <= 0)
        return;
    document->setYear(match.captured(1).toInt());
    // A part missing from the text is captured as empty and reads as 0, so the range checks cover
    // it too. A month out of range also drops the day: "2005-13-02" sets only 2005.
    const int month = match.captured(2).toInt();
    if (month < 1 || month > 12)
        return;
    document->setFieldValue(Document::MonthField, month);
    const int day = match.captured(3).toInt();
    if (day >= 1 && day <= 31)
        document->setFieldValue(Document::DayField, day);
}

QString CiteprocJsonToDocument::dateText(const QVariant &dateParts)
{
    const QVariantList parts = firstDateParts(dateParts);
    if (parts.isEmpty() || parts.size() > 3 || parts.at(0).toInt() <= 0)
        return {};
    QString text = QString::number(parts.at(0).toInt()).rightJustified(4, u'0');
    // [[2005,7,4]] becomes "2005-07-04" and [[800]] becomes "0800". The first part that is not
    // positive ends the text, since in "2005-04" made from [[2005,0,4]] the day would read as a
    // month.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const int value = parts.at(i).toInt();
        if (value <= 0)
            break;
        text += u'-' + QString::number(value).rightJustified(2, u'0');
    }
    return text;
}

QList<QStringList> CiteprocJsonToDocument::getContributors(const QVariantList &names)
{
    QList<QStringList> people;
    people.reserve(names.size());
    for (const QVariant &value : names) {
        const QVariantMap name = value.toMap();
        QString family = name.value(u"family"_s).toString();
        QString given = name.value(u"given"_s).toString();
        // A name kept as written, as an institution is, has no parts: it is the family name.
        if (family.isEmpty() && given.isEmpty())
            family = name.value(u"literal"_s).toString();
        // Particles are joined only after the literal name was considered, as a joined particle
        // would make an empty family name look filled. "Beethoven" with the non-dropping "van"
        // becomes "van Beethoven"; "Alexander" with the dropping "von" becomes "Alexander von".
        const QString dropping = name.value(u"dropping-particle"_s).toString();
        const QString nonDropping = name.value(u"non-dropping-particle"_s).toString();
        if (!nonDropping.isEmpty())
            family = u"%1 %2"_s.arg(nonDropping, family);
        if (!dropping.isEmpty())
            given = u"%1 %2"_s.arg(given, dropping);
        // Kept after the family name, as the library keeps it ("King Jr.").
        const QString suffix = name.value(u"suffix"_s).toString();
        if (!suffix.isEmpty() && !family.isEmpty())
            family = u"%1 %2"_s.arg(family, suffix);
        // A person without any name would be a blank author; the items we write leave such
        // a person out too.
        if (family.trimmed().isEmpty() && given.trimmed().isEmpty())
            continue;
        QStringList person;
        if (!given.isEmpty())
            person.append(given);
        // Added even when empty: a given name alone makes two parts, so it is not mistaken for a
        // family name.
        person.append(family);
        people.append(person);
    }
    return people;
}

QList<Document::Pointer> CiteprocJsonToDocument::convertAndStrip(
    const QVariantMap *items, const DocumentsModel *model)
{
    QList<Document::Pointer> documents;
    // The map is ordered by key as text, so "ITEM-10" comes before "ITEM-2".
    for (auto it = items->constBegin(); it != items->constEnd(); ++it) {
        if (!it.key().startsWith(u"ITEM"))
            continue;
        // A copy, because getDocument() removes what it reads and the caller's items must stay
        // whole.
        QVariantMap item = it.value().toMap();
        Document::Pointer document;
        const QVariantMap own = item.value(ownMember()).toMap();
        // The item holds the uuid without the braces the lookup is given. A document found this
        // way is used as it is, and the item's other values are not read; without a model each
        // item makes a new document.
        if (model && own.contains(u"uuid"_s))
            document = model->documentFromUuid(u"{%1}"_s.arg(own.value(u"uuid"_s).toString()));
        if (!document)
            document = getDocument(&item);
        documents.append(document);
    }
    return documents;
}

QList<Document::Pointer> CiteprocJsonToDocument::convert(
    const QString &json, const DocumentsModel *model)
{
    const QVariantMap items = JsonUtils::parseObject(json);
    return convertAndStrip(&items, model);
}
