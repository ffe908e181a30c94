#include "EndnoteXmlImportPlugin.h"

#include "EndnoteXmlReader.h"
#include "ReferenceFileLinks.h"

#include <importExport/ImportJob.h>
#include <shared/DebugLog.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

EndnoteXmlImportPlugin::EndnoteXmlImportPlugin()
    : ImportPlugin(u"endnote-xml"_s, ReferenceFormat)
{
    setTitle(tr("EndNote XML - EndNote v8, X1 to X3"));
    setUrlPattern(WildcardPattern(u"*.xml"_s));
}

int EndnoteXmlImportPlugin::steps() const
{
    return 100;
}

bool EndnoteXmlImportPlugin::canImportFrom(QIODevice *device) const
{
    return ReferenceFileLinks::peekText(device, 100).contains(u"<records>"_s);
}

QList<Document::Pointer> EndnoteXmlImportPlugin::importDocuments(ImportJob *job, QIODevice *device)
{
    // Only a file read from this machine's disk may name files to attach.
    QString xmlFilePath;
    if (auto *file = qobject_cast<QFile *>(device);
        file && (!job || job->url(ImportJob::RemoteUrl).isEmpty()))
        xmlFilePath = file->fileName();
    EndnoteXmlReader reader;
    const QList<Document::Pointer> documents = reader.read(device, job, xmlFilePath);
    if (job) {
        const QStringList warnings = reader.warnings();
        for (const QString &warning : warnings)
            job->addWarning(warning);
    }
    LOG_STANDARD << "read" << documents.size() << "EndNote XML records";
    return documents;
}

QPair<int, QString> EndnoteXmlImportPlugin::documentToEndnoteType(Document::Type type)
{
    static const QHash<Document::Type, QPair<int, QString>> types {
        { Document::Generic, { 31, u"Generic"_s } },
        { Document::Bill, { 17, u"Bill"_s } },
        { Document::Book, { 1, u"Book"_s } },
        { Document::BookSection, { 7, u"Book Section"_s } },
        { Document::Case, { 18, u"Case"_s } },
        { Document::ComputerProgram, { 6, u"Computer Program"_s } },
        { Document::ConferenceProceedings, { 3, u"Conference Proceedings"_s } },
        { Document::EncyclopediaArticle, { 40, u"Encyclopedia"_s } },
        { Document::Film, { 21, u"Film or Broadcast"_s } },
        { Document::Hearing, { 19, u"Hearing"_s } },
        { Document::JournalArticle, { 0, u"Journal Article"_s } },
        { Document::MagazineArticle, { 8, u"Magazine Article"_s } },
        { Document::NewspaperArticle, { 5, u"Newspaper Article"_s } },
        { Document::Patent, { 15, u"Patent"_s } },
        { Document::Report, { 10, u"Report"_s } },
        { Document::Statute, { 22, u"Statute"_s } },
        { Document::Thesis, { 2, u"Thesis"_s } },
        { Document::TelevisionBroadcast, { 21, u"Film or Broadcast"_s } },
        { Document::WebPage, { 16, u"Web Page"_s } },
        { Document::WorkingPaper, { 37, u"Unpublished Work"_s } },
    };
    return types.value(type, { 31, u"Generic"_s });
}

Document::Type EndnoteXmlImportPlugin::endnoteToDocumentType(const QString &name)
{
    // The other names of the table ("Edited Book", "Map", "Blog" ...) have no type of their
    // own here and read as Generic, as unknown names do.
    static const QHash<QString, Document::Type> types {
        { u"Generic"_s, Document::Generic },
        { u"Bill"_s, Document::Bill },
        { u"Book"_s, Document::Book },
        { u"Book Section"_s, Document::BookSection },
        { u"Case"_s, Document::Case },
        { u"Computer Program"_s, Document::ComputerProgram },
        { u"Conference Proceedings"_s, Document::ConferenceProceedings },
        { u"Encyclopedia"_s, Document::EncyclopediaArticle },
        { u"Film or Broadcast"_s, Document::Film },
        { u"Hearing"_s, Document::Hearing },
        { u"Journal Article"_s, Document::JournalArticle },
        { u"Magazine Article"_s, Document::MagazineArticle },
        { u"Newspaper Article"_s, Document::NewspaperArticle },
        { u"Patent"_s, Document::Patent },
        { u"Report"_s, Document::Report },
        { u"Statute"_s, Document::Statute },
        { u"Thesis"_s, Document::Thesis },
        { u"Web Page"_s, Document::WebPage },
        { u"Unpublished Work"_s, Document::WorkingPaper },
    };
    return types.value(name, Document::Generic);
}

namespace {

const char *const englishMonths[] = { "January", "February", "March", "April", "May", "June",
    "July", "August", "September", "October", "November", "December" };

} // namespace

QString EndnoteXmlImportPlugin::englishMonthName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromLatin1(englishMonths[month - 1]) : QString();
}

QPair<int, int> EndnoteXmlImportPlugin::monthAndDay(const QString &date)
{
    static const QRegularExpression form(u"^\\s*([A-Za-z]{3,})\\.?(?:\\s+(\\d{1,2}))?\\b"_s);
    const QRegularExpressionMatch match = form.match(date);
    if (!match.hasMatch())
        return { 0, 0 };
    const QString name = match.captured(1);
    for (int month = 1; month <= 12; ++month) {
        const QString full = englishMonthName(month);
        if (name.compare(full, Qt::CaseInsensitive) == 0
            || (name.size() == 3 && full.startsWith(name, Qt::CaseInsensitive))) {
            const int day = match.captured(2).toInt();
            return { month, day >= 1 && day <= 31 ? day : 0 };
        }
    }
    return { 0, 0 };
}
