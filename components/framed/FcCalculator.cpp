/*
 * A keypad calculator control. AreaRect lays out a five-by-five grid of square keys sized from the
 * control's width, HitTest maps a point back to a key, and Paint draws the display and every key
 * from those same rectangles. Mouse releases over the pressed key and typed keys all lead to the
 * entry methods, which build FNumber digit by digit and fold it into FResult through
 * CalculateNewResult. FShowResult chooses which of the two values the display shows.
 * FErrorOccurred stops digit, decimal, operator and equals input until Clear or SetResult. The
 * font's digit height fixes the smallest square the control takes.
 */
#include "components/framed/FcCalculator.h"

#include "components/framed/FcFrames.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>
#include <cmath>

TFcCalculator::TFcCalculator(TComponent* AOwner) : TFcCustomPanel(AOwner)
{
    FAutoSize = true;
    SetBounds(0, 0, 147, 159);
    SetColor(clWindow);
    FFlatColorAdjustment = 0;
    FBorderOuter = fsLowered;
    SetTabStop(true);
    DoubleBuffered = true;
    // Replaces the 8 x 13 default digit size with this font's, and with auto-size on it resizes
    // the control to fit.
    MeasureFont();
    // Starts with a result of 0 on the display and no pending operation.
    Clear();
}

// Draws on a throwaway 1 x 1 bitmap only to get a canvas with the control's font, and keeps the
// size of the digit 0 as FCharSize. The code here uses only its height.
void TFcCalculator::MeasureFont()
{
    TBitmap m(1, 1);
    m.Canvas()->SetFont(*Font());
    FCharSize = {m.Canvas()->TextWidth(QStringLiteral("0")), m.Canvas()->TextHeight(QStringLiteral("0"))};
    // with AutoSize the calculator is a square of the keys' size
    if (AutoSize())
        SetBounds(Left(), Top(), MinimumSide(), MinimumSide());
}

// Answers every auto-size request with the same square, whatever size was asked for.
bool TFcCalculator::CanAutoSize(int& NewWidth, int& NewHeight)
{
    NewWidth = MinimumSide();
    NewHeight = NewWidth;
    return true;
}

void TFcCalculator::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // auto-sized it keeps the keys' square; that square is also the least
    // the calculator is made
    const int side = MinimumSide();
    if (AutoSize())
        AWidth = AHeight = side;
    // The minimum also holds without auto-size: with a side of 149, a 100 x 300 request becomes
    // 149 x 300.
    TFcCustomPanel::SetBounds(ALeft, ATop, std::max(AWidth, side), std::max(AHeight, side));
}

// Five key rows, each the digit height plus 12, plus 24 for the gaps and border. A 13-pixel digit
// gives 5 * 25 + 24 = 149.
int TFcCalculator::MinimumSide() const
{
    return 5 * (FCharSize.Y + 12) + 24;
}

// Re-measures after the base class has applied the new font, so the key size follows it, and so do
// the bounds when auto-size is on.
void TFcCalculator::FontChanged()
{
    TFcCustomPanel::FontChanged();
    MeasureFont();
    Invalidate();
}

// Repaints even when the value is unchanged. The flag also changes the layout: in a popup the
// display gives up its last column to the set key.
void TFcCalculator::SetIsPopup(bool Value)
{
    FIsPopup = Value;
    Invalidate();
}

void TFcCalculator::SetBoldButtons(bool Value)
{
    if (FBoldButtons != Value) {
        FBoldButtons = Value;
        Invalidate();
    }
}

// Assign copies the eight colours and repaints this calculator itself, because the colours were
// created with it as owner.
void TFcCalculator::SetCalculatorColors(const TFcCalculatorColors& Value)
{
    FCalculatorColors.Assign(Value);
}

void TFcCalculator::SetThemeAware(bool Value)
{
    if (FThemeAware != Value) {
        FThemeAware = Value;
        Invalidate();
    }
}

