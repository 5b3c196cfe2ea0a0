#pragma once
// A small spreadsheet object model of our own: sheets of typed cells,
// shared cell formats, column widths and frozen rows, written as a real
// .xlsx workbook through libxlsxwriter. Rows and columns count from 0.
// Number formats are the invariant codes of the file format ("#,##0.00",
// "d.m.yyyy"), never localised ones.

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

struct TXlsxFormat {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Border = false;  // thin lines all round
    // Lines by side, left, top, right, bottom: 0 none, else the line style
    // (1 thin, 2 medium, 3 dashed, 4 dotted, 5 thick, 6 double, 7 hair,
    // 8 medium dashed, 9 dash-dot, 10 medium dash-dot, 11 dash-dot-dot,
    // 12 medium dash-dot-dot, 13 slanted dash-dot); a side set here wins
    // over Border.
    uint8_t Sides[4] = {0, 0, 0, 0};
    static constexpr uint8_t SideStyleCount = 14;
    // The diagonal lines: their style (as a side's, 0 none) and which of
    // them, DiagonalDown (top left to bottom right) and/or DiagonalUp.
    uint8_t Diagonal = 0;
    enum TDiagonal : uint8_t { DiagonalDown = 1, DiagonalUp = 2 };
    uint8_t Diagonals = 0;
    // Each line's own colour, by side as Sides, and the diagonals' (0xRRGGBB;
    // all bits set: the reader's default). A line drawn in a colour keeps it
    // when another line of the cell is drawn in another.
    uint32_t SideColors[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    uint32_t DiagonalColor = 0xFFFFFFFF;
    bool Wrap = false;
    // 0 the reader's default, 1 top, 2 centre, 3 bottom
    int VAlign = 0;
    QString NumFormat;
    QString FontName;
    double FontSize = 0;
    uint32_t FontColor = 0xFFFFFFFF;  // 0xRRGGBB; all bits set: default
    uint32_t BgColor = 0xFFFFFFFF;
    // A format read from an opened file is one of its cell styles (its
    // index there; -1: none). The program's changes over such a style name
    // what they set in Own, and saving into that file writes the file's
    // style with those members changed alone: the rest of its look
    // (alignment, indent, rotation, strike-through, patterns, theme colours)
    // stays, as the model does not hold it.
    int FileStyle = -1;
    enum TMember : uint16_t {
        mBold = 1, mItalic = 2, mUnderline = 4,
        mLeft = 8, mTop = 16, mRight = 32, mBottom = 64,  // mLeft << side, as Sides
        mWrap = 128, mVAlign = 256, mNumFormat = 512,
        mFontName = 1024, mFontSize = 2048, mFontColor = 4096, mBgColor = 8192, mDiagonal = 16384
    };
    uint16_t Own = 0;
    // Notes that the program set these members (over a file's style).
    void Mark(uint16_t Members)
    {
        if (FileStyle >= 0)
            Own |= Members;
    }
    // Base with every member Run sets (differs from a plain format in) put
    // over it.
    static TXlsxFormat Over(const TXlsxFormat& Base, const TXlsxFormat& Run);
    bool operator==(const TXlsxFormat&) const = default;
};

// A conditional format over the rows First..Last of one column. Colours
// are 0xRRGGBB; all bits set leaves the reader's default.
struct TXlsxConditional {
    enum class TKind : uint8_t { DataBar, ColorScale, IconSet };
    static constexpr uint32_t Default = 0xFFFFFFFF;
    TKind Kind = TKind::DataBar;
    int FirstRow = 0, LastRow = 0, Col = 0;
    // The block's last column; below Col the block is Col alone.
    int LastCol = -1;
    int LastColumn() const { return LastCol < Col ? Col : LastCol; }
    // Fixed end points (numbers) instead of the data's lowest and highest.
    bool FixedPoints = false;
    double MinValue = 0, MidValue = 0, MaxValue = 0;
    bool UseMid = false;  // three-colour scale
    uint32_t MinColor = Default, MidColor = Default, MaxColor = Default;
    uint32_t BarColor = Default, BarBorderColor = Default;
    bool ShowValue = true;
    // Icon set by the workbook's own numbering: 1 three arrows, 2 three grey
    // arrows, 3 three flags, 4 and 5 three traffic lights, 6 three signs, 7
    // and 8 three symbols, 9 four arrows, 10 four grey arrows, 11 red to
    // black, 12 four rating bars, 13 four traffic lights, 14 five arrows, 15
    // five grey arrows, 16 five rating bars, 17 five quarters, 18 three stars,
    // 19 three triangles, 20 five boxes; 0 the reader's default (three
    // traffic lights).
    int IconSetType = 0;
    // How many icons the set has.
    static int IconCount(int IconSetType)
    {
        return IconSetType >= 9 && IconSetType <= 13 ? 4 : (IconSetType >= 14 && IconSetType <= 17) || IconSetType == 20 ? 5 : 3;
    }
    bool IconsOnly = false;
    // Icon set: the lowest value of the second, third ... icon (numbers,
    // "greater or equal"); empty keeps the set's own percentages.
    std::vector<double> Thresholds;
};

// An error value ("#N/A", "#DIV/0!") as a cell's value hands it over in a
// QVariant: Text is what the sheet shows, and the variant's toString()
// gives it.
struct TXlsxError {
    QString Text;
    // The spreadsheet application's number of the error (2042 for "#N/A",
    // 2007 for "#DIV/0!"); 0 for an error it does not number.
    int Code() const;
    bool operator==(const TXlsxError&) const = default;
};
Q_DECLARE_METATYPE(TXlsxError)

class TXlsxWorkbook;
class TXlsxSheet;

// A sheet's name: read as a QString; set, it renames its sheet as the
// spreadsheet application does. A name the workbook cannot hold (empty,
// over 31 characters, with one of [ ] : * ? / \, an apostrophe at either
// end, "History", another sheet's name in any case) is refused at once
// with an Exception, and the sheet keeps its name.
class TXlsxSheetName {
public:
    TXlsxSheetName(const TXlsxSheetName&) = delete;
    TXlsxSheetName& operator=(const QString& Name);
    TXlsxSheetName& operator=(const TXlsxSheetName& Name) { return *this = Name.FText; }
    operator const QString&() const { return FText; }
    const QString& Text() const { return FText; }
    // what calling code reads of a name as of any text
    bool isEmpty() const { return FText.isEmpty(); }
    int compare(const QString& Other, Qt::CaseSensitivity Cs = Qt::CaseSensitive) const { return FText.compare(Other, Cs); }
    QString toCaseFolded() const { return FText.toCaseFolded(); }
    friend bool operator==(const TXlsxSheetName& A, const QString& B) { return A.FText == B; }
    friend bool operator==(const TXlsxSheetName& A, const TXlsxSheetName& B) { return A.FText == B.FText; }

private:
    friend class TXlsxSheet;
    TXlsxSheetName(TXlsxSheet& Sheet, const QString& Text) : FSheet(Sheet), FText(Text) {}
    TXlsxSheet& FSheet;
    QString FText;
};

// A zoom or page setting of a sheet: read as an int; set, it refuses a
// sheet deleted from its workbook with an Exception, as every other change
// of such a sheet does.
class TXlsxSheetSetting {
public:
    TXlsxSheetSetting(const TXlsxSheetSetting&) = delete;
    TXlsxSheetSetting& operator=(int Value);
    TXlsxSheetSetting& operator=(const TXlsxSheetSetting& Other) { return *this = Other.FValue; }
    operator int() const { return FValue; }

private:
    friend class TXlsxSheet;
    explicit TXlsxSheetSetting(TXlsxSheet& Sheet) : FSheet(Sheet) {}
    TXlsxSheet& FSheet;
    int FValue = 0;
};

class TXlsxSheet {
public:
    // Error: a cell holding an error value, its text in Text
    enum class TKind : uint8_t { Text, Number, Formula, Boolean, Error };
    // The kinds a formula's result comes in: an error value is its text
    // ("#DIV/0!", "#N/A").
    enum class TResultKind : uint8_t { Number, Text, Boolean, Error };
    struct TCell {
        int Row;
        int Col;
        TKind Kind;
        int Format;  // -1: none
        // a Boolean: 1 or 0; a formula's result (a Boolean's 1 or 0), NaN
        // when not known
        double Number;
        QString Text;  // text, or the formula without "="
        // a formula's result is of this kind, a text or error value in Result
        TResultKind ResultKind = TResultKind::Number;
        QString Result;
        // A formula whose known result the writer can store as it is (a number).
        bool NumberResult() const { return Kind == TKind::Formula && ResultKind == TResultKind::Number && !std::isnan(Number); }
    };

