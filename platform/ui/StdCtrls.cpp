/*
 * Standard controls drawn on a canvas or laid over Qt widgets: a label, a one-line edit, a memo,
 * push buttons, check boxes, radio buttons, a combo box and a group box. Widget-backed controls
 * keep their own fields (FText, FReadOnly, FItems and the like) as the state that counts.
 * CreateWidget builds the widget from those fields, and each setter writes the field first, then
 * the widget only when FWidget exists, so properties set before the widget is made still take
 * effect. Widget signals update the fields back. FSettingText and FUpdating are raised around
 * programmatic changes so those signals don't raise OnChange or other events a second time. The
 * combo box also keeps an objects list parallel to its items, and a nestable update bracket that
 * holds the widget's list until the bracket closes.
 */
#include "platform/ui/StdCtrls.h"

#include "platform/ui/CompositionSelection.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/EditAlignment.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/database/Collation.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <map>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QScrollBar>

// ---- TCustomLabel ----------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FWidth = 65;
    FHeight = 13;
}

QString TCustomLabel::GetLabelText()
{
    return FText;
}

// Draws the caption into R or, with DT_CALCRECT, measures it there. Paint and AdjustBounds both
// come through here, so measuring and drawing use the same font, flags and disabled handling.
void TCustomLabel::DoDrawText(TRect& R, unsigned Flags)
{
    QString text = GetLabelText();
    // When measuring, an empty caption, or a lone '&' that shows nothing as an accelerator mark,
    // is measured as one blank. The label then keeps one line's height instead of shrinking to
    // nothing.
    if ((Flags & DT_CALCRECT) && (text.isEmpty() || (FShowAccelChar && text.startsWith(QLatin1Char('&')) && text.size() == 1)))
        text = QStringLiteral(" ");
    // Without accelerator display, a '&' is drawn as itself rather than underlining the character
    // after it.
    if (!FShowAccelChar)
        Flags |= DT_NOPREFIX;
    // The canvas font is taken from the control's font on every call, because the disabled branch
    // below leaves it in the shadow colour.
    TCanvas* c = Canvas();
    c->Font()->Assign(FFont);
    c->Font()->SetColor(FFont.Color());
    // A disabled label is embossed: the text goes one pixel down-right in the highlight colour,
    // then in the shadow colour at its own place by the final DrawText. R is moved back between
    // the two, so the caller's rectangle is left where it was.
    if (!FEnabled) {
        R.Offset(1, 1);
        c->Font()->SetColor(clBtnHighlight);
        c->DrawText(text, R, Flags);
        R.Offset(-1, -1);
        c->Font()->SetColor(clBtnShadow);
    }
    c->DrawText(text, R, Flags);
}

void TCustomLabel::Paint()
{
    TCanvas* c = Canvas();
    // A transparent or parent-coloured label paints no background. The clear brush then lets only
    // the glyphs cover what lies beneath.
    if (!FTransparent && !FParentColor) {
        c->Brush()->SetColor(FColor);
        c->FillRect(ClientRect());
    }
    c->Brush()->SetStyle(bsClear);
    TRect r = ClientRect();
    unsigned flags = (FAlignment == taRightJustify ? DT_RIGHT : FAlignment == taCenter ? DT_CENTER : DT_LEFT) | DT_EXPANDTABS;
    if (FWordWrap)
        flags |= DT_WORDBREAK;
    // Any non-zero EllipsisPosition gives an ellipsis at the end of text that does not fit.
    if (EllipsisPosition)
        flags |= DT_END_ELLIPSIS;
    flags = DrawTextBiDiModeFlags(flags);
    // For middle or bottom layout the text is first measured with the same flags, and the spare
    // height moves the top. Example: client 40 high, text 13, so off is 27; tlBottom starts the
    // text at 27, tlCenter at 13.
    if (FLayout != tlTop) {
        TRect calc = r;
        DoDrawText(calc, flags | DT_CALCRECT);
        const int off = r.Height() - calc.Height();
        r.Top += FLayout == tlBottom ? off : off / 2;
    }
    DoDrawText(r, flags);
}

void TCustomLabel::AdjustBounds()
{
    // No resizing while AutoSize is off or while Loading() is true.
    if (!FAutoSize || Loading())
        return;
    TRect r = ClientRect();
    unsigned flags = DT_CALCRECT | DT_EXPANDTABS;
    // A wrapping label keeps its current width and is measured for height. A non-wrapping one gets
    // a practically unbounded width, so only explicit line breaks start new lines.
    if (FWordWrap)
        flags |= DT_WORDBREAK;
    else
        r.Right = r.Left + 100000;
    DoDrawText(r, flags);
    int left = FLeft;
    // The edge the text is aligned to stays put. Example: width 100 and text 60 wide, so a
    // right-justified label moves 40 right and a centred one 20.
    if (FAlignment == taRightJustify)
        left += FWidth - r.Width();
    else if (FAlignment == taCenter)
        left += (FWidth - r.Width()) / 2;
    SetBounds(left, FTop, FWordWrap ? FWidth : r.Width(), r.Height());
}

