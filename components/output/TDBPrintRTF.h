#pragma once
// Print to RTF: the rows of a grid or dataset as a monospaced text table,
// fitted to the characters of one line, poured into a built-in page
// template (one per paper size and orientation) by the RTF report engine,
// then opened or printed. Data and captions are escaped, so a backslash or
// brace in a value never breaks the document or acts as a tag.

#include "components/output/TExportEngine.h"
#include "components/output/TRTFReport2.h"

enum TPrintPaper { ppA4 = 0, ppLetter = 1, ppLegal = 2 };

class TDBPrintRTF : public TExportEngine {
public:
    explicit TDBPrintRTF(TComponent* AOwner = nullptr);

    QString Caption;
    int Paper = ppA4;
    int Orientation = 0;  // 0 portrait, 1 landscape
    int FontIndex = 2;    // 0..6 for 6..12 points
    int Sep = 2;          // blanks between columns
    bool Autoformat = true;
    bool Sum = false;
    QString PrinterName;
    // Folder of templates and produced documents; empty: the configured one.
    QString Folder;
    // The document engine a run fills (its owner's, with the owner's
    // handlers); none: each run makes its own. A handler left empty is
    // answered by UserCalc and ReadInfo.
    TRTFReport2* Report = nullptr;
    // The page template's tags: "ReportName", "Date", "Header", "Line",
    // "Footer" (any case); other names are left to the engine.
    void UserCalc(QString& Calc, bool& Replace);
    // Gives Rep the printer chosen for the run (empty: the default one).
    void ReadInfo(TRTFReport2& Rep) const { Rep.PrinterName = PrinterName; }

    // Characters per line and lines per page of the chosen page and font.
    static int LineChars(int Paper, int Orientation, int FontIndex);
    static int PageLines(int Paper, int Orientation, int FontIndex);
    // The built-in template for paper and orientation.
    static QByteArray TemplateText(int Paper, int Orientation);
    // Data and captions made safe inside the RTF text: \ { } and non-ASCII
    // become escapes.
    static QString RtfEscape(const QString& S);
    // The folder of templates and documents (created when configured).
    static QString PrintDataDir(bool Create);
    // Deletes the documents printdata0.rtf to printdata100.rtf in Dir (the
    // documents folder when empty; the templates stay); done for the
    // documents folder when the program ends.
    static void DelFiles(const QString& Dir = QString());

    // The document of the last run.
    const QString& OutputFile() const { return FOutput; }
    // Measures every column of a source (titles and values, visible or not)
    // without writing anything; Cut and SetAutoformat then answer for the
    // current settings (ExportOnlyVisibleFields, Sum, Sep), and the runs
    // that follow print with these widths instead of measuring again.
    bool Measure(TSourceType AType, TComponent* ASource);
    // The largest font whose line holds the table; landscape when none fits
    // in portrait, 6 points when none fits at all.
    void SetAutoformat();
    // Approximate page count for N records with the current settings.
    int PagesFor(int N) const { return N / PageLines(Paper, Orientation, FontIndex) + 1; }
    // True when the table is wider than the line (text columns are cut).
    bool Cut() const { return LineChars(Paper, Orientation, FontIndex) < WidthSum(false, false); }

protected:
    bool Run() override;
    // "All items" prints the children of collapsed tree items too.
    bool WalksAllTreeItems() const override { return !ExportOnlyVisibleFields; }
    QString ErrorText() const override;
    // The table's header names each column by its own title: a collapsed
    // field group's title would stand over the master field's values alone.
    bool TitlesAsShown() const override { return false; }
    bool TakesEveryRecViewRow() const override { return true; }

private:
    void AnalyzeData();
    // The column kinds and sum room of FN, widths from the titles only.
    void SetColumnKinds();
    // Keeps the widths of a measuring for the runs that follow it.
    void KeepMeasure();
    void UseMeasure();
    // Puts the measured columns back after a run, so the fit and the cut box
    // answer for every measured column again, not for the last run's.
    void RestoreMeasure();
    bool RunReport();
    int WidthSum(bool NumericOnly, bool CountOnly) const;
    void CalcColWidth();
    bool Counts(size_t i) const;
    QString RecLine(int Kind);
    // A cell's text in the printed table: a field's own display text (the
    // table is the dataset's, not the grid's picture of it), a string grid's cell.
    QString TableText(const TExportColumn& C) const;
    // Text in bold (also when Bold), italic and underlined as Style says.
    static QString StyledText(const QString& Text, unsigned Style, bool Bold);
    unsigned ColumnFontStyle(size_t i) const;
    QString Content(int Kind);
    QString ListLines();
    QString TemplateFile(const QString& Dir) const;

    struct TColKind {
        bool Simple = false, Numeric = false, NumOrDate = false, Visible = true;
    };
    std::vector<int> wMax, wCol, wSumAdd;
    // A record view's widest caption and widest value; a tree's widest item.
    int wRecView[2] = {0, 0};
    int tvMax = 0;
    std::vector<TColKind> wKind;
    bool FMeasureOnly = false;
    struct TMeasuredColumn {
        QString Name;
        int Col = -1;
        int Width = 0;
    };
    std::vector<TMeasuredColumn> FMeasured;
    int FMeasuredRecView[2] = {0, 0};
    std::vector<int> FMeasuredMax, FMeasuredSumAdd;
    std::vector<TColKind> FMeasuredKind;
    bool FHasMeasure = false;
    std::vector<double> Sums;
    QString FOutput;
};
