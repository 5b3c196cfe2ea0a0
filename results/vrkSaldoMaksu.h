#pragma once
// TformSaldoMaksu: the chip balance payment window ("Saldomaksu"), opened by
// the check-in window's "Maksa saldoa". Its logic is TSaldoMaksuPayment.

#include "platform/ui/Forms.h"
#include "results/MoneyField.h"
#include "results/vrkSaldoMaksuPayment.h"

#include <memory>

class TDBGrid;
class TEdit;
class TrEditNum;
class TButton;
class TrPageControlEx;
class TTabSheet;
class TWinControl;

class TformSaldoMaksu : public TForm {
public:
    explicit TformSaldoMaksu(TComponent* AOwner);
    // Starts from the check-in's payment and shows the window (Prepare alone
    // does not show it).
    void Prepare(TResultsClassForestRun& CheckIn);
    int ShowFor(TResultsClassForestRun& CheckIn);
    TSaldoMaksuPayment* Payment() const { return FPayment.get(); }
    void Sync();

    TDBGrid* rdbgrdPaymentMethods;
    TrEditNum* edtPaymentPrice;
    TrEditNum* edtPaymentAddToBalance;  // hidden: the chosen option's amount added
    TEdit* edtPaymentInfo;
    TButton *btnOK, *btnPeruutaMaksu;
    TrPageControlEx* pcPages;
    TTabSheet* tsSaldoMaksu;

private:
    void BuildOptionGrid(TWinControl* Page);
    bool TakePrice();
    std::unique_ptr<TSaldoMaksuPayment> FPayment;
    std::unique_ptr<TMoneyFieldRefusal> FPriceRefusal;
};

extern TformSaldoMaksu* formSaldoMaksu;
