#include "components/framed/FcCmboBx.h"

#include "platform/os/Sound.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ComboEditKeys.h"
#include "platform/ui/ComboHint.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MouseCursor.h"

#include <utility>

TFcCustomComboBox::TFcCustomComboBox(TComponent* AOwner) : TComboBox(AOwner), FTimer(std::make_unique<TTimer>(nullptr))
{
    FcCommonInitialize();
    TComboBox::SetAutoComplete(false);
    SetColor(clWindow);
    FNormalColor = Color();
    FTimer->SetEnabled(false);
    FTimer->SetInterval(IncrementalSearchResetDelay);
    FTimer->OnTimer = [this](TComponent*) { SearchTimerExpired(); };
}

TFcCustomComboBox::~TFcCustomComboBox()
{
    if (FFrameController)
        FFrameController->RemoveControl(this);
}

QWidget* TFcCustomComboBox::CreateWidget()
{
    QWidget* w = TComboBox::CreateWidget();
    FWidget = w;
    RouteFieldKeys();
    UpdateFrameLayer();
    ShowTextHint();
    return w;
}

void TFcCustomComboBox::SetStyle(TComboBoxStyle Value)
{
    TComboBox::SetStyle(Value);
    RouteFieldKeys();
    UpdateFrameLayer();
    ShowTextHint();
}

void TFcCustomComboBox::SetCharCase(TEditCharCase Value)
{
    FCharCase = Value;
}

void TFcCustomComboBox::SetTextHint(const QString& Value)
{
    FTextHint = Value;
    ShowTextHint();
}

void TFcCustomComboBox::ShowTextHint()
{
    SetComboTextHint(this, FTextHint);
}

void TFcCustomComboBox::SetFlatButtons(bool Value)
{
    if (FFlatButtons == Value)
        return;
    FFlatButtons = Value;
    Invalidate();
}

void TFcCustomComboBox::SetFlatButtonColor(TColor Value)
{
    if (FFlatButtonColor == Value)
        return;
    FFlatButtonColor = Value;
    Invalidate();
}

void TFcCustomComboBox::ReleaseItemData(int From, int To)
{
    for (int i = From; i < To && i < Count(); ++i)
        if (void* data = Objects(i)) {
            SetObjects(i, nullptr);
            DeleteItem(data);
        }
}

void TFcCustomComboBox::RemoveItem(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    ReleaseItemData(Index, Index + 1);
    TComboBox::RemoveItem(Index);
}

void TFcCustomComboBox::Clear()
{
    ReleaseItemData(0, Count());
    TComboBox::Clear();
}

void TFcCustomComboBox::SetItems(const QStringList& Items)
{
    ReleaseItemData(0, Count());
    TComboBox::SetItems(Items);
}

void TFcCustomComboBox::RouteFieldKeys()
{
    TComboFieldHooks hooks;
    // a paste by the mouse's middle button is a paste as Ctrl+V is: refused
    // without AllowEdit and while read-only
    hooks.TakesPaste = [this] { return AllowEdit && !FReadOnly; };
    // a click puts the caret anywhere in the field: typing goes on from the
    // whole text (a press on the button only opens the list)
    hooks.FieldPressed = [this] {
        if (Style() == csDropDown)
            FSearchString = Text();
    };
    // the middle button's paste, an undo or a redo of the field's menu: the
    // typed prefix is what the field then holds, completed as after a paste
    hooks.FieldChanging = [this] { FCompleteAfterEdit = Style() == csDropDown && FAutoComplete; };
    hooks.FieldChanged = [this] { FCompleteAfterEdit = false; };
    RouteEditKeysToCombo(this, hooks);
}

void TFcCustomComboBox::SetDisabledColor(TColor Value)
{
    FDisabledColor = Value;
    if (!Enabled())
        UpdateColors();
}

void TFcCustomComboBox::SetFocusColor(TColor Value)
{
    FFocusColor = Value;
    if (FIsFocused)
        UpdateColors();
}

void TFcCustomComboBox::SetReadOnlyColor(TColor Value)
{
    FReadOnlyColor = Value;
    if (FReadOnly)
        UpdateColors();
}