TRect TFcCalculator::AreaRect(TFcCalculatorArea Area) const
{
    // 1.-3. five columns and rows of keys B wide with gaps of 4
    TRect r = ClientRect();
    // The cast lets this const method call the non-const AdjustClientRect on the local rectangle.
    const_cast<TFcCalculator*>(this)->AdjustClientRect(r);
    const int w = r.Width();
    // The key size is (w - 24) / 5 + 1, so w = 149 gives 26. Column or row k then starts at 4 + o
    // + 30k: 6, 36, 66, 96 and 126 when o = 2. span joins the cells from c1 to c2 and from r1 to
    // r2, which gives Clear, Equal and 0 their double size.
    const int b = (w - 24) / 5 + 1;
    const bool raised = FBorderOuter == fsGroove || FBorderOuter == fsBump || FBorderOuter == fsLowered ||
                        FBorderOuter == fsButtonDown || FBorderOuter == fsRaised || FBorderOuter == fsButtonUp ||
                        FBorderOuter == fsFlatBold || FBorderOuter == fsFlatRounded;
    // The border styles listed above push the whole grid 2 pixels further in; any other style
    // starts it at 4.
    const int o = raised ? 2 : 0;
    auto p = [&](int k) { return 4 + o + k * (b + 4); };
    auto span = [&](int c1, int c2, int r1, int r2) { return Rect(p(c1), p(r1), p(c2) + b, p(r2) + b); };
    // 4. the layout
    switch (Area) {
    // In a popup the display spans columns 0 to 3 and the set key takes column 4 of row 0.
    // Otherwise the display fills the row and ccSet gets an empty rectangle.
    case ccValue: return FIsPopup ? span(0, 3, 0, 0) : span(0, 4, 0, 0);
    case ccSet: return FIsPopup ? span(4, 4, 0, 0) : TRect();
    case ccBtn7: return span(0, 0, 1, 1);
    case ccBtn8: return span(1, 1, 1, 1);
    case ccBtn9: return span(2, 2, 1, 1);
    case ccDivide: return span(3, 3, 1, 1);
    case ccClear: return span(4, 4, 1, 2);
    case ccBtn4: return span(0, 0, 2, 2);
    case ccBtn5: return span(1, 1, 2, 2);
    case ccBtn6: return span(2, 2, 2, 2);
    case ccMultiply: return span(3, 3, 2, 2);
    case ccBtn1: return span(0, 0, 3, 3);
    case ccBtn2: return span(1, 1, 3, 3);
    case ccBtn3: return span(2, 2, 3, 3);
    case ccSubtract: return span(3, 3, 3, 3);
    case ccEqual: return span(4, 4, 3, 4);
    case ccBtn0: return span(0, 1, 4, 4);
    case ccDecimal: return span(2, 2, 4, 4);
    case ccAdd: return span(3, 3, 4, 4);
    }
    // Reached only for a value outside the enumeration, since every enumerator has a case.
    return TRect();
}

TFcCalculatorArea TFcCalculator::HitTest(int X, int Y) const
{
    // Tests the keys in enum order, ccBtn0 through ccSet. A point on the display, in a gap or on
    // the frame matches none and comes back as ccValue, which the mouse code treats as no key.
    for (int a = ccBtn0; a <= ccSet; ++a)
        if (AreaRect(TFcCalculatorArea(a)).Contains(Point(X, Y)))
            return TFcCalculatorArea(a);
    return ccValue;
}

// ---- entry and arithmetic ----------------------------------------------------------------------

void TFcCalculator::ShowNumber()
{
    // FShowResult picks whether the display shows the number being typed or the result. ShowNumber
    // and ShowResult only set it and repaint.
    FShowResult = false;
    Invalidate();
}

void TFcCalculator::ShowResult()
{
    FShowResult = true;
    Invalidate();
}

void TFcCalculator::ShowError()
{
    // Leaves both numbers as they are. The digit, decimal, operator and equals handlers return
    // early while the flag is set, and DisplayText shows E.
    FErrorOccurred = true;
    Invalidate();
}

void TFcCalculator::Clear()
{
    // Resets all entry state, clears the error and shows the result 0.
    FResult = 0;
    FNumber = 0;
    FCurrentOperation = calcNone;
    FFirstDigit = true;
    FFirstNumber = true;
    FDecimalPlaces = 0;
    FErrorOccurred = false;
    ShowResult();
}

void TFcCalculator::SetResult(double Value)
{
    // A value equal to the current result changes nothing, including an error or a half-typed
    // number. Any other value resets entry as Clear does, but with FNumber set to the new result
    // so the next operator uses it.
    if (Value == FResult)
        return;
    FResult = Value;
    FNumber = Value;
    FCurrentOperation = calcNone;
    FFirstDigit = true;
    FFirstNumber = true;
    FDecimalPlaces = 0;
    FErrorOccurred = false;
    ShowResult();
}

