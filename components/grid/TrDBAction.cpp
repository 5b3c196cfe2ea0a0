/*
 * Builds one shared set of grid actions for record editing, sorting, filtering, column widths,
 * copying, export and dialogs, plus generated glyph image lists and the popup menus, drop-down
 * menus and toolbars that use them. A single active grid, set by SetActiveGrid, is the target of
 * every action. That grid's Tag mask, its read-only flag, the state of its data set and the user
 * rights encoded in each action's Tag decide which actions are visible, enabled and keep their
 * shortcuts. RefreshAction recomputes all of this and is run by the list's update pass, a 200 ms
 * timer, a data link on the grid's source and every Execute. Execute offers an action to the
 * dialog, record, view and copy handlers in turn until one claims it.
 */
#include "components/grid/TrDBAction.h"

#include "components/grid/TrDBActionBar.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rdlg.h"
#include "components/grid/TPropSaveFile.h"
#include "components/grid/TrDBGridCellParamsForm.h"
#include "components/grid/TrDBGridColumnFilters.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rDBGridPropsForm.h"
#include "components/grid/rDBGridSorter.h"
#include "components/grid/rdbtool.h"
#include "platform/database/DataSet.h"
#include "platform/database/DataSource.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "resources/GridActionTexts.h"

// Holds the first instance created; the destructor clears it only when it still points to that
// instance.
TrDBAction* rDBAction = nullptr;

namespace {

SORVEX_EXCEPTION_KIND(ERightsError, Exception)

// Category bits of the grid's action mask.
struct TCategoryBit { const char* Category; int Bit; };
// A set bit in the grid's Tag blocks that category. Categories missing here, such as "Copy" and
// "Other", get bit 0, which RefreshAction never blocks. With no active grid the mask is -1, so
// every action in these five categories is disabled.
constexpr TCategoryBit CategoryBits[] = {{"Edit", 1}, {"Sort", 2}, {"Filter", 4}, {"Column", 8}, {"Props", 16}};

int CategoryBit(const QString& Category)
{
    for (const TCategoryBit& c : CategoryBits)
        if (Category == QLatin1String(c.Category))
            return c.Bit;
    return 0;
}

// Glyph of an image index: a colour and a short symbol, drawn on 16 x 16.
struct TGlyphDef { int Index; TColor Color; const char* Symbol; };
// An index missing from this table gets a blank glyph, so each image list position still equals
// its image index.
constexpr TGlyphDef GlyphDefs[] = {
    {1, 0x996633, "C"},  {2, 0x996633, "c"},  {4, 0x996633, "P"},  {5, 0x2020C0, "x"},  {6, 0x2020C0, "-"},
    {7, 0x00A0E0, "H"},  {8, 0x808000, "v"},  {9, 0x208020, "+"},  {10, 0x208020, "2"}, {11, 0x808000, "E"},
    {13, 0x2020C0, "D"}, {14, 0xA05000, "F"}, {15, 0xA05000, "&"}, {16, 0xA05000, "f"}, {17, 0xA05000, "S"},
    {18, 0xA05000, "L"}, {19, 0xA05000, "V"}, {21, 0xA05000, "W"}, {24, 0x606060, "R"}, {25, 0x208020, "S"},
    {28, 0x208020, "N"}, {31, 0x800080, "A"}, {32, 0x800080, "Z"}, {33, 0x800080, "s"}, {36, 0x996633, "|"},
    {37, 0x006080, "K"}, {39, 0x996633, "T"}, {40, 0x404040, "?"}, {41, 0x006080, "W"}, {42, 0x996633, "="},
    {43, 0x006080, "<>"}, {44, 0x007000, "X"}, {45, 0x505050, "P"}, {46, 0x007000, "I"}, {47, 0x606060, "p"},
    {48, 0x007000, "O"},
};

// Fuchsia is the colour AddMasked treats as transparent, so a glyph without a symbol stays fully
// clear. The disabled variant uses grey in place of the defined colour. The text is centred on (8,
// 8) by subtracting half its measured width and height.
void DrawGlyph(TBitmap& B, TColor Color, const char* Symbol, bool Enabled)
{
    TCanvas* c = B.Canvas();
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(TRect(0, 0, 16, 16));
    if (!Symbol)
        return;
    const TColor color = Enabled ? Color : TColor(0xA0A0A0);
    c->Brush()->SetColor(color);
    c->Pen()->SetColor(color);
    c->RoundRect(1, 1, 15, 15, 5, 5);
    c->Font()->SetColor(clWhite);
    c->Font()->SetStyle(fsBold);
    c->Font()->SetHeight(-10);
    c->Brush()->SetStyle(bsClear);
    const QString s = QString::fromLatin1(Symbol);
    c->TextOut(8 - c->TextWidth(s) / 2, 8 - c->TextHeight(s) / 2, s);
}

}  // namespace

// Forwards the data set's activation, editing and change events to RefreshFromDataLink.
class TrDBActionLink : public TDataLink {
public:
    explicit TrDBActionLink(TrDBAction* Owner) : FOwner(Owner) {}

protected:
    void ActiveChanged() override { FOwner->RefreshFromDataLink(); }
    void EditingChanged() override { FOwner->RefreshFromDataLink(); }
    // Opened, refreshed, inserted into or deleted from: emptiness may change.
    void DataSetChanged() override { FOwner->RefreshFromDataLink(); }
    // A move to another record changes nothing the actions depend on.
    void DataSetScrolled(int) override {}

private:
    TrDBAction* FOwner;
};

