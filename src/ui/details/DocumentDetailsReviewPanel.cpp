/*
 * Builds the notice that asks for a document's details to be checked, and keeps its text and
 * buttons in step with the title search. setupUi() creates the widgets that the other methods
 * reach through ui, so the constructor runs it first. The buttons do no work here: their clicks
 * are passed on as the panel's own signals, and whoever runs the search reports back through
 * searchStarted(), then searchSucceeded() or searchFailed(). The sentence shown comes from
 * setSearchByTitleEnabled(), which reads the name stored by setSearchProvider().
 */
#include "DocumentDetailsReviewPanel.h"

#include "LookupWidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void Ui_DocumentDetailsReviewPanel::setupUi(QWidget *panel)
{
    if (panel->objectName().isEmpty())
        panel->setObjectName(u"panel"_s);
    panel->resize(400, 300);
    verticalLayout_3 = new QVBoxLayout(panel);
    verticalLayout_3->setObjectName(u"verticalLayout_3"_s);
    const QMargins margins = verticalLayout_3->contentsMargins();
    // Fixes the left margin at 9 pixels and keeps the other three as the style gave them.
    verticalLayout_3->setContentsMargins(9, margins.top(), margins.right(), margins.bottom());
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(u"gridLayout"_s);

    label = new QLabel(panel);
    label->setObjectName(u"label"_s);
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    label->setPixmap(QPixmap(u":/icons/16x16/actions/confirm-metadata.png"_s));
    gridLayout->addWidget(label, 0, 0);

    detailsLabel = new QLabel(panel);
    detailsLabel->setObjectName(u"detailsLabel"_s);
    detailsLabel->setIndent(-1);
    gridLayout->addWidget(detailsLabel, 0, 1);

    detailsNotificationButtons = new QHBoxLayout();
    detailsNotificationButtons->setObjectName(u"detailsNotificationButtons"_s);
    confirmButton = new QPushButton(panel);
    confirmButton->setObjectName(u"confirmButton"_s);
    confirmButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    detailsNotificationButtons->addWidget(confirmButton);
    searchButton = new QPushButton(panel);
    searchButton->setObjectName(u"searchButton"_s);
    searchButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    detailsNotificationButtons->addWidget(searchButton);
    searchLookupWidget = new LookupWidget(panel);
    searchLookupWidget->setObjectName(u"searchLookupWidget"_s);
    searchLookupWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    searchLookupWidget->setMinimumSize(QSize(16, 16));
    detailsNotificationButtons->addWidget(searchLookupWidget);
    // Takes the width left over in the row, so the buttons and the lookup icon stay together at
    // its start.
    horizontalSpacer = new QSpacerItem(0, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    detailsNotificationButtons->addItem(horizontalSpacer);
    gridLayout->addLayout(detailsNotificationButtons, 1, 1);

    verticalLayout_3->addLayout(gridLayout);
    // Has to come after the labels and buttons are made, since it sets their texts through the
    // pointers.
    retranslateUi(panel);
}

void Ui_DocumentDetailsReviewPanel::retranslateUi(QWidget *panel)
{
    panel->setWindowTitle(QCoreApplication::translate("DocumentDetailsReviewPanel", "Form"));
    // Stands in until setSearchByTitleEnabled() sets the real sentence; calling retranslateUi()
    // again would bring this text back.
    detailsLabel->setText(QCoreApplication::translate("DocumentDetailsReviewPanel", "<text>"));
    confirmButton->setText(
        QCoreApplication::translate("DocumentDetailsReviewPanel", "Details are Correct"));
    searchButton->setText(QCoreApplication::translate("DocumentDetailsReviewPanel", "Search"));
}

DocumentDetailsReviewPanel::DocumentDetailsReviewPanel(QWidget *parent)
    : NotificationPanel(parent)
{
    ui.setupUi(this);
    ui.detailsLabel->setWordWrap(true);
    ui.searchLookupWidget->setShowTextLabel(false);
    connect(ui.confirmButton, &QPushButton::clicked, this,
        &DocumentDetailsReviewPanel::confirmDocumentClicked);
    connect(ui.searchButton, &QPushButton::clicked, this,
        &DocumentDetailsReviewPanel::searchByTitleClicked);
}

DocumentDetailsReviewPanel::~DocumentDetailsReviewPanel() = default;

// Hides the controls but leaves their enabled state alone, so a search button disabled by
// setSearchByTitleEnabled() is still disabled when it is shown again.
void DocumentDetailsReviewPanel::setReadOnly(bool readOnly)
{
    ui.searchLookupWidget->setVisible(!readOnly);
    ui.searchButton->setVisible(!readOnly);
    ui.confirmButton->setVisible(!readOnly);
}

void DocumentDetailsReviewPanel::setSearchProvider(const QString &name)
{
    // Changes no text by itself: the name appears when setSearchByTitleEnabled(true) next builds
    // its sentence, so it has to be set before that call.
    m_searchProvider = name;
}

void DocumentDetailsReviewPanel::setSearchByTitleEnabled(bool enabled)
{
    if (enabled) {
        ui.detailsLabel->setText(tr("These details need reviewing. You can mark them as correct, "
                                    "or search by title on %1.")
                                     .arg(m_searchProvider));
        ui.searchButton->setText(tr("Search by Title"));
    } else {
        ui.detailsLabel->setText(tr("These details need reviewing."));
        ui.searchButton->setText(tr("Search"));
    }
    ui.searchButton->setEnabled(enabled);
}

void DocumentDetailsReviewPanel::searchStarted()
{
    ui.searchLookupWidget->setState(LookupWidget::Retrieving);
    // Blocks a second search until searchSucceeded() or searchFailed() turns the button on again.
    ui.searchButton->setEnabled(false);
}

void DocumentDetailsReviewPanel::searchSucceeded()
{
    ui.searchLookupWidget->setState(LookupWidget::Succeeded);
    ui.searchButton->setEnabled(true);
}

void DocumentDetailsReviewPanel::searchFailed()
{
    ui.searchLookupWidget->setState(LookupWidget::Failed);
    ui.searchButton->setEnabled(true);
}
