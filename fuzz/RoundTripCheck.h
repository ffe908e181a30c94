#pragma once

// What the reference-format round trips share: a document read from the fuzzer's bytes is
// written and read again, and every field the first reading gave must come back as it was.

#include <data/records/Document.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportUtilities.h>
#include <shared/NameParser.h>
#include <shared/SecretStore.h>
#include <shared/Settings.h>

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QList>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace RoundTripCheck {

// One application object for the whole run: the readers use the toolkit's text codecs. It is
// never destroyed: the settings' secret store may still be reading on its thread at exit.
inline void ensureApplication(const char *name)
{
    static int argc = 1;
    static char *argv[] = { const_cast<char *>(name), nullptr };
    [[maybe_unused]] static const QCoreApplication *app = new QCoreApplication(argc, argv);
}

// The application object for code that reads the settings (the data folders go through them):
// the home folder, and so the toolkit's test-mode folders, in one folder of the temporary
// directory per target, which every run reuses (libFuzzer may end a process without running its
// destructors); test mode also keeps the secret store from the keyring. The store's first
// reading is done before any input, so that none is still running when the process exits.
inline void ensureApplicationWithSettings(const char *name)
{
    static const bool prepared = [name] {
        const QString home = QDir::temp().filePath(
            QStringLiteral("quillery-fuzz-%1").arg(QString::fromLatin1(name)));
        QDir().mkpath(home);
        qputenv("HOME", home.toUtf8());
        for (const char *variable : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" })
            qunsetenv(variable);
        QStandardPaths::setTestModeEnabled(true);
        ensureApplication(name);
        Settings::global();
        return SecretStore::global()->waitForPendingWork(QDeadlineTimer(10000));
    }();
    Q_UNUSED(prepared);
}

// Control characters shown as \uXXXX, so that the report shows where the texts differ.
inline QByteArray visible(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            result += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QChar(u'0'));
        else
            result += c;
    }
    return result.toUtf8();
}

inline QString shown(const QVariant &value)
{
    if (value.canConvert<QList<QStringList>>() && value.userType() != QMetaType::QString
        && value.userType() != QMetaType::QStringList) {
        QStringList persons;
        const QList<QStringList> list = value.value<QList<QStringList>>();
        for (const QStringList &person : list)
            persons.append(person.join(u'|'));
        return persons.join(QStringLiteral(" / "));
    }
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(" / "));
    return value.toString();
}

[[noreturn]] inline void fail(
    const QString &what, const QVariant &before, const QVariant &after, const QByteArray &written)
{
    std::fprintf(stderr, "%s changed:\n  read   [%s]\n  reread [%s]\n  written:\n%s\n",
        qPrintable(what), visible(shown(before)).constData(), visible(shown(after)).constData(),
        visible(QString::fromUtf8(written)).constData());
    std::abort();
}

