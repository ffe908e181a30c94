#pragma once

#include <QString>

class QUrl;

// Turns the plain text of an annotation note into an HTML fragment: escaped, lines that begin
// with "-" or "*" as list items, other line ends as line breaks, and web addresses as links.
// Only http, https and ftp addresses (and "www." ones, taken as http) become links.
class NoteHtmlFormatter
{
public:
    QString htmlFromPlainText(const QString &text) const;
    // Both work on text already escaped.
    void convertList(QString *text) const;
    void convertUrlsToLinks(QString *text) const;

    // The schemes a note link may open on the desktop: http, https, ftp and mailto.
    static bool isOpenableLink(const QUrl &url);
};
