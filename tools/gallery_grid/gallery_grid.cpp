// Opens a window with the data grid over 5,000 runs of a real event
// database, a tree, and each data-aware control bound to the current run,
// then walks through scrolling, editing a cell and posting it, and writes a
// screenshot after each step into the folder given as the first argument
// (default "gallery_grid"). Run it under Xvfb to look at the result.

#include "platform/database/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeViews.h"
#include "tools/gallery_grid/RunsDatabase.h"

#include <QDir>
#include <cstdio>

namespace {

// Creates a control of type T owned by the form, puts it inside parent and gives it its position
// and size in one call, so every control below is placed the same way.
template <class T>
T* Place(TForm* f, TWinControl* parent, int x, int y, int w, int h)
{
    auto* c = new T(f);
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    return c;
}

// Labels always get a fixed 200 by 15 box, which is enough for the short captions used here.
TLabel* Caption(TForm* f, int x, int y, const QString& text)
{
    auto* l = Place<TLabel>(f, f, x, y, 200, 15);
    l->SetCaption(text);
    return l;
}

// Fields missing from the query are skipped, because each title goes through FindField; the two
// time formats use FieldByName and so expect those columns to exist.
void SetRunTitles(TFbQuery* runs)
{
    const char* titles[][2] = {{"RESULTS_CLASS_ID", "Id"},      {"START_NUMBER", "Nro"},   {"PERSON_NAME", "Nimi"},
                               {"CLUB_NAME", "Seura"},          {"CLUB_ID", "Seura-id"},   {"CONTROL_CARD", "Emit"},
                               {"TIME_SEC", "Aika (s)"},        {"STATUS", "Tila"},        {"START_TIME", "Lähtö"},
                               {"FINISH_TIME", "Maali"},        {"ENTRY_FEE", "Maksu"},    {"RENTED_CHIP", "Laina"},
                               {"RESULT_STATUS", "Tulos"},      {"CREDIT_PENALTY_SEC", "Sakko"}, {"LEG_NUMBER", "Osuus"}};
    for (auto& t : titles)
        if (TField* fld = runs->FindField(QString::fromLatin1(t[0])))
            fld->SetDisplayLabel(QString::fromUtf8(t[1]));
    runs->FieldByName(QStringLiteral("START_TIME"))->SetDisplayFormat(QStringLiteral("hh:nn:ss"));
    runs->FieldByName(QStringLiteral("FINISH_TIME"))->SetDisplayFormat(QStringLiteral("hh:nn:ss"));
}

// The titles are set before the columns are reset to their default state and the layout rebuilt,
// so the rebuilt default columns pick up the new display labels.
TDBGrid* BuildRunsGrid(TForm* f, TDataSource* runsSrc, TFbQuery* runs)
{
    Caption(f, 8, 6, QStringLiteral("Tulokset (5 000 suoritusta)"));
    auto* grid = Place<TDBGrid>(f, f, 8, 24, 900, 470);
    grid->SetDataSource(runsSrc);
    grid->SetOptions(grid->Options() | dgAlwaysShowSelection);
    SetRunTitles(runs);
    grid->Columns()->SetState(csDefault);
    grid->LayoutChanged();
    const int widths[] = {40, 36, 150, 140, 60, 60, 60, 36, 62, 62, 50, 40, 40, 44, 40};
    // The loop stops at whichever is smaller, the column count or the 15 widths, so the widths
    // array is never read past its end.
    for (int i = 0; i < grid->Columns()->Count() && i < 15; ++i)
        grid->Columns()->Items(i)->SetWidth(widths[i]);
    // The twelfth column gets a pick list of the same K and E values the rented-chip check box
    // stores.
    grid->Columns()->Items(11)->PickList = QStringList{QStringLiteral("K"), QStringLiteral("E")};
    // The row colouring the result windows use: disqualified runs in red.
    grid->OnDrawColumnCell = [grid](TComponent*, const TRect& R, int, TColumn* Column, TGridDrawState State) {
        // STATUS is read from the dataset's current record, so the colour follows the row being
        // drawn; a value of "3" on a row that is not selected gets the coloured brush before the
        // default drawing. Every other cell is left to the grid's own drawing.
        TField* status = grid->DataSource()->DataSet()->FindField(QStringLiteral("STATUS"));
        if (status && status->AsString() == QLatin1String("3") && !(State & gdSelected)) {
            grid->Canvas()->Brush()->SetColor(0xD0D0FF);
            grid->DefaultDrawColumnCell(R, 0, Column, State);
        }
    };
    return grid;
}

// A fixed series, season and event hierarchy with four courses, then one node per club from the
// clubs query. The clubs query must already be open, because the loop walks it from First to Eof.
void BuildTree(TForm* f, TFbQuery* clubs)
{
    Caption(f, 920, 6, QStringLiteral("Navigointi"));
    auto* tree = Place<TTreeView>(f, f, 920, 24, 330, 250);
    TTreeNode* series = tree->Items()->Add(nullptr, QStringLiteral("Iltarastit"));
    TTreeNode* season = tree->Items()->AddChild(series, QStringLiteral("Kesä 2026"));
    TTreeNode* event = tree->Items()->AddChild(season, QStringLiteral("Keskiviikkorastit 3.6."));
    for (const char* c : {"Rata 1 (5,2 km)", "Rata 2 (3,8 km)", "Rata 3 (2,1 km)", "Tutustumisrata"})
        tree->Items()->AddChild(event, QString::fromUtf8(c));
    TTreeNode* clubsNode = tree->Items()->AddChild(season, QStringLiteral("Seurat"));
    for (clubs->First(); !clubs->Eof(); clubs->Next())
        tree->Items()->AddChild(clubsNode, clubs->FieldByName(QStringLiteral("CLUB_NAME"))->AsString());
    // Add with a node adds a sibling of that node. HasChildren shows an expand button even though
    // no children are added.
    tree->Items()->Add(series, QStringLiteral("Talvirastit"))->SetHasChildren(true);
    // Expanding everything and then collapsing only the clubs node keeps the long club list from
    // filling the tree. Item(1) is the second course.
    tree->FullExpand();
    clubsNode->Collapse(false);
    tree->HideSelection = false;
    tree->SetSelected(event->Item(1));
}

// The window: the runs grid, the tree and the data-aware controls on the
// current run, and the steps the gallery takes with them.
class TGridGallery
{
public:
    TGridGallery(TRunsDatabase& Db, const QString& Out) : db(Db), out(Out) {}