void TFcCustomComboBox::SetReadOnly(bool Value)
{
    if (FReadOnly == Value)
        return;
    FReadOnly = Value;
    SetEditReadOnly(Value);
    UpdateColors();
    UpdateFrameLayer();
    Invalidate();
}

void TFcCustomComboBox::SetFrameController(TFcFrameController* Value)
{
    ChangeFrameController(this, FFrameController, Value);
}

void TFcCustomComboBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TComboBox::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFrameController)
        FFrameController = nullptr;
}

void TFcCustomComboBox::SetFrameProperty(TFcFrameControllerProperty P, const TFcFrameController* C)
{
    switch (P) {
    case fcpColor: SetColor(C->Color()); break;
    case fcpFocusColor: SetFocusColor(C->FocusColor()); break;
    case fcpDisabledColor: SetDisabledColor(C->DisabledColor()); break;
    case fcpReadOnlyColor: SetReadOnlyColor(C->ReadOnlyColor()); break;
    case fcpReadOnlyColorOnFocus: ReadOnlyColorOnFocus = C->ReadOnlyColorOnFocus(); break;
    case fcpParentColor: SetParentColor(C->ParentColor()); break;
    case fcpFlatButtonColor: SetFlatButtonColor(C->FlatButtonColor()); break;
    case fcpFlatButtons: SetFlatButtons(C->FlatButtons()); break;
    default: TakeFrameProperty(P, C); break;
    }
    Invalidate();
}

void TFcCustomComboBox::DrawItem(int Index, TRect R, TOwnerDrawState State)
{
    // The box draws its own items in its own font and colour, and the
    // chosen one stays highlighted while the box is disabled: the window
    // system greys only the items it draws itself.
    TCanvas* c = Canvas();
    c->Font()->Assign(*Font());
    c->Brush()->SetColor(State & odSelected ? clHighlight : Color());
    if (State & odSelected)
        c->Font()->SetColor(clHighlightText);
    TComboBox::DrawItem(Index, R, State);
    // the focus rectangle drawn after the item inverts this one away
    if ((State & odFocused) && !ShowFocus)
        Canvas()->DrawFocusRect(R);
}

void TFcCustomComboBox::DeleteItem(void* Item)
{
    if (OnDeleteItem)
        OnDeleteItem(this, Item);
}

void TFcCustomComboBox::Delete(int Index)
{
    RemoveItem(Index);
}

void TFcCustomComboBox::ClearItems()
{
    Clear();
}

int TFcCustomComboBox::IndexOf(const QString& S) const
{
    return TComboBox::IndexOf(S);
}

void TFcCustomComboBox::InvalidKeyPressed()
{
    if (BeepOnInvalidKey)
        MessageBeep(0);
}

void TFcCustomComboBox::UpdateColors()
{
    if (Loading())
        return;
    FUpdatingColor = true;
    TColor c;
    if (!Enabled())
        c = FDisabledColor;
    else if (FIsFocused)
        c = FReadOnly && ReadOnlyColorOnFocus ? FReadOnlyColor : FFocusColor;
    else
        c = FReadOnly ? FReadOnlyColor : FNormalColor;
    SetColor(c);
    FUpdatingColor = false;
}

void TFcCustomComboBox::ColorChanged()
{
    if (!FUpdatingColor) {
        if (FFocusColor == FNormalColor)
            FFocusColor = Color();
        FNormalColor = Color();
    }
    TComboBox::ColorChanged();
}

void TFcCustomComboBox::EnabledChanged()
{
    TComboBox::EnabledChanged();
    UpdateColors();
}

void TFcCustomComboBox::Loaded()
{
    TComboBox::Loaded();
    UpdateColors();
    UpdateFrame(false, false);
}

int TFcCustomComboBox::FindClosest(const QString& S) const
{
    const QStringList items = Items();
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).startsWith(S, Qt::CaseInsensitive))
            return i;
    return -1;
}

bool TFcCustomComboBox::FindItem(const QString& S)
{
    const int i = IndexOf(S);
    if (i >= 0)
        SetItemIndex(i);
    return i >= 0;
}

bool TFcCustomComboBox::FindClosestItem(const QString& S)
{
    const int i = FindClosest(S);
    if (i >= 0)
        SetItemIndex(i);
    return i >= 0;
}

