#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class PdfTextExtractor;
class QByteArray;
class QXmlStreamReader;

// The XMP packet of a PDF's document catalogue as a table from a property's qualified name
// ("dc:title") to its non-empty, trimmed texts in document order. Only 32 known properties are
// gathered; namespace URIs are not consulted. One per file, used on one thread.
class XmpExtractor
{
public:
    explicit XmpExtractor(const QString &filePath);

    // Reads and parses the packet. Reports nothing: a file without a packet, a locked or broken
    // file, or broken XML leave what was gathered before the failure (as a rule nothing).
    // A second call appends the same values again.
    void extract();
    // extract() reads the packet from this extractor's document, which must be the same file,
    // instead of opening the file once more. The extractor must outlive extract(); when it holds
    // no document, the file is read.
    void setOpenDocument(const PdfTextExtractor *extractor) { m_openDocument = extractor; }
    QHash<QString, QStringList> values() const { return m_values; }

    // The packet's bytes as they stand in the file; empty when there are none.
    static QByteArray readMetadataStream(const QString &filePath);
    void parseXmp(const QByteArray &packet);

private:
    void readXmpmeta(QXmlStreamReader &reader);
    void readRDF(QXmlStreamReader &reader);
    void readDescription(QXmlStreamReader &reader);
    void readXmpElement(QXmlStreamReader &reader, const QString &name);
    void readElementArray(
        QXmlStreamReader &reader, const QString &name, const QString &containerName);
    void addValue(const QString &name, const QString &text);

    QString m_filePath;
    const PdfTextExtractor *m_openDocument = nullptr;
    QHash<QString, QStringList> m_values;
};

// The XMP reader under its plain name.
using XmpReader = XmpExtractor;
