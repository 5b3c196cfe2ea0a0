/*
 * Builds and runs the direct-print dialog. The constructor lays out the controls, wires their
 * handlers and names the controls the settings store keeps; the first activation then copies the
 * restored line height and margins into the shared ParioCompConfig.rDBPrintDirectCfg and makes the
 * first page estimate. Every choice that can change the layout ends in SetNumPages, which copies
 * the controls into PrintEng through SyncEngine and asks the engine for lines per page and the row
 * count. RunPrint does the same sync before a run on the printer, into a PDF file the user names,
 * or into preview pages that ShowPreview hands to the preview window. The remaining members only
 * forward the page engine's calls to PrintEng.
 */
#include "components/output/rDBPrintDirect.h"

#include "components/base/rEditNum.h"
#include "components/base/rHTMLLabel.h"
#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "components/grid/TPropSaveFile.h"
#include "components/grid/TPropSaveMain.h"
#include "components/output/TDBPrintDirect.h"
#include "components/output/rDBPrintDirectPreview.h"
#include "components/output/rDBPrintSetup.h"
#include "components/output/rDBTwinGrid.h"
#include "platform/database/DataSet.h"
#include "platform/print/PrintDocument.h"
#include "platform/print/PrinterSetupDialog.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeViews.h"
#include "resources/ExportTexts.h"
#include "resources/PrintTexts.h"

#include <QDir>

namespace {

// Starts as nullptr; DBPrintDirectInt passes it to ShowModalAndFree together with the new dialog,
// and ActivePrintDirectForm returns it.
TrDBPrintDirectForm* GPrintDirectForm = nullptr;

}  // namespace

TrDBPrintDirectForm* ActivePrintDirectForm() { return GPrintDirectForm; }

double LineSpaceRatioOf(const QString& Item)
{
    QString t = Item.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return (ok ? v : 1.0) - 1.0;
}

