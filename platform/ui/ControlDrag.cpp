// One control dragged onto another inside the program: the dragged control
// keeps the mouse, the control under it is asked whether it takes the drop,
// and the drop and the end are told to both. One drag at a time.
#include "platform/ui/Controls.h"
#include "platform/ui/ControlWidget.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <cstdlib>
#include <utility>

namespace {

struct TDragSession {
    TControl* Source = nullptr;
    bool Started = false;  // past the threshold, or begun at once
    int Threshold = 5;
    TPoint StartPos, Pos;  // screen points: where it began, where the mouse is
    TControl* Target = nullptr;
    bool Accepted = false;
    bool ByPress = false;  // begun by a left press of an automatic drag
};

TDragSession& Session()
{
    static TDragSession session;
    return session;
}

// A press whose drag ended before the mouse moved (a list began it as it took
// the press, and what the press picked ended it): the widget layer's own call
// for that press begins none again.
struct TEndedPress {
    TControl* Control = nullptr;
    TPoint Pos;
};

TEndedPress& EndedPress()
{
    static TEndedPress ended;
    return ended;
}

// The control whose widget lies under a screen point.
TControl* ControlAtScreen(const TPoint& P)
{
    for (QWidget* w = QApplication::widgetAt(QPoint(P.X, P.Y)); w; w = w->parentWidget())
        if (TControl* c = TControlBridge::ControlOf(w))
            return c;
    return nullptr;
}

}  // namespace

// The steps that call the controls' protected drag events.
class TControlDrag {
public:
    static void Start(TControl* Source)
    {
        Session().Started = true;
        Source->DoStartDrag();
        MoveTo(Session().Pos);
    }
    static void MoveTo(const TPoint& P)
    {
        TDragSession& s = Session();
        s.Pos = P;
        TControl* target = ControlAtScreen(P);
        TDragState state = dsDragMove;
        if (target != s.Target) {
            Leave();
            s.Target = target;
            state = dsDragEnter;
        }
        s.Accepted = false;
        if (target) {
            const TPoint c = target->ScreenToClient(P);
            bool accept = false;
            target->DoDragOver(s.Source, c.X, c.Y, state, accept);
            s.Accepted = accept;
        }
        s.Source->ShowCursorShape(s.Accepted ? s.Target->DragCursor : crNoDrop);
    }
    static void Leave()
    {
        TDragSession& s = Session();
        if (!s.Target)
            return;
        const TPoint c = s.Target->ScreenToClient(s.Pos);
        bool accept = false;
        s.Target->DoDragOver(s.Source, c.X, c.Y, dsDragLeave, accept);
        s.Target = nullptr;
        s.Accepted = false;
    }
    static void Finish(bool Drop)
    {
        TDragSession& s = Session();
        TControl* source = s.Source;
        const bool started = s.Started;
        if (!Drop || !s.Accepted)
            Leave();
        TControl* target = s.Target;
        const TPoint pos = s.Pos;
        if (s.ByPress && !started)
            EndedPress() = {source, s.StartPos};
        s = TDragSession();
        if (QWidget* w = source->FWidget; w && QWidget::mouseGrabber() == w)
            w->releaseMouse();
        source->ShowCursorShape(source->Cursor());
        if (!started)
            return;
        const TPoint c = (target ? target : source)->ScreenToClient(pos);
        if (target)
            target->DoDragDrop(source, c.X, c.Y);
        source->DoEndDrag(target, c.X, c.Y);
    }
};

void DragControlGone(TControl* Control)
{
    if (EndedPress().Control == Control)
        EndedPress() = TEndedPress();
    TDragSession& s = Session();
    if (s.Source == Control)
        s = TDragSession();
    else if (s.Target == Control) {
        s.Target = nullptr;
        s.Accepted = false;
    }
}

TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled)
{
    TControl* c = ControlAtScreen(Pos);
    return c && (AllowDisabled || c->Enabled()) ? c : nullptr;
}

void TControl::BeginDrag(bool Immediate, int Threshold)
{
    TDragSession& s = Session();
    if (s.Source)
        return;
    s = TDragSession();
    s.Source = this;
    s.Threshold = Threshold < 0 ? 5 : Threshold;
    const QPoint cursor = QCursor::pos();
    s.StartPos = s.Pos = {cursor.x(), cursor.y()};
    // the dragged control keeps the mouse until the drag ends
    if (FWidget && FWidget->isVisible())
        FWidget->grabMouse();
    if (Immediate || s.Threshold == 0)
        TControlDrag::Start(this);
}

void TControl::EndDrag(bool Drop)
{
    if (Session().Source == this)
        TControlDrag::Finish(Drop);
}

bool TControl::Dragging() const
{
    return Session().Source == this && Session().Started;
}

bool TControl::DragMousePress(TMouseButton Button, const TPoint& ScreenPos)
{
    // Only this control's own next press settles its ended press: a question
    // asked from the press is answered by presses on other controls, and the
    // press that asked still comes here once the question is gone.
    if (EndedPress().Control == this) {
        const TEndedPress ended = std::exchange(EndedPress(), TEndedPress());
        if (ended.Pos.X == ScreenPos.X && ended.Pos.Y == ScreenPos.Y)
            return false;
    }
    if (FDragMode != dmAutomatic || Button != mbLeft || Session().Source)
        return false;
    BeginDrag(false);
    TDragSession& s = Session();
    if (s.Source != this)
        return false;  // a control with a drag of its own
    s.ByPress = true;
    s.StartPos = s.Pos = ScreenPos;
    return !KeepsPressInAutomaticDrag();
}

bool TControl::DragMouseMove(const TPoint& ScreenPos)
{
    TDragSession& s = Session();
    if (s.Source != this)
        return false;
    if (s.Started) {
        TControlDrag::MoveTo(ScreenPos);
        return true;
    }
    s.Pos = ScreenPos;
    if (std::abs(ScreenPos.X - s.StartPos.X) > s.Threshold || std::abs(ScreenPos.Y - s.StartPos.Y) > s.Threshold)
        TControlDrag::Start(this);
    return true;
}

bool TControl::DragMouseRelease(const TPoint& ScreenPos)
{
    if (EndedPress().Control == this)
        EndedPress() = TEndedPress();
    TDragSession& s = Session();
    if (s.Source != this)
        return false;
    const bool started = s.Started;
    if (started)
        TControlDrag::MoveTo(ScreenPos);
    TControlDrag::Finish(true);
    // the press is over: nothing of it is still to come that its ended
    // press would have to settle, and a later press at the same point is
    // a press of its own
    if (EndedPress().Control == this)
        EndedPress() = TEndedPress();
    // a press that never became a drag ends as a click for a control that kept it
    return started || !KeepsPressInAutomaticDrag();
}

void TControl::DoStartDrag()
{
    if (OnStartDrag)
        OnStartDrag(this);
}

void TControl::DoDragOver(TComponent* Source, int X, int Y, TDragState State, bool& Accept)
{
    Accept = bool(OnDragOver);
    if (OnDragOver)
        OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DoDragDrop(TComponent* Source, int X, int Y)
{
    if (OnDragDrop)
        OnDragDrop(this, Source, X, Y);
}

void TControl::DoEndDrag(TComponent* Target, int X, int Y)
{
    if (OnEndDrag)
        OnEndDrag(this, Target, X, Y);
}
