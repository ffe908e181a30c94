#pragma once

#include <shared/Notification.h>

// The notice of a related-documents run: its progress and status text, and a "Close" button
// that closes the related-documents view.
class RecommenderNotification final : public Notification
{
    Q_OBJECT
public:
    explicit RecommenderNotification(const QString &text);
    ~RecommenderNotification() override;
};
