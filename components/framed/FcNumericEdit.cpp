/*
 * A numeric edit field that turns its text into a double and shows values through FormatFloat with
 * FDisplayFormat. EvaluateText parses the text in three steps: it blanks separators inside quoted
 * literals of the format, converts a lone foreign separator to the local one, then keeps only
 * digits, the separator and allowed signs. KeyDown and KeyPress filter the typed characters
 * through IsValidChar. DoEnter records FFieldValue as the baseline, and DoExit checks the range
 * against FMin and FMax, sets FModified and reformats the text. FLoading keeps Change silent while
 * the code rewrites the text itself, and DropDown opens a calculator popup whose accepted result
 * becomes the value.
 */
#include "components/framed/FcNumericEdit.h"

#include "components/framed/FcCalculator.h"
#include "components/framed/FcPopups.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"

#include <QRegularExpression>
#include <cmath>
#include <utility>

namespace {

QChar DecimalSeparator()
{
    return FormatSettings().DecimalSeparator;
}

}  // namespace

TFcNumericEdit::TFcNumericEdit(TComponent* AOwner) : TFcEdit(AOwner)
{
    SetBounds(Left(), Top(), 65, 21);
    SetAlignment(taRightJustify);
    // FLoading makes Change return early, so setting the first text raises no change event.
    FLoading = true;
    TFcEdit::SetText(FormatText(0));
    FLoading = false;
}

QString TFcNumericEdit::FormatText(double Value) const
{
    return FormatFloat(FDisplayFormat, Value);
}

QString TFcNumericEdit::CleanupQuotedText(const QString& Text) const
{
    const QChar dec = DecimalSeparator();
    // Quoted literals are rewritten only when the format holds both a decimal separator and a
    // quote character. Otherwise the text is returned unchanged.
    if (FDisplayFormat.isEmpty() || !FDisplayFormat.contains(dec) ||
        !(FDisplayFormat.contains(QLatin1Char('"')) || FDisplayFormat.contains(QLatin1Char('\''))))
        return Text;
    QString result = Text, literal;
    // State 0 is outside quotes, 2 is just after an opening quote, 1 is inside a literal
    // collecting characters, and 3 is just after a closing quote. For the format 0.00" p.u." with
    // '.' as separator, the literal " p.u." is collected and replaced in the text by "  p u ", so
    // its dots are not kept later as decimal separators.
    int state = 0;
    for (const QChar c : FDisplayFormat) {
        const bool quote = c == QLatin1Char('"') || c == QLatin1Char('\'');
        if (quote) {
            static const int next[4] = {2, 3, 3, 2};
            state = next[state];
        } else if (state == 2) {
            state = 1;
        } else if (state == 3) {
            state = 0;
        }
        if (state == 1 && !quote)
            literal += c;
        if (state == 3 && !literal.isEmpty()) {
            QString blanked = literal;
            blanked.replace(dec, QLatin1Char(' '));
            result.replace(literal, blanked);
            literal.clear();
        }
    }
    return result;
}

QString TFcNumericEdit::ForeignDecimalSeparator(const QString& Text) const
{
    const QChar dec = DecimalSeparator();
    if (Text.contains(dec))
        return Text;
    const QChar foreign = dec == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    // Conversion happens only when the text has no local separator and exactly one foreign one.
    // With ',' as separator, "12.50" becomes "12,50", while "1.234" matches the thousands pattern
    // and stays as it is.
    if (Text.count(foreign) != 1)
        return Text;
    // "1.234" groups thousands; "1.5" or "12.50" is a decimal point
    static const QRegularExpression thousands(QStringLiteral("\\d{1,3}[.,]\\d{3}(?!\\d)"));
    if (thousands.match(Text).hasMatch())
        return Text;
    QString t = Text;
    t.replace(foreign, dec);
    return t;
}

