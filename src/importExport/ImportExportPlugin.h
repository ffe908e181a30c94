#pragma once

#include "WildcardPattern.h"

#include <QString>
#include <QStringList>

// The root of every import and export format plug-in: a format name that never changes, a
// title for the user, a file-name pattern and MIME types. Plug-ins are made once per process
// and shared by all managers and jobs, on the GUI and the import thread alike: what the GUI
// thread asks of them must not touch the state of a running import.
class ImportExportPlugin
{
public:
    explicit ImportExportPlugin(const QString &formatName);
    virtual ~ImportExportPlugin();
    ImportExportPlugin(const ImportExportPlugin &) = delete;
    ImportExportPlugin &operator=(const ImportExportPlugin &) = delete;

    // The title with its parentheses turned into blanks, then " (pattern)": one entry of a
    // file dialog's filter list.
    virtual QString nameFilter() const;
    // The progress steps a job for this plug-in starts with.
    virtual int steps() const;

    QString formatName() const { return m_formatName; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    WildcardPattern urlPattern() const { return m_urlPattern; }
    void setUrlPattern(const WildcardPattern &pattern) { m_urlPattern = pattern; }
    QStringList mimeTypes() const { return m_mimeTypes; }
    void setMimeTypes(const QStringList &mimeTypes) { m_mimeTypes = mimeTypes; }

protected:
    // The filter entry for a given caption, for plug-ins that show another text than the title.
    QString nameFilterFor(const QString &caption) const;

private:
    const QString m_formatName;
    QString m_title;
    WildcardPattern m_urlPattern;
    QStringList m_mimeTypes;
};
