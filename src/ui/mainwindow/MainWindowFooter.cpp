#include "MainWindow.h"
#include "MainWindowForm.h"

#include <ui/library/FooterDivider.h>

#include <QSplitter>
#include <QStatusBar>

using namespace Qt::StringLiterals;

void MainWindow::setupFooter()
{
    m_footerDivider = new FooterDivider(m_ui->statusBar);
    m_footerDivider->setObjectName(u"footerDivider"_s);
    m_footerDivider->addWidget(new QWidget(m_footerDivider));
    m_footerDivider->addWidget(new QWidget(m_footerDivider));
    m_footerDivider->setStretchFactor(1, 1);
    // A normal widget: a status message hides it rather than being squeezed by it.
    m_ui->statusBar->addWidget(m_footerDivider, 1);
    connect(m_footerDivider, &QSplitter::splitterMoved, this, &MainWindow::adjustLeftPaneSplitter);
    connect(
        m_ui->leftPaneSplitter, &QSplitter::splitterMoved, this, &MainWindow::adjustFooterDivider);
}

void MainWindow::adjustLeftPaneSplitter()
{
    const QList<int> footer = m_footerDivider->sizes();
    QList<int> panes = m_ui->leftPaneSplitter->sizes();
    if (footer.size() < 2 || panes.size() < 2)
        return;
    panes[1] += panes.at(0) - footer.at(0);
    panes[0] = footer.at(0);
    m_ui->leftPaneSplitter->setSizes(panes);
}

void MainWindow::adjustFooterDivider()
{
    const QList<int> panes = m_ui->leftPaneSplitter->sizes();
    QList<int> footer = m_footerDivider->sizes();
    if (footer.size() < 2 || panes.size() < 2)
        return;
    footer[1] += footer.at(0) - panes.at(0);
    footer[0] = panes.at(0);
    m_footerDivider->setSizes(footer);
}
