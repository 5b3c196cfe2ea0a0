#pragma once
// Rows of a grid or dataset as a new .xlsx workbook: typed cells with
// invariant number formats, a bold title row, a sum row with formulas,
// column widths fitted to the texts, borders and frozen titles. The file is
// written by our own spreadsheet model; no spreadsheet application runs.

#include "components/output/TExportEngine.h"
#include "platform/office/TXlsxWorkbook.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Types.h"

#include <QVariant>
#include <cstdint>
#include <memory>

enum TXLSExportOption : uint32_t {
    xleExportTitles, xleRealFieldNamesAsTitle, xleBoldTitles, xleAddSumRow, xleStringFieldAsText, xleSetCellFormat,
    xleSetCellBorders, xleWrapMemoField, xleSetColumnWidth, xleSetRowHeight, xleFreezeTitles, xleSetAutoFilter,
    xleSetPageSetup, xleOnlyVisibleFields, xleOnlySelectedRows, xleExportPictures, xleAddAsNewSheet, xleAddToExistingRows,
    xleTrimData, xleNumericFieldAsFloat
};
using TXLSExportOptions = uint32_t;
constexpr TXLSExportOptions xleOpt(TXLSExportOption O) { return TXLSExportOptions(1u << unsigned(O)); }

// The colour switches (OptionColors).
enum TXLSExportColor : uint32_t {
    xleUseColumnsColor, xleUseCellsColor, xleUseCellValueColor, xleSetBkColor, xleSetFontColor, xleHideText
};
using TXLSExportColors = uint32_t;
constexpr TXLSExportColors xleColor(TXLSExportColor C) { return TXLSExportColors(1u << unsigned(C)); }

class TStringGrid;

enum TXLSVerticalAlignment { vaNone, vaTop, vaCenter, vaBottom };

// The cell formats live in a namespace of their own because the SYLK
// export's cell formats (TSLKExport.h) have the same names; this header
// brings them into the calling code of the workbook export. A file that
// includes both headers writes the one it means with its type:
// TXLSCellFormat::cfBold, slkCellFormat::cfBold (see docs/decisions.md).
namespace XLSCellFormats {

enum TXLSCellFormat : uint32_t { cfNone, cfBold, cfItalic, cfUnderline };

// A set of TXLSCellFormat (bit n is ordinal n). A member converts to the
// set holding it alone, and members joined with | make a set, so neither
// is ever taken for the member's ordinal.
class TXLSCellFormats {
public:
    constexpr TXLSCellFormats() = default;
    constexpr TXLSCellFormats(TXLSCellFormat F) : FBits(1u << unsigned(F)) {}
    constexpr bool Contains(TXLSCellFormat F) const { return (FBits & TXLSCellFormats(F).FBits) != 0; }
    friend constexpr TXLSCellFormats operator|(TXLSCellFormats A, TXLSCellFormats B)
    {
        TXLSCellFormats s;
        s.FBits = A.FBits | B.FBits;
        return s;
    }
    friend constexpr bool operator==(TXLSCellFormats A, TXLSCellFormats B) { return A.FBits == B.FBits; }

private:
    uint32_t FBits = 0;
};

constexpr TXLSCellFormats operator|(TXLSCellFormat A, TXLSCellFormat B) { return TXLSCellFormats(A) | TXLSCellFormats(B); }

}  // namespace XLSCellFormats

using namespace XLSCellFormats;

constexpr TXLSCellFormats cfOpt(TXLSCellFormat F) { return TXLSCellFormats(F); }

