#pragma once

#include "AnnotationSelectionModel.h"

#include <QSharedPointer>
#include <QWidget>

// The page area of a viewer as the details pane sees it: its annotation selection, which the
// notes of the viewer's tab share. The page view itself will derive from it.
class PdfWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PdfWidget(QWidget *parent = nullptr);

    QSharedPointer<AnnotationSelectionModel> annotationSelection() const { return m_selection; }

private:
    QSharedPointer<AnnotationSelectionModel> m_selection;
};
