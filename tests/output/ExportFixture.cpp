/*
 * Builds the shared fixtures for the export tests: in-memory client datasets of a few fixed
 * shapes, forms hosting a data grid, record view or string grid bound to them, small file helpers,
 * a synthetic mouse click, and two guards that change the PATH environment variable for as long as
 * they live. Each Make* table is created, filled with AppendRecord and rewound with First, so
 * callers start on the first record. TExportGrid and TExportRecView own their form and data
 * source, and create the grid or view with that form as owner and parent; the dataset passed in is
 * not owned and must outlive them. Each PATH guard puts back the value it saw at construction, so
 * nested guards restore correctly only when destroyed in reverse order, as scoped objects are.
 */
#include "tests/output/ExportFixture.h"

#include "components/dbcontrols/TrDBRecView.h"
#include "components/stringgrid/rStringGridEd.h"
#include "components/stringgrid/rStringGridEdColumn.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QFile>
#include <QMouseEvent>
#include <QWidget>

// The three records exercise escaping and empties: the first NAME holds a semicolon and a double
// quote and its memo a CRLF break, the second has non-ASCII letters, a comma and a 300-character
// memo, and the third is null in every field except NAME, which gets a null QString.
std::unique_ptr<TClientDataSet> MakeAwkwardTable()
{
    auto d = std::make_unique<TClientDataSet>();
    d->AddField(QStringLiteral("ID"), ftInteger);
    d->AddField(QStringLiteral("NAME"), ftWideString, 40)->SetDisplayLabel(QStringLiteral("Runner"));
    // The cast relies on AddField giving a float field for ftCurrency; the 0.00 display format
    // fixes two decimals, so 12.5 shows as 12.50 and 7.25 as 7.25.
    static_cast<TFloatField*>(d->AddField(QStringLiteral("FEE"), ftCurrency))->SetDisplayFormat(QStringLiteral("0.00"));
    d->AddField(QStringLiteral("STARTED"), ftDate);
    d->AddField(QStringLiteral("NOTE"), ftMemo);
    // Made invisible, so exports that skip hidden fields can be checked against it while the data
    // still holds a value.
    d->AddField(QStringLiteral("SECRET"), ftWideString, 10)->SetVisible(false);
    d->CreateDataSet();
    const double day = 45366;  // 15 March 2024
    d->AppendRecord({1, QStringLiteral("a;b\"c"), 12.5, day, QStringLiteral("line one\r\nline two"), QStringLiteral("x")});
    d->AppendRecord({2, QStringLiteral("Hämäläinen Säde, Österberg"), 7.25, day + 1, QString(300, QLatin1Char('m')), QStringLiteral("x")});
    d->AppendRecord({QVariant(), QString(), QVariant(), QVariant(), QVariant(), QVariant()});
    d->First();
    return d;
}

std::unique_ptr<TClientDataSet> MakeResultsTable(int N)
{
    auto d = std::make_unique<TClientDataSet>();
    d->AddField(QStringLiteral("ID"), ftInteger);
    d->AddField(QStringLiteral("BIB"), ftInteger);
    d->AddField(QStringLiteral("NAME"), ftWideString, 40);
    d->AddField(QStringLiteral("CLUB"), ftWideString, 30);
    d->AddField(QStringLiteral("COURSE"), ftWideString, 10);
    d->AddField(QStringLiteral("CLASS"), ftWideString, 10);
    d->AddField(QStringLiteral("CARD"), ftInteger);
    d->AddField(QStringLiteral("STARTED"), ftDateTime);
    d->AddField(QStringLiteral("SECS"), ftInteger);
    d->AddField(QStringLiteral("KM"), ftFloat);
    static_cast<TFloatField*>(d->AddField(QStringLiteral("FEE"), ftCurrency))->SetDisplayFormat(QStringLiteral("0.00"));
    d->AddField(QStringLiteral("STATUS"), ftWideString, 1);
    d->AddField(QStringLiteral("RENTED"), ftWideString, 1);
    d->AddField(QStringLiteral("PLACE"), ftInteger);
    d->AddField(QStringLiteral("NOTE"), ftWideString, 60);
    d->CreateDataSet();
    static const char* names[] = {"Virtanen Aino", "Korhonen Eero", "Mäkinen Liisa", "Österberg Ville"};
    static const char* clubs[] = {"Rasti-Helsinki", "OK Espoo", "Kiito-Tampere", "Suunta-Äänekoski"};
    // Values vary with i so rows differ: names and clubs cycle with i % 4, COURSE with i % 7,
    // CLASS with i % 3, STARTED moves one minute per record and KM by tenths. For i = 5 that gives
    // COURSE A5, CLASS H19 (21 - 2), SECS 1805, KM 5.0 and RENTED E; every third record gets K. N
    // of zero or less leaves the dataset empty.
    for (int i = 1; i <= N; ++i)
        d->AppendRecord({i, 100 + i, QString::fromUtf8(names[i % 4]), QString::fromUtf8(clubs[i % 4]), QStringLiteral("A%1").arg(i % 7),
                         QStringLiteral("H%1").arg(21 - i % 3), 2000000 + i, 45366.4 + i / 1440.0, 1800 + i % 900, 4.5 + (i % 10) / 10.0,
                         12.5, QStringLiteral("0"), i % 3 == 0 ? QStringLiteral("K") : QStringLiteral("E"), i, QStringLiteral("ok; \"fine\"")});
    d->First();
    return d;
}

