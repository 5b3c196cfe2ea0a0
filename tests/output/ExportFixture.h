#pragma once
// A small table of runs with awkward values, and a grid over it, shared by
// the export tests.

#include "components/grid/rDBGrid.h"
#include "platform/database/ClientDataSet.h"
#include "platform/database/DataSource.h"
#include "platform/ui/Forms.h"

#include <QTemporaryDir>
#include <memory>

// ID integer, NAME string(40), FEE currency "0.00", STARTED date, NOTE memo,
// SECRET (hidden) string.
std::unique_ptr<TClientDataSet> MakeAwkwardTable();
// N runs with 15 columns of every common kind (benchmarks and the big tests).
std::unique_ptr<TClientDataSet> MakeResultsTable(int N);

struct TExportGrid {
    explicit TExportGrid(TDataSet* D);
    std::unique_ptr<TForm> Form;
    std::unique_ptr<TDataSource> Src;
    TrDBGrid* Grid = nullptr;
    // Selects the records whose ID is listed.
    void Select(std::initializer_list<int> Ids);
};

// A record view over the current record of D, on a form of its own.
struct TExportRecView {
    explicit TExportRecView(TDataSet* D);
    std::unique_ptr<TForm> Form;
    std::unique_ptr<TDataSource> Src;
    class TrDBRecView* View = nullptr;
};

// A string grid on Form with one title row of Titles and the data Rows
// (each as many cells as there are titles), its form constructed.
class TrStringGridEd* MakeTitledStringGrid(TForm& Form, const QStringList& Titles, const std::vector<QStringList>& Rows);

// A PNG picture of one colour.
QByteArray PngOf(int Width, int Height, unsigned Rgb);
// One runner, "Korhonen Eero", with a 30 x 20 red PNG photo (NAME, PHOTO).
std::unique_ptr<TClientDataSet> MakePhotoTable();

QByteArray ReadAll(const QString& FileName);
// Writes the bytes as the whole file; false when it cannot be written.
bool WriteAll(const QString& FileName, const QByteArray& Bytes);
// A left click in the middle of the control, as real mouse events on its widget.
void ClickControl(TControl* C);

// A stand-in for the desktop's opener while it lives, so "Show" opens
// nothing on this machine.
class QuietOpener {
public:
    QuietOpener();
    ~QuietOpener();
    QuietOpener(const QuietOpener&) = delete;
    QuietOpener& operator=(const QuietOpener&) = delete;

private:
    QTemporaryDir bin;
    QByteArray path;
};

// While it lives the program finds no LibreOffice: PATH names a folder
// without soffice in it.
class NoOffice {
public:
    NoOffice();
    ~NoOffice();
    NoOffice(const NoOffice&) = delete;
    NoOffice& operator=(const NoOffice&) = delete;

private:
    QTemporaryDir bin;
    QByteArray path;
};
