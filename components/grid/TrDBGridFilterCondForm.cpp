/*
 * Builds the one-condition dialog in code and turns its inputs into a filter condition. InitCond
 * picks the page from the field's type and resets the signs. RefAll and RefreshOk keep the second
 * value inputs and the Ok button in step with the chosen sign. Ok runs btOkClick, which writes
 * FilterString, and only then closes with mrOk. LoadInputs and StoreInputs carry the inputs from
 * one run to the next through a TFilterCondInputs that the caller keeps.
 */
#include "components/grid/TrDBGridFilterCondForm.h"

#include "components/base/rEditNum.h"
#include "platform/ui/PlaceControl.h"
#include "components/grid/TPropSaveMain.h"
#include "components/grid/TrDBGridFilterForm.h"
#include "components/grid/TrDBGridFilterGlyphs.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rdbtool.h"
#include "platform/database/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "resources/GridFilterTexts.h"

namespace {

// Indexed by the row of the number page's sign list. Row 6, past the end of this list, is the
// range with two values and is built apart in btOkClick.
const QStringList NumCond = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"), QStringLiteral(">="),
                             QStringLiteral("<"), QStringLiteral("<=")};
// Only rows 0 and 1 of the text page are plain operators. Rows 2 and 3 put the wildcard after the
// value, or on both sides of it, and use the like operator.
const QStringList TextCond = {QStringLiteral("="), QStringLiteral("<>")};
// Row 3 of the date page, past the end of this list, is the period between two dates.
const QStringList DateCond = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">")};

double NumberOf(const TrEditNum* E)
{
    // An unreadable text gives 0. RefreshOk keeps Ok disabled in that case, so btOkClick only
    // reads numbers that parsed.
    double v = 0;
    TrEditNum::ReadNumber(E->Text(), v);
    return v;
}

// A text the number reader takes ("-" or "1e" alone is none, and would be read as 0).
bool IsNumber(const TrEditNum* E)
{
    double v = 0;
    return TrEditNum::ReadNumber(E->Text(), v);
}

}  // namespace

TrDBGridFilterCondForm::TrDBGridFilterCondForm(TComponent* AOwner) : TrDlgBaseForm(AOwner)
{
    SetName(QStringLiteral("TrDBGridFilterCondForm"));
    // Opened beside its funnel list, it keeps no place of its own between
    // runs; its inputs are kept per field by the funnel list.
    if (TPropSaveMain* saver = DlgPropSave) {
        saver->FormSavePos = false;
        saver->PropSaveEvents = pseNone;
    }
    SetClientWidth(355);
    SetClientHeight(196);
    pc = PlaceControl<TPageControl>(this, this, 0, 0, 355, 155);
    pc->SetAlign(alClient);
    // Builds one page with a hidden tab: the sign list on the left, filled with Signs, and the
    // value caption beside it. The caller places the value inputs, and only InitCond switches
    // pages.
    auto page = [this](const QStringList& Signs, TListBox*& List) {
        auto* ts = new TTabSheet(this);
        ts->SetPageControl(pc);
        ts->SetTabVisible(false);
        PlaceControl<TLabel>(ts, this, 8, 6, 150, 16, gridfiltxt::TypeOfComparison);
        List = PlaceControl<TListBox>(ts, this, 8, 24, 150, 124);
        List->SetItems(Signs);
        PlaceControl<TLabel>(ts, this, 170, 6, 170, 16, gridfiltxt::Value);
        return ts;
    };
    tsNum = page(gridfiltxt::NumSigns, lbSignNum_nostore);
    eValNum1 = PlaceControl<TrEditNum>(tsNum, this, 170, 24, 170, 23);
    lNum2 = PlaceControl<TLabel>(tsNum, this, 170, 54, 170, 16, gridfiltxt::Value);
    eValNum2 = PlaceControl<TrEditNum>(tsNum, this, 170, 72, 170, 23);
    // Each number edit checks Ok again on every change, so a half-typed number disables Ok at
    // once.
    for (TrEditNum* e : {eValNum1, eValNum2}) {
        e->Style = enFloat;
        e->StepValue = 1;
        e->OnChange = [this](TComponent*) { RefreshOk(); };
    }
    // On the number and date pages, choosing a sign also shows or hides the second value. The text
    // page only checks Ok again.
    lbSignNum_nostore->OnClick = [this](TComponent*) { RefAll(); };
    tsText = page(gridfiltxt::TextSigns, lbSignText_nostore);
    cbValText1_nostore = PlaceControl<TComboBox>(tsText, this, 170, 24, 170, 23);
    cbValText1_nostore->OnChange = [this](TComponent*) { RefreshOk(); };
    lbSignText_nostore->OnClick = [this](TComponent*) { RefreshOk(); };
    tsDate = page(gridfiltxt::DateSigns, lbSignDate_nostore);
    eValDate1 = PlaceControl<TDateTimePicker>(tsDate, this, 170, 24, 170, 23);
    lDate2 = PlaceControl<TLabel>(tsDate, this, 170, 54, 170, 16, gridfiltxt::Value);
    eValDate2 = PlaceControl<TDateTimePicker>(tsDate, this, 170, 72, 170, 23);
    lbSignDate_nostore->OnClick = [this](TComponent*) { RefAll(); };
    ToolBarPeriod = PlaceControl<TToolBar>(tsDate, this, 170, 104, 170, 24);
    ToolBarPeriod->SetAlign(alNone);
    ToolBarPeriod->SetBounds(170, 104, 170, 24);
    ToolBarPeriod->SetShowCaptions(true);
    ToolBarPeriod->List = true;
    ToolBarPeriod->SetButtonWidth(120);
    ToolBarPeriod->Images = MakePeriodImages(this);
    btPeriod = new TToolButton(this);
    btPeriod->SetParent(ToolBarPeriod);
    btPeriod->SetStyle(tbsDropDown);
    btPeriod->SetCaption(gridfiltxt::SetPeriod);
    btPeriod->SetImageIndex(PeriodImageIndex);
    // A period picked from the menu fills both dates, counted from the day of the pick.
    pmPeriod = BuildFilterPeriodMenu(this, gridfiltxt::OtherPeriod,
                                     [this](TFilterPeriodKind Kind, int N) { SetPeriod(Kind, N, QDate::currentDate()); });
    btPeriod->DropdownMenu = pmPeriod;
    ToolBarPeriod->SetButtonWidth(130);
    // The period bar keeps its size when the window is laid out at its
    // creation, so its button takes its width (caption and picture) then.
    OnCreate = [this, created = OnCreate](TComponent* S) {
        // Any OnCreate handler that was set before is kept and runs first.
        if (created)
            created(S);
        ToolBarPeriod->Realign();
    };
    // Both dates start at today, so the date page always has two dates to build from.
    const TDateTime today = QDateToDateTime(QDate::currentDate());
    eValDate1->SetDate(today);
    eValDate2->SetDate(today);
    // With no modal result of its own, the click builds FilterString before the form closes. mrOk
    // is set only after btOkClick has returned.
    btOk->SetModalResult(mrNone);
    btOk->OnClick = [this](TComponent*) {
        btOkClick();
        SetModalResult(mrOk);
    };
}

