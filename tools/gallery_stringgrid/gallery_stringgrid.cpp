// Shows the editable string grid with every data type and edit style and
// writes screenshots into the folder given as the first argument (default
// "gallery_stringgrid"): the data types with an invalid and an out-of-limit
// value, the edit styles, a cell in edit, the open pick list, colour list,
// check list and calendar (as opened and stepped by the arrows), and a
// selected range. Run it under Xvfb.
#include "components/stringgrid/rStringGridEd.h"
#include "components/base/rPopupMonthCalendar.h"
#include "components/stringgrid/rStringGridEdInplaceEdit.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/StdCtrls.h"

#include <QDir>

namespace {

// One column for MakeGrid: its title text, its width in pixels, its data type and its edit style.
struct ColDef {
    const char* Caption;
    int Width;
    TrStringGridEdDataType Type;
    TrStringGridEdEditStyle Style;
};

// Builds a grid with one column per ColDef plus a fixed first column, so 8 ColDefs give 9 columns.
// The 7 rows are a title row and six data rows. Callers that need another size reset the bounds or
// the row count afterwards.
TrStringGridEd* MakeGrid(TForm* f, int Top, int Height, const std::vector<ColDef>& Cols)
{
    auto* g = new TrStringGridEd(f);
    g->SetParent(f);
    g->SetBounds(8, Top, 1084, Height);
    g->SetColCount(int(Cols.size()) + 1);
    g->SetRowCount(7);
    // ORs goEditing into the options the grid already has instead of replacing them, so F2 and F4
    // can open the in-place editors later.
    g->SetOptions(g->Options() | goEditing);
    g->SetOptionsEx(OptEx(dgShowTitleBold) | OptEx(dgSelectRange) | OptEx(dgColorChangedCells));
    g->SetDefaultRowHeight(20);
    // Column 0 is the row-number column and the defined columns start at index 1. That is why each
    // later Items(n) is one more than the column's place in the ColDef list.
    g->Columns()->Items(0)->SetWidth(28);
    for (size_t i = 0; i < Cols.size(); ++i) {
        TrStringGridEdColumn* c = g->Columns()->Items(int(i) + 1);
        c->SetTitleCaption(QString::fromUtf8(Cols[i].Caption));
        c->SetWidth(Cols[i].Width);
        c->DataType = Cols[i].Type;
        c->SetButtonStyle(Cols[i].Style);
        c->AutoAlignment = true;
    }
    // Row headers read 1 to 6, one per data row; row 0 stays the title row.
    for (int r = 1; r < g->RowCount(); ++r)
        g->SetCells(0, r, QString::number(r));
    return g;
}

// Processes pending messages a few times so that layout and painting finish before the form is
// captured, then saves Out/Name.png.
void Shot(TForm* f, const QString& Out, const char* Name, TWinControl* Popup = nullptr)
{
    for (int i = 0; i < 4; ++i)
        Application->ProcessMessages();
    TBitmap whole;
    f->PaintTo(&whole);
    // A popup that is missing or not showing is skipped, so the picture holds just the form.
    if (Popup && Popup->Visible()) {
        // The drop-down is a window of its own: drawn where it lies over the form.
        TBitmap pop;
        Popup->PaintTo(&pop);
        const TPoint origin = f->ClientOrigin();
        // The popup's Left and Top are taken relative to the form's client origin. A popup at Left
        // 300 over a client origin at X 20 is drawn at x 280 in the picture.
        whole.Canvas()->Draw(Popup->Left() - origin.X, Popup->Top() - origin.Y, &pop);
    }
    whole.SaveToFile(Out + QLatin1Char('/') + QLatin1String(Name) + QStringLiteral(".png"));
}

// Calls the control's key handler directly, so the keystroke needs no real keyboard and no window
// focus from the display server.
void Key(TWinControl* C, Word K, TShiftState S = 0)
{
    C->KeyDown(K, S);
}

// ---- every data type ----
TrStringGridEd* TypesGrid(TForm* f)
{
    // Each row mixes well-formed cells with ones the column must reject or flag, so one shot shows
    // how every data type draws both.
    TrStringGridEd* types = MakeGrid(f, 8, 170,
                                     {{"Nimi", 130, sgdText, sgbNone},
                                      {"Aika (min)", 80, sgdNumber, sgbNone},
                                      {"Kierrokset", 74, sgdInteger, sgbNone},
                                      {"Päivä", 84, sgdDate, sgbDateTimePicker},
                                      {"Kello", 64, sgdTime, sgbNone},
                                      {"Aikaleima", 120, sgdDateTime, sgbNone},
                                      {"Edistyminen", 130, sgdDataBar, sgbNone},
                                      {"Tila", 120, sgdStatusBar, sgbNone}});
    // Items(2) is the number column. With limits 0 to 100, "150" in row 3 is out of limit, while
    // "abc" in row 2 is not a number at all.
    types->Columns()->Items(2)->NumFormat = QStringLiteral("0.00");
    types->Columns()->Items(2)->MinValue = 0;
    types->Columns()->Items(2)->MaxValue = 100;
    // Out-of-limit values are black by default; orange shows them here.
    types->Columns()->Items(2)->OutOfLimitDataColor = RGB(0xE0, 0x70, 0x00);
    // Items 4 and 6 are the date and date-time columns. The time column at Items 5 keeps no number
    // format.
    types->Columns()->Items(4)->NumFormat = QStringLiteral("d.m.yyyy");
    types->Columns()->Items(6)->NumFormat = QStringLiteral("d.m.yyyy h:nn");
    // The data bar scale runs to 10000, so "5000" fills half the bar and "10000" fills all of it.
    // Its text shows that share as a percent.
    types->Columns()->Items(7)->DataBar.MaxValue = 10000;
    types->Columns()->Items(7)->DataBar.Text = dbtPercent;
    types->Columns()->Items(8)->StatusBar.IconType = sbtPie;
    // Each row shows the status in another style.
    types->OnGeneralEvent = [](TrStringGridEd*, TGeneralEventType T, bool&, TGeneralEventRec& Rec) {
        // Only the status-bar parameter request is answered. Its second field is Row % 6, so rows
        // 1 to 5 get 1 to 5 and row 6 gets 0.
        if (T == geGetStatusBarParam)
            Rec.ParamValue = QStringLiteral("5;%1;;").arg(Rec.Row % 6);
    };
    // "32.6.2026" and "25:99" are an impossible date and an impossible time, "1,5" is not an
    // integer, and empty strings leave cells blank.
    const char* rows[][8] = {
        {"Äijälä Öljymäki", "45,50", "3", "1.6.2026", "10:15", "1.6.2026 10:15", "1 234,5", "3"},
        {"Ström Åsa", "abc", "12", "2.6.2026", "11:00", "2.6.2026 11:00", "5000", "5"},
        {"Virtanen Ville", "150", "1,5", "32.6.2026", "12:30", "", "9000", "1"},
        {"Kärkkäinen Eeva", "60,25", "4", "", "25:99", "3.6.2026 9:05", "250", "2"},
        {"Lindholm Jussi", "", "7", "5.6.2026", "8:00", "4.6.2026 8:00", "10000", "4"},
        {"Åkerlund Pia", "12", "0", "6.6.2026", "7:45", "5.6.2026 7:45", "7500", "0"},
    };
    // The +1 offsets skip the row-number column and the title row.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c)
            types->SetCells(c + 1, r + 1, QString::fromUtf8(rows[r][c]));
    return types;
}

// Four coloured dots for the data image column.
TImageList* DotImages(TForm* f)
{
    // White is given to AddMasked as the mask colour, so only the dots show. The four images get
    // indices 0 to 3, the values the Kuva cells hold.
    auto* images = new TImageList(f);
    images->SetSize(16, 16);
    const TColor imageColors[] = {clRed, clGreen, clBlue, clYellow};
    for (TColor ic : imageColors) {
        TBitmap b(16, 16);
        b.Canvas()->Brush()->SetColor(clWhite);
        b.Canvas()->FillRect(Rect(0, 0, 16, 16));
        b.Canvas()->Brush()->SetColor(ic);
        b.Canvas()->Pen()->SetColor(clBlack);
        b.Canvas()->Ellipse(Rect(1, 1, 15, 15));
        images->AddMasked(&b, clWhite);
    }
    return images;
}

// ---- every edit style ----
TrStringGridEd* StylesGrid(TForm* f)
{
    // Placed below the types grid, which ends at 178, with one column for each edit style.
    TrStringGridEd* styles = MakeGrid(f, 190, 170,
                                      {{"Seura (lista)", 110, sgdText, sgbDropDownList},
                                       {"Rata (valinta)", 90, sgdText, sgbDropDown},
                                       {"Väri", 90, sgdText, sgbDropDownColor},
                                       {"Luokat", 100, sgdText, sgbDropDownCheckList},
                                       {"Luokat (vain)", 90, sgdText, sgbDropDownCheckListOnly},
                                       {"Kuva", 50, sgdText, sgbDropDownDataImage},
                                       {"Maksettu", 62, sgdText, sgbCheckbox},
                                       {"Toiminto", 80, sgdText, sgbButton},
                                       {"Lisätieto", 90, sgdText, sgbEllipsis},
                                       {"Valitse…", 80, sgdText, sgbEllipsisOnly},
                                       {"Muistio", 110, sgdText, sgbRichText},
                                       {"Oma", 70, sgdText, sgbCustomEditor}});
    // The owner's own editor for the last column: a plain edit here.
    styles->CustomEditorCreate = [](TrStringGridEd* G, TWinControl*& Editor) { Editor = new TEdit(G); };
    const QStringList clubs = {QStringLiteral("Hiidenkiertäjät"), QStringLiteral("Kalevan Rasti"), QStringLiteral("Lynx"),
                               QStringLiteral("Pohjantähti"), QStringLiteral("Rasti-Jussit"), QStringLiteral("Tampereen Pyrintö"),
                               QStringLiteral("Turun Suunnistajat"), QStringLiteral("Vehkalahden Veikot")};
    // The drop-down-list column picks from the clubs and the drop-down column from three course
    // names.
    styles->Columns()->Items(1)->PickList = clubs;
    styles->Columns()->Items(2)->PickList = {QStringLiteral("Rata 1"), QStringLiteral("Rata 2"), QStringLiteral("Rata 3")};
    const QStringList classes = {QStringLiteral("H21"), QStringLiteral("D21"), QStringLiteral("H35"), QStringLiteral("D35"),
                                 QStringLiteral("H16"), QStringLiteral("D16")};
    // Both check-list columns share one list of classes. Cells such as "H21,D21" hold several
    // picks joined by commas.
    styles->Columns()->Items(4)->PickList = classes;
    styles->Columns()->Items(5)->PickList = classes;
    // The image list is created with the form as owner, as the grid's columns are.
    styles->Columns()->Items(6)->SetDataImageList(DotImages(f));
    // Rows after the first give only 11 texts, so their twelfth pointer is null; the loop below
    // turns a null into an empty cell. The colour column mixes colour names with one "$0080FF00"
    // text.
    const char* srows[][12] = {
        {"Lynx", "Rata 1", "Red", "H21,D21", "H35", "0", "1", "Tulosta", "huom.", "", "{\\rtf1\\ansi Vahva {\\b teksti}\\par toinen}", "oma"},
        {"Kalevan Rasti", "Rata 2", "$0080FF00", "D35", "", "1", "0", "Tulosta", "", "valittu", "Tavallinen teksti"},
        {"Pohjantähti", "Rata 3", "Navy", "", "H16,D16", "2", "1", "Tulosta", "", "", ""},
        {"Rasti-Jussit", "", "Yellow", "H21", "", "3", "TRUE", "Tulosta", "x", "", ""},
        {"", "", "", "", "", "", "0", "Tulosta", "", "", ""},
        {"Lynx", "Rata 1", "Teal", "", "", "0", "1", "Tulosta", "", "", ""},
    };
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 12; ++c)
            styles->SetCells(c + 1, r + 1, QString::fromUtf8(srows[r][c] ? srows[r][c] : ""));
    styles->Columns()->Items(7)->CheckBoxTrueValue = QStringLiteral("true");
    return styles;
}

