#pragma once

#include <data/records/Document.h>
#include <textExtraction/XmpQuality.h>

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class FormatStream;
class JournalKnowledgeBase;
class SvmMetadataExtractor;
class TextExtractor;
class WorkerJob;
class XmpExtractor;

namespace OldClient {
class OldMetadataExtractor;
}

// Turns the first pages of one PDF into one document record: title and authors from the line
// classifiers, other fields from a trusted XMP packet or the rule-based extractor, and the DOI,
// arXiv identifier and ISBN. One instance per file, on the import thread; the classifiers and
// the journal knowledge base are loaded by the first run of the process and shared.
class MetadataExtractor : public QObject
{
    Q_OBJECT
public:
    enum ExtractionMode {
        FullExtraction = 0,
        // Identifiers only; the XMP packet is not read.
        IdentifiersOnly = 1,
    };
    Q_ENUM(ExtractionMode)

    MetadataExtractor();
    ~MetadataExtractor() override;

    void setExtractionMode(MetadataExtractor::ExtractionMode mode) { m_extractionMode = mode; }
    // The total of every progress signal.
    static int extractionStepCount() { return 16; }

    // False when the job was cancelled or the extractor is not a PDF text extractor. The job may
    // be null (nothing cancels the run); xmp and job must outlive the call.
    bool processText(TextExtractor *extractor, XmpExtractor *xmp, WorkerJob *job);
    // The field steps; false when the job was cancelled.
    bool extractDocument(
        Document::Pointer document, const QString &text, WorkerJob *job, FormatStream *formats);
    // ownText, when not null, is the text without its reference lists, as found in the page
    // layout.
    void extractIdentifiers(
        Document::Pointer document, const QString &text, const QString &ownText = QString());
    // The document of the last run: none or one.
    QList<Document::Pointer> extractedDocuments() const { return m_extractedDocuments; }

    // The metadata of one PDF file outside any import; null when the file has no readable page.
    static Document::Pointer extractFile(
        const QString &filePath, MetadataExtractor::ExtractionMode mode = FullExtraction);

    // Frees the shared classifiers and knowledge base; the next run loads them again. Only
    // while no run is in progress.
    static void deleteKnowledgeBase();

