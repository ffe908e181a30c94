#include "RemoteDocumentXmlParser.h"

#include <data/records/DocumentFile.h>
#include <data/records/FieldDescriptor.h>
#include <shared/NoteFormatter.h>
#include <shared/XmlPath.h>
#include <shared/XmlStreamReader.h>
#include <shared/XmlUtils.h>
#include <xmlapi/DomUtils.h>
#include <xmlapi/XmlApiObject.h>

#include <QMap>
#include <QMetaEnum>
#include <QMutex>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// The writer and the tag table both run over the enum from this value to LastSyncedField, ends
// included. A field outside the range is neither written nor found by its tag, and the enum's
// order within it is the order in which the field elements are written.
constexpr int FirstSyncedField = Document::ConfirmedField;
constexpr int LastSyncedField = Document::YearField;

// Flag fields and the attributes of the document element that carry them.
struct FlagAttribute
{
    Document::Field field;
    QString name;
};

// Made once, at the first call; the language guards the set-up of a static local against threads
// that arrive together. Privacy is not in the list, since its attribute "m:isPublic" stands for
// one of two enum values and not for a plain bool.
const QList<FlagAttribute> &flagAttributes()
{
    static const QList<FlagAttribute> attributes = {
        { Document::ConfirmedField, u"m:isConfirmed"_s },
        { Document::DeletionPendingField, u"m:deletionPending"_s },
        { Document::DeduplicatedField, u"m:deduplicated"_s },
        { Document::FavouriteField, u"m:isStarred"_s },
        { Document::ReadField, u"m:isRead"_s },
        { Document::HideFromQuilleryWebIndexField, u"m:hideFromQuilleryWebIndex"_s },
    };
    return attributes;
}

// Gives a null string for a field that is not in the table. The writer and the DOM reader call it
// from case labels naming the same six fields, so a flag added there needs its entry in the table
// too.
QString flagAttributeName(Document::Field field)
{
    for (const FlagAttribute &flag : flagAttributes()) {
        if (flag.field == field)
            return flag.name;
    }
    return QString();
}

// Builds the tag from the enum name: the last five characters go, the first letter is made small
// and "m:" is put in front, so "YearField" would end as "m:year". A name of five characters or
// fewer is left empty by chop(), hence the test before name[0]. Urls are the exception, as the
// service calls them "m:uris".
QString tagOf(Document::Field field)
{
    if (field == Document::UrlsField)
        return u"m:uris"_s;
    QString name = Document::nameFromField(field);
    name.chop(5);
    if (!name.isEmpty())
        name[0] = name[0].toLower();
    return u"m:"_s + name;
}

bool isPeopleField(Document::Field field)
{
    return FieldDescriptor::fieldDataType(field) == FieldDescriptor::PeopleData;
}

// Note markup holds an alignment, bold, italic and underline below "m:note". Markup nested far
// deeper than that is no note's: the toolkit writes a DOM out by recursion, one level a call,
// and such markup (a few ten thousand levels, from an answer) would overflow the stack there.
constexpr int DeepestNoteMarkup = 64;

// Visits the nodes below element in document order, without recursion, until visit returns
// false; visit is given a node and how many levels below element it lies (its children: 1).
template <typename Visit> void visitNodesBelow(const QDomElement &element, Visit visit)
{
    // Children of the start element count as level 1. If the element is null or has no children,
    // firstChild() is null and visit is never called.
    int depth = 1;
    QDomNode node = element.firstChild();
    while (!node.isNull() && node != element) {
        if (!visit(node, depth))
            return;
        if (node.hasChildNodes()) {
            ++depth;
            node = node.firstChild();
            continue;
        }
        // At the last of a row of siblings, climb until a node has a next one, giving back a level
        // at each step. In <a><b><c/></b><d/></a>, visited from a, c lies at level 2; the climb
        // stops at b on level 1 and d follows on level 1. Stopping at the start element keeps the
        // walk from running on into that element's own siblings.
        while (node != element && node.nextSibling().isNull()) {
            node = node.parentNode();
            --depth;
        }
        if (node != element)
            node = node.nextSibling();
    }
}

// Counts elements only: with levels at 64, a text node on level 65 is still accepted, while an
// element there ends the walk at once. Since the walk stops at the first hit, the value left in
// deeper is the answer for the whole tree.
bool nestedDeeperThan(const QDomElement &element, int levels)
{
    bool deeper = false;
    visitNodesBelow(element, [&](const QDomNode &node, int depth) {
        deeper = node.isElement() && depth > levels;
        return !deeper;
    });
    return deeper;
}

// The text of the nodes below element, as QDomElement::text() gives it (which recurses).
QString textBelow(const QDomElement &element)
{
    // The pieces are joined in document order with nothing between them, so <b>one</b><i>two</i>
    // gives "onetwo".
    QString text;
    visitNodesBelow(element, [&](const QDomNode &node, int) {
        if (node.isText() || node.isCDATASection())
            text += node.nodeValue();
        return true;
    });
    return text;
}