    explicit TXlsxSheet(const QString& AName, const std::vector<TXlsxFormat>* AFormats = nullptr)
        : Name(*this, AName), FFormats(AFormats), FKnownName(AName) {}
    // The sheet's name. Renaming the sheet takes the references to it along,
    // in the workbook's formulas and names and, on saving, in the file it
    // was read from; a name the workbook cannot hold is refused when it is
    // set (TXlsxSheetName). A file's own name is kept as the file has it.
    TXlsxSheetName Name;

    // The most characters a cell holds; a longer text is cut and ends in CutMark.
    static constexpr int MaxTextLength = 32767;
    // Why a sheet deleted from its workbook refuses every change: the
    // spreadsheet application raises at any use of a deleted sheet, so
    // calling code writing into one learns of it at that line instead of
    // losing what it writes. Reading it stays harmless.
    static inline const QString DeletedText = QStringLiteral("The sheet was deleted from the workbook.");
    // The sheet was deleted from its workbook (TXlsxWorkbook::DeleteSheet).
    bool Deleted() const { return FDeleted; }
    static inline const QString CutMark = QStringLiteral("\u2026");
    static QString FitText(const QString& Text);
    // A number format that shows a date or a time.
    static bool IsDateFormat(const QString& Format);
    void SetText(int Row, int Col, const QString& Text, int Format = -1);
    void SetNumber(int Row, int Col, double Value, int Format = -1);
    void SetBoolean(int Row, int Col, bool Value, int Format = -1);
    // An error value, by the text the sheet shows ("#N/A").
    void SetError(int Row, int Col, const QString& Text, int Format = -1);
    // Formula in A1 notation ("SUM(B2:B9)"); Result is what readers show
    // before they recalculate, NaN when it is not known. The results read
    // from a file are forgotten once a cell of the sheet changes, and those
    // of formulas on any sheet that may look into other sheets too: they no
    // longer hold.
    void SetFormula(int Row, int Col, const QString& Formula, double Result, int Format = -1);
    // A formula with a known result of its own kind: Number for a number or
    // a Boolean (1 or 0), Result for a text or an error value.
    void SetFormula(int Row, int Col, const QString& Formula, TResultKind Kind, double Number, const QString& Result, int Format = -1);
    // A new sheet's column width (characters) and row height (points).
    static constexpr double DefaultColumnWidth = 8.43;
    static constexpr double DefaultRowHeight = 15.0;
    // The width last given to a column, the default when none was.
    double ColumnWidth(int Col) const
    {
        for (auto it = FWidths.rbegin(); it != FWidths.rend(); ++it)
            if (it->first == Col)
                return it->second;
        return DefaultColumnWidth;
    }
    void SetColumnWidth(int Col, double Width)
    {
        CheckKept();
        FWidths.push_back({Col, Width});
        FChangedWidths.insert(Col);
        FSettingsChanged = true;
    }
    // Forgets every cell and conditional format (widths stay), as clearing
    // a sheet's used range does. The cleared rectangle is remembered: saving
    // into the sheet's file drops the merged cells, conditional formats and
    // links over it, and keeps the pictures and charts, which are no cells.
    void Clear();
    // The cell written last at (Row, Col), nullptr when it is empty.
    const TCell* CellAt(int Row, int Col) const;
    // The cell C of the sheet as a reader that computes its formula shows
    // it: a formula whose result the sheet forgot at a change (it may no
    // longer hold, and is saved as not known) with the result its file
    // stored, while the cell holds the formula it was read with; the
    // reader computes the same again unless a cell the formula reads
    // changed. Any other cell as it is.
    TCell WithFileResult(const TCell& C) const;
    // The value of a cell: text, number, Boolean, date-time for a number
    // whose format shows a date or a time, an error value (TXlsxError), or
    // null; a formula's last result in its own kind, null when it is not
    // known.
    QVariant Value(int Row, int Col) const;
    // The smallest rectangle holding every written cell; false when none.
    bool UsedRange(int& Row, int& Col, int& RowCount, int& ColCount) const;
    // The block of filled cells around (Row, Col) that empty rows and
    // columns bound (a lone cell when nothing touches it).
    void CurrentRegion(int Row, int Col, int& FirstRow, int& FirstCol, int& RowCount, int& ColCount) const;
    void FreezeRows(int Rows)
    {
        CheckKept();
        FFrozenRows = Rows;
        FPanesChanged = FSettingsChanged = true;
    }
    void FreezeCols(int Cols)
    {
        CheckKept();
        FFrozenCols = Cols;
        FPanesChanged = FSettingsChanged = true;
    }
    int FrozenCols() const { return FFrozenCols; }
    // Calls Change for every cell of the rectangle, writing an empty cell
    // where there is none (a format reaches empty cells too).
    void ForEachCell(int FirstRow, int FirstCol, int LastRow, int LastCol, const std::function<void(TCell&)>& Change);
    // A picture (PNG, JPEG, BMP or GIF bytes) with its top left corner in a
    // cell, moved by the offsets in pixels and scaled.
    struct TImage {
        int Row = 0, Col = 0;
        QByteArray Data;
        double XOffset = 0, YOffset = 0, XScale = 1, YScale = 1;
        bool Shadow = false;  // a soft shadow below and to the right
    };
    void AddImage(const TImage& I)
    {
        CheckKept();
        FImages.push_back(I);
        Touch(I.Row);
    }
    const std::vector<TImage>& Images() const { return FImages; }
    // A row's height in points; 0 hides the row.
    void SetRowHeight(int Row, double Height)
    {
        CheckKept();
        FHeights.push_back({Row, Height});
        FChangedHeights.insert(Row);
        Touch(Row);
    }
    // A row left to fit its text: it has no height of its own, and the
    // reader gives it the height its cells need.
    static constexpr double FittedRowHeight = -1;
    void FitRowHeight(int Row) { SetRowHeight(Row, FittedRowHeight); }
    // The height last given to a row (FittedRowHeight for a row left to fit
    // its text), the default when none was.
    double RowHeight(int Row) const
    {
        for (auto it = FHeights.rbegin(); it != FHeights.rend(); ++it)
            if (it->first == Row)
                return it->second;
        return DefaultRowHeight;
    }
    const std::vector<std::pair<int, double>>& Heights() const { return FHeights; }
    // A row's own format: the row's cells without a format of their own (its
    // empty cells) show it.
    void SetRowFormat(int Row, int Format)
    {
        CheckKept();
        FRowFormats.push_back({Row, Format});
        FChangedRowFormats.insert(Row);
        Touch(Row);
    }
    const std::vector<std::pair<int, int>>& RowFormats() const { return FRowFormats; }
    // A column's own format: its cells without a format of their own show
    // it, and a cell written into the column later starts from it.
    void SetColumnFormat(int Col, int Format)
    {
        CheckKept();
        FColumnFormats.push_back({Col, Format});
        FChangedColumnFormats.insert(Col);
        FSettingsChanged = true;
    }
    const std::vector<std::pair<int, int>>& ColumnFormats() const { return FColumnFormats; }
    // The format a column shows: the one last given to it, else the opened
    // file's column style; -1 when it has none.
    int ColumnFormat(int Col) const;
    // The sheet's zoom on screen and on paper, in per cent (0: the default).
    TXlsxSheetSetting WindowZoom{*this};
    TXlsxSheetSetting PrintZoom{*this};
    // Filter buttons on the first row of the rectangle.
    void SetAutoFilter(int FirstRow, int FirstCol, int LastRow, int LastCol)
    {
        CheckKept();
        FAutoFilter = {FirstRow, FirstCol, LastRow, LastCol};
        FFilterChanged = FSettingsChanged = true;
    }
    struct TArea {
        int FirstRow = -1, FirstCol = -1, LastRow = -1, LastCol = -1;
    };
    const TArea& AutoFilter() const { return FAutoFilter; }
    // Changes the format of a cell that has been written (the last write wins).
    void SetCellFormat(int Row, int Col, int Format);
    void AddConditional(const TXlsxConditional& C)
    {
        CheckKept();
        FConditionals.push_back(C);
        Touch(C.FirstRow);
    }
    const std::vector<TXlsxConditional>& Conditionals() const { return FConditionals; }