TrDBPrintDirectForm::TrDBPrintDirectForm(TComponent* AOwner) : TrDBSourceDlgForm(AOwner)
{
    SetName(QStringLiteral("rDBPrintDirectForm"));
    SetCaption(prntxt::PrintDirectCaption);
    // the page a help hook (F1) opens for this window
    HelpFile = QStringLiteral("rdbprintdirect.htm");
    SetClientWidth(502);
    SetClientHeight(411);
    Constraints.MinWidth = 508;
    Constraints.MinHeight = 440;
    // The engine is created before the font dialog because the engine's FontName seeds the
    // dialog's font; size 8 matches the fallback in cbFont_nostoreChange.
    PrintEng = new TDBPrintDirect(this);
    PrinterDlg = new TPrinterSetupDialog(this);
    FontDlg = new TFontDialog(this);
    FontDlg->Font.SetName(PrintEng->FontName);
    FontDlg->Font.SetSize(8);
    BuildControls();
    // Set after BuildControls, because PBar exists only from then on; ProcessMessages lets a click
    // on Abort reach btAbortClick while a run is still drawing.
    PrintEng->OnProgressEvent = [this](TComponent*, TExportProgressStage, int Percent, bool, const TRect&, const QString&) {
        PBar->SetPosition(Percent);
        if (Application)
            Application->ProcessMessages();
    };
    // The font is not among these names: it is kept through the read and save handlers below,
    // because it belongs to FontDlg rather than to a control.
    StoreControls({"cbLineSpace_nostore", "cbPaperOrient_nostore", "eCaption", "ePageHMargin", "ePageVMargin", "chPrintFooter",
                   "chPrintImg", "chPrintRecCount", "chSum", "chTrimCol", "chUseColors", "rbAllCol", "rbSelCol", "chPrintGrid"});
    rDlgPropSave->OnReadProperties = [this](TPropSaveFile* F, const QString& Key) { rDlgPropSaveReadProperties(F, Key); };
    rDlgPropSave->OnSaveProperties = [this](TPropSaveFile* F, const QString& Key) { rDlgPropSaveSaveProperties(F, Key); };
    OnShow = [this](TComponent* Sender) { FormShow(Sender); };
    OnClose = [this](TComponent* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    // Runs last because it fills cbPrinter and sets pc and lInfo, which BuildControls creates.
    FormCreate(this);
}

void TrDBPrintDirectForm::FormCreate(TComponent* Sender)
{
    TrDBSourceDlgForm::FormCreate(Sender);
    // While Loaded is false the change handlers skip the page estimate; it turns true at the first
    // activation.
    Loaded = false;
    IsPreview = false;
    FillPrinterList(cbPrinter);
    pc->SetActivePageIndex(0);
    ClearPreviewList();
    lInfo->SetCaption(prntxt::CreatingReport);
}

TrDBPrintDirectForm::~TrDBPrintDirectForm() { FormDestroy(this); }

void TrDBPrintDirectForm::FormDestroy(TComponent* Sender)
{
    ClearPreviewList();
    TrDBSourceDlgForm::FormDestroy(Sender);
}

// The engine hands its pages over and the returned list is discarded at once, so the engine is
// left with none.
void TrDBPrintDirectForm::ClearPreviewList() { PrintEng->TakePreviewPages(); }

void TrDBPrintDirectForm::BuildControls()
{
    PutControl<TLabel>(this, this, "lCaption", 8, 8, 200, 16, prntxt::ReportName);
    eCaption = PutControl<TEdit>(this, this, "eCaption", 8, 26, 486, 23);
    BuildFormatGroup();
    BuildRangeGroup();
    BuildMarginsAndPrinter();
    BuildBottom();
}

void TrDBPrintDirectForm::BuildFormatGroup()
{
    auto* gb = gbFormat = PutControl<TGroupBox>(this, this, "gbFormat", 8, 56, 240, 236, prntxt::FormatOfPrint);
    PutControl<TLabel>(gb, this, "lFontT", 10, 22, 40, 16, prntxt::Font);
    lblFont = PutControl<TLabel>(gb, this, "lblFont", 52, 22, 100, 16);
    btFont = PutControl<TrHTMLLabel>(gb, this, "btFont", 156, 22, 80, 16);
    btFont->SetCaption(prntxt::ChangeFont);
    // btFont is an HTML label, so a click on its link, not a button click, opens the font dialog.
    btFont->OnAnchorClick = [this](TComponent* Sender, const QString&) { btFontClick(Sender); };
    PutControl<TLabel>(gb, this, "lFontSize", 10, 48, 100, 16, prntxt::FontSize);
    cbFont_nostore = PutControl<TComboBox>(gb, this, "cbFont_nostore", 120, 45, 110, 23);
    // Any text in the box, listed or not, is parsed by cbFont_nostoreChange.
    cbFont_nostore->SetItems({QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"),
                              QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                              QStringLiteral("20"), QStringLiteral("22")});
    cbFont_nostore->OnChange = [this](TComponent* Sender) { cbFont_nostoreChange(Sender); };
    PutControl<TLabel>(gb, this, "lOrient", 10, 76, 100, 16, prntxt::Orientation);
    cbPaperOrient_nostore = PutControl<TComboBox>(gb, this, "cbPaperOrient_nostore", 120, 73, 110, 23);
    cbPaperOrient_nostore->SetStyle(csDropDownList);
    cbPaperOrient_nostore->SetItems({prntxt::Portrait, prntxt::Landscape});
    cbPaperOrient_nostore->SetItemIndex(0);
    // The orientation shares rbSelColClick, which only renews the page estimate once the dialog is
    // loaded.
    cbPaperOrient_nostore->OnChange = [this](TComponent* Sender) { rbSelColClick(Sender); };
    chTrimCol = PutControl<TCheckBox>(gb, this, "chTrimCol", 10, 102, 220, 20, prntxt::FitColumns);
    chUseColors = PutControl<TCheckBox>(gb, this, "chUseColors", 10, 124, 220, 20, prntxt::UseColors);
    chPrintImg = PutControl<TCheckBox>(gb, this, "chPrintImg", 10, 146, 220, 20, prntxt::PrintPictures);
    chPrintGrid = PutControl<TCheckBox>(gb, this, "chPrintGrid", 10, 168, 220, 20, prntxt::PrintGrid);
    chPrintFooter = PutControl<TCheckBox>(gb, this, "chPrintFooter", 10, 190, 220, 20, prntxt::PrintPageNumber);
    chPrintRecCount = PutControl<TCheckBox>(gb, this, "chPrintRecCount", 10, 212, 220, 20, prntxt::PrintRecordsCount);
}

void TrDBPrintDirectForm::BuildRangeGroup()
{
    auto* gb = gbData1 = PutControl<TGroupBox>(this, this, "gbData1", 256, 56, 238, 186, prntxt::RangeOfPrint);
    rbSelCol = PutControl<TRadioButton>(gb, this, "rbSelCol", 10, 20, 220, 20, prntxt::VisibleItems);
    rbSelCol->SetChecked(true);
    rbAllCol = PutControl<TRadioButton>(gb, this, "rbAllCol", 10, 42, 220, 20, prntxt::AllItems);
    // Both radio buttons share one handler: a range change only renews the page estimate.
    for (TRadioButton* r : {rbSelCol, rbAllCol})
        r->OnClick = [this](TComponent* Sender) { rbSelColClick(Sender); };
    btFields = PutControl<TButton>(gb, this, "btFields", 10, 66, 105, 25, exptxt::ColumnSelection);
    btFields->SetHint(exptxt::ColumnSelectionHint);
    btFields->OnClick = [this](TComponent* Sender) { btFieldsClick(Sender); };
    btFilter = PutControl<TButton>(gb, this, "btFilter", 123, 66, 105, 25, exptxt::DataSelection);
    btFilter->SetHint(exptxt::DataSelectionHint);
    btFilter->OnClick = [this](TComponent* Sender) { btFilterClick(Sender); };
    lblSetDefaultCol = PutControl<TrHTMLLabel>(gb, this, "lblSetDefaultCol", 10, 96, 220, 18);
    lblSetDefaultCol->SetCaption(exptxt::SetDefaultCol);
    lblSetDefaultCol->OnAnchorClick = [this](TComponent* Sender, const QString& Anchor) { lblSetDefaultColAnchorClick(Sender, Anchor); };
    chSum = PutControl<TCheckBox>(gb, this, "chSum", 10, 118, 220, 20, prntxt::InsertSum);
    PutControl<TLabel>(gb, this, "lRecT", 10, 142, 150, 16, prntxt::NumberOfRecords);
    // Both counts show "?" until SetNumPages fills them.
    lRec1 = PutControl<TLabel>(gb, this, "lRec1", 170, 142, 60, 16, QStringLiteral("?"));
    PutControl<TLabel>(gb, this, "lPagesT", 10, 162, 150, 16, prntxt::NumberOfPages);
    lPages1 = PutControl<TLabel>(gb, this, "lPages1", 170, 162, 60, 16, QStringLiteral("?"));
}

void TrDBPrintDirectForm::BuildMarginsAndPrinter()
{
    // The margin editors start from the shared configuration, which keeps the margins of earlier
    // direct prints.
    const TrDBPrintDirectCfg& cfg = ParioCompConfig.rDBPrintDirectCfg;
    auto* gb = GroupBox2 = PutControl<TGroupBox>(this, this, "GroupBox2", 256, 246, 238, 100, prntxt::Borders);
    // Each margin gets a label and a number editor limited to 1..100 mm in steps of 5.
    auto margin = [&](const char* Name, int Y, const QString& Label, int Value) {
        PutControl<TLabel>(gb, this, "", 10, Y + 3, 100, 16, Label);
        auto* e = PutControl<TrEditNum>(gb, this, Name, 130, Y, 60, 23);
        e->MinValue = 1;
        e->MaxValue = 100;
        e->StepValue = 5;
        e->SetAsInteger(Value);
        return e;
    };
    ePageHMargin = margin("ePageHMargin", 18, prntxt::Horizontal, cfg.HMarginMM);
    ePageVMargin = margin("ePageVMargin", 44, prntxt::Vertical, cfg.VMarginMM);
    // The change handlers are attached after margin() has set the starting values, so setting
    // those values writes nothing back.
    ePageHMargin->OnChange = [this](TComponent* Sender) { ePageHMarginChange(Sender); };
    ePageVMargin->OnChange = [this](TComponent* Sender) { ePageVMarginChange(Sender); };
    PutControl<TLabel>(gb, this, "", 10, 73, 100, 16, prntxt::LineHeight);
    cbLineSpace_nostore = PutControl<TComboBox>(gb, this, "cbLineSpace_nostore", 130, 70, 60, 23);
    cbLineSpace_nostore->SetStyle(csDropDownList);
    cbLineSpace_nostore->SetItems({QStringLiteral("1"), QStringLiteral("1,1"), QStringLiteral("1,2"), QStringLiteral("1,3"),
                                   QStringLiteral("1,4"), QStringLiteral("1,5"), QStringLiteral("1,7"), QStringLiteral("2")});
    // Item 2 is "1,2", which LineSpaceRatioOf turns into 0.2.
    cbLineSpace_nostore->SetItemIndex(2);
    cbLineSpace_nostore->OnSelect = [this](TComponent* Sender) { cbLineSpace_nostoreClick(Sender); };

    auto* gp = GroupBox1 = PutControl<TGroupBox>(this, this, "GroupBox1", 8, 296, 240, 76, prntxt::PrinterGroup);
    cbPrinter = PutControl<TComboBox>(gp, this, "cbPrinter", 10, 18, 220, 23);
    cbPrinter->SetStyle(csDropDownList);
    cbPrinter->OnChange = [this](TComponent* Sender) { cbPrinterClick(Sender); };
    btPrintSetup = PutControl<TButton>(gp, this, "btPrintSetup", 10, 45, 100, 25, prntxt::Setup);
    btPrintSetup->OnClick = [this](TComponent* Sender) { btPrintSetupClick(Sender); };
}

void TrDBPrintDirectForm::BuildBottom()
{
    // BuildBusyBar makes pc with the progress bar and Abort; the action buttons go on its first
    // page, the one FormCreate shows.
    TTabSheet* p0 = BuildBusyBar(376, pc, lInfo, PBar, btAbort);
    btAbort->OnClick = [this](TComponent* Sender) { btAbortClick(Sender); };
    btPrint = PutControl<TButton>(p0, this, "btPrint", 202, 2, 88, 25, prntxt::Print);
    btPrint->OnClick = [this](TComponent* Sender) { btPrintClick(Sender); };
    btPreview = PutControl<TButton>(p0, this, "btPreview", 296, 2, 88, 25, prntxt::Preview);
    // Enter starts the preview; Escape or Close ends the modal dialog with mrCancel.
    btPreview->SetDefault(true);
    btPreview->OnClick = [this](TComponent* Sender) { btPreviewClick(Sender); };
    btCancel = PutControl<TButton>(p0, this, "btCancel", 390, 2, 88, 25, prntxt::Close);
    btCancel->SetCancel(true);
    btCancel->SetModalResult(mrCancel);
}

void TrDBPrintDirectForm::Prepare(TSourceType AType, TComponent* ASource, TDataSet* AData, bool Fields, bool Filter,
                                  const QString& Caption)
{
    // Kept for the first activation, which writes it into eCaption only when it is not empty.
    RepCapt = Caption;
    btFilter->SetEnabled(Filter);
    btFields->SetEnabled(Fields);
    SetSource(AType, ASource, AData);
    StoreDatasetFields();
    // For a tree view the print font starts as the tree view's own font.
    if (AType == stTreeView && TreeView)
        FontDlg->Font.Assign(*TreeView->Font());
}

void TrDBPrintDirectForm::FormShow(TComponent* Sender)
{
    TrDBSourceDlgForm::FormShow(Sender);
    // Only the table kinds have columns to fit and to sum.
    const bool table = SourceType == stGrid || SourceType == stDataset || SourceType == stStringGrid;
    chTrimCol->SetVisible(table);
    chSum->SetVisible(table);
    rbSelCol->SetVisible(SourceType != stStringGrid);
    rbAllCol->SetVisible(SourceType != stStringGrid);
    btFilter->SetVisible(SourceType == stGrid || SourceType == stDataset);
    btFields->SetVisible(SourceType == stGrid || SourceType == stDataset);
    lblSetDefaultCol->SetVisible(SourceType == stGrid);
    chPrintRecCount->SetVisible(SourceType != stRecView);
    chUseColors->SetVisible(SourceType != stDataset);
}

void TrDBPrintDirectForm::Activate()
{
    TrDBSourceDlgForm::Activate();
    FormActivate(this);
}

void TrDBPrintDirectForm::FormActivate(TComponent* Sender)
{
    // Activate calls this on every activation, but the set-up below runs once.
    if (Loaded)
        return;
    TrDBSourceDlgForm::FormActivate(Sender);
    Loaded = true;
    if (!RepCapt.isEmpty())
        eCaption->SetText(RepCapt);
    // a restored line height holds at once, like the restored margins
    ParioCompConfig.rDBPrintDirectCfg.LineSpaceRatio = LineSpaceRatioOf(cbLineSpace_nostore->Text());
    ParioCompConfig.rDBPrintDirectCfg.HMarginMM = ePageHMargin->AsInteger();
    ParioCompConfig.rDBPrintDirectCfg.VMarginMM = ePageVMargin->AsInteger();
    // pictures are printed only for record views and tree views
    chPrintImg->SetEnabled(SourceType == stRecView || SourceType == stTreeView);
    // Loaded is already true here, so UpdateFont keeps the handler quiet on its own and
    // SetNumPages then makes the first estimate.
    UpdateFont();
    SetNumPages();
}

void TrDBPrintDirectForm::UpdateFont()
{
    lblFont->SetCaption(FontDlg->Font.Name());
    lblFont->Font()->SetName(FontDlg->Font.Name());
    // Loaded is cleared while the size text is set, so cbFont_nostoreChange ignores that change;
    // the old value comes back afterwards, so this works before and after the first activation.
    const bool loaded = Loaded;
    Loaded = false;
    cbFont_nostore->SetText(QString::number(FontDlg->Font.Size()));
    Loaded = loaded;
}

void TrDBPrintDirectForm::cbFont_nostoreChange(TComponent*)
{
    if (!Loaded)
        return;
    bool ok = false;
    const int size = cbFont_nostore->Text().toInt(&ok);
    // A size that is not a positive number falls back to 8: "14" gives 14, while "0" or "abc" give
    // 8.
    FontDlg->Font.SetSize(ok && size > 0 ? size : 8);
    SetNumPages();
}

void TrDBPrintDirectForm::cbLineSpace_nostoreClick(TComponent*)
{
    // The ratio is stored even before loading, but the estimate waits for it.
    ParioCompConfig.rDBPrintDirectCfg.LineSpaceRatio = LineSpaceRatioOf(cbLineSpace_nostore->Text());
    if (Loaded)
        SetNumPages();
}

void TrDBPrintDirectForm::btFontClick(TComponent*)
{
    if (!FontDlg->Execute())
        return;
    FontDlg->Font.SetStyle(0);  // the print font is always regular
    UpdateFont();
    SetNumPages();
}

void TrDBPrintDirectForm::rbSelColClick(TComponent*)
{
    // Used as the common "renew the estimate" handler by orientation, printer and margin changes.
    if (Loaded)
        SetNumPages();
}

void TrDBPrintDirectForm::cbPrinterClick(TComponent* Sender) { rbSelColClick(Sender); }

// the margins hold for every later direct print of this program run
void TrDBPrintDirectForm::ePageHMarginChange(TComponent* Sender)
{
    // Written at once to the shared configuration, which SyncEngine reads for the engine.
    ParioCompConfig.rDBPrintDirectCfg.HMarginMM = ePageHMargin->AsInteger();
    rbSelColClick(Sender);
}

void TrDBPrintDirectForm::ePageVMarginChange(TComponent* Sender)
{
    ParioCompConfig.rDBPrintDirectCfg.VMarginMM = ePageVMargin->AsInteger();
    rbSelColClick(Sender);
}

void TrDBPrintDirectForm::btFieldsClick(TComponent*)
{
    // The estimate is renewed after the column choice, as it can change what is printed.
    RunColumnChoice();
    SetNumPages();
}

void TrDBPrintDirectForm::btFilterClick(TComponent*)
{
    RunFilterChoice();
    SetNumPages();
}

void TrDBPrintDirectForm::lblSetDefaultColAnchorClick(TComponent*, const QString&)
{
    // The grid's own column settings are taken over again, then the estimate follows them.
    AssignGridProps();
    SetNumPages();
}

void TrDBPrintDirectForm::btPrintSetupClick(TComponent*)
{
    // The orientation goes into the printer set-up and comes back only when PrinterSetup returns
    // true; otherwise the combo box and the estimate stay as they were.
    TPrinterOrientation o = cbPaperOrient_nostore->ItemIndex() == 1 ? poLandscape : poPortrait;
    if (PrinterSetup(PrinterDlg, cbPrinter, &o)) {
        cbPaperOrient_nostore->SetItemIndex(o == poLandscape ? 1 : 0);
        SetNumPages();
    }
}

void TrDBPrintDirectForm::btPrintClick(TComponent*)
{
    IsPreview = false;
    RunPrint();
}

void TrDBPrintDirectForm::btPreviewClick(TComponent*)
{
    // IsPreview is set before RunPrint, which reads it once at its start.
    IsPreview = true;
    RunPrint();
    // FPreviewReady is false after an aborted, failed or empty run, so no window opens then.
    if (FPreviewReady)
        ShowPreview();
}

void TrDBPrintDirectForm::btAbortClick(TComponent*) { PrintEng->DoAbort(); }

// The font is read and written with scale 1.0.
void TrDBPrintDirectForm::rDlgPropSaveReadProperties(TPropSaveFile* F, const QString& Key) { F->ReadFont(Key, FontDlg->Font, 1.0); }

void TrDBPrintDirectForm::rDlgPropSaveSaveProperties(TPropSaveFile* F, const QString& Key) { F->WriteFont(Key, FontDlg->Font, 1.0); }

void TrDBPrintDirectForm::SyncEngine()
{
    const TrDBPrintDirectCfg& cfg = ParioCompConfig.rDBPrintDirectCfg;
    TDBPrintDirect* e = PrintEng;
    // Every run and every estimate copies the whole dialog state into the engine here, so the
    // engine never keeps a stale choice.
    e->Caption = eCaption->Text();
    e->FontName = FontDlg->Font.Name();
    e->FontSize = FontDlg->Font.Size();
    e->FontColor = FontDlg->Font.Color();
    e->Orientation = cbPaperOrient_nostore->ItemIndex() == 1 ? poLandscape : poPortrait;
    e->PrinterName = ChosenPrinter(cbPrinter);
    e->HMarginMM = cfg.HMarginMM;
    e->VMarginMM = cfg.VMarginMM;
    e->LineSpaceRatio = cfg.LineSpaceRatio;
    // A hidden or disabled check box counts as off even if it stays checked: with a tree view as
    // the source a checked chSum still gives PrintSum false.
    e->FitColumns = chTrimCol->Visible() && chTrimCol->Checked();
    e->UseColors = chUseColors->Visible() && chUseColors->Checked();
    e->PrintPictures = chPrintImg->Enabled() && chPrintImg->Checked();
    e->FrameCells = chPrintGrid->Checked();
    e->PrintPageNumber = chPrintFooter->Checked();
    e->PrintRecCount = chPrintRecCount->Visible() && chPrintRecCount->Checked();
    e->PrintSum = chSum->Visible() && chSum->Checked();
    // a string grid prints every column: the range choice is not offered for it
    e->ExportOnlyVisibleFields = rbSelCol->Checked() && SourceType != stStringGrid;
    // The engine does nothing after the run; the dialog stays open for further prints.
    e->ActionAfter = aaNone;
}

void TrDBPrintDirectForm::SetNumPages()
{
    SyncEngine();
    // The lines per page and the row count both come from the settings just copied.
    FLines = PrintEng->LinesPerPage();
    const int n = PrintEng->CountRows(SourceType, RunSource());
    lRec1->SetCaption(QString::number(n));
    // one line of each page goes to the title row
    lPages1->SetCaption(FLines >= 2 ? QString::number(n / (FLines - 1) + 1) : QStringLiteral("?"));
}

void TrDBPrintDirectForm::ShowBusy(bool Busy)
{
    // The bar starts from zero whether the busy page is shown or hidden.
    PBar->SetPosition(0);
    ShowBusyBar(Busy);
}

void TrDBPrintDirectForm::RunPrint()
{
    const bool Preview = IsPreview;
    // The flag and the old pages go first, so a run that ends early never shows the pages of an
    // earlier preview.
    FPreviewReady = false;
    ClearPreviewList();
    SyncEngine();
    // A width of 0 goes to the engine whenever the run is a real print.
    PrintEng->PreviewMaxWidth = Preview ? ParioCompConfig.rDBPrintDirectCfg.PreviewMaxWidth : 0;
    // Only a real print can go to the PDF file printer; a preview always draws pictures.
    const bool pdfPrinter = !Preview && IsPdfFilePrinter(PrintEng->PrinterName);
    if (pdfPrinter) {
        // the PDF file printer: the pages go into the file the user names
        const QString suggested = QDir(GetSystemDir(CSIDL_PERSONAL)).filePath(
            (PrintEng->Caption.trimmed().isEmpty() ? QStringLiteral("print") : PrintEng->Caption.trimmed()) + QStringLiteral(".pdf"));
        QString pdf;
        if (!AskPdfFileName(suggested, pdf))
            return;
        // With no printer name and a file name set, the engine writes the pages into that file.
        PrintEng->PrinterName.clear();
        PrintEng->ExportFile = pdf;
    }
    ShowBusy(true);
    const bool done = PrintEng->ExecuteSource(SourceType, RunSource());
    if (pdfPrinter)
        PrintEng->ExportFile.clear();
    ShowBusy(false);
    if (PrintEng->WasAborted()) {
        // An aborted run warns and shows no preview, whatever it drew.
        DlgW(prntxt::ActionAborted);
        return;
    }
    // a run that an error ended (the error told) still shows what it drew,
    // and one refused before its first page has nothing to show
    if (!Preview || (!done && PrintEng->LastError().isEmpty()) || !PrintEng->HasPreviewPages())
        return;
    // The preview holds fewer pages than the whole report, and the user is told so.
    if (PrintEng->PreviewLimited())
        DlgW(prntxt::PreviewLimited);
    FPreviewReady = true;
}

void TrDBPrintDirectForm::ShowPreview()
{
    // The pages move out of the engine into this local list, which must outlive the preview window
    // because SetBmpList gets its address.
    const TrDBPrintDirectPreviewForm::TPageList pages = PrintEng->TakePreviewPages();
    int result = mrCancel;
    auto* preview = new TrDBPrintDirectPreviewForm(GetActiveOwner());
    try {
        preview->SetBmpList(&pages);
        result = preview->ShowModal();
    } catch (...) {
        delete preview;
        throw;
    }
    delete preview;
    // Confirming the preview prints the same report again: btPrintClick clears IsPreview and
    // reruns on the printer.
    if (result == mrOk)
        btPrintClick(btPrint);
}

void DBPrintDirectInt(TSourceType SourceType, TComponent* Source, bool Fields, bool Filter, const QString& Caption)
{
    TDataSet* data = nullptr;
    // Without a dataset the source resolves to, no dialog opens.
    if (!ResolveSourceDataSet(SourceType, Source, data))
        return;
    // Prepare runs on the new dialog before it is shown.
    ShowModalAndFree(new TrDBPrintDirectForm(GetActiveOwner()), GPrintDirectForm,
                     [&](TrDBPrintDirectForm* F) { F->Prepare(SourceType, Source, data, Fields, Filter, Caption); });
}

void DBPrintDirect(TCustomDBGrid* Grid, bool Fields, bool Filter, const QString& Caption)
{
    // A grid is the stGrid source kind.
    DBPrintDirectInt(stGrid, Grid, Fields, Filter, Caption);
}

void TrDBPrintDirectForm::InitDoc(bool StartDoc)
{
    // The settings and the source reach the engine before it starts the document, so the row and
    // source printers draw this dialog's rows.
    SyncEngine();
    PrintEng->TakeSource(SourceType, RunSource());
    PrintEng->InitDoc(StartDoc);
}
// The rest only forward to PrintEng with the same arguments and results.
void TrDBPrintDirectForm::InitCanvas() { PrintEng->InitCanvas(); }
void TrDBPrintDirectForm::PreviewNewPage() { PrintEng->PreviewNewPage(); }
void TrDBPrintDirectForm::NewPage() { PrintEng->NewPage(); }
void TrDBPrintDirectForm::FinalizeDoc(bool Abort) { PrintEng->FinalizeDoc(Abort); }
void TrDBPrintDirectForm::PrintHeader() { PrintEng->PrintHeader(); }
void TrDBPrintDirectForm::PrintFooter() { PrintEng->PrintFooter(); }
bool TrDBPrintDirectForm::CheckSpaceForLine(const TRect& R) const { return PrintEng->CheckSpaceForLine(R); }
void TrDBPrintDirectForm::MoveToNextLine(const TRect& R) { PrintEng->MoveToNextLine(R); }
void TrDBPrintDirectForm::PrintText(TRect& R, int Indent, const QString& Text, bool WordWrap, bool MoveNext, bool Fill, bool Frame,
                                    TAlignment Align)
{
    PrintEng->PrintText(R, Indent, Text, WordWrap, MoveNext, Fill, Frame, Align);
}
void TrDBPrintDirectForm::PrintText(const QString& Text, unsigned Align) { PrintEng->PrintText(Text, Align); }
void TrDBPrintDirectForm::PrintSepLine(bool IsTitle, bool IsSum, bool Dotted, int Y) { PrintEng->PrintSepLine(IsTitle, IsSum, Dotted, Y); }
void TrDBPrintDirectForm::PrintRecCount(int Count) { PrintEng->PrintRecCountLine(Count); }
void TrDBPrintDirectForm::ResetSum() { PrintEng->ResetSum(); }
void TrDBPrintDirectForm::PrintDBGridRow(bool IsTitle, bool IsSum) { PrintEng->PrintRow(IsTitle, IsSum); }
void TrDBPrintDirectForm::PrintStringGridRow(bool IsTitle, bool IsSum, int Row) { PrintEng->PrintStringGridRow(IsTitle, IsSum, Row); }
bool TrDBPrintDirectForm::PrintGrid() { return PrintEng->PrintGrid(); }
bool TrDBPrintDirectForm::PrintStringGrid() { return PrintEng->PrintStringGrid(); }
void TrDBPrintDirectForm::PrintBitmap(TBitmap* Bitmap, int X, int Y, int Width, int Height) { PrintEng->PrintBitmap(Bitmap, X, Y, Width, Height); }
int TrDBPrintDirectForm::PrintTreeView() { return PrintEng->PrintTreeView(); }
int TrDBPrintDirectForm::PrintRecView() { return PrintEng->PrintRecView(); }