// ---- a small grid for the range, the changed cells and a sorted column ----
void RangeGrid(TForm* f)
{
    // Same Top as FitGrid. SetBounds then narrows it to 400 pixels so the grid at x 420 fits
    // beside it, and 4 rows leave a title row plus three data rows.
    TrStringGridEd* range = MakeGrid(f, 372, 90,
                                     {{"Nimi", 140, sgdText, sgbNone}, {"Seura", 140, sgdText, sgbNone}, {"Pisteet", 70, sgdInteger, sgbNone}});
    range->SetBounds(8, 372, 400, 90);
    range->SetRowCount(4);
    const char* rr[][3] = {{"Öhman", "Lynx", "12"}, {"Aalto", "Rasti-Jussit", "7"}, {"Ärölä", "Pohjantähti", "30"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            range->SetCells(c + 1, r + 1, QString::fromUtf8(rr[r][c]));
    // Sorts only after all three rows are filled, so the shot shows the column in sorted order.
    range->SortData(1, false, true);
    // With dgSelectRange set in MakeGrid, this range is drawn as a selection in the first shot.
    range->SetSelectedRange({1, 1, 2, 2});
    // Adds the key for column 3, row 3 to ChangedCells, giving dgColorChangedCells from MakeGrid a
    // cell to colour.
    range->ChangedCells << TrStringGridEd::GetChangedCellStr(3, 3);
}

// One wide picture, wider than its column.
TImageList* BannerImages(TForm* f)
{
    // 96 pixels wide, while the Kuva column in FitGrid is only 60, so the shot shows a picture
    // wider than its cell.
    auto* wide = new TImageList(f);
    wide->SetSize(96, 24);
    TBitmap banner(96, 24);
    banner.Canvas()->Brush()->SetColor(RGB(0x20, 0x60, 0xC0));
    banner.Canvas()->FillRect(Rect(0, 0, 96, 24));
    banner.Canvas()->Brush()->SetColor(clYellow);
    banner.Canvas()->Ellipse(Rect(2, 2, 22, 22));
    banner.Canvas()->Ellipse(Rect(74, 2, 94, 22));
    wide->Add(&banner);
    return wide;
}

// ---- times without a number format, a wide data image, status bars at halves ----
void FitGrid(TForm* f)
{
    // Fills the space right of the range grid at the same height.
    TrStringGridEd* fit = MakeGrid(f, 372, 90,
                                   {{"Kello", 70, sgdTime, sgbNone},
                                    {"Aikaleima", 120, sgdDateTime, sgbNone},
                                    {"Kuva", 60, sgdText, sgbNone},
                                    {"Tila", 110, sgdStatusBar, sgbNone}});
    // x 420 is the range grid's left 8 plus its width 400 plus a 12-pixel gap.
    fit->SetBounds(420, 372, 672, 90);
    fit->SetRowCount(4);
    fit->Columns()->Items(3)->SetDataImageList(BannerImages(f));
    // Only column 3 gets a data image: image 0, centred ("C"), in every row, whatever the cell
    // holds.
    fit->OnGetCellParamsEx = [](TrStringGridEd*, int ACol, TDataImageDef& D, bool&, TColor&, TFont*, int) {
        if (ACol == 3) {
            D.UseDataImage = true;
            D.ImageIndex = 0;
            D.ImageAlignment = QStringLiteral("C");
        }
    };
    // The status values "2,5" and "3,5" fall halfway between whole steps. The third row is blank
    // in the time columns and is not finished below.
    const char* fr[][4] = {{"12:30", "5.3.2024 12:00", "", "2,5"}, {"7:15", "6.3.2024 7:15", "", "3,5"}, {"", "", "", "4"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            fit->SetCells(c + 1, r + 1, QString::fromUtf8(fr[r][c]));
    // typed values finished as Return finishes them
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c)
            fit->DoFinishEditing(c, r, true);
}

// ---- cells in edit: a number, an ellipsis, the rich text and the owner's editor ----
void EditShots(TForm* f, const QString& out, TrStringGridEd* types, TrStringGridEd* styles)
{
    // The grid takes focus first so the cell focus and the F2 key act on it.
    types->SetFocus();
    types->FocusCell(2, 1, true);
    // F2 opens the in-place editor on the focused number cell.
    Key(types, VK_F2);
    Shot(f, out, "cell_in_edit");
    // Escape goes to the editor itself and cancels the edit, so the next cell starts with no
    // editor open.
    Key(types->InplaceEditor(), VK_ESCAPE);

    styles->SetFocus();
    // Column 9 is the ellipsis column.
    styles->FocusCell(9, 1, true);
    Key(styles, VK_F2);
    Shot(f, out, "ellipsis_in_edit");
    Key(styles->InplaceEditor(), VK_ESCAPE);

    styles->FocusCell(11, 1, true);
    Key(styles, VK_F2);
    // The rich-text editor is opened explicitly over the cell's rectangle after F2.
    styles->InplaceEditorEd()->ShowRichEditor(styles->CellRect(11, 1));
    Shot(f, out, "richtext_in_edit");
    // Closed with false, and focus is given back to the grid because the rich editor held it.
    styles->InplaceEditorEd()->HideRichEditor(false);
    styles->SetFocus();
    styles->FocusCell(12, 1, true);
    Key(styles, VK_F2);
    // Opens the editor made by CustomEditorCreate over column 12.
    styles->InplaceEditorEd()->ShowCustomEditor(styles->CellRect(12, 1));
    Shot(f, out, "customeditor_in_edit");
    styles->InplaceEditorEd()->HideCustomEditor(false);
    styles->SetFocus();
}

// ---- the open lists: plain, colour, check list, images; then the calendar ----
void ListShots(TForm* f, const QString& out, TrStringGridEd* types, TrStringGridEd* styles)
{
    // Each entry opens one drop-down style: the club list, the colour list, the check list and the
    // image list.
    const struct {
        int Col, Row;
        const char* Name;
    } lists[] = {{1, 2, "picklist_open"}, {3, 1, "colorlist_open"}, {4, 1, "checklist_open"}, {6, 2, "imagelist_open"}};
    for (const auto& l : lists) {
        styles->FocusCell(l.Col, l.Row, true);
        Key(styles, VK_F4);
        // Passes the drop-down so Shot draws it over the form; Escape then closes it before the
        // next entry.
        Shot(f, out, l.Name, styles->InplaceEditorEd()->PickList());
        Key(styles->InplaceEditor(), VK_ESCAPE);
    }
    types->SetFocus();
    // Column 4 is the date column with the date picker, and its row 1 holds 1.6.2026.
    types->FocusCell(4, 1, true);
    Key(types, VK_F4);
    Shot(f, out, "calendar_open", types->InplaceEditorEd()->PopupCalendar());
    // the arrows step the open calendar: a day right, a week down
    Key(types->InplaceEditor(), VK_RIGHT);
    // After Right and Down the calendar has moved from 1.6.2026 to 2.6.2026 and then to 9.6.2026.
    Key(types->InplaceEditor(), VK_DOWN);
    Shot(f, out, "calendar_stepped", types->InplaceEditorEd()->PopupCalendar());
    Key(types->InplaceEditor(), VK_ESCAPE);
}

}  // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    // With no argument, the pictures go to a relative folder "gallery_stringgrid"; mkpath creates
    // it and any missing parents.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery_stringgrid");
    QDir().mkpath(out);
    TForm* f = nullptr;
    // CreateForm fills in f, so the form exists from here on.
    Application->CreateForm(f);
    f->SetCaption(QStringLiteral("Merkkijonoruudukko – gallery"));
    f->SetBounds(20, 20, 1100, 470);
    TrStringGridEd* types = TypesGrid(f);
    TrStringGridEd* styles = StylesGrid(f);
    RangeGrid(f);
    FitGrid(f);
    // The form is shown and the first shot taken before any editor or list opens, so "grid" shows
    // the plain starting state.
    f->Show();
    Shot(f, out, "grid");
    // The edit shots run before the list shots and end with the styles grid focused, ready for
    // ListShots.
    EditShots(f, out, types, styles);
    ListShots(f, out, types, styles);
    return 0;
}
