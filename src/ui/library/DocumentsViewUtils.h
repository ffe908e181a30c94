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

    // Runs the box that tells the user about refused drag data. The box has no parent; the
    // default runs it modally.
    using MessageBoxRunner = std::function<void(QMessageBox *box)>;
    // Makes DocumentsModel tell the user, in an information box, when drag data from another
    // running instance is refused. Pending events are handled first so that the drag has ended.
    static void installForeignDataNotifier(MessageBoxRunner run = {});
};
