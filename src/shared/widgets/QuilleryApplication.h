#pragma once

#include <QApplication>
#include <QString>

class QSettings;

// The process's application object: fixes the identity under which the toolkit keeps settings
// and standard directories, sets the window icon and carries a few process-wide facts.
class QuilleryApplication : public QApplication
{
    Q_OBJECT
    // Readable by name from libraries below the widgets.
    Q_PROPERTY(QString lastRunVersion READ lastRunVersion WRITE setLastRunVersion)
public:
    QuilleryApplication(int &argc, char **argv);

    // The names settings and standard directories are found under; for a process that runs
    // without this object.
    static void setApplicationIdentity();
    static void setupApplicationIcons();

    QString lastRunVersion() const { return m_lastRunVersion; }
    void setLastRunVersion(const QString &version) { m_lastRunVersion = version; }

    // Seven lower-case hexadecimal characters of the source revision, fixed by the build.
    static QString buildVersion();
    static bool isDevelopmentBuild();
    // QUILLERY_GENERIC when it names a launcher, else the running executable.
    static QString launcherFilePath();
    static QString launcherDirPath();
    // Keeps the running executable's path for the word processors' plug-ins, which start the
    // program from it when it is not running. Written only when it changed: every rewrite of
    // the settings file waits for the disk, and the window's start would wait for this one.
    static void recordExecutablePath(QSettings &settings);

Q_SIGNALS:
    void handleLink(QString link);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void giveFocusBackAfter(QWidget *closed);

    QString m_lastRunVersion;
};