// AutoSize takes effect at once: turning it on resizes the label straight away.
void TCustomLabel::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    AdjustBounds();
    Invalidate();
}

// Alignment and layout only repaint; the bounds are not recomputed here.
void TCustomLabel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value)
{
    FLayout = Value;
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value)
{
    FShowAccelChar = Value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::TextChanged()
{
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::FontChanged()
{
    // The base handling runs first, then the label is resized to the new font's metrics.
    TGraphicControl::FontChanged();
    AdjustBounds();
}

// ---- TCustomEdit -------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 121;
    FHeight = 21;
    FColor = clWindow;
    FTabStop = true;
}

namespace {

// A password edit shows each character as the one it was given (the style
// would draw its own dot otherwise): one style per character, shared.
class TPasswordCharStyle : public QProxyStyle {
public:
    TPasswordCharStyle(QStyle* Base, QChar Char) : QProxyStyle(Base), FChar(Char) {}
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget, QStyleHintReturn* Return) const override
    {
        // The password-character hint is answered with the given character; every other hint goes
        // to the base style.
        if (Hint == SH_LineEdit_PasswordCharacter)
            return FChar.unicode();
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }

private:
    QChar FChar;
};

// Styles are cached per UTF-16 code unit. A QPointer entry turns null if its style is destroyed,
// and a new one is made then. The base is a fresh instance of the application style, created by
// name, because a QProxyStyle takes ownership of its base. With qApp as parent, a style lasts as
// long as the application and is shared by every edit using that character.
QStyle* PasswordCharStyle(QChar Char)
{
    static std::map<char16_t, QPointer<QStyle>> styles;
    QPointer<QStyle>& style = styles[Char.unicode()];
    if (!style) {
        style = new TPasswordCharStyle(QStyleFactory::create(QApplication::style()->name()), Char);
        style->setParent(qApp);
    }
    return style;
}

// The style first: the line edit takes its mask character as its style changes.
void ApplyPasswordChar(QLineEdit* E, QChar Char)
{
    if (!Char.isNull())
        E->setStyle(PasswordCharStyle(Char));
    E->setEchoMode(Char.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

}  // namespace

QWidget* TCustomEdit::CreateWidget()
{
    auto* e = new QLineEdit;
    e->setText(FText);
    e->setReadOnly(FReadOnly);
    // A MaxLength of zero or less gives 32767, which is QLineEdit's own default limit.
    e->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
    e->setPlaceholderText(FTextHintShown ? FTextHint : QString());
    if (!FPasswordChar.isNull())
        ApplyPasswordChar(e, FPasswordChar);
    e->setFocusPolicy(Qt::StrongFocus);
    // QLineEdit's textChanged also fires for setText. SetText raises FSettingText around its call,
    // so only typing or pasting sets Modified and reaches OnChange from here.
    QObject::connect(e, &QLineEdit::textChanged, [this](const QString& t) {
        if (FSettingText)
            return;
        FText = t;
        Modified = true;
        Change();
    });
    return e;
}

void TCustomEdit::DoEnter()
{
    TWinControl::DoEnter();
    // With AutoSelect the line edit's select-all on entry is kept.
    if (FAutoSelect)
        return;
    // the line edit selects everything on a Tab after this: take that back,
    // leaving the caret where the selection ended
    PostCall([this] {
        auto* e = static_cast<QLineEdit*>(Widget());
        if (e && e->hasSelectedText() && e->selectedText() == e->text())
            e->deselect();
    });
}

void TCustomEdit::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    // The window-style flags record a sunken client edge and, when a mask character is set, the
    // password style.
    Params.ExStyle |= WS_EX_CLIENTEDGE;
    if (!FPasswordChar.isNull())
        Params.Style |= ES_PASSWORD;
}

void TCustomEdit::UpdateBorder()
{
    // Before the widget exists nothing is done, because CreateWidget takes the border from the
    // control's state.
    if (!HandleAllocated())
        return;  // the widget takes the border when it is made
    // With Ctl3D a null painter leaves the widget's own frame. A flat edit gets a one-pixel
    // rectangle in clWindowFrame around its whole bounds.
    if (Ctl3D()) {
        SetEditFramePainter(this, nullptr);
        return;
    }
    SetEditFramePainter(this, [this](TCanvas* C) {
        C->Brush()->SetColor(clWindowFrame);
        C->FrameRect(Rect(0, 0, Width(), Height()));
    });
}

void TCustomEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomEdit::SetText(const QString& Value)
{
    // Setting the same text returns before Change, so OnChange is not raised. Otherwise Change
    // runs whether or not the widget exists.
    if (FText == Value)
        return;
    FText = Value;
    if (auto* e = static_cast<QLineEdit*>(FWidget)) {
        FSettingText = true;
        e->setText(Value);
        FSettingText = false;
    }
    Change();
}

void TCustomEdit::KeyPress(QChar& Key)
{
    // The base handling runs first, so the key it passes on, possibly changed, is what gets the
    // case conversion.
    TWinControl::KeyPress(Key);
    if (FCharCase == ecUpperCase)
        Key = Key.toUpper();
    else if (FCharCase == ecLowerCase)
        Key = Key.toLower();
}

void TCustomEdit::SetMaxLength(int Value)
{
    FMaxLength = Value;
    if (auto* e = static_cast<QLineEdit*>(FWidget))
        e->setMaxLength(Value > 0 ? Value : 32767);
}

void TCustomEdit::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    if (auto* e = static_cast<QLineEdit*>(FWidget))
        e->setReadOnly(Value);
}

