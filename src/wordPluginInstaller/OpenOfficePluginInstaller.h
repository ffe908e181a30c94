#pragma once

#include "OpenOfficeVersion.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// Manages our citation extension in an office suite through the suite's own "unopkg" tool.
// Runs the tool synchronously: meant for start-up and the installer thread, not for the GUI
// thread of a shown window.
class OpenOfficePluginInstaller : public QObject
{
    Q_OBJECT
public:
    enum ShouldNotifyUser {
        DontNotifyUser = 0,
        NotifyUser = 1,
    };
    Q_ENUM(ShouldNotifyUser)

    enum class Result {
        NothingToDo, // the suite's tool is not installed
        Removed,
        Failed,
    };
    Q_ENUM(Result)

    // Message boxes open over parentWidget; neither pointer is owned.
    OpenOfficePluginInstaller(QWidget *parentWidget, QObject *parent);

    // The identifier our extension is registered under in the suites.
    static QString extensionIdentifier();

    // Where the suite's tool is looked for; "/" unless set. Lets tests use a tree of their own.
    void setRootDirectory(const QString &root) { m_rootDirectory = root; }
    // The suite's unopkg executable, empty when none is installed.
    QString unopkgPath(OpenOfficeVersion::Suite suite) const;

    // With DontNotifyUser no message box is shown, whatever the outcome.
    Result uninstallOpenOfficePlugin(OpenOfficeVersion::Suite suite, ShouldNotifyUser notify);

Q_SIGNALS:
    void pluginInstalled(const QString &suiteName);

private:
    static QString suiteName(OpenOfficeVersion::Suite suite);

    QPointer<QWidget> m_parentWidget;
    QString m_rootDirectory = QStringLiteral("/");
};
