#pragma once
// Direct printing of a grid's or dataset's rows onto a printer canvas, page
// by page: a report title and the column titles at the top of every page,
// the rows in their display widths (or fitted to the line), optional cell
// frames, page numbers and record count. A PDF file is a printer too.

#include "components/output/TExportEngine.h"
#include "platform/print/TPrinter.h"

#include <QStringList>

class TColumn;

class TDBPrintDirect : public TExportEngine {
public:
    explicit TDBPrintDirect(TComponent* AOwner = nullptr);

    QString Caption;
    QString FontName = QStringLiteral("Tahoma");  // drawn with its installed stand-in
    int FontSize = 8;
    TColor FontColor = clBlack;
    TPrinterOrientation Orientation = poPortrait;
    QString PrinterName;
    int HMarginMM = 20;
    int VMarginMM = 20;
    double LineSpaceRatio = 0.2;
    bool FitColumns = false;
    // "Print grid": a frame around every cell.
    bool FrameCells = false;
    bool PrintPageNumber = false;
    bool PrintRecCount = false;
    bool PrintSum = false;
    // Grid sources: the columns' colours fill the cells and colour the text.
    bool UseColors = false;
    // Record views: graphic fields as pictures; tree views: the items' images.
    bool PrintPictures = false;
    // Above 0: the pages are drawn into pictures at most this wide (a
    // preview) instead of being printed; at most PreviewPageLimit of them.
    int PreviewMaxWidth = 0;
    int PreviewPageLimit = 60;

    // Pages of the last finished print.
    int PageCount() const { return FPages; }
    // Whether the last preview stopped at the page limit.
    bool PreviewLimited() const { return FLimited; }
    // The page pictures of the last preview (those drawn before an error
    // when one ended it).
    std::vector<std::unique_ptr<TBitmap>> TakePreviewPages() { return std::move(FPreview); }
    bool HasPreviewPages() const { return !FPreview.empty(); }
    // Lines of text a page holds with the current font, margins and
    // orientation (one of them goes to the title row). The hourglass shows
    // while the printer is asked.
    int LinesPerPage();

