#pragma once

#include <data/records/Document.h>

#include <QList>

#include <functional>

class QAbstractItemModel;
class QAbstractItemView;
class QMessageBox;

// What the document list views do with DocumentsModel that needs widgets. GUI thread only.
class DocumentsViewUtils
{
public:
    // Selects the rows of `model` (the view's own model: the documents model or a proxy over it)
    // that show one of the documents and scrolls the topmost of them to the top of the view.
    // Without such a row the view's selection is cleared and false is returned.
    static bool highlightAndScrollTo(QAbstractItemView *view, QAbstractItemModel *model,
                                     const QList<Document::Pointer> &documents);

    // Shows the box that tells the user about refused drag data. The box has no parent and
    // deletes itself once closed; the default opens it application-modal without waiting.
    using MessageBoxRunner = std::function<void(QMessageBox *box)>;
    // Makes DocumentsModel tell the user, in an information box, when drag data from another
    // running instance is refused. The box comes from the event loop after the events already
    // queued, so that the drop has ended first.
    static void installForeignDataNotifier(MessageBoxRunner run = {});
};