    // Must run before BuildWindow: BuildTimeControls reads fields of the detail query, and the
    // grid and lookup need open datasets behind their sources.
    void OpenData()
    {
        runs = db.NewRunsQuery();
        runs->Open();
        clubs = db.NewClubsQuery();
        clubs->Open();
        runsSrc.SetDataSet(runs.get());
        clubSrc.SetDataSet(clubs.get());
        // The details of the current run, a detail query following the grid.
        detail.SetConnection(&db.Con);
        detail.SetTransaction(&db.Tr);
        // The :RESULTS_CLASS_ID parameter is filled from the master source, so the detail query
        // re-runs for each run the grid moves to. Only the four listed UpdateFields are written
        // back to VRK_RESULTS_CLASS, keyed by RESULTS_CLASS_ID.
        detail.SQL().Add(QStringLiteral("select RESULTS_CLASS_ID, PERSON_NAME, CLUB_ID, RENTED_CHIP, START_TIME, CREDIT_PENALTY_NOTES "
                                        "from VRK_RESULTS_CLASS where RESULTS_CLASS_ID = :RESULTS_CLASS_ID"));
        detail.UpdateOptions().UpdateTableName = QStringLiteral("VRK_RESULTS_CLASS");
        detail.UpdateOptions().UpdateFields = QStringLiteral("PERSON_NAME;CLUB_ID;RENTED_CHIP;CREDIT_PENALTY_NOTES");
        detail.SetKeyFieldNames(QStringLiteral("RESULTS_CLASS_ID"));
        detail.SetMasterSource(&runsSrc);
        detail.Open();
        detailSrc.SetDataSet(&detail);
    }

