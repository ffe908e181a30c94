#pragma once

#include <localData/Annotation.h>

#include <QList>
#include <QObject>

// The annotations selected in one viewer; the viewer and the notes of its tab share it.
class AnnotationSelectionModel final : public QObject
{
    Q_OBJECT
public:
    explicit AnnotationSelectionModel(QObject *parent = nullptr);

    QList<Annotation::Pointer> selectedAnnotations() const { return m_selected; }
    // The very same object, not merely one with its uuid.
    bool isSelected(const Annotation::Pointer &annotation) const
    {
        return m_selected.contains(annotation);
    }

public Q_SLOTS:
    // Replaces the selection, in page order, and tells it also when it is the same again: the
    // views show the selection anew each time it is picked.
    void select(const QList<Annotation::Pointer> &annotations);
    QList<Annotation::Pointer> selection() const { return m_selected; }
    void clear();
    int count() const { return int(m_selected.size()); }

Q_SIGNALS:
    void selectionChanged(QList<Annotation::Pointer> selected);

private:
    QList<Annotation::Pointer> m_selected;
};
