#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The identifying block ("info") of a CSL style file, read without loading the style: its id,
// title, authors, time of update and, for a dependent style, the id of the style whose rules it
// uses. Only the info block is read; names are compared as the file writes them.
class CslStyleMetadata
{
public:
    CslStyleMetadata() = default;

    // An empty record for text without an info block naming an id.
    static CslStyleMetadata parse(const QByteArray &xml);
    // An empty record for a file that cannot be opened.
    static CslStyleMetadata parseFile(const QString &path);

    QString id() const { return m_id; }
    QString title() const { return m_title; }
    QString summary() const { return m_summary; }
    // The names of the style's authors, joined with ", ".
    QString authors() const { return m_authors; }
    // The id of the independent style a dependent style uses; empty for an independent one.
    QString aliasTarget() const { return m_aliasTarget; }
    // Invalid when the file gives no date-time (a bare date is none).
    QDateTime updated() const { return m_updated; }

    bool isValid() const { return !m_id.isEmpty(); }
    bool isAlias() const { return !m_aliasTarget.isEmpty(); }
    // The last part of the id's path, as the style repository names its files; "UnknownName"
    // for a record without id.
    QString suggestFileName() const;

private:
    QString m_id;
    QString m_title;
    QString m_summary;
    QString m_authors;
    QDateTime m_updated;
    QString m_aliasTarget;
};
