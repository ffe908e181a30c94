#pragma once

#include <data/records/Document.h>
#include <shared/XmlStreamReader.h>

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class ImportJob;
class QIODevice;

// Reads the records of an EndNote XML file into new documents, one reader per import. Files
// are attached only from inside the folder of the XML file: "internal-pdf://" links from the
// library's data folder beside it, "file://" links when they point inside that folder; other
// links are reported to the job. Never resolves a path the file gives against anything else.
class EndnoteXmlReader final : public XmlStreamReader
{
    Q_DECLARE_TR_FUNCTIONS(EndnoteXmlReader)
public:
    EndnoteXmlReader();

    // xmlFilePath is the local file being read, empty for data from elsewhere: then no file is
    // attached. Stops early, returning nothing, when the job is cancelled.
    QList<Document::Pointer> read(
        QIODevice *device, ImportJob *job, const QString &xmlFilePath = QString());
    // The warnings of the last read: damaged places, elements left out and links not followed.
    QStringList warnings() const;

private:
    void readRecords(QList<Document::Pointer> *documents);
    void readRecord(Document::Pointer document);
    // A web page's access year and date as EndNote keeps them, at the record's end.
    void readWebPageAccess(const Document::Pointer &document) const;
    void readContributors(Document::Pointer document);
    // The persons of the element's "author" children, appended to the field.
    void readPersons(const Document::Pointer &document, Document::Field field);
    void readPerson(QList<QStringList> *persons);
    void readTitles(Document::Pointer document);
    void readPeriodical(Document::Pointer document);
    // The periodical's other name, its abbreviation in most files: the publication only when
    // nothing else names it.
    void readAltPeriodical(Document::Pointer document);
    void readKeywords(const Document::Pointer &document);
    void readKeyword(QStringList *keywords);
    void readDates(Document::Pointer document);
    void readPublicationDate(Document::Pointer document);
    void readDate(Document::Pointer document);
    void readUrls(Document::Pointer document);
    void readUrl(Document::Pointer document);
    void readPdfUrls(Document::Pointer document);
    void readPdfLink(const Document::Pointer &document);
    // Attaches the file when it lies inside the XML file's folder; otherwise warns.
    // One web address: a "file" one is an attached file, a "PM" one a PubMed identifier.
    void addUrl(const Document::Pointer &document, const QString &text);
    void addFileInPlace(const Document::Pointer &document, const QString &path);
    // Appends the link to the document's links, or to those of the links element being read.
    void addLink(const Document::Pointer &document, const QUrl &url);
    void addFile(const Document::Pointer &document, const DocumentFile &file);
    void setDataFolders(const QString &libraryPath);
    bool nameIs(const char *name) const;
    // The text of the element and its style runs, in order. A run of blanks alone is text (the
    // blank between two words set in different faces); white space holding a line break
    // between runs is the layout of the file.
    QString readStyledText();
    // As readStyledText, trimmed, each line break with the blanks around it one blank: for a
    // title, which a line break would split in every list and citation.
    QString readStyledLine();
    void reportProgress();

    ImportJob *m_job = nullptr;
    qint64 m_deviceSize = 0;
    QString m_xmlFolder;
    QStringList m_baseNames;
    QStringList m_dataFolders;
    bool m_canceled = false;
    QStringList m_outsideLinks;
    int m_missingInternalLinks = 0;
    // Of the record being read: its accession number read as a PubMed identifier, and the
    // database it names as its source.
    quint64 m_accessionNumber = 0;
    QString m_remoteDatabase;
    // The "number" of a record read as a web page: the day EndNote's users looked at it.
    QString m_webPageNumber;
    QList<QUrl> *m_linksRead = nullptr; // those of the links element being read
    QString m_damage; // where and why the file could not be read to its end
    QStringList m_skippedDamage; // damaged places the reading went on after
    qint64 m_progressBase = 0; // bytes of the file before what the device now holds
    // Of the record being read: whether a record's start tag stood inside it, and the place
    // where the first such tag ends (offset in the device's characters, line and column).
    bool m_nestedRecord = false;
    qint64 m_nestedRecordOffset = 0;
    qint64 m_nestedRecordLine = 0;
    qint64 m_nestedRecordColumn = 0;
    // The reading stopped inside a record that held another's start tag: its own end tag is
    // missing, and the reading goes on from that start tag.
    bool m_recordInRecord = false;
    // A record held another and closed after it: that one was a field of it.
    bool m_nestedRecordClosed = false;
};