void TrDBGridFilterCondForm::InitCond(TDBGrid* DBGrid, TField* DisplayField)
{
    Gr = dynamic_cast<TrDBGrid*>(DBGrid);
    Fld = DisplayField;
    SetCaption(Fld ? Fld->DisplayLabel() : QString());
    FilterString.clear();
    for (TListBox* l : {lbSignNum_nostore, lbSignText_nostore, lbSignDate_nostore})
        l->SetItemIndex(0);
    // Dates are tested first. A null field, or one that is neither a date nor a number, gets the
    // text page.
    if (Fld && IsDateTimeField(Fld))
        pc->SetActivePage(tsDate);
    else if (dynamic_cast<TNumericField*>(Fld))
        pc->SetActivePage(tsNum);
    else
        pc->SetActivePage(tsText);
    RefAll();
}

void TrDBGridFilterCondForm::DoShow()
{
    TrDlgBaseForm::DoShow();
    RefAll();
    // The focus goes to the first value input of the page InitCond chose. CanFocus guards against
    // a control that can't take the focus yet.
    TWinControl* first = pc->ActivePage() == tsNum    ? static_cast<TWinControl*>(eValNum1)
                         : pc->ActivePage() == tsDate ? static_cast<TWinControl*>(eValDate1)
                                                      : static_cast<TWinControl*>(cbValText1_nostore);
    if (first->CanFocus())
        first->SetFocus();
}

void TrDBGridFilterCondForm::RefAll()
{
    // Row 6 of the number signs and row 3 of the date signs take a second value. For the dates,
    // the period menu comes with it.
    const bool between = lbSignNum_nostore->ItemIndex() == 6;
    eValNum2->SetVisible(between);
    lNum2->SetVisible(between);
    const bool period = lbSignDate_nostore->ItemIndex() == 3;
    eValDate2->SetVisible(period);
    lDate2->SetVisible(period);
    ToolBarPeriod->SetVisible(period);
    RefreshOk();
}

void TrDBGridFilterCondForm::RefreshOk()
{
    // The date page always allows Ok, since its pickers always hold a date.
    bool ok = true;
    if (pc->ActivePage() == tsNum)
        ok = IsNumber(eValNum1) && (!eValNum2->Visible() || IsNumber(eValNum2));
    else if (pc->ActivePage() == tsText) {
        const int sign = lbSignText_nostore->ItemIndex();
        // An empty text is refused only for rows 2 and 3, where the pattern would be the wildcard
        // alone. For = and <> the empty text is compared as it is.
        ok = !((sign == 2 || sign == 3) && cbValText1_nostore->Text().isEmpty());
    }
    btOk->SetEnabled(ok);
}

