/*
 * Lays out the strip and runs one download at a time through its states. The button and the Return
 * key both enter at downloadStyleFromUi(), which passes the typed text on to
 * downloadStyleFromUrl(); the answer comes back later through the fetcher's signals and ends in
 * showResult(). The busy indicator and the result label share one place in the sequence: a start
 * hides the result, an outcome hides the indicator, and an edit hides both.
 */
#include "FetchStyleFromUrlWidget.h"

#include <citationFormat/CslStyles.h>
#include <shared/widgets/LineEditWithHint.h>
#include <shared/widgets/Throbber.h>
#include <shared/widgets/ThrobberWidget.h>

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

// The program's own icon where it has one, the platform style's otherwise.
QPixmap resultPixmap(bool succeeded, const QWidget *widget)
{
    const QString path = succeeded ? u":/icons/16x16/actions/tick.png"_s
                                   : u":/icons/16x16/actions/warning-triangle.png"_s;
    // An icon made from a missing file gives an empty pixmap without any error, so the resource is
    // looked up first.
    if (QFile::exists(path))
        return QIcon(path).pixmap(16, 16);
    return widget->style()
        ->standardIcon(succeeded ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxWarning)
        .pixmap(16, 16);
}

} // namespace

FetchStyleFromUrlWidget::FetchStyleFromUrlWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"FetchStyleFromUrlWidgetUi"_s);
    setWindowTitle(tr("Download Style Url"));
    resize(400, 25);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(u"horizontalLayout"_s);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(tr("Download Style:"), this);
    label->setObjectName(u"label"_s);
    layout->addWidget(label);
    m_styleUrl = new LineEditWithHint(this);
    m_styleUrl->setObjectName(u"styleUrl"_s);
    m_styleUrl->setHint(tr("Enter URL"));
    layout->addWidget(m_styleUrl);
    m_throbber = new ThrobberWidget(this);
    m_throbber->setObjectName(u"throbber"_s);
    layout->addWidget(m_throbber);
    m_result = new QLabel(this);
    m_result->setObjectName(u"result"_s);
    layout->addWidget(m_result);
    m_download = new QPushButton(tr("Download"), this);
    m_download->setObjectName(u"download"_s);
    layout->addWidget(m_download);

    connect(m_download, &QPushButton::clicked, this, &FetchStyleFromUrlWidget::downloadStyleFromUi);
    connect(
        m_styleUrl, &QLineEdit::returnPressed, this, &FetchStyleFromUrlWidget::downloadStyleFromUi);
    // textEdited comes from the user's typing only, not from setText(). Slots run in the order
    // they are connected, so an old tick or warning is gone before urlChanged() reaches its
    // listeners.
    connect(m_styleUrl, &QLineEdit::textEdited, this, &FetchStyleFromUrlWidget::setupDefaultIcons);
    connect(m_styleUrl, &QLineEdit::textEdited, this, &FetchStyleFromUrlWidget::urlChanged);
    setupDefaultIcons();
}

FetchStyleFromUrlWidget::~FetchStyleFromUrlWidget() = default;

void FetchStyleFromUrlWidget::downloadStyleFromUi()
{
    // Sent before the download starts, so that a listener can drop the previous outcome before the
    // new one arrives. TolerantMode mends small slips in the typed text, for example a space
    // becomes %20.
    Q_EMIT urlChanged();
    downloadStyleFromUrl(QUrl(m_styleUrl->text(), QUrl::TolerantMode));
}

void FetchStyleFromUrlWidget::downloadStyleFromUrl(const QUrl &url)
{
    m_throbber->show();
    m_throbber->throbber()->start();
    m_result->hide();
    // Created by the first download and kept for later ones, so its signals are connected once and
    // an outcome is reported once. Should the fetcher be destroyed, the QPointer turns null and
    // the next download makes and connects another.
    if (!m_fetcher) {
        m_fetcher = new StylesFetcher(CslStyles::instance(), this);
        connect(m_fetcher, &StylesFetcher::styleInstalled, this,
            &FetchStyleFromUrlWidget::cslDownloadFinished);
        connect(m_fetcher, &StylesFetcher::downloadCslFromUrlError, this,
            [this](StylesFetcher::DownloadFromUrlError error) { cslDownloadFailed(error); });
    }
    // A file the user names is read from this computer; the fetcher only downloads.
    if (url.isLocalFile())
        m_fetcher->addCslFromFile(url.toLocalFile());
    else
        m_fetcher->fetchAndAddCslFromUrl(url);
}

void FetchStyleFromUrlWidget::setupDefaultIcons()
{
    m_throbber->throbber()->stop();
    m_throbber->hide();
    m_result->hide();
}

void FetchStyleFromUrlWidget::showResult(bool succeeded)
{
    m_throbber->throbber()->stop();
    m_throbber->hide();
    m_result->setPixmap(resultPixmap(succeeded, this));
    // Keeps the outcome readable through property(), without comparing pixmaps.
    m_result->setProperty("succeeded", succeeded);
    m_result->show();
}

void FetchStyleFromUrlWidget::cslDownloadFinished()
{
    // The strip shows its final state before listeners run.
    showResult(true);
    Q_EMIT downloadFinished();
}

void FetchStyleFromUrlWidget::cslDownloadFailed(StylesFetcher::DownloadFromUrlError error)
{
    showResult(false);
    Q_EMIT downloadFailed(StylesFetcher::downloadFromUrlErrorUserString(error));
}
