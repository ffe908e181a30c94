#include "DocumentToCiteprocJson.h"

#include "CiteprocJsonToDocument.h"
#include "CslEquivalents.h"

#include <data/records/DocumentIdentifiers.h>
#include <data/records/FieldDescriptor.h>
#include <shared/DateTime.h>
#include <shared/DateUtils.h>
#include <shared/JsonUtils.h>
#include <shared/Locations.h>
#include <shared/NoteFormatter.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype MaximumFieldLength = 2500;

QString shortened(const QString &text)
{
    if (text.size() <= MaximumFieldLength)
        return text;
    // Not between the two halves of a character: half of one stays in no text.
    qsizetype kept = MaximumFieldLength - 1;
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + QChar(0x2026);
}

bool isEmptyValue(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return true;
    // Blanks alone are no value either: a style would print its labels and punctuation
    // around them ("Vol.", "p. ").
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().isEmpty();
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
        return value.toList().isEmpty();
    return false;
}

void readParticles(QFile &file, QStringList *particles)
{
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        const qsizetype zero = line.indexOf('\0');
        if (zero >= 0)
            line.truncate(zero);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        particles->append(QString::fromLatin1(line));
    }
}

bool isScalar(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// A list of name objects with text members, or no value.
QVariant readableNames(const QVariantList &names)
{
    QVariantList kept;
    for (const QVariant &value : names) {
        if (value.typeId() != QMetaType::QVariantMap)
            return {};
        QVariantMap name = value.toMap();
        for (auto it = name.begin(); it != name.end();) {
            if (!isScalar(it.value())) {
                it = name.erase(it);
                continue;
            }
            // The processor reads the parts of a name as texts, and its flags as truth values.
            if (it.value().typeId() != QMetaType::Bool)
                it.value() = it.value().toString();
            ++it;
        }
        kept.append(name);
    }
    return kept;
}

// A date object with "date-parts" a list of lists of numbers or texts, or a text date; or no value.
QVariant readableDate(const QVariantMap &date)
{
    QVariantMap kept;
    for (auto it = date.cbegin(); it != date.cend(); ++it) {
        if (it.key() != u"date-parts") {
            if (isScalar(it.value()))
                kept.insert(it.key(), it.value());
            continue;
        }
        if (it.value().typeId() != QMetaType::QVariantList)
            continue;
        QVariantList ranges;
        bool readable = true;
        for (const QVariant &range : it.value().toList()) {
            readable = range.typeId() == QMetaType::QVariantList;
            for (const QVariant &part : range.toList())
                readable = readable && isScalar(part) && part.typeId() != QMetaType::Bool;
            if (!readable)
                break;
            ranges.append(range);
        }
        if (readable)
            kept.insert(it.key(), ranges);
    }
    if (kept.isEmpty())
        return {};
    return kept;
}

} // namespace

bool lessIfLongerThan(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() > b.size();
    return QString::compare(a, b, Qt::CaseSensitive) > 0;
}

QString DocumentToCiteprocJson::documentNotInLibrary()
{
    return u"{Document not in library}"_s;
}

QStringList DocumentToCiteprocJson::initParticles()
{
    QStringList particles;
    QFile own(u"%1/%2"_s.arg(Locations::dataLocation(), u"particles.txt"_s));
    if (own.exists() && own.open(QIODevice::ReadOnly)) {
        readParticles(own, &particles);
    } else {
        QFile shipped(Locations::findReadOnlyDataFile(u"particles.txt"_s));
        if (shipped.open(QIODevice::ReadOnly))
            readParticles(shipped, &particles);
    }
    std::sort(particles.begin(), particles.end(), lessIfLongerThan);
    return particles;
}

const QStringList &DocumentToCiteprocJson::particles()
{
    static const QStringList list = initParticles();
    return list;
}

QString DocumentToCiteprocJson::getNonDroppingParticle(const QString &familyName)
{
    for (const QString &particle : particles()) {
        if (familyName.size() > particle.size() && familyName.at(particle.size()) == u' '
            && familyName.startsWith(particle, Qt::CaseInsensitive))
            return familyName.left(particle.size());
    }
    return {};
}

QString DocumentToCiteprocJson::getDroppingParticle(const QString &givenNames)
{
    for (const QString &particle : particles()) {
        const qsizetype blank = givenNames.size() - particle.size() - 1;
        if (blank < 0 || givenNames.at(blank) != u' '
            || !givenNames.endsWith(particle, Qt::CaseInsensitive))
            continue;
        const QString found = givenNames.right(particle.size());
        // A particle after the given names is written in small letters ("Ludwig van"); a word
        // in capitals is a name or an initial: "Ming Ze" ends with the name Ze, "John L" with
        // the initial L, not with the particles ze and l.
        if (!found.at(0).isUpper())
            return found;
    }
    return {};
}