void TCustomEdit::SetPasswordChar(QChar Value)
{
    FPasswordChar = Value;
    if (auto* e = static_cast<QLineEdit*>(FWidget))
        ApplyPasswordChar(e, Value);
}

void TCustomEdit::SetTextHint(const QString& Value)
{
    FTextHint = Value;
    if (auto* e = static_cast<QLineEdit*>(FWidget))
        e->setPlaceholderText(FTextHintShown ? Value : QString());
}

void TCustomEdit::SetTextHintShown(bool Value)
{
    FTextHintShown = Value;
    SetTextHint(FTextHint);
}

int TCustomEdit::SelStart() const
{
    auto* e = static_cast<QLineEdit*>(Widget());
    // With a selection this is the selection's start; with none it is the caret position.
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

void TCustomEdit::SetSelStart(int Value)
{
    static_cast<QLineEdit*>(Widget())->setCursorPosition(Value);
}

int TCustomEdit::SelLength() const
{
    return int(static_cast<QLineEdit*>(Widget())->selectedText().size());
}

void TCustomEdit::SetSelLength(int Value)
{
    auto* e = static_cast<QLineEdit*>(Widget());
    // The selection is measured from the current caret, so SetSelStart has to be called before
    // SetSelLength.
    e->setSelection(e->cursorPosition(), Value);
}

QString TCustomEdit::SelText() const
{
    return static_cast<QLineEdit*>(Widget())->selectedText();
}

// Hiding the selection makes the highlight brush transparent and draws highlighted text in the
// normal text colour. Showing it takes both brushes back from the application palette for this
// widget. Both the active and inactive groups are set, so the choice holds whether or not the edit
// has focus.
void TCustomEdit::SetSelectionHighlighted(bool Value)
{
    auto* e = static_cast<QLineEdit*>(Widget());
    QPalette pal = e->palette();
    const QPalette standard = QApplication::palette(e);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setBrush(group, QPalette::Highlight, Value ? standard.brush(group, QPalette::Highlight) : QBrush(Qt::transparent));
        pal.setBrush(group, QPalette::HighlightedText,
                     Value ? standard.brush(group, QPalette::HighlightedText) : pal.brush(group, QPalette::Text));
    }
    e->setPalette(pal);
}

void TCustomEdit::SelectAll()
{
    static_cast<QLineEdit*>(Widget())->selectAll();
}

// ---- TMemo -----------------------------------------------------------------------

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 185;
    FHeight = 89;
    FColor = clWindow;
    FTabStop = true;
}

// The memo's widget that keeps typed and pasted text within MaxLength (MemoSelection.cpp).
QPlainTextEdit* NewMemoWidget(TMemo* Memo);

QWidget* TMemo::CreateWidget()
{
    auto* m = NewMemoWidget(this);
    m->setPlainText(FText);
    m->setReadOnly(FReadOnly);
    m->setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    m->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(m, &QPlainTextEdit::textChanged, [this, m] {
        // Text changes made while ShowingComposition() is true are not copied to FText and raise
        // no OnChange.
        if (FSettingText || ShowingComposition())
            return;
        // FText keeps '\n' line ends, as toPlainText returns them; Text() turns them back into
        // CRLF.
        FText = m->toPlainText();
        Modified = true;
        Change();
    });
    return m;
}