// The "m:note" element of a note's markup, built in the given document; null unless the markup
// is one well-formed "m:note" element nested no deeper than note markup is. Unlike
// QDomDocument::setContent this keeps text of blanks alone: the blank between two runs
// ("<m:bold>x</m:bold> <m:italic>y</m:italic>") is a word's end.
QDomElement noteElementFromMarkup(QDomDocument document, const QString &markup)
{
    // The document is passed by value, but a QDomDocument is a handle to shared data, so the
    // elements made here belong to the caller's document and can be appended there without an
    // import.
    QXmlStreamReader reader(markup);
    // Stored markup uses the prefix "m:" without declaring it, because readRaw() drops the
    // declarations. With namespace processing on, the undeclared prefix would be an error and the
    // markup would be refused.
    reader.setNamespaceProcessing(false);
    QDomElement root;
    QDomNode current;
    int depth = -1; // of an element below "m:note"; the note itself 0
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Only the outermost element has to be "m:note"; names further down are taken as they
            // come.
            if (root.isNull() && reader.qualifiedName() != u"m:note"_s)
                return QDomElement();
            // The note brings depth from -1 to 0, so an element 64 levels below it is still
            // accepted and the next level is refused. The count starts and ends as in
            // nestedDeeperThan(), which applies the same limit when a note is read from a DOM.
            if (++depth > DeepestNoteMarkup)
                return QDomElement();
            QDomElement element = document.createElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                element.setAttribute(
                    attribute.qualifiedName().toString(), attribute.value().toString());
            if (root.isNull())
                root = element;
            else
                current.appendChild(element);
            current = element;
            break;
        }
        case QXmlStreamReader::EndElement:
            // The note has no parent, as it is not appended to anything here, so its end tag makes
            // current null. Characters that come before or after the note then fail the null test
            // below and are dropped.
            current = current.parentNode();
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (!current.isNull())
                current.appendChild(document.createTextNode(reader.text().toString()));
            break;
        default:
            break;
        }
    }
    // atEnd() is also true once the reader has met an error, so the loop ends the same way for
    // whole and for broken markup. Without this test, markup cut off in the middle would come back
    // as the part of the tree built so far.
    if (reader.hasError() || root.isNull())
        return QDomElement();
    return root;
}

// The stored note as its "m:note" element. A note that is not such markup (plain text from an
// import, for one) is turned into the markup first, so that it is not lost on the way.
QDomElement noteElement(QDomDocument document, const QString &stored)
{
    // An empty note is still written, as an empty "m:note" element. Plain text such as "see page
    // 3" has no start tag and makes the reader fail, which leads to the formatter below. The
    // result can still be null if the formatter's output does not parse either, so the caller
    // tests for it.
    const QString markup = stored.isEmpty() ? u"<m:note></m:note>"_s : stored;
    QDomElement note = noteElementFromMarkup(document, markup);
    if (note.isNull()) {
        const QString formatted = NoteFormatter::format(stored);
        note = noteElementFromMarkup(
            document, formatted.isEmpty() ? u"<m:note></m:note>"_s : formatted);
    }
    return note;
}

// Matches the default declaration "xmlns" and prefixed ones such as "xmlns:m". The colon in the
// second test keeps a name that merely begins with those five letters from counting as one.
bool isNamespaceDeclaration(QStringView attributeName)
{
    return attributeName == u"xmlns"_s || attributeName.startsWith(u"xmlns:"_s);
}

// Sets a field of a list kept in field order, one entry a field: a field given again keeps its
// last value. The answer lists a document's fields in field order, so most go on the end.
void setListedField(Document::FieldList *fields, Document::Field field, QVariant value)
{
    // With fields 3, 7 and 9 listed, 12 goes on the end without a search, 7 gets its new value in
    // place and 5 is put in before 7. The search relies on the list being sorted already, so
    // entries for it must go through this function.
    if (fields->isEmpty() || fields->last().first < field) {
        fields->append({ field, std::move(value) });
        return;
    }
    const auto place = std::lower_bound(fields->begin(), fields->end(), field,
        [](const auto &entry, Document::Field wanted) { return entry.first < wanted; });
    if (place != fields->end() && place->first == field)
        place->second = std::move(value);
    else
        fields->insert(place, { field, std::move(value) });
}

// Only the flags' own attributes say that the flags are given. A namespace declared on the
// element (an attribute too, read without namespace processing) or an attribute of a newer
// service tells nothing of them: a document listed by its id alone stays unchanged.
void setFlagFields(const QXmlStreamAttributes &attributes, Document::FieldList *fields)
{
    const auto given
        = [&attributes](const FlagAttribute &flag) { return attributes.hasAttribute(flag.name); };
    const bool flagsGiven = attributes.hasAttribute(u"m:isPublic"_s)
        || std::any_of(flagAttributes().cbegin(), flagAttributes().cend(), given);
    // Returning without touching the list matters to read(): an element with nothing but an id
    // then ends with an empty list, and no record is made for it.
    if (!flagsGiven)
        return;
    // One known attribute is enough for the whole set to be written, privacy included. A flag
    // whose attribute is absent is then read from an empty value, not left out of the list.
    for (const FlagAttribute &flag : flagAttributes())
        setListedField(fields, flag.field, XmlUtils::stringToBool(attributes.value(flag.name)));
    setListedField(fields, Document::PrivacyField,
        QVariant::fromValue(XmlUtils::stringToBool(attributes.value(u"m:isPublic"_s))
                ? Document::PublishedDocument
                : Document::NormalDocument));
}

// On text that is no unsigned number, the value is left as it was and false is returned.
// parseGroup() relies on the first, so that a bad id does not overwrite the group, and
// parseFolder() on the second, to pass over the folder.
bool parseUnsigned(const QString &text, quint64 *value)
{
    bool ok = false;
    const quint64 number = text.toULongLong(&ok);
    if (ok)
        *value = number;
    return ok;
}

} // namespace

RemoteDocumentXmlParser::RemoteDocumentXmlParser() = default;

RemoteDocumentXmlParser::~RemoteDocumentXmlParser()
{
    // The cache owns the matchers made in cachedPath(), so a pointer handed out there is good only
    // as long as the parser lives.
    qDeleteAll(pathCache);
}

// These fields lie outside the exchange even though the enum range may take them in. The writer
// and the tag table both ask here, so a field is left out in both directions at once. The time of
// change travels as RemoteDocument::lastModified instead.
bool RemoteDocumentXmlParser::syncField(Document::Field field)
{
    return field != Document::UserField && field != Document::ModifiedField
        && field != Document::EditableSeparatorField;
}

// Shared by all parsers in the process. The readers go through filledFieldTagNames() and do not
// touch it directly.
QVector<RemoteDocumentXmlParser::FieldTagName> RemoteDocumentXmlParser::fieldTagNames;

// Appends without clearing first, so it must find the table empty; a second run would list the
// fields twice. Entries come in enum order, which is the order fromDomElement() works through
// them.
void RemoteDocumentXmlParser::populateFieldTagNameList()
{
    for (int value = FirstSyncedField; value <= LastSyncedField; ++value) {
        const auto field = static_cast<Document::Field>(value);
        if (syncField(field))
            fieldTagNames.append({ field, tagOf(field) });
    }
}

