#include "NotesListView.h"

#include <ui/dialogs/AnnotationSelectionModel.h>

#include <data/records/NoteCollection.h>

#include <QTextEdit>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

NotesListView::NotesListView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"notesListView"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

NotesListView::~NotesListView() = default;

void NotesListView::setNoteCollection(NoteCollection *collection)
{
    m_collection = collection;
}

void NotesListView::setSelectionModel(const QSharedPointer<AnnotationSelectionModel> &model)
{
    m_selectionModel = model;
}
