/*
 * Performs one gesture per call on a shown form with real keys and clicks, and records what
 * followed in a TSeen. Perform handles the closing gestures (close event, Alt+F4, Escape) and the
 * gestures on one control: the Index-th reachable edit or list of the form. PerformKeeping types a
 * new value into an edit chosen by TKeeping and leaves through a button or Escape. It then checks
 * that the text stood and clicks OK. The helpers sort controls by their dynamic type into edits
 * and lists, count their entries, read the current choice as text and tell whether a list has
 * dropped down. After each input Settle lets queued events run before any result is read.
 */
#include "tests/gestures/Gestures.h"

#include "components/base/rEditNum.h"
#include "platform/database/DataSet.h"
#include "platform/database/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/StdCtrls.h"
#include "platform/rtl/StrUtils.h"
#include "tests/app_main/ControlReach.h"
#include "tests/support/RealInput.h"

#include <algorithm>
#include <QApplication>
#include <gtest/gtest.h>
#include <QWindow>
#include <QRegularExpression>

using namespace realinput;

namespace {

QList<TWinControl*> Collect(TCustomForm* Form, const std::function<bool(TWinControl*)>& Take)
{
    // Keeps, in EachControl's walk order, the window controls that are reachable on the form and
    // accepted by Take.
    QList<TWinControl*> found;
    EachControl(Form, [&](TControl* c) {
        auto* w = dynamic_cast<TWinControl*>(c);
        if (w && Reachable(w, Form) && Take(w))
            found << w;
    });
    return found;
}

bool Editable(TWinControl* C)
{
    // A grid's in-place editor is never counted as an edit.
    if (dynamic_cast<TInplaceEdit*>(C))
        return false;
    // The TDBEdit test comes before the TCustomEdit test, because a TDBEdit would also pass the
    // TCustomEdit cast; both of its read-only flags must be clear.
    if (auto* d = dynamic_cast<TDBEdit*>(C))
        return !d->ReadOnly() && !static_cast<TCustomEdit*>(d)->ReadOnly();
    if (auto* e = dynamic_cast<TCustomEdit*>(C))
        return !e->ReadOnly();
    // Only combo boxes whose text can be typed count as edits.
    if (auto* c = dynamic_cast<TComboBox*>(C))
        return c->Style() == csDropDown || c->Style() == csSimple;
    return false;
}

TDataSet* DataOf(TDataSource* Source)
{
    // A data set that is not active is treated as no data at all.
    TDataSet* d = Source ? Source->DataSet() : nullptr;
    return d && d->Active() ? d : nullptr;
}

// A list that drops down: combo boxes, lookup lists and a grid cell's pick list.
bool IsCombo(TWinControl* C)
{
    return dynamic_cast<TComboBox*>(C) || dynamic_cast<TDBLookupComboBox*>(C) || dynamic_cast<TInplaceEditList*>(C);
}

// How many entries a list offers; -1 for a control that is no list.
int Entries(TWinControl* C)
{
    // The first cast that matches decides the answer, so the more specific types are tested before
    // their broader ones.
    if (auto* c = dynamic_cast<TComboBox*>(C))
        return c->Count();
    if (auto* l = dynamic_cast<TDBLookupComboBox*>(C))
        return DataOf(l->ListSource()) && !l->ReadOnly ? DataOf(l->ListSource())->RecordCount() : 0;
    if (auto* e = dynamic_cast<TInplaceEditList*>(C))
        // a list of its own is filled as it drops down
        return e->PickListActive() ? int(e->PickList.size()) : 2;
    // The dropped popups return -1, so they are never taken as lists of their own.
    if (dynamic_cast<TPopupDataList*>(C) || dynamic_cast<TPopupPickList*>(C))
        return -1;
    if (auto* l = dynamic_cast<TDBLookupListBase*>(C))
        return l->RecordCount();
    if (auto* l = dynamic_cast<TCustomListBox*>(C))
        return l->Count();
    if (auto* g = dynamic_cast<TCustomDBGrid*>(C))
        return DataOf(g->DataSource()) ? DataOf(g->DataSource())->RecordCount() : 0;
    // Only non-fixed rows count: RowCount 5 with 1 fixed row gives 4.
    if (auto* g = dynamic_cast<TCustomGrid*>(C))
        return g->RowCount() - g->FixedRows();
    return -1;
}

// The entry a list stands on, as text to compare.
QString Choice(TWinControl* C)
{
    if (auto* c = dynamic_cast<TComboBox*>(C))
        return QString::number(c->ItemIndex()) + QLatin1Char('|') + c->Text();
    if (auto* l = dynamic_cast<TDBLookupComboBox*>(C))
        return l->KeyValue().toString();
    if (auto* e = dynamic_cast<TInplaceEditList*>(C))
        return e->Text();
    if (auto* l = dynamic_cast<TDBLookupListBase*>(C))
        return l->KeyValue().toString();
    if (auto* l = dynamic_cast<TCustomListBox*>(C))
        return QString::number(l->ItemIndex());
    if (auto* g = dynamic_cast<TCustomDBGrid*>(C))
        return DataOf(g->DataSource()) ? QString::number(DataOf(g->DataSource())->RecNo()) : QString();
    if (auto* g = dynamic_cast<TCustomGrid*>(C))
        return QString::number(g->Row());
    return QString();
}

bool Dropped(TWinControl* C)
{
    if (auto* c = dynamic_cast<TComboBox*>(C))
        return c->DroppedDown();
    if (auto* l = dynamic_cast<TDBLookupComboBox*>(C))
        return l->ListVisible();
    if (auto* e = dynamic_cast<TInplaceEditList*>(C))
        return e->ListVisible();
    return false;
}

QString TextOf(TWinControl* C)
{
    if (auto* e = dynamic_cast<TCustomEdit*>(C))
        return e->Text();
    if (auto* c = dynamic_cast<TComboBox*>(C))
        return c->Text();
    return QString();
}

// The text still stands after Enter. A number field takes Enter as leaving
// it and shows the number in its own format ("0,007" as "0,01" with
// "0.00"): that is the typed number kept.
bool TextStands(TWinControl* Edit, const QString& Typed)
{
    const QString now = TextOf(Edit);
    // A time picker edits part by part: a part typed short ("7" in the
    // seconds) is written out whole when Enter takes it ("07").
    if (dynamic_cast<TDateTimePicker*>(Edit)) {
        // Compares only the runs of digits: "12:05:7" and "12:05:07" both give [12, 5, 7].
        auto parts = [](const QString& T) {
            QList<int> p;
            for (const QString& s : T.split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts))
                p << s.toInt();
            return p;
        };
        return parts(now) == parts(Typed);
    }
    double typed = 0;
    auto* n = dynamic_cast<TrEditNum*>(Edit);
    // When the control is no number box, or the typed text is not a number, the texts must match
    // exactly.
    if (!n || !TrEditNum::ReadNumber(Typed, typed))
        return now == Typed;
    // Enter checks a number box: a number beyond its limits comes back as
    // the limit, and the number is written its own way ("07" as "7", or in
    // the box's format).
    const double checked = n->MinValue == 0 && n->MaxValue == 0 ? typed : std::max(std::min(typed, n->MaxValue), n->MinValue);
    if (!n->Format().isEmpty())
        return now == FormatFloat(n->Format(), checked);
    double shown = 0;
    // Without a format, the shown text is read back and compared as a number, so "07" shown as "7"
    // still matches.
    return TrEditNum::ReadNumber(now, shown) && shown == checked;
}