double TFcNumericEdit::EvaluateText() const
{
    // 1.
    QString text = CleanupQuotedText(Text().trimmed());
    if (text.isEmpty())
        return 0;
    text = ForeignDecimalSeparator(text);
    // 2.
    const bool negative = text.startsWith(QLatin1Char('-')) ||
                          (text.startsWith(QLatin1Char('(')) && text.indexOf(QLatin1Char(')')) == text.size() - 1);
    // 3.
    const QChar dec = DecimalSeparator();
    QString kept;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() || c == dec) {
            kept += c;
        } else if (c == QLatin1Char('-')) {
            // When scientific notation is allowed, a '-' is kept only directly after E or e, so
            // "1e-3" survives. When it is not allowed, every '-' is kept and left for
            // TryStrToFloat to judge.
            if (!AllowScientificNotation ||
                (!kept.isEmpty() && (kept.back() == QLatin1Char('E') || kept.back() == QLatin1Char('e'))))
                kept += c;
        } else if (AllowScientificNotation && (c == QLatin1Char('E') || c == QLatin1Char('e'))) {
            kept += c;
        }
    }
    // 4.
    if (kept.isEmpty())
        return 0;
    if (negative && !kept.startsWith(QLatin1Char('-')))
        kept.prepend(QLatin1Char('-'));
    // 5.
    double v = 0;
    // Text that does not parse gives 0 rather than an error.
    return TryStrToFloat(kept, v) ? v : 0;
}

bool TFcNumericEdit::IsValidChar(QChar Key) const
{
    const QChar dec = DecimalSeparator();
    const ushort k = Key.unicode();
    // stage one: the character class
    bool ok;
    if (k < 32)
        ok = k != 13;
    else if (Key.isDigit() && k < 128)
        ok = true;
    else if (Key == QLatin1Char('+') || Key == QLatin1Char('-') || Key == QLatin1Char('(') || Key == QLatin1Char(')'))
        ok = true;
    else if (Key == dec)
        ok = true;  // in a whole number too: its text shows what was typed, and the exit refuses it
    else
        ok = !FIntegersOnly && AllowScientificNotation && (Key == QLatin1Char('E') || Key == QLatin1Char('e'));
    if (!ok)
        return false;
    // stage two: where it goes
    const QString text = Text();
    const int selStart = SelStart(), selLength = SelLength();
    const QString selected = SelText();
    if (Key == dec)
        return selLength == 0 ? !text.contains(dec) : (!text.contains(dec) || selected.contains(dec));
    if (!FIntegersOnly)
        return true;
    // Past this point only whole-number fields restrict where a character may go.
    const bool signed_ = text.contains(QLatin1Char('+')) || text.contains(QLatin1Char('-'));
    if (Key == QLatin1Char('+') || Key == QLatin1Char('-')) {
        // at the start of an unsigned number, whether or not digits are selected
        if (selStart == 0 && !signed_)
            return true;
        // A sign is also accepted when it replaces the whole text, or a selection starting at 0
        // that holds the old sign.
        if (selLength == text.size() && selLength > 0)
            return true;
        return selStart == 0 && selLength > 0 &&
               (selected.contains(QLatin1Char('+')) || selected.contains(QLatin1Char('-')));
    }
    const bool startsSigned = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'));
    // Any other character is refused when the caret sits before a leading sign with nothing
    // selected, since it would land in front of the sign.
    return !(selStart == 0 && selLength == 0 && startsSigned);
}

void TFcNumericEdit::KeyDown(Word& Key, TShiftState Shift)
{
    // This flag tells KeyPress that the keypad decimal key produced the character. std::exchange
    // clears the flag there, so it applies to one keystroke only.
    FDecimalPressed = Key == VK_DECIMAL;
    TFcEdit::KeyDown(Key, Shift);
}

void TFcNumericEdit::KeyPress(QChar& Key)
{
    // The point is the decimal separator as the keypad's key is: dropped, it
    // would make "12.5" 125.
    if (std::exchange(FDecimalPressed, false) || Key == QLatin1Char('.'))
        Key = DecimalSeparator();
    TFcEdit::KeyPress(Key);
    // The base KeyPress may already have cleared Key, and a null key is not counted as invalid.
    if (!Key.isNull() && !IsValidChar(Key)) {
        Key = QChar();
        InvalidKeyPressed();
    }
}

