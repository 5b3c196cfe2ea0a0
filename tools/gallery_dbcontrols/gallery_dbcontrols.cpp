// Opens a window with the navigation tree built from a real event database
// (series, seasons, events, classes, courses), every data-aware control of
// the library bound to the current run, and writes screenshots after each
// step into the folder given as the first argument (default
// "gallery_dbcontrols"). Run it under Xvfb to look at the result.

#include "components/dbcontrols/TrDBCheckBox.h"
#include "components/dbcontrols/TrDBDateTimePicker.h"
#include "components/dbcontrols/TrDBEdit.h"
#include "platform/ui/ImgList.h"
#include "components/dbcontrols/TrDBImage.h"
#include "components/base/rpictool.h"
#include "platform/database/ClientDataSet.h"
#include "components/dbcontrols/TrDBLookupComboBox.h"
#include "components/dbcontrols/TrDBMemo.h"
#include "components/dbcontrols/TrDBMemoEx.h"
#include "components/dbcontrols/TrDBRecView.h"
#include "components/dbcontrols/TrDBTreeView.h"
#include "components/dbcontrols/rDBFieldsForm.h"
#include "components/base/rListBoxes.h"
#include "components/dbcontrols/rDBFieldsGroupForm.h"
#include "components/dbcontrols/rDBFilterSaver.h"
#include "components/grid/TPropSaveFile.h"
#include "components/stringgrid/rStringGridEd.h"
#include "components/dbcontrols/rDBFilterForm.h"
#include "components/dbcontrols/rDBFindForm.h"
#include "components/dbcontrols/rDBSortForm2.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rDBGridSorter.h"
#include "components/grid/rDBGridInplaceEditEx.h"
#include "components/dbcontrols/rDBGridPropsDialogs.h"
#include "platform/ui/DBGrids.h"
#include "platform/database/FbScript.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StdCtrls.h"
#include "tools/gallery_grid/RunsDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace {

// Builds a query on the database's shared connection and transaction with one SQL text and its key
// field. When Master is given, the query becomes a detail of that source. The query is returned
// unopened, so the caller can wire data sources first and then open queries in master-to-detail
// order.
std::unique_ptr<TFbQuery> Query(TRunsDatabase& Db, const QString& Sql, const QString& Key, TDataSource* Master)
{
    auto q = std::make_unique<TFbQuery>();
    q->SetConnection(&Db.Con);
    q->SetTransaction(&Db.Tr);
    q->SQL().Add(Sql);
    q->SetKeyFieldNames(Key);
    if (Master)
        q->SetMasterSource(Master);
    return q;
}

// Appends one level to Defs and binds it to Src. The level shows each record through Mask, where
// <<FIELD>> stands for a field value, and starts expanded. The returned pointer lets the caller
// style the level or nest further levels under it.
TDataItemDef* Level(TDataItemDefs* Defs, TDataSource* Src, const QString& Key, const QString& Mask)
{
    TDataItemDef* d = Defs->Add();
    d->SetDataSource(Src);
    d->KeyFieldName = Key;
    d->SetRecordTextMask(Mask);
    d->SetExpandNode(true);
    return d;
}

// Adds a second series with one season, events 201 and 300, four classes and four courses, and
// links classes to courses on top of what TRunsDatabase already holds. The tree then has more than
// one branch at each level to show. Class 2 is linked to course 2 through CLASS_COURSE_ID 21,
// which TreeShots looks up.
void AddEventData(TRunsDatabase& Db)
{
    TFbScript s;
    s.Connection = &Db.Con;
    s.Transaction = &Db.Tr;
    s.ExecuteScript(QStringLiteral(
        "INSERT INTO VRK_EVENT_SERIES (EVENT_SERIES_ID, EVENT_SERIES_NAME) VALUES (2, 'Talvirastit');\n"
        "INSERT INTO VRK_EVENT_SERIES_SEASON (EVENT_SERIES_SEASON_ID, EVENT_SERIES_ID, EVENT_SERIES_SEASON_NAME, SEASON_ABBR)\n"
        "  VALUES (20, 2, 'Talvi 2026', 'T26');\n"
        "INSERT INTO VRK_EVENT (EVENT_ID, EVENT_SERIES_SEASON_ID, EVENT_NAME, ARENA_NAME, MAP_NAME, EVENT_DATE, FINISH_CODE)\n"
        "  VALUES (201, 10, 'Lauantaisprintti', 'Kumpula', 'Kumpula 2026', '2026-06-06 00:00:00', 100);\n"
        "INSERT INTO VRK_EVENT (EVENT_ID, EVENT_SERIES_SEASON_ID, EVENT_NAME, ARENA_NAME, MAP_NAME, EVENT_DATE, FINISH_CODE)\n"
        "  VALUES (300, 20, 'Yösuunnistus', 'Luukki', 'Luukki 2026', '2026-01-14 00:00:00', 100);\n"
        "INSERT INTO VRK_CLASS (CLASS_ID, EVENT_ID, CLASS_NAME) VALUES (1, 200, 'H21');\n"
        "INSERT INTO VRK_CLASS (CLASS_ID, EVENT_ID, CLASS_NAME) VALUES (2, 200, 'D21');\n"
        "INSERT INTO VRK_CLASS (CLASS_ID, EVENT_ID, CLASS_NAME) VALUES (3, 200, 'Kuntorata');\n"
        "INSERT INTO VRK_CLASS (CLASS_ID, EVENT_ID, CLASS_NAME) VALUES (4, 201, 'Sprintti');\n"
        "INSERT INTO VRK_COURSE (COURSE_ID, EVENT_ID, COURSE_NAME, COURSE_LENGTH) VALUES (1, 200, 'Pitkä A', 8200);\n"
        "INSERT INTO VRK_COURSE (COURSE_ID, EVENT_ID, COURSE_NAME, COURSE_LENGTH) VALUES (2, 200, 'Keskimatka B', 5400);\n"
        "INSERT INTO VRK_COURSE (COURSE_ID, EVENT_ID, COURSE_NAME, COURSE_LENGTH) VALUES (3, 200, 'Lyhyt C', 3100);\n"
        "INSERT INTO VRK_COURSE (COURSE_ID, EVENT_ID, COURSE_NAME, COURSE_LENGTH) VALUES (4, 201, 'Sprintti S', 2500);\n"
        "INSERT INTO VRK_CLASS_COURSE (CLASS_COURSE_ID, CLASS_ID, COURSE_ID) VALUES (11, 1, 1);\n"
        "INSERT INTO VRK_CLASS_COURSE (CLASS_COURSE_ID, CLASS_ID, COURSE_ID) VALUES (12, 1, 2);\n"
        "INSERT INTO VRK_CLASS_COURSE (CLASS_COURSE_ID, CLASS_ID, COURSE_ID) VALUES (21, 2, 2);\n"
        "INSERT INTO VRK_CLASS_COURSE (CLASS_COURSE_ID, CLASS_ID, COURSE_ID) VALUES (31, 3, 3);\n"
        "INSERT INTO VRK_CLASS_COURSE (CLASS_COURSE_ID, CLASS_ID, COURSE_ID) VALUES (41, 4, 4);\n"
        "COMMIT;\n"));
    // The script ends with its own COMMIT. If the transaction is still active afterwards, it is
    // committed here, so the inserts are finished before the tree queries open on the same
    // transaction.
    if (Db.Tr.Active())
        Db.Tr.Commit();
}

