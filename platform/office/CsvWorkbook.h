#pragma once
// A CSV file read as a workbook of one sheet, as the spreadsheet
// application opens one: comma separated, UTF-8 (with or without a byte
// order mark), quoted fields with doubled quotes and line breaks inside,
// records ending in CR LF or LF.

#include <QString>

class TXlsxWorkbook;

// A file to read as CSV: its name ends in ".csv" (any case) and it is no
// workbook package or binary workbook (an .xls written under that name).
bool IsCsvFile(const QString& FileName);

// Reads the file into Book, which has no sheet yet: one sheet named after
// the file's base name (cut to 31 characters, a character no sheet name
// may hold turned into "_"), a number as a number and every other field as
// its text, both as the file has them. Raises Exception with the reason.
void ReadCsvWorkbook(TXlsxWorkbook& Book, const QString& FileName);
