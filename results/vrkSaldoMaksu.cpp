// The chip balance payment window: the options grid, the paid amount and
// its info text.

#include "results/vrkSaldoMaksu.h"
#include "results/StartDeskLayout.h"
#include "results/CaptionBox.h"

#include "components/base/rEditNum.h"
#include "components/base/rTabControlEx.h"
#include "data/vrkDataModule.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"
#include "resources/StartDeskTexts.h"
#include "results/vrkResultsClassForestRun.h"

using namespace startdesk;

TformSaldoMaksu* formSaldoMaksu = nullptr;

// The payment options; the chosen one shows green.
void TformSaldoMaksu::BuildOptionGrid(TWinControl* Page)
{
    rdbgrdPaymentMethods = Make<TDBGrid>(this, Page, 6, 6, 438, 150, L("rdbgrdPaymentMethods"));
    rdbgrdPaymentMethods->SetDataSource(DataModule1->dsChipBalanceOptionsFD);
    rdbgrdPaymentMethods->SetHint(L("Valitse osallistumismaksu"));
    const struct {
        const char* Field;
        const char* Title;
        int Width;
    } cols[] = {{"PAYMENT_OPTION_NAME", "Maksu", 190}, {"PAYMENT_OPTION_PRICE", "Hinta", 90},
                {"PAYMENT_OPTION_ADD_TO_BALANCE", "Saldoon lisätään", 120}};
    for (const auto& c : cols) {
        TColumn* col = rdbgrdPaymentMethods->Columns()->Add();
        col->SetFieldName(QString::fromLatin1(c.Field));
        col->Title()->SetCaption(L(c.Title));
        col->SetWidth(c.Width);
    }
    rdbgrdPaymentMethods->OnDrawColumnCell = [this](TComponent*, const TRect& R, int DataCol, TColumn* C, TGridDrawState S) {
        if (!FPayment)
            return;
        const int64_t id = DataModule1->fbQueryChipBalanceOptionsFD->FieldByName(L("CHIP_BALANCE_OPTIONS_ID"))->AsLargeInt();
        if (id == 0 || id != FPayment->CheckIn().nChipBalanceOptionsId)
            return;
        rdbgrdPaymentMethods->Canvas()->Brush()->SetColor(RGB(144, 238, 144));
        rdbgrdPaymentMethods->Canvas()->Font()->SetColor(clBlack);
        rdbgrdPaymentMethods->DefaultDrawColumnCell(R, DataCol, C, S);
    };
    // A double click or any character key typed in the grid (Enter and
    // Backspace among them) chooses the option; the price is typed next.
    // Escape leaves the window and Tab the grid.
    auto choose = [this] {
        FPayment->ChooseOption();
        Sync();
        edtPaymentPrice->SetFocus();
        edtPaymentPrice->SelectAll();
    };
    rdbgrdPaymentMethods->OnDblClick = [choose](TComponent*) { choose(); };
    rdbgrdPaymentMethods->OnKeyPress = [choose](TComponent*, QChar& Key) {
        if (!Key.isNull() && Key != QChar(VK_ESCAPE) && Key != QChar(VK_TAB)) {
            Key = QChar();
            choose();
        }
    };
}

