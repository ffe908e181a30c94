#include "FindPreviousNextWidget.h"

#include "SearchBarCentralWidget.h"

#include <shared/Platform.h>
#include <shared/widgets/LabelWithElide.h>

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::StringLiterals;

// At global scope, as Q_INIT_RESOURCE requires; the static library keeps the artwork only
// when it is asked for.
static void initImages()
{
    Q_INIT_RESOURCE(PdfViewerWidgetImages);
}

FindPreviousNextWidget::FindPreviousNextWidget(QWidget *parent)
    : QWidget(parent)
    , m_central(new SearchBarCentralWidget(this))
    , m_slide(new QVariantAnimation(this))
{
    initImages();
    setObjectName(u"findPreviousNextWidget"_s);
    m_slide->setDuration(200);
    connect(m_slide, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { applyExpansion(value.toDouble()); });
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        if (!m_contentsVisible)
            hide();
    });

    const bool mac = Platform::operatingSystem() == Platform::Mac;
    auto *buttons = new QHBoxLayout;
    if (mac) {
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(0);
    }
    m_previousButton = new QPushButton(tr("Previous"), m_central);
    m_previousButton->setObjectName(u"findPreviousButton"_s);
    m_nextButton = new QPushButton(tr("Next"), m_central);
    m_nextButton->setObjectName(u"findNextButton"_s);
    for (QPushButton *button : { m_previousButton, m_nextButton }) {
        button->setAttribute(Qt::WA_MacMiniSize);
        buttons->addWidget(button);
    }
    connect(m_previousButton, &QPushButton::clicked, this, &FindPreviousNextWidget::findPrevious);
    connect(m_nextButton, &QPushButton::clicked, this, &FindPreviousNextWidget::findNext);

    // A long phrase is cut at the right with an ellipsis, so that the message stays in the room
    // left of the buttons.
    m_label = new LabelWithElide(m_central);
    m_label->setObjectName(u"findMatchLabel"_s);
    // The phrase is the user's own text, never markup.
    m_label->setTextFormat(Qt::PlainText);
    QFont labelFont = m_label->font();
    labelFont.setPointSize(11);
    m_label->setFont(labelFont);

    auto *closeButton = new QToolButton(m_central);
    closeButton->setObjectName(u"findCloseButton"_s);
    closeButton->setAutoRaise(true);
    closeButton->setFixedSize(16, 16);
    closeButton->setIconSize(QSize(16, 16));
    QIcon closeIcon(u":/icons/misc/actions/close-normal.png"_s);
    closeIcon.addFile(
        u":/icons/misc/actions/close-mouseover.png"_s, QSize(), QIcon::Active, QIcon::Off);
    closeIcon.addFile(
        u":/icons/misc/actions/close-pressed.png"_s, QSize(), QIcon::Normal, QIcon::On);
    closeButton->setIcon(closeIcon);
    closeButton->setToolTip(tr("Close"));
    connect(closeButton, &QToolButton::clicked, this, &FindPreviousNextWidget::closeSearch);

    m_layout = new QHBoxLayout;
    QMargins margins = m_layout->contentsMargins();
    if (mac) {
        margins.setLeft(5);
        margins.setRight(5);
        margins.setTop(0);
        margins.setBottom(0);
    } else {
        margins.setTop(2);
        margins.setBottom(2);
    }
    // The bar ends at the scroll bar's left edge.
    if (auto *scrollArea = qobject_cast<QAbstractScrollArea *>(parent))
        margins.setRight(margins.right() + scrollArea->verticalScrollBar()->sizeHint().width());
    m_layout->setContentsMargins(margins);
    // The label takes the free room and keeps its text at the right end, next to the buttons.
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_layout->addWidget(m_label, 1);
    m_layout->addLayout(buttons);
    m_layout->addWidget(closeButton);
    m_layout->addSpacing(5);
    m_central->setLayout(m_layout);

    setMatchState(0, 0, QString());
    applyExpansion(0);
    hide();
    if (parent)
        parent->installEventFilter(this);
}

FindPreviousNextWidget::~FindPreviousNextWidget() = default;

QWidget *FindPreviousNextWidget::centralWidget() const
{
    return m_central;
}

void FindPreviousNextWidget::setSearching(const QString &query)
{
    setMatchState(0, 0, query);
    m_searching = true;
    m_label->setText(matchText());
    Q_EMIT matchStateChanged();
}

void FindPreviousNextWidget::setMatchState(int index, int count, const QString &query)
{
    m_searching = false;
    m_matchIndex = index;
    m_matchCount = count;
    m_query = query;
    m_label->setText(matchText());
    m_previousButton->setEnabled(count > 0);
    m_nextButton->setEnabled(count > 0);
    Q_EMIT matchStateChanged();
}

QString FindPreviousNextWidget::matchText() const
{
    if (m_searching)
        return tr("Searching for '%1'...").arg(m_query);
    if (m_matchCount != 0)
        return tr("Showing match %1 of %2").arg(m_matchIndex + 1).arg(m_matchCount);
    if (!m_query.isEmpty())
        return tr("No matches for the phrase '%1'").arg(m_query);
    return tr("No matches");
}

void FindPreviousNextWidget::resizeToParentWidth()
{
    const int width = parentWidget() ? parentWidget()->width() : this->width();
    m_central->resize(width, m_central->sizeHint().height());
    applyExpansion(m_expansion);
}

bool FindPreviousNextWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        resizeToParentWidth();
    return QWidget::eventFilter(watched, event);
}

void FindPreviousNextWidget::slideDown()
{
    setContentsVisible(true);
}

void FindPreviousNextWidget::rollUp()
{
    setContentsVisible(false);
}

void FindPreviousNextWidget::setContentsVisible(bool visible)
{
    if (visible == m_contentsVisible && m_slide->state() != QAbstractAnimation::Running
        && m_expansion == (visible ? 1.0 : 0.0))
        return;
    const bool changed = visible != m_contentsVisible;
    m_contentsVisible = visible;
    m_slide->stop();
    if (visible) {
        resizeToParentWidth();
        show();
        raise();
    }
    const double target = visible ? 1.0 : 0.0;
    m_slide->setStartValue(m_expansion);
    m_slide->setEndValue(target);
    m_slide->setDuration(int(std::lround(200 * std::abs(target - m_expansion))));
    m_slide->start();
    if (changed) {
        if (visible)
            Q_EMIT opened();
        else
            Q_EMIT closed();
    }
}

void FindPreviousNextWidget::closeSearch()
{
    rollUp();
    Q_EMIT closeClicked();
}

void FindPreviousNextWidget::applyExpansion(double expansion)
{
    m_expansion = expansion;
    const int fullHeight = m_central->height();
    const int shown = int(std::lround(fullHeight * expansion));
    // The central widget's lower edge moves into view as the bar grows.
    m_central->move(0, shown - fullHeight);
    resize(m_central->width(), shown);
}