// The main window's results grid: its columns, its three field groups and a
// few runs.
std::unique_ptr<TClientDataSet> ResultsRows()
{
    // Every column is a 30-character wide string, lengths and times included, so the grid shows
    // each value exactly as written below.
    auto d = std::make_unique<TClientDataSet>();
    for (const char* f : {"INSERTED", "ORIGIN_CLIENT_NAME", "PERSON_NAME", "CLASS_NAME", "COURSE_NAME", "COURSE_LENGTH", "CLIMB",
                          "TIME_STR", "START_PUNCH_TIME", "START_TIME", "FINISH_TIME", "PENALTY_TIME_STR"})
        d->AddField(QString::fromLatin1(f), ftWideString, 30);
    // The dataset has to be created from the added fields before any record can be appended.
    d->CreateDataSet();
    // Values are given in the same order as the field list above, one run per record.
    d->AppendRecord({"18:02:11", "Lähtö 1", "Virtanen Aino", "H21", "Rata A", "5400", "120", "45:12", "18:00:05", "18:00:00",
                     "18:45:12", ""});
    d->AppendRecord({"18:04:40", "Maali", "Korhonen Eero", "D35", "Rata B", "4100", "85", "38:47", "18:02:01", "18:02:00",
                     "18:40:47", "2:00"});
    d->AppendRecord({"18:09:03", "Lähtö 1", QString::fromUtf8("Mäkinen Liisa"), "H21", "Rata A", "5400", "120", "51:30",
                     "18:04:00", "18:04:00", "18:55:30", ""});
    // Moves back to the first run, so the grids open with that row current rather than the last
    // one appended.
    d->First();
    return d;
}

TrDBGrid* ResultsGrid(TForm* F, TDataSource* Src, int Top, bool Merged)
{
    // Pairs of a field name and its column title. The table order is the column order, and the
    // same field names are used in the group lines further down.
    static const char* const captions[][2] = {
        {"INSERTED", "Lisätty"}, {"ORIGIN_CLIENT_NAME", "Lähde"}, {"PERSON_NAME", "Nimi"}, {"CLASS_NAME", "Sarja"},
        {"COURSE_NAME", "Rata"}, {"COURSE_LENGTH", "Pituus"}, {"CLIMB", "Nousu"}, {"TIME_STR", "Aika"},
        {"START_PUNCH_TIME", "Lähtöleimaus"}, {"START_TIME", "Lähtö"}, {"FINISH_TIME", "Maali"}, {"PENALTY_TIME_STR", "Sakko"}};
    // The grid is owned by F and drawn inside it, so closing the form takes the grid with it.
    auto* g = new TrDBGrid(F);
    g->SetParent(F);
    g->SetBounds(8, Top, 1060, 150);
    for (const auto& c : captions) {
        TColumn* col = g->Columns()->Add();
        col->SetFieldName(QString::fromLatin1(c[0]));
        col->Title()->SetCaption(QString::fromUtf8(c[1]));
        // PERSON_NAME gets 120 pixels and each of the other eleven columns gets 82, which gives
        // 11*82+120 = 1022 pixels inside the grid's 1060-pixel width.
        col->SetWidth(QLatin1String(c[0]) == QLatin1String("PERSON_NAME") ? 120 : 82);
    }
    g->SetDataSource(Src);
    // Defines three groups as text lines. Each bracketed line opens a group numbered 1, 2 or 3,
    // the field lines under it list its columns with one marked M, and a blank line ends the
    // group. Group 1 is INSERTED and ORIGIN_CLIENT_NAME, group 2 runs from CLASS_NAME to CLIMB,
    // and group 3 from TIME_STR to PENALTY_TIME_STR. fromUtf8 keeps the accented captions intact.
    for (const char* line : {"[1::Lisätty::Red::Red::<<INSERTED>>::0]", "INSERTED=M", "ORIGIN_CLIENT_NAME=0", "",
                             "[2::Rata::Red::Red::<<CLASS_NAME>>::0]", "CLASS_NAME=M", "COURSE_NAME=0", "COURSE_LENGTH=0",
                             "CLIMB=0", "", "[3::Aika::Green::Green::<<TIME_STR>>::0]", "TIME_STR=M", "START_PUNCH_TIME=0",
                             "START_TIME=0", "FINISH_TIME=0", "PENALTY_TIME_STR=0", ""})
        g->FieldsGroups.Add(QString::fromUtf8(line));
    // Groups are turned on only after all their lines are in FieldsGroups. FieldsGroupsChanged
    // then has the grid take up the finished list.
    g->SetGroupsActive(true);
    g->FieldsGroupsChanged();
    if (Merged) {
        // For the merged grid only, group 3 is set again with the caption Ajat and the same five
        // time fields, and merged header cells are turned on.
        g->Fields_SetGroupSettingsEx(3, QStringLiteral("Ajat"), QStringLiteral("Aika"), QStringLiteral("<<TIME_STR>>"),
                                     clGreen, clGreen, false,
                                     {QStringLiteral("TIME_STR"), QStringLiteral("START_PUNCH_TIME"), QStringLiteral("START_TIME"),
                                      QStringLiteral("FINISH_TIME"), QStringLiteral("PENALTY_TIME_STR")});
        g->SetGroupsShowMergedCell(true);
    }
    return g;
}

// A dialog at the least size its limits allow (a dialog border keeps its
// own size for the user; code may still set it).
void SmallestShot(TCustomForm* Dialog, const QString& Out, int ShotNo, const char* Name, const std::function<void()>& Settle)
{
    // A width and height of 0 ask for the smallest size the dialog's limits allow, while the
    // position stays unchanged.
    Dialog->SetBounds(Dialog->Left(), Dialog->Top(), 0, 0);
    // Processes events so the new size is laid out before the dialog is painted.
    Settle();
    TBitmap dlg;
    Dialog->PaintTo(&dlg);
    // ShotNo is not incremented, so this picture shares its number with the shot just taken. For
    // example, number 7 gives 07_find_dialog_smallest.png.
    dlg.SaveToFile(Out + QStringLiteral("/%1_%2.png").arg(ShotNo, 2, 10, QLatin1Char('0')).arg(QLatin1String(Name)));
}