void TFcCalculator::AppendDigit(int Digit)
{
    if (FErrorOccurred)
        return;
    // The first digit after a reset, an operator or equals replaces the number instead of
    // extending it.
    if (FFirstDigit) {
        FNumber = Digit;
        FFirstDigit = false;
    } else if (FDecimalPlaces <= 0) {
        // Whole part: the magnitude times 10 plus the digit, so typing 1, 2, 3 gives 1, 12, 123. A
        // number too large for a double ends in the error state.
        FNumber = std::fabs(FNumber) * 10 + Digit;
        if (!std::isfinite(FNumber)) {
            ShowError();
            return;
        }
    } else {
        const double a = std::fabs(FNumber);
        // Fraction: FDecimalPlaces holds the place of the next digit. After 3 and the point
        // (places 1), a 5 adds 0.5 and a 7 then adds 0.07, giving 3.57 with places at 3.
        FNumber = std::trunc(a) + (a - std::trunc(a)) + Digit * std::pow(10.0, -FDecimalPlaces);
        ++FDecimalPlaces;
    }
    ShowNumber();
}

void TFcCalculator::DecimalPressed()
{
    // Ignored once a fractional digit has been typed (places above 1). A second press before any
    // fractional digit just sets places to 1 again.
    if (FErrorOccurred || FDecimalPlaces > 1)
        return;
    // A point typed as the first key starts the number at 0.
    if (FFirstDigit) {
        FNumber = 0;
        ShowNumber();
    }
    // Places 1 marks the point with no digit after it yet. FFirstDigit false keeps the next digit
    // from replacing the number.
    FDecimalPlaces = 1;
    FFirstDigit = false;
}

void TFcCalculator::CalculateNewResult()
{
    // Applies the pending operation to FResult, with FNumber as the second operand. With no
    // operation pending, the entered number becomes the result and entry starts afresh, without a
    // repaint.
    switch (FCurrentOperation) {
    case calcNone:
        FResult = FNumber;
        FFirstDigit = true;
        FDecimalPlaces = 0;
        FFirstNumber = true;
        return;
    case calcAdd: FResult += FNumber; break;
    case calcSubtract: FResult -= FNumber; break;
    case calcMultiply: FResult *= FNumber; break;
    case calcDivide:
        // A divisor within 1e-19 of zero counts as zero. It sets the error and leaves FResult
        // unchanged.
        if (std::fabs(FNumber) < 1e-19) {
            ShowError();
            return;
        }
        FResult /= FNumber;
        break;
    }
    // Overflow from any operation, such as 1e308 * 10, also ends in the error state.
    if (!std::isfinite(FResult))
        ShowError();
    else
        ShowResult();
}

void TFcCalculator::OperationPressed(TFcCalculatorOperation Operation)
{
    if (FErrorOccurred)
        return;
    // While a second number is being entered, the pending operation runs first, so chains evaluate
    // left to right: 2 + 3 * shows 5 and waits to multiply it. The first operator of a calculation
    // takes the entered number as first operand. If an operation is still set, as after equals,
    // the current result stays the first operand.
    if (!FFirstNumber) {
        CalculateNewResult();
    } else {
        FFirstNumber = false;
        if (FCurrentOperation == calcNone)
            FResult = FNumber;
    }
    // The operator only records the operation; FFirstDigit makes the next digit start the second
    // number.
    FCurrentOperation = Operation;
    FFirstDigit = true;
    FDecimalPlaces = 0;
}

void TFcCalculator::EqualPressed()
{
    if (FErrorOccurred)
        return;
    // The operation stays set afterwards, so pressing = again repeats it with the same second
    // number: 2 + 3 = = shows 5, then 8.
    CalculateNewResult();
    FFirstDigit = true;
    FDecimalPlaces = 0;
    FFirstNumber = true;
    // Fires on every equals that gets past the error check, including one whose calculation has
    // just set the error.
    if (OnChange)
        OnChange(this);
}

void TFcCalculator::SetPressed()
{
    // Completes a pending calculation only when a second number was started. This handler has no
    // error check, and it raises OnSetBtnClick only in a popup.
    if (!FFirstNumber)
        CalculateNewResult();
    if (FIsPopup && OnSetBtnClick)
        OnSetBtnClick(this);
}

