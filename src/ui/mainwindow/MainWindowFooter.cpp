/*
 * Takes the footer divider from the status bar and names it, or returns early when the cast yields
 * null.
 */
#include "MainWindow.h"
#include "MainWindowForm.h"

#include <ui/library/FooterDivider.h>
#include <ui/library/statusbar/StatusBar.h>

using namespace Qt::StringLiterals;

void MainWindow::setupFooter()
{
    auto *bar = qobject_cast<StatusBar *>(m_ui->statusBar);
    if (!bar)
        return;
    m_footerDivider = bar->footerDivider();
    m_footerDivider->setObjectName(u"footerDivider"_s);
}
