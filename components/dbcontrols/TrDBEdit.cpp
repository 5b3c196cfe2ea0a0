#include "components/dbcontrols/TrDBEdit.h"

#include "platform/database/FieldRangeError.h"
#include "platform/os/Sound.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditAlignment.h"
#include "platform/ui/Forms.h"
#include "resources/DBControlsTexts.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"

#include <utility>

TrDBEdit::TrDBEdit(TComponent* AOwner)
    : TrDBFieldControl(AOwner), FLeftButton(std::make_unique<TrDBEditButton>(this, bpLeft)),
      FRightButton(std::make_unique<TrDBEditButton>(this, bpRight)), OnLeftButtonClick(FLeftButton->OnClick),
      OnRightButtonClick(FRightButton->OnClick)
{
    for (TrDBEditButton* b : {FLeftButton.get(), FRightButton.get()})
        b->OnVisibleChange = [this] { UpdateEditMargins(); };
    AnnounceCreated();
}

TrDBEdit::~TrDBEdit()
{
    if (FImages)
        FImages->UnRegisterChanges(this);
}

void TrDBEdit::SetImages(TCustomImageList* Value)
{
    if (FImages) {
        FImages->UnRegisterChanges(this);
        FImages->RemoveFreeNotification(this);
    }
    FImages = Value;
    if (Value) {
        Value->FreeNotification(this);
        // Another image size or new pictures: the buttons and the text's room again.
        Value->RegisterChanges(this, [this] {
            UpdateButtons();
            Invalidate();
        });
    }
    UpdateButtons();
}

void TrDBEdit::UpdateButtons()
{
    for (TrDBEditButton* b : {FLeftButton.get(), FRightButton.get()}) {
        b->Images = FImages;
        b->UpdateBounds();
    }
    UpdateEditMargins();
}

void TrDBEdit::UpdateEditMargins()
{
    const int w = FImages ? FImages->Width() + 2 : 0;
    SetEditMargins(this, FLeftButton->Visible() ? w : 0, FRightButton->Visible() ? w : 0);
}

void TrDBEdit::Ctl3DChanged()
{
    TrDBFieldControl::Ctl3DChanged();
    if (FLeftButton && FRightButton && !Loading())
        UpdateButtons();
}

void TrDBEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TrDBFieldControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FRightButton)
        FRightButton->UpdateBounds();
}

void TrDBEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TrDBFieldControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FImages) {
        FImages = nullptr;
        UpdateButtons();
    }
    for (TrDBEditButton* b : {FLeftButton.get(), FRightButton.get()})
        if (b && AComponent == b->DropDownMenu())
            b->SetDropDownMenu(nullptr);
}

void TrDBEdit::ApplyFieldAlignment(bool Typing)
{
    const TField* f = Field();
    TAlignment a = taLeftJustify;
    if (f && !Typing)
        a = f->Alignment() == TFieldAlignment::RightJustify ? taRightJustify
            : f->Alignment() == TFieldAlignment::Center     ? taCenter
                                                            : taLeftJustify;
    SetEditAlignment(this, a);
}

void TrDBEdit::DataChange()
{
    const QString before = Text();
    const int selStart = SelStart(), selLength = SelLength();
    TrDBFieldControl::DataChange();
    // The record shown again with the same text (its dataset went into edit
    // as the operator began to type over a selection): the selection and
    // the caret stay where the operator put them.
    if (Focused() && Text() == before && (SelStart() != selStart || SelLength() != selLength)) {
        SetSelStart(selStart);
        SetSelLength(selLength);
    }
    ApplyFieldAlignment(Focused());
}

void TrDBEdit::DoEnter()
{
    TrDBFieldControl::DoEnter();
    ApplyFieldAlignment(true);
}

void TrDBEdit::DoExit()
{
    TrDBFieldControl::DoExit();
    ApplyFieldAlignment(Focused());
}

void TrDBEdit::MouseEnter()
{
    // The whole value as the hint when the edit cuts it off.
    ShowLongValueHint(this, Text(), ClientWidth() - 4, FAutoHint);
    TrDBFieldControl::MouseEnter();
}

