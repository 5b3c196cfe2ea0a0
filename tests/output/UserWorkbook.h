#pragma once
// A workbook as a user keeps it: a sheet with a filled and bordered cell,
// merged cells, a Boolean, a filled-down formula, a picture and a data bar,
// and a second sheet of plain rows; written by libxlsxwriter directly, not
// through the program's own model.

#include <QString>

// Writes the workbook; the first sheet is "Club", the second "Runs" (a
// title row and two rows of names and numbers).
void MakeUserWorkbook(const QString& FileName);

// A results template as a user prepares it: on the sheet "Results" a title
// merged over A1:C1, names and times in A2:B5, a column chart of the times
// at E2, a club logo (a picture) at E16, and notes on A3 and G10.
void MakeResultsTemplate(const QString& FileName);
