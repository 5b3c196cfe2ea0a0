#pragma once
// The numeric edit: only number characters can be typed, the value stays
// within its limits and steps, and it is shown in a display format. Its text
// reads in the program's fixed Finnish format only; a point typed into a
// decimal number is its decimal separator, and a character the edit drops
// (a decimal mark in a whole number among them) beeps.

#include "platform/ui/ButtonedEdit.h"

enum enStyle { enInteger, enFloat };

class TrEditNum : public TButtonedEdit {
public:
    explicit TrEditNum(TComponent* AOwner);
    enStyle Style = enInteger;
    double MinValue = 0;
    double MaxValue = 0;
    double StepValue = 0;
    bool StepOnly = false;
    const QString& Format() const { return FFormat; }
    void SetFormat(const QString& Value);
    double GetValue() const;
    void SetValue(double Value);
    double Value() const { return GetValue(); }
    int GetAsInteger();
    void SetAsInteger(int Value);
    int AsInteger() { return GetAsInteger(); }
    // Limits, steps and reformats the text; false (text kept) when it is not a number.
    bool CheckValue();
    // The text reads as a number (an empty text as 0), as CheckValue reads it.
    bool IsNumber() const;
    void StepUp();
    void StepDown();

    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;
    void DoExit() override;

    // Reads a number as people and other programs write it: "," or "." as
    // the decimal point, blanks and (with a comma decimal) dots grouping
    // thousands. False when the text is not a number. For search and filter
    // texts typed elsewhere; the edit's own text reads through ReadValue.
    static bool ReadNumber(const QString& Text, double& Value);

private:
    // The text in the program's format; false when it is not a number.
    static bool ReadValue(const QString& Text, double& Value);
    QString FormatValue(double V) const;
    QString FFormat;
    bool FDecimalPressed = false;  // the last key down was the keypad's decimal key
};
