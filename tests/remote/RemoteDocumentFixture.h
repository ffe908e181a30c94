/*
 * Builds a RemoteDocument with fixed values for tests that compare written or parsed documents
 * with stored text. fixture() collects the fields in a hash, sets them on a new document in one
 * call and then adds the values that belong to the remote record itself. The values are chosen to
 * be awkward to write, so changing one also changes the text expected from it.
 */
#pragma once

#include <data/records/DocumentFile.h>
#include <data/records/RemoteDocument.h>

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>

// The document of the XML API's writer goldens: a value of every kind of field that travels.
namespace RemoteDocumentFixture {

using namespace Qt::StringLiterals;

inline const QString uuid = u"{11111111-2222-3333-4444-555555555555}"_s;
// U+1D11E lies beyond the basic plane and takes two QChars, while é takes one, so both lengths are
// covered.
inline const QString bmpTitle = u"Title with \U0001D11E and \u00e9"_s;

// One document with a value of every kind of field that travels.
inline RemoteDocument fixture()
{
    QHash<Document::Field, QVariant> fields;
    fields.insert(Document::ConfirmedField, false);
    fields.insert(Document::FavouriteField, true);
    fields.insert(Document::ReadField, true);
    fields.insert(Document::PrivacyField, QVariant::fromValue(Document::PublishedDocument));
    fields.insert(Document::TypeField, QVariant::fromValue(Document::JournalArticle));
    fields.insert(Document::UuidField, uuid);
    // The ampersand has to be escaped in XML.
    fields.insert(Document::AbstractField, u"An abstract & more"_s);
    // A fixed UTC time keeps the output independent of the time zone of the machine.
    fields.insert(
        Document::AddedField, QDateTime(QDate(2012, 3, 5), QTime(13, 7, 9), QTimeZone::utc()));
    // One author has three name parts and the other a single one.
    fields.insert(Document::AuthorsField,
        QVariant::fromValue(
            QList<QStringList> { { u"Anna"_s, u"Maria"_s, u"van Dyke"_s }, { u"Plato"_s } }));
    DocumentFile file(u"0123abcd"_s, QUrl(), QUrl(u"https://files.example/1"_s));
    fields.insert(Document::FilesField, QVariant::fromValue(QList<DocumentFile> { file }));
    fields.insert(Document::ImporterField, QVariant::fromValue(Document::PdfImporter));
    // The order is not alphabetical, so sorted output differs from output that keeps the order.
    fields.insert(Document::KeywordsField, QStringList { u"beta"_s, u"alpha"_s });
    fields.insert(Document::NoteField, u"<m:note>A <m:bold>bold</m:bold> note</m:note>"_s);
    fields.insert(Document::TagsField, QStringList { u"tag"_s });
    fields.insert(Document::TitleField, bmpTitle);
    fields.insert(Document::ArxivIdField, u"1234.5678"_s);
    fields.insert(Document::DoiField, u"10.1000/xyz"_s);
    // QVariant keeps the exact type, and a plain literal would be stored as an int.
    fields.insert(Document::PmidField, QVariant::fromValue(quint64(12345)));
    fields.insert(
        Document::EditorsField, QVariant::fromValue(QList<QStringList> { { u"Ed"_s, u"Itor"_s } }));
    // The space in the query shows whether the address is written in encoded form.
    fields.insert(Document::UrlsField,
        QVariant::fromValue(QList<QUrl> { QUrl(u"https://example.org/a?b=c d"_s) }));
    fields.insert(Document::DayField, 5);
    fields.insert(Document::MonthField, 3);
    fields.insert(Document::YearField, 2012);
    fields.insert(Document::PagesField, u"1-10"_s);
    fields.insert(Document::VolumeField, u"7"_s);
    fields.insert(Document::UserField, u"not sent"_s);

    RemoteDocument record(Document::create(uuid));
    record.document->setFields(fields);
    // Greater than 4294967295, so an id cut to 32 bits shows up.
    record.remoteId = 9876543210123ull;
    record.remoteGroupId = 42;
    record.folderIds = { 5, 7 };
    record.version = u"3"_s;
    return record;
}

} // namespace RemoteDocumentFixture
