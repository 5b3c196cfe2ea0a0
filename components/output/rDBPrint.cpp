/*
 * Runs the print dialog for one data source, such as a grid, dataset or string grid, and drives a
 * TDBPrintRTF engine that fills an RTF report and prints or shows it. The constructor builds the
 * format, range, printer and button areas and routes every control change to rbSelColClick, SetCut
 * or the button handlers. Before each engine call, SyncEngine copies the control values into
 * PrintEng. The first Activate measures the data, then autoformat or SetCut set the row, page and
 * truncation figures. The Loaded flag keeps handlers quiet before that first activation and while
 * SetAutoformat writes the engine's choices back into the boxes.
 */
#include "components/output/rDBPrint.h"

#include "components/base/rEditNum.h"
#include "components/base/rHTMLLabel.h"
#include "components/base/rtool.h"
#include "components/output/TDBPrintRTF.h"
#include "components/output/rDBPrintSetup.h"
#include "components/output/rDBTwinGrid.h"
#include "platform/database/DataSet.h"
#include "platform/print/PrinterSetupDialog.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "resources/ExportTexts.h"
#include "resources/PrintTexts.h"

namespace {

// The dialog handed to ShowModalAndFree in DBPrintInt; ActivePrintForm returns it.
TrDBPrintForm* GPrintForm = nullptr;

}  // namespace

TrDBPrintForm* ActivePrintForm() { return GPrintForm; }

