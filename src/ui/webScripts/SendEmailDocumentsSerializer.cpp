/*
 * Builds the JSON text in two steps: toJson() gathers the documents into nested variant maps and
 * lists, and writeJsonValue() walks these recursively and appends the text to one byte array.
 * Containers, 64-bit integers and dates are handled here; other values are left to QJsonDocument,
 * which quotes and escapes them. Nothing is kept between calls.
 */
#include "SendEmailDocumentsSerializer.h"

#include <data/store/AnnotationService.h>
#include <sync/RemoteDataStore.h>
#include <openapi/OpenApiDocumentJson.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMetaType>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The caller has already written the indent before the value, so only the lines after the first
// are indented here. At depth 0 members get four blanks and the closing brace none; at depth 1 it
// is eight and four.
void writeJsonValue(const QVariant &value, int depth, QByteArray *out)
{
    const QByteArray indent((depth + 1) * 4, ' ');
    const QByteArray closingIndent(depth * 4, ' ');
    // Goes by the exact type stored in the variant. A plain int needs no case of its own, since a
    // double holds it exactly.
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        if (map.isEmpty()) {
            out->append("{}");
            return;
        }
        out->append("{\n");
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            out->append(indent);
            // QJsonDocument takes only an array or object at the top, so the key is wrapped in an
            // array: ["a"] loses its first and last character and leaves "a" with its quotes and
            // escapes.
            out->append(QJsonDocument(QJsonArray { it.key() })
                            .toJson(QJsonDocument::Compact)
                            .mid(1)
                            .chopped(1));
            out->append(": ");
            writeJsonValue(it.value(), depth + 1, out);
            out->append(std::next(it) == map.constEnd() ? "\n" : ",\n");
        }
        out->append(closingIndent);
        out->append('}');
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        if (list.isEmpty()) {
            out->append("[]");
            return;
        }
        out->append("[\n");
        for (qsizetype i = 0; i < list.size(); ++i) {
            out->append(indent);
            writeJsonValue(list.at(i), depth + 1, out);
            out->append(i + 1 == list.size() ? "\n" : ",\n");
        }
        out->append(closingIndent);
        out->append(']');
        return;
    }
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // As a double, the largest value 18446744073709551615 would become 18446744073709551616.
        out->append(QByteArray::number(value.toULongLong()));
        return;
    case QMetaType::LongLong:
    case QMetaType::Long:
        out->append(QByteArray::number(value.toLongLong()));
        return;
    // The text form is sent through this function again, so that the default case puts it in
    // quotes.
    case QMetaType::QDateTime:
        // To the second, as the annotations beside them: the service reads no milliseconds.
        writeJsonValue(value.toDateTime().toString(Qt::ISODate), depth, out);
        return;
    default:
        // Strings, URLs, booleans, doubles and null as the toolkit writes them.
        out->append(QJsonDocument(QJsonArray { QJsonValue::fromVariant(value) })
                        .toJson(QJsonDocument::Compact)
                        .mid(1)
                        .chopped(1));
        return;
    }
}

// Without a store the answer is the largest 64-bit value, not 0, whereas toJson() writes 0 as the
// document_id in that case.
quint64 sendEmailGroupId(const Document::Pointer &document, RemoteDataStore *store)
{
    if (!store)
        return std::numeric_limits<quint64>::max();
    return store->remoteGroupFromGroup(document->group()).remoteId;
}

} // namespace

QString SendEmailDocumentsSerializer::toJson(
    const QList<Document::Pointer> &documents, const QString &recipient, RemoteDataStore *store)
{
    AnnotationService *annotations = store ? store->annotationService() : nullptr;
    qint64 annotationsCount = 0;
    QVariantList documentList;
    documentList.reserve(documents.size());
    for (const Document::Pointer &document : documents) {
        // Null entries are left out, so the list written can be shorter than the one passed in.
        if (!document)
            continue;
        const QSet<Annotation::Pointer> documentAnnotations = annotations
            ? annotations->annotationsForDocument(document)
            : QSet<Annotation::Pointer>();
        annotationsCount += documentAnnotations.size();
        QVariantMap entry
            = OpenApiDocumentJson::documentToQVariantMap(document, documentAnnotations);
        // The explicit quint64 makes the writer take its unsigned case and keep every digit.
        // insert() replaces a value the map may already hold under this key.
        entry.insert(u"document_id"_s,
            QVariant::fromValue<quint64>(store ? store->remoteIdFromDocument(document) : 0));
        entry.insert(
            u"group_id"_s, QVariant::fromValue<quint64>(sendEmailGroupId(document, store)));
        documentList.append(entry);
    }
    QVariantMap root;
    root.insert(u"annotationsCount"_s, annotationsCount);
    root.insert(u"documents"_s, documentList);
    root.insert(u"recipient"_s, recipient);
    return QString::fromUtf8(variantToJson(root));
}

QByteArray SendEmailDocumentsSerializer::variantToJson(const QVariant &value)
{
    QByteArray out;
    writeJsonValue(value, 0, &out);
    return out;
}
