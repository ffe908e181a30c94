#pragma once

#include <network/ResourceFetcher.h>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// The values filled into local pages and style sheets: "platform-os" is the styling system's
// prefix ("linux", "mac", "windows" or "unknown"), "platform-os-<that prefix>" is true.
QHash<QString, QVariant> preprocessorMap();

// Fills the platform values into the ".css" and ".html" files of its source, so that one page
// carries the rules of every system. Only the known tags ("@platform-os@" and
// "@platform-os-<system>@") are replaced; every other "@" (at-rules, e-mail addresses) stays.
// Safe to call from several threads at once when the source is.
class WebContentPreprocessor final : public ResourceFetcher
{
public:
    explicit WebContentPreprocessor(ResourceFetcher *source);

    // The source's result, with the text of a page or style sheet rendered.
    Result read(const QString &path) override;

    // The text with each known tag replaced by its value; a tag of another system's key becomes
    // the empty text.
    static QString render(const QString &text, const QHash<QString, QVariant> &values);

private:
    ResourceFetcher *m_source; // not owned
    const QStringList m_extensions;
};