void TrDBEdit::SetReadOnly(bool V)
{
    TDBEdit::SetReadOnly(V);
    UpdateState(nullptr);
}

QString TrDBEdit::ValidateEdit(const QString& Text) const
{
    const TField* f = Field();
    if (dynamic_cast<const TNumericField*>(f))
        return CleanNumericString(Text);
    if (dynamic_cast<const TDateTimeField*>(f))
        return CleanDateTimeString(Text);
    return CleanLastEOL(Text);
}

bool TrDBEdit::Converts() const
{
    const TField* f = Field();
    return dynamic_cast<const TNumericField*>(f) || dynamic_cast<const TDateTimeField*>(f);
}

bool TrDBEdit::Takes(QChar Key) const
{
    const TField* f = Field();
    if (!f || !Converts())
        return true;
    const bool number = dynamic_cast<const TNumericField*>(f);
    const bool decimal = number && Key == FormatSettings().DecimalSeparator;
    if (!decimal && !f->IsValidChar(Key))
        return false;
    if (!decimal)
        return true;
    // the text as it would read with the key typed over the selection
    QString rest = Text();
    rest.remove(SelStart(), SelLength());
    return !rest.contains(Key);
}

void TrDBEdit::KeyDown(Word& Key, TShiftState Shift)
{
    FDecimalPressed = Key == VK_DECIMAL;
    TrDBFieldControl::KeyDown(Key, Shift);
}

void TrDBEdit::KeyPress(QChar& Key)
{
    // A point dropped from "12.5" would store 125: in a number the point, and
    // the keypad's decimal key whatever it types, is the decimal separator.
    const bool keypadDecimal = std::exchange(FDecimalPressed, false);
    if (dynamic_cast<const TNumericField*>(Field()) && (keypadDecimal || Key == QLatin1Char('.')))
        Key = FormatSettings().DecimalSeparator;
    if (Key.unicode() >= 32 && !ReadOnly() && !Takes(Key)) {
        MessageBeep(0);
        Key = QChar();
        return;
    }
    TrDBFieldControl::KeyPress(Key);
}

void TrDBEdit::RefuseText(const QString& Message)
{
    const QString typed = Text();
    if (CanFocus())
        SetFocus();
    // Taken back from a leaving, the edit is entered again and shows its
    // field: the text typed stays instead, still to be written.
    if (Text() != typed)
        SetText(typed);
    SelectAll();
    // The box follows once the focus has settled: a box inside a leaving
    // would fight the move, and a click on a button leaves the edit and then
    // runs the button's own write, with one refusal to tell.
    if (!FRefusalPending) {
        FRefusalPending = true;
        const QString message = Message;
        PostCall([this, message] {
            FRefusalPending = false;
            MessageBox(message, Application ? Application->Title : QString(), MB_OK | MB_ICONERROR);
            if (CanFocus()) {
                SetFocus();
                SelectAll();
            }
        });
    }
    Abort();
}

void TrDBEdit::UpdateData()
{
    const QString cleaned = ValidateEdit(Text());
    if (cleaned != Text()) {
        FShowing = true;
        SetText(cleaned);
        FShowing = false;
    }
    // A conversion error here would reach the program's last-resort handler,
    // which ends the program: the field keeps its value, the edit its text.
    const QString caption = DBEditLabel() && !DBEditLabel()->OwnCaption().isEmpty() ? DBEditLabel()->OwnCaption()
                                                                                  : Field() ? Field()->DisplayName() : QString();
    try {
        TDBEdit::UpdateData();
    } catch (const EConvertError&) {
        if (!Converts())
            throw;
        RefuseText(dbctltxt::TextNotValueOfField.arg(Text(), caption));
    } catch (const EFieldRangeError& e) {
        // a number beyond the field's kind: the box names the range
        if (!Converts())
            throw;
        RefuseText(dbctltxt::ValueOutOfFieldRange.arg(Text(), caption, e.Low, e.High));
    } catch (const EDatabaseError&) {
        if (!Converts())
            throw;
        RefuseText(dbctltxt::TextNotValueOfField.arg(Text(), caption));
    }
}
