#pragma once

#include "OnBoardingSubStep.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <memory>

class JobTracker;
class OnBoardingImportStep;
class QDropEvent;
class QEvent;
class Ui_ImportDragWidget;
class WorkerJob;

// The base of the import step's drop-and-browse pages: instructions, a dashed drop frame, a
// Browse button, an error line and the progress of the page's imports.
class OnBoardingSubStepDragImport : public OnBoardingSubStep
{
    Q_OBJECT
public:
    OnBoardingSubStepDragImport(OnBoardingImportStep *step, SubStepId nextSubStep,
        const QString &instructionsResource, const QString &dropFrameResource,
        bool showDragIcon);
    // Cancels the imports the page still follows.
    ~OnBoardingSubStepDragImport() override;

    // The error line shows the named text resource.
    void setErrorText(const QString &resource);
    // What the error line shows now (rich text; empty when there is no error).
    QString errorText() const;
    // The page follows the job until it finishes; updated() is emitted whenever it takes on
    // imports and when the last of them has finished.
    void trackImportJob(WorkerJob *job);
    bool hasRunningImports() const;
    void makeDragFrameLookAccepting(bool accepting);
    Ui_ImportDragWidget *ui() const { return m_ui.get(); }

    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void activated() override;
    void clearErrorText();
    virtual bool canHandleDrop(QDropEvent *event) const;
    virtual bool handleDrop(QDropEvent *event);

Q_SIGNALS:
    void browseButtonClicked();
    void urlsDropped(const QList<QUrl> &urls);
    // A job the page has begun to follow.
    void importTracked(WorkerJob *job);

protected:
    OnBoardingImportStep *step() const { return m_step; }

private:
    OnBoardingImportStep *m_step;
    std::unique_ptr<Ui_ImportDragWidget> m_ui;
    // The form's widgets belong to the page widget, which the step's stack may delete first.
    QPointer<QWidget> m_page;
    QPointer<JobTracker> m_importProgress;
};