void TFcNumericEdit::RangeError(double EnteredValue, double AdjustedValue, bool& AutoCorrect)
{
    if (OnRangeError)
        OnRangeError(this, EnteredValue, AdjustedValue, AutoCorrect);
}

double TFcNumericEdit::CheckValue(double NewValue, bool& RangeErr)
{
    double result = NewValue;
    // Range checking is skipped when FMin equals FMax, unless CheckRange is set.
    if (FMin != FMax || CheckRange) {
        bool autoCorrect = true;
        // Written as !(>=) so that a NaN also takes the minimum branch. For example, with range
        // 0..10 an entry of 15 reports (15, 10); if the handler clears AutoCorrect, 15 stays and
        // RangeErr is set.
        if (!(NewValue >= FMin)) {
            RangeError(NewValue, FMin, autoCorrect);
            if (autoCorrect)
                result = FMin;
            else
                RangeErr = true;
        } else if (NewValue > FMax) {
            RangeError(NewValue, FMax, autoCorrect);
            if (autoCorrect)
                result = FMax;
            else
                RangeErr = true;
        }
    }
    // FModified compares with the value saved by DoEnter, or by the previous check, and the result
    // is stored even when it is out of range.
    FModified = result != FFieldValue;
    FFieldValue = result;
    return result;
}

double TFcNumericEdit::GetValue()
{
    try {
        if (!Text().isEmpty())
            return EvaluateText();
        if (AllowBlank)
            return BlankValue;
        // An empty field that may not be blank is filled with the formatted minimum, and that text
        // is evaluated so the value matches what is shown.
        TFcEdit::SetText(FormatText(FMin));
        return EvaluateText();
    } catch (...) {
        return FMin;
    }
}

void TFcNumericEdit::SetValue(double Value)
{
    // The text is rewritten only when the value differs, which avoids change events for equal
    // values.
    if (Value != EvaluateText())
        TFcEdit::SetText(FormatText(Value));
}

void TFcNumericEdit::DoEnter()
{
    // 8.
    FModified = false;
    // This value is the baseline CheckValue uses for FModified at exit.
    FFieldValue = EvaluateText();
    if (!AllowBlank)
        TFcEdit::SetText(FormatText(FFieldValue));
    TFcEdit::DoEnter();
}

void TFcNumericEdit::DoExit()
{
    // 9. the field shows its formatted value before the exit handlers run
    if (AllowBlank && Text().isEmpty()) {
        TFcEdit::DoExit();
        return;
    }
    double x;
    try {
        bool rangeError = false;
        x = CheckValue(EvaluateText(), rangeError);
        // On a range error the exit handlers are not run, and the focus is pulled back when the
        // field can take it.
        if (rangeError) {
            if (CanFocus())
                SetFocus();
            return;
        }
        // A whole-number field holding a fraction keeps its text: formatted,
        // 12,5 would show and store 13. The exit handler judges it.
        if (FIntegersOnly && x != std::nearbyint(x)) {
            TFcEdit::DoExit();
            return;
        }
    } catch (...) {
        x = FMin;
        SetValue(FMin);
    }
    TFcEdit::SetText(FormatText(x));
    TFcEdit::DoExit();
}

void TFcNumericEdit::Loaded()
{
    TFcEdit::Loaded();
    // The text is reformatted with Change silenced, as in the constructor.
    FLoading = true;
    FFieldValue = EvaluateText();
    TFcEdit::SetText(FormatText(FFieldValue));
    FLoading = false;
}

void TFcNumericEdit::Change()
{
    if (Loading() || FLoading)
        return;
    TFcEdit::Change();
}

void TFcNumericEdit::SetIntegersOnly(bool Value)
{
    if (FIntegersOnly == Value)
        return;
    FIntegersOnly = Value;
    if (Value)
        SetValue(std::nearbyint(GetValue()));
}

