/*
 * Converts folders between the local Folder object and the "m:folder" element. Access type and
 * sync policy travel as attributes, the other fields as child elements. Writing needs the record
 * for ids and version and the local folder for the rest, so it stops after the id when there is no
 * folder. Reading always makes a fresh Folder and fills it and the record side by side; it does
 * not attach the folder to a parent, which is left to the caller.
 */
#include "XmlApiFolder.h"

#include "DomUtils.h"
#include "XmlApiObject.h"

using namespace Qt::StringLiterals;

namespace {

// A value outside the three cases gives a null string.
QString accessTypeToString(SyncedFilter::AccessType type)
{
    switch (type) {
    case SyncedFilter::PrivateAccess:
        return u"private"_s;
    case SyncedFilter::PublicAccess:
        return u"public"_s;
    case SyncedFilter::SubscribedAccess:
        return u"subscribed"_s;
    }
    return QString();
}

} // namespace

QDomElement XmlApiFolder::toDomElement(
    const RemoteFolder &record, QDomDocument document, bool idOnly)
{
    QDomElement element = document.createElement(u"m:folder"_s);
    // An id of 0 is left out, so an id-only element for such a folder has no content.
    if (record.remoteId != 0)
        DomUtils::addTextChild(element, u"m:id"_s, QString::number(record.remoteId));
    const Folder *folder = record.folder.data();
    if (idOnly || !folder)
        return element;

    element.setAttribute(u"m:type"_s, accessTypeToString(folder->accessType()));
    element.setAttribute(u"m:syncFiles"_s, RemoteFolder::syncPolicyToString(folder->syncPolicy()));
    DomUtils::addTextChild(element, u"m:name"_s, folder->name());
    DomUtils::addTextChild(element, u"m:description"_s, folder->description());
    DomUtils::addTextChild(
        element, u"m:uuid"_s, folder->uuid().toString(Quillery::Uuid::WithoutBraces));
    DomUtils::addTextChild(element, u"m:version"_s, QString::number(record.version));
    // Exactly one parent reference is written, and the uuid wins over the id. With neither set,
    // the element says "m:parentId" 0.
    if (!record.parentUuid.isNull()) {
        DomUtils::addTextChild(
            element, u"m:parentUuid"_s, record.parentUuid.toString(Quillery::Uuid::WithoutBraces));
    } else {
        DomUtils::addTextChild(element, u"m:parentId"_s, QString::number(record.parentRemoteId));
    }
    return element;
}

RemoteFolder XmlApiFolder::fromDomElement(const QDomElement &element)
{
    RemoteFolder record;
    if (element.isNull() || element.nodeName() != u"m:folder"_s)
        return record;

    const auto childText
        = [&element](const QString &name) { return element.firstChildElement(name).text(); };
    // An absent child reads as empty text, and text that is no number gives 0.
    record.remoteId = childText(u"m:id"_s).toULongLong();

    auto *folder = new Folder(nullptr, nullptr); // the caller takes ownership
    record.folder = folder;
    folder->setName(childText(u"m:name"_s));
    folder->setDescription(childText(u"m:description"_s));
    folder->setUuid(Quillery::Uuid::fromString(childText(u"m:uuid"_s)));
    record.version = childText(u"m:version"_s).toInt();

    const QString type = element.attribute(u"m:type"_s);
    // The comparison is exact; any other text leaves the access type the new folder started with.
    if (type == u"public"_s)
        folder->setAccessType(SyncedFilter::PublicAccess);
    else if (type == u"private"_s)
        folder->setAccessType(SyncedFilter::PrivateAccess);
    else if (type == u"subscribed"_s)
        folder->setAccessType(SyncedFilter::SubscribedAccess);

    const QString publicUrl = childText(u"m:uri"_s);
    if (!publicUrl.isEmpty())
        folder->setPublicUrl(QUrl(publicUrl));
    folder->setSyncPolicy(RemoteFolder::syncPolicyFromString(element.attribute(u"m:syncFiles"_s)));

    // Without a creator this is a null element. Its children are null too and their text is empty,
    // so the lookups below need no check of their own.
    const QDomElement creator = element.firstChildElement(u"m:creator"_s);
    const QStringList creatorNames
        = XmlApiObject::namesFromDomElement(creator.firstChildElement(u"m:name"_s));
    if (!creatorNames.isEmpty())
        folder->setCreatorName(creatorNames);
    const QString creatorProfile = creator.firstChildElement(u"m:uri"_s).text();
    if (!creatorProfile.isEmpty())
        folder->setCreatorProfileUrl(QUrl(creatorProfile));

    // Both references are read, whichever the server sent; the absent id becomes 0.
    record.parentRemoteId = childText(u"m:parentId"_s).toULongLong();
    record.parentUuid = Quillery::Uuid::fromString(childText(u"m:parentUuid"_s));
    return record;
}
