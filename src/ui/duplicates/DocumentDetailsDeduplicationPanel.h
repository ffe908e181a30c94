#pragma once

#include <ui/details/NotificationPanel.h>

class LabelLinkNoUnderlined;
class QLabel;
class QPushButton;
class QSpacerItem;

// The notice at the top of the details pane during a duplicate review: what the selected row
// is and what its confirmation button will do, and the progress of a merge that waits for
// file downloads. It only relays its buttons' clicks. GUI thread.
class DocumentDetailsDeduplicationPanel final : public NotificationPanel
{
    Q_OBJECT
public:
    explicit DocumentDetailsDeduplicationPanel(QWidget *parent = nullptr);

    static QString moreInformationUrl();

    void setDownloading();
    void setDownloadFailed();
    void setCanceling();

public Q_SLOTS:
    void setClusterSelected(
        bool allFieldsChecked, bool someFileCannotBeDownloaded, int numberOfDuplicates);
    // current counts from 1.
    void setDuplicateCandidateSelected(int current, int total);

Q_SIGNALS:
    void confirmationClicked();
    void notADuplicateClicked();

private:
    void setTexts(const QString &title, const QString &details, const QString &confirmation);

    QLabel *m_titleLabel = nullptr;
    LabelLinkNoUnderlined *m_detailsLabel = nullptr;
    QPushButton *m_confirmation = nullptr;
    QPushButton *m_notADuplicate = nullptr;
};
