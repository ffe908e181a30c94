#pragma once

#include <QObject>
#include <QString>

// The base of the word-processor plug-in installers: announces an installation the user asked
// for that succeeded.
class WordProcessorPluginInstaller : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // What version means is the installer's: the office suites' installer names the suite.
    void pluginInstalled(const QString &version);
};