void TFcCalculator::PressArea(TFcCalculatorArea Area)
{
    // Relies on enum order: ccBtn0 to ccBtn9 are 0 to 9, so the area's value is the digit. ccValue
    // matches no branch and does nothing.
    if (Area <= ccBtn9)
        AppendDigit(int(Area));
    else if (Area == ccDecimal)
        DecimalPressed();
    else if (Area == ccAdd)
        OperationPressed(calcAdd);
    else if (Area == ccSubtract)
        OperationPressed(calcSubtract);
    else if (Area == ccMultiply)
        OperationPressed(calcMultiply);
    else if (Area == ccDivide)
        OperationPressed(calcDivide);
    else if (Area == ccClear)
        Clear();
    else if (Area == ccEqual)
        EqualPressed();
    else if (Area == ccSet)
        SetPressed();
}

namespace {

// Value in fixed notation with Decimals decimals, rounded to 15 significant
// digits: the places past the fifteenth digit show zeros, not the binary
// tail of the double. A number of more than 15 whole digits takes the
// general form.
QString FixedText(double Value, int Decimals)
{
    // Non-finite values, and values of 1e15 and above, keep the general form, since the whole part
    // alone fills the 15 digits.
    if (!std::isfinite(Value) || std::fabs(Value) >= 1e15)
        return FloatToStr(Value);
    // d.dddddddddddddde[+-]x: the 15 digits and the place of the first
    const QString e = QString::number(std::fabs(Value), 'e', 14);
    // The digits without the point: 3.57 gives 357000000000000.
    const QString digits = e.left(1) + e.mid(2, 14);
    const int exponent = e.mid(e.indexOf(QLatin1Char('e')) + 1).toInt();
    QString text;
    // When the requested decimals fit within the 15 significant digits, plain fixed formatting is
    // used. For example, 3.57 with 2 decimals has exponent 0, leaving room for 14.
    if (Decimals <= 14 - exponent) {
        text = QString::number(std::fabs(Value), 'f', Decimals);  // rounds within the 15 digits
    } else if (exponent >= 15) {
        return FloatToStr(Value);
    } else if (exponent >= 0) {
        // More decimals than the digits cover: the 15 digits are split at the point and zeros pad
        // the rest. So 123.4 with 13 decimals reads 123.4000000000000 rather than the double's
        // binary tail.
        text = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1).leftJustified(Decimals, QLatin1Char('0'));
    } else {
        // Below 1, the digits follow -exponent - 1 zeros after the point, so 0.00123 (exponent -3)
        // begins 0.00123.
        text = QStringLiteral("0.") + (QString(-exponent - 1, QLatin1Char('0')) + digits).leftJustified(Decimals, QLatin1Char('0'));
    }
    if (Value < 0)
        text.prepend(QLatin1Char('-'));
    // Every string above is built with a point, which is swapped for the locale's decimal
    // separator only here at the end.
    return text.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
}

}  // namespace

QString TFcCalculator::DisplayText() const
{
    if (FErrorOccurred)
        return QStringLiteral("E");
    const double v = FShowResult ? FResult : FNumber;
    // Up to one typed fractional digit the general form is used. From two on, FixedText keeps
    // places - 1 decimals so typed trailing zeros show: 3, point, 5, 0 leaves places at 3 and
    // shows 3.50.
    QString text = FDecimalPlaces < 2 ? FloatToStr(v) : FixedText(v, FDecimalPlaces - 1);
    const QChar dec = FormatSettings().DecimalSeparator;
    // A whole number still ends in the separator, so 12 shows as 12 followed by it.
    if (!text.contains(dec))
        text += dec;
    return text;
}

// ---- mouse and keys ----------------------------------------------------------------------------------

void TFcCalculator::SetOverArea(TFcCalculatorArea Value)
{
    if (Value == FOverArea)
        return;
    // Only the pressed key's look depends on the mouse, so a move repaints only when the mouse
    // leaves or enters that key. Nothing is pressed while FPressedArea is ccValue.
    const bool involvesPressed = FPressedArea != ccValue && (FOverArea == FPressedArea || Value == FPressedArea);
    FOverArea = Value;
    if (involvesPressed)
        Invalidate();
}

void TFcCalculator::SetPressedArea(TFcCalculatorArea Value)
{
    if (Value == FPressedArea)
        return;
    // Compares against the old pressed key before overwriting it. A repaint is needed if the old
    // pressed key was under the mouse or the new one is.
    const bool involvesOver = FOverArea != ccValue && (FOverArea == FPressedArea || Value == FOverArea);
    FPressedArea = Value;
    if (involvesOver)
        Invalidate();
}