// The order matters: images come before actions, which use image indices, and actions before
// menus, which refer to the actions.
TrDBAction::TrDBAction(TComponent* AOwner) : TComponent(AOwner)
{
    SetName(QStringLiteral("rDBAction"));
    ActList = new TActionList(this);
    ActList->SetName(QStringLiteral("ActList"));
    CreateImages();
    CreateActions();
    CreateMenus();
    // Each action's designed shortcut is kept by its list position. RefreshAction clears shortcuts
    // to scNone and restores them from this copy.
    for (int i = 0; i < ActList->ActionCount(); ++i)
        acShortCuts.push_back(ActList->Actions(i)->ShortCut());
    // aceEdit's shortcut is kept separately because RefreshAction clears it again whenever the
    // action is disabled.
    acEditSC = aceEdit->ShortCut();
    // Registers this instance in the global config; the destructor clears the hook.
    ParioCompConfig.rDBFieldsCfg.OnSetDefaultGridColumns = [this](TComponent* Sender) { OnSetDefaultGridColumns(Sender); };
    // The update pass of the list recomputes everything once per pass.
    ActList->OnUpdate = [this](TBasicAction*, bool& Handled) {
        RefreshAction();
        Handled = true;
    };
    if (!rDBAction)
        rDBAction = this;
    // Opening, editing or emptying the active grid's data changes what may
    // run; a short timer follows it (an update pass per window would miss
    // the shared bar and menu).
    FLink = std::make_unique<TrDBActionLink>(this);
    // The timer refreshes only while a grid is active.
    FRefreshTimer = new TTimer(this);
    FRefreshTimer->SetInterval(200);
    FRefreshTimer->OnTimer = [this](TComponent*) {
        if (FGrid)
            RefreshAction();
    };
    // This first pass runs with no grid, so the mask is -1 and all state-dependent actions start
    // disabled.
    RefreshAction();
}

TrDBAction::~TrDBAction()
{
    if (rDBAction == this)
        rDBAction = nullptr;
    ParioCompConfig.rDBFieldsCfg.OnSetDefaultGridColumns = nullptr;
}

void TrDBAction::CreateImages()
{
    ImgEna = new TImageList(this);
    ImgEna->SetName(QStringLiteral("ImgEna"));
    ImgDis = new TImageList(this);
    ImgDis->SetName(QStringLiteral("ImgDis"));
    // Each index from 0 to 48 adds exactly one image to each list, in the same order, so ImgEna
    // and ImgDis share every index.
    for (int i = 0; i <= 48; ++i) {
        const TGlyphDef* def = nullptr;
        for (const TGlyphDef& d : GlyphDefs)
            if (d.Index == i)
                def = &d;
        for (bool enabled : {true, false}) {
            TBitmap b;
            b.SetSize(16, 16);
            DrawGlyph(b, def ? def->Color : clNone, def ? def->Symbol : nullptr, enabled);
            (enabled ? ImgEna : ImgDis)->AddMasked(&b, clFuchsia);
        }
    }
}

// The Tag packs three rules. Tag % 100 holds state flags that disable the action when any of them
// is set. The hundreds digit is the edit right needed by "Edit" actions, and the thousands digit
// is the right needed by the others. A Tag of 0 leaves the enabled state to OnGetOtherActionState.
// The hint falls back to the caption.
TAction* TrDBAction::Make(const char* Name, const char* Category, const char* Caption, int Tag, const char* ShortCut, int Image,
                          const char* Hint)
{
    auto* a = new TAction(this);
    a->SetName(QLatin1String(Name));
    a->SetCategory(QLatin1String(Category));
    a->SetCaption(QString::fromUtf8(Caption));
    a->SetHint(QString::fromUtf8(Hint ? Hint : Caption));
    a->Tag = Tag;
    if (ShortCut)
        a->SetShortCut(TextToShortCut(QLatin1String(ShortCut)));
    a->SetImageIndex(Image);
    a->SetActionList(ActList);
    a->OnExecute = [this, a](TComponent*) { Execute(a); };
    return a;
}