inline bool hasBlankAtAnEnd(const QString &text)
{
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

// A reader trims every part of a person's name: one with a blank at an end fails the run.
inline void failOnPaddedNameParts(
    Document::Field field, const QVariant &value, const QByteArray &input)
{
    if (!value.canConvert<QList<QStringList>>() || value.userType() == QMetaType::QString
        || value.userType() == QMetaType::QStringList)
        return;
    const QList<QStringList> persons = value.value<QList<QStringList>>();
    for (const QStringList &person : persons) {
        for (const QString &part : person) {
            if (hasBlankAtAnEnd(part))
                fail(Document::nameFromField(field) + QStringLiteral(" has a padded name part"),
                    value, value, input);
        }
    }
}

// A last name that holds its suffix after a comma ("Bailey, Jr.") goes out as other writers give
// it, "Bailey, Jr., Herbert S", and reads back as a suffix is held ("Bailey Jr."), on purpose:
// the people are the same if only such a comma is lost.
inline bool samePeopleButSuffixCommas(const QVariant &before, const QVariant &after)
{
    if (!before.canConvert<QList<QStringList>>() || before.userType() == QMetaType::QString
        || before.userType() == QMetaType::QStringList)
        return false;
    const QList<QStringList> first = before.value<QList<QStringList>>();
    const QList<QStringList> second = after.value<QList<QStringList>>();
    if (first.size() != second.size())
        return false;
    for (qsizetype i = 0; i < first.size(); ++i) {
        const QStringList &a = first.at(i);
        const QStringList &b = second.at(i);
        if (a == b)
            continue;
        if (a.size() < 2 || a.size() != b.size() || a.mid(0, a.size() - 1) != b.mid(0, b.size() - 1))
            return false;
        const QString &last = a.last();
        const qsizetype comma = last.indexOf(u',');
        if (comma <= 0 || last.indexOf(u',', comma + 1) >= 0
            || last.left(comma).trimmed() + u' ' + last.mid(comma + 1).trimmed() != b.last())
            return false;
    }
    return true;
}

// The first change of a field outside the fatal ones is reported once, with its input, and the
// run goes on: so one run lists every field the writer does not yet carry back.
inline void report(
    const QString &what, const QVariant &before, const QVariant &after, const QByteArray &written)
{
    static QSet<QString> reported;
    if (reported.contains(what))
        return;
    reported.insert(what);
    std::fprintf(stderr, "NOT KEPT %s:\n  read   [%s]\n  reread [%s]\n  written:\n%s\n",
        qPrintable(what), visible(shown(before)).constData(), visible(shown(after)).constData(),
        visible(QString::fromUtf8(written)).constData());
}

// Fields each reading sets anew (identifiers, times of the import) are not compared; a change of
// a fatal field ends the run. Through RIS and EndNote XML (commaSeparated), a suffix's comma in a
// last name may be lost.
inline void compare(const QList<Document::Pointer> &before, const QList<Document::Pointer> &after,
    const QByteArray &written, const QSet<Document::Field> &skipped,
    const QSet<Document::Field> &fatal, bool commaSeparated = false)
{
    if (before.size() != after.size()) {
        fail(QStringLiteral("the document count"), before.size(), after.size(), written);
    }
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QHash<Document::Field, QVariant> first = before.at(i)->fields();
        const QHash<Document::Field, QVariant> second = after.at(i)->fields();
        QSet<Document::Field> names;
        for (auto it = first.keyBegin(); it != first.keyEnd(); ++it)
            names.insert(*it);
        for (auto it = second.keyBegin(); it != second.keyEnd(); ++it)
            names.insert(*it);
        for (const Document::Field field : std::as_const(names)) {
            if (skipped.contains(field))
                continue;
            const QVariant a = first.value(field);
            const QVariant b = second.value(field);
            if (a == b)
                continue;
            if (fatal.contains(field)
                && !(commaSeparated && samePeopleButSuffixCommas(a, b)))
                fail(Document::nameFromField(field), a, b, written);
            report(Document::nameFromField(field), a, b, written);
        }
    }
}

// The documents as the RIS and EndNote XML readers give them back after their writers, which
// write a person's name family name first: a person whose name as written ends in what the
// readers take off as a catalogue's heading addition ("…, 1775-1817", "…, translator.") is that
// name without it, and no one when nothing of it is left.
inline QList<Document::Pointer> withoutHeadingAdditions(const QList<Document::Pointer> &documents)
{
    QList<Document::Pointer> result;
    for (const Document::Pointer &document : documents) {
        const Document::Pointer copy = document->clone();
        for (const Document::Field field : { Document::AuthorsField, Document::EditorsField }) {
            const QList<QStringList> people = copy->fieldValue<QList<QStringList>>(field);
            QList<QStringList> read;
            for (const QStringList &person : people) {
                const QString written = NameParser::formatCommaSeparatedName(person);
                const QString left = ImportUtilities::withoutHeadingAdditions(written);
                if (left == written) {
                    read.append(person);
                    continue;
                }
                const QStringList parsed
                    = NameParser::parseName(ImportUtilities::withSurnameComma(left),
                        NameParser::CommaSeparatedInput, NameParser::KeepOrganisations);
                if (!NameParser::isNobody(parsed))
                    read.append(parsed);
            }
            if (read != people) {
                if (read.isEmpty())
                    copy->setFieldValue(field, QVariant());
                else
                    copy->setFieldValue(field, QVariant::fromValue(read));
            }
        }
        result.append(copy);
    }
    return result;
}

// What a reader gives of the bytes through an import job, as File › Import reads a file.
template <typename Reader> QList<Document::Pointer> readThroughImportJob(const QByteArray &bytes)
{
    auto *buffer = new QBuffer; // owned by the job
    buffer->setData(bytes);
    Reader reader;
    ImportJob job(&reader, buffer, QUrl());
    job.run();
    return job.documents();
}

// One fuzzer input through a reader and a writer of one format: what the first reading gives is
// written and read again, and the people of each document must come back as they were. Both
// readings go through an import job, as File › Import reads a file.
template<typename Reader, typename Writer>
int run(const char *name, const uint8_t *data, size_t size)
{
    ensureApplication(name);
    const auto readAll = readThroughImportJob<Reader>;
    const QList<Document::Pointer> documents
        = readAll(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (documents.isEmpty())
        return 0;
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    Writer().exportDocuments(nullptr, &written, documents, {});
    compare(withoutHeadingAdditions(documents), readAll(written.data()), written.data(),
        { Document::UuidField, Document::AddedField, Document::ModifiedField },
        { Document::AuthorsField, Document::EditorsField }, true);
    return 0;
}

} // namespace RoundTripCheck