QString NameOf(TWinControl* C)
{
    // An unnamed control falls back to the compiler's type name, whose form depends on the
    // implementation.
    return C->Name().isEmpty() ? QString::fromLatin1(typeid(*C).name()) : C->Name();
}

// The window system's close event for the window: what its close box and
// Alt+F4 send.
void SendClose(TCustomForm* Form)
{
    // The top-level window's QWindow is closed; without a native handle nothing is sent.
    if (QWindow* w = Form->Widget()->window()->windowHandle())
        w->close();
}

// Another row of a grid or list box than the current one, in the control's
// own coordinates; null when there is none on screen.
bool OtherRowPoint(TWinControl* C, QPoint& At)
{
    // Sets At to the middle of the cell and returns false when the rectangle is empty, as for a
    // row off the screen.
    auto middle = [&](const TRect& R) {
        At = QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
        return !R.IsEmpty();
    };
    if (auto* l = dynamic_cast<TCustomListBox*>(C)) {
        // The next item, or the previous one at the end. With ItemIndex -1 this gives item 0; an
        // empty list gives -1 and so false.
        const int i = l->ItemIndex() + 1 < l->Count() ? l->ItemIndex() + 1 : l->ItemIndex() - 1;
        return i >= 0 && middle(l->ItemRect(i));
    }
    if (auto* g = dynamic_cast<TCustomGrid*>(C)) {
        // Uses the first non-fixed column in view and tries the next row before the previous one.
        const int col = std::max(g->FixedCols(), g->LeftCol());
        for (int row : {g->Row() + 1, g->Row() - 1})
            if (row >= g->FixedRows() && row < g->RowCount() && middle(g->CellRect(col, row)))
                return true;
    }
    return false;
}