void TrDBGridFilterCondForm::btOkClick()
{
    // Without a field, FilterString stays as InitCond left it: empty.
    if (!Fld)
        return;
    const QString q = GetQuotedFieldName(Fld->FieldName());
    if (pc->ActivePage() == tsNum) {
        // No selected row (-1) counts as row 0. The text and date pages do the same below.
        const int sign = std::max(0, lbSignNum_nostore->ItemIndex());
        const QString v1 = GetNumericFieldFilterValue(NumberOf(eValNum1));
        FilterString = sign == 6 ? MakeFilterBetweenCond(q, v1, GetNumericFieldFilterValue(NumberOf(eValNum2)), QString())
                                 : MakeFilterCond(q, NumCond[sign], v1, QString());
    } else if (pc->ActivePage() == tsText) {
        const int sign = std::max(0, lbSignText_nostore->ItemIndex());
        QString v = cbValText1_nostore->Text();
        // A plain data grid has no filter options: its dataset's wildcard and operator.
        const QString w = Gr ? QString(Gr->OptionsEx2().Filters.GetTextFilterLikeChar())
                             : QString(GetFilterWildCardChar(Fld->DataSet(), false));
        QString op = Gr ? Gr->OptionsEx2().Filters.GetTextFilterLikeOperator() : GetFilterLikeOperator(Fld->DataSet(), false);
        QString field = q;
        if (sign == 2)
            v = v + w;
        else if (sign == 3)
            v = w + v + w;
        else
            op = TextCond[sign];
        // For a memo field of a client dataset the operator is LIKE whatever the sign, and row 1
        // puts NOT before the field name instead of using <>.
        if (IsMemoField(Fld) && IsClientDataset(Fld->DataSet())) {
            if (sign == 1)
                field = QStringLiteral("NOT ") + q;
            op = QStringLiteral("LIKE");
        }
        // Text values are quoted with a single quote.
        FilterString = MakeFilterCond(field, op, FilterQuotedValue(v, QStringLiteral("'")), QStringLiteral("'"));
    } else {
        const int sign = std::max(0, lbSignDate_nostore->ItemIndex());
        const QString d1 = GetDateFieldFilterValue(DateOf(eValDate1->Date()));
        // Dates are written in the filter's date form and quoted. Row 3 gives the range from the
        // first picker's date to the second's.
        FilterString = sign == 3 ? MakeFilterBetweenCond(q, d1, GetDateFieldFilterValue(DateOf(eValDate2->Date())), QStringLiteral("'"))
                                 : MakeFilterCond(q, DateCond[sign], d1, QStringLiteral("'"));
    }
}

void TrDBGridFilterCondForm::SetPeriod(TFilterPeriodKind Kind, int N, const QDate& Today)
{
    // Today is a parameter, so a period can be counted from any day. The menu passes the current
    // date.
    const auto [from, to] = FilterPeriod(Kind, N, Today);
    eValDate1->SetDate(QDateToDateTime(from));
    eValDate2->SetDate(QDateToDateTime(to));
}

void TrDBGridFilterCondForm::LoadInputs(const TFilterCondInputs& In)
{
    // A negative page means nothing was stored for the field yet, so the dialog keeps the state
    // InitCond gave it.
    if (In.Page < 0)
        return;
    TListBox* signs = pc->ActivePage() == tsNum ? lbSignNum_nostore : pc->ActivePage() == tsDate ? lbSignDate_nostore : lbSignText_nostore;
    // The sign is restored only when the stored page is the one InitCond chose now and the row
    // exists, since a row of another page would be another comparison.
    if (In.Page == pc->ActivePageIndex() && In.Sign < signs->Count())
        signs->SetItemIndex(In.Sign);
    cbValText1_nostore->SetText(In.Text);
    eValNum1->SetText(In.Num1);
    eValNum2->SetText(In.Num2);
    // A zero first date is read as none stored, and both pickers stay at today.
    if (In.Date1 != 0) {
        eValDate1->SetDate(In.Date1);
        eValDate2->SetDate(In.Date2);
    }
    // RefAll shows the second inputs for the restored sign and checks Ok again.
    RefAll();
}

void TrDBGridFilterCondForm::StoreInputs(TFilterCondInputs& Out) const
{
    // The inputs of every page are kept, but the sign only for the active page. LoadInputs
    // restores the sign only on that same page.
    Out.Page = pc->ActivePageIndex();
    const TListBox* signs = pc->ActivePage() == tsNum ? lbSignNum_nostore : pc->ActivePage() == tsDate ? lbSignDate_nostore : lbSignText_nostore;
    Out.Sign = signs->ItemIndex();
    Out.Text = cbValText1_nostore->Text();
    Out.Num1 = eValNum1->Text();
    Out.Num2 = eValNum2->Text();
    Out.Date1 = eValDate1->Date();
    Out.Date2 = eValDate2->Date();
}
