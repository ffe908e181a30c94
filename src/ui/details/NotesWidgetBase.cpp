/*
 * Notes tabs ignore the annotation service unless they override its setter.
 */
#include "NotesWidgetBase.h"

NotesWidgetBase::NotesWidgetBase(QWidget *parent)
    : DetailTabBase(parent)
{
}

void NotesWidgetBase::setAnnotationService(AnnotationService *service)
{
    Q_UNUSED(service)
}
