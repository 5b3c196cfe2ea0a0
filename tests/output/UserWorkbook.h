#pragma once
// A workbook as a user keeps it: a sheet with a filled and bordered cell,
// merged cells, a Boolean, a filled-down formula, a picture and a data bar,
// and a second sheet of plain rows; written by libxlsxwriter directly, not
// through the program's own model.

#include <QString>

class TrXLSExport;

// Writes the workbook; the first sheet is "Club", the second "Runs" (a
// title row and two rows of names and numbers).
void MakeUserWorkbook(const QString& FileName);

// A results template as a user prepares it: on the sheet "Results" a title
// merged over A1:C1, names and times in A2:B5, a column chart of the times
// at E2, a club logo (a picture) at E16, and notes on A3 and G10. With a
// guide, a first sheet "Ohje" comes before it: a text in A1 and a picture
// of its own, the name "Guide" for its A1 and the name "Times", local to
// "Results", for B2:B5.
void MakeResultsTemplate(const QString& FileName, bool WithGuide = false);

// A timing sheet with a total: on the sheet "Results" names in A2:A5,
// times 30, 32.5, 35 and 37.5 in B2:B5, "Total" in A6 and =SUM(B2:B5) in
// B6 with its result 135 stored; on the sheet "Summary" =SUM(Results!B2:B5)
// in A1, also stored as 135.
void MakeTotalsWorkbook(const QString& FileName);

// A start list sheet "Start" whose cells show what our model does not
// read: A1 centred, A2 right-aligned and indented, A3 turned 45 degrees,
// A4 struck through, A5 a pattern fill, A6 rich text (a bold word), A7 in a
// hidden row, A8 in a row of outline level 1, and the error #N/A in B2.
void MakeStartListSheet(const QString& FileName);

// A sheet "Laskenta" with the times 10, 20, 30 and 40 in B2:B5 and a formula
// filled down A2:A5 as spreadsheets store it: one shared formula, B2*2,
// written in A2 alone, the cells below naming only its group; results 20,
// 40, 60 and 80 stored.
void MakeFilledDownFormulaSheet(const QString& FileName);

// A summary sheet "Yhteenveto" before a sheet "Tulokset" with the numbers
// 1, 2, 3 in B1:B3, 10, 20, 30 in C1:C3 and 100, 200, 300 in D1:D3: on the
// summary a row of column totals filled right over B1:D1 as spreadsheets
// store it, one shared formula SUM(Tulokset!B:B) written in B1 alone, with
// its results 6, 60 and 600 stored.
void MakeFilledRightTotalsSheet(const QString& FileName);

// A results sheet "Tulokset" laid out as a user prepares it for printing:
// gridlines hidden, a tab colour, a window zoom of 85, column A frozen, a
// filter over A1:B5, column A styled (bold) and 12 wide, column C hidden,
// columns D:E outlined together, landscape A4 paper fitted one page wide,
// margins and a header. Row 3 is hidden and italic, row 4 is 20 points high with a fill,
// rows 6 and 7 are outlined; names and times fill A1:B7. Below them, row
// 10 is 30 points high and row 11 hidden, both empty. A second sheet
// "Ohje" is not selected, marked so as LibreOffice writes it
// (tabSelected="false").
void MakePrintedResultsSheet(const QString& FileName);

// A sheet "Kilpailijat" prepared for runs: titles "Nimi", "Seura", "Aika"
// in A1:C1, column B yellow and bold and column C in the time format
// "h:mm" (as whole columns: their cells below hold no element of their
// own), and row 6 italic on grey as a whole row.
void MakeStyledColumnsSheet(const QString& FileName);

// A sheet "Tyhjä" whose only cell, B2, is empty but filled green.
void MakeOneStyledEmptyCellSheet(const QString& FileName);

// A sheet "Tulokset" with numbers in A1:C5 and three rules "greater than
// 30" on a red fill: over B1:B50, over A2:C3 and over E20:E30.
void MakeRuledResultsSheet(const QString& FileName);

// A sheet "Tulokset" with numbers in A1:C5 and a formula rule "$C1>30"
// (colour B where C of the same row is above 30) over B1:B50.
void MakeFormulaRuledSheet(const QString& FileName);

// The same rule over B1:D50, reaching past A1:C5 below and to the right.
void MakeWideFormulaRuledSheet(const QString& FileName);

// Over B1:D50 the rule "$C1>30", a rule marking duplicate values and a data
// bar with the newer readers' settings (an x14 id).
void MakeWideMeasuredRuledSheet(const QString& FileName);

// The rule over B1:B50 as "AND($C1>30,"a<line break>b<line break>c"<>"")",
// the line breaks written as character references ("&#10;", "&#x0A;").
void MakeLineBreakFormulaRuledSheet(const QString& FileName);

// A sheet "Tulokset" with numbers in A1:C5 and a 1 in H30, and between them
// a merged, filled remark "Tarkista" over G25:H25, a link in G20 and a rule
// "greater than 30" over G22:G23.
void MakeRemarkedResultsSheet(const QString& FileName);

// A sheet with 10, 20 and 30 in A1:A3, 1, 2 and 3 in B1:B3, and the total
// =SUM(A1:A3) in A4 with its result 60 stored.
void MakeCopiedTotalSheet(const QString& FileName);
// What an earlier export run with a sum row left in a new workbook: the
// title "N" in A1, 1000 rows of 99999 in A2:A1001 shown by "#,##0.00" and
// the run's total =SUM(A2:A1001) in A1002 with its result 99999000 stored,
// four characters longer than the values as shown.
void MakeTotalledRunFile(const QString& FileName);
// Adds a run of its own below the rows of that file in FileName through X
// (into X's workbook when X holds the file open): one row with the value 1
// in the same format, no titles, a sum row only with SumRow; false when the
// run failed.
bool AddShortRowBelowTheTotal(TrXLSExport& X, const QString& FileName, bool SumRow = false);

// On that sheet open in X: copies the total A4, writes 25 into A2 (so the
// copied result no longer holds) and pastes the copy back at A4; false when
// a step failed.
bool CopyTotalChangeAndPasteBack(TrXLSExport& X);

// On the results template with its guide opened in X: the total of the
// times on "Ohje" (A2 =SUM(Results!B2:B5), no result yet), then "Results"
// renamed through the worksheet to NewName and left the target; false when
// a step failed.
bool TotalTheTimesAndRenameResults(TrXLSExport& X, const QString& NewName);

// A sheet "Arvot" with the error values #N/A in A1 and #DIV/0! in A2 (no
// formulas) and the number 5 in A3, and the formulas ISERROR(C1),
// ISERROR(C2), ISERROR(E1) and ISERROR(E2) in G1:G4.
void MakeErrorValuesSheet(const QString& FileName);
// On that sheet open in X: copies A1:A3 and pastes the copy at C1, then
// reads A1:A3 into the data block and pastes the block at E1; false when a
// step failed.
bool CopyAndPasteErrorValues(TrXLSExport& X);
