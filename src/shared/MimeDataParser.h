#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

class QMimeData;

// Finds the links carried by dragged or pasted data, whatever form the source gave them.
// Made on the stack for one use; the caller keeps the data alive meanwhile.
class MimeDataParser
{
public:
    explicit MimeDataParser(const QMimeData *mimeData);

    const QMimeData *mimeData() const { return m_mimeData; }

    // The formats links are read from, in the order they are tried.
    static QStringList urlMimeFormats();
    // The URL list when there is one; otherwise the lines of the text that start with a
    // lower-case scheme and "://"; otherwise the href of every <a> and <link> in the HTML.
    QList<QUrl> parseUrlList() const;

private:
    const QMimeData *m_mimeData;
};
