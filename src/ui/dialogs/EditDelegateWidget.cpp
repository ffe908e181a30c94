/*
 * Shows one style of a list as an editor row with a single button. The setters mostly store what
 * they are given, and showEvent() turns it into the author line and the button's caption just
 * before the row appears, so the model index, authors and date have to be set before showing. A
 * click records the action and then emits closeEditWidget().
 */
#include "EditDelegateWidget.h"

#include <citationFormat/CslStyles.h>

#include <shared/DateUtils.h>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

EditDelegateWidget::EditDelegateWidget(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_name(new QLabel(tr("Style Name"), this))
    , m_authorsUpdated(new QLabel(tr("Author: "), this))
    , m_button(new QPushButton(tr("Use this Style"), this))
{
    setObjectName(u"EditDelegateWidget"_s);
    resize(289, 58);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(u"gridLayout"_s);
    grid->setHorizontalSpacing(6);
    auto *left = new QVBoxLayout;
    left->setObjectName(u"verticalLayout"_s);
    m_name->setObjectName(u"styleName"_s);
    QFont nameFont = m_name->font();
    nameFont.setPointSize(10);
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    m_authorsUpdated->setObjectName(u"authorsUpdated"_s);
    m_authorsUpdated->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // Fixed as rich text so that the entities put in by showEvent() are decoded even when the line
    // has no tags.
    m_authorsUpdated->setTextFormat(Qt::RichText);
    left->addWidget(m_name);
    left->addWidget(m_authorsUpdated);
    auto *right = new QVBoxLayout;
    right->setObjectName(u"verticalLayout_2"_s);
    m_button->setObjectName(u"useThisStyle"_s);
    m_button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    right->addStretch();
    right->addWidget(m_button);
    right->addStretch();
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    // Sized while the button has its first caption, so the switch to the other one in showEvent()
    // does not change the row's layout.
    m_button->setFixedSize(m_button->sizeHint());
    connect(m_button, &QPushButton::clicked, this, &EditDelegateWidget::useThisStyleClicked);
}

void EditDelegateWidget::setName(const QString &name)
{
    m_name->setText(name);
}

void EditDelegateWidget::setUpdated(const QDateTime &updated)
{
    // The relative wording is worked out now and kept as text, so it does not age while the widget
    // lives. An invalid date leaves it empty, which drops the date from the line.
    m_updated = updated.isValid() ? DateUtils::relativeDateString(updated, false) : QString();
}

void EditDelegateWidget::setSemiHighlightTextColor(const QColor &color)
{
    QPalette palette = m_authorsUpdated->palette();
    // Set for all colour groups, so the text keeps this colour when the window is inactive or the
    // label disabled.
    palette.setBrush(QPalette::All, m_authorsUpdated->foregroundRole(), color);
    m_authorsUpdated->setPalette(palette);
}

void EditDelegateWidget::showEvent(QShowEvent *event)
{
    // The names and dates come from style files and the style service: shown as text.
    QString line;
    if (!m_authors.isEmpty())
        line = u"Author: %1"_s.arg(m_authors.toHtmlEscaped());
    if (!m_updated.isEmpty()) {
        // The dot stands only between two parts: author "Lee" with date text "today" gives
        // "Author: Lee · today", and without an author the line is just "today".
        if (!line.isEmpty())
            line += u" &middot; "_s;
        line += m_updated.toHtmlEscaped();
    }
    m_authorsUpdated->setText(line);
    const auto style
        = m_index.data(CslStyles::StyleInformationRole).value<CslStyles::StyleInformation>();
    // Either condition is enough: a visible style with nothing to download, or a non-zero marker
    // even when the first test fails.
    const bool installed
        = (!style.needsDownload && style.visible) || style.installedListMarker != 0;
    m_button->setText(installed ? tr("Use this Style") : tr("Install"));
    QWidget::showEvent(event);
}

void EditDelegateWidget::useThisStyleClicked()
{
    // Set before the signal, so a directly connected receiver already reads the new action().
    m_action = UseThisStyleAction;
    Q_EMIT closeEditWidget();
}