const QVector<RemoteDocumentXmlParser::FieldTagName> &RemoteDocumentXmlParser::filledFieldTagNames()
{
    // Both readers may come first, each on its own thread: the table is filled under the lock,
    // and a reader that finds it filled goes on without one. Emptied, it is filled again.
    static std::atomic<bool> filled = false;
    // The acquire here pairs with the release store below: a thread that sees the flag set also
    // sees the finished entries. isEmpty() is evaluated only once the flag is set, so this look
    // without the lock does not fall into the first filling.
    if (!filled.load(std::memory_order_acquire) || fieldTagNames.isEmpty()) {
        static QMutex mutex;
        const QMutexLocker lock(&mutex);
        // Looked at again under the lock, because another thread may have filled the table while
        // this one waited; filling it a second time would double the entries.
        if (fieldTagNames.isEmpty())
            populateFieldTagNameList();
        filled.store(true, std::memory_order_release);
    }
    return fieldTagNames;
}

// Group id 0 stands for the user's own library: type "personal" and no "m:id". Another id, say 42,
// gives type "shared" with "m:id" 42. "m:folders" is written even when there are none, and a
// folder's number sits in an "m:id" child, the form parseGroupElement() reads back.
QDomElement RemoteDocumentXmlParser::createGroupElement(
    QDomDocument document, const RemoteDocument &remoteDocument)
{
    const bool shared = remoteDocument.remoteGroupId != 0;
    QDomElement group = document.createElement(u"m:group"_s);
    group.setAttribute(u"m:type"_s, shared ? u"shared"_s : u"personal"_s);
    if (shared)
        DomUtils::addTextChild(group, u"m:id"_s, QString::number(remoteDocument.remoteGroupId));
    QDomElement folders = document.createElement(u"m:folders"_s);
    for (const quint64 folderId : remoteDocument.folderIds) {
        QDomElement folder = document.createElement(u"m:folder"_s);
        DomUtils::addTextChild(folder, u"m:id"_s, QString::number(folderId));
        folders.appendChild(folder);
    }
    group.appendChild(folders);
    return group;
}

// Writes the id, the group, the metadata request, the fields in enum order, then the date, the
// version and the identifiers. An id of 0 means the service does not know the document yet, and
// "m:id" is left out. The document handle must be that of the tree the element will go into, as
// the children are created in it.
QDomElement RemoteDocumentXmlParser::toDomElement(
    const RemoteDocument &remoteDocument, QDomDocument document, OutputFlags flags)
{
    QDomElement element = document.createElement(u"m:document"_s);
    if (remoteDocument.remoteId != 0)
        DomUtils::addTextChild(element, u"m:id"_s, QString::number(remoteDocument.remoteId));
    if (flags & IncludeGroup)
        element.appendChild(createGroupElement(document, remoteDocument));
    DomUtils::addTextChild(
        element, u"m:requestMetadata"_s, XmlUtils::boolToString(flags.testFlag(RequestMetadata)));

    const Document::Pointer record = remoteDocument.document;
    // The short form, when fields are not wanted or there is no record. A document without an id
    // has nothing else to be known by, so its uuid is sent along; one with an id needs no more
    // than that.
    if (!(flags & IncludeFields) || !record) {
        if (remoteDocument.remoteId == 0 && record) {
            QMap<QString, QString> urns;
            const QString uuid = record->fieldValue<QString>(Document::UuidField);
            if (!uuid.isEmpty())
                urns.insert(u"uuid"_s, uuid);
            DomUtils::importAndAppendDomElement(
                document, XmlApiObject::domElementFromUrnMap(document, urns), element);
        }
        return element;
    }

    const QHash<Document::Field, QVariant> fields = record->fields();
    // Day, month and year are three fields of the record but share one "m:dateTime" element. They
    // are collected here as the loop meets them, and the element is appended after the loop if at
    // least one came up.
    QDomElement dateTime = document.createElement(u"m:dateTime"_s);
    bool dateUsed = false;
    QMap<QString, QString> urns;
    for (int value = FirstSyncedField; value <= LastSyncedField; ++value) {
        const auto field = static_cast<Document::Field>(value);
        if (!syncField(field))
            continue;
        const auto found = fields.constFind(field);
        // A field the record lacks is passed over unless IncludeEmptyFields is set. With that flag
        // it goes on as an invalid QVariant, which the cases below turn into "false", an empty
        // text or an empty list element.
        if (found == fields.cend() && !(flags & IncludeEmptyFields))
            continue;
        const QVariant fieldValue = found == fields.cend() ? QVariant() : *found;
        const QString tag = tagOf(field);

        switch (field) {
        case Document::ConfirmedField:
        case Document::DeduplicatedField:
        case Document::DeletionPendingField:
        case Document::FavouriteField:
        case Document::ReadField:
        case Document::HideFromQuilleryWebIndexField:
            element.setAttribute(
                flagAttributeName(field), XmlUtils::boolToString(fieldValue.toBool()));
            break;
        case Document::PrivacyField: {
            // The type is checked before the value is used, so a privacy stored as something else,
            // or not stored at all, is sent as not public.
            const bool published = fieldValue.metaType() == QMetaType::fromType<Document::Privacy>()
                && fieldValue.value<Document::Privacy>() == Document::PublishedDocument;
            element.setAttribute(u"m:isPublic"_s, XmlUtils::boolToString(published));
            break;
        }
        case Document::TypeField:
            DomUtils::addTextChild(element, tag, Document::typeName(record->type()));
            break;
        case Document::UuidField:
        case Document::ArxivIdField:
        case Document::DoiField:
        case Document::IsbnField:
        case Document::IssnField:
        case Document::PmidField: {
            // Identifiers are gathered for the "m:urns" element appended at the end. The key is
            // the tag without "m:" in small letters, so "m:doi" gives "doi"; the arXiv field's tag
            // would not give the service's word "arxiv", so that one is spelled out. Empty
            // identifiers are left out even when empty fields are asked for.
            const QString text = fieldValue.toString();
            if (!text.isEmpty())
                urns.insert(
                    field == Document::ArxivIdField ? u"arxiv"_s : tag.mid(2).toLower(), text);
            break;
        }
        case Document::AddedField: {
            QDomElement added = document.createElement(tag);
            DomUtils::importAndAppendDomElement(document,
                XmlApiObject::domElementFromDateTime(document, fieldValue.toDateTime()), added);
            element.appendChild(added);
            break;
        }
        case Document::FilesField: {
            QDomElement files = document.createElement(tag);
            // Only the hash is sent, as the file's "m:id"; the readers put that same element back
            // into the hash. Neither the file's place on disk nor its URL is written.
            for (const DocumentFile &file : record->files()) {
                QDomElement fileElement = document.createElement(u"m:file"_s);
                DomUtils::addTextChild(fileElement, u"m:id"_s, file.hash());
                files.appendChild(fileElement);
            }
            element.appendChild(files);
            break;
        }
        case Document::ImporterField: {
            // Holds for a field that is absent or of another type. Enum and int are both accepted,
            // since an importer can be stored as either.
            int importer = Document::ManualImporter;
            if (fieldValue.metaType() == QMetaType::fromType<Document::Importer>()
                || fieldValue.metaType() == QMetaType::fromType<int>())
                importer = fieldValue.toInt();
            QString name = QString::fromLatin1(
                QMetaEnum::fromType<Document::Importer>().valueToKey(importer));
            // The service's word is the enum key without "Importer": ManualImporter is sent as
            // "Manual", and the readers add the ending again before they look the name up. A
            // number that is no key of the enum gives an empty text.
            DomUtils::addTextChild(element, tag, name.remove(u"Importer"_s));
            break;
        }
        case Document::KeywordsField:
        case Document::TagsField: {
            QDomElement list = document.createElement(tag);
            // The item's tag is the list's without its last letter: "m:keywords" holds "m:keyword"
            // and "m:tags" holds "m:tag". A list field whose plural is formed otherwise would need
            // its own case.
            const QString itemTag = tag.left(tag.size() - 1);
            for (const QString &item : fieldValue.toStringList())
                DomUtils::addTextChild(list, itemTag, item);
            element.appendChild(list);
            break;
        }
        case Document::NoteField: {
            const QDomElement note = noteElement(document, fieldValue.toString());
            if (!note.isNull())
                element.appendChild(note);
            break;
        }
        case Document::DayField:
        case Document::MonthField:
        case Document::YearField:
            DomUtils::addTextChild(dateTime, tag, fieldValue.toString());
            dateUsed = true;
            break;
        case Document::UrlsField: {
            QDomElement uris = document.createElement(tag);
            for (const QUrl &url : fieldValue.value<QList<QUrl>>())
                DomUtils::addTextChild(uris, u"m:uri"_s, url.toString());
            element.appendChild(uris);
            break;
        }
        default:
            // What has no case of its own is written by data type: people as a list of names,
            // strings as one text element. A field of another type is left out, so a new one needs
            // a case here and in both readers.
            if (isPeopleField(field)) {
                DomUtils::importAndAppendDomElement(document,
                    XmlApiObject::domElementFromPeopleList(
                        document, fieldValue.value<QList<QStringList>>(), tag.mid(2)),
                    element);
            } else if (FieldDescriptor::fieldDataType(field) == FieldDescriptor::StringData) {
                DomUtils::addTextChild(element, tag, fieldValue.toString());
            }
            break;
        }
    }
    if (dateUsed)
        element.appendChild(dateTime);
    DomUtils::addTextChild(element, u"m:version"_s, remoteDocument.version);
    DomUtils::importAndAppendDomElement(
        document, XmlApiObject::domElementFromUrnMap(document, urns), element);
    return element;
}