void TFcCalculator::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TFcCustomPanel::MouseDown(Button, Shift, X, Y);
    // A popup does not take focus on a click; an embedded calculator takes it, so typed keys come
    // to it.
    if (!FIsPopup && Visible() && CanFocus())
        SetFocus();
    if (Button == mbLeft) {
        // A press outside the client area counts as no key. The pressed key is whatever lies under
        // the mouse, which may be ccValue.
        SetOverArea(ClientRect().Contains(Point(X, Y)) ? HitTest(X, Y) : ccValue);
        SetPressedArea(FOverArea);
    }
}

void TFcCalculator::MouseMove(TShiftState Shift, int X, int Y)
{
    TFcCustomPanel::MouseMove(Shift, X, Y);
    // Tracking continues while the button is held: moving off the pressed key shows it up, and
    // moving back shows it down.
    SetOverArea(HitTest(X, Y));
}

void TFcCalculator::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TFcCustomPanel::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    SetOverArea(HitTest(X, Y));
    // Read before SetPressedArea clears it to ccValue.
    const TFcCalculatorArea pressed = FPressedArea;
    SetPressedArea(ccValue);
    // 5. a click is the release over the pressed key
    if (pressed == FOverArea && pressed != ccValue) {
        // The key's action runs before the repaint and before Click, so a Click handler sees the
        // updated values.
        PressArea(pressed);
        Invalidate();
        Click();
    }
}

bool TFcCalculator::WantsKey(Word Key, TShiftState Shift) const
{
    // On a window, Enter is not claimed: the window's default button takes it
    // first. In a popup it is the calculator's own: it sets the result.
    if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN)
        return true;
    if (FIsPopup && Key == VK_RETURN)
        return true;
    // Its keys come by their characters: a plain letter or digit is typed
    // into the calculator, not taken as another control's accelerator.
    if (!(Shift & (ssCtrl | ssAlt)) && ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')))
        return true;
    return TFcCustomPanel::WantsKey(Key, Shift);
}

void TFcCalculator::KeyDown(Word& Key, TShiftState Shift)
{
    TFcCustomPanel::KeyDown(Key, Shift);
    // Numeric keypad keys are handled here by key code: digits, the decimal key and Enter. Setting
    // Key to 0 marks them as used.
    if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD0 + 9) {
        AppendDigit(Key - VK_NUMPAD0);
        Key = 0;
    } else if (Key == VK_DECIMAL) {
        DecimalPressed();
        Key = 0;
    } else if (Key == VK_RETURN) {
        if (FIsPopup)
            SetPressed();
        else
            EqualPressed();
        Key = 0;
    } else if (Key == '8' && (Shift & ssShift)) {
        OperationPressed(calcMultiply);
        Key = 0;
    } else if (Key == 187 /* the "=" key */ && (Shift & ssShift)) {
        OperationPressed(calcAdd);
        Key = 0;
    }
}

void TFcCalculator::KeyPress(QChar& Key)
{
    TFcCustomPanel::KeyPress(Key);
    const QChar dec = FormatSettings().DecimalSeparator;
    // Only ASCII 0 to 9 count as digits; digits from other scripts are ignored.
    if (Key.isDigit() && Key.unicode() < 128)
        AppendDigit(Key.digitValue());
    else if (Key == QLatin1Char('-'))
        OperationPressed(calcSubtract);
    else if (Key == QLatin1Char('/'))
        OperationPressed(calcDivide);
    else if (Key == QLatin1Char('*'))
        OperationPressed(calcMultiply);
    else if (Key == QLatin1Char('+'))
        OperationPressed(calcAdd);
    else if (Key == QLatin1Char('='))
        EqualPressed();
    else if (Key == QLatin1Char('c') || Key == QLatin1Char('C'))
        Clear();
    else if (Key == dec)
        DecimalPressed();
    else
        return;
    // A handled character is cleared so it goes no further; an unmatched one returned above
    // untouched.
    Key = QChar();
}

// ---- painting ------------------------------------------------------------------------------------------

void TFcCalculator::DrawDisplayBox(const TRect& R, TColor FrameColor)
{
    TCanvas* c = Canvas();
    // The display is filled inside its frame. A focused calculator gets a second, lighter frame
    // inside the first.
    const TRect t = DrawBox(c, R, FrameColor);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(FCalculatorColors.Display());
    c->FillRect(t);
    if (Focused())
        DrawBox(c, t, LighterColor(FrameColor, 40));
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(FCalculatorColors.DisplayFont());
    const QString text = DisplayText();
    // Right-aligned 2 pixels from the inner edge and centred by the digit height, so long numbers
    // grow to the left.
    c->TextOut(t.Right - 2 - c->TextWidth(text), t.Top + (t.Height() - FCharSize.Y) / 2, text);
    // Restores the solid brush that the following key drawing relies on.
    c->Brush()->SetStyle(bsSolid);
}

