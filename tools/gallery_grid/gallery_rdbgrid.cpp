// The library's data grid TrDBGrid: the results grid over 5,000 runs of a
// real event database with a look style, cell colours, a check-box column,
// two title lines, a sort by two fields with its order mark and a footer;
// a second grid over a small table with every display kind; a cell being
// edited; the record count at the pointer; another look style with odd rows. Screenshots go into the folder
// given as the first argument (default "gallery_rdbgrid"); run under Xvfb.

#include "components/grid/rDBGrid.h"
#include "components/grid/rDBGridInplaceEditEx.h"
#include "components/grid/rDBGridSorter.h"
#include "platform/database/ClientDataSet.h"
#include "platform/database/DataSource.h"
#include "platform/database/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tools/gallery_grid/RunsDatabase.h"

#include <QDate>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {

TrDBGrid* PlaceGrid(TForm* F, int X, int Y, int W, int H, TDataSource* Src)
{
    // The new grid gets F as both owner and parent, and is bound to Src before it is returned.
    // Callers only size and configure it afterwards.
    auto* g = new TrDBGrid(F);
    g->SetParent(F);
    g->SetBounds(X, Y, W, H);
    g->SetDataSource(Src);
    return g;
}

// A small table of the display kinds: check box, colour, link, password,
// memo (glyph), date, time, data.
std::unique_ptr<TClientDataSet> KindsTable()
{
    // Twelve fields are declared before CreateDataSet. Each AppendRecord below passes twelve
    // values in this same field order.
    auto d = std::make_unique<TClientDataSet>();
    d->AddField(QStringLiteral("NIMI"), ftWideString, 30);
    d->AddField(QStringLiteral("LAINA"), ftWideString, 1);
    d->AddField(QStringLiteral("VARI"), ftWideString, 20);
    d->AddField(QStringLiteral("KOTISIVU"), ftWideString, 40);
    d->AddField(QStringLiteral("SALASANA"), ftWideString, 20);
    d->AddField(QStringLiteral("HUOM"), ftMemo);
    d->AddField(QStringLiteral("PVM"), ftDate);
    d->AddField(QStringLiteral("AIKA"), ftTime);
    d->AddField(QStringLiteral("ETENEMINEN"), ftInteger);
    d->AddField(QStringLiteral("RASTIT"), ftInteger);
    d->AddField(QStringLiteral("TILA"), ftWideString, 1);
    d->AddField(QStringLiteral("KUVAUS"), ftWideString, 60);
    d->CreateDataSet();
    // Only the first six fields come from this table. The other six are derived from the row index
    // i, and the html and state arrays must hold one entry for each of these five rows.
    const char* rows[][6] = {
        {"Virtanen Aino", "K", "Red", "rasti-helsinki.fi", "salainen", "Kaksi riviä\r\nhuomautusta"},
        {"Mäkinen Liisa", "E", "Lime", "ok-espoo.fi", "kissa", ""},
        {"Hämäläinen Säde", "K", "$00FFCC00", "kiito.fi", "abc", "Leimasin 31 puuttui"},
        {"Österberg Ville", "E", "Yellow", "", "x", ""},
        {"Nieminen Matti", "K", "tuntematon", "suunta.fi", "", "Laina-emit palautettu"},
    };
    const char* html[] = {"<B>Voittaja</B>", "<I>hyvä</I> suoritus", "<FONT COLOR=#CC0000>hylätty</FONT>", "tavallinen",
                          "<U>uusi</U> ennätys"};
    const char* state[] = {"0", "3", "0", "5", "0"};
    int i = 0;
    for (auto& r : rows) {
        // Fields that may hold non-ASCII letters are converted with fromUtf8. As an example, i = 2
        // gives PVM 5 June 2026, AIKA (1020 + 30) / 1440 ≈ 0.729 of a day (17:30), ETENEMINEN 60,
        // RASTIT 3 and TILA "0".
        d->AppendRecord({QString::fromUtf8(r[0]), QString::fromLatin1(r[1]), QString::fromLatin1(r[2]), QString::fromLatin1(r[3]),
                         QString::fromLatin1(r[4]), QString::fromUtf8(r[5]), QDateToDateTime(QDate(2026, 6, 3 + i)),
                         (17 * 60 + 15 * i) / 1440.0, 20 + i * 20, i + 1, QString::fromLatin1(state[i]), QString::fromUtf8(html[i])});
        ++i;
    }
    // After the appends the current record is the last one. First puts the grid back on the top
    // row.
    d->First();
    return d;
}

