#pragma once
// A ZIP package of a workbook opened through libzip: parts read, added,
// replaced and removed by name, and the list of sheets its workbook part
// names. Used by the workbook reader and by saving into an existing file.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <list>
#include <vector>

struct zip;

class TZipPackage {
public:
    // Opens File for reading, or with Write for changing it in place;
    // raises Exception when it is no ZIP package.
    explicit TZipPackage(const QString& File, bool Write = false);
    // Drops every change that was not committed.
    ~TZipPackage();
    TZipPackage(const TZipPackage&) = delete;
    TZipPackage& operator=(const TZipPackage&) = delete;

    // The part's bytes; empty when the package has no such part.
    QByteArray Part(const QString& Name) const;
    bool Has(const QString& Name) const;
    QStringList Names() const;
    // Adds the part or replaces it.
    void Put(const QString& Name, const QByteArray& Data);
    void Remove(const QString& Name);
    // Writes the changes into the file; raises Exception on failure.
    void Commit();

private:
    QString FFile;
    zip* FZip = nullptr;
    std::list<QByteArray> FKeep;  // the buffers libzip reads when it writes
};

// One sheet as the workbook part lists it.
struct TXlsxSheetEntry {
    QString Name;
    QString Part;   // e.g. "xl/worksheets/sheet1.xml"
    QString RelId;  // its relationship id in the workbook part
};
std::vector<TXlsxSheetEntry> ReadSheetList(const TZipPackage& Package);

// The relationship targets of a part's relationships file by id, as package
// names (targets are relative to BaseFolder, e.g. "xl/").
struct TXlsxRel {
    QString Id;
    QString Type;
    QString Target;
};
std::vector<TXlsxRel> ReadRels(const QByteArray& Xml, const QString& BaseFolder);

// Adds conditional formats of the newer readers' own list (whole
// <x14:conditionalFormatting> elements) to a sheet part, into its list when
// it has one, else into a list of their own at the end.
void AddNewerConditionals(QString& Sheet, const QString& Items);
// Those elements of a sheet part, one after the other.
QString NewerConditionals(const QString& Sheet);

// Takes the stored results out of the formula cells of a sheet part (with
// Stale, of those whose cell name ("B6") and formula text it accepts; a
// shared formula's later cells go with its first), so that readers compute them instead of
// showing what the cells held before their data changed.
void DropFormulaResults(QString& Sheet, const std::function<bool(const QString&, const QString&)>& Stale = {});
// What becomes of a formula cell's stored result: it stays, it goes, or it
// is put in as Value of the cell type Type ("b", "e").
struct TFormulaResult {
    enum TAct { Keep, Drop, Put } Act = Keep;
    QString Type;
    QString Value;
};
// Each formula cell of a sheet part with a stored result, by its cell name
// and formula text, as Edit says (a shared formula's later cells keep or
// drop theirs with its first).
void EditFormulaResults(QString& Sheet, const std::function<TFormulaResult(const QString&, const QString&)>& Edit);
// The content type of the workbook part, which tells a reader what kind of
// workbook the package is: a plain one (.xlsx) or a macro-enabled one
// (.xlsm, which the spreadsheet application opens only under that type).
QString WorkbookContentType(bool MacroEnabled);
// Whether the package's content types give its workbook part the
// macro-enabled type.
bool IsMacroEnabledBook(const QByteArray& ContentTypes);
// Gives the workbook part of a package's content types the type of that
// kind; true when it changed.
bool SetWorkbookKind(QString& ContentTypes, bool MacroEnabled);

// Takes a workbook's macro project out of the package (its part, that
// part's relationships, its content type and the workbook's relationship to
// it), as a workbook saved in a format without macros has none; ContentTypes
// is the package's, changed with it. True when there was one.
bool DropMacroProject(TZipPackage& Package, QString& ContentTypes);

// Sets the workbook part's request that readers recalculate every formula
// when they open it.
void AskRecalculation(QString& Workbook);

// A formula whose cell moved by Rows and Cols (a later cell of a shared
// group, a conditional format whose range now starts elsewhere, a pasted
// copy): the references without "$" move with it, whole columns ("B:B")
// and whole rows ("2:5") as cells do, texts in quotes and sheet names stay.
// A reference, or a range with an end, moved off the sheet becomes "#REF!".
QString ShiftFormula(const QString& Formula, int Rows, int Cols);
// Whether a formula of a sheet may read the sheet's cell (Row, Col): a
// reference or range holds it, or the formula reaches cells it does not
// name (another sheet's, a defined name's, INDIRECT, OFFSET); with Row -1,
// whether it reaches such cells.
bool FormulaReads(const QString& Formula, int Row, int Col);
