#pragma once

#include <QCoreApplication>
#include <QString>

class Filter;

// What the Delete key and the delete commands do with the selected documents, decided from the
// selected sidebar entry and the modifiers held, before anything is touched.
class DocumentRemovalDecision final
{
    Q_DECLARE_TR_FUNCTIONS(DocumentRemovalDecision)
public:
    // The selected entry as far as the decision looks at it.
    struct Collection
    {
        QString className; // the meta-object class name
        int removalType = 0; // Filter::documentRemovalType()
        bool parentIsTrash = false;

        static Collection of(const Filter *filter);
    };

    enum class Route {
        None, // nothing is done
        StopAccepting, // the entry's own stopAccepting, without a question or undo
        RemoveDocuments, // the window's deletion routine
    };

    enum class Effect {
        Nothing,
        RemoveFromCollection,
        MoveToTrash,
        DeleteAfterQuestion,
    };

    struct Decision
    {
        Route route = Route::None;
        bool permanently = false; // the routine's argument
        Effect effect = Effect::Nothing;
    };

    // The deletion question; empty text when the removal needs none.
    struct Question
    {
        QString text;
        QString informativeText;
    };

    // mac: the control modifier (the Command key) takes the place of Shift.
    static Decision decide(
        const Collection &collection, bool withShift, bool withControl, bool mac);
    // What the deletion routine does with documents of an entry of the given removal kind.
    static Effect removalEffect(int removalType, bool permanently);
    // deduplicated: how many of the documents the duplicate check put into the trash.
    static Question question(int removalType, bool permanently, int count, int deduplicated);
};