// ---- stream reader

XmlPath *RemoteDocumentXmlParser::cachedPath(const QString &path)
{
    // The reference leads into the cache: a path asked for the first time gets a null entry, which
    // is then filled in place with no second look-up. The matcher is shared by later calls with
    // the same path, so a caller must begin() it before use and be done with it before the path is
    // used again.
    XmlPath *&matcher = pathCache[path];
    if (!matcher)
        matcher = new XmlPath(path);
    return matcher;
}

// Returns a string equal to the given one, but sharing its data with the first such string this
// parser met. Ten thousand documents with one journal then hold one copy of its name. Nothing here
// takes entries out, so the pool grows as long as the parser is in use.
QString RemoteDocumentXmlParser::sharedValue(const QString &text)
{
    if (text.isEmpty())
        return text;
    // One look-up: an existing entry is left as it is, and its text returned.
    return *m_sharedValues.insert(text);
}

// Gives the table's entry for a full tag name such as "m:year", or null for an unknown one. The
// index keys are views of the strings inside the table, and the result points into it too, so both
// hold only while the table stays as it is. Address and size together serve as the sign of a
// change.
const RemoteDocumentXmlParser::FieldTagName *RemoteDocumentXmlParser::fieldTagEntry(
    const QVector<FieldTagName> &tags, QStringView qualifiedName)
{
    // The index is made again when the table was changed since (refilled, grown); of a name
    // listed twice the first entry counts.
    if (m_tagIndexTable != tags.constData() || m_tagIndexSize != tags.size()) {
        m_tagIndex.clear();
        m_tagIndex.reserve(tags.size());
        for (qsizetype i = 0; i < tags.size(); ++i) {
            const QStringView name = tags.at(i).tagName;
            if (!m_tagIndex.contains(name))
                m_tagIndex.insert(name, i);
        }
        m_tagIndexTable = tags.constData();
        m_tagIndexSize = tags.size();
    }
    const auto found = m_tagIndex.constFind(qualifiedName);
    return found == m_tagIndex.cend() ? nullptr : &tags.at(*found);
}

