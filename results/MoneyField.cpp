#include "results/MoneyField.h"

#include "components/base/rEditNum.h"
#include "core/vrkResultsClass2Util.h"
#include "resources/StartDeskTexts.h"
#include "results/vrkResultsClassForestRun.h"

QString MoneyFieldProblem(const TrEditNum& Edit)
{
    if (!Edit.IsNumber())
        return txt::startdesk::FeeNotNumber;
    if (!FitsCurrency(Edit.Value()))
        return txt::startdesk::FeeBeyondMoney;
    // A fee or payment below zero would give the runner money: a minus
    // typed by mistake would credit the chip balance or record a payment
    // taken back.
    if (Edit.Value() < 0)
        return txt::startdesk::FeeNegative;
    return QString();
}

bool TMoneyFieldRefusal::Refused()
{
    if (MoneyFieldProblem(*FEdit).isEmpty())
        return false;
    if (FEdit->CanFocus())
        FEdit->SetFocus();
    if (FPending)
        return true;
    FPending = true;
    FEdit->PostCall([this] {
        FPending = false;
        const QString problem = MoneyFieldProblem(*FEdit);
        if (problem.isEmpty() || !FEdit->Showing())
            return;
        ErrorBox(problem);
        if (FEdit->CanFocus()) {
            FEdit->SetFocus();
            FEdit->SelectAll();
        }
    });
    return true;
}
