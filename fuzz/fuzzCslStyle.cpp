// Reads any bytes as a CSL style file that the user adds, as the style dialog adds one: the
// style's information is read, the file name it is saved under is made from its id, and the
// fetcher installs it into the user's style folder of a registry that holds one independent
// style. The texts read must have no blank at an end; the file name must stay inside its
// folder; a style the fetcher installs must be the registry's selected style, read from a file
// holding the input's bytes, and a style the processor can read (a file the fetcher takes as a
// whole style must be one the processor takes as a style; the processor may take more, such
// as a text whose bytes are no UTF-8, which the fetcher refuses); an install that fails must leave
// no file behind. Nothing but the user's style folders may change. (A dependent style whose parent
// is not installed would be fetched from the network: such a file is only read.)

#include "RoundTripCheck.h"

#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <citationFormat/StylesFetcher.h>
#include <shared/Locations.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString parentId = u"http://www.zotero.org/styles/apa"_s;

[[noreturn]] void fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "%s\n  %s\n", what, RoundTripCheck::visible(detail).constData());
    std::abort();
}

bool trimmed(const QString &text)
{
    return text.trimmed() == text;
}

QString home()
{
    return QDir::temp().filePath(u"quillery-fuzz-fuzzCslStyle"_s);
}

// The shipped styles: one independent style, which dependent styles may name.
QString systemDirectory()
{
    static const QString directory = [] {
        const QString path = home() + u"/system-styles"_s;
        QDir().mkpath(path);
        QSaveFile file(path + u"/apa.csl"_s);
        const QByteArray csl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               "<style xmlns=\"http://purl.org/net/xbiblio/csl\" version=\"1.0\">"
                               "<info><title>APA</title><id>"
            + parentId.toUtf8()
            + "</id><updated>2024-01-01T00:00:00+00:00</updated></info>"
              "<citation><layout><text variable=\"title\"/></layout></citation></style>\n";
        if (!file.open(QIODevice::WriteOnly) || file.write(csl) != csl.size() || !file.commit())
            fail("cannot write the shipped style", path);
        return path;
    }();
    return directory;
}

QStringList filesIn(const QString &directory)
{
    QStringList names;
    const QFileInfoList entries = QDir(directory).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        names.append(entry.fileName());
        if (entry.isDir() && !entry.isSymLink()) {
            const QStringList inner = filesIn(entry.filePath());
            for (const QString &name : inner)
                names.append(entry.fileName() + u'/' + name);
        }
    }
    return names;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RoundTripCheck::ensureApplicationWithSettings("fuzzCslStyle");
    const QByteArray csl(reinterpret_cast<const char *>(data), qsizetype(size));

    const std::optional<CslStyles::StyleInformation> info = CslStyles::parseStyleInfo(csl);
    if (info) {
        if (info->id.isEmpty() || !trimmed(info->id) || !trimmed(info->parentId)
            || !trimmed(info->title) || !trimmed(info->authors))
            fail("an empty id or a text with a blank at an end", info->id);
    }
    static const QRegularExpression safeName(u"^[A-Za-z0-9_-][A-Za-z0-9._-]*$"_s);
    const QString name = StylesFetcher::fileNameForId(info ? info->id : QString());
    if (!safeName.match(name).hasMatch())
        fail("a file name that is not one plain name", name);

    const QString input = home() + u"/input.csl"_s;
    {
        QSaveFile file(input);
        if (!file.open(QIODevice::WriteOnly) || file.write(csl) != csl.size() || !file.commit())
            fail("cannot write the input", input);
    }
    const bool whole = StylesFetcher::isWholeStyle(csl);
    const QString engineError = CslEngine::styleFileError(input);
    if (whole && !engineError.isEmpty())
        fail("a whole style the processor does not take", engineError);

    // A dependent style whose parent is not installed would be fetched from the network.
    if (info && !info->parentId.isEmpty() && info->parentId != parentId)
        return 0;

    const QString userStyles = Locations::userCitationStyles();
    const QString userParents = Locations::userCitationStylesParents();
    QDir(userStyles).removeRecursively();
    QDir(userParents).removeRecursively();
    const QString system = systemDirectory();
    const QStringList before = filesIn(home());
    auto styles = std::make_unique<CslStyles>(QStringList { system, userParents, userStyles });
    if (!styles->available(parentId))
        fail("the shipped style is not read", system);

    StylesFetcher fetcher(styles.get());
    QStringList installed;
    int failures = 0;
    QObject::connect(&fetcher, &StylesFetcher::styleInstalled,
        [&installed](const QString &id) { installed.append(id); });
    QObject::connect(
        &fetcher, &StylesFetcher::downloadCslFromUrlError, [&failures] { ++failures; });
    fetcher.addCslFromFile(input);
    if (installed.size() + failures != 1)
        fail("an install that ends other than once", QString::number(installed.size()));

    if (!installed.isEmpty()) {
        const QString id = installed.first();
        if (!info || id != info->id)
            fail("another style is installed than the file names", id);
        if (styles->selectedStyleId() != id)
            fail("an installed style that is not selected", styles->selectedStyleId());
        const CslStyles::StyleInformation record = styles->styleInformation(id);
        if (QFileInfo(record.fileName).absolutePath() != QDir(userStyles).absolutePath()
            || contents(record.fileName) != csl)
            fail("the style is not the input in the user's style folder", record.fileName);
        if (record.title != info->title || record.parentId != info->parentId)
            fail("the registry reads another style than the file", record.title);
    } else if (!filesIn(userStyles).isEmpty() || !filesIn(userParents).isEmpty()) {
        fail("a style that did not install left files behind", filesIn(userStyles).join(u' '));
    }

    // Only the user's style folders change (the settings may, and the folders of the data
    // location appear with the first input).
    const QString stylesName = QDir(home()).relativeFilePath(userStyles);
    const QString parentsName = QDir(home()).relativeFilePath(userParents);
    const auto outsideStyles = [&](QStringList names) {
        names.removeIf([&](const QString &entry) {
            for (const QString &folder : { stylesName, parentsName }) {
                if (entry == folder || entry.startsWith(folder + u'/')
                    || folder.startsWith(entry + u'/'))
                    return true;
            }
            // The settings' folder too: it appears with the first settings written, when the
            // home folder is new.
            return entry == u".qttest/config"_s || entry.startsWith(u".qttest/config/"_s);
        });
        return names;
    };
    static const QStringList first = outsideStyles(before);
    if (outsideStyles(filesIn(home())) != first)
        fail("something beside the style folders changed",
            outsideStyles(filesIn(home())).join(u' '));
    return 0;
}