    const std::vector<TCell>& Cells() const { return FCells; }
    const std::vector<std::pair<int, double>>& Widths() const { return FWidths; }
    int FrozenRows() const { return FFrozenRows; }

    // Page set-up on paper: fit to pages wide and tall (0: not fitted) and
    // the orientation (0 the reader's default, 1 portrait, 2 landscape).
    TXlsxSheetSetting FitWide{*this}, FitTall{*this};
    TXlsxSheetSetting Orientation{*this};

    // A sheet read from a file remembers its part there and what changed
    // since, so that saving keeps the parts it did not change as they were.
    QString SourcePart;
    int SourceRowEnd = 0;  // one past the last row holding a cell when read
    // The first row a cell, picture, row height or conditional format was
    // changed in since the sheet was read; INT_MAX when none.
    int FirstChangedRow() const { return FFirstChangedRow; }
    // Column widths, frozen panes, filters, zoom or page set-up changed.
    bool SettingsChanged() const;
    // Since the sheet was read, each of them: the columns given a width,
    // the panes, the filter, the zoom on screen, the zoom or fitting on
    // paper, the orientation.
    const std::set<int>& ChangedWidths() const { return FChangedWidths; }
    const std::set<int>& ChangedColumnFormats() const { return FChangedColumnFormats; }
    bool PanesChanged() const { return FPanesChanged; }
    bool FilterChanged() const { return FFilterChanged; }
    bool WindowZoomChanged() const { return WindowZoom != FReadZoom[0]; }
    bool PageZoomChanged() const { return PrintZoom != FReadZoom[1] || FitWide != FReadPage[0] || FitTall != FReadPage[1]; }
    bool OrientationChanged() const { return Orientation != FReadPage[2]; }
    // Forgets the changes made while reading.
    void MarkRead();
    // The rectangle Clear emptied since the sheet was read; FirstRow -1 when none.
    const TArea& ClearedArea() const { return FCleared; }
    // Since the sheet was read: Clear ran, so every cell counts as changed.
    bool AllCellsChanged() const { return FAllCellsChanged; }
    // Since the sheet was read: the cell was written or formatted.
    bool CellChanged(int Row, int Col) const { return FAllCellsChanged || FChangedCells.count({Row, Col}) > 0; }
    // Since the sheet was read: the row's height or format was set.
    bool RowTagChanged(int Row) const { return RowHeightChanged(Row) || RowFormatChanged(Row); }
    bool RowHeightChanged(int Row) const { return FChangedHeights.count(Row) > 0; }
    bool RowFormatChanged(int Row) const { return FChangedRowFormats.count(Row) > 0; }
    // The rows with a changed cell, height or format since the sheet was read.
    std::set<int> ChangedRows() const;