void TFcNumericEdit::SetMin(double Value)
{
    if (FMin == Value)
        return;
    FMin = Value;
    // Raising the minimum past the maximum drags the maximum along with it. SetMax mirrors this
    // for the minimum.
    if (!(FMax >= FMin))
        FMax = FMin;
    Invalidate();
}

void TFcNumericEdit::SetMax(double Value)
{
    if (FMax == Value)
        return;
    FMax = Value;
    if (!(FMin <= FMax))
        FMin = FMax;
    Invalidate();
}

void TFcNumericEdit::SetDisplayFormat(const QString& Value)
{
    if (FDisplayFormat == Value)
        return;
    // The value is read under the old format, because the new format's quoted literals could
    // change how the current text parses.
    const double v = GetValue();
    FDisplayFormat = Value;
    SetValue(v);
    // The text is reformatted even when SetValue found the value equal and left the old formatting
    // in place.
    if (!Loading())
        TFcEdit::SetText(FormatText(GetValue()));
}

void TFcNumericEdit::DropDown()
{
    if (ReadOnly())
        return;
    TFcEdit::DropDown();
    // the field's enter and exit handlers stay out of the calculator's way
    const TNotifyEvent enter = OnEnter, exit = OnExit;
    OnEnter = nullptr;
    OnExit = nullptr;
    // The calculator runs its own loop, so the handlers are restored only if the field still
    // exists afterwards.
    const TFcFreeWatch alive(this);
    try {
        DisplayCalculator();
    } catch (...) {
        // a failing calculator leaves the field as it was
    }
    // the calculator's loop may have run a call that freed the field
    if (!alive)
        return;
    OnEnter = enter;
    OnExit = exit;
}

void TFcNumericEdit::DisplayCalculator()
{
    if (!Parent())
        return;
    TFcOwnedPopup popup(this);
    TFcPopupPanel* panel = popup.Panel();
    panel->SetParent(Parent());
    panel->SetAlignment(PopupAlignment);
    panel->Font()->SetName(Font()->Name());
    panel->Font()->SetColor(Font()->Color());
    panel->Font()->SetSize(Font()->Size());
    auto* calc = new TFcCalculator(panel);
    calc->SetParent(panel);
    calc->SetIsPopup(true);
    // A custom popup size applies only when both PopupWidth and PopupHeight are non-zero.
    if (PopupWidth != 0 && PopupHeight != 0) {
        calc->SetAutoSize(false);
        calc->SetBounds(0, 0, PopupWidth, PopupHeight);
    }
    calc->SetThemeAware(UseThemes());
    calc->SetColor(Color());
    calc->SetResult(GetValue());
    // The flat border follows a visible flat frame without themes, or a flat bold frame in any
    // case.
    if ((FrameVisible() && !UseThemes() && FrameStyle() == fsFlat) || FrameStyle() == fsFlatBold) {
        calc->SetBorderOuter(fsFlat);
        calc->SetFlatColor(FrameColor());
    }
    calc->SetCalculatorColors(FCalculatorColors);
    calc->SetBoldButtons(CalculatorBoldButtons);
    calc->OnSetBtnClick = [panel](TComponent* Sender) { panel->Close(Sender); };
    // the panel sizes itself round the calculator, which is never smaller than its keys need
    const TRect inner = panel->InnerRect();
    calc->SetBounds(inner.Left, inner.Top, calc->Width(), calc->Height());
    // no automatic selection while the calculator is open: the focus comes back
    // with the caret after the value instead of the whole text selected
    const bool autoSelect = AutoSelect();
    SetAutoSelect(false);
    const bool accepted = popup.Popup();
    // freed while the calculator showed (with it the panel and the calculator)
    if (!popup.OwnerAlive())
        return;
    if (accepted)
        SetValue(calc->Result());
    SetSelStart(int(Text().size()));
    // Restoring AutoSelect is posted for later, so the focus returning from the popup still finds
    // it off and leaves the caret at the end.
    PostCall([this, autoSelect] { SetAutoSelect(autoSelect); });
}
