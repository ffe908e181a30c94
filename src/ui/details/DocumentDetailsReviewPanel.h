#pragma once

#include "NotificationPanel.h"

#include <QString>

class LookupWidget;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

struct Ui_DocumentDetailsReviewPanel
{
    QVBoxLayout *verticalLayout_3 = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;
    QLabel *detailsLabel = nullptr;
    QHBoxLayout *detailsNotificationButtons = nullptr;
    QPushButton *confirmButton = nullptr;
    QPushButton *searchButton = nullptr;
    LookupWidget *searchLookupWidget = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;

    void setupUi(QWidget *panel);
    void retranslateUi(QWidget *panel);
};

// "These details need reviewing.": offers to confirm an unconfirmed document's details or to
// search for them by title with the first metadata search provider.
class DocumentDetailsReviewPanel : public NotificationPanel
{
    Q_OBJECT
public:
    explicit DocumentDetailsReviewPanel(QWidget *parent = nullptr);
    ~DocumentDetailsReviewPanel() override;

    // A read-only document keeps the text but loses the buttons and the lookup icon.
    void setReadOnly(bool readOnly);
    void setSearchProvider(const QString &name);
    void setSearchByTitleEnabled(bool enabled);

    const Ui_DocumentDetailsReviewPanel &form() const { return ui; }

public Q_SLOTS:
    void searchStarted();
    void searchSucceeded();
    void searchFailed();

Q_SIGNALS:
    void confirmDocumentClicked();
    void searchByTitleClicked();

private:
    Ui_DocumentDetailsReviewPanel ui;
    QString m_searchProvider;
};