RemoteDocument RemoteDocumentXmlParser::read(XmlStreamReader *reader)
{
    const QVector<FieldTagName> &tags = filledFieldTagNames();
    RemoteDocument remoteDocument;
    // The reader must stand on the document's start tag. On another element an empty
    // RemoteDocument is returned and the reader has not moved, so the caller has to step on by
    // itself.
    if (reader->name() != u"document"_s)
        return remoteDocument;

    Document::FieldList fields;
    fields.reserve(32);
    // A copy of the attributes held while the reader goes on keeps the reader's text buffer
    // shared, and the reader then reallocates that buffer over and over as it reads on.
    setFlagFields(reader->attributes(), &fields);

    // atEnd() is true after a parse error as well, so a broken or cut-off answer ends the loop and
    // what was read up to there is returned.
    while (!reader->atEnd()) {
        const QXmlStreamReader::TokenType token = reader->readNext();
        // The branches below consume their child up to its end tag, so an end tag seen here is the
        // document's own. A branch that left its child half read would end the document too early.
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // A view into the reader's own data, which holds only until the reader moves. The
        // comparisons are done before a branch reads on, and the last branch asks the reader
        // again.
        const QStringView name = reader->name();
        if (name == u"id"_s) {
            remoteDocument.remoteId = reader->readNestedElementText().toULongLong();
        } else if (name == u"dateTime"_s) {
            // Zero means not given. parseDateTime() fills in only the parts it finds, so a date
            // with just the year 2004 sets the year field and leaves month and day unset, although
            // the returned QDateTime, not used here, would stand at 1 January.
            int year = 0;
            int month = 0;
            int day = 0;
            parseDateTime(reader, &year, &month, &day);
            if (year != 0)
                setListedField(&fields, Document::YearField, year);
            if (month != 0)
                setListedField(&fields, Document::MonthField, month);
            if (day != 0)
                setListedField(&fields, Document::DayField, day);
        } else if (name == u"modified"_s) {
            remoteDocument.lastModified = parseDateTime(reader, nullptr, nullptr, nullptr);
        } else if (name == u"group"_s) {
            parseGroup(reader, &remoteDocument);
        } else if (name == u"urns"_s) {
            parseUrnList(reader, &fields);
        } else if (name == u"version"_s) {
            remoteDocument.version = sharedValue(reader->readNestedElementText());
        } else {
            const FieldTagName *entry = fieldTagEntry(tags, reader->qualifiedName());
            if (entry)
                setListedField(
                    &fields, entry->field, parseFieldValue(reader, entry->field, entry->tagName));
            else
                reader->skipUnhandledElement();
        }
    }

    // A document with neither fields nor flags, such as one listed by its id alone, keeps a null
    // record and the status it was made with. Callers must test the record before using it.
    if (!fields.isEmpty()) {
        // Made at its size: the record keeps the list.
        fields.squeeze();
        remoteDocument.document = Document::createWithFields(std::move(fields));
        remoteDocument.status = RemoteEnums::ObjectModified;
    }
    return remoteDocument;
}

QVariant RemoteDocumentXmlParser::parseFieldValue(
    XmlStreamReader *reader, Document::Field field, const QString &tag)
{
    // Note, keywords and tags are picked by field, before the data type is looked at: the note has
    // to keep its markup, and the two lists differ in the path to their items. What remains is
    // decided by the type alone.
    if (field == Document::NoteField)
        return readRaw(reader);
    if (field == Document::KeywordsField)
        return parseList(reader, u"m:keywords/m:keyword"_s);
    if (field == Document::TagsField)
        return parseList(reader, u"m:tags/m:tag"_s);

    switch (FieldDescriptor::fieldDataType(field)) {
    case FieldDescriptor::BoolData: {
        const QString text = reader->readNestedElementText().toLower();
        // Everything but an empty text, "0" and "false" in whatever case counts as true, so "1"
        // and "yes" both do.
        return !(text.isEmpty() || text == u"0"_s || text == u"false"_s);
    }
    case FieldDescriptor::DateTimeData:
        return parseDateTime(reader, nullptr, nullptr, nullptr);
    case FieldDescriptor::FileListData:
        return parseFileList(reader);
    case FieldDescriptor::TypeData:
        return QVariant::fromValue(
            static_cast<Document::Type>(Document::typeId(reader->readNestedElementText())));
    case FieldDescriptor::ImporterData:
        return Document::variantFromName(
            u"importer"_s, reader->readNestedElementText() + u"Importer"_s);
    case FieldDescriptor::IntData:
        return reader->readNestedElementText().toInt();
    case FieldDescriptor::StringData:
        // Many documents tend to name the same publication, so this text is shared between them;
        // other strings are mostly one document's own and would only fill the pool.
        if (field == Document::PublicationField)
            return sharedValue(reader->readNestedElementText());
        return reader->readNestedElementText();
    case FieldDescriptor::PeopleData:
        return parsePeopleList(reader);
    case FieldDescriptor::UInt64Data:
        return QVariant::fromValue(reader->readNestedElementText().toULongLong());
    case FieldDescriptor::UrlListData:
        return QVariant::fromValue(parseUrlList(reader, u"m:uris/m:uri"_s));
    default:
        Q_UNUSED(tag);
        // The element must be consumed even though nothing is made of it, or the loop in read()
        // would take its children for fields of the document.
        reader->skipUnhandledElement();
        return QVariant();
    }
}

QDateTime RemoteDocumentXmlParser::parseDateTime(
    XmlStreamReader *reader, int *year, int *month, int *day)
{
    // The order of the alternatives is the order of parts below: matchedPath() gives 0 for the
    // year up to 5 for the second, and 0 to 2 also pick the caller's pointer. Moving one means
    // moving its default as well.
    XmlPath *path = cachedPath(u"m:dateTime/m:year|m:dateTime/m:month|m:dateTime/m:day"
                               u"|m:dateTime/m:hour|m:dateTime/m:minute|m:dateTime/m:second"_s);
    // Month and day start at 1, so year 2010 and month 3 alone give 1 March 2010, 00:00 UTC. The
    // year starts at 0, which QDate does not accept, so without a year the result is an invalid
    // QDateTime, which callers can test with isValid().
    int parts[6] = { 0, 1, 1, 0, 0, 0 };
    int *reported[3] = { year, month, day };
    path->begin(reader);
    while (path->nextMatch()) {
        const int matched = path->matchedPath();
        bool ok = false;
        const int number
            = reader->readElementText(QXmlStreamReader::IncludeChildElements).toInt(&ok);
        // A part that is no number keeps its default and is not reported to the caller.
        if (!ok || matched < 0 || matched > 5)
            continue;
        parts[matched] = number;
        if (matched < 3 && reported[matched])
            *reported[matched] = number;
    }
    const QDate date(parts[0], parts[1], parts[2]);
    const QTime time(parts[3], parts[4], parts[5]);
    // Of UTC as a time spec, not as a time zone: the same instant, without a zone to make.
    return QDateTime(date, time, Qt::UTC).toLocalTime();
}

