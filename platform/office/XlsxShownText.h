#pragma once
// What a cell shows: its value put through its number format as the
// spreadsheet application shows it, in the program's separators and names.
// A column fitted to its cells is measured by these texts.

#include "platform/office/TXlsxWorkbook.h"

#include <QString>

// The number Value as a cell of the number format Code shows it: a date or
// time code shows the workbook's serial Value as a date or time, any other
// code shows the number by its section for the value's sign, an empty or
// "General" code in the general form.
QString XlsxShownNumber(const QString& Code, double Value);

// The cell C as it shows with the number format Code: a text as it is, a
// number by Code, a Boolean as TRUE or FALSE, an error value by its text, a
// formula by its last result; empty for a formula whose result is not known.
QString XlsxShownText(const TXlsxSheet::TCell& C, const QString& Code);
