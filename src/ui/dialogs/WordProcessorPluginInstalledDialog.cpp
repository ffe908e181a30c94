/*
 * Chooses a local page from the platform and version and loads it when the dialog is about to
 * show. setPlatformAndVersion() only stores its values, so it has to come before showing; an open
 * dialog keeps its page until loadContent() runs again.
 */
#include "WordProcessorPluginInstalledDialog.h"

#include <network/LocalContentUrl.h>
#include <webSeam/widgets/DialogPageView.h>

using namespace Qt::StringLiterals;

const QString WordProcessorPluginInstalledDialog::m_fallbackUrlString
    = u"plugininstall-fallback.html"_s;

WordProcessorPluginInstalledDialog::WordProcessorPluginInstalledDialog(QWidget *parent)
    : WebDialog(parent)
{
    init();
}

WordProcessorPluginInstalledDialog::WordProcessorPluginInstalledDialog(
    DialogPageView *view, QWidget *parent)
    : WebDialog(view, parent)
{
    init();
}

WordProcessorPluginInstalledDialog::~WordProcessorPluginInstalledDialog() = default;

// Shared by both constructors; it needs the base class built, since it uses the view.
void WordProcessorPluginInstalledDialog::init()
{
    setObjectName(u"wordProcessorPluginInstalledDialog"_s);
    m_platform = Platform::Unknown;
    setWindowTitle(tr("Plugin Installed"));
    addButtons(QDialogButtonBox::Ok);
    // A page of a version this installation lacks shows the general one.
    webView()->setConnectionErrorUrl(LocalContentUrl::of(m_fallbackUrlString));
    connect(this, &WebDialog::aboutToShow, this, &WordProcessorPluginInstalledDialog::loadContent);
}

void WordProcessorPluginInstalledDialog::setPlatformAndVersion(
    Platform::OperatingSystem platform, const QString &version)
{
    m_platform = platform;
    m_version = version;
}

QString WordProcessorPluginInstalledDialog::contentPage() const
{
    if (m_platform == Platform::Unknown || m_version == u"Unknown"_s || m_version.isEmpty())
        return m_fallbackUrlString;
    // Both values go into one arg() call, which fills the markers in a single pass, so a percent
    // sign in either is left alone. Version "16" gives a name ending in "-16.html".
    return u"plugininstall-%1-%2.html"_s.arg(Platform::operatingSystemString(m_platform), m_version);
}

void WordProcessorPluginInstalledDialog::loadContent()
{
    loadAndResizeToContents(LocalContentUrl::of(contentPage()));
}
