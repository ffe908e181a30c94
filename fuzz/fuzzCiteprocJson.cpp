// Reads any bytes as JSON and, where they hold citeproc items, as the items of citations: the
// reader must end on every input, both JSON writers must give text that reads back as the same
// value (the one-line writer keeps 6 significant digits of a fraction), the compact writer must
// write what the toolkit writes, and a document read from an item must come back from the item the
// program makes of it, as the citation engine and word-processor fields get it. Of the document
// the people, the title and the place (unless of blanks alone) must come back; other fields that
// change are listed once.

#include "RoundTripCheck.h"

#include <citationFormat/CiteprocJsonToDocument.h>
#include <citationFormat/DocumentToCiteprocJson.h>
#include <shared/JsonUtils.h>

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// Numbers with a fraction as the one-line writer keeps them; integers as they stand.
QVariant withShortFractions(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = withShortFractions(it.value());
        return map;
    }
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant &item : list)
            item = withShortFractions(item);
        return list;
    }
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 6);
    default:
        return value;
    }
}

QByteArray textOf(const QVariant &value)
{
    return QJsonDocument::fromVariant(QVariantList { value }).toJson(QJsonDocument::Compact);
}

void checkWriters(const QVariant &value, const QByteArray &input)
{
    const QByteArray compact = JsonUtils::toCompactJson(value);
    bool ok = false;
    if (JsonUtils::parse(compact, &ok) != value || !ok)
        RoundTripCheck::fail(
            u"the compact JSON"_s, QString::fromUtf8(input), QString::fromUtf8(compact), compact);
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantList) {
        const QByteArray toolkit = QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
        if (toolkit != compact)
            RoundTripCheck::fail(u"the compact JSON against the toolkit's"_s,
                QString::fromUtf8(toolkit), QString::fromUtf8(compact), input);
    }
    const QString line = JsonUtils::serialize(value);
    const QVariant again = JsonUtils::parse(line.toUtf8(), &ok);
    if (!ok || withShortFractions(again) != withShortFractions(value))
        RoundTripCheck::fail(u"the one-line JSON"_s, QString::fromUtf8(textOf(value)),
            QString::fromUtf8(textOf(again)), line.toUtf8());
}

// A person of given names alone goes out as a family name, as the one name it is: a name of
// given names alone is left out of citations. Such a person is compared as that one name, and
// one of blanks alone as the empty name it goes out as.
void asOneNameWhereNoFamilyName(const Document::Pointer &document)
{
    for (const Document::Field field :
        { Document::AuthorsField, Document::EditorsField, Document::TranslatorsField }) {
        QList<QStringList> people = document->fieldValue<QList<QStringList>>(field);
        bool changed = false;
        for (QStringList &person : people) {
            if (!person.isEmpty() && person.last().trimmed().isEmpty()
                && person != QStringList { QString() }) {
                person = QStringList { person.mid(0, person.size() - 1).join(u' ').trimmed() };
                changed = true;
            }
        }
        if (changed)
            document->setFieldValue(field, QVariant::fromValue(people));
    }
}

void checkItem(const QVariantMap &item)
{
    QVariantMap copy = item;
    const Document::Pointer document = CiteprocJsonToDocument::getDocument(&copy);
    const QVariantMap made = DocumentToCiteprocJson::convert(document, u"ITEM-1"_s, true);
    asOneNameWhereNoFamilyName(document);
    // As a word-processor field stores it, and as the citation engine gets it.
    const QString stored = DocumentToCiteprocJson::serialize(made);
    bool ok = false;
    QVariantMap readBack = JsonUtils::parseObject(stored, &ok);
    if (!ok || readBack != made)
        RoundTripCheck::fail(u"the stored item"_s, QString::fromUtf8(textOf(made)),
            QString::fromUtf8(textOf(readBack)), stored.toUtf8());
    const QByteArray sent = JsonUtils::toCompactJson(made);
    if (JsonUtils::parse(sent, &ok) != made || !ok)
        RoundTripCheck::fail(
            u"the item sent to the engine"_s, QString::fromUtf8(textOf(made)), QString(), sent);

    const Document::Pointer again = CiteprocJsonToDocument::getDocument(&readBack);
    // An item holds each field shortened to 2500 characters: a longer title comes back cut.
    if (document->fieldValue<QString>(Document::TitleField).size() > 2500)
        document->setFieldValue(
            Document::TitleField, again->fieldValue<QString>(Document::TitleField));
    // A place of blanks alone is no value, and the item leaves it out, as it leaves out every
    // value of blanks alone.
    QSet<Document::Field> skipped { Document::UuidField, Document::AddedField,
        Document::ModifiedField };
    for (const Document::Field field : { Document::CityField, Document::CountryField }) {
        if (document->fieldValue<QString>(field).trimmed().isEmpty()
            && again->fieldValue<QString>(field).isEmpty())
            skipped.insert(field);
    }
    RoundTripCheck::compare({ document }, { again }, stored.toUtf8(), skipped,
        { Document::AuthorsField, Document::EditorsField, Document::TranslatorsField,
            Document::TitleField, Document::CityField, Document::CountryField });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The particle list is read from the data folders.
    RoundTripCheck::ensureApplicationWithSettings("fuzzCiteprocJson");

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    bool ok = false;
    const QVariant value = JsonUtils::parse(input, &ok);
    if (!ok)
        return 0;
    checkWriters(value, input);

    // An items collection ("ITEM-1": {...}) or a list of items.
    QVariantList items;
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (const QVariant &member : map)
            items.append(member);
        items.append(map);
    } else if (value.typeId() == QMetaType::QVariantList) {
        items = value.toList();
    }
    for (const QVariant &item : std::as_const(items)) {
        if (item.typeId() == QMetaType::QVariantMap)
            checkItem(item.toMap());
    }
    return 0;
}
