#pragma once
// The operator's ways out of a window and through its fields, each sent as
// the window system sends it: the close box (the close event it sends for
// the box and for Alt+F4), Escape, Enter while typing in an edit, a choice in
// a list by keys alone, and a single click in a list. Each gesture tells what
// the window looked like right after it.

#include <QList>
#include <QString>
#include <QStringList>

class TCustomForm;
class TWinControl;

enum class TGesture { CloseBox, Escape, EnterInEdit, ListKeys, ListClick };

const char* GestureName(TGesture G);

// What followed one gesture.
struct TSeen {
    bool Reached = false;    // the window under test was shown
    bool OpenAfter = false;  // still shown after the gesture
    int ModalResult = 0;     // the window's modal result after the gesture
    QStringList Boxes;       // message boxes shown during the gesture
    int Controls = 0;        // edits or lists the window offers
    QString Control;         // the edit or list the gesture went to
    bool TextKept = true;    // the typed text still stands in the edit
    bool ChoiceTaken = false;  // the list is on another entry (or a click dropped it down)
    bool ListShown = false;  // a drop-down list is still down after the gesture
    QString Detail;          // what the window's own look found (its Look)
};

namespace gesture {

// Runs the posted work and paints, as the message loop would.
void Settle();

// The edits the operator can type in (editable combo boxes too) and the lists
// the operator can choose in (combo boxes, lookup lists that are not
// read-only, list boxes, grids) that hold two entries or more, in the window's control order.
QList<TWinControl*> Edits(TCustomForm* Form);
QList<TWinControl*> Lists(TCustomForm* Form);

// One gesture on the window; the edit and list gestures go to its Index'th
// edit or list (Seen.Controls tells how many there are).
void Perform(TCustomForm* Form, TGesture G, int Index, TSeen& Seen);

// Closes a drop-down list left down by a gesture (not a gesture itself).
void CloseLists(TCustomForm* Form);

}  // namespace gesture
