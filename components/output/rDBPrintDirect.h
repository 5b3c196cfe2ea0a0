#pragma once
// Direct printing through a dialog: DBPrintDirect opens "Print of data" for
// a grid (DBPrintDirectInt also for a dataset, record view, tree view or
// string grid). The rows are drawn page by page on the chosen printer in a
// font of the user's choice, or into page pictures shown by the page
// preview, from which the same report can be printed.

#include "components/output/rDBSourceDlgForm.h"
#include "platform/ui/Graphics.h"

class TButton;
class TCheckBox;
class TComboBox;
class TDBPrintDirect;
class TEdit;
class TFontDialog;
class TGroupBox;
class TPrinterSetupDialog;
class TPropSaveFile;
class TLabel;
class TPageControl;
class TProgressBar;
class TRadioButton;
class TrEditNum;
class TrHTMLLabel;

class TrDBPrintDirectForm : public TrDBSourceDlgForm {
public:
    explicit TrDBPrintDirectForm(TComponent* AOwner);
    ~TrDBPrintDirectForm() override;

    TEdit* eCaption;
    // " Format of print: ", " Range of print: ", " Borders (mm):" and " Printer: ".
    TGroupBox* gbFormat;
    TGroupBox* gbData1;
    TGroupBox* GroupBox2;
    TGroupBox* GroupBox1;
    TLabel* lblFont;
    TrHTMLLabel* btFont;
    TComboBox* cbFont_nostore;
    TComboBox* cbPaperOrient_nostore;
    TCheckBox* chTrimCol;
    TCheckBox* chUseColors;
    TCheckBox* chPrintImg;
    TCheckBox* chPrintGrid;
    TCheckBox* chPrintFooter;
    TCheckBox* chPrintRecCount;
    TRadioButton* rbSelCol;
    TRadioButton* rbAllCol;
    TButton* btFields;
    TButton* btFilter;
    TrHTMLLabel* lblSetDefaultCol;
    TCheckBox* chSum;
    TLabel* lRec1;
    TLabel* lPages1;
    TrEditNum* ePageHMargin;
    TrEditNum* ePageVMargin;
    TComboBox* cbLineSpace_nostore;
    TComboBox* cbPrinter;
    TButton* btPrintSetup;
    TPageControl* pc;
    TButton* btPrint;
    TButton* btPreview;
    TButton* btCancel;
    TLabel* lInfo;
    TProgressBar* PBar;
    TButton* btAbort;
    // The drawing engine; its ExportFile, when set, names a PDF file to
    // print into instead of the printer.
    TDBPrintDirect* PrintEng;
    // The printer set-up dialog and the font dialog; the font dialog's font
    // is the print font.
    TPrinterSetupDialog* PrinterDlg;
    TFontDialog* FontDlg;

    void Prepare(TSourceType AType, TComponent* ASource, TDataSet* AData, bool Fields, bool Filter, const QString& Caption);
    // The dialog's steps at creation (printers listed, the buttons' page, no
    // preview pages), at showing (the choices the source kind has) and at the
    // first activation (caption, picture choice, font, page estimate), each
    // after the base dialog's.
    void FormCreate(TComponent* Sender = nullptr);
    void FormShow(TComponent* Sender = nullptr);
    void FormActivate(TComponent* Sender = nullptr);
    void UpdateFont();
    void SetNumPages();
    // The clean-up on destruction: the preview pages and the twin grid go.
    void FormDestroy(TComponent* Sender = nullptr);
    // Frees the pages of the last preview.
    void ClearPreviewList();
    // The dialog's handlers, as its controls call them.
    void rbSelColClick(TComponent* Sender = nullptr);
    void cbFont_nostoreChange(TComponent* Sender = nullptr);
    void btFontClick(TComponent* Sender = nullptr);
    void cbLineSpace_nostoreClick(TComponent* Sender = nullptr);
    void ePageHMarginChange(TComponent* Sender = nullptr);
    void ePageVMarginChange(TComponent* Sender = nullptr);
    void btFieldsClick(TComponent* Sender = nullptr);
    void btFilterClick(TComponent* Sender = nullptr);
    void lblSetDefaultColAnchorClick(TComponent* Sender = nullptr, const QString& Anchor = QString());
    void cbPrinterClick(TComponent* Sender = nullptr);
    void btPrintSetupClick(TComponent* Sender = nullptr);
    void btPrintClick(TComponent* Sender = nullptr);
    void btPreviewClick(TComponent* Sender = nullptr);
    void btAbortClick(TComponent* Sender = nullptr);
    // The print font kept with the dialog's other choices.
    void rDlgPropSaveReadProperties(TPropSaveFile* F, const QString& Key);
    void rDlgPropSaveSaveProperties(TPropSaveFile* F, const QString& Key);
    // Runs the report: into preview pages when IsPreview is set, else on
    // the printer. The two buttons set IsPreview before they call it.
    void RunPrint();
    bool IsPreview = false;
    // The page engine, forwarded to PrintEng (see TDBPrintDirect).
    // InitDoc also hands the dialog's source to the engine, so that the row
    // and source printers below print its rows.
    void InitDoc(bool StartDoc);
    void InitCanvas();
    void PreviewNewPage();
    void NewPage();
    void FinalizeDoc(bool Abort);
    void PrintHeader();
    void PrintFooter();
    bool CheckSpaceForLine(const TRect& R) const;
    void MoveToNextLine(const TRect& R);
    void PrintText(TRect& R, int Indent, const QString& Text, bool WordWrap, bool MoveNext, bool Fill, bool Frame, TAlignment Align);
    void PrintText(const QString& Text, unsigned Align = DT_LEFT);
    void PrintSepLine(bool IsTitle, bool IsSum, bool Dotted, int Y);
    void PrintRecCount(int Count);
    void ResetSum();
    void PrintDBGridRow(bool IsTitle, bool IsSum);
    void PrintStringGridRow(bool IsTitle, bool IsSum, int Row);
    // False when "Cancel" stopped the walk.
    bool PrintGrid();
    bool PrintStringGrid();
    void PrintBitmap(TBitmap* Bitmap, int X, int Y, int Width, int Height);
    int PrintTreeView();
    int PrintRecView();
    // Lines per page last worked out (for the page estimate).
    int LinesPerPage() const { return FLines; }

protected:
    void Activate() override;

private:
    void BuildControls();
    void BuildFormatGroup();
    void BuildRangeGroup();
    void BuildMarginsAndPrinter();
    void BuildBottom();
    void SyncEngine();
    void ShowBusy(bool Busy);
    void ShowPreview();

    bool Loaded = false;
    QString RepCapt;
    int FLines = 0;
    // Set by RunPrint when a preview run left pages to show.
    bool FPreviewReady = false;
};

// Opens the dialog for a grid. Fields and Filter enable "Column selection"
// and "Data selection"; Caption is the report title (empty keeps the one
// used last). Nothing happens without an active dataset behind the grid.
void DBPrintDirect(TCustomDBGrid* Grid, bool Fields, bool Filter, const QString& Caption = QString());
// The same for any source kind: a grid, dataset, record view, tree view or string grid.
void DBPrintDirectInt(TSourceType SourceType, TComponent* Source, bool Fields, bool Filter, const QString& Caption);
// The dialog while DBPrintDirect runs (nullptr otherwise).
TrDBPrintDirectForm* ActivePrintDirectForm();
// The line height ratio of a "Line height" item ("1,2" gives 0.2; not a number counts as 1).
double LineSpaceRatioOf(const QString& Item);
