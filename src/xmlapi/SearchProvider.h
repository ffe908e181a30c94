/*
 * A plain value that the parser fills setter by setter while it reads one provider element; the
 * setters store what they get without checking it.
 */
#pragma once

#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

// One metadata search provider of the web service.
class SearchProvider
{
public:
    QString id() const { return m_id; }
    void setId(const QString &id) { m_id = id; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }
    QImage icon() const { return m_icon; }
    void setIcon(const QImage &icon) { m_icon = icon; }
    // The client fetches this provider's results itself.
    bool clientFetch() const { return m_clientFetch; }
    void setClientFetch(bool clientFetch) { m_clientFetch = clientFetch; }

private:
    QString m_id;
    QString m_name;
    QUrl m_url;
    QImage m_icon;
    bool m_clientFetch = false;
};

// Lets the type be held in a QVariant. The macro has to stay at global scope, after the class is
// complete.
Q_DECLARE_METATYPE(SearchProvider)