void TMemo::Change()
{
    if (OnChange)
        OnChange(this);
}

void TMemo::Invalidate()
{
    TWinControl::Invalidate();
    if (auto* m = static_cast<QPlainTextEdit*>(FWidget))
        m->viewport()->update();
}

void TMemo::SetText(const QString& Value)
{
    QString v = Value;
    // CRLF is reduced to LF so FText matches what the widget returns. Unlike the edit, the memo
    // calls Change even when the text is unchanged.
    v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    FText = v;
    if (auto* m = static_cast<QPlainTextEdit*>(FWidget)) {
        FSettingText = true;
        m->setPlainText(v);
        FSettingText = false;
    }
    Change();
}

QString TMemo::Text() const
{
    QString t = FText;
    // Each LF becomes CRLF: "a\nb" gives "a\r\nb".
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

QStringList TMemo::Lines() const
{
    // Empty text gives no lines at all.
    if (FText.isEmpty())
        return {};
    QStringList l = FText.split(QLatin1Char('\n'));
    // A trailing line break gives no empty last line: "a\nb\n" gives {"a","b"}, while "\n" gives
    // {""}.
    if (!l.isEmpty() && l.back().isEmpty())
        l.removeLast();
    return l;
}

void TMemo::SetLines(const QStringList& Lines)
{
    // Lines are joined with LF, so the text gets no trailing line break.
    SetText(Lines.join(QLatin1Char('\n')));
}

void TMemo::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    if (auto* m = static_cast<QPlainTextEdit*>(FWidget))
        m->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    if (auto* m = static_cast<QPlainTextEdit*>(FWidget))
        m->setReadOnly(Value);
}

void TMemo::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    if (auto* m = static_cast<QPlainTextEdit*>(FWidget)) {
        // A bar named by the style is always shown; every other bar appears as needed and is never
        // hidden outright.
        m->setVerticalScrollBarPolicy(Value == ssVertical || Value == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        m->setHorizontalScrollBarPolicy(Value == ssHorizontal || Value == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    }
}

void TMemo::SelectAll()
{
    static_cast<QPlainTextEdit*>(Widget())->selectAll();
}

bool TMemo::WantsKey(Word Key, TShiftState) const
{
    // Return and Tab count as the memo's own keys only when WantReturns or WantTabs is set; all
    // other keys give false here.
    return (Key == VK_RETURN && WantReturns) || (Key == VK_TAB && WantTabs);
}

// ---- buttons -------------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    FTabStop = true;
}

void TButtonControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Only an enabled control shows a left-button press and takes focus, before the base handler
    // runs. The focus is taken only when CanFocus allows it.
    if (Button == mbLeft && FEnabled) {
        FPressed = true;
        if (CanFocus())
            SetFocus();
        Invalidate();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TButtonControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The pressed look is cleared on any button's release.
    FPressed = false;
    Invalidate();
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TButtonControl::MouseEnter()
{
    FHot = true;
    Invalidate();
    TCustomControl::MouseEnter();
}

void TButtonControl::MouseLeave()
{
    FHot = false;
    Invalidate();
    TCustomControl::MouseLeave();
}

void TButtonControl::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    // Space shows the button as pressed after the base key handling. A base handler that zeroes
    // Key keeps this from happening.
    if (Key == VK_SPACE) {
        FPressed = true;
        Invalidate();
    }
}

void TButtonControl::KeyUp(Word& Key, TShiftState Shift)
{
    TCustomControl::KeyUp(Key, Shift);
    // A click needs both the Space release and an earlier pressed state. A Space released without
    // a press on this control does not click.
    if (Key == VK_SPACE && FPressed) {
        FPressed = false;
        Invalidate();
        Click();
    }
}

void TButtonControl::TextChanged()
{
    Invalidate();
}

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    FWidth = 75;
    FHeight = 25;
}

void TButton::Click()
{
    // The modal result is given to the parent form before the base click raises the control's
    // click handling. mrNone leaves the form as it is.
    if (FModalResult != mrNone)
        if (TCustomForm* f = ParentForm())
            f->SetModalResult(FModalResult);
    TButtonControl::Click();
}

bool TButton::DialogChar(Word Key, TShiftState)
{
    // The key counts only when it is the caption's accelerator and the button can take focus; true
    // tells the caller the key was used.
    if (!IsAccel(Key, Caption()) || !CanFocus())
        return false;
    Click();
    return true;
}