void SetRunTitles(TFbQuery* runs)
{
    const char* titles[][2] = {{"RESULTS_CLASS_ID", "Id"}, {"START_NUMBER", "Nro"}, {"PERSON_NAME", "Nimi"},
                               {"CLUB_NAME", "Seura"}, {"CLUB_ID", "Seura-id"}, {"CONTROL_CARD", "Emit-kortti"},
                               {"TIME_SEC", "Aika (s)"}, {"STATUS", "Tila"}, {"START_TIME", "Lähtöaika"},
                               {"FINISH_TIME", "Maaliaika"}, {"ENTRY_FEE", "Maksu"}, {"RENTED_CHIP", "Laina-emit"},
                               {"RESULT_STATUS", "Tulos"}, {"CREDIT_PENALTY_SEC", "Sakko (s)"}, {"LEG_NUMBER", "Osuus"}};
    // FindField skips any listed name the query lacks, so those titles are simply not set. The two
    // display formats below use FieldByName and expect START_TIME and FINISH_TIME to exist.
    for (auto& t : titles)
        if (TField* fld = runs->FindField(QString::fromLatin1(t[0])))
            fld->SetDisplayLabel(QString::fromUtf8(t[1]));
    runs->FieldByName(QStringLiteral("START_TIME"))->SetDisplayFormat(QStringLiteral("hh:nn:ss"));
    runs->FieldByName(QStringLiteral("FINISH_TIME"))->SetDisplayFormat(QStringLiteral("hh:nn:ss"));
}

void AddCaption(TForm* f, int Y, const QString& Text)
{
    auto* caption = new TLabel(f);
    caption->SetParent(f);
    caption->SetBounds(8, Y, 600, 16);
    caption->SetCaption(Text);
}

// The results grid: a look style, cell colours, a check-box column, two
// title lines, a footer and a sort by two fields.
void SetUpResultsGrid(TrDBGrid* grid, TFbQuery* runs)
{
    // The new option is OR-ed into the current set, so the grid's existing options stay on.
    grid->SetOptions(grid->Options() | dgAlwaysShowSelection);
    grid->SetTitleLines(2);
    grid->SetGridLookStyle(grsBlueOffice);
    grid->SetColorHotTrackRow(0xE8F8E8);
    grid->FieldsAsBoolean.Add(QStringLiteral("RENTED_CHIP=K;E"));
    // There are fifteen widths, and the loop stops at whichever is smaller, the column count or
    // 15. Extra columns keep their default width, and fewer columns never read past the array.
    const int widths[] = {40, 36, 150, 140, 50, 70, 60, 36, 70, 70, 50, 52, 44, 50, 44};
    for (int i = 0; i < grid->Columns()->Count() && i < 15; ++i)
        grid->Columns()->Items(i)->SetWidth(widths[i]);
    // The field is looked up once and captured. Its AsString is read each time the handler runs,
    // so it gives the status of whatever record the dataset is on at that moment.
    TField* status = runs->FieldByName(QStringLiteral("STATUS"));
    // Disqualified runs in red, missing punches' time cell in maroon text.
    grid->OnGetCellParams = [status](TComponent*, TField* F, TFont* Font, TColor& Bk, bool, bool) {
        // A "3" row gets a red background in every cell. Because of the else, a "3" row never also
        // gets the maroon time text that "5" gives to its TIME_SEC cell.
        if (status->AsString() == QLatin1String("3"))
            Bk = 0xC8C8FF;
        else if (status->AsString() == QLatin1String("5") && F->FieldName() == QLatin1String("TIME_SEC"))
            Font->SetColor(clMaroon);
    };
    // The window's own colouring of the result cell: set the brush, draw the default cell.
    grid->OnDrawColumnCell = [grid](TComponent*, const TRect& R, int DataCol, TColumn* Column, TGridDrawState State) {
        // Only the RESULT_STATUS column is drawn here. The brush colour is set first so that
        // DefaultDrawColumnCell paints the cell with it.
        if (Column->FieldName() == QLatin1String("RESULT_STATUS")) {
            grid->Canvas()->Brush()->SetColor(0xB0F0B0);
            grid->DefaultDrawColumnCell(R, DataCol, Column, State);
        }
    };
    // The footer's texts carry the grid's summaries.
    grid->FooterRow()->FieldFooterDefs.Add(QStringLiteral("PERSON_NAME=%COUNTALL suoritusta;B"));
    grid->FooterRow()->FieldFooterDefs.Add(QStringLiteral("TIME_SEC=Σ %SUM, max %MAX;R"));
    grid->FooterRow()->RecalculateAfterOpen = true;
    grid->FooterRow()->FixedColText = QStringLiteral("Σ");
    grid->FooterRow()->SetFooterVisible(true);
    // The two comma lists pair up by position: CLUB_NAME ascending, then TIME_SEC descending. This
    // matches the caption placed above the grid.
    grid->ChangeSortEx(QStringLiteral("CLUB_NAME,TIME_SEC"), QStringLiteral("A,D"));
    // After the sort, the current record is moved back to the first row.
    runs->First();
}

