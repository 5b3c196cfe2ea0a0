#pragma once
// An amount of money typed into a number field (the check-in's fee, the
// balance payment's price): what keeps it from being stored, and its
// refusal at the field.

#include <QString>

class TrEditNum;

// The refusal text for the field's amount: a text that is no number
// ("12,5,0"), a number larger than money holds, or one below zero; empty
// when it is money.
QString MoneyFieldProblem(const TrEditNum& Edit);

// Refuses the field's amount when it is no money: the field keeps its text
// and the focus at once, and the box naming the problem follows once the
// focus has settled (a box inside the leaving would fight the move, and a
// click on a button leaves the field more than once: the press, then the
// button's own handling), one box however often the field is left meanwhile.
class TMoneyFieldRefusal {
public:
    explicit TMoneyFieldRefusal(TrEditNum* Edit) : FEdit(Edit) {}
    // True when the amount is refused.
    bool Refused();

private:
    TrEditNum* FEdit;
    bool FPending = false;
};
