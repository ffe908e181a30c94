#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class SpeechBubblesManager;

// The authors' window over the guided-tip scenarios. This version only tells how many
// scenarios the manager holds; editing them comes with the scenarios themselves.
class SpeechBubblesScenariosDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit SpeechBubblesScenariosDialog(QWidget *parent);

    // Not owned.
    void setManager(SpeechBubblesManager *manager);
    SpeechBubblesManager *manager() const { return m_manager; }

private:
    QPointer<SpeechBubblesManager> m_manager;
    QLabel *m_summary = nullptr;
};
