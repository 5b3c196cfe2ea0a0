#include "components/base/rEditNum.h"

#include "platform/os/Sound.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"

#include <cmath>
#include <utility>

TrEditNum::TrEditNum(TComponent* AOwner) : TButtonedEdit(AOwner)
{
    FWidth = 48;
    SetText(QStringLiteral("0"));
}

bool TrEditNum::ReadNumber(const QString& Text, double& Value)
{
    QString t = Text.trimmed();
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return false;
    const QChar dec = FormatSettings().DecimalSeparator;
    const QChar other = dec == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    if (t.contains(dec))
        t.remove(other);  // the other mark groups thousands: "1.234,5"
    else if (t.count(other) == 1)
        t.replace(other, dec);  // a pasted "1.5" is one and a half
    else
        t.remove(other);  // "1.234.567"
    return TryStrToFloat(t, Value, FormatSettings());
}

bool TrEditNum::ReadValue(const QString& Text, double& Value)
{
    // the edit's own text is a number only in the program's format: "1.5"
    // and "1 234" are not numbers there, and leaving the edit keeps the focus
    // (a point typed is the decimal separator already)
    const QChar dec = FormatSettings().DecimalSeparator;
    if (dec != QLatin1Char('.') && Text.contains(QLatin1Char('.')))
        return false;
    return TryStrToFloat(Text, Value, FormatSettings());
}

bool TrEditNum::IsNumber() const
{
    double v = 0;
    return Text().isEmpty() || ReadValue(Text(), v);
}

QString TrEditNum::FormatValue(double V) const
{
    return FFormat.isEmpty() ? FloatToStr(V) : FormatFloat(FFormat, V);
}

double TrEditNum::GetValue() const
{
    double v = 0;
    return ReadValue(Text(), v) ? v : 0;
}

void TrEditNum::SetValue(double Value)
{
    SetText(FormatValue(Value));
    CheckValue();
    if (!(ComponentState() & csDesigning) && HandleAllocated())
        SelectAll();
}

int TrEditNum::GetAsInteger()
{
    if (!CheckValue())
        return 0;
    return int(std::nearbyint(GetValue()));
}

void TrEditNum::SetAsInteger(int Value)
{
    SetValue(Value);
}

void TrEditNum::SetFormat(const QString& Value)
{
    FFormat = Value;
    CheckValue();
}

bool TrEditNum::CheckValue()
{
    // 1.
    double v = 0;
    if (!Text().isEmpty() && !ReadValue(Text(), v))
        return false;  // 5. the text stays as it was
    // 2.
    if (!(MinValue == 0 && MaxValue == 0)) {
        if (v > MaxValue)
            v = MaxValue;
        if (v < MinValue)
            v = MinValue;
    }
    // 3. the quotient rounds half to even
    if (StepOnly && StepValue != 0)
        v = std::nearbyint(v / StepValue) * StepValue;
    // 4.
    SetText(FormatValue(v));
    return true;
}

void TrEditNum::StepUp()
{
    SetValue(GetValue() + StepValue);
}

void TrEditNum::StepDown()
{
    SetValue(GetValue() - StepValue);
}

void TrEditNum::KeyDown(Word& Key, TShiftState Shift)
{
    // the arrows step the value and are spent; every other key is the edit's
    if (Key == VK_UP) {
        StepUp();
        Key = 0;
    } else if (Key == VK_DOWN) {
        StepDown();
        Key = 0;
    } else {
        FDecimalPressed = Key == VK_DECIMAL;
        TButtonedEdit::KeyDown(Key, Shift);
    }
}

void TrEditNum::KeyPress(QChar& Key)
{
    // in a decimal number the point, and the keypad's decimal key whatever it
    // types, is the decimal separator
    if (std::exchange(FDecimalPressed, false) || Key == QLatin1Char('.')) {
        if (Style == enFloat)
            Key = FormatSettings().DecimalSeparator;
    }
    TButtonedEdit::KeyPress(Key);
    if (Key == QChar(VK_RETURN)) {
        CheckValue();
        SelectAll();
        Key = QChar();
        return;
    }
    if (Key.unicode() < 32)
        return;
    // the digits 0 to 9 only: another script's digits are no number to the reader
    const bool digit = Key >= QLatin1Char('0') && Key <= QLatin1Char('9');
    const bool number = digit || Key == QLatin1Char('+') || Key == QLatin1Char('-');
    const bool floatChar = Key == QLatin1Char('E') || Key == QLatin1Char('e') || Key == FormatSettings().DecimalSeparator;
    // A dropped key beeps: a decimal mark dropped without a sound from a
    // whole number typed as "12.5" would leave 125 for the operator to miss.
    if (!number && !(Style == enFloat && floatChar)) {
        MessageBeep(0);
        Key = QChar();
    }
}

void TrEditNum::DoExit()
{
    TButtonedEdit::DoExit();
    if (!CheckValue())
        SetFocus();
}