QVariant DocumentToCiteprocJson::peopleToVariant(const QList<QStringList> &people)
{
    if (people.isEmpty())
        return {};
    QVariantList names;
    names.reserve(people.size());
    for (const QStringList &person : people) {
        // A person without a name is no author: as one, a style would print no title in its
        // place and cite nothing before the year.
        if (std::all_of(person.cbegin(), person.cend(),
                [](const QString &part) { return part.trimmed().isEmpty(); }))
            continue;
        QString family = person.last();
        QString given = person.mid(0, person.size() - 1).join(u' ');
        // Given names without a family name are the whole name ("Plato"), kept as one: a name
        // of given names alone is left out of citations. A family name after empty given names
        // is one name too, an institution's as a one-part name is.
        const bool oneName
            = person.size() == 1 || family.trimmed().isEmpty() || given.trimmed().isEmpty();
        if (family.trimmed().isEmpty())
            family = std::exchange(given, QString()).trimmed();
        // The library keeps a generational suffix after the family name ("King Jr."); as part
        // of it, styles cite "King Jr., 1964" and list "King Jr., M. L." for "King, M. L., Jr.".
        QString suffix;
        static const QRegularExpression suffixAtEnd(u"^(.*[^\\s,]),? (Jr\\.?|Sr\\.?|II|III|IV)$"_s);
        if (!oneName) {
            const QRegularExpressionMatch match = suffixAtEnd.match(family);
            if (match.hasMatch()) {
                suffix = match.captured(2);
                family = match.captured(1);
            }
        }
        // A name of one part is an institution's, kept whole: split, "Los Alamos National
        // Laboratory" was inverted to "Alamos National Laboratory, Los".
        const QString nonDropping = oneName ? QString() : getNonDroppingParticle(family);
        const QString dropping = getDroppingParticle(given);
        if (!dropping.isEmpty())
            given.chop(dropping.size() + 1);
        if (!nonDropping.isEmpty())
            family.remove(0, nonDropping.size() + 1);
        names.append(QVariantMap {
            { u"dropping-particle"_s, dropping },
            { u"non-dropping-particle"_s, nonDropping },
            { u"suffix"_s, suffix },
            { u"family"_s, family },
            { u"given"_s, given },
            { u"parse-names"_s, false },
        });
    }
    if (names.isEmpty())
        return {};
    return names;
}

// A free-text date gives its parts as far as they are known: "May 2020" and "Spring 2020" are
// partial dates, not none.
QVariant DocumentToCiteprocJson::dateTimeToVariant(const DateTime &date)
{
    if (!date.isYearValid())
        return {};
    QVariantList parts { QString::number(date.year()) };
    if (date.isMonthValid()) {
        parts.append(QString::number(date.month()));
        if (date.isDayValid())
            parts.append(QString::number(date.day()));
    }
    return QVariantMap { { u"date-parts"_s, QVariantList { QVariant(parts) } } };
}

QVariantMap DocumentToCiteprocJson::convert(
    const Document::Pointer &document, const QString &id, bool showAccess)
{
    QVariantMap item;
    if (!document)
        return item;
    const QStringList simple = CslEquivalents::simpleFields();
    for (const QString &name : simple) {
        const Document::Field field = CslEquivalents::documentField(name);
        if (field == Document::DateAccessedField)
            continue;
        const QString text = document->fieldValue<QString>(field);
        item.insert(name,
            shortened(field == Document::DoiField ? DocumentIdentifiers::plainDoi(text) : text));
    }
    // A report's number and a book's number in its series that older versions read into the
    // issue are cited as what they are ("Report No. 99-02", not "Issue 99-02").
    if (const Document::Field number = FieldDescriptor::numberField(document->type());
        number != Document::IssueField
        && document->fieldValue<QString>(number).trimmed().isEmpty()) {
        item.insert(CslEquivalents::quilleryToCslField(number),
            item.take(CslEquivalents::quilleryToCslField(Document::IssueField)));
    }
    item.insert(u"type"_s, CslEquivalents::quilleryToCslType(document->type()));
    item.insert(u"id"_s, id);
    item.insert(u"author"_s, peopleToVariant(document->authors()));
    item.insert(u"editor"_s,
        peopleToVariant(document->fieldValue<QList<QStringList>>(Document::EditorsField)));
    item.insert(u"translator"_s,
        peopleToVariant(document->fieldValue<QList<QStringList>>(Document::TranslatorsField)));
    item.insert(u"note"_s, NoteFormatter::noteXmlToPlainText(document->note()));

    const QList<QUrl> urls = document->urls();
    if (!urls.isEmpty() && (showAccess || document->type() == Document::WebPage)) {
        item.insert(u"URL"_s, urls.first().toString(QUrl::FullyEncoded));
        item.insert(CslEquivalents::quilleryToCslField(Document::DateAccessedField),
            dateTimeToVariant(DateUtils::fromFreeText(
                document->fieldValue<QString>(Document::DateAccessedField))));
    }

    const int day = document->fieldValue<int>(Document::DayField);
    const int month
        = Document::monthFromVariant(document->fieldValue<QVariant>(Document::MonthField));
    const int year = document->year();
    // Year 0 would count as a valid date: a document without a year has no date at all. The
    // parts go as the document holds them: a DateTime would cut a year beyond 32767 to 16 bits
    // and a month of 257 to January.
    if (year != 0 && year != -1) {
        QVariantList parts { QString::number(year) };
        if (month >= 1 && month <= 12) {
            parts.append(QString::number(month));
            if (day >= 1 && day <= 31)
                parts.append(QString::number(day));
        }
        item.insert(
            u"issued"_s, QVariantMap { { u"date-parts"_s, QVariantList { QVariant(parts) } } });
    }
    item.insert(u"PMID"_s, CslEquivalents::quilleryToCslPmid(document->pmid()));

    // A thesis, a report and a working paper show their university or institution, and the
    // kind of work, in fields of their own: without them a thesis was cited without its
    // "PhD thesis", a report without who issued it.
    if (showsInstitution(document->type())) {
        if (document->fieldValue<QString>(Document::PublisherField).isEmpty())
            item.insert(u"publisher"_s, document->fieldValue<QString>(Document::InstitutionField));
        if (document->fieldValue<QString>(Document::GenreField).isEmpty())
            item.insert(CslEquivalents::quilleryToCslField(Document::GenreField),
                shortened(document->fieldValue<QString>(Document::UserTypeField)));
    }

    const QString city = document->fieldValue<QString>(Document::CityField);
    const QString country = document->fieldValue<QString>(Document::CountryField);
    const QString place = publisherPlace(city, country);
    item.insert(u"publisher-place"_s, place);
    // Read back, the printed place parts at its first comma: a city that holds one, or a
    // country without a city, goes also as its parts, in a member other readers pass over.
    if (CiteprocJsonToDocument::splitPlace(place) != std::pair { city, country })
        item.insert(CiteprocJsonToDocument::ownMember(),
            QVariantMap { { u"city"_s, city }, { u"country"_s, country } });

    for (auto it = item.begin(); it != item.end();) {
        if (isEmptyValue(it.value()))
            it = item.erase(it);
        else
            ++it;
    }
    return item;
}