    void BuildWindow()
    {
        Application->CreateForm(f);
        f->SetCaption(QStringLiteral("Tulokset – grid gallery"));
        f->SetBounds(20, 20, 1260, 760);
        // Alignment is held off while the controls are created and restored afterwards, so the
        // form is laid out once rather than after each control.
        f->DisableAlign();
        grid = BuildRunsGrid(f, &runsSrc, runs.get());
        BuildTree(f, clubs.get());
        BuildRunControls();
        info = Place<TLabel>(f, f, 8, 505, 900, 15);
        info2 = Place<TLabel>(f, f, 8, 525, 900, 15);
        f->EnableAlign();
        f->Show();
        // The grid gets focus so the key presses sent in the later steps go to it.
        grid->SetFocus();
    }

    void Opened()
    {
        Status(QStringLiteral("Avattu"));
        Shot("opened");
    }

    // Scrolling: three pages down, then a few rows, a cell to the right.
    void Scroll()
    {
        // KeyDown takes the key by reference, so each press gets its own Word variable. Three
        // page-downs and four single rows move the current record; SetSelectedIndex(2) selects the
        // third column, the 150-pixel name column.
        for (int i = 0; i < 3; ++i) {
            Word key = VK_NEXT;
            grid->KeyDown(key, 0);
        }
        for (int i = 0; i < 4; ++i) {
            Word key = VK_DOWN;
            grid->KeyDown(key, 0);
        }
        grid->SetSelectedIndex(2);
        Status(QStringLiteral("Selattu"));
        Shot("scrolled");
    }

    // Editing the name cell: typing opens the editor with the key.
    void EditName()
    {
        // The first character goes to the grid, which opens the in-place editor with it. Later
        // characters go to the editor, and any key the editor leaves non-null is appended by hand.
        for (QChar ch : newName) {
            if (!grid->EditorMode()) {
                QChar k = ch;
                grid->KeyPress(k);
            } else {
                QChar k = ch;
                grid->InplaceEditor()->KeyPress(k);
                if (!k.isNull())
                    grid->InplaceEditor()->SetText(grid->InplaceEditor()->Text() + k);
            }
        }
        // Overwriting the text with the whole name makes the editor hold exactly newName, whatever
        // the typed keys produced.
        grid->InplaceEditor()->SetText(newName);
        Status(QStringLiteral("Muokataan solua"));
        Shot("editing");
    }

    // Return takes the text; Down leaves the row, which posts it; commit.
    void Post()
    {
        Word key = VK_RETURN;
        grid->InplaceEditor()->KeyDown(key, 0);
        // Leaving the row posts the edit; the commit then makes it visible to other queries. Up
        // returns to the edited row, because CheckStored reads its id from the current record of
        // runs.
        key = VK_DOWN;
        grid->KeyDown(key, 0);
        db.Tr.Commit();
        key = VK_UP;
        grid->KeyDown(key, 0);
        Status(QStringLiteral("Tallennettu"));
        Shot("posted");
    }

    // The stored value read back from the database by a new query.
    bool CheckStored()
    {
        // A separate query opened after the commit reads what the database holds, not the grid's
        // cached row. If Locate finds nothing, the comparison is made against whatever record
        // check is on.
        check = db.NewRunsQuery();
        check->Open();
        const int id = runs->FieldByName(QStringLiteral("RESULTS_CLASS_ID"))->AsInteger();
        check->Locate(QStringLiteral("RESULTS_CLASS_ID"), id);
        const QString stored = check->FieldByName(QStringLiteral("PERSON_NAME"))->AsString();
        std::printf("run %d stored name: %s (%s)\n", id, stored.toUtf8().constData(), stored == newName ? "ok" : "MISMATCH");
        return stored == newName;
    }