void TFcCalculator::DrawCalcButton(TFcCalculatorArea Area, const TRect& R)
{
    TCanvas* c = Canvas();
    // A key is drawn down only while it is pressed and under the mouse, which matches
    // SetOverArea's repaint rule.
    const bool down = Area == FPressedArea && Area == FOverArea;
    const bool flat = FBorderOuter == fsFlat || FBorderOuter == fsFlatBold || FBorderOuter == fsFlatRounded;
    // digits, operators and commands each have their colours
    const bool number = Area <= ccDecimal, op = Area >= ccAdd && Area <= ccDivide;
    const TColor face = number ? FCalculatorColors.NumberBtns() : op ? FCalculatorColors.OperatorBtns() : FCalculatorColors.CommandBtns();
    const TColor font = number ? FCalculatorColors.NumberFont() : op ? FCalculatorColors.OperatorFont() : FCalculatorColors.CommandFont();
    TRect text = R;
    if (FThemeAware && ThemeServicesEnabled()) {
        DrawThemedPushButton(c, R, down ? tsPressed : tsNormal);
    } else {
        TRect in;
        // Keys in the standard button face use the system borders, and any other face colour uses
        // the coloured ones. Down, flat and raised each get their own border.
        if (face == clBtnFace)
            in = down ? DrawButtonBorder(c, R, true) : flat ? DrawBorder(c, R, fsFlat) : DrawCtl3DBorder(c, R, false);
        else
            in = down ? DrawColorButtonBorder(c, R, face, true)
                      : flat ? DrawColorBorder(c, R, face, fsFlat) : DrawColorButtonBorder(c, R, face, false);
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(face);
        c->FillRect(in);
        // A pressed key without theming shifts its caption 2 pixels right and down.
        if (down)
            text.Offset(2, 2);
    }
    // UTF-8 captions indexed by the area's enum value, ccBtn0 to ccEqual. ccSet has no entry and
    // returns before the lookup.
    static const char* const captions[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "+", "-", "*", "\xC3\xB7", "C", "="};
    if (Area == ccSet) {
        // the symbol font's "5": a filled triangle pointing up, at the font's size + 4 points
        const int h = std::max(4, (Font()->Size() + 4) * 96 / 72 / 2);
        const int cx = text.Left + text.Width() / 2, cy = text.Top + text.Height() / 2;
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(font);
        c->Pen()->SetColor(font);
        // The base sits h / 4 below the centre and the apex h / 2 above it, with one extra pixel
        // at each end of the base.
        c->Polygon({{cx - h / 2 - 1, cy + h / 4}, {cx + h / 2 + 1, cy + h / 4}, {cx, cy - h / 2}});
        return;
    }
    const QString caption = QString::fromUtf8(captions[Area]);
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(font);
    c->DrawText(caption, text, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    c->Brush()->SetStyle(bsSolid);
}

void TFcCalculator::Paint()
{
    TCanvas* c = Canvas();
    TColor frame = FFlatColor;
    // With theming, the frame takes the theme's edit border colour and the client is filled here.
    // Otherwise the panel paints itself and the frame colour stays FFlatColor.
    if (FThemeAware && ThemeServicesEnabled()) {
        frame = GetXPThemeColor(xptcEditBorder);
        const TRect in = DrawBox(c, ClientRect(), frame);
        c->Brush()->SetColor(Color());
        c->FillRect(in);
    } else {
        PaintPanel();
    }
    // The button font is set once for all keys; bold is added to the existing style rather than
    // replacing it.
    c->SetFont(*Font());
    if (FBoldButtons)
        c->Font()->SetStyle(c->Font()->Style() | fsBold);
    // The display's frame uses the same colour as the outer frame.
    DrawDisplayBox(AreaRect(ccValue), frame);
    // ccBtn0 to ccEqual are every key except Set, which is drawn only in a popup.
    for (int a = ccBtn0; a <= ccEqual; ++a)
        DrawCalcButton(TFcCalculatorArea(a), AreaRect(TFcCalculatorArea(a)));
    if (FIsPopup)
        DrawCalcButton(ccSet, AreaRect(ccSet));
}
