#include "WordProcessorPluginInstalledDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

WordProcessorPluginInstalledDialog::WordProcessorPluginInstalledDialog(QWidget *parent)
    : QDialog(parent)
    , m_text(new QLabel(this))
{
    setObjectName(u"wordProcessorPluginInstalledDialog"_s);
    setWindowTitle(tr("Plugin Installed"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
}

WordProcessorPluginInstalledDialog::~WordProcessorPluginInstalledDialog() = default;

void WordProcessorPluginInstalledDialog::setPlatformAndVersion(
    Platform::OperatingSystem platform, const QString &version)
{
    m_platform = platform;
    m_version = version;
    m_text->setText(tr("The citation plugin for %1 was installed. Restart %1, then use its "
                       "Quillery commands to insert citations and a bibliography.")
                        .arg(version));
}
