#include "UrlListEdit.h"

#include "DetailsImages.h"
#include "DetailsLineEdit.h"

#include <shared/DebugLog.h>
#include <shared/DesktopServices.h>
#include <shared/widgets/ClearButton.h>
#include <shared/widgets/MessageDialog.h>
#include <shared/widgets/UiUtilities.h>

#include <QEvent>
#include <QGridLayout>
#include <QIcon>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// An address as typed or pasted: one copied from a page or a PDF often brings a blank or a tab
// at an end, which would be kept in the path as %20 or make the address no address at all.
QUrl typedUrl(const QString &text)
{
    return QUrl(text.trimmed(), QUrl::TolerantMode);
}

// The web page an address names that was typed without its scheme, as one copied from a
// browser's address bar or a printed page often is ("www.example.org/paper",
// "doi.org/10.1000/182"); the address as it is when it names no host (a file's name).
QUrl openedUrl(const QUrl &url)
{
    if (!url.isRelative() || !url.host().isEmpty())
        return url;
    const QString text = url.toString();
    const QString host = text.section(u'/', 0, 0);
    static const QRegularExpression hostName(u"^[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"_s);
    const bool named = host.startsWith(u"www."_s, Qt::CaseInsensitive) || text.contains(u'/');
    if (!named || !hostName.match(host).hasMatch())
        return url;
    const QUrl web(u"http://"_s + text, QUrl::TolerantMode);
    return web.isValid() ? web : url;
}

} // namespace

UrlListEdit::UrlListEdit(QWidget *parent)
    : QWidget(parent)
{
    initDetailsImages();
}

void UrlListEdit::setUrlOpener(UrlOpener opener)
{
    m_urlOpener = std::move(opener);
}

void UrlListEdit::setUrlList(const QList<QUrl> &urls)
{
    const bool readOnly = m_readOnly;
    UiUtilities::deleteLayoutAndContents(layout());
    m_layout = nullptr;
    m_addField = nullptr;
    m_openButtons.clear();
    m_urlFields.clear();
    m_removeButtons.clear();
    m_urls = urls;

    auto *grid = new QGridLayout(); // owned by m_layout below
    grid->setSpacing(2);
    grid->setContentsMargins(4, 0, 0, 0);
    for (int row = 0; row < m_urls.size(); ++row) {
        // A plain tool button: the library's image button lives in a layer above this one.
        auto *open = new QToolButton(this);
        open->setObjectName(u"urlListOpenButton"_s);
        open->setAutoRaise(true);
        open->setFixedSize(16, 16);
        open->setIconSize(QSize(16, 16));
        open->setFocusPolicy(Qt::NoFocus);
        open->setIcon(QIcon(u":/icons/16x16/actions/open-external.png"_s));
        open->setToolTip(tr("Open in web browser"));
        open->setCursor(Qt::PointingHandCursor);
        grid->addWidget(open, row, 0, Qt::AlignCenter);

        auto *field = new DetailsLineEdit(this);
        field->setObjectName(u"urlListField"_s);
        field->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        field->setText(QString::fromLatin1(m_urls.at(row).toEncoded()));
        field->installEventFilter(this);
        grid->addWidget(field, row, 1);

        auto *remove = new ClearButton(QSize(14, 14), this);
        remove->setObjectName(u"urlListRemoveButton"_s);
        grid->addWidget(remove, row, 2, Qt::AlignCenter);

        // Queued, so that no row is rebuilt or deleted inside a handler of its own widgets.
        connect(
            open, &QAbstractButton::clicked, open,
            [this, open] { openUrl(int(m_openButtons.indexOf(open))); }, Qt::QueuedConnection);
        connect(
            field, &QLineEdit::returnPressed, field,
            [this, field] { openUrl(int(m_urlFields.indexOf(field))); }, Qt::QueuedConnection);
        connect(
            field, &QLineEdit::textEdited, field,
            [this, field] { urlModified(int(m_urlFields.indexOf(field))); }, Qt::QueuedConnection);
        connect(
            remove, &QAbstractButton::clicked, remove,
            [this, remove] { removeUrl(int(m_removeButtons.indexOf(remove))); },
            Qt::QueuedConnection);

        m_openButtons.append(open);
        m_urlFields.append(field);
        m_removeButtons.append(remove);
    }

    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(2);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addLayout(grid);
    m_addField = new DetailsLineEdit(this);
    m_addField->setObjectName(u"urlListAddField"_s);
    m_addField->setGreyText(tr("Add URL..."));
    m_addField->installEventFilter(this);
    m_layout->addWidget(m_addField);
    connect(m_addField, &QLineEdit::editingFinished, this, &UrlListEdit::addNewUrl,
        Qt::QueuedConnection);

    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        child->setVisible(true);
    setReadOnly(readOnly);
    Q_EMIT modified();
}

