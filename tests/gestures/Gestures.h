#pragma once
// The operator's ways out of a window and through its fields, each sent as
// the window system sends it: the close box (the close event it sends for
// the box and for Alt+F4), Escape, Enter while typing in an edit, a choice in
// a list by keys alone, and a single click in a list. Each gesture tells what
// the window looked like right after it.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TCustomForm;
class QWidget;
class TWinControl;
class TControl;

// The keeping gestures go to each edit in turn: a new value typed without
// leaving the edit, then Escape with the discard question answered "Peruuta"
// on the shown box (by its Escape key, or by a click on its button), or a
// button of the window (one that opens a sub-window or a box); then OK.
enum class TGesture { CloseBox, Escape, EnterInEdit, ListKeys, ListClick, KeepByBoxKey, KeepByBoxClick, KeepThroughButton, AltF4 };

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
    // The keeping gestures: the edit's field, the value typed into it, and
    // whether the window closed with OK after it.
    QString Field;
    QString Typed;
    bool Accepted = false;
};

namespace gesture {

// Runs the posted work and paints, as the message loop would.
void Settle();
// The window system makes the window active again (a window in front of it
// went), and the posted work runs.
void BackTo(QWidget* Window);
void BackTo(TCustomForm* Form);

// The edits the operator can type in (editable combo boxes too) and the lists
// the operator can choose in (combo boxes, lookup lists that are not
// read-only, list boxes, grids) that hold two entries or more, in the window's control order.
QList<TWinControl*> Edits(TCustomForm* Form);
QList<TWinControl*> Lists(TCustomForm* Form);

// One gesture on the window; the edit and list gestures go to its Index'th
// edit or list (Seen.Controls tells how many there are).
void Perform(TCustomForm* Form, TGesture G, int Index, TSeen& Seen);

// What a keeping gesture needs of its window: the edits it goes to (with
// the field each stands for), the value typed into one, and the button it
// uses (for KeepThroughButton).
struct TKeeping {
    std::function<QList<TWinControl*>(TCustomForm*)> Edits;
    std::function<QString(TWinControl*)> Field;
    std::function<QString(const QString& Field, int Index)> Value;
    std::function<TControl*(TCustomForm*)> Button;
    // What the operator does before the final OK (a window whose OK the
    // button refused).
    std::function<void(TCustomForm*)> BeforeOk = nullptr;
};
void PerformKeeping(TCustomForm* Form, TGesture G, int Index, const TKeeping& K, TSeen& Seen);
bool IsKeeping(TGesture G);
// The edits of Edits that are bound to a field of a dataset.
QList<TWinControl*> BoundEdits(TCustomForm* Form);
QString BoundField(TWinControl* Edit);
// A tool button or push button of the window showing Caption, inside the
// control named Parent when one is named.
TControl* ButtonCaptioned(TCustomForm* Form, const QString& Caption, const QString& Parent = QString());

// Closes a drop-down list left down by a gesture (not a gesture itself).
void CloseLists(TCustomForm* Form);

}  // namespace gesture