    // The style an opened file gives a whole row or a run of columns: their
    // cells without an element of their own show it.
    void SetFileRowStyle(int Row, int Format) { FFileRowStyles[Row] = Format; }
    void SetFileColumnStyle(int First, int Last, int Format) { FFileColumnStyles.push_back({First, Last, Format}); }
    // The format a cell shows before the program writes it: its own; in a
    // sheet of an opened file, for a cell without an element of its own its
    // row's style, else its column's, else the file's default style. -1:
    // none. A column of -1 gives the row's.
    int BaseFormat(int Row, int Col) const;
    // The format a cell the program writes with the format Run gets: what
    // Run sets over the style the cell shows (BaseFormat), as writing into a
    // styled cell of a spreadsheet keeps the rest of its style.
    int StyleFor(int Row, int Col, int Run);

private:
    friend class TXlsxWorkbook;
    friend class TXlsxSheetName;
    friend class TXlsxSheetSetting;
    bool Filled(int Row, int Col) const;
    // Raises, naming the sheet, when it was deleted from its workbook.
    void CheckKept() const;
    void Touch(int Row);
    // A cell's value is written (Row -1: every cell's): the results the
    // program gave formulas that may read it no longer hold.
    void ValueChanged(int Row, int Col);
    void Changed(int Row, int Col)
    {
        FChangedCells.insert({Row, Col});
        Touch(Row);
    }
    // Adds a cell, the last written at its place.
    TCell& Push(const TCell& C)
    {
        FAt[Key(C.Row, C.Col)] = FCells.size();
        FCells.push_back(C);
        return FCells.back();
    }
    static qint64 Key(int Row, int Col) { return qint64(Row) << 20 | Col; }