void TypeAndEnter(TCustomForm* Form, TWinControl* Edit, TSeen& Seen)
{
    // "7" is appended at the end of the text. The text is read back before Enter, because the
    // control may change what was typed. A form that closed counts as keeping the text, since
    // there is nothing left to check.
    ClickMiddle(Edit);
    gesture::Settle();
    Key(Form, Qt::Key_End);
    Type(Form, QStringLiteral("7"));
    gesture::Settle();
    const QString typed = TextOf(Edit);
    Key(Form, Qt::Key_Return);
    gesture::Settle();
    Seen.OpenAfter = Form->Visible();
    Seen.TextKept = !Seen.OpenAfter || TextStands(Edit, typed);
}

// Down (or Up at the end) in the list; a drop-down list is opened with
// Alt+Down first and its entry taken with Enter.
void ChooseByKeys(TCustomForm* Form, TWinControl* List, Qt::Key Direction)
{
    List->SetFocus();
    gesture::Settle();
    // A drop-down list is opened with Alt+Down, moved by one entry and accepted with Enter; any
    // other list is just moved by one.
    if (IsCombo(List)) {
        Key(Form, Qt::Key_Down, Qt::AltModifier);
        gesture::Settle();
        Key(Form, Direction);
        Key(Form, Qt::Key_Return);
    } else {
        Key(Form, Direction);
    }
    gesture::Settle();
}

void ChooseInList(TCustomForm* Form, TGesture G, TWinControl* List, TSeen& Seen)
{
    const QString before = Choice(List);
    if (G == TGesture::ListKeys) {
        ChooseByKeys(Form, List, Qt::Key_Down);
        // the last entry goes up instead
        if (Form->Visible() && Choice(List) == before)
            ChooseByKeys(Form, List, Qt::Key_Up);
        Seen.ChoiceTaken = Choice(List) != before;
    } else if (IsCombo(List)) {
        // on its drop-down arrow
        Click(List, QPoint(List->Width() - 8, List->Height() / 2));
        gesture::Settle();
        Seen.ChoiceTaken = Dropped(List);
    } else {
        QPoint at;
        // With no other row on the screen there is no click, and ChoiceTaken comes out false.
        if (OtherRowPoint(List, at)) {
            Click(List, at);
            gesture::Settle();
        }
        Seen.ChoiceTaken = Choice(List) != before;
    }
    Seen.OpenAfter = Form->Visible();
    Seen.ListShown = Dropped(List);
}