QVariant RemoteDocumentXmlParser::parseFileList(XmlStreamReader *reader)
{
    // Alternatives 0 to 3 are the cases below: the file's start with its attributes, its id, its
    // uri, and the "$" one, where the file is put together. Waiting until then lets id and uri
    // come in either order or be missing.
    XmlPath *path
        = cachedPath(u"m:files/m:file|m:files/m:file/m:id|m:files/m:file/m:uri|m:files/m:file$"_s);
    QList<DocumentFile> files;
    QString hash;
    QString url;
    bool restricted = false;
    path->begin(reader);
    while (path->nextMatch()) {
        switch (path->matchedPath()) {
        case 0: {
            const QXmlStreamAttributes attributes = reader->attributes();
            // Restricted only if the attribute is there and says no; a file without it may be
            // downloaded. It is set anew at the start of a file, so it does not carry over from
            // the one before.
            restricted = attributes.hasAttribute(u"m:canDownload"_s)
                && !XmlUtils::stringToBool(attributes.value(u"m:canDownload"_s));
            break;
        }
        case 1:
            hash = reader->readElementText(QXmlStreamReader::IncludeChildElements);
            break;
        case 2:
            url = reader->readElementText(QXmlStreamReader::IncludeChildElements);
            break;
        case 3: {
            DocumentFile file(hash, QUrl(), QUrl(url));
            file.setDownloadRestricted(restricted);
            files.append(file);
            // Cleared so that a next file without an id or uri does not take over this one's.
            hash.clear();
            url.clear();
            break;
        }
        default:
            break;
        }
    }
    return QVariant::fromValue(files);
}

QVariant RemoteDocumentXmlParser::parsePeopleList(XmlStreamReader *reader)
{
    XmlPath *path
        = cachedPath(u"m:names/m:name/m:givenName|m:names/m:name/m:surname|m:names/m:name$"_s);
    QList<QStringList> people;
    QString givenName;
    QString surname;
    path->begin(reader);
    while (path->nextMatch()) {
        switch (path->matchedPath()) {
        case 0:
            givenName = reader->readNestedElementText();
            break;
        case 1:
            surname = reader->readNestedElementText();
            break;
        // A person is the words of the given name followed by the surname: "Jane Q." and "Doe"
        // become "Jane", "Q.", "Doe". The surname is added even when empty, so the last entry can
        // be relied on to be the surname. The parts are views of givenName, which is why it is
        // cleared only after they are used.
        case 2: {
            // Lists made at their size, of names shared with the answer's other documents: an
            // answer holds a whole library's authors.
            const QList<QStringView> parts = QStringView(givenName).split(u' ', Qt::SkipEmptyParts);
            QStringList person;
            person.reserve(parts.size() + 1);
            for (const QStringView part : parts)
                person.append(sharedValue(part.toString()));
            person.append(sharedValue(surname));
            people.append(person);
            givenName.clear();
            surname.clear();
            break;
        }
        default:
            break;
        }
    }
    people.squeeze();
    return QVariant::fromValue(people);
}

// Reads the texts of the elements at itemPath, in order and with duplicates kept. They go through
// sharedValue(), since the same keywords and tags come back on many documents.
QStringList RemoteDocumentXmlParser::parseList(XmlStreamReader *reader, const QString &itemPath)
{
    XmlPath *path = cachedPath(itemPath);
    QStringList items;
    path->begin(reader);
    while (path->nextMatch())
        items.append(sharedValue(reader->readNestedElementText()));
    items.squeeze();
    return items;
}

QList<QUrl> RemoteDocumentXmlParser::parseUrlList(XmlStreamReader *reader, const QString &itemPath)
{
    XmlPath *path = cachedPath(itemPath);
    QList<QUrl> urls;
    path->begin(reader);
    while (path->nextMatch())
        urls.append(QUrl(reader->readNestedElementText()));
    urls.squeeze();
    return urls;
}

void RemoteDocumentXmlParser::parseUrnList(XmlStreamReader *reader, Document::FieldList *fields)
{
    // An identifier comes as a kind (nid) and a value (nss). Both are only remembered until the
    // urn's "$" match, so their order does not matter, and neither is carried over to the next
    // urn.
    XmlPath *path = cachedPath(u"m:urns/m:urn/m:nid|m:urns/m:urn/m:nss|m:urns/m:urn$"_s);
    static const QHash<QString, Document::Field> kinds = {
        { u"arxiv"_s, Document::ArxivIdField },
        { u"doi"_s, Document::DoiField },
        { u"issn"_s, Document::IssnField },
        { u"isbn"_s, Document::IsbnField },
        { u"pmid"_s, Document::PmidField },
        { u"uuid"_s, Document::UuidField },
    };
    Document::Field target = Document::NullField;
    QString value;
    path->begin(reader);
    while (path->nextMatch()) {
        switch (path->matchedPath()) {
        case 0:
            target = kinds.value(reader->readNestedElementText(), Document::NullField);
            break;
        case 1:
            value = reader->readNestedElementText();
            break;
        case 2:
            // The service's form of a uuid is converted before it is stored. This can only be done
            // here, when kind and value are both known.
            if (target == Document::UuidField)
                value = XmlApiObject::uuidFromServer(value);
            setListedField(fields, target, value);
            target = Document::NullField;
            value.clear();
            break;
        default:
            break;
        }
    }
}

