#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class JSNetworkRequest;
class JSNetworkResponse;
class QNetworkAccessManager;
class QTemporaryDir;

// Lets a page of the program make HTTP requests through the program's network manager (its
// proxy, certificate and cookie handling) and read the answers. Requests and responses are
// children of this object and go with it, and so do the body files of the responses, which
// live in a folder of this object's own that only the user can read.
class JSNetwork final : public QObject
{
    Q_OBJECT
public:
    // Bodies larger than this are dropped.
    static constexpr qint64 defaultMaximumBodySize = 200 * 1024 * 1024;

    // The manager is not owned.
    JSNetwork(QNetworkAccessManager *manager, QObject *parent);
    ~JSNetwork() override;

    // The name of body files; its run of six X becomes a unique part.
    QString tempFileTemplate() const { return m_tempFileTemplate; }
    void setTempFileTemplate(const QString &fileTemplate) { m_tempFileTemplate = fileTemplate; }
    qint64 maximumBodySize() const { return m_maximumBodySize; }
    void setMaximumBodySize(qint64 size) { m_maximumBodySize = size; }
    // The folder body files are written to, made on the first call; empty when it cannot be
    // made. Removed with this object.
    QString bodyFileFolder();
    void setCurrentResponse(JSNetworkResponse *response);

public Q_SLOTS:
    // A GET request of the URL; an address other than http or https leaves it without one.
    QObject *createRequest(const QString &url);
    // Sends a request made by createRequest() of this object; null for another object or a
    // method other than "GET", "POST", "PUT" and "DELETE" (compared exactly).
    QObject *fetch(QObject *request);
    // The response that finished last; null before any did.
    QObject *currentResponse() const;

private:
    QPointer<QNetworkAccessManager> m_manager;
    QPointer<JSNetworkResponse> m_currentResponse;
    QString m_tempFileTemplate = QStringLiteral("quillery-XXXXXX");
    qint64 m_maximumBodySize = defaultMaximumBodySize;
    std::unique_ptr<QTemporaryDir> m_bodyFileFolder;
};
