// The chip balance payment: choosing an option, the paid amount and the
// amount added to the balance, exact to the ten-thousandth.

#include "results/vrkSaldoMaksuPayment.h"

#include "core/vrkResultsClass2Util.h"
#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "resources/StartDeskTexts.h"
#include "results/vrkResultsClassForestRun.h"

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
}  // namespace

// The options afresh, the cursor on the first; the chosen one shows by its
// colour.
void TSaldoMaksuPayment::ReopenOptions()
{
    TFbQuery& q = *DataModule1->fbQueryChipBalanceOptionsFD;
    q.Close();
    q.ParamByName(L("EVENT_SERIES_ID")).SetAsLargeInt(eventSeriesSeason->event_series_id());
    q.Open();
}

void TSaldoMaksuPayment::Open()
{
    ReopenOptions();
    CancelPaymentEnabled = false;
    AddToBalanceField = Currency();
    if (FCheckIn.nChipBalanceOptionsId == 0) {
        PriceField = Currency();
        InfoField.clear();
    } else {
        PriceField = FCheckIn.nChipBalancePaid;
        InfoField = FCheckIn.vcChipBalanceInfo;
        CancelPaymentEnabled = true;
        TFbQuery& q = *DataModule1->fbQueryChipBalanceOptionsFD;
        if (q.Locate(L("CHIP_BALANCE_OPTIONS_ID"), QVariant::fromValue<qlonglong>(FCheckIn.nChipBalanceOptionsId)))
            AddToBalanceField = q.FieldByName(L("PAYMENT_OPTION_ADD_TO_BALANCE"))->AsCurrency();
        q.First();
    }
}

void TSaldoMaksuPayment::ChooseOption()
{
    TFbQuery& q = *DataModule1->fbQueryChipBalanceOptionsFD;
    if (!q.Active() || q.IsEmpty())
        return;
    const int64_t id = q.FieldByName(L("CHIP_BALANCE_OPTIONS_ID"))->AsLargeInt();
    if (FCheckIn.nChipBalanceOptionsId != 0 && FCheckIn.nChipBalanceOptionsId == id)
        return;
    FCheckIn.nChipBalanceOptionsId = id;
    PriceField = q.FieldByName(L("PAYMENT_OPTION_PRICE"))->AsCurrency();
    AddToBalanceField = q.FieldByName(L("PAYMENT_OPTION_ADD_TO_BALANCE"))->AsCurrency();
    FCheckIn.nChipBalanceAddToBalance = AddToBalanceField;
    Pay(PriceField);
    CancelPaymentEnabled = true;
    InfoField = q.FieldByName(L("PAYMENT_OPTION_NAME"))->AsString();
    FCheckIn.vcChipBalanceInfo = InfoField;
    FCheckIn.EditRun();
    ReopenOptions();
}

// Without a chosen option the price stays in the window: OK refuses it, and
// a window then left by Escape or its close box leaves the check-in without
// a payment, where it would store one with no option.
void TSaldoMaksuPayment::SetPrice(Currency Value)
{
    PriceField = Value;
    if (FCheckIn.nChipBalanceOptionsId == 0)
        return;
    FCheckIn.EditRun();
    Pay(Value);
}

// Wherever the paid amount is set, not only at OK: a window left by Escape or
// its close box keeps what the fields wrote, and a payment kept that way is
// credited to the balance as one accepted with OK.
void TSaldoMaksuPayment::Pay(Currency Paid)
{
    FCheckIn.nChipBalancePaid = Paid;
    if (AddToBalanceField == Currency())
        FCheckIn.nChipBalanceAddToBalance = Paid;
}

void TSaldoMaksuPayment::SetInfo(const QString& Text)
{
    InfoField = Text.left(200);
    FCheckIn.EditRun();
    FCheckIn.vcChipBalanceInfo = InfoField;
}

bool TSaldoMaksuPayment::Ok()
{
    if (PriceField != Currency() && FCheckIn.nChipBalanceOptionsId == 0) {
        ErrorBox(txt::startdesk::NoBalanceOption);
        return false;
    }
    Pay(PriceField);
    FCheckIn.ShowPayBalanceButton();
    FCheckIn.AfterBalancePayment();
    Settled = true;
    return true;
}

void TSaldoMaksuPayment::CancelPayment()
{
    FCheckIn.nChipBalanceOptionsId = 0;
    FCheckIn.nChipBalancePaid = Currency();
    FCheckIn.vcChipBalanceInfo.clear();
    FCheckIn.nChipBalanceAddToBalance = Currency();
    FCheckIn.EditRun();
    resultsClass->SetChipBalanceOptionsId(0);
    resultsClass->SetChipBalancePaid(Currency());
    resultsClass->SetChipBalanceInfo(QString());
    resultsClass->SetChipBalanceAdd(Currency());
    FCheckIn.AfterBalancePayment();
    Settled = true;
}
