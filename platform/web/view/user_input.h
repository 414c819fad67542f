// Whether the user has just acted on a view: the process's mouse presses and releases and key
// presses, watched once on the application, with the widget each went to. A page's link that a
// user's click or key followed starts its navigation at once; one that a script follows comes
// without such an input, or long after it.
#pragma once

class QWidget;

// Starts watching (once; later calls do nothing). Needs the application object.
void WatchUserInput();

// Whether the last mouse press or release, or key press, went to the view or a widget inside it,
// and came at most `withinMs` ago.
bool UserJustActedIn(const QWidget* view, int withinMs);