    const std::vector<TXlsxFormat>* FFormats = nullptr;
    TXlsxWorkbook* FBook = nullptr;  // the workbook the sheet belongs to
    bool FDeleted = false;           // deleted from FBook, which no longer holds it
    // The name the workbook's formulas and names refer to the sheet by: a
    // Name set since is a rename they follow (TXlsxWorkbook::SyncRenames).
    QString FKnownName;
    // The sheet's name in the file it was read from or saved to: a file's
    // own name is kept as it is, also one the program would not give.
    QString FSourceName;
    int FFirstChangedRow = 0;
    bool FSettingsChanged = false;
    int FReadZoom[2] = {0, 0};
    int FReadPage[3] = {0, 0, 0};

    std::vector<TCell> FCells;
    // The formulas (their places in FCells) the program wrote with a known
    // result since the sheet was read or written.
    std::vector<size_t> FKnownResults;
    bool FReading = false;  // the sheet is read from a file
    std::vector<std::pair<int, double>> FWidths;
    std::vector<std::pair<int, double>> FHeights;
    std::vector<std::pair<int, int>> FRowFormats;
    std::vector<TImage> FImages;
    int FFrozenRows = 0;
    int FFrozenCols = 0;
    TArea FAutoFilter;
    TArea FCleared;
    bool FAllCellsChanged = false;
    std::set<std::pair<int, int>> FChangedCells;
    std::set<int> FChangedHeights;
    std::set<int> FChangedRowFormats;
    std::set<int> FChangedWidths;
    std::vector<std::pair<int, int>> FColumnFormats;
    std::set<int> FChangedColumnFormats;
    bool FPanesChanged = false;
    bool FFilterChanged = false;
    QHash<qint64, size_t> FAt;  // the cell written last at each place
    // The formulas with the results their file holds, by place (WithFileResult).
    QHash<qint64, TCell> FFileResults;
    std::map<int, int> FFileRowStyles;
    struct TColumnStyle {
        int First, Last, Format;
    };
    std::vector<TColumnStyle> FFileColumnStyles;
    std::vector<TXlsxConditional> FConditionals;
};

class TXlsxWorkbook {
public:
    // The index of an equal format, added when new.
    int AddFormat(const TXlsxFormat& F);
    const TXlsxFormat& Format(int Index) const { return FFormats.at(size_t(Index)); }
    // The sheet's serial number of a day number of the program (days from
    // 30 December 1899, the fraction the time of day). The sheet counts 1900
    // as a leap year, so its days before 1 March 1900 are one less, and the
    // days before 1 January 1900 have no serial (false).
    static bool SerialOfDays(double Days, double& Serial);
    // The program's day number of a serial; the sheet's own 29 February 1900
    // reads as 1 March, serials below 1 (a time of day alone) as they are.
    static double DaysOfSerial(double Serial);
    // A sheet added last; an empty name gets the first free "SheetN". In a
    // workbook read from a file, the results read with formulas that may
    // look into other sheets are forgotten. A name a sheet has already
    // (without regard to case) is refused with an exception, and so is a
    // name no sheet may have (see SheetNameFault).
    TXlsxSheet* AddSheet(const QString& Name);
    int SheetCount() const { return int(FSheets.size()); }
    TXlsxSheet* Sheet(int Index) const { return FSheets.at(size_t(Index)).get(); }
    // The index of the sheet of that name (case ignored), -1 when none.
    int IndexOfSheet(const QString& Name) const;
    // The index of the sheet, -1 when the workbook does not hold it (a
    // sheet deleted since).
    int IndexOf(const TXlsxSheet* Sheet) const;
    // Takes the sheet out; saving into the file it was read from takes out
    // its part alone and keeps every other sheet as the file had it. The
    // references to it in the other sheets' formulas and in the names turn
    // into #REF!, as the spreadsheet application leaves them: a sheet added
    // later under its name is not read by them. The results read with
    // formulas that may look into it are forgotten. The sheet object itself
    // lives on with the workbook, outside it: a reference calling code holds
    // finds it gone (IndexOf), never another sheet in its place.
    void DeleteSheet(int Index);
    // The sheet shown when the workbook opens.
    int ActiveSheet = 0;
    // A macro-enabled workbook (.xlsm): its package gives the workbook part
    // that kind's content type, as the file read had it, or as set for the
    // next save. The macros a file holds stay as they are.
    bool MacroEnabled = false;