void TrDBAction::CreateActions()
{
    // Creation order is the order of ActList, which acShortCuts and RelinkActionTo both index by
    // position.
    acoCopyCell = Make("acoCopyCell", "Copy", "Copy selected value", 49, nullptr, 2);
    aceView = Make("aceView", "Edit", "Show", 0, nullptr, 8, "Show selected record");
    // Tag 355 gives flags 55 = 32+16+4+2+1. Edit is thus enabled only in browse state (8) on a
    // non-empty, modifiable data set, and only with an edit right of at least 3.
    aceEdit = Make("aceEdit", "Edit", "Edit", 355, "F2", 11, "Edit selected record");
    aceAdd = Make("aceAdd", "Edit", "New", 251, "Ctrl+N", 9, "Insert new record");
    aceDuplic = Make("aceDuplic", "Edit", "Duplicate", 255, "Ctrl+M", 10, "Duplicate selected record");
    aceDelete = Make("aceDelete", "Edit", "Delete", 455, "Ctrl+Del", 13, "Delete selected record");
    aceSave = Make("aceSave", "Edit", "Save", 215, "Ctrl+S", 25, "Save record");
    aceSaveAdd = Make("aceSaveAdd", "Edit", "Save and new", 215, "Ctrl+W", 28, "Save record and add new one");
    aceCancel = Make("aceCancel", "Edit", "Cancel", 215, nullptr, 6, "Cancel changes");
    acoFind = Make("acoFind", "Other", "Find record...", 49, "Ctrl+F", 40);
    acfFilterSel = Make("acfFilterSel", "Filter", "Filter by selection", 49, "Ctrl+R", 17);
    acfFilterSelAnd = Make("acfFilterSelAnd", "Filter", "Filter AND filter by selection", 49, "Ctrl+I", 15);
    acfFilterSelOr = Make("acfFilterSelOr", "Filter", "Filter OR filter by selection", 49, "Ctrl+O", 15);
    acfFilterDlg = Make("acfFilterDlg", "Filter", "Filter by value selection", 49, "Ctrl+Alt+R", 19,
                        "Enter filter by value selection from list");
    acfFilterForm = Make("acfFilterForm", "Filter", "Enter filter manually...", 49, nullptr, 16);
    acfFilter = Make("acfFilter", "Filter", "Switch filter on/off", 49, "Ctrl+Q", 14);
    accColumns = Make("accColumns", "Column", "Fields selection and properties...", 49, nullptr, 37);
    acsSort1 = Make("acsSort1", "Sort", "Sort data ascending", 49, "Ctrl+T", 31);
    acsSort2 = Make("acsSort2", "Sort", "Sort data descending", 49, nullptr, 32);
    acsSort3 = Make("acsSort3", "Sort", "Sort data according additional column", 49, "Shift+Ctrl+T", -1);
    acsSortDlg = Make("acsSortDlg", "Sort", "Set sorting in dialog...", 49, "Ctrl+Alt+T", 33, "Set sorting in dialog");
    // Tag 1049 gives flags 49 = 32+16+1. Export is thus blocked while editing, inserting or
    // without a data set but allowed on an empty or read-only one, and it needs a general right of
    // at least 1.
    acoExport = Make("acoExport", "Other", "Export data...", 1049, nullptr, 44);
    acoPrint = Make("acoPrint", "Other", "Print data to RTF...", 1049, nullptr, 24, "Print data to RTF file...");
    acoPrintDirect = Make("acoPrintDirect", "Other", "Print data...", 1049, nullptr, 47);
    acoRefresh = Make("acoRefresh", "Other", "Refresh data", 49, "F5", 48);
    // Flags 48 block closing only while a record is edited or inserted.
    acoClose = Make("acoClose", "Other", "Close", 48, nullptr, 5, "Close window");
    accWidthAuto = Make("accWidthAuto", "Column", "Align columns to window (automatic width)", 49, nullptr, 43);
    accWidthSame = Make("accWidthSame", "Column", "Align columns to window (same width)", 49, nullptr, 43);
    accWidthData = Make("accWidthData", "Column", "Width according data length", 49, nullptr, 41);
    accWidthDefault = Make("accWidthDefault", "Column", "Restore default columns width", 49, nullptr, -1);
    acsSortNone = Make("acsSortNone", "Sort", "Cancel data sorting", 49, nullptr, -1);
    acfFilterSave = Make("acfFilterSave", "Filter", "Save actual filter...", 49, nullptr, 21);
    acfFilterLoad = Make("acfFilterLoad", "Filter", "Stored filters...", 49, "Ctrl+L", 18);
    aceAutoEdit = Make("aceAutoEdit", "Edit", "Automatic start of editing", 351, "Ctrl+E", 11);
    // Tag 0: these actions are disabled unless OnGetOtherActionState enables them, and they run
    // through OnRunOtherAction.
    acoImport = Make("acoImport", "Other", "Import data...", 0, nullptr, 46);
    acoPaste = Make("acoPaste", "Other", "Insert data from clipboard", 0, nullptr, 4);
    acoBatchEdit = Make("acoBatchEdit", "Other", "Batch updates...", 0, nullptr, -1);
    accDefaultGrid = Make("accDefaultGrid", "Column", "", 0, nullptr, -1);
    acoProperties = Make("acoProperties", "Props", "Table properties...", 49, nullptr, 45);
    acoOtherAction = Make("acoOtherAction", "Other", "", 0, nullptr, -1);
    acoColor = Make("acoColor", "Props", "Highlight of records...", 49, nullptr, 7);
    acoCopyRow = Make("acoCopyRow", "Copy", "Copy selected row", 49, nullptr, 42);
    acoCopyCol = Make("acoCopyCol", "Copy", "Copy selected column", 49, nullptr, 36);
    acoCopyAll = Make("acoCopyAll", "Copy", "Copy entire table", 49, nullptr, 39);
    acoCopyIncTitle = Make("acoCopyIncTitle", "Copy", "Copy title row as well", 49, nullptr, -1);
    acoCopyIncHidden = Make("acoCopyIncHidden", "Copy", "Copy hidden columns as well", 49, nullptr, -1);
    // These two toggle themselves when clicked; the copy handlers read their checked state.
    acoCopyIncTitle->SetAutoCheck(true);
    acoCopyIncHidden->SetAutoCheck(true);
}

// A null action makes a separator item.
TMenuItem* TrDBAction::AddMenuItem(TMenuItem* Parent, TAction* A)
{
    auto* m = new TMenuItem(this);
    if (A)
        m->SetAction(A);
    else
        m->SetCaption(QStringLiteral("-"));
    Parent->Add(m);
    return m;
}

TMenuItem* TrDBAction::AddSubMenu(TMenuItem* Parent, const QString& Caption, int Image, std::initializer_list<TAction*> Actions)
{
    auto* m = new TMenuItem(this);
    m->SetCaption(Caption);
    m->SetImageIndex(Image);
    Parent->Add(m);
    for (TAction* a : Actions)
        AddMenuItem(m, a);
    return m;
}

TPopupMenu* TrDBAction::NewPopupMenu(const char* Name)
{
    auto* p = new TPopupMenu(this);
    p->SetName(QLatin1String(Name));
    p->Images = ImgEna;
    return p;
}

