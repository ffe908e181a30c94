#pragma once

#include <data/records/Document.h>
#include <data/records/RemoteDocument.h>

#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QFlags>
#include <QHash>
#include <QList>
#include <QSet>
#include <QUrl>
#include <QVariant>
#include <QVector>

class QXmlStreamReader;
class XmlPath;
class XmlStreamReader;

// The document element ("m:document") of the XML web API: one writer and two readers. The
// writer and the DOM reader are static; an instance is the stream reader of one server answer
// and keeps its path matchers. An instance belongs to the thread that made it.
class RemoteDocumentXmlParser
{
public:
    enum OutputFlag {
        IncludeFields = 1,
        IncludeGroup = 2,
        IncludeEmptyFields = 4, // with IncludeFields: fields without a value too
        RequestMetadata = 8,
    };
    Q_DECLARE_FLAGS(OutputFlags, OutputFlag)

    struct FieldTagName
    {
        Document::Field field;
        QString tagName;
    };

    RemoteDocumentXmlParser();
    RemoteDocumentXmlParser(const RemoteDocumentXmlParser &) = delete;
    RemoteDocumentXmlParser &operator=(const RemoteDocumentXmlParser &) = delete;
    virtual ~RemoteDocumentXmlParser();

    // A new element of document, not appended anywhere.
    static QDomElement toDomElement(
        const RemoteDocument &remoteDocument, QDomDocument document, OutputFlags flags);
    // The record's remoteGroupId must be known (0 for the personal library).
    static QDomElement createGroupElement(
        QDomDocument document, const RemoteDocument &remoteDocument);
    // False for the fields kept only on this computer.
    static bool syncField(Document::Field field);

    // The reader stands on a document element's start and is left on its end. Another element
    // gives a default record and is not read.
    RemoteDocument read(XmlStreamReader *reader);

    static RemoteDocument fromDomElement(const QDomElement &element);
    static void parseGroupElement(const QDomElement &element, RemoteDocument *remoteDocument);

    // Field to element tag, for the fields exchanged with the server, in field order. Empty at
    // start; the first read by either reader fills it (once, whichever thread comes first), and
    // it is only read afterwards.
    static QVector<FieldTagName> fieldTagNames;
    // Appends the table's entries to fieldTagNames: called while it is empty.
    static void populateFieldTagNameList();

private:
    static const QVector<FieldTagName> &filledFieldTagNames();
    QVariant parseFieldValue(XmlStreamReader *reader, Document::Field field, const QString &tag);
    QDateTime parseDateTime(XmlStreamReader *reader, int *year, int *month, int *day);
    QVariant parseFileList(XmlStreamReader *reader);
    QVariant parsePeopleList(XmlStreamReader *reader);
    // itemPath is "list/item".
    QStringList parseList(XmlStreamReader *reader, const QString &itemPath);
    QList<QUrl> parseUrlList(XmlStreamReader *reader, const QString &itemPath);
    void parseUrnList(XmlStreamReader *reader, Document::FieldList *fields);
    // The table's entry of this element name, or null.
    const FieldTagName *fieldTagEntry(const QVector<FieldTagName> &tags, QStringView qualifiedName);
    void parseGroup(XmlStreamReader *reader, RemoteDocument *remoteDocument);
    void parseFolder(XmlStreamReader *reader, RemoteDocument *remoteDocument);
    static QString readRaw(QXmlStreamReader *reader);
    XmlPath *cachedPath(const QString &path);
    // The text given once before with this value, or text itself the first time: names, tags,
    // keywords and publications recur over an answer's documents, which then share one copy.
    QString sharedValue(const QString &text);

    QHash<QString, XmlPath *> pathCache;
    QSet<QString> m_sharedValues;
    // Name to entry of the field-tag table, for the table at that place and of that size.
    QHash<QStringView, qsizetype> m_tagIndex;
    const FieldTagName *m_tagIndexTable = nullptr;
    qsizetype m_tagIndexSize = -1;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RemoteDocumentXmlParser::OutputFlags)
