#pragma once

#include <citationFormat/CslEngine.h>

#include <shared/Locations.h>

#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QString>
#include <QVariant>

// What the tests of the citation engine share: the installed styles and locales, documents made
// up from a few fields, and waiting for a run's answer.
namespace CslEngineTestSupport {

inline const QString stylesDirectory = QStringLiteral("/usr/share/citation-style-language/styles/");
inline const QString localesDirectory
    = QStringLiteral("/usr/share/citation-style-language/locales");

// What every test of the engine starts with; false when the citeproc-js page is not installed.
inline bool setUpEngineTests()
{
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    CslEngine::setLocalesDirectory(localesDirectory);
    return !Locations::findDirectory(QStringLiteral("citeproc-js")).isEmpty();
}

inline Document::Pointer makeDocument(Document::Type type, const QList<QStringList> &authors,
    const QString &title, int year, const QHash<Document::Field, QVariant> &fields = {})
{
    Document::Pointer document = Document::create();
    document->setType(type);
    document->setAuthors(authors);
    document->setFieldValue(Document::TitleField, title);
    if (year)
        document->setYear(year);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        document->setFieldValue(it.key(), it.value());
    return document;
}

// The book most tests format when only the engine's handling of a run matters.
inline Document::Pointer walden()
{
    return makeDocument(Document::Book, { { QStringLiteral("Henry"), QStringLiteral("Thoreau") } },
        QStringLiteral("Walden"), 1854);
}

// The engine's answer for each document alone, or its citations and bibliography.
inline CslEngine::Result waitForRun(CslEngine &engine, int runId)
{
    QSignalSpy finished(&engine, &CslEngine::runFinished);
    for (int round = 0; round < 200; ++round) {
        for (const QList<QVariant> &arguments : std::as_const(finished)) {
            const auto result = arguments.at(0).value<CslEngine::Result>();
            if (result.runId == runId)
                return result;
        }
        finished.wait(1000);
    }
    CslEngine::Result none;
    none.errorMessage = QStringLiteral("no answer");
    return none;
}

// A small style whose references are the title after the style's own mark.
inline QString writeMarkedStyle(const QString &directory, const QString &mark)
{
    const QString path = directory + QStringLiteral("/marked-") + mark + QStringLiteral(".csl");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    const QString layout
        = QStringLiteral("<layout><text variable=\"title\" prefix=\"%1:\"/></layout>").arg(mark);
    file.write(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<style xmlns=\"http://purl.org/net/xbiblio/csl\" class=\"in-text\" version=\"1.0\">"
        "<info><title>Marked %1</title><id>marked-%1</id></info>"
        "<citation>%2</citation><bibliography>%2</bibliography></style>\n")
                   .arg(mark, layout)
                   .toUtf8());
    return path;
}

} // namespace CslEngineTestSupport