void TrDBAction::CreateMenus()
{
    CreateMainMenu();
    pmFilterSel = NewPopupMenu("pmFilterSel");
    AddMenuItem(pmFilterSel->Items(), acfFilterSelAnd);
    AddMenuItem(pmFilterSel->Items(), acfFilterSelOr);
    pmFilterList = NewPopupMenu("pmFilterList");
    // stored filters are listed under the names the operator gave them
    pmFilterList->Items()->AutoHotkeys = false;
    AddMenuItem(pmFilterList->Items(), acfFilterSave);
    AddMenuItem(pmFilterList->Items(), acfFilterLoad);
    AddMenuItem(pmFilterList->Items(), nullptr);
    pmFilterList->OnPopup = [this](TComponent*) { FillFilterListMenu(); };
    pmColumnWidth = NewPopupMenu("pmColumnWidth");
    for (TAction* a : {accWidthAuto, accWidthSame, accWidthData, static_cast<TAction*>(nullptr), accWidthDefault})
        AddMenuItem(pmColumnWidth->Items(), a);
    pmSortList = NewPopupMenu("pmSortList");
    pmSortList->Items()->AutoHotkeys = false;
    pmSortList->OnPopup = [this](TComponent*) { FillSortListMenu(); };
    pmCopyData = NewPopupMenu("pmCopyData");
    for (TAction* a : {acoCopyCol, acoCopyRow, acoCopyAll, static_cast<TAction*>(nullptr), acoCopyIncTitle, acoCopyIncHidden})
        AddMenuItem(pmCopyData->Items(), a);
}

void TrDBAction::CreateMainMenu()
{
    pmDBAction = NewPopupMenu("pmDBAction");
    TMenuItem* root = pmDBAction->Items();
    // The submenus kept in fields are the ones RefreshAction hides by mask bit.
    FMenuRecord = AddSubMenu(root, QStringLiteral("Record"), 11,
                             {aceEdit, nullptr, aceAdd, aceDuplic, nullptr, aceDelete, aceSave, aceSaveAdd, aceCancel, nullptr, aceAutoEdit});
    FMenuRecordSep = AddMenuItem(root, nullptr);
    AddMenuItem(root, acoFind);
    FMenuSort = AddSubMenu(root, QStringLiteral("Sorting of data"), 33, {acsSort1, acsSort2, acsSort3, nullptr, acsSortDlg, acsSortNone});
    FMenuFilter = AddSubMenu(root, QStringLiteral("Filter data"), 14,
                             {acfFilterSel, acfFilterSelAnd, acfFilterSelOr, nullptr, acfFilterDlg, acfFilterForm, nullptr, acfFilter,
                              nullptr, acfFilterSave, acfFilterLoad});
    AddMenuItem(root, nullptr);
    FMenuColumns = AddSubMenu(root, QStringLiteral("Columns setting"), 37,
                              {accColumns, nullptr, accWidthAuto, accWidthSame, accWidthData, nullptr, accWidthDefault});
    AddMenuItem(root, acoProperties);
    AddMenuItem(root, nullptr);
    // The copy and export submenus are not stored and are never hidden by the mask.
    AddSubMenu(root, QStringLiteral("Copy data"), 1, {acoCopyCol, acoCopyRow, acoCopyAll, nullptr, acoCopyIncTitle, acoCopyIncHidden});
    AddSubMenu(root, QStringLiteral("Export and update data"), 44,
               {acoExport, acoPrint, acoPrintDirect, nullptr, acoBatchEdit, acoImport, acoPaste});
    AddMenuItem(root, acoRefresh);
}

// The stored filters follow the three fixed items.
void TrDBAction::FillFilterListMenu()
{
    TStringList names;
    if (FGrid && Dialogs.StoredFilterNames)
        Dialogs.StoredFilterNames(FGrid, &names);
    // The list is rebuilt each time the menu pops up. A filter counts as activated only when the
    // hook returns true, and only then are the filtered field names refreshed.
    FillSavedItems(pmFilterList, 3, names, [this](int, const QString& Name) {
        if (FGrid && Dialogs.ActivateStoredFilter && Dialogs.ActivateStoredFilter(FGrid, Name))
            TrDBGridColumnFilters::Of(FGrid)->RefreshFilteredFieldNames();
    });
}

void TrDBAction::FillSortListMenu()
{
    TStringList names;
    if (FGrid && Dialogs.SavedSortNames)
        Dialogs.SavedSortNames(FGrid, &names);
    // A saved sort is activated by its slot, carried in the item's Tag; its name is ignored.
    FillSavedItems(pmSortList, 0, names, [this](int Slot, const QString&) {
        if (FGrid && Dialogs.ActivateSavedSort)
            Dialogs.ActivateSavedSort(FGrid, Slot);
    });
}

// The saved items after the menu's first Keep items, each tagged with its
// list entry's object (a saved sort's slot); a click activates one by its
// tag and name and refreshes the actions.
void TrDBAction::FillSavedItems(TPopupMenu* Menu, int Keep, const TStringList& Names,
                                const std::function<void(int, const QString&)>& Activate)
{
    TMenuItem* items = Menu->Items();
    // Removes from the end everything after the kept items, including a placeholder left by an
    // earlier fill.
    while (items->Count() > Keep)
        delete items->Items(items->Count() - 1);
    for (int i = 0; i < Names.Count(); ++i) {
        auto* m = new TMenuItem(this);
        m->SetCaption(Names[i]);
        // The list entry's object pointer is carried as an int in the item's Tag.
        m->Tag = int(reinterpret_cast<intptr_t>(Names.Objects(i)));
        m->OnClick = [this, Activate, m](TComponent*) {
            Activate(int(m->Tag), m->Caption());
            RefreshAction();
        };
        items->Add(m);
    }
    // With no names, a single disabled placeholder with Tag -1 is added.
    if (Names.Count() == 0)
        AddNoSavedItems(items);
}

void TrDBAction::AddNoSavedItems(TMenuItem* Items)
{
    auto* none = new TMenuItem(this);
    none->SetCaption(gridacttxt::NoSavedItems);
    none->Tag = -1;
    none->SetEnabled(false);
    Items->Add(none);
}

void TrDBAction::Notification(TComponent* AComponent, TOperation Operation)
{
    // Only removals matter. A destroyed grid also detaches the data link and triggers a refresh,
    // while a removed bar drops out of FBars.
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // A grid destroyed while active is never acted on again.
    if (AComponent == FGrid) {
        FGrid = nullptr;
        FLink->SetDataSource(nullptr);
        RefreshAction();
    }
    if (AComponent == FStoredGrid)
        FStoredGrid = nullptr;
    std::erase(FBars, AComponent);
}