    // The page engine, for callers drawing their own report: InitDoc sets up
    // the printer (or preview) and the page measures, with StartDoc also the
    // document and the first page's header, showing the hourglass while it
    // runs; FinalizeDoc ends the document
    // (Abort drops it) and gives the pages to PageCount/TakePreviewPages.
    void InitDoc(bool StartDoc);
    void FinalizeDoc(bool Abort);
    // The source and its columns as a run takes them, for calling code that
    // prints rows itself after InitDoc; false when the source cannot print.
    bool TakeSource(TSourceType AType, TComponent* ASource);
    // The canvas of the page at hand in the print font at the page's
    // resolution (a point is a point on paper and on a scaled preview
    // page), and the line measures that follow from it.
    void InitCanvas();
    // A new page picture of the preview, its canvas set up by InitCanvas
    // (on paper the printer's next page).
    void PreviewNewPage();
    void NewPage();
    void PrintHeader();
    void PrintFooter();
    bool CheckSpaceForLine(const TRect& R) const;
    void MoveToNextLine(const TRect& R);
    // One cell at the current line. R gives its left and right edge and a
    // least height (its top and bottom may both be 0) and comes back with
    // the cell's top and bottom; a cell that does not fit above the bottom
    // margin goes to a new page. The text starts Indent pixels in, wrapped
    // at words (WordWrap) or on one line cut with an ellipsis. Fill paints
    // the cell with the canvas brush first, Frame draws its one-pixel frame,
    // MoveNext moves below it.
    void PrintText(TRect& R, int Indent, const QString& Text, bool WordWrap, bool MoveNext, bool Fill, bool Frame,
                   TAlignment Align);
    // One line of text across the text width at the current line.
    void PrintText(const QString& Text, unsigned Align = DT_LEFT);
    // The rule under a row whose last line ends at Y: solid under a title or
    // sum row, dotted under a continued one; the lines after it move down
    // by the room the rule takes.
    void PrintSepLine(bool IsTitle, bool IsSum, bool Dotted, int Y);
    void PrintRecCountLine(int Count);
    void ResetSum();
    void PrintRow(bool IsTitle, bool IsSum = false);
    // A string grid's title row (Row 0), sum row or data row Row.
    void PrintStringGridRow(bool IsTitle, bool IsSum, int Row);
    // Every record of a grid or dataset, or every data row of a string grid,
    // then the sum row and the record count as chosen; false when "Cancel"
    // stopped the walk (a preview that reached its page limit is complete).
    bool PrintGrid();
    bool PrintStringGrid();
    // Bitmap stretched into the rectangle X, Y, Width, Height.
    void PrintBitmap(TBitmap* Bitmap, int X, int Y, int Width, int Height);
    // A whole tree view or record view from CurY; the number of items printed.
    int PrintTreeView();
    int PrintRecView();
    // The canvas of the page at hand (nullptr outside a document): calling
    // code sets its brush and font for the cells it prints.
    TCanvas* Canvas() const { return C; }
    int CurrentY() const { return CurY; }
    int LineHeight() const { return LineH; }

protected:
    bool Run() override;
    // "All items" prints the children of collapsed tree items too.
    bool WalksAllTreeItems() const override { return !ExportOnlyVisibleFields; }
    bool TreeWalkStopsOnAbort() const override { return true; }
    // A table row prints simple fields only; a record view prints its memos
    // word-wrapped under their captions.
    bool WantsMemoFields() const override { return SourceType == stRecView; }
    bool TakesEveryRecViewRow() const override { return true; }
    QString ErrorText() const override;

private:
    void InitPage();
    // Height of the title row (with its rule) and one line of a row under it.
    int HeaderAndRowHeight();
    // Raises the error that names it when a page cannot hold the title row
    // and one line under it, the document dropped.
    void RefuseFullPage();
    QString CellText(size_t i, bool IsTitle, bool IsSum);
    void ColumnStyle(size_t i, bool IsTitle);
    // A source's own style put on the canvas font by Apply, keeping the print
    // font's face and size at the page's resolution (a source's font is the
    // screen's).
    void SourceStyle(const std::function<void()>& Apply);
    // A source's style put on the canvas by Apply, its font face and size
    // included, the size in points at the page's resolution.
    void PageScaledStyle(const std::function<void()>& Apply);
    void SetUpPrinter(TPrinter& P) const;
    bool PrintRows(const std::function<bool(const std::function<void(int)>&)>& Walk);
    // A graphic field of a record view as its picture in the value column;
    // false when the field is no picture.
    // The picture's cell starts at CurY (a new page begun when it does not
    // fit there) and is Height high; CurY is left where it was.
    bool PrintPicture(const TExportColumn& Col, int Left, int& Height);
    // One cell of several lines from CurY, Height high, filled and framed as
    // a whole; the lines start Indent pixels in.
    void PrintTextCell(int Left, int Right, const QStringList& Lines, unsigned Align, int Indent, int Height);
    // A cell of several lines from CurY (on the next page when it does not
    // fit here but would on a fresh one) that goes on over the pages after it,
    // line by line, when a page cannot hold it: each page's part is filled
    // and framed as a cell of its own. First is called with the height of
    // the first part, CurY at its top; CurY ends below the last part.
    void PrintLongCell(int Left, int Right, const QStringList& Lines, unsigned Align, int Indent,
                       const std::function<void(int Height)>& First);
    // A new page in the middle of a cell: the canvas font and brush go on as they were.
    void NewPageKeepingStyle();
    // A string grid's check-box cell: the glyph for Checked placed as the column wants.
    void PrintGridCheckBox(size_t i, int Left, bool Checked);
    // Moves to a new page when Height does not fit below CurY (and would fit
    // on a fresh page).
    void Fit(int Height);
    void TreeNodeStyle(class TTreeNode* N);
    // One cell of a table row; its height.
    int PrintCell(TRect R, const QString& Text, TAlignment Align);
    // Whether F prints as a check box, and its state.
    bool AsCheckBox(TField* F, bool& Checked) const;
    void PrintCheckBox(int Left, int Width, bool Checked);
    // The lines of a text in a column Width pixels wide: its own line breaks
    // kept, words wrapped, an over-long word broken.
    QStringList WrapLines(const QString& Text, int Width) const;
    // The width a cell's text has between its edges, its indent and spacing.
    int TextRoom(int Left, int Right, int Indent) const;
    // Every line takes its own pen: a black one, Width pixels wide.
    void SetPen(int Width, TPenStyle Style = psSolid);
    // A cell's one-pixel frame around Left..Right, Top..Bottom.
    void DrawFrame(int Left, int Top, int Right, int Bottom);
    void ColumnWidths();
    // Heights of the lines of the table row at hand as it prints (its first
    // line and continuation lines), each as high as its highest cell in the
    // cell's own font; RowHeight is their sum.
    std::vector<int> LineHeights(bool IsTitle);
    int RowHeight(bool IsTitle);
    // Height of a line of text in the canvas font.
    int TextLineHeight() const;

    std::unique_ptr<TPrinter> FRun;
    TPrinter* FPrinter = nullptr;
    TCanvas* C = nullptr;
    std::vector<int> ColW;
    int mmx = 0, mmy = 0, Hmargin = 0, Vmargin = 0, PageWidth = 0, PageHeight = 0;
    int CurY = 0, LineH = 0, LineHSpace = 0, ColVSpace = 0;
    // Where the rows of the page at hand start, below its title row.
    int FBodyTop = 0;
    // The print font's height at the page's resolution.
    int PrintFontHeight = 0;
    int FPages = 0;
    bool FLimited = false;
    std::vector<double> FSums;
    std::vector<std::unique_ptr<TBitmap>> FPreview;
};