    // Named ranges: a name and what it refers to, e.g. "Runs!$A$1:$C$9".
    struct TDefinedName {
        QString Name;
        QString Ref;
        // defined or moved by the program, not as the opened file had it:
        // saving writes it over the file's definition
        bool Defined = false;
    };
    std::vector<TDefinedName> DefinedNames;
    // A name with a sheet before "!" ("Results!Times", "'My runs'!Times")
    // is that sheet's own name.
    void DefineName(const QString& Name, const QString& Ref);
    // The sheet of a sheet's own name, without its quotes; empty for a
    // workbook name.
    static QString LocalNameSheet(const QString& Name);
    // What a name refers to (case ignored), empty when it is not defined.
    QString NameRef(const QString& Name);

    // Reads an existing .xlsx workbook in place of this one: its sheets with
    // their values (Booleans, shared formulas expanded), formulas, cell
    // styles (each a format of its own; the styles of whole rows and
    // columns too) and column widths, its named ranges and its active sheet.
    // What the formats do not hold is kept by saving: sheets the model did
    // not change are taken from the file as they are, and a changed cell is
    // written with its file style, changed only where the program changed
    // it. Raises Exception with the reason.
    void Load(const QString& FileName);
    // The file the workbook was read from; empty for a new one.
    const QString& SourceFile() const { return FSourceFile; }