void TFcCustomComboBox::ForceText(const QString& S)
{
    if (Text() == S)
        return;
    const bool keep = FAutoComplete;
    FAutoComplete = false;
    SetText(S);
    FAutoComplete = keep;
    // not completed, yet the text shown all the same: a key typed next that
    // completes nothing is typed on after it, not after an older prefix
    if (FAutoComplete)
        TypingGoesOnFrom(S);
}

void TFcCustomComboBox::TypingGoesOnFrom(const QString& Shown)
{
    // focused or not: a box filled before the operator enters it is typed
    // on from its text as one filled under the operator's hands (entering
    // by Tab selects the whole text, so a key typed then starts afresh)
    if (FAutoComplete && !FCompleting && Style() == csDropDown && !DroppedDown())
        FSearchString = Shown;
}

void TFcCustomComboBox::SetText(const QString& Value)
{
    TComboBox::SetText(Value);
    // 3. text set from code is the prefix typing goes on from, and completes
    // to the first item beginning with it (an open list shows the user's own
    // choice: it is left as it is)
    TypingGoesOnFrom(Value);
    if (!FAutoComplete || FCompleting || Style() != csDropDown || Value.isEmpty() || DroppedDown())
        return;
    const int i = FindClosest(Value);
    if (i < 0)
        return;
    FCompleting = true;
    SetItemIndex(i);
    SetSelStart(int(Value.size()));
    SetSelLength(int(Items().at(i).size()) - int(Value.size()));
    FCompleting = false;
}

void TFcCustomComboBox::SetItemIndex(int Value)
{
    const QString before = Text();
    TComboBox::SetItemIndex(Value);
    // an item chosen from code: typing goes on from its text (it stays the
    // item chosen, even when an earlier item begins with the same letters)
    if (Text() != before)
        TypingGoesOnFrom(Text());
}

int CharLengthBefore(const QString& S, int Pos)
{
    if (Pos <= 0 || Pos > S.size())
        return 0;
    return Pos >= 2 && S.at(Pos - 1).isLowSurrogate() && S.at(Pos - 2).isHighSurrogate() ? 2 : 1;
}

int CharLengthAt(const QString& S, int Pos)
{
    if (Pos < 0 || Pos >= S.size())
        return 0;
    return Pos + 1 < S.size() && S.at(Pos).isHighSurrogate() && S.at(Pos + 1).isLowSurrogate() ? 2 : 1;
}

void TFcCustomComboBox::FireKeyPress(QChar Key)
{
    if (OnKeyPress && !Key.isNull()) {
        QChar k = Key;
        OnKeyPress(this, k);
    }
}

void TFcCustomComboBox::ChangeAndClick()
{
    Click();
    Change();
}

void TFcCustomComboBox::Change()
{
    // a paste, a cut, an undo or a redo completes from what the field now
    // holds (an emptied field stays empty)
    if (FCompleteAfterEdit && !FCompleting) {
        FCompleteAfterEdit = false;
        FSearchString = Text();
        if (FSearchString.isEmpty()) {
            TComboBox::Change();
            return;
        }
        FCompleting = true;
        FindListItem(FSearchString, QChar());
        FCompleting = false;
    }
    TComboBox::Change();
}

bool TFcCustomComboBox::FindListItem(const QString& S, QChar Key)
{
    const int old = ItemIndex();
    const int i = FindClosest(S);
    if (i < 0)
        return false;
    FCompleting = true;
    const QString item = Items().at(i);
    if (KeepSearchCase) {
        TComboBox::SetText(S + item.mid(S.size()));
    } else {
        SetItemIndex(-1);
        SetItemIndex(i);
    }
    FCompleting = false;
    ChangeAndClick();
    FireKeyPress(Key);
    SetSelStart(int(S.size()));
    SetSelLength(int(item.size() - S.size()));
    if (ItemIndex() != old)
        Match();
    return true;
}

void TFcCustomComboBox::Match()
{
    if (OnMatch)
        OnMatch(this);
}

void TFcCustomComboBox::NotInList()
{
    if (OnNotInList)
        OnNotInList(this);
}