// The results grid with its groups (one collapsed), the merged header, the
// field-group dialog and the stored-filter dialog.
void FieldGroupShots(const QString& Out, int& ShotNo, const std::function<void()>& Settle)
{
    // The rows are owned here and must live until the end, because both grids and all three
    // dialogs read them through src.
    auto rows = ResultsRows();
    TDataSource src;
    src.SetDataSet(rows.get());
    TForm* f = nullptr;
    // CreateForm fills in f, which stays null until this call.
    Application->CreateForm(f);
    f->SetName(QStringLiteral("formMain"));
    f->SetCaption(QStringLiteral("Tulokset"));
    f->SetBounds(20, 20, 1080, 340);
    // The upper grid starts at y=8 and is 150 pixels high, so it ends at 158. The merged grid
    // placed at y=170 does not overlap it.
    TrDBGrid* lines = ResultsGrid(f, &src, 8, false);
    lines->SetName(QStringLiteral("rdbgrdResultsClass"));
    // Group 2 is collapsed only in the upper grid, and that grid is the one given to every dialog
    // below.
    lines->CollapseGroup(2);
    ResultsGrid(f, &src, 170, true);
    f->Show();
    Settle();
    TBitmap page;
    f->PaintTo(&page);
    // ++ShotNo numbers the shots in sequence across all the gallery steps. The number is padded to
    // two digits.
    page.SaveToFile(Out + QStringLiteral("/%1_results_field_groups.png").arg(++ShotNo, 2, 10, QLatin1Char('0')));

    // The group dialog edits the collapsed upper grid, not the merged one.
    auto* groups = new TrDBFieldsGroupForm(f);
    groups->Gr = lines;
    groups->Show();
    groups->SelectGroup(1);
    // The list's index is set first, then FieldClicked(4) is called so the dialog updates as it
    // would after a real click on that row.
    groups->lbGroupFields->SetItemIndex(4);
    groups->FieldClicked(4);
    Settle();
    TBitmap dlg;
    groups->PaintTo(&dlg);
    dlg.SaveToFile(Out + QStringLiteral("/%1_field_groups_dialog.png").arg(++ShotNo, 2, 10, QLatin1Char('0')));
    // The dialog is closed and deleted before the next one opens. dlg is reused, and each PaintTo
    // call overwrites it.
    groups->Close();
    delete groups;

    // The column choice dialog of the grouped grid with an entry selected.
    const auto fieldsShot = [&](bool UseFixedCol, int Entry, const char* Name) {
        auto* fields = new TrDBFieldsForm(f);
        fields->GDS = lines;
        fields->UseFixedCol = UseFixedCol;
        fields->Show();
        fields->SelectEntry(Entry);
        Settle();
        fields->PaintTo(&dlg);
        dlg.SaveToFile(Out + QStringLiteral("/%1_%2.png").arg(++ShotNo, 2, 10, QLatin1Char('0')).arg(QLatin1String(Name)));
        fields->Close();
        delete fields;
    };
    // Masters bold, the row header in italics.
    fieldsShot(true, 5, "fields_dialog_groups");
    // A grid in a look style's colour, which the colour box does not list:
    // the box shows it as its custom item and the preview keeps it.
    lines->SetColor(TColor(0xFFEFE8));
    // The colour is set on the grid before the second dialog opens, so that dialog reads the
    // custom colour when it fills its colour box.
    fieldsShot(false, 2, "fields_dialog_custom_colour");

    // The temporary folder and its file are removed when dir goes out of scope at the end of this
    // function.
    QTemporaryDir dir;
    // The settings file is pointed at a fresh file name, loaded and made the global file. All of
    // this happens before the filter saver form is created.
    TPropSaveFile file(nullptr);
    file.SetFileName(dir.filePath(QStringLiteral("sorvex.ini")));
    file.LoadFile();
    file.SetUseAsGlobalFile(true);
    auto* saver = new TrDBFilterSaverForm(f);
    saver->G = lines;
    saver->AddFilter(QStringLiteral("Sarja H21"), QStringLiteral("CLASS_NAME = 'H21'"));
    saver->AddFilter(QStringLiteral("Rata B"), QStringLiteral("COURSE_NAME = 'Rata B'"));
    // The dataset's filter is set to the same text as the first stored filter and switched on, so
    // the dialog opens with that filter applied.
    SetFilterString(rows.get(), QStringLiteral("CLASS_NAME = 'H21'"), true);
    saver->Show();
    // Row 2 of the dialog's list is selected before the picture is taken.
    saver->SelectRow(2);
    Settle();
    saver->PaintTo(&dlg);
    dlg.SaveToFile(Out + QStringLiteral("/%1_stored_filters_dialog.png").arg(++ShotNo, 2, 10, QLatin1Char('0')));
    // The smallest-size picture is taken after the normal one, because SmallestShot resizes the
    // same dialog.
    SmallestShot(saver, Out, ShotNo, "stored_filters_dialog_smallest", Settle);
    saver->Close();
    delete saver;
    f->Close();
}

}  // namespace

// The record view with a picture row and a text that grows its row, and the
// markup memo with highlights, page-break marks, its buttons and label.
void RecViewAndMemoShots(const QString& Out, int& ShotNo, const std::function<void()>& Settle)
{
    // A one-record dataset with an integer, a string, a picture, a memo and a one-character flag,
    // so the record view gets a row of each kind.
    TClientDataSet rows;
    rows.AddField(QStringLiteral("ID"), ftInteger);
    rows.AddField(QStringLiteral("NAME"), ftWideString, 40);
    rows.AddField(QStringLiteral("MAP"), ftGraphic);
    rows.AddField(QStringLiteral("NOTES"), ftWideMemo);
    rows.AddField(QStringLiteral("RENTED"), ftWideString, 1);
    rows.CreateDataSet();
    // Draws a 240x150 map snippet: a filled background, a three-point line and a small circle. The
    // drawing is stored as PNG bytes in the MAP field.
    TBitmap bmp(240, 150);
    TCanvas* c = bmp.Canvas();
    c->Brush()->SetColor(0xD8F0D8);
    c->FillRect(TRect(0, 0, 240, 150));
    c->Pen()->SetColor(0x0000C0);
    c->Pen()->SetWidth(3);
    c->MoveTo(20, 130);
    c->LineTo(110, 40);
    c->LineTo(200, 110);
    // A clear brush keeps the ellipse as an outline, so its inside does not paint over the line
    // beneath it.
    c->Brush()->SetStyle(bsClear);
    c->Ellipse(100, 30, 120, 50);
    // Values are in field order: ID, NAME, MAP, NOTES and RENTED.
    rows.AppendRecord({31, QStringLiteral("Rasti 31, kivi"), bmp.SaveToData("PNG"),
                       QStringLiteral("Kiven pohjoispuoli. Rasti on näkyvä jo polulta, mutta lähestyminen kannattaa tehdä idästä."),
                       QStringLiteral("K")});
    rows.First();
    TDataSource src;
    src.SetDataSet(&rows);

    TForm* f = nullptr;
    Application->CreateForm(f);
    f->SetCaption(QStringLiteral("Tietue ja muistiinpanot"));
    f->SetBounds(40, 40, 900, 420);
    auto* rec = new TrDBRecView(f);
    rec->SetParent(f);
    rec->SetBounds(10, 10, 420, 400);
    // Column 0 is set to 100 pixels; the rest of the 420-pixel width is left to the other column.
    rec->SetColWidths(0, 100);
    // The auto-height option lets the long NOTES text grow its row, and the picture row is sized
    // the same way.
    rec->SetOptionsEx(GridOptEx(goAddColon) | GridOptEx(goAutoHeight));
    // Each entry is FIELD=caption; the order of the list sets the order of the rows.
    rec->SetFields({QStringLiteral("ID=Koodi"), QStringLiteral("NAME=Nimi"), QStringLiteral("MAP=Karttaote"), QStringLiteral("NOTES=Huomiot rastin paikasta"),
                    QStringLiteral("RENTED=Laina")});
    // RENTED is shown as a boolean built from the two values K and E, the same pair the check box
    // uses.
    rec->SetBooleanFields({QStringLiteral("RENTED=K;E")});
    rec->SetFieldsAsLink({QStringLiteral("NAME=rasti")});
    rec->SetDataSource(&src);

    auto* memo = new TrDBMemoEx(f);
    memo->SetName(QStringLiteral("mNotes"));
    memo->SetParent(f);
    memo->SetBounds(450, 60, 430, 340);
    memo->SetColor(clWindow);
    // The memo is set to HTML format, which fits the tags in the text set below.
    memo->FormatType = ftHTML;
    memo->SetShowButtonFrm(true);
    memo->DBEditLabel()->SetOwnCaption(QStringLiteral("Muistiinpanot"));
    memo->BoundLabel()->SetCaption(QStringLiteral("<B>HTML</B>"));
    // Highlighting runs from "<" to ">", so each tag stands out. The word rasti also gets its own
    // highlight entry.
    memo->SetHighlightFromStr(QStringLiteral("<"));
    memo->SetHighlightToStr(QStringLiteral(">"));
    memo->SetHighlightWords({QStringLiteral("rasti\t$0000C0\t-")});
    memo->SetPageBreaksCharNumber(QStringLiteral("40;60"));
    memo->CreateFormatPopupMenu();
    // The memo writes to the NOTES field of the single record.
    memo->SetDataSource(&src, QStringLiteral("NOTES"));
    // The record is put into edit mode so SetText can change NOTES. The Cancel call further down
    // throws the change away.
    rows.Edit();
    // Lines are separated with CR LF, and the text mixes HTML tags with plain text.
    memo->SetText(QStringLiteral("<B>Rasti 31</B> on kiven pohjoispuolella.<br>\r\n<UL>\r\n<LI>lähesty idästä</LI>\r\n"
                                 "<LI>rasti näkyy polulle</LI>\r\n</UL>\r\nTarkista leimasin ennen kilpailua."));
    f->Show();
    // The form is painted, events are processed again, and the form is painted once more; only the
    // second picture is saved. Any work queued by the first paint is therefore finished before the
    // saved picture.
    Settle();
    TBitmap page;
    f->PaintTo(&page);
    Settle();
    f->PaintTo(&page);
    page.SaveToFile(Out + QStringLiteral("/%1_record_view_and_markup_memo.png").arg(++ShotNo, 2, 10, QLatin1Char('0')));
    rows.Cancel();
    f->Close();
}