TExportGrid::TExportGrid(TDataSet* D)
{
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 700, 400);
    Src = std::make_unique<TDataSource>();
    Src->SetDataSet(D);
    Grid = new TrDBGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 640, 340);
    Grid->SetDataSource(Src.get());
    // dgMultiSelect is added to the current options rather than replacing them, so Select can mark
    // several rows.
    Grid->SetOptions(Grid->Options() | dgMultiSelect);
}

// Walks every record from the first and, for each one whose ID is non-null and listed in Ids,
// marks the current row as selected in the grid. The null check lets tables with a null ID, like
// the last row of MakeAwkwardTable, be walked without reading a null as an integer; a duplicate ID
// just marks the same row again. It ends on the first record so a later export starts from there.
void TExportGrid::Select(std::initializer_list<int> Ids)
{
    TDataSet* d = Src->DataSet();
    for (d->First(); !d->Eof(); d->Next())
        for (int id : Ids)
            if (!d->FindField(QStringLiteral("ID"))->IsNull() && d->FindField(QStringLiteral("ID"))->AsInteger() == id)
                Grid->SelectedRows()->SetCurrentRowSelected(true);
    d->First();
}

QByteArray ReadAll(const QString& FileName)
{
    QFile f(FileName);
    // An unopenable file gives an empty array, so a missing file and an empty one look the same to
    // callers.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& FileName, const QByteArray& Bytes)
{
    QFile f(FileName);
    // QFile's WriteOnly truncates any existing file; success needs both the open and a write count
    // equal to the whole array, so a short write is reported as false.
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

// Press and release are delivered synchronously with sendEvent at the widget's centre, e.g. (50,
// 12) for a 100 x 24 widget; the release lists no held buttons because the left one has just been
// let go.
void ClickControl(TControl* C)
{
    QWidget* w = C->Widget();
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent down(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

TExportRecView::TExportRecView(TDataSet* D) : Form(std::make_unique<TForm>(nullptr)), Src(std::make_unique<TDataSource>())
{
    Form->SetBounds(0, 0, 600, 400);
    Src->SetDataSet(D);
    View = new TrDBRecView(Form.get());
    View->SetParent(Form.get());
    View->SetDataSource(Src.get());
    // AfterConstruction is called once the view is parented and bound, as MakeTitledStringGrid
    // does for its grid; TExportGrid's constructor does not call it.
    Form->AfterConstruction();
}

QByteArray PngOf(int Width, int Height, unsigned Rgb)
{
    QImage img(Width, Height, QImage::Format_RGB32);
    // The colour is read through QRgb, so Rgb is taken as 0xRRGGBB; the image is saved into an
    // in-memory buffer, and a failed save leaves the returned array empty.
    img.fill(QColor(QRgb(Rgb)));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

std::unique_ptr<TClientDataSet> MakePhotoTable()
{
    auto d = std::make_unique<TClientDataSet>();
    d->AddField(QStringLiteral("NAME"), ftWideString, 30);
    d->AddField(QStringLiteral("PHOTO"), ftGraphic);
    d->CreateDataSet();
    // PHOTO holds real PNG bytes from PngOf, so graphic-field exports get an image that decodes.
    d->AppendRecord({QStringLiteral("Korhonen Eero"), PngOf(30, 20, 0xC02020)});
    d->First();
    return d;
}

// Writes a shell script named xdg-open that only exits 0 into the temporary folder, makes it
// executable for the owner and puts that folder first on PATH, so a lookup of that name finds the
// script before any other. The old PATH is kept for the destructor.
QuietOpener::QuietOpener()
{
    QFile f(bin.filePath(QStringLiteral("xdg-open")));
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
}

QuietOpener::~QuietOpener() { qputenv("PATH", path); }

// PATH becomes only the fresh, empty temporary folder, so no program can be found by name through
// PATH until the destructor restores the saved value.
NoOffice::NoOffice() : path(qgetenv("PATH")) { qputenv("PATH", bin.path().toLocal8Bit()); }

NoOffice::~NoOffice() { qputenv("PATH", path); }

TrStringGridEd* MakeTitledStringGrid(TForm& Form, const QStringList& Titles, const std::vector<QStringList>& Rows)
{
    auto* sg = new TrStringGridEd(&Form);
    sg->SetParent(&Form);
    sg->SetColCount(int(Titles.size()));
    // Grid row 0 is the fixed title row, so data row r goes to grid row r + 1; two Rows give a
    // RowCount of 3. SetCells takes the column first, then the row.
    sg->SetRowCount(int(Rows.size()) + 1);
    sg->SetFixedRows(1);
    sg->SetFixedCols(0);
    for (int c = 0; c < int(Titles.size()); ++c)
        sg->Columns()->Items(c)->SetTitleCaption(Titles[c]);
    for (int r = 0; r < int(Rows.size()); ++r)
        for (int c = 0; c < int(Rows[r].size()); ++c)
            sg->SetCells(c, r + 1, Rows[r][c]);
    Form.AfterConstruction();
    return sg;
}