void TFcCustomComboBox::UpdateIndex(const QString& S, QChar Key)
{
    const int i = FindClosest(S);
    if (i < 0) {
        InvalidKeyPressed();
        return;
    }
    SetItemIndex(i);
    FSearchString = S;
    ChangeAndClick();
    FireKeyPress(Key);
}

void TFcCustomComboBox::SearchTimerExpired()
{
    if (FKeyCount != 0)
        return;
    FTimer->SetEnabled(false);
    FSearchString.clear();
}

void TFcCustomComboBox::KeyDown(Word& Key, TShiftState Shift)
{
    FTabKeyDown = Key == VK_TAB;
    FShiftOnKey = (Shift & ssShift) != 0;
    if (FReadOnly && ((Key == 'C' || Key == VK_INSERT) && Shift == ssCtrl)) {
        // the copy is done here: the edit would take its character for typing
        TComboBox::KeyDown(Key, Shift);
        if (Key != 0 && !SelText().isEmpty())
            Clipboard()->SetAsText(SelText());
        Key = 0;
        return;
    }
    if (FReadOnly && !ReadOnlyKeyPasses(Key, Shift)) {
        Key = 0;
        return;
    }
    switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_ESCAPE:
        FSearchString.clear();
        break;
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
        FSearchString = Style() == csDropDownList ? QString() : Text();
        break;
    case VK_DELETE:
        if (Style() != csDropDownList)
            FSearchString = TextLessDeleted();
        if (!AllowEdit && SelLength() != int(Text().size()))
            Key = 0;
        break;
    case VK_INSERT:
        if (Shift == ssShift && AllowEdit)
            FCompleteAfterEdit = Style() == csDropDown && FAutoComplete;
        else if (!AllowEdit)
            Key = 0;
        break;
    case 'V':
    case 'X':
        if (Shift == ssCtrl) {
            if (AllowEdit)
                FCompleteAfterEdit = Style() == csDropDown && FAutoComplete;
            else
                Key = 0;
        }
        break;
    default:
        // the field's undo or redo: the typed prefix follows the text it
        // brings back (KeyUp ends the wait when it brought back nothing)
        if (IsUndoOrRedoKey(Key, Shift))
            FCompleteAfterEdit = Style() == csDropDown && FAutoComplete;
        break;
    }
    if (Key != 0)
        TComboBox::KeyDown(Key, Shift);
}

bool TFcCustomComboBox::ReadOnlyKeyPasses(Word Key, TShiftState Shift) const
{
    // Tab moves the focus on in every style; the editable styles keep the caret
    // and Shift selection (for a copy) but nothing that changes the choice or
    // text; the list styles (owner-drawn ones too) have no caret to move
    if (Key == VK_TAB)
        return true;
    if (Style() == csDropDownList || IsOwnerDrawn())
        return false;
    if (Shift & ssAlt)
        return Key == VK_F4;
    switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_DELETE:
    case VK_F4:
        return false;
    case VK_INSERT:
        return !(Shift & ssShift);  // Shift+Insert pastes
    default:
        return true;
    }
}

QString TFcCustomComboBox::TextLessDeleted() const
{
    QString text = Text();
    const int start = std::clamp(SelStart(), 0, int(text.size()));
    const int length = SelLength() > 0 ? SelLength() : CharLengthAt(text, start);
    return text.remove(start, length);
}

void TFcCustomComboBox::KeyUp(Word& Key, TShiftState Shift)
{
    // a paste of nothing changed nothing: no completion waits for later typing
    FCompleteAfterEdit = false;
    TComboBox::KeyUp(Key, Shift);
}

void TFcCustomComboBox::AfterKeyPress(QChar Key, int IndexBefore)
{
    // a typed key that picks another item ends the list's showing
    if (AutoCloseUp && ItemIndex() != IndexBefore) {
        if (DroppedDown())
            SetDroppedDown(false);
        return;
    }
    if (!AutoDropDown)
        return;
    if (Key == QLatin1Char('\t')) {
        if (DroppedDown())
            SetDroppedDown(false);
    } else if (!Key.isNull() && Key != QLatin1Char('\b') && Key != QChar(27) && !DroppedDown()) {
        SetDroppedDown(true);
    }
}