void RemoteDocumentXmlParser::parseGroup(XmlStreamReader *reader, RemoteDocument *remoteDocument)
{
    // A personal library has no group of its own, which is marked by id 0. For another type the id
    // comes from the "m:id" child below, and stays as it was if that is not a number.
    if (reader->attributes().value(u"m:type"_s) == u"personal"_s)
        remoteDocument->remoteGroupId = 0;
    while (!reader->atEnd()) {
        const QXmlStreamReader::TokenType token = reader->readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader->name() == u"id"_s) {
            parseUnsigned(reader->readNestedElementText(), &remoteDocument->remoteGroupId);
        } else if (reader->name() == u"folders"_s) {
            // Runs over the children of "folders". parseFolder() takes a child up to and including
            // its end tag, so an end tag met here closes "folders" itself, and the outer loop can
            // go on with the group's next child.
            while (!reader->atEnd()) {
                const QXmlStreamReader::TokenType inner = reader->readNext();
                if (inner == QXmlStreamReader::EndElement)
                    break;
                if (inner == QXmlStreamReader::StartElement)
                    parseFolder(reader, remoteDocument);
            }
        } else {
            reader->skipUnhandledElement();
        }
    }
}

void RemoteDocumentXmlParser::parseFolder(XmlStreamReader *reader, RemoteDocument *remoteDocument)
{
    // A folder is named by its text, or by its "id" child where it has one: a folder that also
    // carries other children (a name, an element of a newer service) is still that folder.
    QString text;
    QString idText;
    bool hasId = false;
    // Level 1 is the folder, whose start tag has been read already; its end tag brings the count
    // to 0. A first "id" directly below is read whole, end tag included, and so does not change
    // the count.
    int depth = 1;
    while (depth > 0 && !reader->atEnd()) {
        switch (reader->readNext()) {
        case QXmlStreamReader::StartElement:
            if (depth == 1 && !hasId && reader->name() == u"id"_s) {
                idText = reader->readNestedElementText();
                hasId = true;
            } else {
                ++depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (!reader->isWhitespace())
                text += reader->text();
            break;
        default:
            break;
        }
    }
    quint64 id = 0;
    // <m:folder>12</m:folder> gives 12 by its text. With an "m:id" of 12 beside an "m:name" of
    // "Biology" the id wins and the gathered "Biology" is ignored. A folder with no readable
    // number is not listed.
    if (parseUnsigned(hasId ? idText : text, &id))
        remoteDocument->folderIds.append(id);
}

// Copies the current element, tags included, into a string that noteElementFromMarkup() can read
// back. The token under the reader is handled before readNext() is called, because the start tag
// has already been read when this is entered.
QString RemoteDocumentXmlParser::readRaw(QXmlStreamReader *reader)
{
    QString raw;
    QXmlStreamWriter writer(&raw);
    int depth = 0;
    do {
        switch (reader->tokenType()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            writer.writeStartElement(reader->qualifiedName().toString());
            for (const QXmlStreamAttribute &attribute : reader->attributes()) {
                // Read without namespace processing, the answer's declarations come as
                // attributes; they belong to the answer, not to the note.
                const QStringView name = attribute.qualifiedName();
                if (isNamespaceDeclaration(name))
                    continue;
                writer.writeAttribute(name.toString(), attribute.value().toString());
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            // Blanks with a line end between two elements are the layout of the answer, which
            // the indented request put there too; blanks alone on one line are text.
            if (reader->isWhitespace()
                && (reader->text().contains(u'\n') || reader->text().contains(u'\r')))
                break;
            writer.writeCharacters(reader->text().toString());
            break;
        case QXmlStreamReader::Comment:
            writer.writeComment(reader->text().toString());
            break;
        case QXmlStreamReader::EntityReference:
            writer.writeEntityReference(reader->name().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            writer.writeProcessingInstruction(reader->processingInstructionTarget().toString(),
                reader->processingInstructionData().toString());
            break;
        default:
            break;
        }
        // Leaves the loop with the reader still on the element's end tag, as the caller expects.
        // One more readNext() would swallow the following token, and the loop in read() would lose
        // its place.
        if (depth == 0)
            break;
        reader->readNext();
    } while (!reader->atEnd());
    return raw;
}

// ---- DOM reader

RemoteDocument RemoteDocumentXmlParser::fromDomElement(const QDomElement &element)
{
    // The counterpart of read() for an answer held as DOM. It asks for the full tag "m:document",
    // and anything else gives an empty RemoteDocument. Here the walk goes over the tag table and
    // looks for the matching child, not over the children as they come.
    const QVector<FieldTagName> &tags = filledFieldTagNames();
    RemoteDocument remoteDocument;
    if (element.isNull() || element.tagName() != u"m:document"_s)
        return remoteDocument;

    remoteDocument.remoteId = element.firstChildElement(u"m:id"_s).text().toULongLong();
    remoteDocument.lastModified = XmlApiObject::dateTimeFromDomElement(
        element.firstChildElement(u"m:modified"_s).firstChildElement(u"m:dateTime"_s));
    // With a single child the service lists the document without its details: it is marked
    // unchanged and gets no record. Child nodes of every kind count, text included.
    if (element.childNodes().size() == 1) {
        remoteDocument.status = RemoteEnums::ObjectUnchanged;
        return remoteDocument;
    }
    remoteDocument.status = RemoteEnums::ObjectModified;
    // The record is created with a placeholder uuid, which gives way to the real one when the
    // identifiers below hold a "uuid".
    Document::Pointer document = Document::create(u"dummy-uuid"_s);
    remoteDocument.document = document;

    const QDomElement group = element.firstChildElement(u"m:group"_s);
    if (!group.isNull())
        parseGroupElement(group, &remoteDocument);
    const QMap<QString, QString> urns
        = XmlApiObject::urnMapFromDomElement(element.firstChildElement(u"m:urns"_s));
    const QDomElement dateTime = element.firstChildElement(u"m:dateTime"_s);

    for (const FieldTagName &entry : tags) {
        const Document::Field field = entry.field;
        // Null when the answer lacks the element, and the cases differ in what they make of that:
        // flags become false, strings and the note become empty, and date parts 0, while type,
        // identifiers, lists and the added time are left unset.
        const QDomElement child = element.firstChildElement(entry.tagName);
        switch (field) {
        case Document::ConfirmedField:
        case Document::DeduplicatedField:
        case Document::DeletionPendingField:
        case Document::FavouriteField:
        case Document::ReadField:
        case Document::HideFromQuilleryWebIndexField:
            // Only the exact text "true" sets a flag; an absent attribute reads as an empty string
            // and gives false.
            document->setFieldValue(
                field, element.attribute(flagAttributeName(field)) == u"true"_s);
            break;
        case Document::PrivacyField:
            document->setFieldValue(field,
                QVariant::fromValue(element.attribute(u"m:isPublic"_s) == u"true"_s
                        ? Document::PublishedDocument
                        : Document::NormalDocument));
            break;
        case Document::TypeField: {
            const QString text = child.text();
            if (!text.isEmpty())
                document->setFieldValue(field, Document::variantFromName(u"type"_s, text));
            break;
        }
        case Document::UuidField:
        case Document::DoiField:
        case Document::ArxivIdField:
        case Document::IssnField:
        case Document::IsbnField:
        case Document::PmidField: {
            // Must give the same keys as the writer does for "m:urns", the special word "arxiv"
            // included; otherwise an identifier that was sent would not be found again.
            const QString kind
                = field == Document::ArxivIdField ? u"arxiv"_s : entry.tagName.mid(2).toLower();
            const auto found = urns.constFind(kind);
            if (found == urns.cend())
                break;
            if (field == Document::PmidField)
                document->setFieldValue(field, QVariant::fromValue(found->toULongLong()));
            else
                document->setFieldValue(field, *found);
            break;
        }
        case Document::AddedField: {
            const QDateTime added
                = XmlApiObject::dateTimeFromDomElement(child.firstChildElement(u"m:dateTime"_s));
            if (added.isValid())
                document->setFieldValue(field, added);
            break;
        }
        case Document::FilesField: {
            QList<DocumentFile> files;
            for (const QDomElement &f : DomUtils::getChildElementsByName(child, u"m:file"_s)) {
                DocumentFile file(f.firstChildElement(u"m:id"_s).text(), QUrl(),
                    QUrl(f.firstChildElement(u"m:uri"_s).text()));
                file.setDownloadRestricted(f.hasAttribute(u"m:canDownload"_s)
                    && !XmlUtils::stringToBool(f.attribute(u"m:canDownload"_s)));
                files.append(file);
            }
            if (!files.isEmpty())
                document->setFieldValue(field, QVariant::fromValue(files));
            break;
        }
        case Document::ImporterField: {
            const QString text = child.text();
            if (!text.isEmpty())
                document->setFieldValue(
                    field, Document::variantFromName(u"importer"_s, text + u"Importer"_s));
            break;
        }
        case Document::KeywordsField:
        case Document::TagsField: {
            QStringList items;
            const QString itemTag = entry.tagName.left(entry.tagName.size() - 1);
            for (const QDomElement &item : DomUtils::getChildElementsByName(child, itemTag))
                items.append(item.text());
            // An empty list is not stored, so a record without keywords has no such field instead
            // of an empty one. The two lists go in through their own setters.
            if (items.isEmpty())
                break;
            if (field == Document::KeywordsField)
                document->setKeywords(items);
            else
                document->setTags(items);
            break;
        }
        case Document::NoteField: {
            // A note nested deeper than note markup keeps its words, as plain text.
            QString text;
            // The depth has to be measured before save() is called, as save() goes down the tree
            // by recursion. textBelow() walks without it and can take a tree of whatever depth.
            if (nestedDeeperThan(child, DeepestNoteMarkup)) {
                text = textBelow(child);
            } else if (!child.isNull()) {
                QTextStream stream(&text);
                child.save(stream, 0);
            }
            document->setFieldValue(field, text);
            break;
        }
        case Document::DayField:
        case Document::MonthField:
        case Document::YearField:
            // A missing or unreadable part becomes 0, so in a record from this reader 0 stands for
            // not given. When there is no "m:dateTime" at all, the three fields are 0.
            document->setFieldValue(
                field, dateTime.firstChildElement(entry.tagName).text().toInt());
            break;
        case Document::UrlsField: {
            QList<QUrl> urls;
            for (const QDomElement &uri : DomUtils::getChildElementsByName(child, u"m:uri"_s))
                urls.append(QUrl(uri.text()));
            if (!urls.isEmpty())
                document->setFieldValue(field, QVariant::fromValue(urls));
            break;
        }
        default:
            if (isPeopleField(field)) {
                const QList<QStringList> people = XmlApiObject::peopleListFromDomElement(child);
                if (!people.isEmpty())
                    document->setFieldValue(field, QVariant::fromValue(people));
            } else if (FieldDescriptor::fieldDataType(field) == FieldDescriptor::StringData) {
                document->setFieldValue(field, child.text());
            }
            break;
        }
    }
    return remoteDocument;
}

// The id is read only for a "shared" group and set to 0 for a "personal" one; with another type,
// or none, the group id stays as it was. Folder ids are added to those the document already has,
// in the order of the answer.
void RemoteDocumentXmlParser::parseGroupElement(
    const QDomElement &element, RemoteDocument *remoteDocument)
{
    const QString type = element.attribute(u"m:type"_s);
    if (type == u"shared"_s)
        remoteDocument->remoteGroupId = element.firstChildElement(u"m:id"_s).text().toULongLong();
    else if (type == u"personal"_s)
        remoteDocument->remoteGroupId = 0;
    const QDomElement folders = element.firstChildElement(u"m:folders"_s);
    for (const QDomElement &folder : DomUtils::getChildElementsByName(folders, u"m:folder"_s))
        remoteDocument->folderIds.append(folder.firstChildElement(u"m:id"_s).text().toULongLong());
}
