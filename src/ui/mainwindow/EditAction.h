#pragma once

class QWidget;

// Edit commands of the menus go to the widget with keyboard focus, as the platform's own
// shortcuts would.
namespace EditAction {

enum Action { Cut = 0, Copy = 1, Paste = 2, SelectAll = 3 };

// Carries the action out in the widget when it is an editor or list that has it; answers
// whether the widget took it. A read-only editor takes no cut or paste.
bool performOnWidget(Action action, QWidget *widget);
// The same for the application's focus widget, when it lies in the window of the given widget.
bool performAction(Action action, QWidget *window);

} // namespace EditAction
