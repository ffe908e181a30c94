#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QUrl;

// A web page nobody sees: it loads one local file and hands its scripts the objects they call
// by name. Made by the web module; deleting it deletes the page. GUI thread.
class HiddenWebPage : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~HiddenWebPage() override;

    // Loads the file, with the objects known to its scripts under their names. Not owned.
    virtual void load(const QUrl &url, const QHash<QString, QObject *> &objects) = 0;
    // False before a load, and once the page's process has ended: it answers nothing any more.
    virtual bool isAlive() const = 0;
    // What the log quotes with every console message of the page.
    virtual void setDebugInformation(const QString &information) = 0;
    virtual void clearJavaScriptErrors() = 0;

Q_SIGNALS:
    // The page's process ended (it crashed or was killed).
    void processEnded();
};
