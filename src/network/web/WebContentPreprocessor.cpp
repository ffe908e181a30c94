/*
 * Reads a resource from the wrapped source and, for pages and style sheets, replaces the platform
 * tags in its text. read() decides by extension, then hands the decoded text and a fresh
 * preprocessorMap() to render(). The known keys decide what counts as a tag, the map only what it
 * turns into.
 */
#include "WebContentPreprocessor.h"

#include <quillery/StringUtils.h>
#include <shared/Platform.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar TagMarker = u'@';
const QString OsKey = u"platform-os"_s;

// Every system has its key, so that a rule for another system disappears rather than staying
// as a stray tag.
QStringList knownKeys()
{
    QStringList keys { OsKey };
    for (const Platform::OperatingSystem os :
        { Platform::Linux, Platform::Mac, Platform::Windows, Platform::Unknown })
        keys.append(OsKey + u'-' + Platform::operatingSystemString(os).toLower());
    return keys;
}

} // namespace

QHash<QString, QVariant> preprocessorMap()
{
    const QString prefix = Platform::stylingOperatingSystemIconPrefix();
    return {
        { OsKey, prefix },
        { OsKey + u'-' + prefix, true },
    };
}

WebContentPreprocessor::WebContentPreprocessor(ResourceFetcher *source)
    : m_source(source)
    , m_extensions { u".css"_s, u".html"_s }
{
}

ResourceFetcher::Result WebContentPreprocessor::read(const QString &path)
{
    Result result = m_source->read(path);
    const qsizetype dot = path.lastIndexOf(u'.');
    // Without a dot the whole path is compared, which cannot equal an extension that starts with
    // one.
    const QString extension = dot < 0 ? path : path.mid(dot);
    if (!m_extensions.contains(extension) || result.data.isEmpty())
        return result;
    result.data = render(StringUtils::fromUtf8(result.data), preprocessorMap()).toUtf8();
    return result;
}

QString WebContentPreprocessor::render(const QString &text, const QHash<QString, QVariant> &values)
{
    // Built on the first call; C++ makes this initialisation thread-safe, which read() on pool
    // threads relies on.
    static const QStringList keys = knownKeys();
    QString rendered;
    rendered.reserve(text.size());
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype marker = text.indexOf(TagMarker, position);
        if (marker < 0)
            break;
        rendered += QStringView(text).sliced(position, marker - position);
        const QStringView rest = QStringView(text).sliced(marker + 1);
        const auto key = std::find_if(keys.cbegin(), keys.cend(), [rest](const QString &key) {
            // The closing marker must follow at once, so "platform-os" does not match the start of
            // "@platform-os-mac@".
            return rest.startsWith(key) && rest.sliced(key.size()).startsWith(TagMarker);
        });
        if (key == keys.cend()) {
            // Only the marker is consumed: in "@@platform-os@" the second "@" still opens a tag.
            rendered += TagMarker;
            position = marker + 1;
            continue;
        }
        // A key missing from the map yields an invalid QVariant and so empty text; true becomes
        // "true".
        rendered += values.value(*key).toString();
        // The 2 counts both markers: "@platform-os@" advances by 11 + 2 = 13.
        position = marker + key->size() + 2;
    }
    rendered += QStringView(text).sliced(position);
    return rendered;
}