void TFcCustomComboBox::ListSearchKey(QChar& Key)
{
    // 4. the list styles search as the user types
    if (Key == QLatin1Char('\b')) {
        if (FSearchString.isEmpty()) {
            // nothing typed to take back: the key is refused, and a search
            // for the empty text would choose the first item, which every
            // text begins with, and click it
            InvalidKeyPressed();
        } else {
            FSearchString.chop(CharLengthBefore(FSearchString, int(FSearchString.size())));
            if (FSearchString.isEmpty()) {
                SetItemIndex(0);
                ChangeAndClick();
                FireKeyPress(Key);
            } else {
                UpdateIndex(FSearchString, Key);
            }
        }
        Key = QChar();
        return;
    }
    if (Key.unicode() >= 32 && Key.unicode() <= 255) {
        FKeyCount = 1;
        UpdateIndex(FSearchString + Key, Key);
        FTimer->SetEnabled(false);
        FTimer->SetEnabled(true);
        FKeyCount = 0;
        Key = QChar();
    }
}

void TFcCustomComboBox::KeyPress(QChar& Key)
{
    if (TabOnEnter && Key == QLatin1Char('\r') && !DroppedDown()) {
        Key = QChar();
        if (Parent())
            PostTab(!FShiftOnKey);  // Shift+Enter goes back, as Shift+Tab
        return;
    }
    if (FReadOnly) {
        // Ctrl+C copies; Tab (whatever character it brings) moves the focus on
        if (Key != QChar(3) && !FTabKeyDown)
            Key = QChar();
        return;
    }
    if (Style() == csDropDown && MaxLength > 0 && Key.unicode() >= 32 && int(Text().size()) >= MaxLength && SelLength() == 0) {
        InvalidKeyPressed();
        Key = QChar();
        return;
    }
    if (FCharCase == ecUpperCase)
        Key = Key.toUpper();
    else if (FCharCase == ecLowerCase)
        Key = Key.toLower();
    const QChar typed = Key;
    const int before = ItemIndex();
    if (Style() == csDropDownList || IsOwnerDrawn()) {
        ListSearchKey(Key);
        AfterKeyPress(typed, before);
        return;
    }
    CompleteTypedKey(Key);
    AfterKeyPress(typed, before);
}

void TFcCustomComboBox::BackspaceSearchString()
{
    const int start = SelStart();
    const int length = SelLength();
    if (start >= FSearchString.size()) {
        FSearchString.chop(CharLengthBefore(FSearchString, int(FSearchString.size())));
    } else if (length > 0 && AllowEdit) {
        // the edit takes the selection away; the completion starts over from what is left
        FSearchString.remove(start, length);
        SetItemIndex(-1);
        SetSelStart(start);
        SetSelLength(length);  // kept, so that the edit removes just that
    } else if (AllowEdit && start > 0) {
        const int n = CharLengthBefore(FSearchString, start);
        FSearchString.remove(start - n, n);
    }
}

void TFcCustomComboBox::ClearItemIndex()
{
    // no item chosen, no item's text: the platform's list keeps an editable
    // box's text when its choice is cleared, the system's combo box empties it
    // (emptied first, so that an item with an empty text is not chosen)
    TComboBox::SetText(QString());
    SetItemIndex(-1);
}

