// Reads any bytes as the answer of one of the web service's remote objects that the
// synchronisation reads as a DOM (the first byte picks which: "annotations", "groups", "files" or
// the member's "information"; or the list of search providers, read as a stream), as its proxy
// reads it. The readers must end on every input. What is read and then sent back to the service
// (an annotation, a folder of a group, a file) is written as the program sends it and read again:
// its values must come back as they were (the coordinates as written, to six digits).

#include "DomAnswerCheck.h"
#include "RoundTripCheck.h"

#include <localData/Annotation.h>
#include <remote/DomAnswerReader.h>
#include <remote/RemoteAnnotationsProxy.h>
#include <remote/RemoteFile.h>
#include <remote/RemotePolicyLimits.h>
#include <remote/RemoteResource.h>
#include <xmlapi/DomUtils.h>
#include <xmlapi/RemoteGroupPool.h>
#include <xmlapi/SearchProviderParser.h>
#include <xmlapi/XmlApiAnnotation.h>
#include <xmlapi/XmlApiFolder.h>
#include <xmlapi/XmlApiGroup.h>
#include <xmlapi/XmlApiMember.h>

#include <data/records/Folder.h>
#include <data/records/Group.h>

#include <QBuffer>
#include <QDomDocument>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {

QDomDocument parsed(const QByteArray &body)
{
    // As the proxies' worker reads an answer.
    return DomAnswerCheck::read(body, body);
}

QList<QDomElement> elementsNamed(const QDomDocument &document, const QString &name)
{
    QList<QDomElement> elements;
    const QDomNodeList nodes = document.elementsByTagName(name);
    for (int i = 0; i < nodes.size(); ++i)
        elements.append(nodes.at(i).toElement());
    return elements;
}

// A document of one root element that holds the element written into it; what is read back is
// the root's first element.
template <typename Write> QByteArray sentInRoot(const Write &write)
{
    QDomDocument document;
    QDomElement root = document.createElement(u"m:root"_s);
    document.appendChild(root);
    root.appendChild(write(document));
    return document.toByteArray();
}

QDomElement firstSent(const QByteArray &sent)
{
    return parsed(sent).documentElement().firstChildElement();
}

QString coordinate(double value)
{
    return QString::number(value, 'g', 6);
}

QString time(const QDateTime &value)
{
    return value.isValid() ? value.toUTC().toString(Qt::ISODate) : u"none"_s;
}

QString describe(const RemoteAnnotation &record)
{
    QString text = u"document %1 group %2"_s.arg(record.remoteDocumentId).arg(record.remoteGroupId);
    const Annotation *annotation = record.annotation.data();
    if (!annotation)
        return text;
    text += u" type %1 hash [%2] uuid [%3] added %4"_s.arg(int(annotation->type()))
                .arg(annotation->fileHash(), annotation->uuid(), time(annotation->creationTime()));
    if (annotation->type() == Annotation::Note) {
        const PdfPoint point = annotation->position();
        text += u" revision %1 modified %2 note [%3] at %4 %5 %6"_s.arg(record.revision)
                    .arg(time(annotation->modificationTime()), annotation->note())
                    .arg(point.pageNumber())
                    .arg(coordinate(point.point().x()), coordinate(point.point().y()));
    } else {
        for (const PdfRect &rect : annotation->region()) {
            const QRectF r = rect.rect();
            text += u" rect %1 %2 %3 %4 %5"_s.arg(rect.pageNumber())
                        .arg(coordinate(r.left()), coordinate(r.top()), coordinate(r.right()),
                            coordinate(r.bottom()));
        }
    }
    return text;
}

void checkAnnotations(const QDomDocument &answer, const QByteArray &input)
{
    QList<RemoteAnnotation> read;
    for (const QString &name : { u"m:highlight"_s, u"m:stickynote"_s }) {
        for (const QDomElement &element : elementsNamed(answer, name)) {
            const RemoteAnnotation record = XmlApiAnnotation::fromDomElement(element);
            if (record.annotation)
                read.append(record);
        }
    }
    if (read.isEmpty())
        return;
    // Sent as an update, and read as the service would give it back.
    const QByteArray sent = RemoteAnnotationsProxy::generateAnnotationsXml(
        u"update"_s, read, XmlApiObject::FullContent)
                                .toByteArray();
    const QDomDocument back = parsed(sent);
    if (back.isNull())
        RoundTripCheck::fail(
            u"the annotations sent do not read"_s, QString(), QString::fromUtf8(sent), input);
    const QDomElement list = back.documentElement().firstChildElement(u"m:updateAnnotations"_s);
    const QList<QDomElement> elements = DomUtils::getChildElementsByName(list, u"m:highlight"_s)
        + DomUtils::getChildElementsByName(list, u"m:stickynote"_s);
    QStringList before;
    QStringList after;
    for (const RemoteAnnotation &record : std::as_const(read))
        before.append(describe(record));
    for (const QDomElement &element : elements)
        after.append(describe(XmlApiAnnotation::fromDomElement(element)));
    before.sort();
    after.sort();
    if (before != after)
        RoundTripCheck::fail(
            u"an annotation sent back"_s, before.join(u'\n'), after.join(u'\n'), input);
}