    // A filter and an index on the grid's dataset, then the lookup list open.
    void FilterAndSort()
    {
        // The index orders the grid by TIME_SEC. The filter keeps clubs whose names start with
        // Kiito and runs with STATUS 0, and First moves to the first visible record.
        runs->AddIndex(QStringLiteral("byTime"), QStringLiteral("TIME_SEC"));
        runs->SetIndexName(QStringLiteral("byTime"));
        runs->SetFilter(QStringLiteral("(CLUB_NAME LIKE 'Kiito*') AND (STATUS = '0')"));
        runs->SetFiltered(true);
        runs->First();
        Status(QStringLiteral("Suodatettu ja lajiteltu ajan mukaan"));
        // The list is dropped down before Shot so it is open in the whole-window picture.
        club->DropDown();
        Shot("filtered_sorted");
        {
            // The drop-down data list is a window of its own.
            TBitmap list;
            club->DataList()->PaintTo(&list);
            // shotNo was already incremented by Shot, so the list picture shares its number:
            // 05_filtered_sorted.png and 05_lookup_list.png.
            list.SaveToFile(out + QStringLiteral("/%1_lookup_list.png").arg(shotNo, 2, 10, QLatin1Char('0')));
        }
        club->CloseUp(false);
        // Releases the query CheckStored opened.
        check.reset();
    }

private:
    // The data-aware controls on the current run (through the detail query).
    void BuildRunControls()
    {
        int y = 290;
        Caption(f, 920, y, QStringLiteral("Nimi (TDBEdit)"));
        auto* name = Place<TDBEdit>(f, f, 1040, y - 3, 210, 22);
        name->SetDataSource(&detailSrc);
        name->SetDataField(QStringLiteral("PERSON_NAME"));
        y += 30;
        Caption(f, 920, y, QStringLiteral("Seura (lookup)"));
        // The lookup lists clubSrc rows by CLUB_NAME and writes the chosen CLUB_ID into the detail
        // query's CLUB_ID field.
        club = Place<TDBLookupComboBox>(f, f, 1040, y - 3, 210, 23);
        club->SetListSource(&clubSrc);
        club->KeyField = QStringLiteral("CLUB_ID");
        club->ListField = QStringLiteral("CLUB_NAME");
        club->SetDataSource(&detailSrc);
        club->SetDataField(QStringLiteral("CLUB_ID"));
        y += 30;
        Caption(f, 920, y, QStringLiteral("Lainakortti"));
        auto* rented = Place<TDBCheckBox>(f, f, 1040, y - 1, 210, 18);
        rented->SetCaption(QStringLiteral("Vuokrattu (K/E)"));
        // Checking stores K and unchecking stores E in RENTED_CHIP.
        rented->ValueChecked = QStringLiteral("K");
        rented->ValueUnchecked = QStringLiteral("E");
        rented->SetDataSource(&detailSrc);
        rented->SetDataField(QStringLiteral("RENTED_CHIP"));
        y += 28;
        BuildTimeControls(y);
    }

    void BuildTimeControls(int y)
    {
        Caption(f, 920, y, QStringLiteral("Lähtöaika (TDBText)"));
        auto* start = Place<TDBText>(f, f, 1040, y, 210, 15);
        // This format is set on the detail query's field, so it affects only the TDBText; the
        // grid's own START_TIME column keeps hh:nn:ss.
        detail.FieldByName(QStringLiteral("START_TIME"))->SetDisplayFormat(QStringLiteral("d.m.yyyy hh:nn:ss"));
        start->SetDataSource(&detailSrc);
        start->SetDataField(QStringLiteral("START_TIME"));
        y += 26;
        Caption(f, 920, y, QStringLiteral("Päivä (picker)"));
        // The picker is not data-aware, so ShowDay fills it from the detail query now and again on
        // every Status call.
        day = Place<TDateTimePicker>(f, f, 1040, y - 3, 120, 22);
        ShowDay();
        y += 30;
        Caption(f, 920, y, QStringLiteral("Ei arvoa (picker)"));
        auto* none = Place<TDateTimePicker>(f, f, 1040, y - 3, 120, 22);
        // A second picker is left empty on purpose to show the no-value state.
        none->SetNull();
        y += 30;
        Caption(f, 920, y, QStringLiteral("Huomautus (TDBMemo)"));
        auto* notes = Place<TDBMemo>(f, f, 920, y + 18, 330, 70);
        notes->SetDataSource(&detailSrc);
        notes->SetDataField(QStringLiteral("CREDIT_PENALTY_NOTES"));
    }