void TrDBAction::OnSetDefaultGridColumns(TComponent*)
{
    if (OnRunOtherAction)
        OnRunOtherAction(accDefaultGrid, FGrid);
}

// Marks the refresh as coming from the data link so RefreshAction does not cancel an insert while
// handling it. The previous value is restored even when the refresh throws, so a nested call
// leaves an outer call's value intact.
void TrDBAction::RefreshFromDataLink()
{
    const bool was = FFromDataLink;
    FFromDataLink = true;
    try {
        RefreshAction();
    } catch (...) {
        FFromDataLink = was;
        throw;
    }
    FFromDataLink = was;
}

void TrDBAction::SetActiveGrid(TrDBGrid* Grid)
{
    // FreeNotification makes Notification clear FGrid when the grid is destroyed. A null grid
    // detaches the data link.
    if (Grid)
        FreeNotification(Grid);
    FGrid = Grid;
    FLink->SetDataSource(Grid ? Grid->DataSource() : nullptr);
    RefreshAction();
}

void TrDBAction::SetUserRights(bool EditRights, int actRights)
{
    // Rights must be one digit, 0..9, to compare with the digits of the action Tags. Any other
    // value throws and leaves the stored rights unchanged.
    if (actRights < 0 || actRights > 9)
        throw ERightsError(gridacttxt::InvalidRights);
    (EditRights ? URightsEdit : URights) = actRights;
    RefreshAction();
}

bool TrDBAction::IsUserRightsOk(TCustomAction* Action) const
{
    // aceDelete's Tag 455 gives (455 / 100) % 10 = 4, so it needs an edit right of at least 4.
    // acoExport's Tag 1049 gives 1 for the general right. Tags below 1000 need 0, which any valid
    // right meets.
    if (Action->Category() == QLatin1String("Edit"))
        return URightsEdit >= (Action->Tag / 100) % 10;
    return URights >= (Action->Tag / 1000) % 10;
}

int TrDBAction::ComputeFlags() const
{
    // 255 sets every low bit, so with no grid every action with non-zero state flags fails its
    // state test.
    if (!FGrid)
        return 255;
    // Bits: 1 means no data set or any state other than browse, edit or insert. 8 is browse, 16
    // edit and 32 insert. 4 is added for an empty active set and 2 for an unmodifiable one.
    // Browsing an empty read-only set gives 8|4|2 = 14.
    int flags = 1;
    try {
        TDataSet* ds = FGrid->DataSource() ? FGrid->DataSource()->DataSet() : nullptr;
        if (!ds)
            return flags;
        switch (ds->State()) {
        case dsBrowse: flags = 8; break;
        case dsEdit: flags = 16; break;
        case dsInsert: flags = 32; break;
        default: flags = 1; break;
        }
        if (ds->Active()) {
            if (ds->IsEmpty())
                flags |= 4;
            if (!ds->CanModify())
                flags |= 2;
        }
    } catch (const std::exception&) {
        // the flags known so far
    }
    // A std::exception while reading the data set leaves the flags gathered up to that point.
    return flags;
}

void TrDBAction::RefreshAction()
{
    // The grid's Tag, with bit 1 forced on when the grid is read-only. Tag 2+1024 disables the
    // Sort actions and hides aceAdd.
    const int mask = FGrid ? (FGrid->Tag | (FGrid->ReadOnly() ? 1 : 0)) : -1;
    FFlags = ComputeFlags();
    const std::pair<TAction*, int> singles[] = {{acoClose, 128}, {aceDuplic, 256}, {aceSaveAdd, 512}, {aceAdd, 1024},
                                                {aceEdit, 2048}, {aceDelete, 4096}, {aceAutoEdit, 8192}};
    for (int i = 0; i < ActList->ActionCount(); ++i) {
        auto* a = static_cast<TAction*>(ActList->Actions(i));
        const int bit = CategoryBit(a->Category());
        // A category is blocked when its bit is set in the mask, or by any mask bit when there is
        // no grid.
        const bool categoryOk = bit == 0 || (mask != -1 && (mask & bit) == 0);
        bool stateOk = ((a->Tag % 100) & FFlags) == 0 && IsUserRightsOk(a);
        if (a == acoRefresh)
            stateOk = stateOk && FGrid && (FGrid->Sorter() || FGrid->OnRefreshData);
        bool enabled = categoryOk && stateOk;
        bool visible = true;
        // Bits 128..8192 hide single actions, but only while a grid is active; without a grid
        // everything stays visible.
        if (FGrid)
            for (const auto& [action, b] : singles)
                if (action == a)
                    visible = (mask & b) == 0;
        a->SetVisible(visible);
        // A disabled but visible action in an allowed category keeps its shortcut, so
        // CheckShortcut still consumes that key.
        a->SetShortCut(categoryOk && visible ? acShortCuts[size_t(i)] : scNone);
        if (a->Tag == 0) {
            enabled = false;
            if (OnGetOtherActionState)
                OnGetOtherActionState(a, FGrid, enabled);
        }
        a->SetEnabled(enabled);
    }
    // Overrides the shortcut set in the loop: F2 is live only while Edit is enabled.
    aceEdit->SetShortCut(aceEdit->Enabled() ? acEditSC : scNone);
    // The Record submenu is also hidden for a read-only grid, since bit 1 is forced on, and its
    // separator follows it.
    FMenuRecord->SetVisible(mask != -1 && !(mask & 1));
    FMenuRecordSep->SetVisible(FMenuRecord->Visible());
    FMenuSort->SetVisible(mask != -1 && !(mask & 2));
    FMenuFilter->SetVisible(mask != -1 && !(mask & 4));
    FMenuColumns->SetVisible(mask != -1 && !(mask & 8));
    TDataSet* ds = FGrid && FGrid->DataSource() ? FGrid->DataSource()->DataSet() : nullptr;
    if (ds) {
        try {
            // When the mask hides aceAdd, a pending insert is cancelled, except in a refresh
            // coming through the data link. The next timer or update pass then cancels it.
            if (!aceAdd->Visible() && ds->State() == dsInsert && !FFromDataLink)
                ds->Cancel();
            accWidthAuto->SetChecked(FGrid->ColumnWidth() == cwAutoWidth);
            accWidthSame->SetChecked(FGrid->ColumnWidth() == cwSameWidth);
            aceAutoEdit->SetChecked(FGrid->DataSource()->AutoEdit());
            acfFilter->SetChecked(ds->Filtered());
            // Loading filters needs a global property-save file; saving also needs the filter to
            // be switched on.
            acfFilterLoad->SetEnabled(GetGlobal_PropSaveFile() != nullptr);
            acfFilterSave->SetEnabled(acfFilterLoad->Enabled() && acfFilter->Checked());
        } catch (const std::exception&) {
        }
    }
    if (ParioCompConfig.rDBGridPropsCfg.HideCellParams)
        acoColor->SetVisible(false);
    // Visibility may have changed, so each registered bar is laid out again.
    for (TToolBar* bar : FBars)
        bar->Realign();
}