QVariantMap DocumentToCiteprocJson::convert(const Document::Pointer &document,
    const QVariantMap &written, const QString &id, bool showAccess)
{
    // The variables the processor reads as names and as dates: a text in their place would
    // stand for no name and no date.
    static const QSet<QString> nameVariables { u"author"_s, u"chair"_s, u"collection-editor"_s,
        u"compiler"_s, u"composer"_s, u"container-author"_s, u"contributor"_s, u"curator"_s,
        u"director"_s, u"editor"_s, u"editorial-director"_s, u"executive-producer"_s, u"guest"_s,
        u"host"_s, u"illustrator"_s, u"interviewer"_s, u"narrator"_s, u"organizer"_s,
        u"original-author"_s, u"performer"_s, u"producer"_s, u"recipient"_s, u"reviewed-author"_s,
        u"script-writer"_s, u"series-creator"_s, u"translator"_s };
    static const QSet<QString> dateVariables { u"accessed"_s, u"available-date"_s, u"event-date"_s,
        u"issued"_s, u"original-date"_s, u"submitted"_s };
    QVariantMap item = convert(document, id, showAccess);
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        const int kind = it.value().typeId();
        QVariant value;
        if (nameVariables.contains(it.key())) {
            if (kind == QMetaType::QVariantList)
                value = readableNames(it.value().toList());
        } else if (dateVariables.contains(it.key())) {
            if (kind == QMetaType::QVariantMap)
                value = readableDate(it.value().toMap());
        } else if (isScalar(it.value())) {
            // Other lists and objects are no variables the processor prints.
            value = it.value();
        }
        if (value.isValid() && !isEmptyValue(value))
            item.insert(it.key(), value);
    }
    if (!id.isEmpty())
        item.insert(u"id"_s, id);
    return item;
}

QVariantMap DocumentToCiteprocJson::convert(
    const QList<Document::Pointer> &documents, bool showAccess)
{
    QVariantMap items;
    for (int i = 0; i < documents.size(); ++i) {
        const QString id = u"ITEM-%1"_s.arg(i + 1);
        items.insert(id, convert(documents.at(i), id, showAccess));
    }
    return items;
}

QString DocumentToCiteprocJson::publisherPlace(const QString &city, const QString &country)
{
    return !city.isEmpty() && !country.isEmpty() ? u"%1, %2"_s.arg(city, country) : city + country;
}

bool DocumentToCiteprocJson::showsInstitution(Document::Type type)
{
    return type == Document::Thesis || type == Document::Report || type == Document::WorkingPaper;
}

QString DocumentToCiteprocJson::serialize(const QVariantMap &map)
{
    // The object as it stands inside a one-element array, brackets cut off: a blank at either
    // end, ASCII throughout.
    const QString text = JsonUtils::serialize(QVariantList { map });
    return text.mid(1, text.size() - 2);
}