// Every display kind over the small table.
void SetUpKindsGrid(TrDBGrid* kgrid)
{
    kgrid->FieldsAsBoolean.Add(QStringLiteral("LAINA=K;E"));
    kgrid->FieldsAsColor.Add(QStringLiteral("VARI"));
    kgrid->FieldsAsLink.Add(QStringLiteral("KOTISIVU=http://"));
    kgrid->FieldsAsPassword.Add(QStringLiteral("SALASANA"));
    kgrid->FieldsAsTime.Add(QStringLiteral("AIKA=15"));
    kgrid->FieldsAsDataBar.Add(QStringLiteral("ETENEMINEN=0;100;1;$0080C0FF;$000060E0"));
    kgrid->FieldsAsStatusBar.Add(QStringLiteral("RASTIT=5;1"));
    kgrid->FieldsAsHTMLText.Add(QStringLiteral("KUVAUS"));
    kgrid->DataImages.SetText(QStringLiteral("[TILA]\r\n3=Hylätty\r\n5=Kesken\r\n*=OK\r\n"));
    kgrid->OptionsEx2().HighlightText.Active = true;
    kgrid->OptionsEx2().HighlightText.HighlightText = QStringLiteral("nen");
    kgrid->OptionsEx2().HighlightText.HighlightInFields = QStringList{QStringLiteral("NIMI")};
    kgrid->OptionsEx2().Appearance.DrawColoredRow = true;
    const int kw[] = {130, 50, 100, 120, 70, 50, 75, 65, 80, 90, 60, 140};
    // The loop has no bound of its own, so it relies on the twelve fields of KindsTable giving
    // exactly as many columns as kw has widths.
    for (int i = 0; i < kgrid->Columns()->Count(); ++i)
        kgrid->Columns()->Items(i)->SetWidth(kw[i]);
    kgrid->LayoutChanged();
}

// The window with both grids, and the steps the gallery takes with them.
class TRDBGridGallery
{
public:
    // Only a reference to Db is kept, so the database must outlive the gallery. In main it is
    // declared first for this reason.
    TRDBGridGallery(TRunsDatabase& Db, const QString& Out) : db(Db), out(Out) {}

