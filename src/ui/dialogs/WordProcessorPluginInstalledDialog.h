#pragma once

#include <shared/Platform.h>

#include <QDialog>
#include <QString>

class QLabel;

// Confirms that a word-processor plug-in was installed and says how to use it.
class WordProcessorPluginInstalledDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit WordProcessorPluginInstalledDialog(QWidget *parent);
    ~WordProcessorPluginInstalledDialog() override;

    void setPlatformAndVersion(Platform::OperatingSystem platform, const QString &version);
    Platform::OperatingSystem platform() const { return m_platform; }
    QString version() const { return m_version; }

private:
    Platform::OperatingSystem m_platform = Platform::Unknown;
    QString m_version;
    QLabel *m_text;
};