// The window's own OK button, clicked.
void ClickOK(TCustomForm* Form, TSeen& Seen)
{
    // Looks first for a component named btnOK, then for a reachable button captioned "OK".
    auto* ok = dynamic_cast<TControl*>(Form->FindComponent(QStringLiteral("btnOK")));
    if (!ok)
        ok = gesture::ButtonCaptioned(Form, QStringLiteral("OK"));
    if (!ok) {
        ADD_FAILURE() << "no OK button";
        return;
    }
    ClickMiddle(ok);
    gesture::Settle();
    // Accepted only when the form is hidden and its result is mrOk.
    Seen.Accepted = !Form->Visible() && Form->ModalResult() == mrOk;
}

}  // namespace

const char* GestureName(TGesture G)
{
    switch (G) {
    case TGesture::CloseBox: return "CloseBox";
    case TGesture::Escape: return "Escape";
    case TGesture::EnterInEdit: return "EnterInEachEdit";
    case TGesture::ListKeys: return "KeysInEachList";
    case TGesture::ListClick: return "ClickInEachList";
    case TGesture::KeepByBoxKey: return "KeepEachEditByTheBoxKey";
    case TGesture::KeepByBoxClick: return "KeepEachEditByTheBoxButton";
    case TGesture::KeepThroughButton: return "KeepEachEditThrough";
    case TGesture::AltF4: return "AltF4";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

namespace gesture {

void Settle()
{
    // Four rounds let events posted by the handlers of earlier rounds run as well.
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

void BackTo(QWidget* Window)
{
    Settle();
    // A null or hidden window gets only the settling.
    if (Window && Window->isVisible()) {
        Window->activateWindow();
        (void)QTest::qWaitForWindowActive(Window->windowHandle(), 3000);
    }
    Settle();
}

void BackTo(TCustomForm* Form) { BackTo(Form->Widget()->window()); }

QList<TWinControl*> Edits(TCustomForm* Form)
{
    return Collect(Form, Editable);
}

QList<TWinControl*> Lists(TCustomForm* Form)
{
    // A list needs at least two entries, so that another one can be chosen; non-lists give -1.
    return Collect(Form, [](TWinControl* C) { return Entries(C) >= 2; });
}

void Perform(TCustomForm* Form, TGesture G, int Index, TSeen& Seen)
{
    Settle();
    // Closing gestures leave Seen.Controls and Seen.Control as they were.
    if (G == TGesture::CloseBox || G == TGesture::Escape || G == TGesture::AltF4) {
        if (G == TGesture::CloseBox)
            SendClose(Form);
        else if (G == TGesture::AltF4)
            Key(Form, Qt::Key_F4, Qt::AltModifier);  // to the control that has the focus
        else
            Key(Form, Qt::Key_Escape);
        Settle();
        Seen.OpenAfter = Form->Visible();
    } else {
        const QList<TWinControl*> controls = G == TGesture::EnterInEdit ? Edits(Form) : Lists(Form);
        Seen.Controls = int(controls.size());
        // An Index past the end records only the count and returns without setting ModalResult, so
        // the caller can tell the case by Controls.
        if (Index >= Seen.Controls)
            return;
        TWinControl* c = controls[Index];
        Seen.Control = NameOf(c);
        if (G == TGesture::EnterInEdit)
            TypeAndEnter(Form, c, Seen);
        else
            ChooseInList(Form, G, c, Seen);
    }
    Seen.ModalResult = Form->ModalResult();
}

bool IsKeeping(TGesture G)
{
    return G == TGesture::KeepByBoxKey || G == TGesture::KeepByBoxClick || G == TGesture::KeepThroughButton;
}

QString BoundField(TWinControl* Edit)
{
    auto* d = dynamic_cast<TDBEdit*>(Edit);
    return d ? d->DataField() : QString();
}

QList<TWinControl*> BoundEdits(TCustomForm* Form)
{
    QList<TWinControl*> bound;
    for (TWinControl* e : Edits(Form))
        if (!BoundField(e).isEmpty())
            bound << e;
    return bound;
}

TControl* ButtonCaptioned(TCustomForm* Form, const QString& Caption, const QString& Parent)
{
    TWinControl* under = Form;
    // A Parent name that does not resolve to a window control gives null at once.
    if (!Parent.isEmpty())
        under = dynamic_cast<TWinControl*>(Form->FindComponent(Parent));
    TControl* found = nullptr;
    if (!under)
        return nullptr;
    // Takes the first reachable control, in walk order, whose own caption or action caption
    // matches; only controls with an action, or TButtons, qualify.
    EachControl(under, [&](TControl* c) {
        auto* a = dynamic_cast<TCustomAction*>(c->Action());
        const bool named = c->Caption() == Caption || (a && a->Caption() == Caption);
        if (!found && Reachable(c, Form) && named && (a || dynamic_cast<TButton*>(c)))
            found = c;
    });
    return found;
}

void PerformKeeping(TCustomForm* Form, TGesture G, int Index, const TKeeping& K, TSeen& Seen)
{
    Settle();
    // The TKeeping supplies the edits, each edit's field, the value to type, the button, and an
    // optional step before OK.
    const QList<TWinControl*> edits = K.Edits(Form);
    Seen.Controls = int(edits.size());
    if (Index >= Seen.Controls)
        return;
    TWinControl* edit = edits[Index];
    Seen.Control = NameOf(edit);
    Seen.Field = K.Field(edit);
    Seen.Typed = K.Value(Seen.Field, Index);
    // The new value typed over the old one; the edit keeps the focus.
    ClickMiddle(edit);
    Settle();
    Key(Form, Qt::Key_End);
    Key(Form, Qt::Key_Home, Qt::ShiftModifier);
    Type(Form, Seen.Typed);
    Settle();
    // Typed is read back after typing, so that the check compares the text as the edit shows it.
    Seen.Typed = TextOf(edit);
    if (G == TGesture::KeepThroughButton) {
        TControl* button = K.Button(Form);
        if (!button) {
            ADD_FAILURE() << "no button to use";
            return;
        }
        ClickMiddle(button);
    } else {
        Key(Form, Qt::Key_Escape);
    }
    // Whichever way the edit was left, the form is made active again before its state is read.
    BackTo(Form);
    // SORVEX_DRIVER_SHOTS keeps a picture of the window as the operator is back in it.
    if (const QString shots = qEnvironmentVariable("SORVEX_DRIVER_SHOTS"); !shots.isEmpty() && Form->Visible())
        Form->Widget()->grab().save(shots + QStringLiteral("/kept_%1_%2_%3.png")
                                                .arg(Form->Name(), QString::fromLatin1(GestureName(G)), Seen.Control));
    Seen.OpenAfter = Form->Visible();
    Seen.TextKept = TextOf(edit) == Seen.Typed;
    Seen.Detail = TextOf(edit);
    if (Seen.OpenAfter && K.BeforeOk)
        K.BeforeOk(Form);
    // OK is clicked only when the form is still open after the edit was left.
    if (Seen.OpenAfter)
        ClickOK(Form, Seen);
    Seen.ModalResult = Form->ModalResult();
}

void CloseLists(TCustomForm* Form)
{
    // Each dropped list is closed without taking its entry: CloseUp(false) for lookups and grid
    // cells, SetDroppedDown(false) for combo boxes.
    for (TWinControl* c : Lists(Form)) {
        if (auto* combo = dynamic_cast<TComboBox*>(c); combo && combo->DroppedDown())
            combo->SetDroppedDown(false);
        if (auto* lookup = dynamic_cast<TDBLookupComboBox*>(c); lookup && lookup->ListVisible())
            lookup->CloseUp(false);
        if (auto* cell = dynamic_cast<TInplaceEditList*>(c); cell && cell->ListVisible())
            cell->CloseUp(false);
    }
    Settle();
}

}  // namespace gesture