    void BuildWindow()
    {
        runs = db.NewRunsQuery();
        runs->Open();
        runsSrc.SetDataSet(runs.get());
        SetRunTitles(runs.get());
        Application->CreateForm(f);
        f->SetCaption(QStringLiteral("Suoritukset – TrDBGrid"));
        f->SetBounds(20, 20, 1260, 800);
        // Alignment stays off while the captions and both grids are placed, and is turned back on
        // before the form is shown.
        f->DisableAlign();
        AddCaption(f, 4, QStringLiteral("Suoritukset (5 000), lajittelu: seura ↑, aika ↓"));
        // The sorter is attached to the grid before SetUpResultsGrid calls ChangeSortEx.
        sorter = std::make_unique<TrDBGridSorter_FireDac>(f);
        // The grid spans y 22 to 492, between the caption at 4 and the second caption at 500. The
        // second grid then starts at 518.
        grid = PlaceGrid(f, 8, 22, 1240, 470, &runsSrc);
        grid->SetSorter(sorter.get());
        SetUpResultsGrid(grid, runs.get());
        kinds = KindsTable();
        kindsSrc.SetDataSet(kinds.get());
        AddCaption(f, 500,
                   QStringLiteral("Näyttötavat: valintaruutu, väri, linkki, salasana, muistio, päivä, aika, palkki, tilapalkki, kuvat/tekstit, HTML, korostus"));
        kgrid = PlaceGrid(f, 8, 518, 1240, 150, &kindsSrc);
        SetUpKindsGrid(kgrid);
        f->EnableAlign();
        f->Show();
        grid->SetFocus();
    }

    void Opened()
    {
        // The dataset is put on record 4 and row 7 is marked as the mouse-over row before the
        // first two shots, which are numbered 01 and 02.
        runs->SetRecNo(4);
        grid->SetMouseOverRow(7);
        Shot("results", grid);
        Shot("kinds", kgrid);
    }

    // An edit in progress: the date cell with Ctrl+Up, then a name typed.
    void EditDate()
    {
        kgrid->SetFocus();
        kinds->SetRecNo(2);
        // Index 6 is PVM, counting from NIMI at 0 in the KindsTable field order.
        kgrid->SetSelectedIndex(6);
        kgrid->ShowEditor();
        if (auto* ed = kgrid->GetInplaceEditor()) {
            // KeyDown takes the key by reference, so it needs a variable rather than a literal.
            Word k = VK_UP;
            ed->KeyDown(k, ssCtrl);
        }
        Shot("editing_date", kgrid);
        // Cancel drops the edit so that the later steps see record 2 unchanged.
        kinds->Cancel();
    }

    // The footer's summaries over the filtered runs ("%COUNTALL", "%SUM", "%MAX").
    void FooterSummaries()
    {
        runs->SetFilter(QStringLiteral("STATUS = '0'"));
        runs->SetFiltered(true);
        // The summaries are worked out again over the filtered rows for the shot. After the filter
        // is lifted they are recalculated once more, so the later shots show all runs again.
        grid->RecalculateSummaryResults(true);
        Shot("footer_summaries", grid);
        runs->SetFiltered(false);
        grid->RecalculateSummaryResults(true);
    }

    // The editor's lists: a pick list as wide as its widest item, and the
    // colour list with a square before each name.
    void EditorLists()
    {
        kgrid->SetFocus();
        kgrid->SetOptions(kgrid->Options() | dgEditing);
        // The second, much longer pick-list entry is what makes the pick list's width visible in
        // its shot.
        kgrid->Columns()->Items(0)->PickList = {QStringLiteral("Virtanen Aino"),
                                                QStringLiteral("Korhonen-Mäkinen Eero Juhani (Rasti-Helsinki)")};
        OpenList(0, "editor_picklist");
        kgrid->LoadColorPickList();
        // Column 2 is VARI, whose list is the colour list filled just above.
        OpenList(2, "editor_colours");
        kinds->Cancel();
    }

    // A click on the top-left cell: the record count shows at the pointer.
    void RecordCountHint()
    {
        const TRect tl = grid->CellRect(0, 0);
        // The point is the centre of cell (0,0) in grid coordinates. The pointer is moved to the
        // same spot on screen before the press and release are sent.
        const QPoint at((tl.Left + tl.Right) / 2, (tl.Top + tl.Bottom) / 2);
        QWidget* w = grid->Widget();
        const QPoint global = w->mapToGlobal(at);
        QCursor::setPos(global);
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, QPointF(at), QPointF(global), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        }
        Settle();
        // A 420 by 120 screen area is grabbed, starting 20 pixels above and to the left of the
        // pointer. The number is advanced here in the same way as in Shot.
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0, global.x() - 20, global.y() - 20, 420, 120);
        screen.save(out + QStringLiteral("/%1_record_count_hint.png").arg(++shotNo, 2, 10, QLatin1Char('0')));
        // The count hint is hidden so it does not cover the next shot.
        grid->HideRecCountHint();
    }

    // Another look style with odd rows, sorted by name only.
    void Olive()
    {
        grid->SetGridLookStyle(grsOlive);
        // Sorting by a single field replaces the two-field sort set up in SetUpResultsGrid.
        grid->ChangeSort(QStringLiteral("PERSON_NAME"), false);
        runs->First();
        grid->SetFocus();
        Shot("olive_by_name", grid);
    }