void TFcCustomComboBox::CompleteTypedKey(QChar& Key)
{
    if (!FAutoComplete) {
        TComboBox::KeyPress(Key);
        return;
    }
    if (Key == QLatin1Char('\b')) {
        if (FSearchString.isEmpty()) {
            // nothing typed to take back: an item taken whole would lose a
            // character while it stays chosen, so the key goes no further
            // there; free text (no item chosen) stays the operator's to edit
            InvalidKeyPressed();
            if (!AllowEdit || ItemIndex() >= 0)
                Key = QChar();
            return;
        }
        BackspaceSearchString();
        Change();
        if (FSearchString.isEmpty()) {
            ClearItemIndex();
            ChangeAndClick();
            FireKeyPress(Key);
            Key = QChar();
            return;
        }
        if (FindListItem(FSearchString, Key))
            Key = QChar();
        return;
    }
    if (Key == QLatin1Char('\r')) {
        if (DroppedDown())
            SelEndOk();
        return;
    }
    if (Key == QChar(27)) {
        FSearchString.clear();
        if (!DroppedDown())
            Key = QChar();
        return;
    }
    if ((Key == QChar(22) || Key == QChar(24)) && !AllowEdit) {
        Key = QChar();
        return;
    }
    if (Key.unicode() < 32)
        return;
    TComboBox::KeyPress(Key);
    if (Key.isNull() || Key.unicode() < 32)
        return;
    // a printable character: the typed prefix (its case kept) without the
    // selected part, the key inserted at the caret
    QString text = FSearchString;
    const int start = std::clamp(SelStart(), 0, int(text.size()));
    text.remove(start, SelLength());
    const QString before = FSearchString;
    QString typed(Key);
    const QString pending = PendingKeyText();
    if (Key.isHighSurrogate() && !pending.isEmpty() && pending.at(0).isLowSurrogate())
        typed += pending.at(0);
    const QString candidate = text.left(start) + typed + text.mid(start);
    if (FindListItem(candidate, Key)) {
        FSearchString = candidate;
        Key = QChar();
        return;
    }
    if (AllowEdit) {
        if (before.isEmpty()) {
            // no typing began the text shown (taken from the list, or Escape
            // ended the typing): the edit types the key on at the caret, over
            // the selection, and the keys after it go on from that text, not
            // from the key alone, which would throw the rest away
            const QString shown = Text();
            const int at = std::clamp(SelStart(), 0, int(shown.size()));
            FSearchString = shown.left(at) + typed + shown.mid(at + SelLength());
            return;
        }
        // the text stays as typed: the completed tail and the item's letter
        // case give way to the typed prefix (less what was selected), and
        // the edit inserts the key at the caret
        FSearchString = candidate;
        if (Text() != text || SelLength() != 0) {
            TComboBox::SetText(text);
            SetSelStart(start);
            SetSelLength(0);
        }
        return;
    }
    InvalidKeyPressed();
    FSearchString = before;
    Key = QChar();
}

void TFcCustomComboBox::DoEnter()
{
    TComboBox::DoEnter();
    FIsFocused = true;
    UpdateFrame(false, true);
}

void TFcCustomComboBox::DoExit()
{
    TComboBox::DoExit();
    FIsFocused = false;
    FSearchString.clear();
    UpdateFrame(false, false);
    if (Style() == csDropDown && !Text().isEmpty() && IndexOf(Text()) < 0)
        NotInList();
}

// The box and its edit field each tell of the pointer; the box's entering
// and leaving are the whole control's: the pointer coming onto the field
// enters once, and passing from the field to the button leaves nothing.
void TFcCustomComboBox::MouseEnter()
{
    if (FMouseInControl)
        return;
    TComboBox::MouseEnter();
    UpdateFrame(true, true);
}

void TFcCustomComboBox::MouseLeave()
{
    if (!FMouseInControl || MouseOverControl(this))
        return;
    TComboBox::MouseLeave();
    UpdateFrame(true, false);
}

void TFcCustomComboBox::UpdateFrame(bool ViaMouse, bool Value)
{
    if (ViaMouse)
        FMouseInControl = Value;
    else
        FIsFocused = Value;
    // the hot look is painted by the frame layer from the focus and the pointer
    if ((FFlatButtons || FFrameHotTrack) && !DroppedDown())
        Invalidate();
    UpdateColors();
}

void TFcCustomComboBox::ItemChosen()
{
    // the item taken stands whole: a key typed next searches from itself
    FSearchString.clear();
    // an item taken from the open list, by mouse or key, ends the selection with "ok"
    if (FListOpen || FListClosing)
        SelEndOk();
}

void TFcCustomComboBox::SelEndOk()
{
    if (FSelectionEnded)
        return;
    FSelectionEnded = true;
    if (OnSelEndOk)
        OnSelEndOk(this);
}

void TFcCustomComboBox::SelEndCancel()
{
    if (FSelectionEnded)
        return;
    FSelectionEnded = true;
    if (OnSelEndCancel)
        OnSelEndCancel(this);
}

