#pragma once

#include <QHash>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

// One HTTP request a page describes before handing it to JSNetwork::fetch(). Only http and https
// addresses are kept; the program sends no header of its own with it.
class JSNetworkRequest final : public QObject
{
    Q_OBJECT
public:
    explicit JSNetworkRequest(QObject *parent = nullptr);

    // The toolkit's request: the stored URL and each stored header as UTF-8 bytes, except the
    // refused ones (isRefusedHeader).
    QNetworkRequest request() const;
    QHash<QString, QString> headers() const { return m_headers; }
    // A page may not set the credential headers ("Cookie", "Authorization", in any letter case
    // and padding): the program's cookie handling and sign-in decide those. Nor may it write
    // lines of its own: a name must be an HTTP token, a value holds no CR, LF or NUL.
    static bool isRefusedHeader(const QString &name, const QString &value);

public Q_SLOTS:
    QString url() const { return m_url; }
    QString method() const { return m_method; }
    QString body() const { return m_body; }
    bool saveToFile() const { return m_saveToFile; }
    // Kept only when the address is http or https; anything else leaves the stored one.
    void setUrl(const QString &url);
    void setMethod(const QString &method) { m_method = method; }
    // Names are compared exactly: "Accept" and "accept" are two entries.
    void setHeader(const QString &header, const QString &value);
    void setBody(const QString &data) { m_body = data; }
    void setSaveToFile(bool save) { m_saveToFile = save; }

private:
    QString m_url;
    QString m_method = QStringLiteral("GET");
    QString m_body;
    QHash<QString, QString> m_headers;
    bool m_saveToFile = false;
};