private:
    static void Settle()
    {
        // Five rounds of message processing let queued layout and paint work run before anything
        // is painted. No event loop runs otherwise.
        for (int i = 0; i < 5; ++i)
            Application->ProcessMessages();
    }

    void Shot(const char* name, TControl* c)
    {
        Settle();
        TBitmap whole;
        // The whole form takes the next number, for example "03_editing_date.png". The control's
        // picture reuses that same number with "_grid" added.
        f->PaintTo(&whole);
        whole.SaveToFile(out + QStringLiteral("/%1_%2.png").arg(++shotNo, 2, 10, QLatin1Char('0')).arg(QLatin1String(name)));
        if (c) {
            TBitmap g;
            c->PaintTo(&g);
            g.SaveToFile(out + QStringLiteral("/%1_%2_grid.png").arg(shotNo, 2, 10, QLatin1Char('0')).arg(QLatin1String(name)));
        }
    }

    void ListShot(const char* name)
    {
        Settle();
        auto* ed = kgrid->GetInplaceEditor();
        // Nothing is saved unless the list is open and has a non-zero size, so a list that failed
        // to open leaves no file. The file shares the number of the Shot just before it.
        if (ed && ed->ListVisible() && ed->ActiveList()->Width() > 0 && ed->ActiveList()->Height() > 0) {
            TBitmap l;
            ed->ActiveList()->PaintTo(&l);
            l.SaveToFile(out + QStringLiteral("/%1_%2_list.png").arg(shotNo, 2, 10, QLatin1Char('0')).arg(QLatin1String(name)));
        }
    }

    void OpenList(int DataCol, const char* Name)
    {
        kgrid->SetSelectedIndex(DataCol);
        kgrid->ShowEditor();
        if (auto* ed = kgrid->GetInplaceEditor()) {
            // F4 opens the editor's drop-down list. The editor is fetched again afterwards to
            // close the list with CloseUp(false).
            Word k = VK_F4;
            ed->KeyDown(k, 0);
        }
        Shot(Name, kgrid);
        ListShot(Name);
        if (auto* ed = kgrid->GetInplaceEditor())
            ed->CloseUp(false);
    }

    TRunsDatabase& db;
    const QString out;
    // Each data source is declared after its dataset, so it is destroyed before that dataset.
    std::unique_ptr<TFbQuery> runs;
    TDataSource runsSrc;
    std::unique_ptr<TrDBGridSorter_FireDac> sorter;
    std::unique_ptr<TClientDataSet> kinds;
    TDataSource kindsSrc;
    TForm* f = nullptr;
    TrDBGrid* grid = nullptr;
    TrDBGrid* kgrid = nullptr;
    // This counter is shared by Shot and RecordCountHint. The files therefore number 01 to 08 in
    // the order of the steps in main.
    int shotNo = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    // With no argument the pictures go into a "gallery_rdbgrid" folder under the working
    // directory, and mkpath creates any missing parent folders.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery_rdbgrid");
    QDir().mkpath(out);

    TRunsDatabase db(5000);
    TRDBGridGallery g(db, out);
    // BuildWindow must run first, because every later step uses the form, the grids and the
    // datasets it creates. The steps then run in sequence, each restoring what it changed.
    g.BuildWindow();
    g.Opened();
    g.EditDate();
    g.FooterSummaries();
    g.EditorLists();
    g.RecordCountHint();
    g.Olive();
    return 0;
}