// Settings of the conditional formats of one column; colours equal to
// xlsDefaultColor leave the spreadsheet's default.
constexpr TColor xlsDefaultColor = TColor(0x1FFFFFFF);
struct TDatabarSetting {
    double MinValue = 0, MaxValue = 0;
    TColor FillColor = xlsDefaultColor, BorderColor = xlsDefaultColor;
    bool ShowValue = true;
};
struct TColorScaleSetting {
    bool UseMidValue = false;
    double MinValue = 0, MidValue = 0, MaxValue = 0;
    TColor MinColor = xlsDefaultColor, MidColor = xlsDefaultColor, MaxColor = xlsDefaultColor;
};
struct TIconSetSetting {
    int IconSetType = 0;
    // With UseThresholds, the lowest value of icons 2 to 5 (as many as the
    // set has icons, less one).
    bool UseThresholds = false;
    double ThresholdValues[4] = {0, 0, 0, 0};
    bool ShowIconOnly = false;
};
// A colour as the workbook writes it (0xRRGGBB); the default colours give
// all bits set, which leaves the reader's default.
inline uint32_t XlsRgb(TColor C)
{
    if (C == xlsDefaultColor || C == clNone || C == clDefault)
        return TXlsxConditional::Default;
    const uint32_t c = uint32_t(ColorToRGB(C));
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Column kinds: 0 plain, 1 picture, 2 colour value, 3 data bar, 4 colour scale, 5 icon set.
using TXLSGetFieldTypeEvent = std::function<void(TComponent* Sender, TField* Field, int& Kind)>;
template <class T>
using TXLSPrepareEvent = std::function<void(TComponent* Sender, TField* Field, T& Setting)>;

class TrXLSExport : public TExportEngine {
public:
    explicit TrXLSExport(TComponent* AOwner = nullptr);
    void Loaded() override;

    // The conditional formats over a block of RowCount x ColCount cells from
    // (Row, Col) (sheet rows and columns from 1), which becomes the current
    // range.
    void DatabarCells(int Row, int Col, int RowCount, int ColCount, const TDatabarSetting& Setting);
    void ColorScaleCells(int Row, int Col, int RowCount, int ColCount, const TColorScaleSetting& Setting);
    void IconSetCells(int Row, int Col, int RowCount, int ColCount, const TIconSetSetting& Setting);

    // The colours the colouring steps give a range: the background and the
    // font (its colour and boldness). SetDefaultColors goes back to the
    // window's colours and a plain font; SetRangeColors colours the block of
    // RowCount x ColCount cells from (Row, Col), which becomes the current
    // range: in value mode with the background colour as the colour value
    // (background with xleSetBkColor, else font colour with
    // xleSetFontColor), otherwise each colour only where it is not the
    // window's own, and a bold font with xleSetFontColor.
    TColor BkColor = clWindow;
    TFont CellFont;
    void SetDefaultColors();
    void SetRangeColors(int Row, int Col, int RowCount, int ColCount, bool ValueMode);

    TXLSExportOptions Options;
    TXLSExportColors OptionColors = 0;
    QString SetFontName;
    int SetFontSize = 0;
    QString DefaultDateFormat;
    QString DefaultTimeFormat;
    QString DefaultNumFormat;
    int MaxColWidth = 100;
    int MaxRowHeight = 30;
    TXLSVerticalAlignment VerticalAlignment = vaNone;
    // With xleSetPageSetup: the zoom on paper (above 0) and on screen (not 0), per cent.
    int PageZoom = 0;
    int WindowZoom = 0;
    // Pictures (xleExportPictures): shrunk to fit this many pixels, set this
    // many pixels into their cells.
    int PictureMaxWidth = 200;
    int PictureMaxHeight = 200;
    int PictureCellMargin = 5;
    bool PictureUseShadow = false;
    // Pixels per unit of column width and per point of row height.
    double ColWidthPixelRatio = 9.15;
    double RowHeightPixelRatio = 1.65;
    // Fills or changes the picture of a picture cell (sheet row and column from 1).
    std::function<void(TComponent* Sender, int Row, int Col, TField* Field, TPicture* Picture)> OnPreparePictureEvent;
    TXLSGetFieldTypeEvent GetFieldType;
    TXLSPrepareEvent<TDatabarSetting> OnPrepareDatabarEvent;
    TXLSPrepareEvent<TColorScaleSetting> OnPrepareColorScaleEvent;
    TXLSPrepareEvent<TIconSetSetting> OnPrepareIconSetEvent;

    bool Has(TXLSExportOption O) const { return (Options & xleOpt(O)) != 0; }
    void SetOption(TXLSExportOption O, bool On) { Options = On ? (Options | xleOpt(O)) : (Options & ~xleOpt(O)); }
    bool Has(TXLSExportColor C) const { return (OptionColors & xleColor(C)) != 0; }
    void SetOption(TXLSExportColor C, bool On) { OptionColors = On ? (OptionColors | xleColor(C)) : (OptionColors & ~xleColor(C)); }
    int StartRow() const { return FStartRow; }
    int StartCol() const { return FStartCol; }
    void SetStartRow(int v) { if (v > 0) FStartRow = v; }
    void SetStartCol(int v) { if (v > 0) FStartCol = v; }

    // Exports into ExportFile (an empty name: a new, unsaved workbook shown
    // or printed by the after-action), into a sheet of that name. With
    // AutoCloseApp a run whose after-action is not "show" closes its
    // workbook without saving it again; otherwise the workbook stays open
    // for the operations below until Disconnect.
    bool ExportDBTable(TCustomDBGrid* Grid, bool AutoCloseApp = false, const QString& ExportToSheetName = QString());
    bool ExportDBTable(TDataSet* Dataset, bool AutoCloseApp = false, const QString& ExportToSheetName = QString());
    bool ExportDBTable(TrDBRecView* RecView, bool AutoCloseApp = false, const QString& ExportToSheetName = QString());
    bool ExportDBTable(TTreeView* TreeView, bool AutoCloseApp = false, const QString& ExportToSheetName = QString());
    bool ExportDBTable(TStringGrid* StringGrid, bool AutoCloseApp = false, const QString& ExportToSheetName = QString());
    // Any of the five source kinds.
    bool ExportSource(TSourceType AType, TComponent* ASource, bool AutoCloseApp = false, const QString& ExportToSheetName = QString());
    // Pictures placed by the last run.
    int PicturesExported() const { return FPictures; }
    // The file written by the last run (the temporary one in no-file mode).
    const QString& WrittenFile() const { return FWritten; }

    // ---- the open workbook: what the spreadsheet application held. A run
    // leaves its workbook open for the operations below until Disconnect.
    bool IsAppExist() const { return true; }
    bool AppOpened() const { return FWorkbook != nullptr; }
    // Opens ExportFile's workbook (NewFile, or a missing file: a new one); a
    // CSV file opens as a workbook of one sheet.
    bool OpenFile(bool NewFile, const QString& OpenFileName, bool CanReadOnly = true);
    // True when an open takes the workbook still open: without a file name
    // when adding a sheet, or with the file that workbook was opened from
    // (the application hands back a workbook it holds open).
    bool KeepsOpenWorkbook(const QString& FileName) const;
    // Saves the open workbook and with CloseApp closes it. Without a name,
    // or with the name of the file it was opened from, it is saved there in
    // its own kind; otherwise in FileFormat: 51 an Excel workbook (.xlsx),
    // 52 a macro-enabled one (.xlsm), 0 taken from the name's extension;
    // -4143 (every other extension), 56 and 6 (CSV) written through
    // LibreOffice. Any other format is refused with an error and nothing is
    // written.
    bool SaveCloseFile(bool CloseApp, bool SaveFile, const QString& SaveFileName = QString(), int FileFormat = 0);
    void Disconnect();
    // Visible shows the workbook kept open to the user (see the .cpp).
    void SetVisibility(bool Visible);
    bool Visibility() const { return FVisible; }
    int GetSheetsCount() const;
    // With NewSheet a new sheet (named SheetName when given) becomes the
    // target; otherwise the sheet of that name or number (from 1).
    bool SelectSheet(bool NewSheet, const QString& SheetName, int SheetIndex = 0);
    // Deletes the sheet of that name and, with AllUnselected, every sheet
    // but the target. The target deleted, there is none: the operations on
    // it fail with the application's error until a sheet is selected.
    bool DeleteSheet(bool AllUnselected, const QString& SheetName);
    // "Sheet!Name": selects that sheet and leaves "Name" in RangeName.
    bool ActivateRangeSheet(QString& RangeName);
    // The sheet itself is remembered, wherever it moves; selecting it again
    // after it was deleted is the application's error, the target kept.
    void RememberActiveSheet();
    void SelectRememberSheet();
    TXlsxWorkbook* Workbook() const { return FWorkbook.get(); }
    TXlsxSheet* Worksheet() const { return FSheet; }

    // ---- the data block and ranges (rows and columns of the sheet from 1)
    struct TXlsRange {
        int Row = 0, Col = 0, RowCount = 0, ColCount = 0;
        bool Valid() const { return Row > 0 && Col > 0 && RowCount > 0 && ColCount > 0; }
    };
    TXlsRange Range;              // the current range
    TXlsRange ExportedDataRange;  // the data rows of the last export
    int DataRowCount() const { return FDataRows; }
    int DataColCount() const { return FDataCols; }
    // An element of the block, from (1, 1); null when empty.
    QVariant& Data(int Row, int Col);
    void SetDataSize(int RowCount, int ColCount);
    // The named range becomes the current range, the start cell its corner
    // and the block its size; raises when there is no such range.
    void SetDataSizeFromRange(const QString& RangeName);
    void SetCurrentRange(int Row, int Col, int RowCount, int ColCount);
    void SetExportedDataRange(int Row, int Col, int RowCount, int ColCount);
    bool CopyCellsToData();
    bool CopyCellsToClipboard();
    bool PasteDataToCells(bool SetAutoFilter = false);
    bool PasteClipboardToCells(bool SetAutoFilter = false);
    bool CopyUsedRangeToData();
    bool CopyUsedRangeToClipboard();
    bool CopyCurrentRegionToData();
    bool CopyCurrentRegionToClipboard();
    QVariant GetCellValue(int Row, int Col);
    void SetCellValue(int Row, int Col, const QVariant& Value, const QString& NumberFormat = QString());
    void SetRangeValue(const QString& RangeName, const QVariant& Value, const QString& NumberFormat = QString());
    // Names the rectangle of the target sheet (a workbook-wide name).
    void DefineRangeName(const QString& Name, int Row, int Col, int RowCount, int ColCount);

    // ---- formatting steps, also for callers (rows and columns from 1)
    void FormatCells(int Row, int Col, int RowCount, int ColCount, const QString& NumberFormat, const QString& FontName, int FontSize,
                     TXLSCellFormats Frm);
    // Border 0: every line round and between the cells; else one edge as
    // the spreadsheet numbers them (7 left, 8 top, 9 bottom, 10 right, 11
    // inside vertical, 12 inside horizontal). LineStyle 1 continuous,
    // -4115 dash, -4118 dot, -4119 double, -4142 none; LineWidth 1
    // hairline, 2 thin, -4138 medium, 4 thick; LineColor xlsDefaultColor
    // keeps the default colour.
    void BorderCells(int Row, int Col, int RowCount, int ColCount, int Border, TColor LineColor, int LineWidth, int LineStyle);
    void FreezePanes(int Row, int Col);
    void SetColumnWidth(int Col, double ColWidth);
    void SetRowHeight(int Row, double RowHeight);
    // Widths and heights from the cells' texts, capped when the cap is above 0.
    void ColumnAutoFit(int Col, int MaxWidth);
    void RowAutoFit(int Row, int MaxHeight);
    void UsedRangeAutoFit(int MaxWidth, int MaxHeight, bool SetColumnWidth, bool SetRowHeight);
    // A zoom below 1 fits the page to pages instead; a zoom outside 10 to
    // 400 per cent is refused with the application's error, the sheet left
    // as it was.
    void SetPageZoom(int Zoom, int FitToPagesTall = 1, int FitToPagesWide = 1, int Orientation = 0);
    void SetWindowZoom(int Zoom);
    // The application's day, month and year codes ("T", "M", "J" for one
    // that writes "TT.MM.JJJJ"). A workbook file holds dates in its own codes
    // d, m and y in every language, so the sheet's formats are always
    // written in those; these serve calling code that shows dates the
    // application's way.
    QString DayCode = QStringLiteral("d");
    QString MonthCode = QStringLiteral("m");
    QString YearCode = QStringLiteral("y");
    // The short date picture in the codes above: day, month and year with the
    // leading zeros and year digits of the settings' short date, joined by
    // the settings' separator; empty while no workbook is open.
    QString GetShortDateFormat() const;
    // A field's date format with "d", "m", "y" turned into the codes above
    // and "/" into the settings' separator; unchanged while no workbook is
    // open.
    QString ConvertDateFormat(const QString& FieldDateFormat) const;
    // The picture of a picture column's cell at the sheet's Row and Column
    // (both from 1) placed in the sheet; returns the cell's text: empty when
    // the picture was placed or there is none, else why there is none.
    // A descendant may place its pictures otherwise.
    virtual QString ExportPicture(TField* Field, int Row, int Column);

protected:
    bool Run() override;
    bool StringGridAbortRaises() const override { return true; }
    // its record count is the selected rows' count, so the position is the
    // rows taken so far, or the progress would pass 100 %
    bool CountsSelectedRows() const override { return true; }
    QString ErrorText() const override;
    bool WantsPictureFields() const override { return Has(xleExportPictures); }

private:
    void SyncSharedFlags();
    int CellFormat(const TExportColumn& C, bool Bold, bool Data = false, bool* Hide = nullptr);
    // A string grid column's number format by its data type.
    QString StringGridFormat(const TExportColumn& C) const;
    // Colours of a data cell from the grid (column, cell, colour value);
    // HideText: the cell shows its colour only.
    void CellColors(const TExportColumn& C, TXlsxFormat& F, bool& HideText);
    // The two date pictures above in given codes; the sheet's formats take
    // the file's own d, m and y.
    static QString ShortDateFormatIn(const QString& Day, const QString& Month, const QString& Year);
    static QString DateFormatIn(const QString& Format, const QString& Day, const QString& Month, const QString& Year);
    // The style of a cell given a date or time serial: Style itself when it
    // has a number format, else Style with the short date or time picture.
    int DatedStyle(int Style, double Serial);
    // How long the cell C is as the sheet shows it, by its number format
    // (its longest line when it wraps): the one measure of every column
    // fitted to its cells, by the run and by ColumnAutoFit alike.
    int ShownLength(const TXlsxSheet::TCell& C);
    // The run's column i is made wide enough for its cell in the row being
    // written, at the sheet column Col (from 0), as that cell shows.
    void FitToCell(int i, int Col);
    // The longest of the target sheet's cells in column Col (from 0), rows
    // FirstRow .. EndRow - 1, each by the value it holds now, as readers
    // show it; and the width the column keeps at least: its width now when
    // one of those cells is a formula whose result is not known (0 when
    // none is).
    struct TColumnMeasure {
        int Longest = 0;
        double Kept = 0;
    };
    TColumnMeasure ShownColumnLength(int Col, int FirstRow, int EndRow);
    // The width fitted to Measure and Longest (the longer), at least the
    // width Measure keeps, cut at MaxWidth when that is above 0.
    static double FittedWidth(const TColumnMeasure& Measure, int Longest, int MaxWidth);
    static QString SheetShortDateFormat() { return ShortDateFormatIn(QStringLiteral("d"), QStringLiteral("m"), QStringLiteral("y")); }
    static QString SheetDateFormatOf(const QString& Format)
    {
        return DateFormatIn(Format, QStringLiteral("d"), QStringLiteral("m"), QStringLiteral("y"));
    }
    // The colouring rule on one cell's style, with the colours above.
    void RangeColors(TXlsxFormat& F, bool ValueMode) const;
    int FieldKind(TField* F);
    void AddConditionalFormats();
    // A picture column's cell text when no picture can be placed (empty: placed or none).
    QString PictureText(TField* F, TPicture& Pic);
    std::vector<bool> FPicColumnSet;  // columns holding a picture of this run
    QString NumFormatOf(const TField* F) const;
    void WriteTitles();
    void NextRow();
    void WriteRow();
    void WriteSumRow();
    void WriteGridCell(int i);
    void WriteTreeNode(const QString& Text, int Depth);
    void FitColumns();
    void FitRows();
    void NoteLines(int Lines);
    // A picture column's cell: the picture placed in it; false when the
    // column is no picture column.
    bool WritePicture(int i);
    // Places field f's picture in the cell at row, col (from 0); the text
    // for the cell when none can be placed.
    QString PlacePicture(TField* f, int row, int col);
    std::vector<double> FRowHeights;  // points the pictures need, by written row
    int FPictures = 0;
    std::vector<int> FRowLines;  // text lines of each written row, from FStartRow

    // the workbook part of a run: open or create it, choose the sheet,
    // clear it or find the row below its data
    void OpenForRun();
    void WriteCellValue(int Row, int Col, const QVariant& Value, const QString& NumberFormat);
    // The date picture a date value without a number format takes in a
    // cell that has none; empty for any other value or cell.
    QString DateValueFormat(const TXlsxSheet& Sheet, int Row, int Col, const QVariant& Value) const;
    // The value into the cell, with its number format when one is given.
    void PutCellValue(TXlsxSheet& Sheet, int Row, int Col, const QVariant& Value, const QString& NumberFormat);
    // The rectangle of a cell address or a defined name on the target sheet;
    // raises Exception for anything else, another sheet's range included.
    TXlsRange ResolveRange(const QString& RangeName) const;
    // Takes a "sheet!" prefix off when it names the active sheet; False for another sheet.
    bool StripActiveSheet(QString& RangeName) const;
    bool RangeToData(const TXlsRange& R, bool MoveStart);
    QString RangeText(const TXlsRange& R) const;
    void CopyRange(const TXlsRange& R);
    void PasteCopiedCells(int Row, int Col);
    TXlsxSheet* Target() const;
    void WrapColumn(int Col);
    // the style a cell shows: its own, else the one the opened file gives it
    TXlsxFormat ShownFormat(const TXlsxSheet::TCell& C);
    // Runs a workbook operation: an error is shown as the application's error; false then.
    bool Guard(const std::function<void()>& Op) const;

    bool RunSheet();
    // No-file mode: the workbook's file in a folder that goes with the program.
    static QString UnsavedWorkbookFile();
    // Shows the written workbook as a new, unsaved one in the office suite.
    void ShowUnsaved();
    // Prints the exported sheet alone, not the workbook's other sheets.
    void PrintSheet();

    QString FSheetName;
    QString FWritten;
    bool FAutoCloseApp = false;
    bool FInAppStep = false;  // opening or saving: failures are the application's
    std::unique_ptr<TXlsxWorkbook> FWorkbook;
    QString FOpenedFile;
    // Whether FileName is the file the open workbook came from.
    bool IsOpenedFile(const QString& FileName) const;
    // FOpenedFile's time and size as the workbook was read from it or saved
    // into it: a file saved by someone else since (the user, in the
    // workbook shown to them) no longer matches the copy held open.
    QString FOpenedStamp;
    void NoteOpenedFile();
    // The format FOpenedFile was read in (6, a CSV file) or last saved in
    // when LibreOffice wrote it (-4143, 56, 6), so that saving in place
    // writes it again; 0 for a package.
    int FOpenedFormat = 0;
    // Reads an existing file into Book, a CSV file as one sheet and any
    // other as a workbook package, and gives the format a save in place
    // keeps; raises Exception with the reason.
    static int ReadWorkbook(TXlsxWorkbook& Book, const QString& FileName);
    // SaveCloseFile's saving; raises Exception with the reason.
    void SaveWorkbook(const QString& SaveFileName, int FileFormat);
    // Saves in a format LibreOffice writes for the program (-4143, 56, 6).
    void SaveConverted(const QString& FileName, int FileFormat);
    static constexpr int xlCSV = 6, xlOpenXMLWorkbook = 51, xlOpenXMLWorkbookMacroEnabled = 52, xlExcel8 = 56,
                         xlWorkbookNormal = -4143;
    static constexpr int OfficeTimeLimitMs = 120000;
    TXlsxSheet* FRememberedSheet = nullptr;  // a sheet of FWorkbook, or one deleted from it
    bool FVisible = false;
    std::vector<QVariant> FData;
    int FDataRows = 0, FDataCols = 0;
    int FStartRow = 1;
    int FStartCol = 1;
    int FRow = 0;  // next sheet row, from 0
    int FFirstDataRow = 0;
    int FExported = 0;
    std::vector<int> FTextLen;
    std::vector<double> FSums;
    TXlsxWorkbook* FBook = nullptr;  // the open workbook during a run
    TXlsxSheet* FSheet = nullptr;   // the target sheet
};