bool TrDBAction::CheckEditState(bool ShowDialog)
{
    // Yes runs aceSave and no runs aceCancel, each after Update, as a button click would. Cancel
    // runs nothing. Aborts pass silently and other errors are shown.
    if (ShowDialog && FGrid && IsEditing(FGrid)) {
        const int answer = DlgQCancel(gridacttxt::SaveChanges);
        // The answer runs the action as its button would: a grid whose
        // editing is off neither posts nor drops what other controls edit.
        TAction* act = answer == IDYES ? aceSave : answer == IDNO ? aceCancel : nullptr;
        try {
            if (act) {
                act->Update();
                act->Execute();
            }
        } catch (const EAbort&) {
        } catch (const std::exception& E) {
            ShowErr(gridacttxt::CannotSaveRecord, E, false);
        }
    }
    // Returns true when there is no grid or the grid is no longer editing, so answering cancel
    // makes the caller stop.
    return !FGrid || !IsEditing(FGrid);
}

void TrDBAction::CheckShortcut(Word& Key, TShiftState Shift)
{
    if (Key == 0)
        return;
    const TShortCut sc = ShortCut(Key, Shift);
    for (int i = 0; i < ActList->ActionCount(); ++i) {
        TCustomAction* a = ActList->Actions(i);
        // The first action whose shortcut matches consumes the key even when that action is
        // disabled.
        if (a->ShortCut() != scNone && a->ShortCut() == sc) {
            if (a->Enabled())
                a->Execute();
            Key = 0;
            break;
        }
    }
    // Esc cancels as the Cancel action does, and only where that action is
    // allowed: a grid without editing rights keeps what the window edits.
    if (Key == VK_ESCAPE) {
        if (aceCancel->Enabled())
            aceCancel->Execute();
        Key = 0;
    }
}

void TrDBAction::AddDBToolMenu(TMenuItem* M)
{
    // Copies an item's caption, image and action recursively into items owned by M's owner, so the
    // copies run the same actions.
    std::function<void(TMenuItem*, TMenuItem*)> copy = [&](TMenuItem* Src, TMenuItem* Dest) {
        auto* c = new TMenuItem(M->Owner());
        c->SetCaption(Src->Caption());
        c->SetImageIndex(Src->ImageIndex());
        if (Src->Action())
            c->SetAction(Src->Action());
        Dest->Add(c);
        for (int i = 0; i < Src->Count(); ++i)
            copy(Src->Items(i), c);
    };
    TMenuItem* root = pmDBAction->Items();
    // Starts at 2, skipping the Record submenu and its separator.
    for (int i = 2; i < root->Count(); ++i)
        copy(root->Items(i), M);
}

bool TrDBAction::RunDialog(TAction* A)
{
    // Returns true for every dialog-type action, even when nothing could run without a grid, so
    // Execute stops looking. A missing Dialogs hook shows a message; export and print use their
    // own message.
    TrDBGrid* g = FGrid;
    const TrDBActionDialogs& d = Dialogs;
    auto missing = [A] { MessageBox(gridacttxt::DialogNotThere, A->Caption(), MB_OK | MB_ICONINFORMATION); };
    auto refreshNames = [g](bool Done) {
        if (Done && g)
            TrDBGridColumnFilters::Of(g)->RefreshFilteredFieldNames();
    };
    if (A == acoExport || A == acoPrint || A == acoPrintDirect) {
        const std::function<void(TrDBGrid*, bool, bool)>& run = A == acoExport ? d.Export : A == acoPrint ? d.Print : d.PrintDirect;
        if (!run)
            MessageBox(gridacttxt::ExportNotReady, A->Caption(), MB_OK | MB_ICONINFORMATION);
        else if (g && A == acoExport)
            run(g, acfFilter->Enabled(), accColumns->Enabled());
        else if (g)
            run(g, accColumns->Enabled(), acfFilter->Enabled());
    } else if (A == acfFilterSel || A == acfFilterSelAnd || A == acfFilterSelOr) {
        const TFilterJoin join = A == acfFilterSel ? fjNone : A == acfFilterSelAnd ? fjAnd : fjOr;
        // Falls back to the built-in FilterBySel when no hook is set. Field names are refreshed
        // only on success with a grid present.
        refreshNames(g && (d.FilterBySel ? d.FilterBySel(g, join) : FilterBySel(g, join)));
    } else if (A == acfFilterDlg) {
        if (g)
            g->ShowFilterDlg(nullptr);
    } else if (A == acoFind) {
        d.Find ? void(g && d.Find(g)) : missing();
    } else if (A == acfFilterForm) {
        d.FilterForm ? refreshNames(g && d.FilterForm(g)) : missing();
    } else if (A == acsSortDlg) {
        d.SortDialog ? void(g && d.SortDialog(g)) : missing();
    } else if (A == accColumns) {
        d.ChooseFields ? (g ? d.ChooseFields(g) : void()) : missing();
    } else if (A == acfFilterSave) {
        d.SaveFilter ? void(g && d.SaveFilter(g)) : missing();
    } else if (A == acfFilterLoad) {
        d.LoadFilter ? refreshNames(g && d.LoadFilter(g)) : missing();
    } else if (A == acoProperties) {
        if (g) {
            const auto show = d.TableProperties ? d.TableProperties : DBGridProperties;
            show(g, accColumns->Enabled(), true, acfFilter->Enabled(), true);
        }
    } else if (A == acoColor) {
        if (g)
            d.CellParams ? d.CellParams(g) : void(DBGridCellParams(g));
    } else {
        return false;
    }
    return true;
}

