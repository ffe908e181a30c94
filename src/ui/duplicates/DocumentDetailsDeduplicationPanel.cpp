/*
 * Builds the notice with its two buttons and fills it for each stage of a review: a cluster row,
 * one duplicate, a running download, a failed one, a merge being canceled. Each state setter goes
 * through setTexts, which also enables the confirmation button again. The button sends the same
 * confirmationClicked in every state, so the receiver has to know from its own state whether a
 * click means merge, cancel or acknowledge.
 */
#include "DocumentDetailsDeduplicationPanel.h"

#include <ui/library/LabelLinkNoUnderlined.h>

#include <shared/Platform.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Written into the link's inline style, so the anchors in the details text do not depend on the
// palette's link color.
const QString linkColor = u"#025b90"_s;
} // namespace

DocumentDetailsDeduplicationPanel::DocumentDetailsDeduplicationPanel(QWidget *parent)
    : NotificationPanel(parent)
{
    // A name that the base constructor has already set is kept.
    if (objectName().isEmpty())
        setObjectName(u"deduplicationPane"_s);
    const bool mac = Platform::stylingOperatingSystem() == Platform::Mac;
    const int edgeSpacing = mac ? 8 : 9;
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(u"verticalLayout_3"_s);
    outer->setContentsMargins(0, 0, outer->contentsMargins().right(), 0);
    auto *grid = new QGridLayout();
    grid->setObjectName(u"gridLayout"_s);
    // With no spacing of its own, the grid takes its gaps from the spacer items alone: rows 0, 3
    // and 5, and column 1 between icon and text.
    grid->setSpacing(0);
    grid->setContentsMargins(9, grid->contentsMargins().top(), grid->contentsMargins().right(),
        grid->contentsMargins().bottom());
    outer->addLayout(grid);

    auto *icon = new QLabel(this);
    icon->setObjectName(u"icon"_s);
    icon->setPixmap(QPixmap(u":/icons/16x16/actions/documents-exclamation.png"_s));
    icon->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // The texts given here are placeholders that setTexts replaces, except the one on
    // m_notADuplicate, which stays in all states.
    m_titleLabel = new QLabel(tr("The title..."), this);
    m_titleLabel->setObjectName(u"titleLabel"_s);
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);
    m_detailsLabel = new LabelLinkNoUnderlined(this);
    m_detailsLabel->setObjectName(u"detailsLabel"_s);
    m_detailsLabel->setText(tr("Some text..."));
    m_detailsLabel->setWordWrap(true);
    m_detailsLabel->setOpenExternalLinks(true);
    m_titleLabel->setOpenExternalLinks(true);

    auto *buttons = new QHBoxLayout();
    buttons->setObjectName(u"horizontalLayout"_s);
    buttons->setSpacing(0);
    m_confirmation = new QPushButton(tr("Yes, the details below are correct -default"), this);
    m_confirmation->setObjectName(u"confirmation"_s);
    m_notADuplicate = new QPushButton(tr("Not a Duplicate"), this);
    m_notADuplicate->setObjectName(u"notADuplicate"_s);
    buttons->addWidget(m_confirmation);
    buttons->addSpacerItem(new QSpacerItem(9, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    buttons->addWidget(m_notADuplicate);
    // The expanding spacer takes the spare width, so both buttons stay at the left at their own
    // size.
    buttons->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    grid->addItem(new QSpacerItem(20, edgeSpacing, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 2);
    grid->addWidget(icon, 1, 0);
    grid->addItem(new QSpacerItem(9, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 1);
    grid->addWidget(m_titleLabel, 1, 2);
    grid->addWidget(m_detailsLabel, 2, 2);
    grid->addItem(new QSpacerItem(20, 2, QSizePolicy::Minimum, QSizePolicy::Fixed), 3, 2);
    grid->addLayout(buttons, 4, 2);
    grid->addItem(new QSpacerItem(20, edgeSpacing, QSizePolicy::Minimum, QSizePolicy::Fixed), 5, 2);

    if (mac) {
        // Starts from the panel's font, not the label's, so bold has to be set again.
        QFont title = font();
        title.setPointSize(12);
        title.setBold(true);
        m_titleLabel->setFont(title);
        QFont details = font();
        details.setPointSize(11);
        m_detailsLabel->setFont(details);
        for (QPushButton *button : { m_confirmation, m_notADuplicate }) {
            button->setStyleSheet(u"QPushButton { font-size: 12pt; }"_s);
            // The hint is read after the style sheet is set, so the cut applies to the height for
            // 12pt text: a hint of 32 gives a limit of 26.
            button->setMaximumHeight(button->sizeHint().height() - 6);
        }
    }
    connect(m_confirmation, &QPushButton::clicked, this,
        &DocumentDetailsDeduplicationPanel::confirmationClicked);
    connect(m_notADuplicate, &QPushButton::clicked, this,
        &DocumentDetailsDeduplicationPanel::notADuplicateClicked);
}

QString DocumentDetailsDeduplicationPanel::moreInformationUrl()
{
    return u"https://www.quillery.org/r/desktop-deduplication-help"_s;
}

void DocumentDetailsDeduplicationPanel::setTexts(
    const QString &title, const QString &details, const QString &confirmation)
{
    m_titleLabel->setText(title);
    m_detailsLabel->setText(details);
    m_confirmation->setText(confirmation);
    // Needed after setCanceling, which leaves the button disabled; any later state makes it
    // clickable again.
    m_confirmation->setEnabled(true);
}

void DocumentDetailsDeduplicationPanel::setClusterSelected(
    bool allFieldsChecked, bool someFileCannotBeDownloaded, int numberOfDuplicates)
{
    // An empty note still has to be passed below, or its placeholder would stay visible in the
    // text.
    const QString note = someFileCannotBeDownloaded
        ? tr("<p>Some files cannot be merged because they are not available for download.")
        : QString();
    if (allFieldsChecked) {
        // The number fills %1 first; the call with three strings then fills %2 to %4 in one pass,
        // so a percent sign inside the address or the note is not taken for a placeholder.
        setTexts(tr("No conflicting fields"),
            tr("You can safely merge the %1 duplicates in this set. <a style='color:%2' "
               "href='%3'>More info...</a>%4")
                .arg(numberOfDuplicates)
                .arg(linkColor, moreInformationUrl(), note),
            tr("Confirm Merge"));
    } else {
        setTexts(tr("Duplicates have conflicting fields"),
            tr("Unchecked boxes indicate fields where the duplicates conflict. Please review "
               "these fields before merging. <a style='color:%1' href='%2'>More info...</a>%3")
                .arg(linkColor, moreInformationUrl(), note),
            tr("Confirm Merge"));
    }
    // Dismissal is offered for a single duplicate; setDuplicateCandidateSelected brings the button
    // back.
    m_notADuplicate->hide();
    show();
}

void DocumentDetailsDeduplicationPanel::setDuplicateCandidateSelected(int current, int total)
{
    // With current 2 and total 5 the title reads "Duplicate document 2 of 5".
    setTexts(tr("Duplicate document %1 of %2").arg(current).arg(total),
        tr("Tick the boxes next to the fields you know are correct."), tr("Merge Documents"));
    m_notADuplicate->show();
    show();
}

// Like the two setters below, changes just the texts and the confirmation button: the panel's
// visibility and that of the other button stay as the last selection left them.
void DocumentDetailsDeduplicationPanel::setDownloading()
{
    setTexts(tr("Downloading Attached Files"), tr("The files are being downloaded."),
        tr("Cancel Merge"));
}

void DocumentDetailsDeduplicationPanel::setDownloadFailed()
{
    setTexts(
        tr("Download Failed"), tr("Some files in this cluster cannot be downloaded."), tr("OK"));
}

void DocumentDetailsDeduplicationPanel::setCanceling()
{
    setTexts(tr("Canceling Merge"), tr("Canceling file downloads..."), tr("Canceling..."));
    // Must follow setTexts, which enables the button. Disabled, it cannot send a second
    // confirmationClicked while the cancel is under way.
    m_confirmation->setEnabled(false);
}
