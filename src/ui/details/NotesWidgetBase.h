#pragma once

#include "DetailTabBase.h"

#include <data/records/Document.h>

#include <localData/Annotation.h>

#include <QList>
#include <QString>
#include <QVariant>

class AnnotationService;

// The notes tab as the details pane and the window's tab controller see it: one note per main
// tab (the library tab is 0, each viewer tab has its own). The tab stores nothing itself; its
// owner reads note() when noteTextChanged() says there is something to save.
class NotesWidgetBase : public DetailTabBase
{
    Q_OBJECT
public:
    explicit NotesWidgetBase(QWidget *parent = nullptr);

    // The note markup of that tab's editor.
    virtual QString note(int tabIndex) const = 0;
    // Not owned.
    virtual void setAnnotationService(AnnotationService *service);

public Q_SLOTS:
    virtual void setFieldValue(Document::Field field, const QVariant &value) = 0;

Q_SIGNALS:
    void noteTextChanged(int tabIndex);
    void annotationsSelected(QList<Annotation::Pointer> annotations);
};