// The grid's cell editor on a lookup column, its list of clubs dropped down:
// the library's list, widened by the grid's setting, the window's cell
// handler drawing a line under every third club.
void GridLookupListShot(const QString& Out, int& ShotNo, const std::function<void()>& Settle)
{
    // Called before any grid is created in this step.
    InstallDBGridPropsDialogs();
    TClientDataSet clubs;
    clubs.AddField(QStringLiteral("CID"), ftInteger);
    clubs.AddField(QStringLiteral("CNAME"), ftWideString, 40);
    clubs.CreateDataSet();
    // ++id numbers the nine clubs 1 to 9. Club 2 is Espoon Suunta and club 8 is Suunta-Äänekoski,
    // the clubs of the two runs.
    int id = 0;
    for (const char* n : {"Angelniemen Ankkuri", "Espoon Suunta", "Hiidenkiertäjät", "Kalevan Rasti", "Koovee", "Lynx",
                          "Rasti-Jussit", "Suunta-Äänekoski", "Tampereen Pyrintö"})
        clubs.AppendRecord({++id, QString::fromUtf8(n)});
    TClientDataSet runs;
    runs.AddField(QStringLiteral("ID"), ftInteger);
    runs.AddField(QStringLiteral("NAME"), ftWideString, 30);
    runs.AddField(QStringLiteral("CLUB_ID"), ftInteger);
    // CLUB is a lookup field. The run's CLUB_ID is matched against CID in clubs, and the matching
    // CNAME is shown. It must be defined before CreateDataSet.
    TField* look = runs.AddField(QStringLiteral("CLUB"), ftWideString, 40, fkLookup);
    look->KeyFields = QStringLiteral("CLUB_ID");
    look->LookupDataSet = &clubs;
    look->LookupKeyFields = QStringLiteral("CID");
    look->LookupResultField = QStringLiteral("CNAME");
    runs.CreateDataSet();
    runs.AppendRecord({1, QStringLiteral("Aino Laine"), 2});
    runs.AppendRecord({2, QStringLiteral("Eero Virta"), 8});
    runs.First();
    TDataSource src;
    src.SetDataSet(&runs);

    TForm* f = nullptr;
    Application->CreateForm(f);
    f->SetCaption(QStringLiteral("Seuran valinta taulukossa"));
    f->SetBounds(40, 40, 520, 320);
    auto* grid = new TrDBGrid(f);
    grid->SetParent(f);
    grid->SetBounds(10, 10, 500, 300);
    // Editing is added to the grid's options, because without it ShowEditor would have no editor
    // to open.
    grid->SetOptions(grid->Options() | dgEditing);
    grid->SetDataSource(&src);
    // Column 3 is CLUB, the fourth field after ID, NAME and CLUB_ID.
    grid->Columns()->Items(3)->SetWidth(110);
    grid->LookupListItemIncreaseWidth = 24;
    // Row % 3 == 2 selects rows 2, 5 and 8 of the nine clubs and asks for a line under each of
    // them.
    grid->OnGetLookupListItemProps = [](TComponent*, TCanvas*, int Row, int, bool, TField*, TField*, int&, int, QString&, TBitmap*, bool&,
                                        bool& Bottom) { Bottom = Row % 3 == 2; };
    f->Show();
    Settle();
    // The lookup column is selected first, so the editor opens on the CLUB cell.
    grid->SetSelectedIndex(3);
    grid->ShowEditor();
    TrDBGridInplaceEditEx* ed = grid->GetInplaceEditor();
    // Opening the list and processing events lets it reach its final size and position before
    // painting.
    ed->DropDown();
    Settle();
    TBitmap page, list;
    f->PaintTo(&page);
    ed->DataList()->PaintTo(&list);
    // The list is a window of its own: it goes onto the page under the editor.
    const TPoint at = f->ScreenToClient(ed->DataList()->ClientToScreen(TPoint{0, 0}));
    page.Canvas()->Draw(at.X, at.Y, &list);
    page.SaveToFile(Out + QStringLiteral("/%1_grid_lookup_list.png").arg(++ShotNo, 2, 10, QLatin1Char('0')));
    // Afterwards the list is closed and the run's pending change is cancelled, so no club is
    // written.
    ed->CloseUp(false);
    runs.Cancel();
    f->Close();
}