    void ShowDay()
    {
        // A null start time clears the picker rather than showing a date.
        TField* st = detail.FieldByName(QStringLiteral("START_TIME"));
        if (st->IsNull())
            day->SetNull();
        else
            day->SetDateTime(st->AsDateTime());
    }

    void Status(const QString& what)
    {
        // RecNo and RecordCount describe the grid's dataset, so after filtering they count only
        // visible rows. State is printed as its integer value.
        info->SetCaption(QStringLiteral("%1 — rivi %2 / %3, tila %4").arg(what).arg(runs->RecNo()).arg(runs->RecordCount()).arg(int(runs->State())));
        info2->SetCaption(QStringLiteral("Nykyinen: %1, %2").arg(runs->FieldByName(QStringLiteral("PERSON_NAME"))->AsString(),
                                                                runs->FieldByName(QStringLiteral("CLUB_NAME"))->AsString()));
        ShowDay();
    }

    void Shot(const char* name)
    {
        // Five rounds of message processing let pending repaints and layout run before the form is
        // painted to a bitmap.
        for (int i = 0; i < 5; ++i)
            Application->ProcessMessages();
        TBitmap whole;
        f->PaintTo(&whole);
        // The pre-increment numbers shots from 01, padded to two digits. For example, the fourth
        // shot writes 04_posted.png and 04_posted_grid.png.
        whole.SaveToFile(out + QStringLiteral("/%1_%2.png").arg(++shotNo, 2, 10, QLatin1Char('0')).arg(QLatin1String(name)));
        TBitmap g;
        grid->PaintTo(&g);
        g.SaveToFile(out + QStringLiteral("/%1_%2_grid.png").arg(shotNo, 2, 10, QLatin1Char('0')).arg(QLatin1String(name)));
    }

    TRunsDatabase& db;
    const QString out;
    // A name with non-ASCII letters checks that UTF-8 text survives editing, posting and reading
    // back.
    const QString newName = QStringLiteral("Äijälä Öysti");
    // Owned queries; check lives only from CheckStored to the end of FilterAndSort.
    std::unique_ptr<TFbQuery> runs, clubs, check;
    TDataSource runsSrc, clubSrc, detailSrc;
    TFbQuery detail;
    TForm* f = nullptr;
    TDBGrid* grid = nullptr;
    TDBLookupComboBox* club = nullptr;
    TDateTimePicker* day = nullptr;
    TLabel* info = nullptr;
    TLabel* info2 = nullptr;
    int shotNo = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery_grid");
    // mkpath creates any missing parent folders as well.
    QDir().mkpath(out);

    // The database is built with 5,000 runs, the count the grid caption announces.
    TRunsDatabase db(5000);
    TGridGallery g(db, out);
    // The steps run in this order because each one starts from the record and editor state the
    // previous one left.
    g.OpenData();
    g.BuildWindow();
    g.Opened();
    g.Scroll();
    g.EditName();
    g.Post();
    const bool stored = g.CheckStored();
    g.FilterAndSort();
    // The exit code reports only the stored-name check. FilterAndSort runs either way, so its
    // screenshots are always written.
    return stored ? 0 : 1;
}