TformSaldoMaksu::TformSaldoMaksu(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("formSaldoMaksu"));
    SetCaption(txt::startdesk::BalanceCaption);
    SetBounds(0, 0, 470, 326);
    SetPosition(poMainFormCenter);
    // The options and the payment lie on the one page of the window.
    pcPages = Make<TrPageControlEx>(this, this, 6, 6, 458, 272, L("pcPages"));
    tsSaldoMaksu = new TTabSheet(this);
    tsSaldoMaksu->SetName(L("tsSaldoMaksu"));
    tsSaldoMaksu->SetPageControl(pcPages);
    tsSaldoMaksu->SetCaption(L("Saldo -maksu"));
    pcPages->SetActivePage(tsSaldoMaksu);
    BuildOptionGrid(tsSaldoMaksu);
    MakeFieldCaption(this, tsSaldoMaksu, L("Maksu"), 6, 172, 82);
    edtPaymentPrice = Make<TrEditNum>(this, tsSaldoMaksu, 96, 168, 100, 24, L("edtPaymentPrice"));
    edtPaymentPrice->Style = enFloat;
    edtPaymentPrice->SetFormat(L("0.00"));
    FPriceRefusal = std::make_unique<TMoneyFieldRefusal>(edtPaymentPrice);
    edtPaymentPrice->OnExit = [this](TComponent*) { TakePrice(); };
    MakeFieldCaption(this, tsSaldoMaksu, L("Maksuinfo"), 6, 204, 82);
    edtPaymentInfo = Make<TEdit>(this, tsSaldoMaksu, 96, 200, 348, 24, L("edtPaymentInfo"));
    edtPaymentInfo->SetMaxLength(200);
    edtPaymentInfo->OnExit = [this](TComponent*) { FPayment->SetInfo(edtPaymentInfo->Text()); };
    edtPaymentAddToBalance = Make<TrEditNum>(this, tsSaldoMaksu, 208, 168, 100, 24, L("edtPaymentAddToBalance"));
    edtPaymentAddToBalance->Style = enFloat;
    edtPaymentAddToBalance->SetFormat(L("0.00"));
    edtPaymentAddToBalance->SetVisible(false);
    btnPeruutaMaksu = Make<TButton>(this, this, 236, 288, 120, 30, L("btnPeruutaMaksu"));
    btnPeruutaMaksu->SetCaption(L("Peruuta maksu"));
    btnPeruutaMaksu->SetHint(L("Peruuta maksu (mahdollisesti syötetty maksu peruutetaan)"));
    btnPeruutaMaksu->OnClick = [this](TComponent*) {
        FPayment->CancelPayment();
        SetModalResult(mrCancel);
    };
    btnOK = Make<TButton>(this, this, 364, 288, 100, 30, L("btnOK"));
    btnOK->SetCaption(L("OK"));
    btnOK->SetHint(L("Tallenna valittu maksu"));
    btnOK->OnClick = [this](TComponent*) {
        if (!TakePrice())
            return;
        FPayment->SetInfo(edtPaymentInfo->Text());
        if (FPayment->Ok())
            SetModalResult(mrOk);
    };
    // Escape leaves as the close box does: what the fields already wrote stays,
    // nothing more is paid or cancelled ("Peruuta maksu" cancels the payment).
    SetKeyPreview(true);
    OnKeyDown = [this](TComponent*, Word& Key, TShiftState) {
        if (Key == VK_ESCAPE) {
            Key = 0;
            Close();
        }
    };
}

// A price that is no number (or more than money holds) is not paid: the
// field keeps the text and the focus for the operator to correct, a box says
// why, and OK waits for it.
bool TformSaldoMaksu::TakePrice()
{
    if (FPriceRefusal->Refused())
        return false;
    FPayment->SetPrice(Currency::FromDouble(edtPaymentPrice->Value()));
    return true;
}

void TformSaldoMaksu::Prepare(TResultsClassForestRun& CheckIn)
{
    FPayment = std::make_unique<TSaldoMaksuPayment>(CheckIn);
    FPayment->Open();
    Sync();
}

int TformSaldoMaksu::ShowFor(TResultsClassForestRun& CheckIn)
{
    Prepare(CheckIn);
    const int result = ShowModal();
    // Closed by its close box or Escape: the fields may have changed the
    // payment all the same, so the check-in takes it up as after OK.
    if (!FPayment->Settled)
        CheckIn.AfterBalancePayment();
    return result;
}

void TformSaldoMaksu::Sync()
{
    edtPaymentPrice->SetText(CurrencyText2(FPayment->PriceField));
    edtPaymentInfo->SetText(FPayment->InfoField);
    edtPaymentAddToBalance->SetText(CurrencyText2(FPayment->AddToBalanceField));
    btnPeruutaMaksu->SetEnabled(FPayment->CancelPaymentEnabled);
    rdbgrdPaymentMethods->Invalidate();
}