void TButton::Paint()
{
    TCanvas* c = Canvas();
    // The first matching state wins, in this order: disabled, pressed, hot, default or focused,
    // normal.
    TThemedState s = !FEnabled ? tsDisabled : FPressed ? tsPressed : FHot ? tsHot : (FDefault || Focused()) ? tsDefaulted : tsNormal;
    DrawThemedPushButton(c, ClientRect(), s);
    TRect r = ClientRect();
    r.Inflate(-3, -3);
    // An image is drawn only for an index inside the list, and is centred vertically. Example:
    // height 25 and an image 16 high give a top of 4. The text rectangle then starts after the
    // image.
    if (Images && ImageIndex >= 0 && ImageIndex < Images->Count()) {
        const int iy = (FHeight - Images->Height()) / 2;
        Images->Draw(c, ImageMarginLeft + 3, iy, ImageIndex, !GreyImage());
        r.Left = ImageMarginLeft + 3 + Images->Width();
    }
    c->Brush()->SetStyle(bsClear);
    c->Font()->Assign(FFont);
    c->Font()->SetColor(ThemedTextColor(FEnabled));
    // Wrapped text is measured first, then moved down by half the spare height so the block is
    // centred.
    if (WordWrap) {
        TRect calc = r;
        c->DrawText(FText, calc, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
        const int off = (r.Height() - calc.Height()) / 2;
        r.Top += off;
        c->DrawText(FText, r, DT_CENTER | DT_WORDBREAK);
    } else {
        c->DrawText(FText, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

namespace {

// A check box or radio button shows its caption in its own font colour (a
// form marks a box red this way); a disabled one is greyed like any control.
TColor CaptionColor(bool Enabled, const TFont& Font)
{
    return Enabled ? Font.Color() : ThemedTextColor(false);
}

}  // namespace

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner)
{
    FWidth = 97;
    FHeight = 17;
    FParentColor = true;
}

void TCheckBox::SetState(TCheckState Value)
{
    // Setting the current state does nothing. A real change repaints and raises the base click,
    // not TCheckBox::Click, which would toggle again. FClicking suppresses that click.
    if (FState == Value)
        return;
    FState = Value;
    Invalidate();
    if (!FClicking)
        TButtonControl::Click();
}

void TCheckBox::Toggle()
{
    // The cycle is unchecked, then grayed when AllowGrayed is set, then checked, then unchecked
    // again.
    switch (FState) {
    case cbUnchecked:
        FState = AllowGrayed ? cbGrayed : cbChecked;
        break;
    case cbGrayed:
        FState = cbChecked;
        break;
    default:
        FState = cbUnchecked;
    }
}

void TCheckBox::Click()
{
    // The state is toggled before the click is raised, so click handlers already see the new
    // state.
    Toggle();
    Invalidate();
    TButtonControl::Click();
}

void TCheckBox::Paint()
{
    TCanvas* c = Canvas();
    const TThemedState s = !FEnabled ? tsDisabled : FPressed ? tsPressed : FHot ? tsHot : tsNormal;
    // taLeftJustify puts the caption left of the box, the box at the right edge.
    const bool boxRight = Alignment == taLeftJustify;
    // A box on the right sits at the right edge, clamped to 0 for narrow controls. The caption
    // then ends 4 pixels before it; with the box on the left, the caption starts 4 pixels after
    // it.
    const int boxLeft = boxRight ? std::max(0, FWidth - ThemedCheckSize) : 0;
    DrawThemedCheckBox(c, Rect(boxLeft, 0, boxLeft + ThemedCheckSize, FHeight), FState, s);
    c->Brush()->SetStyle(bsClear);
    c->Font()->Assign(FFont);
    c->Font()->SetColor(CaptionColor(FEnabled, FFont));
    TRect r = boxRight ? Rect(0, 0, std::max(0, boxLeft - 4), FHeight) : Rect(ThemedCheckSize + 4, 0, FWidth, FHeight);
    c->DrawText(FText, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The focus rectangle surrounds the measured caption, one pixel wider on each side and centred
    // vertically.
    if (Focused() && !FText.isEmpty()) {
        TRect calc = r;
        c->DrawText(FText, calc, DT_CALCRECT | DT_SINGLELINE);
        const int top = (FHeight - calc.Height()) / 2;
        c->DrawFocusRect(Rect(r.Left - 1, top, r.Left + calc.Width() + 1, top + calc.Height()));
    }
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    FWidth = 113;
    FHeight = 17;
    FParentColor = true;
}

void TRadioButton::SetChecked(bool Value)
{
    if (FChecked == Value)
        return;
    FChecked = Value;
    // Checking unchecks every other radio button among the parent's direct controls. Those calls
    // pass false, so they don't spread any further.
    if (Value && FParent)
        for (int i = 0; i < FParent->ControlCount(); ++i)
            if (auto* r = dynamic_cast<TRadioButton*>(FParent->Controls(i)); r && r != this)
                r->SetChecked(false);
    Invalidate();
}

void TRadioButton::Click()
{
    SetChecked(true);
    TButtonControl::Click();
}

void TRadioButton::Paint()
{
    TCanvas* c = Canvas();
    // No pressed look is drawn for a radio button.
    const TThemedState s = !FEnabled ? tsDisabled : FHot ? tsHot : tsNormal;
    DrawThemedRadioButton(c, Rect(0, 0, ThemedCheckSize, FHeight), FChecked, s);
    c->Brush()->SetStyle(bsClear);
    c->Font()->Assign(FFont);
    c->Font()->SetColor(CaptionColor(FEnabled, FFont));
    TRect r = Rect(ThemedCheckSize + 4, 0, FWidth, FHeight);
    c->DrawText(FText, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// ---- TComboBox ----------------------------------------------------------------------

// The combo box's widget with owner-drawn items (ComboBoxDraw.cpp).
QComboBox* NewComboWidget(TComboBox* Combo);

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 145;
    FHeight = 21;
    FColor = clWindow;
    FTabStop = true;
}

TComboBox::~TComboBox() = default;

QWidget* TComboBox::CreateWidget()
{
    auto* cb = NewComboWidget(this);
    // csDropDown and csSimple give an editable field; any other style gives a pick list with no
    // field.
    cb->setEditable(FStyle == csDropDown || FStyle == csSimple);
    cb->setMaxVisibleItems(FDropDownCount);
    cb->setFocusPolicy(Qt::StrongFocus);
    cb->addItems(FItems);
    // Items are added before the signals are connected, and no item is chosen. An editable field
    // gets FText separately.
    cb->setCurrentIndex(-1);
    if (cb->isEditable())
        cb->setEditText(FText);
    if (cb->isEditable() && !FAutoComplete)
        cb->setCompleter(nullptr);
    if (cb->lineEdit())
        cb->lineEdit()->setReadOnly(FEditReadOnly);
    QObject::connect(cb, &QComboBox::currentIndexChanged, [this, cb](int Index) {
        // FSeenIndex is recorded even for programmatic changes; editTextChanged compares against
        // it.
        FSeenIndex = Index;
        if (FUpdating)
            return;
        FText = cb->currentText();
        // an item chosen by the user (mouse or keys) is a click of the box
        Click();
        Select();
        Change();
    });
    QObject::connect(cb, &QComboBox::activated, [this](int) { ItemChosen(); });
    QObject::connect(cb, &QComboBox::editTextChanged, [this, cb](const QString& t) {
        if (FUpdating)
            return;
        FText = t;
        // the field showing an item just chosen: the choice's own change follows
        if (cb->currentIndex() != FSeenIndex && t == cb->itemText(cb->currentIndex()))
            return;
        Change();
    });
    return cb;
}

void TComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

// Reorders items and their objects together and returns where the item at Follow ends up. Objects
// are first padded to the item count so both lists line up. Unsorted, Follow comes back unchanged,
// and -1 never matches an item, so it comes back as -1.
int TComboBox::SortItems(int Follow)
{
    FObjects.resize(size_t(FItems.size()), nullptr);
    if (!FSorted)
        return Follow;
    // sort the items with their objects
    std::vector<int> order(size_t(FItems.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // The sort is stable, so items that collate equal keep their order. Example: items {"b","a"}
    // with Follow 0 give order {1,0}; "b" lands at 1, and 1 is returned.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return CollateTexts(FItems[a], FItems[b], true) < 0; });
    QStringList items;
    std::vector<void*> objects;
    int followed = Follow;
    for (int i : order) {
        if (i == Follow)
            followed = int(items.size());
        items << FItems[i];
        objects.push_back(FObjects[size_t(i)]);
    }
    FItems = items;
    FObjects = objects;
    return followed;
}

int TComboBox::ChosenIndex() const
{
    // Inside an update bracket the pending choice counts; without a widget there is no choice
    // (-1).
    if (FItemsUpdating)
        return FUpdateChosen;
    const auto* cb = static_cast<const QComboBox*>(FWidget);
    return cb ? cb->currentIndex() : -1;
}

void TComboBox::ShowItems(int Chosen)
{
    FObjects.resize(size_t(FItems.size()), nullptr);
    // a pick list's text is the chosen item's or none, also while an update
    // bracket keeps the list from showing: a handler reads it from the list
    // it builds
    if (FStyle == csDropDownList)
        FText = Chosen >= 0 && Chosen < FItems.size() ? FItems[Chosen] : QString();
    // inside an update bracket the list waits for its end
    if (FItemsUpdating) {
        FUpdateChosen = Chosen;
        return;
    }
    auto* cb = static_cast<QComboBox*>(FWidget);
    if (!cb)
        return;
    // The widget's list is rebuilt in full with FUpdating raised, so clearing and choosing raise
    // no events. The text saved first is put back into an editable field, since the rebuild resets
    // it.
    FUpdating = true;
    const QString text = FText;
    cb->clear();
    cb->addItems(FItems);
    cb->setCurrentIndex(Chosen);
    if (cb->isEditable())
        cb->setEditText(text);
    FUpdating = false;
}

void TComboBox::SetItems(const QStringList& Items)
{
    FItems = Items;
    // New items come with no objects. The chosen item is the one equal to the current text, or
    // none.
    FObjects.assign(size_t(Items.size()), nullptr);
    SortItems();
    ShowItems(int(FItems.indexOf(FText)));
}

int TComboBox::AddItem(const QString& Item, void* Object)
{
    // A sorted box inserts at the item's place in the order; otherwise the item is appended.
    return InsertItem(FSorted ? SortedPlace(FItems, Item) : Count(), Item, Object);
}

int TComboBox::InsertItem(int Index, const QString& Item, void* Object)
{
    // Index may equal Count, which appends; any value outside 0..Count throws EStringListError.
    if (Index < 0 || Index > Count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    int chosen = ChosenIndex();
    FObjects.resize(size_t(FItems.size()), nullptr);
    FItems.insert(Index, Item);
    FObjects.insert(FObjects.begin() + Index, Object);
    // The choice moves with the items. Example: chosen 2 and an insert at 1 or at 2 gives chosen
    // 3.
    if (chosen >= Index)
        ++chosen;
    ShowItems(chosen);
    return Index;
}

void TComboBox::RemoveItem(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    int chosen = ChosenIndex();
    FObjects.resize(size_t(FItems.size()), nullptr);
    FItems.removeAt(Index);
    FObjects.erase(FObjects.begin() + Index);
    // Removing the chosen item leaves nothing chosen; a choice after the removed item moves up
    // one.
    if (chosen == Index)
        chosen = -1;
    else if (chosen > Index)
        --chosen;
    ShowItems(chosen);
}

void* TComboBox::Objects(int Index) const
{
    // Objects may be shorter than the items, because it is padded only when the lists change.
    // Missing entries and bad indexes give nullptr.
    return Index >= 0 && Index < Count() && size_t(Index) < FObjects.size() ? FObjects[size_t(Index)] : nullptr;
}

void TComboBox::SetObjects(int Index, void* Value)
{
    if (Index < 0 || Index >= Count())
        return;
    FObjects.resize(size_t(FItems.size()), nullptr);
    FObjects[size_t(Index)] = Value;
}

void TComboBox::SetAutoComplete(bool Value)
{
    FAutoComplete = Value;
    auto* cb = static_cast<QComboBox*>(FWidget);
    if (!cb || !cb->isEditable())
        return;
    if (!Value) {
        cb->setCompleter(nullptr);
        return;
    }
    // Completion runs over the box's own model, case-insensitive and inline. The box is the
    // completer's parent.
    auto* completer = new QCompleter(cb->model(), cb);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    cb->setCompleter(completer);
}

void TComboBox::SetEditReadOnly(bool Value)
{
    FEditReadOnly = Value;
    ApplyEditReadOnly();
}

void TComboBox::ApplyEditReadOnly()
{
    auto* cb = static_cast<QComboBox*>(FWidget);
    if (QLineEdit* edit = cb ? cb->lineEdit() : nullptr)
        edit->setReadOnly(FEditReadOnly);
}

void TComboBox::BeginItemsUpdate()
{
    // Brackets nest through a counter. The choice is captured only at the outermost Begin, and
    // only the matching last End shows the list; an End with no open bracket is ignored.
    if (!FItemsUpdating)
        FUpdateChosen = ChosenIndex();
    ++FItemsUpdating;
}

void TComboBox::EndItemsUpdate()
{
    if (FItemsUpdating <= 0)
        return;
    if (--FItemsUpdating == 0)
        ShowItems(FUpdateChosen);
}

void TComboBox::Clear()
{
    // the items only: an editable box keeps the text typed into it (a
    // history emptied under a search value leaves the value); a pick list
    // holds no text of its own
    FItems.clear();
    FObjects.clear();
    if (FStyle == csDropDownList)
        FText.clear();
    ShowItems(-1);
}

int TComboBox::ItemIndex() const
{
    // inside an update bracket the widget still shows the list from before it
    if (FItemsUpdating)
        return FUpdateChosen;
    return static_cast<QComboBox*>(Widget())->currentIndex();
}

void TComboBox::SetItemIndex(int Value)
{
    auto* cb = static_cast<QComboBox*>(Widget());
    // Inside a bracket an out-of-range value becomes -1. Then a pick list loses its text, while an
    // editable box keeps what was typed.
    if (FItemsUpdating) {
        // the choice is of the list being built: its end shows it
        FUpdateChosen = Value >= 0 && Value < FItems.size() ? Value : -1;
        FText = FUpdateChosen >= 0 ? FItems[FUpdateChosen] : (FStyle == csDropDownList ? QString() : FText);
        return;
    }
    // A programmatic choice raises no click, select or change, because FUpdating is raised.
    FUpdating = true;
    cb->setCurrentIndex(Value);
    FText = Value >= 0 && Value < FItems.size() ? FItems[Value] : (FStyle == csDropDownList ? QString() : FText);
    if (cb->isEditable())
        cb->setEditText(FText);
    FUpdating = false;
}

void TComboBox::SetText(const QString& Value)
{
    FText = Value;
    auto* cb = static_cast<QComboBox*>(Widget());
    // The text chooses the item equal to it, or none. A pick list with no match ends with empty
    // text; an editable field shows Value either way.
    const int i = int(FItems.indexOf(Value));
    if (FItemsUpdating) {
        FUpdateChosen = i;
        if (!cb->isEditable() && i < 0)
            FText.clear();
        return;
    }
    FUpdating = true;
    cb->setCurrentIndex(i);
    if (cb->isEditable())
        cb->setEditText(Value);
    else if (i < 0)
        FText.clear();
    FUpdating = false;
}

QString TComboBox::Text() const
{
    return FText;
}

void TComboBox::SetStyle(TComboBoxStyle Value)
{
    FStyle = Value;
    if (auto* cb = static_cast<QComboBox*>(FWidget)) {
        // A change of editability makes a new edit field, so completion is set up again where the
        // box is editable.
        cb->setEditable(Value == csDropDown || Value == csSimple);
        if (cb->isEditable())
            SetAutoComplete(FAutoComplete);
        // a new edit field
        ApplyEditReadOnly();
    }
    ApplyOwnerDraw();
}

void TComboBox::Select()
{
    if (OnSelect)
        OnSelect(this);
}

void TComboBox::SetDropDownCount(int Value)
{
    FDropDownCount = Value;
    if (auto* cb = static_cast<QComboBox*>(FWidget))
        cb->setMaxVisibleItems(Value);
}

void TComboBox::SetSorted(bool Value)
{
    FSorted = Value;
    // the chosen item is followed into its place in the order
    ShowItems(SortItems(ChosenIndex()));
}

bool TComboBox::DroppedDown() const
{
    auto* cb = static_cast<QComboBox*>(Widget());
    // The drop-down counts as open while the popup's view is visible.
    return cb->view() && cb->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool Value)
{
    // the widget raises OnDropDown and OnCloseUp
    auto* cb = static_cast<QComboBox*>(Widget());
    if (Value)
        cb->showPopup();
    else
        cb->hidePopup();
}

// ---- TCustomGroupBox --------------------------------------------------------------------

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    FWidth = 185;
    FHeight = 105;
    FParentColor = true;
}

void TCustomGroupBox::AdjustClientRect(TRect& R)
{
    TCustomControl::AdjustClientRect(R);
    // A fresh canvas with the group box's font measures the caption height outside painting. The
    // client area starts that far down and one pixel in on every side, so child controls sit
    // inside the frame.
    TCanvas c;
    c.Font()->Assign(FFont);
    R.Top += c.TextHeight(QStringLiteral("0"));
    R.Inflate(-1, -1);
}

void TCustomGroupBox::Paint()
{
    TCanvas* c = Canvas();
    c->Font()->Assign(FFont);
    const int h = c->TextHeight(QStringLiteral("0"));
    // The frame starts at half the caption height, so its top line runs through the middle of the
    // caption.
    DrawThemedGroupFrame(c, Rect(0, h / 2, FWidth, FHeight), FEnabled);
    if (!FText.isEmpty()) {
        TRect r = Rect(8, 0, 0, h);
        c->DrawText(FText, r, DT_CALCRECT | DT_SINGLELINE);
        // The caption is measured at x = 8 and widened by 2, and the brush fills one more pixel
        // each side. That cuts the frame line behind the caption before the text is drawn.
        r.Right += 2;
        c->Brush()->SetColor(FColor);
        c->FillRect(Rect(r.Left - 1, 0, r.Right + 1, h));
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(ThemedTextColor(FEnabled));
        c->DrawText(FText, r, DT_SINGLELINE | DT_LEFT);
    }
}