    // Writes the workbook through a temporary file in the same folder, so a
    // failure leaves no half file; raises Exception with the reason. A
    // workbook read from a file is written as that file's package with the
    // changed sheets put in (new sheets added, rows added below the old ones
    // merged into the old sheet, other changed sheets replaced, deleted
    // sheets taken out).
    // Afterwards the workbook counts as read from FileName.
    void Save(const QString& FileName);


    // "A1" style name of a cell.
    static QString CellName(int Row, int Col);
    // The row and column of an "A1" or "$A$1" style name; false when it is none.
    static bool ParseCellName(const QString& Name, int& Row, int& Col);
    // A sheet name as a reference writes it ('My runs' quoted).
    static QString QuoteSheet(const QString& Name);

private:
    friend class TXlsxSheet;
    friend class TXlsxSheetName;
    // Forgets the results read with the formulas that may look into other
    // sheets: a change anywhere may have made them wrong.
    void ForgetOutsideResults();
    // Writes the sheets of the list alone through libxlsxwriter.
    void WriteBook(const QString& FileName, const std::vector<int>& Sheets, bool WithNames) const;
    // A name for the writer that no sheet of the workbook has.
    QString StandInSheetName(int Index) const;
    bool CanMerge() const;
    // Brings the formulas and names of the workbook up to the sheets' names:
    // the references to a renamed sheet follow it, as the spreadsheet
    // application renames them at once.
    void SyncRenames();
    // AddSheet without the check of the name's form: a file's own sheets.
    TXlsxSheet* AddSheetAsNamed(const QString& Name);
    // Why no sheet can bear the name; empty when one can.
    static QString SheetNameFault(const QString& Name);
    // Why the sheet cannot bear the name in this workbook; empty when it can.
    QString SheetNameError(const TXlsxSheet& S, const QString& Name) const;
    // Raises, naming the sheet, when the name of a new or renamed sheet
    // cannot be saved.
    void CheckSheetNames() const;
    // Matches a formula that may look into other sheets: a reference with a
    // sheet name, a defined name, INDIRECT.
    QRegularExpression OtherSheetsFormula() const;
    // Returns the parts the sheets have in the written package, in order.
    std::vector<QString> SaveMerged(const QString& Temp) const;
    // Puts what libxlsxwriter cannot write (icon thresholds, picture
    // shadows, results of other kinds than numbers and texts, texts whose
    // stored form is longer than it takes: Standins, by the stand-in
    // written in place of each) into the parts it wrote for the sheets of
    // the list.
    void PostEdit(const QString& FileName, const std::vector<int>& Sheets, const QHash<QString, QString>& Standins) const;

    std::vector<TXlsxFormat> FFormats;
    // An opened file's default cell style (its format); -1 for a new workbook.
    int FFileDefault = -1;
    QHash<qint64, int> FOver;  // TXlsxSheet::StyleFor by base and run format
    std::vector<std::unique_ptr<TXlsxSheet>> FSheets;
    std::vector<std::unique_ptr<TXlsxSheet>> FDropped;  // deleted sheets (DeleteSheet)
    QString FSourceFile;
    // The package as it was read or last saved: a save merges into these
    // bytes, so what the file held stays also when the file has been moved,
    // deleted or replaced since.
    QByteArray FSourcePackage;
    std::vector<QString> FSourceSheets;  // the parts of the sheets in the file
    // The sheets of the file deleted since it was read: name and part.
    struct TDeletedSheet {
        QString Name;
        QString Part;
    };
    std::vector<TDeletedSheet> FDeletedSheets;
};
