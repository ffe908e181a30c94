#pragma once

#include <shared/Platform.h>
#include <webSeam/widgets/WebDialog.h>

#include <QString>

// Confirms that a word-processor plug-in was installed: a local page about the plug-in of the
// platform and version ("plugininstall-<platform>-<version>.html"), or the general page when
// either is unknown or that page does not load.
class WordProcessorPluginInstalledDialog final : public WebDialog
{
    Q_OBJECT
public:
    explicit WordProcessorPluginInstalledDialog(QWidget *parent);
    WordProcessorPluginInstalledDialog(DialogPageView *view, QWidget *parent);
    ~WordProcessorPluginInstalledDialog() override;

    void setPlatformAndVersion(Platform::OperatingSystem platform, const QString &version);
    Platform::OperatingSystem platform() const { return m_platform; }
    QString version() const { return m_version; }
    // The local page loadContent() shows.
    QString contentPage() const;

    static const QString m_fallbackUrlString;

public Q_SLOTS:
    void loadContent();

private:
    void init();

    Platform::OperatingSystem m_platform = Platform::Unknown;
    QString m_version;
};