void TrDBAction::Execute(TAction* A)
{
    // Each handler returns false for actions outside its group, so the chain ends with the copy
    // handler. The refresh after it always runs unless a handler throws.
    TrDBGrid* g = FGrid;
    TDataSet* ds = g && g->DataSource() ? g->DataSource()->DataSet() : nullptr;
    // RunDialog: done by a dialog of a library above
    if (!RunDialog(A) && !ExecuteRecordAction(A, g, ds) && !ExecuteViewAction(A, g, ds))
        ExecuteCopyAction(A, g);
    RefreshAction();
}

bool TrDBAction::ExecuteRecordAction(TAction* A, TrDBGrid* g, TDataSet* ds)
{
    auto needGrid = [&] { return g && ds; };
    if (A == aceAdd) {
        if (g) AddRecordEx(g, false);
    } else if (A == aceDuplic) {
        if (g) DuplicRecord(g, 1, false);
    } else if (A == aceEdit) {
        if (needGrid()) ds->Edit();
    } else if (A == aceDelete) {
        if (needGrid()) ds->Delete();
    } else if (A == aceSave) {
        if (needGrid()) ds->Post();
    } else if (A == aceSaveAdd) {
        if (needGrid()) {
            // If Post throws, no new record is added.
            ds->Post();
            AddRecordEx(g, false);
        }
    } else if (A == aceCancel) {
        if (needGrid() && (ds->State() == dsEdit || ds->State() == dsInsert))
            ds->Cancel();
    } else if (A == aceAutoEdit) {
        if (g && g->DataSource()) g->DataSource()->SetAutoEdit(!g->DataSource()->AutoEdit());
    } else if (A == acfFilter) {
        if (needGrid()) {
            // Switches the filter: a filtered set gets an empty text, and an unfiltered one gets
            // its current Filter text re-applied.
            const QString text = ds->Filtered() ? QString() : ds->Filter();
            Dialogs.SetFilterString ? Dialogs.SetFilterString(ds, text, true) : SetFilterString(ds, text, true);
            TrDBGridColumnFilters::Of(g)->RefreshFilteredFieldNames();
        }
    } else {
        return false;
    }
    return true;
}

// Column widths, sorting, refresh and closing.
bool TrDBAction::ExecuteViewAction(TAction* A, TrDBGrid* g, TDataSet* ds)
{
    if (A == accWidthAuto || A == accWidthSame) {
        const TColumnWidth mode = A == accWidthAuto ? cwAutoWidth : cwSameWidth;
        // Auto and same width toggle: choosing the active mode again returns to cwNone.
        if (g) g->SetColumnWidth(g->ColumnWidth() == mode ? cwNone : mode);
    } else if (A == accWidthData || A == accWidthDefault) {
        if (g) {
            // Data and default width apply once and then reset to cwNone, so no mode stays
            // checked.
            g->SetColumnWidth(A == accWidthData ? cwDataWidth : cwDefaultWidth);
            g->SetColumnWidth(cwNone);
        }
    } else if (A == acsSort1 || A == acsSort2 || A == acsSort3) {
        SortBySelectedField(A, g);
    } else if (A == acsSortNone) {
        if (g) {
            g->SetSortFieldName(QString());
            g->ChangeSort(QString(), false);
        }
    } else if (A == acoRefresh) {
        try {
            if (g && g->Sorter())
                g->Sorter()->DoRefresh(g, ds);
            else if (g && g->OnRefreshData)
                g->OnRefreshData(g);
        } catch (const std::exception&) {
        }
    } else if (A == acoClose) {
        if (CheckEditState(true))
            if (TCustomForm* f = Screen->ActiveForm())
                f->Close();
    } else {
        return false;
    }
    return true;
}

void TrDBAction::SortBySelectedField(TAction* A, TrDBGrid* g)
{
    try {
        // Sort1 sorts ascending and sort2 descending. Sort3 appends the field, keeping the current
        // direction, only when it is not already part of the sort: "Name" plus a selected "Date"
        // gives "Name,Date".
        if (g && g->SelectedField()) {
            const QString name = g->SelectedField()->FieldName();
            if (A != acsSort3)
                g->ChangeSort(name, A == acsSort2);
            else if (g->PosInSortField(name) < 1)
                g->ChangeSort(g->SortFieldName() + QLatin1Char(',') + name, g->SortDesc());
        }
    } catch (const std::exception&) {
    }
}

