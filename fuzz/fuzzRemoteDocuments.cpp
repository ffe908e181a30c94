// Reads any bytes as an answer of the web service's remote object "documents", as the
// synchronisation reads one: the first byte picks the method, the others are the answer root's
// content. The reader must end on every input and list each remote id once. Every document it
// gives is then written as this program sends it and read back in a list answer: its remote id,
// title and people must come back as they were (other fields that change are listed once).

#include "DomAnswerCheck.h"
#include "RoundTripCheck.h"

#include <remote/DocumentsAnswerReader.h>
#include <remote/DomAnswerReader.h>
#include <remote/RemoteDocumentXmlParser.h>
#include <shared/XmlStreamReader.h>

#include <QDomDocument>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

const QStringList methods { u"get"_s, u"search"_s, u"create"_s, u"update"_s, u"unlink"_s,
    u"lookup"_s, u"fetchParameters"_s, u"canonicalLookup"_s };

QByteArray answer(const QString &method, const QByteArray &inner)
{
    const QByteArray root = "m:" + method.toUtf8() + "DocumentsResult";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root
        + " xmlns:m=\"https://www.quillery.org/api\" m:id=\"s1\">" + inner + "</" + root + ">\n";
}

std::pair<bool, DocumentsAnswer> readAnswer(const QString &method, const QByteArray &body)
{
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    XmlStreamReader reader(&buffer);
    reader.setNamespaceProcessing(false);
    DocumentsAnswer result;
    if (!reader.readToStartElement())
        return { false, result };
    DocumentsAnswerReader documentsReader;
    const bool ok = documentsReader.read(
        method, 17, &reader, quint64(body.size()), { u"uuid-1"_s, u"uuid-2"_s }, [](int) {},
        &result);
    return { ok, result };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    RoundTripCheck::ensureApplication("fuzzRemoteDocuments");
    const QString method = methods.at(data[0] % methods.size());
    const QByteArray inner(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const auto [ok, read] = readAnswer(method, answer(method, inner));
    Q_UNUSED(ok);

    // The files proxy reads its answers as a DOM: every document element of the answer through
    // the DOM reader, written back as an update and read again, keeps its remote id.
    const QDomDocument dom = DomAnswerCheck::read(answer(method, inner), inner);
    if (!dom.isNull()) {
        const QDomNodeList elements = dom.elementsByTagName(u"m:document"_s);
        for (int i = 0; i < elements.size(); ++i) {
            const RemoteDocument fromDom
                = RemoteDocumentXmlParser::fromDomElement(elements.at(i).toElement());
            QDomDocument xml;
            QDomElement root = xml.createElement(u"m:documents"_s);
            xml.appendChild(root);
            root.appendChild(RemoteDocumentXmlParser::toDomElement(fromDom, xml,
                RemoteDocumentXmlParser::OutputFlags(RemoteDocumentXmlParser::IncludeFields
                    | RemoteDocumentXmlParser::IncludeGroup
                    | RemoteDocumentXmlParser::IncludeEmptyFields)));
            const RemoteDocument back
                = RemoteDocumentXmlParser::fromDomElement(root.firstChildElement());
            if (back.remoteId != fromDom.remoteId)
                RoundTripCheck::fail(
                    u"the remote id read as a DOM"_s, fromDom.remoteId, back.remoteId, inner);
        }
    }

    QSet<quint64> ids;
    for (const RemoteDocument &document : read.documents) {
        if (document.remoteId == 0)
            continue;
        if (ids.contains(document.remoteId))
            RoundTripCheck::fail(u"a remote id listed twice"_s, document.remoteId, {}, inner);
        ids.insert(document.remoteId);
    }

    for (const RemoteDocument &document : read.documents) {
        if (!document.document || document.remoteId == 0)
            continue;
        QDomDocument xml;
        const QDomElement element = RemoteDocumentXmlParser::toDomElement(document, xml,
            RemoteDocumentXmlParser::IncludeFields | RemoteDocumentXmlParser::IncludeGroup);
        QString written;
        {
            QTextStream stream(&written);
            element.save(stream, -1);
        }
        const QByteArray bytes = written.toUtf8();
        const auto [againOk, again] = readAnswer(
            u"update"_s, answer(u"update"_s, "<m:documents>" + bytes + "</m:documents>"));
        if (!againOk || again.documents.size() != 1)
            RoundTripCheck::fail(u"the written document"_s, 1, again.documents.size(), bytes);
        const RemoteDocument &back = again.documents.first();
        if (back.remoteId != document.remoteId)
            RoundTripCheck::fail(u"the remote id"_s, document.remoteId, back.remoteId, bytes);
        if (!back.document) {
            // A document of values that hold nothing (a day 0 outside a date, a flag that is
            // false), or only of values never sent (an identifier of an unknown kind, kept
            // under no field), is written without them, and reads back as none.
            const QHash<Document::Field, QVariant> fields = document.document->fields();
            bool holdsNothing = true;
            for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
                if (it.key() < Document::ConfirmedField || it.key() > Document::YearField
                    || !RemoteDocumentXmlParser::syncField(it.key()))
                    continue;
                const QString text = it->toString();
                if (!text.isEmpty() && text != u"0"_s && text != u"false"_s)
                    holdsNothing = false;
            }
            if (holdsNothing)
                continue;
            RoundTripCheck::fail(u"the document"_s, true, false, bytes);
        }
        QSet<Document::Field> skipped;
        for (int field = 0; field <= Document::BibtexNoteField; ++field) {
            if (!RemoteDocumentXmlParser::syncField(Document::Field(field)))
                skipped.insert(Document::Field(field));
        }
        RoundTripCheck::compare({ document.document }, { back.document }, bytes, skipped,
            { Document::TitleField, Document::AuthorsField, Document::EditorsField });
    }
    return 0;
}