    // The names split into given names and family name; a name set in capitals is brought to
    // its usual case, a word of it that the text prints in mixed case spelled as the text does.
    static QList<QStringList> convertAuthors(
        const QStringList &names, const QString &pageText = QString());
    // The first DOI in the text, without the punctuation that ends the sentence around it.
    static QString findDoi(const QString &text);
    static QString trimDoi(const QString &doi);
    // Values that a document class prints until its user fills them in: "10.1145/nnnnnnn.nnnnnnn",
    // the head "Journal of LaTeX Class Files, Vol. 14, No. 8", a conference "Conference'17", a
    // volume or issue "0" or "XX". No paper of a journal prints them as its own.
    static bool isPlaceholderDoi(const QString &doi);
    static bool isPlaceholderJournal(const QString &journal);
    static bool isPlaceholderNumber(const QString &number);
    // A name of the letter x only ("Xxxxxxx Xxxxxxx"), as a placeholder reads when taken for one.
    static bool isPlaceholderName(const QString &name);
    // The volume and issue that the page prints beside a placeholder of its class: the head
    // of a journal that is a placeholder, or a foot's citation without its article's number
    // ("Vol. 1, No. 1, Article . Publication date"). Empty where the page prints none.
    static std::pair<QStringList, QStringList> placeholderCitationNumbers(const QString &text);
    // False for the names that writing programs put in the title of a PDF: file names,
    // "Microsoft Word - paper.docx", "untitled".
    static bool isPlausibleTitle(const QString &title);
    // Whether page 1 is a cover sheet in front of the paper, from the texts of pages 1 and 2.
    static bool isCoverPage(const QString &firstPage, const QString &secondPage);
    // Whether a PDF's own title spells the title read from its page, but for case, punctuation,
    // accents and the letters of ligatures that a font without a Unicode map loses.
    static bool spellsPrintedTitle(const QString &printed, const QString &fileTitle);
    // The names but for those that the page prints only as the opening words of an
    // institution's name ("Max Planck" of "Max Planck Institute for Iron Research", "King Saud"
    // of "King Saud University"), on the line of that name, also where a stretched line comes a
    // word a line.
    static QStringList withoutInstitutionNames(QStringList names, const QString &text);
    // The years found without those that the title names ("... the Land Question before 1914"),
    // which date the paper's subject, unless the page prints them as the publication's too.
    static QVector<QString> withoutTitleYears(
        const QVector<QString> &years, const QString &title, const QString &text);
    // The keywords of a PDF's own keyword text. Producers separate them by semicolons, or by
    // commas where none is given; a comma inside a keyword of a semicolon list stays.
    static QStringList splitKeywordList(const QString &text);
    // Each keyword once, however its letters are cased, in the first form met: the metadata
    // packet's "Deep learning" and the page's "deep learning" are one keyword.
    static QStringList withoutRepeatedKeywords(const QStringList &keywords);

Q_SIGNALS:
    void progressChanged(QString currentActivity, int completedSteps, int totalSteps);

private:
    void extractAuthors(Document::Pointer document, const QString &text);
    void extractTitle(Document::Pointer document, const QString &text);
    void extractPublicationDate(Document::Pointer document, const QString &text);
    void extractJournal(Document::Pointer document, const QString &text);
    void extractVolumeAndIssue(Document::Pointer document, const QString &text);
    void extractPageRange(Document::Pointer document, const QString &text);
    void extractKeywords(Document::Pointer document, const QString &text);
    void extractPublisher(Document::Pointer document, const QString &text);
    void extractUrl(Document::Pointer document, const QString &text);
    void extractType(Document::Pointer document, const QString &text);
    void extractEdition(Document::Pointer document, const QString &text);
    void extractGenre(Document::Pointer document, const QString &text);
    void extractIssn(Document::Pointer document, const QString &text);
    void extractAbstract(Document::Pointer document, const QString &text);

    static void loadSharedModels();
    // The rule-based candidates for the named extraction; empty when it fails.
    QVector<QString> ruleBased(const QString &name) const;
    QString firstRuleBased(const QString &name) const;
    // Whether the rule-based reading finds the DOI on the first pages only inside reference
    // lists.
    bool printedOnlyInReferences(const QString &doi) const;
    // The journal's name and the abbreviations the knowledge base knows it by.
    QStringList journalForms(const QString &journal) const;
    QStringList filterAuthors(const QStringList &names) const;
    QString xmpValue(const QString &property) const;
    bool hasXmp(const QString &property) const;
    void setSimpleField(
        Document::Pointer document, const QString &property, Document::Field field, bool condition);
    void reportStep();

    QList<Document::Pointer> m_extractedDocuments;
    std::unique_ptr<OldClient::OldMetadataExtractor> m_ruleBasedExtractor;
    XmpExtractor *m_xmp = nullptr;
    XmpQuality m_xmpQuality;
    // The PDF's document information title, for the run.
    QString m_infoTitle;
    // The text of the cover sheet before the paper, for the run; empty without one.
    QString m_coverText;
    // The DOIs' lines that the identifier pages set apart below the line above them, each with
    // that line (doiLinesSetApart), for the run.
    QSet<QString> m_doiLinesApart;
    int m_completedSteps = 0;
    QString m_currentActivity;
    ExtractionMode m_extractionMode = FullExtraction;
    // Set for the run only, while a data source is in place.
    bool m_ruleBasedReady = false;

    // Owned by the class from the first run to deleteKnowledgeBase.
    static SvmMetadataExtractor *m_authorExtractor;
    static JournalKnowledgeBase *m_knowledgeBase;
};
