#pragma once
// The calculator's colours: the key faces and texts of the three key kinds
// and the display, by name or by index 0 .. 7. A calculator owns one and
// repaints on every change of it; the numeric edit keeps one without a
// calculator and hands it over when the calculator opens.

#include "platform/ui/Graphics.h"

class TControl;

class TFcCalculatorColors {
public:
    explicit TFcCalculatorColors(TControl* Calculator = nullptr) : FCalculator(Calculator) {}
    TFcCalculatorColors(const TFcCalculatorColors&) = delete;
    TFcCalculatorColors& operator=(const TFcCalculatorColors&) = delete;
    virtual ~TFcCalculatorColors() = default;

    // The eight colours in this order; any other index reads clNone and writes nothing.
    enum { ciNumberFont, ciNumberBtns, ciOperatorFont, ciOperatorBtns, ciCommandFont, ciCommandBtns,
           ciDisplayFont, ciDisplay, ciCount };
    virtual TColor GetColor(int Index) const;
    virtual void SetColor(int Index, TColor Value);
    // The colours of another set, pairwise.
    void Assign(const TFcCalculatorColors& Source);

    TColor NumberFont() const { return GetColor(ciNumberFont); }
    void SetNumberFont(TColor Value) { SetColor(ciNumberFont, Value); }
    TColor NumberBtns() const { return GetColor(ciNumberBtns); }
    void SetNumberBtns(TColor Value) { SetColor(ciNumberBtns, Value); }
    TColor OperatorFont() const { return GetColor(ciOperatorFont); }
    void SetOperatorFont(TColor Value) { SetColor(ciOperatorFont, Value); }
    TColor OperatorBtns() const { return GetColor(ciOperatorBtns); }
    void SetOperatorBtns(TColor Value) { SetColor(ciOperatorBtns, Value); }
    TColor CommandFont() const { return GetColor(ciCommandFont); }
    void SetCommandFont(TColor Value) { SetColor(ciCommandFont, Value); }
    TColor CommandBtns() const { return GetColor(ciCommandBtns); }
    void SetCommandBtns(TColor Value) { SetColor(ciCommandBtns, Value); }
    TColor DisplayFont() const { return GetColor(ciDisplayFont); }
    void SetDisplayFont(TColor Value) { SetColor(ciDisplayFont, Value); }
    TColor Display() const { return GetColor(ciDisplay); }
    void SetDisplay(TColor Value) { SetColor(ciDisplay, Value); }

private:
    TColor FColors[ciCount] = {clWindowText, clBtnFace, clWindowText, clBtnFace,
                               clWindowText, clBtnFace, clWindowText, clWindow};
    TControl* FCalculator;
};