TrDBPrintForm::TrDBPrintForm(TComponent* AOwner) : TrDBSourceDlgForm(AOwner)
{
    SetName(QStringLiteral("rDBPrintForm"));
    SetCaption(prntxt::PrintRtfCaption);
    // the page a help hook (F1) opens for this window
    HelpFile = QStringLiteral("rdbprint.htm");
    SetClientWidth(504);
    SetClientHeight(342);
    Constraints.MinWidth = 480;
    Constraints.MinHeight = 356;
    BuildControls();
    RTFRep = new TRTFReport2(this);
    RTFRep->SetName(QStringLiteral("RTFRep"));
    RTFRep->DefaultCharset = 238;
    // The report's user calculations and info reading are passed on to the engine, which knows the
    // source and the layout.
    RTFRep->OnUserCalc = [this](TComponent* Sender, QString& Calc, bool& Replace) { RTFRepUserCalc(Sender, Calc, Replace); };
    RTFRep->OnReadInfo = [this](TComponent* Sender) { RTFRepReadInfo(Sender); };
    PrintEng = new TDBPrintRTF(this);
    PrinterDlg = new TPrinterSetupDialog(this);
    PrintEng->Report = RTFRep;
    // Each progress step moves the bar and pumps messages, so the dialog stays drawn and a click
    // on btAbort can reach PrintEng->DoAbort while the run is going.
    PrintEng->OnProgressEvent = [this](TComponent*, TExportProgressStage, int Percent, bool, const TRect&, const QString&) {
        PBar->SetPosition(Percent);
        if (Application)
            Application->ProcessMessages();
    };
    StoreControls({"cbPaperType_nostore", "cbPaperOrient_nostore", "cbFont_nostore", "eSep", "chAutoformat", "rbAllCol", "rbSelCol",
                   "chSum", "eCaption"});
    OnShow = [this](TComponent*) { FormShowHandler(); };
    OnClose = [this](TComponent* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    // FormCreate comes last, once every control and component above exists.
    FormCreate(this);
}

TrDBPrintForm::~TrDBPrintForm() { FormDestroy(this); }

void TrDBPrintForm::BuildControls()
{
    PutControl<TLabel>(this, this, "lCaption", 8, 8, 200, 16, prntxt::ReportName);
    eCaption = PutControl<TEdit>(this, this, "eCaption", 8, 26, 488, 23);
    BuildFormatGroup();
    BuildRangeGroup();
    auto* gbPrinter = PutControl<TGroupBox>(this, this, "gbPrinter", 8, 254, 488, 50, prntxt::PrinterGroup);
    cbPrinter = PutControl<TComboBox>(gbPrinter, this, "cbPrinter", 10, 18, 360, 23);
    cbPrinter->SetStyle(csDropDownList);
    FillPrinterList(cbPrinter);
    btPrintSetup = PutControl<TButton>(gbPrinter, this, "btPrintSetup", 378, 17, 100, 25, prntxt::Setup);
    btPrintSetup->OnClick = [this](TComponent* Sender) { btPrintSetupClick(Sender); };
    BuildBottom();
}

void TrDBPrintForm::BuildFormatGroup()
{
    auto* gb = PutControl<TGroupBox>(this, this, "gbFormat", 8, 56, 240, 192, prntxt::FormatOfPrint);
    chAutoformat = PutControl<TCheckBox>(gb, this, "chAutoformat", 10, 20, 220, 20, prntxt::Autoformat);
    chAutoformat->SetChecked(true);
    // Puts a label at the left and a drop-down list at x 120 on the same row, with the given item
    // preselected.
    auto combo = [&](const char* Name, int Y, const QString& Label, const QStringList& Items, int Index) {
        PutControl<TLabel>(gb, this, "", 10, Y + 3, 100, 16, Label);
        auto* c = PutControl<TComboBox>(gb, this, Name, 120, Y, 110, 23);
        c->SetStyle(csDropDownList);
        c->SetItems(Items);
        c->SetItemIndex(Index);
        return c;
    };
    cbPaperType_nostore = combo("cbPaperType_nostore", 44, prntxt::PaperSize, {QStringLiteral("A4"), QStringLiteral("Letter"), QStringLiteral("Legal")}, 0);
    cbPaperOrient_nostore = combo("cbPaperOrient_nostore", 72, prntxt::Orientation, {prntxt::Portrait, prntxt::Landscape}, 0);
    QStringList sizes;
    // Sizes 6 to 12 give seven items, so index 2 preselects size 8; the engine gets the index
    // (FontIndex), not the size.
    for (int s = 6; s <= 12; ++s)
        sizes << QString::number(s);
    cbFont_nostore = combo("cbFont_nostore", 100, prntxt::FontSize, sizes, 2);
    PutControl<TLabel>(gb, this, "lSep", 10, 131, 150, 16, prntxt::SpacesBetween);
    eSep = PutControl<TrEditNum>(gb, this, "eSep", 170, 128, 60, 23);
    // One to five spaces between columns, starting at 2; every change recomputes the layout.
    eSep->MinValue = 1;
    eSep->MaxValue = 5;
    eSep->StepValue = 1;
    eSep->SetAsInteger(2);
    lblCut = PutControl<TLabel>(gb, this, "lblCut", 10, 162, 150, 16, prntxt::Truncation);
    chCut = PutControl<TCheckBox>(gb, this, "chCut", 170, 160, 20, 20);
    // chCut is display only: SetCut ticks it when the engine reports truncation.
    chCut->SetEnabled(false);
    // lblWrap takes the same place as lblCut; FormShowHandler shows exactly one of the two.
    lblWrap = PutControl<TLabel>(gb, this, "lblWrap", 10, 162, 150, 16, prntxt::FieldTextWraps);
    lblWrap->SetVisible(false);
    for (TComboBox* c : {cbPaperType_nostore, cbPaperOrient_nostore})
        c->OnChange = [this](TComponent*) { rbSelColClick(); };
    // Picking a font by hand turns autoformat off before the cut is recomputed.
    cbFont_nostore->OnChange = [this](TComponent* Sender) { cbFont_nostoreClick(Sender); };
    chAutoformat->OnClick = [this](TComponent*) { rbSelColClick(); };
    eSep->OnChange = [this](TComponent*) { rbSelColClick(); };
}

void TrDBPrintForm::BuildRangeGroup()
{
    auto* gb = PutControl<TGroupBox>(this, this, "gbData1", 256, 56, 240, 192, prntxt::RangeOfPrint);
    rbSelCol = PutControl<TRadioButton>(gb, this, "rbSelCol", 10, 20, 220, 20, prntxt::VisibleItems);
    rbSelCol->SetChecked(true);
    rbAllCol = PutControl<TRadioButton>(gb, this, "rbAllCol", 10, 42, 220, 20, prntxt::AllItems);
    btFields = PutControl<TButton>(gb, this, "btFields", 10, 66, 105, 25, exptxt::ColumnSelection);
    btFields->SetHint(exptxt::ColumnSelectionHint);
    btFilter = PutControl<TButton>(gb, this, "btFilter", 123, 66, 105, 25, exptxt::DataSelection);
    btFilter->SetHint(exptxt::DataSelectionHint);
    lblSetDefaultCol = PutControl<TrHTMLLabel>(gb, this, "lblSetDefaultCol", 10, 96, 220, 18);
    lblSetDefaultCol->SetCaption(exptxt::SetDefaultCol);
    chSum = PutControl<TCheckBox>(gb, this, "chSum", 10, 118, 220, 20, prntxt::InsertSum);
    PutControl<TLabel>(gb, this, "lRecT", 10, 144, 150, 16, prntxt::NumberOfRecords);
    lRec = PutControl<TLabel>(gb, this, "lRec", 170, 144, 60, 16, QStringLiteral("?"));
    PutControl<TLabel>(gb, this, "lPagesT", 10, 166, 150, 16, prntxt::NumberOfPages);
    lPages = PutControl<TLabel>(gb, this, "lPages", 170, 166, 60, 16, QStringLiteral("?"));
    // Range and sum choices change the width, so they recompute like the format controls.
    for (TControl* c : std::initializer_list<TControl*>{rbSelCol, rbAllCol, chSum})
        c->OnClick = [this](TComponent*) { rbSelColClick(); };
    btFields->OnClick = [this](TComponent* Sender) { btFieldsClick(Sender); };
    btFilter->OnClick = [this](TComponent* Sender) { btFilterClick(Sender); };
    lblSetDefaultCol->OnAnchorClick = [this](TComponent* Sender, const QString& Anchor) { lblSetDefaultColAnchorClick(Sender, Anchor); };
}

void TrDBPrintForm::BuildBottom()
{
    // The buttons go on sheet p0, the sheet BuildBusyBar returns next to the busy widgets.
    TTabSheet* p0 = BuildBusyBar(308, pc, lInfo, PBar, btAbort);
    btAbort->OnClick = [this](TComponent* Sender) { btAbortClick(Sender); };
    btPrint = PutControl<TButton>(p0, this, "btPrint", 204, 2, 88, 25, prntxt::Print);
    btPrint->OnClick = [this](TComponent* Sender) { btPrintClick(Sender); };
    btShow = PutControl<TButton>(p0, this, "btShow", 298, 2, 88, 25, prntxt::ShowDoc);
    // Enter shows the document; Escape closes the dialog with mrCancel.
    btShow->SetDefault(true);
    btShow->OnClick = [this](TComponent* Sender) { btShowClick(Sender); };
    btCancel = PutControl<TButton>(p0, this, "btCancel", 392, 2, 88, 25, prntxt::Close);
    btCancel->SetCancel(true);
    btCancel->SetModalResult(mrCancel);
}

// Called before the dialog is shown; the caption is kept until the first Activate puts it into
// eCaption.
void TrDBPrintForm::Prepare(TSourceType AType, TComponent* ASource, TDataSet* AData, bool Fields, bool Filter, const QString& Caption)
{
    RepCapt = Caption;
    btFilter->SetEnabled(Filter);
    btFields->SetEnabled(Fields);
    SetSource(AType, ASource, AData);
    StoreDatasetFields();
}

void TrDBPrintForm::FormShowHandler()
{
    FormShow(this);
    // Tables (grid, dataset, string grid) can be cut and summed; other kinds wrap their field text
    // instead.
    const bool table = SourceType == stGrid || SourceType == stDataset || SourceType == stStringGrid;
    lblCut->SetVisible(table);
    chCut->SetVisible(table);
    lblWrap->SetVisible(!table);
    rbSelCol->SetVisible(SourceType != stStringGrid);
    rbAllCol->SetVisible(SourceType != stStringGrid);
    chSum->SetVisible(table);
    btFilter->SetVisible(SourceType == stGrid || SourceType == stDataset);
    btFields->SetVisible(SourceType == stGrid || SourceType == stDataset);
    lblSetDefaultCol->SetVisible(SourceType == stGrid);
}

void TrDBPrintForm::Activate()
{
    TrDBSourceDlgForm::Activate();
    // Everything below runs once, on the first activation only.
    if (Loaded)
        return;
    FormActivate(this);
    // The dialog is painted before the measuring pass, which may take a while.
    Repaint();
    Loaded = true;
    if (!RepCapt.isEmpty())
        eCaption->SetText(RepCapt);
    AnalyzeData();
    rbSelColClick();
}

void TrDBPrintForm::ShowBusy(bool Busy, const QString& Info)
{
    lInfo->SetCaption(Info);
    PBar->SetPosition(0);
    ShowBusyBar(Busy);
}

void TrDBPrintForm::SyncEngine()
{
    // std::max turns an unselected box (-1) into index 0, so the engine never gets a negative
    // paper, orientation or font.
    PrintEng->Sep = eSep->AsInteger();
    PrintEng->Sum = chSum->Checked();
    // a string grid prints every column: the range choice is not offered for it
    PrintEng->ExportOnlyVisibleFields = rbSelCol->Checked() && SourceType != stStringGrid;
    PrintEng->Paper = std::max(0, cbPaperType_nostore->ItemIndex());
    PrintEng->Orientation = std::max(0, cbPaperOrient_nostore->ItemIndex());
    PrintEng->FontIndex = std::max(0, cbFont_nostore->ItemIndex());
    PrintEng->Caption = eCaption->Text();
}

void TrDBPrintForm::AnalyzeData()
{
    ShowBusy(true, prntxt::Checking + prntxt::OfData);
    SyncEngine();
    PrintEng->Measure(SourceType, RunSource());
    ShowBusy(false, QString());
}

void TrDBPrintForm::rbSelColClick()
{
    // Ignored before the first Activate and while SetAutoformat writes back.
    if (!Loaded)
        return;
    if (chAutoformat->Checked())
        SetAutoformat();
    else
        SetCut();
}

void TrDBPrintForm::btFieldsClick(TComponent*)
{
    // The column choice changes what is measured, so measuring comes before the layout is redone.
    RunColumnChoice();
    AnalyzeData();
    // other columns may want another font or orientation, and cut differently
    rbSelColClick();
}

void TrDBPrintForm::btFilterClick(TComponent*)
{
    // A filter changes only which rows print, not their width, so the layout stays and only the
    // counts are redone.
    RunFilterChoice();
    SetCut();
}

void TrDBPrintForm::lblSetDefaultColAnchorClick(TComponent*, const QString&)
{
    // The grid's default columns are restored, measured again and laid out by autoformat, whatever
    // the checkbox says.
    AssignGridProps();
    AnalyzeData();
    SetAutoformat();
}

void TrDBPrintForm::btPrintClick(TComponent*) { RunExport(aaPrint); }

void TrDBPrintForm::btShowClick(TComponent*) { RunExport(aaShow); }

void TrDBPrintForm::btPrintSetupClick(TComponent*) { PrinterSetup(PrinterDlg, cbPrinter); }

void TrDBPrintForm::btAbortClick(TComponent*) { PrintEng->DoAbort(); }

void TrDBPrintForm::RTFRepUserCalc(TComponent*, QString& Calc, bool& Replace) { PrintEng->UserCalc(Calc, Replace); }

void TrDBPrintForm::RTFRepReadInfo(TComponent*)
{
    PrintEng->PrinterName = ChosenPrinter(cbPrinter);
    PrintEng->ReadInfo(*RTFRep);
}

void TrDBPrintForm::cbFont_nostoreClick(TComponent*)
{
    if (!Loaded)
        return;
    chAutoformat->SetChecked(false);
    SetCut();
}

void TrDBPrintForm::SetAutoformat()
{
    SyncEngine();
    PrintEng->SetAutoformat();
    // the engine's choice goes back into the boxes without their click handlers
    Loaded = false;
    cbPaperOrient_nostore->SetItemIndex(PrintEng->Orientation);
    cbFont_nostore->SetItemIndex(PrintEng->FontIndex);
    Loaded = true;
    SetCut();
}

void TrDBPrintForm::SetCut()
{
    SyncEngine();
    // The count comes from the synced engine, so lRec, lPages and chCut all match the current
    // settings; PagesFor turns the row count into pages.
    const int n = PrintEng->CountRows(SourceType, RunSource());
    lRec->SetCaption(QString::number(n));
    lPages->SetCaption(QString::number(PrintEng->PagesFor(n)));
    chCut->SetChecked(PrintEng->Cut());
}

void TrDBPrintForm::RunExport(TActionAfter After)
{
    SyncEngine();
    PrintEng->ActionAfter = After;
    // Autoformat is off for the run itself; any automatic layout was already applied to the boxes
    // by SetAutoformat and copied in by SyncEngine.
    PrintEng->Autoformat = false;
    // The printer is read at run time, so a change in the combo after the dialog opened still
    // counts.
    PrintEng->PrinterName = ChosenPrinter(cbPrinter);
    ShowBusy(true, prntxt::CreatingReport);
    PrintEng->ExecuteSource(SourceType, RunSource());
    ShowBusy(false, QString());
}

QString TrDBPrintForm::OutputFile() const
{
    return PrintEng->OutputFile();
}

void DBPrintInt(TSourceType SourceType, TComponent* Source, bool Fields, bool Filter, const QString& Caption)
{
    TDataSet* data = nullptr;
    // With no dataset resolved from the source, no dialog is created.
    if (!ResolveSourceDataSet(SourceType, Source, data))
        return;
    // Prepare runs on the new form before it is shown modally.
    ShowModalAndFree(new TrDBPrintForm(GetActiveOwner()), GPrintForm,
                     [&](TrDBPrintForm* F) { F->Prepare(SourceType, Source, data, Fields, Filter, Caption); });
}

void DBPrint(TCustomDBGrid* Grid, bool Fields, bool Filter, const QString& Caption)
{
    // A grid is the stGrid source kind.
    DBPrintInt(stGrid, Grid, Fields, Filter, Caption);
}