QList<QUrl> UrlListEdit::urlList() const
{
    const QUrl pending = pendingUrl();
    if (!pending.isValid())
        return m_urls;
    QList<QUrl> urls = m_urls;
    urls.append(pending);
    return urls;
}

QUrl UrlListEdit::pendingUrl() const
{
    if (!m_addField || m_readOnly)
        return QUrl();
    const QString text = m_addField->text().trimmed();
    return text.isEmpty() ? QUrl() : typedUrl(text);
}

void UrlListEdit::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (m_addField)
        m_addField->setVisible(!readOnly);
    for (DetailsLineEdit *field : std::as_const(m_urlFields))
        field->setReadOnly(readOnly);
    for (QAbstractButton *remove : std::as_const(m_removeButtons))
        remove->setVisible(!readOnly);
}

bool UrlListEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *field = qobject_cast<DetailsLineEdit *>(watched)) {
        if (event->type() == QEvent::FocusIn)
            setFocusProxy(field);
        else if (event->type() == QEvent::FocusOut)
            setFocusProxy(nullptr);
    }
    return QWidget::eventFilter(watched, event);
}

void UrlListEdit::openUrl(int index)
{
    if (index < 0 || index >= m_urlFields.size())
        return;
    // What is typed, also when it has not reached the list yet.
    const QUrl url = openedUrl(typedUrl(m_urlFields.at(index)->text()));
    if (m_urlOpener) {
        m_urlOpener(url);
        return;
    }
    // A document's addresses come from imports and the web service: only web and e-mail ones
    // go to the desktop, and the click says so for any other.
    if (!DesktopServices::isSafeToOpen(url)) {
        LOG_STANDARD << "refused to open a document URL of the scheme" << url.scheme();
        MessageDialog::information(this, tr("Address Not Opened"),
            tr("\"%1\" was not opened: only web and e-mail addresses are opened.")
                .arg(url.toDisplayString()));
        return;
    }
    DesktopServices::openUrl(url);
}

void UrlListEdit::removeUrl(int index)
{
    if (index < 0 || index >= m_urls.size())
        return;
    m_urls.removeAt(index);
    const QList<QWidget *> row { m_openButtons.takeAt(index), m_urlFields.takeAt(index),
        m_removeButtons.takeAt(index) };
    for (QWidget *widget : row) {
        if (focusProxy() == widget)
            setFocusProxy(nullptr);
        widget->hide();
        widget->deleteLater();
    }
    if (m_layout)
        m_layout->update();
    updateGeometry();
    Q_EMIT modified();
}

void UrlListEdit::urlModified(int index)
{
    if (index < 0 || index >= m_urls.size())
        return;
    const QString text = m_urlFields.at(index)->text().trimmed();
    if (text.isEmpty()) {
        removeUrl(index);
        if (m_addField)
            m_addField->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_urls[index] = typedUrl(text);
    Q_EMIT modified();
}

void UrlListEdit::addNewUrl()
{
    if (!m_addField)
        return;
    const QUrl url = pendingUrl();
    if (!url.isValid())
        return;
    QList<QUrl> urls = m_urls;
    urls.append(url);
    const bool hadFocus = m_addField->hasFocus();
    setUrlList(urls);
    if (hadFocus)
        m_addField->setFocus(Qt::OtherFocusReason);
}