QString describe(const RemoteFolder &record)
{
    const Folder *folder = record.folder.data();
    return u"id %1 version %2 parent %3 [%4] name [%5] description [%6] uuid [%7] type %8 sync %9"_s
        .arg(record.remoteId)
        .arg(record.version)
        .arg(record.parentUuid.isNull() ? record.parentRemoteId : 0)
        .arg(record.parentUuid.toString(), folder ? folder->name() : QString(),
            folder ? folder->description() : QString(),
            folder ? folder->uuid().toString() : QString())
        .arg(folder ? int(folder->accessType()) : -1)
        .arg(folder ? int(folder->syncPolicy()) : -1);
}

void checkGroups(const QDomDocument &answer, const QByteArray &input)
{
    for (const QDomElement &element : elementsNamed(answer, u"m:group"_s)) {
        const RemoteGroup group = XmlApiGroup::fromDomElement(element);
        if (!group.group)
            continue;
        // Every folder read is sent back as an update of its own.
        for (const RemoteFolder &folder : group.folders) {
            const QByteArray sent = sentInRoot([&folder](QDomDocument document) {
                return XmlApiFolder::toDomElement(folder, document, false);
            });
            const RemoteFolder again = XmlApiFolder::fromDomElement(firstSent(sent));
            if (describe(folder) != describe(again))
                RoundTripCheck::fail(
                    u"a folder sent back"_s, describe(folder), describe(again), input);
            delete again.folder.data();
        }
    }
    // The groups read go with their folders; the next input starts from an empty pool.
    qDeleteAll(RemoteGroupPool::instance()->children());
}

void checkFiles(const QDomDocument &answer, const QByteArray &input)
{
    for (const QDomElement &element : elementsNamed(answer, u"m:file"_s)) {
        const RemoteFile file = RemoteFile::fromDomElement(element);
        const RemoteFile again = RemoteFile::fromDomElement(firstSent(sentInRoot(
            [&file](QDomDocument document) { return file.toDomElement(document, false); })));
        if (again.hash != file.hash || again.uri.toString() != file.uri.toString())
            RoundTripCheck::fail(u"a file sent back"_s, file.hash + u' ' + file.uri.toString(),
                again.hash + u' ' + again.uri.toString(), input);
    }
}

// Read as the members proxy reads the information answer; nothing of it is sent back.
void readInformation(const QDomDocument &answer)
{
    const QDomElement root = answer.documentElement();
    RemotePolicyLimits::fromDomElement(
        root.firstChildElement(u"m:policy"_s).firstChildElement(u"m:limits"_s));
    XmlApiMessage::fromDomElementList(root.firstChildElement(u"m:messages"_s));
    for (const QDomElement &element :
        DomUtils::getChildElementsByName(root.firstChildElement(u"m:resources"_s), u"m:resource"_s))
        RemoteResource::fromDomElement(element);
    for (const QDomElement &element :
        DomUtils::getChildElementsByName(root.firstChildElement(u"m:actions"_s), u"m:action"_s))
        XmlApiAction::fromDomElement(element);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // A resource's image is read as a pixmap: a GUI application, without a screen.
    static int argc = 1;
    static char name[] = "fuzzRemoteAnswers";
    static char *argv[] = { name, nullptr };
    [[maybe_unused]] static const QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    const QByteArray input(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    if (data[0] % 5 == 4) {
        // The list of search providers, read as a stream.
        QBuffer buffer;
        buffer.setData(input);
        buffer.open(QIODevice::ReadOnly);
        SearchProviderParser().parse(&buffer);
        return 0;
    }
    const QDomDocument answer = parsed(input);
    if (answer.isNull())
        return 0;
    switch (data[0] % 5) {
    case 0:
        checkAnnotations(answer, input);
        break;
    case 1:
        checkGroups(answer, input);
        break;
    case 2:
        checkFiles(answer, input);
        break;
    case 3:
        readInformation(answer);
        break;
    }
    return 0;
}