void TrDBAction::ExecuteCopyAction(TAction* A, TrDBGrid* g)
{
    if (A == acoCopyCell) {
        if (g) g->CopyCellData(true);
    } else if (A == acoCopyCol) {
        // The include-title and include-hidden toggles are read at the moment of copying.
        if (g) g->CopyActiveFieldData(acoCopyIncTitle->Checked());
    } else if (A == acoCopyRow) {
        if (g) g->CopyActiveRecordData(acoCopyIncTitle->Checked(), acoCopyIncHidden->Checked());
    } else if (A == acoCopyAll) {
        if (g) g->CopyAllData(acoCopyIncTitle->Checked(), acoCopyIncHidden->Checked());
    } else if (A == acoPaste) {
        if (g) g->PasteData(true);
    } else if (A == acoImport || A == acoBatchEdit || A == acoOtherAction) {
        if (OnRunOtherAction) OnRunOtherAction(A, g);
    }
}

TToolBar* TrDBAction::CreateToolBar(TWinControl* Parent)
{
    // Each button's action supplies its image, hint and enabled state. A drop-down menu adds the
    // arrow. A null action makes a separator.
    auto* bar = new TrDBToolBar(Parent);
    bar->SetParent(Parent);
    bar->Images = ImgEna;
    bar->DisabledImages = ImgDis;
    auto button = [bar, this](TAction* A, TPopupMenu* DropDown) {
        auto* b = new TToolButton(bar);
        if (A) {
            // named after its action, so a desk's test finds it on the screen
            b->SetName(A->Name() + QStringLiteral("Button"));
            b->SetAction(A);
            if (DropDown) {
                b->SetStyle(tbsDropDown);
                b->DropdownMenu = DropDown;
            }
        } else {
            b->SetStyle(tbsSeparator);
        }
        b->SetParent(bar);
    };
    const std::pair<TAction*, TPopupMenu*> layout[] = {
        {acoFind, nullptr},       {nullptr, nullptr},      {acsSort1, nullptr},       {acsSort2, nullptr},
        {acsSortDlg, pmSortList}, {nullptr, nullptr},      {acfFilterSel, pmFilterSel}, {acfFilterForm, nullptr},
        {acfFilter, pmFilterList}, {nullptr, nullptr},     {accColumns, pmColumnWidth}, {acoProperties, nullptr},
        {nullptr, nullptr},       {acoCopyCell, pmCopyData}, {acoExport, nullptr},    {acoPrint, nullptr},
        {acoPrintDirect, nullptr}, {nullptr, nullptr},     {acoRefresh, nullptr}};
    for (const auto& [a, m] : layout)
        button(a, m);
    // Kept in FBars so RefreshAction realigns the bar. FreeNotification lets Notification drop the
    // bar when it is destroyed.
    FBars.push_back(bar);
    FreeNotification(bar);
    return bar;
}

TToolBar* TrDBAction::CreateEditBar(TWinControl* Parent)
{
    auto* bar = new TrDBEditBar(Parent);
    bar->SetParent(Parent);
    bar->Images = ImgEna;
    bar->DisabledImages = ImgDis;
    // The separator after duplicate ends the first row: delete, save, save
    // and new, cancel and close follow below.
    TAction* const row[] = {aceEdit, nullptr, aceAdd, aceDuplic, nullptr, aceDelete, aceSave, aceSaveAdd, aceCancel, nullptr, acoClose};
    TAction* before = nullptr;
    for (TAction* a : row) {
        auto* b = new TToolButton(bar);
        if (a) {
            b->SetAction(a);
        } else {
            b->SetStyle(tbsSeparator);
            b->SetWidth(8);
        }
        b->SetParent(bar);
        // Wrap is set on the separator that follows aceDuplic, starting the second row.
        if (!a && before == aceDuplic)
            bar->SetWrap(b, true);
        before = a;
    }
    FBars.push_back(bar);
    FreeNotification(bar);
    return bar;
}

// Walks C's controls recursively. Each action is replaced by the one at the same list position in
// NewDBAction, and this module's drop-down menus by the matching menus there.
void TrDBAction::RelinkActionTo(TWinControl* C, TrDBAction* NewDBAction)
{
    if (!C || !NewDBAction || NewDBAction == this)
        return;
    const std::pair<TPopupMenu*, TPopupMenu*> menus[] = {{pmFilterSel, NewDBAction->pmFilterSel},
                                                         {pmFilterList, NewDBAction->pmFilterList},
                                                         {pmColumnWidth, NewDBAction->pmColumnWidth},
                                                         {pmSortList, NewDBAction->pmSortList},
                                                         {pmCopyData, NewDBAction->pmCopyData}};
    for (int i = 0; i < C->ControlCount(); ++i) {
        TControl* ctl = C->Controls(i);
        if (TBasicAction* a = ctl->Action()) {
            // The same place in the other module's list.
            for (int k = 0; k < ActList->ActionCount() && k < NewDBAction->ActList->ActionCount(); ++k)
                if (ActList->Actions(k) == a) {
                    ctl->SetAction(NewDBAction->ActList->Actions(k));
                    break;
                }
        }
        if (auto* b = dynamic_cast<TToolButton*>(ctl))
            for (const auto& [mine, theirs] : menus)
                if (b->DropdownMenu && b->DropdownMenu == mine)
                    b->DropdownMenu = theirs;
        if (auto* w = dynamic_cast<TWinControl*>(ctl))
            RelinkActionTo(w, NewDBAction);
    }
}

// The component that triggered the action runs its own click handler, with this module passed as
// the sender.
void TrDBAction::acdIfBrowseExecute(TComponent* Trigger)
{
    // The button, speed button or menu item's own click handler, with the module as sender.
    if (auto* item = dynamic_cast<TMenuItem*>(Trigger)) {
        if (item->OnClick)
            item->OnClick(this);
    } else if (auto* ctl = dynamic_cast<TControl*>(Trigger)) {
        if (ctl->OnClick)
            ctl->OnClick(this);
    }
}