namespace {

// The navigation tree's queries (series, seasons, events, classes, courses,
// each the detail of the one before) and the runs and clubs the result
// controls are bound to.
struct TGallerySources {
    // Each source points at the query of the same name. The sources are declared first, so they
    // are destroyed after the queries.
    TDataSource seriesSrc, seasonSrc, eventSrc, classSrc, courseSrc, runsSrc, clubSrc;
    std::unique_ptr<TFbQuery> series, seasons, events, classes, courses, runs, clubs;
};

// Each detail query's SQL has a parameter named after its master's key field, such as
// :EVENT_SERIES_ID. Each data source is attached to its query before that source is passed as
// master to the next query.
void OpenTreeQueries(TRunsDatabase& db, TGallerySources& s)
{
    s.series = Query(db, QStringLiteral("select EVENT_SERIES_ID, EVENT_SERIES_NAME from VRK_EVENT_SERIES order by EVENT_SERIES_ID"),
                     QStringLiteral("EVENT_SERIES_ID"), nullptr);
    s.seriesSrc.SetDataSet(s.series.get());
    s.seasons = Query(db,
                      QStringLiteral("select EVENT_SERIES_SEASON_ID, EVENT_SERIES_SEASON_NAME from VRK_EVENT_SERIES_SEASON "
                                     "where EVENT_SERIES_ID = :EVENT_SERIES_ID order by EVENT_SERIES_SEASON_ID"),
                      QStringLiteral("EVENT_SERIES_SEASON_ID"), &s.seriesSrc);
    s.seasonSrc.SetDataSet(s.seasons.get());
    s.events = Query(db,
                     QStringLiteral("select EVENT_ID, EVENT_NAME, EVENT_DATE from VRK_EVENT "
                                    "where EVENT_SERIES_SEASON_ID = :EVENT_SERIES_SEASON_ID order by EVENT_DATE"),
                     QStringLiteral("EVENT_ID"), &s.seasonSrc);
    s.eventSrc.SetDataSet(s.events.get());
    s.classes = Query(db, QStringLiteral("select CLASS_ID, CLASS_NAME from VRK_CLASS where EVENT_ID = :EVENT_ID order by CLASS_NAME"),
                      QStringLiteral("CLASS_ID"), &s.eventSrc);
    s.classSrc.SetDataSet(s.classes.get());
    s.courses = Query(db,
                      QStringLiteral("select CC.CLASS_COURSE_ID, C.COURSE_NAME, C.COURSE_LENGTH from VRK_CLASS_COURSE CC "
                                     "join VRK_COURSE C on C.COURSE_ID = CC.COURSE_ID where CC.CLASS_ID = :CLASS_ID order by C.COURSE_NAME"),
                      QStringLiteral("CLASS_COURSE_ID"), &s.classSrc);
    s.courseSrc.SetDataSet(s.courses.get());
    // The queries are opened from the series down to the courses, so each detail opens with its
    // master already positioned.
    for (TFbQuery* q : {s.series.get(), s.seasons.get(), s.events.get(), s.classes.get(), s.courses.get()})
        q->Open();
}

void OpenRunsAndClubs(TRunsDatabase& db, TGallerySources& s)
{
    // Only the runs of event 200 are loaded. The same query also feeds the edit controls, so it is
    // given a table to update.
    s.runs = Query(db,
                   QStringLiteral("select RESULTS_CLASS_ID, PERSON_NAME, CLUB_ID, RENTED_CHIP, START_TIME, FINISH_TIME, "
                                  "CREDIT_PENALTY_NOTES from VRK_RESULTS_CLASS where EVENT_ID = 200 order by RESULTS_CLASS_ID"),
                   QStringLiteral("RESULTS_CLASS_ID"), nullptr);
    s.runs->UpdateOptions().UpdateTableName = QStringLiteral("VRK_RESULTS_CLASS");
    // The updatable fields are listed by name. RESULTS_CLASS_ID is left out, so the key is not
    // written back.
    s.runs->UpdateOptions().UpdateFields = QStringLiteral("PERSON_NAME;CLUB_ID;RENTED_CHIP;START_TIME;FINISH_TIME;CREDIT_PENALTY_NOTES");
    s.runs->Open();
    s.runsSrc.SetDataSet(s.runs.get());
    // The clubs query comes from the database object, not from Query, and feeds both the tree
    // folder and the club combo box.
    s.clubs = db.NewClubsQuery();
    s.clubs->Open();
    s.clubSrc.SetDataSet(s.clubs.get());
}

TrDBTreeView* BuildTree(TForm* f, TGallerySources& src)
{
    auto* tree = new TrDBTreeView(f);
    tree->SetParent(f);
    tree->SetBounds(8, 8, 330, 540);
    // All the levels are defined between BeginUpdate and EndUpdate, so the tree is built once from
    // the finished definitions.
    tree->BeginUpdate();
    TDataItemDef* s = Level(tree->DataItemDefs(), &src.seriesSrc, QStringLiteral("EVENT_SERIES_ID"), QStringLiteral("<<EVENT_SERIES_NAME>>"));
    s->SetRecordStyle(fsBold);
    // Each level is nested through the SubDataItemDefs of the level above it, following the same
    // master-detail chain as the queries.
    TDataItemDef* season =
        Level(s->SubDataItemDefs(), &src.seasonSrc, QStringLiteral("EVENT_SERIES_SEASON_ID"), QStringLiteral("<<EVENT_SERIES_SEASON_NAME>>"));
    TDataItemDef* ev = Level(season->SubDataItemDefs(), &src.eventSrc, QStringLiteral("EVENT_ID"), QStringLiteral("<<EVENT_DATE>>  <<EVENT_NAME>>"));
    ev->SetRecordFontColor(0x8B0000);
    TDataItemDef* cls = Level(ev->SubDataItemDefs(), &src.classSrc, QStringLiteral("CLASS_ID"), QStringLiteral("<<CLASS_NAME>>"));
    // Shown under an event whose class query returns no rows.
    cls->EmptyDatasetText = QStringLiteral("(ei sarjoja)");
    cls->SetTitleText(QStringLiteral("Sarjat"));
    cls->SetTitleStyle(fsItalic);
    cls->SetTitleBkColor(0xE8F0E8);
    TDataItemDef* crs =
        Level(cls->SubDataItemDefs(), &src.courseSrc, QStringLiteral("CLASS_COURSE_ID"), QStringLiteral("<<COURSE_NAME>> (<<COURSE_LENGTH>> m)"));
    crs->SetRecordBkColor(0xFFF8F0);
    crs->SetFillLeftBorder(2);
    // A second top-level entry that has a title but no data source. It starts collapsed.
    TDataItemDef* folder = tree->DataItemDefs()->Add();
    folder->SetTitleText(QStringLiteral("Seurat"));
    folder->SetTitleStyle(fsBold);
    folder->SetExpandNode(false);
    // The clubs level under the folder shows at most 5 records.
    Level(folder->SubDataItemDefs(), &src.clubSrc, QStringLiteral("CLUB_ID"), QStringLiteral("<<CLUB_NAME>>"))->MaxRecords = 5;
    tree->EndUpdate();
    return tree;
}

// The controls of a result dialog, bound to the current run.
constexpr int ResultX = 470;

// A button at the name edit's right end (a mail link).
void AddMailButton(TForm* f, TrDBEdit* name)
{
    // The image list is owned by the form. Its one 16x16 envelope picture goes in at index 0,
    // which is the index the right button uses.
    auto* editImages = new TImageList(f);
    editImages->SetSize(16, 16);
    TBitmap at(16, 16);
    at.Canvas()->Brush()->SetColor(clWindow);
    at.Canvas()->FillRect(TRect(0, 0, 16, 16));
    at.Canvas()->Pen()->SetColor(0xA05000);
    at.Canvas()->Pen()->SetWidth(2);
    at.Canvas()->Rectangle(1, 3, 15, 13);
    at.Canvas()->MoveTo(1, 3);
    at.Canvas()->LineTo(8, 9);
    at.Canvas()->LineTo(15, 3);
    editImages->Add(&at, nullptr);
    name->SetImages(editImages);
    name->RightButton()->ImageIndex = 0;
    // The button is given the mail-to action and made visible only after its image and hint are
    // set.
    name->RightButton()->ButtonClickAction = caMailTo;
    name->RightButton()->SetHint(QStringLiteral("Lähetä sähköpostia"));
    name->RightButton()->SetVisible(true);
}

void AddNameEdit(TForm* f, TDataSource* runsSrc)
{
    auto* name = new TrDBEdit(f);
    name->SetParent(f);
    name->SetBounds(ResultX, 30, 260, 23);
    name->SetColor(clWindow);
    // The read-only colour is the one shown in browse state, when the runs dataset is not being
    // edited.
    name->SetReadOnlyColor(0xF3F3F3);
    name->DBEditLabel()->SetPosition(lpLeftCenter);
    name->DBEditLabel()->SetOwnCaption(QStringLiteral("Nimi"));
    name->SetDataSource(runsSrc, QStringLiteral("PERSON_NAME"));
    AddMailButton(f, name);
}

TrDBLookupComboBox* AddClubCombo(TForm* f, TGallerySources& src)
{
    auto* club = new TrDBLookupComboBox(f);
    club->SetParent(f);
    club->SetBounds(ResultX, 66, 260, 23);
    club->SetReadOnlyColor(0xF3F3F3);
    // The dropdown list comes from the clubs. KeyField selects the club whose CLUB_ID equals the
    // run's CLUB_ID.
    club->SetListSource(&src.clubSrc);
    club->KeyField = QStringLiteral("CLUB_ID");
    // The list shows two fields, the club name and its ID. ListFieldIndexMax is set to 1 alongside
    // it.
    club->ListField = QStringLiteral("CLUB_NAME;CLUB_ID");
    club->ListFieldIndexMax = 1;
    club->DBEditLabel()->SetPosition(lpLeftCenter);
    club->DBEditLabel()->SetOwnCaption(QStringLiteral("Seura"));
    club->SetDataSource(&src.runsSrc, QStringLiteral("CLUB_ID"));
    return club;
}

void AddRentedCheckBox(TForm* f, TDataSource* runsSrc)
{
    auto* rented = new TrDBCheckBox(f);
    rented->SetParent(f);
    rented->SetBounds(ResultX, 102, 200, 20);
    rented->SetCaption(QStringLiteral("Lainakortti"));
    // The check box stores K when ticked and E when not, the same pair the record view uses for
    // RENTED_CHIP.
    rented->ValueChecked = QStringLiteral("K");
    rented->ValueUnchecked = QStringLiteral("E");
    rented->SetDataSource(runsSrc);
    rented->SetDataField(QStringLiteral("RENTED_CHIP"));
}

// Builds a time picker at height y, bound to field. The empty argument is passed to
// SetFormatEmpty. The picker is returned so callers can change it further.
TrDBDateTimePicker* AddTimePicker(TForm* f, TDataSource* runsSrc, int y, const QString& field, const QString& caption, const QString& empty)
{
    auto* p = new TrDBDateTimePicker(f);
    p->SetParent(f);
    p->SetBounds(ResultX, y, 100, 23);
    p->SetKind(dtkTime);
    p->SetFormat(QStringLiteral("''"));
    p->SetFormatEmpty(empty);
    p->SetColor(clWindow);
    p->SetReadOnlyColor(0xF3F3F3);
    p->DBEditLabel()->SetPosition(lpLeftCenter);
    p->DBEditLabel()->SetOwnCaption(caption);
    p->SetDataSource(runsSrc);
    p->SetDataField(field);
    return p;
}

void AddNotesMemo(TForm* f, TDataSource* runsSrc)
{
    auto* notes = new TrDBMemo(f);
    notes->SetParent(f);
    notes->SetBounds(ResultX, 220, 400, 120);
    notes->SetColor(clWindow);
    notes->SetReadOnlyColor(0xF3F3F3);
    notes->SetScrollBars(ssVertical);
    notes->DBEditLabel()->SetOwnCaption(QStringLiteral("Huomautukset"));
    notes->SetDataSource(runsSrc, QStringLiteral("CREDIT_PENALTY_NOTES"));
}

void AddRecordView(TForm* f, TDataSource* runsSrc)
{
    auto* rec = new TrDBRecView(f);
    rec->SetParent(f);
    // The view starts at x=350 and is 540 wide, so it ends at 890 inside the 900-pixel form. From
    // y=374 it is 176 high and ends at 550.
    rec->SetBounds(350, 374, 540, 176);
    rec->SetColWidths(0, 110);
    rec->SetOptionsEx(GridOptEx(goAddColon) | GridOptEx(goNumberRight));
    rec->SetFields({QStringLiteral("RESULTS_CLASS_ID=Id"), QStringLiteral("PERSON_NAME=Nimi"), QStringLiteral("CLUB_ID=Seura"),
                    QStringLiteral("RENTED_CHIP=Lainakortti"), QStringLiteral("START_TIME=Lähtö"), QStringLiteral("CREDIT_PENALTY_NOTES=Huom.")});
    rec->SetBooleanFields({QStringLiteral("RENTED_CHIP=K;E")});
    // PERSON_NAME is given the spec value B.
    rec->SetSpecFields({QStringLiteral("PERSON_NAME=B")});
    rec->SetDataSource(runsSrc);
}

// The main window: the tree on the left, the result controls on the right.
struct TMainWindow {
    // Only the controls that later steps use are kept here; the other controls are reached through
    // the form that owns them.
    TForm* f = nullptr;
    TrDBTreeView* tree = nullptr;
    TrDBLookupComboBox* club = nullptr;
    TrDBDateTimePicker* start = nullptr;
    TLabel* status = nullptr;
};

TMainWindow BuildMainWindow(TGallerySources& src)
{
    TMainWindow w;
    // CreateForm writes the new form into w.f, and f is just a shorter name for it.
    Application->CreateForm(w.f);
    TForm* f = w.f;
    f->SetCaption(QStringLiteral("Tietoon sidotut kontrollit"));
    f->SetBounds(20, 20, 900, 560);
    w.tree = BuildTree(f, src);
    AddNameEdit(f, &src.runsSrc);
    w.club = AddClubCombo(f, src);
    AddRentedCheckBox(f, &src.runsSrc);
    w.start = AddTimePicker(f, &src.runsSrc, 134, QStringLiteral("START_TIME"), QStringLiteral("Lähtö"), QStringLiteral("00:00:00"));
    auto* finish = AddTimePicker(f, &src.runsSrc, 168, QStringLiteral("FINISH_TIME"), QStringLiteral("Maali"), QStringLiteral("00:00:00"));
    // The finish time may be null, so clearing FINISH_TIME in EditingShots is accepted by this
    // picker.
    finish->SetDataAllowNull(true);
    AddNotesMemo(f, &src.runsSrc);
    w.status = new TLabel(f);
    w.status->SetParent(f);
    // The status label sits at x=370, below the notes memo (220+120=340) and above the record view
    // at 374.
    w.status->SetBounds(ResultX - 100, 350, 420, 20);
    AddRecordView(f, &src.runsSrc);
    return w;
}

void SaveShot(TWinControl* W, const QString& Out, int No, const char* Name)
{
    TBitmap whole;
    W->PaintTo(&whole);
    whole.SaveToFile(Out + QStringLiteral("/%1_%2.png").arg(No, 2, 10, QLatin1Char('0')).arg(QLatin1String(Name)));
}

// 1. Browse state: the read-only colour everywhere; the tree's first node selected.
// 2. A course selected, then the tree rebuilt keeping it.
void TreeShots(TMainWindow& w, TGallerySources& src, const QString& Out, int& ShotNo, const std::function<void()>& Settle)
{
    // The caption shows how many nodes the tree has built after the first round of loading.
    w.status->SetCaption(QStringLiteral("Selaus: %1 solmua").arg(w.tree->Items()->Count()));
    Settle();
    SaveShot(w.f, Out, ++ShotNo, "browse");

    // Looks up the node whose CLASS_COURSE_ID is 21, the link between class 2 and course 2 added
    // in AddEventData.
    TTreeNode* course = w.tree->FindNode(src.courses->FieldByName(QStringLiteral("CLASS_COURSE_ID")), 21);
    w.tree->SetSelected(course);
    w.tree->SetFocus();
    // The tree is rebuilt while the course stays selected. The caption then shows the selected
    // node's text, or "-" when nothing is selected.
    w.tree->RefreshData(false, true);
    w.status->SetCaption(
        QStringLiteral("Uudelleen rakennettu, valittuna: %1").arg(w.tree->Selected() ? w.tree->Selected()->Text() : QStringLiteral("-")));
    Settle();
    SaveShot(w.f, Out, ++ShotNo, "rebuilt_keeps_selection");
}

// The open list as its own picture; it closes afterwards.
void ClubListShot(TrDBLookupComboBox* club, const QString& Out, int ShotNo, const char* Name)
{
    // The list is saved only if it is showing, but it is closed in every case. ShotNo is not
    // incremented, so the list pictures share the editing shot's number.
    if (club->ListVisible()) {
        TBitmap list;
        club->PopupList()->PaintTo(&list);
        list.SaveToFile(Out + QStringLiteral("/%1_%2.png").arg(ShotNo, 2, 10, QLatin1Char('0')).arg(QLatin1String(Name)));
    }
    club->CloseUp(false);
}

// 3. Editing the run: editable colours, the finish time cleared, the club list open.
void EditingShots(TMainWindow& w, TGallerySources& src, const QString& Out, int& ShotNo, const std::function<void()>& Settle)
{
    // Moves to the second run and puts it in edit mode, so the controls switch from the read-only
    // colour to the editable one.
    src.runs->Next();
    src.runs->Edit();
    src.runs->FieldByName(QStringLiteral("FINISH_TIME"))->Clear();
    // A two-line text, so the memo's vertical scroll area has more than one line to show.
    src.runs->FieldByName(QStringLiteral("CREDIT_PENALTY_NOTES"))->SetAsString(QStringLiteral("Rasti 7 ohitettu.\nLeimasin ei toiminut."));
    w.start->SetFocus();
    Settle();
    // The list is opened after the focus change has been processed. The caption shows the combo's
    // selected text.
    w.club->DropDown();
    w.status->SetCaption(QStringLiteral("Muokkaus: %1").arg(w.club->GetSelectedText()));
    Settle();
    SaveShot(w.f, Out, ++ShotNo, "editing");
    ClubListShot(w.club, Out, ShotNo, "lookup_list");
    // The same list read right to left: each value starts at the other side.
    w.club->SetBiDiMode(bdRightToLeft);
    w.club->DropDown();
    ClubListShot(w.club, Out, ShotNo, "lookup_list_rtl");
    w.club->SetBiDiMode(bdLeftToRight);
    src.runs->Cancel();
}

// 4. The find dialog over the runs, after a search.
void FindDialogShot(TForm* f, TDataSource* runsSrc, const QString& Out, int& ShotNo, const std::function<void()>& Settle)
{
    // The find dialog works through a grid, so an invisible 10x10 grid bound to the runs is given
    // to it.
    auto* hiddenGrid = new TDBGrid(f);
    hiddenGrid->SetParent(f);
    hiddenGrid->SetBounds(0, 0, 10, 10);
    hiddenGrid->SetVisible(false);
    hiddenGrid->SetDataSource(runsSrc);
    auto* find = new TrDBFindForm(f);
    find->GDS = hiddenGrid;
    find->Show();
    find->eText->SetText(QStringLiteral("virtanen"));
    find->rgOpt->SetItemIndex(2);
    // The search is run as a first find and then a find-next, by calling the click handler with
    // each button as its sender.
    find->btFindClick(find->btFind);
    find->btFindClick(find->btFindNext);
    Settle();
    {
        TBitmap dlg;
        find->PaintTo(&dlg);
        dlg.SaveToFile(Out + QStringLiteral("/%1_find_dialog.png").arg(++ShotNo, 2, 10, QLatin1Char('0')));
        SmallestShot(find, Out, ShotNo, "find_dialog_smallest", Settle);
    }
    find->Close();
    delete find;
}

// 5. The sort dialog of a data grid sorted by club and time; the grid serves the next dialogs.
TrDBGrid* SortDialogShot(TForm* f, TDataSource* runsSrc, const QString& Out, int& ShotNo, const std::function<void()>& Settle)
{
    // The sorter is attached to the hidden grid before the data source is set.
    auto* sorter = new TrDBGridSorter_FireDac(f);
    auto* sortGrid = new TrDBGrid(f);
    sortGrid->SetParent(f);
    sortGrid->SetBounds(0, 0, 10, 10);
    sortGrid->SetVisible(false);
    sortGrid->SetSorter(sorter);
    sortGrid->SetDataSource(runsSrc);
    // Fields and flags pair up by position, so CLUB_ID gets A and START_TIME gets D.
    sortGrid->ChangeSortEx(QStringLiteral("CLUB_ID,START_TIME"), QStringLiteral("A,D"));
    auto* sort = new TrDBSortForm2(f);
    sort->rDBGrid = sortGrid;
    sort->Show();
    Settle();
    {
        TBitmap dlg;
        sort->PaintTo(&dlg);
        dlg.SaveToFile(Out + QStringLiteral("/%1_sort_dialog.png").arg(++ShotNo, 2, 10, QLatin1Char('0')));
        SmallestShot(sort, Out, ShotNo, "sort_dialog_smallest", Settle);
    }
    sort->Close();
    delete sort;
    // The grid stays owned by f and is returned, so the column and filter dialogs can use the same
    // sorted grid.
    return sortGrid;
}

// 6. The column choice dialog of that grid, with the row header offered.
void FieldsDialogShots(TForm* f, TrDBGrid* sortGrid, const QString& Out, int& ShotNo, const std::function<void()>& Settle)
{
    auto* fields = new TrDBFieldsForm(f);
    fields->GDS = sortGrid;
    fields->UseFixedCol = true;
    fields->Show();
    // Entry 2 is selected and entry 4 is unticked before the first picture.
    fields->SelectEntry(2);
    fields->SetEntryChecked(4, false);
    Settle();
    TBitmap dlg;
    fields->PaintTo(&dlg);
    dlg.SaveToFile(Out + QStringLiteral("/%1_fields_dialog.png").arg(++ShotNo, 2, 10, QLatin1Char('0')));
    fields->SelectEntry(0);
    Settle();
    fields->PaintTo(&dlg);
    // This picture and the plain-grid picture below reuse ShotNo, so three files share the same
    // number.
    dlg.SaveToFile(Out + QStringLiteral("/%1_fields_dialog_row_header.png").arg(ShotNo, 2, 10, QLatin1Char('0')));
    fields->Close();
    delete fields;
    // a plain data grid's row header: shown or hidden, nothing to edit
    auto* plain = new TDBGrid(f);
    plain->SetDataSource(sortGrid->DataSource());
    auto* plainFields = new TrDBFieldsForm(f);
    plainFields->GDS = plain;
    plainFields->UseFixedCol = true;
    plainFields->Show();
    plainFields->SelectEntry(0);
    Settle();
    plainFields->PaintTo(&dlg);
    dlg.SaveToFile(Out + QStringLiteral("/%1_fields_dialog_plain_grid_row_header.png").arg(ShotNo, 2, 10, QLatin1Char('0')));
    plainFields->Close();
    delete plainFields;
    delete plain;
}

// 7. The filter dialog with one condition added and a date range being chosen.
void FilterDialogShot(TForm* f, TrDBGrid* sortGrid, const QString& Out, int& ShotNo, const std::function<void()>& Settle)
{
    auto* filter = new TrDBFilterForm(f);
    filter->GDS = sortGrid;
    filter->Show();
    // Builds one condition PERSON_NAME = Virtanen and adds it. It then chooses START_TIME with
    // sign 6 and a month period, and runs the test.
    filter->SelectField(QStringLiteral("PERSON_NAME"));
    filter->eValue->SetText(QStringLiteral("Virtanen"));
    filter->AddCondition(false);
    filter->SelectField(QStringLiteral("START_TIME"));
    filter->SelectSign(6);
    filter->SetPeriod(fpMonth, 0);
    filter->TestClick();
    Settle();
    TBitmap dlg;
    filter->PaintTo(&dlg);
    dlg.SaveToFile(Out + QStringLiteral("/%1_filter_dialog.png").arg(++ShotNo, 2, 10, QLatin1Char('0')));
    SmallestShot(filter, Out, ShotNo, "filter_dialog_smallest", Settle);
    filter->Close();
    delete filter;
}

// A drawn picture stored as JPEG in the first row; the second row has none.
void FillPictureRows(TClientDataSet& pics)
{
    // The fields must be added before CreateDataSet; PHOTO is a plain blob.
    pics.AddField(QStringLiteral("ID"), ftInteger);
    pics.AddField(QStringLiteral("PHOTO"), ftBlob);
    pics.CreateDataSet();
    TBitmap bmp;
    bmp.SetSize(320, 200);
    TCanvas* c = bmp.Canvas();
    c->Brush()->SetColor(0xE0F0FF);
    c->FillRect(TRect(0, 0, 320, 200));
    c->Brush()->SetColor(0x2080C0);
    c->Ellipse(60, 30, 260, 170);
    c->Font()->SetSize(16);
    c->TextOut(100, 90, QStringLiteral("Rasti 31"));
    TPicture pic;
    pic.AssignBitmap(&bmp);
    QByteArray bytes;
    // The bitmap is wrapped in a picture and saved as JPEG bytes for the first row.
    SavePictureToStream(&pic, bytes, gtJPG);
    pics.AppendRecord({1, bytes});
    // The second row's PHOTO is null.
    pics.AppendRecord({2, QVariant()});
    pics.First();
}

// 8. The data-aware picture: a drawn picture with its bound bar, and an empty field.
void PictureShot(const QString& Out, int& ShotNo, const std::function<void()>& Settle)
{
    TClientDataSet pics;
    FillPictureRows(pics);
    TDataSource picSrc;
    picSrc.SetDataSet(&pics);
    TForm* pf = nullptr;
    Application->CreateForm(pf);
    pf->SetCaption(QStringLiteral("Kuva"));
    pf->SetBounds(40, 40, 700, 330);
    auto* full = new TrDBImage(pf);
    full->SetParent(pf);
    full->SetBounds(20, 50, 320, 250);
    // Only the first image gets the visible 22-pixel bound bar, opaque, and reduce-to-fit.
    full->BoundButtons()->SetSize(22);
    full->BoundButtons()->SetVisible(true);
    full->BoundButtons()->SetTransparent(false);
    full->DBEditLabel()->SetOwnCaption(QStringLiteral("Karttakuva"));
    full->SetDataSource(&picSrc);
    full->SetDataField(QStringLiteral("PHOTO"));
    full->SetReduceToFit(true);
    TDataSource emptySrc;
    // The second image reads a separate one-record dataset whose PHOTO is null, so it shows an
    // empty field.
    TClientDataSet empty;
    empty.AddField(QStringLiteral("PHOTO"), ftBlob);
    empty.CreateDataSet();
    empty.AppendRecord({QVariant()});
    emptySrc.SetDataSet(&empty);
    auto* none = new TrDBImage(pf);
    none->SetParent(pf);
    none->SetBounds(360, 50, 320, 250);
    none->DBEditLabel()->SetOwnCaption(QStringLiteral("Tyhjä kenttä"));
    none->SetDataSource(&emptySrc);
    none->SetDataField(QStringLiteral("PHOTO"));
    pf->Show();
    Settle();
    TBitmap page;
    pf->PaintTo(&page);
    page.SaveToFile(Out + QStringLiteral("/%1_picture.png").arg(++ShotNo, 2, 10, QLatin1Char('0')));
    pf->Close();
}

}  // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    // The first argument names the output folder, with gallery_dbcontrols as the default; mkpath
    // creates any missing parent folders.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery_dbcontrols");
    QDir().mkpath(out);

    TRunsDatabase db(300);
    // Event data is added before any query opens, so the tree sees the new rows.
    AddEventData(db);
    TGallerySources src;
    OpenTreeQueries(db, src);
    OpenRunsAndClubs(db, src);
    TMainWindow w = BuildMainWindow(src);
    w.f->Show();
    // Five passes of message processing are made between a change and each picture.
    const std::function<void()> settle = [] {
        for (int i = 0; i < 5; ++i)
            Application->ProcessMessages();
    };
    // Shared by every step and moved forward only by ++ShotNo, so the steps must run in this order
    // to keep their numbers.
    int shotNo = 0;
    TreeShots(w, src, out, shotNo, settle);
    EditingShots(w, src, out, shotNo, settle);
    FindDialogShot(w.f, &src.runsSrc, out, shotNo, settle);
    // The grid returned here is used by the next two steps, so SortDialogShot must run before
    // them.
    TrDBGrid* sortGrid = SortDialogShot(w.f, &src.runsSrc, out, shotNo, settle);
    FieldsDialogShots(w.f, sortGrid, out, shotNo, settle);
    FilterDialogShot(w.f, sortGrid, out, shotNo, settle);
    PictureShot(out, shotNo, settle);
    // 9. Field groups, their dialog and the stored filters.
    FieldGroupShots(out, shotNo, settle);
    // 10. The record view with a picture row and the markup memo.
    RecViewAndMemoShots(out, shotNo, settle);
    // The last step, with its own form and datasets.
    GridLookupListShot(out, shotNo, settle);
    return 0;
}