void TFcCustomComboBox::CloseUp()
{
    FListOpen = false;
    FListClosing = true;
    TComboBox::CloseUp();
    // the chosen item is reported just after the list closes: without one, the
    // list was left by Escape, a click elsewhere or the button
    PostCall([this] {
        FListClosing = false;
        SelEndCancel();
    });
}

void TFcCustomComboBox::DropDown()
{
    FListOpen = true;
    FListClosing = false;
    FSelectionEnded = false;
    TComboBox::DropDown();
    int w = FDropDownWidth;
    if (w <= 0) {
        // as wide as the widest item, never narrower than the box
        TBitmap m(1, 1);
        m.Canvas()->SetFont(*Font());
        w = 0;
        for (const QString& item : Items())
            w = std::max(w, m.Canvas()->TextWidth(item));
        if (Count() > DropDownCount())
            w += 17;
        w = std::max(w + 8, Width());
    }
    // given to the list only: the property keeps what was set
    FActualDropDownWidth = w;
    TComboBox::SetDropDownWidth(w);
}

// ---- TFcComboBox ----------------------------------------------------------------------------------

TFcComboBox::TFcComboBox(TComponent* AOwner) : TFcCustomComboBox(AOwner)
{
    FValues.OnChange = [this] { ValuesChanged(); };
}

TFcComboBox::~TFcComboBox()
{
    FValues.OnChange = nullptr;
}

void TFcComboBox::ChangeValues(const std::function<void()>& Change)
{
    const auto changed = std::exchange(FValues.OnChange, nullptr);
    try {
        Change();
    } catch (...) {
        FValues.OnChange = changed;
        throw;
    }
    FValues.OnChange = changed;
    ValuesChanged();
}

void TFcComboBox::SetValues(const QStringList& Value)
{
    ChangeValues([&] { FValues.Assign(Value); });
}

// Every change of the values shows the value again as the lists now have it.
void TFcComboBox::ValuesChanged()
{
    FForceSetValue = true;
    try {
        SetValue(GetValue());
    } catch (...) {
        FForceSetValue = false;
        throw;
    }
    FForceSetValue = false;
}

void TFcComboBox::ClearItemsValues()
{
    ChangeValues([this] {
        FValues.Clear();
        ClearItems();
    });
}

void TFcComboBox::PlaceValue(int Index, const QString& Value)
{
    ChangeValues([&] {
        while (FValues.Count() < Index)
            FValues.Add(QString());
        FValues.Insert(Index, Value);
    });
}

void TFcComboBox::AddItemValue(const QString& Item, const QString& Value)
{
    PlaceValue(AddItem(Item), Value);
}

void TFcComboBox::InsertItemValue(int Index, const QString& Item, const QString& Value)
{
    PlaceValue(InsertItem(Index, Item), Value);
}

void TFcComboBox::DeleteItemValue(int Index)
{
    ChangeValues([&] {
        Delete(Index);
        if (Index >= 0 && Index < FValues.Count())
            FValues.Delete(Index);
    });
}

QString TFcComboBox::GetItemValue(int Index) const
{
    if (Index >= 0 && Index < FValues.Count() && !FValues[Index].isEmpty())
        return FValues[Index];
    if (Index >= 0 && Index < Items().size())
        return Items().at(Index);
    return QString();
}

QString TFcComboBox::GetValue()
{
    const int i = Style() == csDropDownList || IsOwnerDrawn() ? ItemIndex() : (Text().isEmpty() ? -1 : IndexOf(Text()));
    if (i >= 0 && i < FValues.Count() && !FValues[i].isEmpty()) {
        FValue = FValues[i];
        return FValue;
    }
    return Text();
}

void TFcComboBox::Change()
{
    if (!FInSetValue && !FForceSetValue)
        TFcCustomComboBox::Change();
}

void TFcComboBox::Click()
{
    if (!FInSetValue)
        TFcCustomComboBox::Click();
}

void TFcComboBox::SetValue(const QString& Value)
{
    if (Value == FValue && !FForceSetValue)
        return;
    FInSetValue = true;
    int found = -1;
    for (int i = 0; i < Count(); ++i)
        if (GetItemValue(i) == Value) {
            found = i;
            break;
        }
    if (found >= 0)
        SetItemIndex(found);
    else
        ClearItemIndex();
    FValue = Value;
    FInSetValue = false;
}
