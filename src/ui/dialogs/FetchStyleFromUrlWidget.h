#pragma once

#include <citationFormat/StylesFetcher.h>

#include <QPointer>
#include <QUrl>
#include <QWidget>

class LineEditWithHint;
class QLabel;
class QPushButton;
class ThrobberWidget;

// A strip in which the user types the address of a citation style and installs it: the field,
// a busy indicator while the style downloads, then a tick or a warning sign. The fetcher of the
// process-wide style registry does the work; the outcome goes out as downloadFinished() or
// downloadFailed(text).
class FetchStyleFromUrlWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit FetchStyleFromUrlWidget(QWidget *parent = nullptr);
    ~FetchStyleFromUrlWidget() override;

public Q_SLOTS:
    // Installs the style at url; the field is left as it is.
    void downloadStyleFromUrl(const QUrl &url);

Q_SIGNALS:
    void downloadFinished();
    void downloadFailed(const QString &error);
    // The user edited the address or started a download from the field.
    void urlChanged();

private Q_SLOTS:
    void downloadStyleFromUi();
    void cslDownloadFinished();
    void cslDownloadFailed(StylesFetcher::DownloadFromUrlError error);
    void setupDefaultIcons();

private:
    void showResult(bool succeeded);

    LineEditWithHint *m_styleUrl;
    ThrobberWidget *m_throbber;
    QLabel *m_result;
    QPushButton *m_download;
    QPointer<StylesFetcher> m_fetcher;
};
