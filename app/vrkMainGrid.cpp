// The results grid: its columns and cell colours, showing and hiding it,
// its refresh, the enabled state of its actions and the actions themselves.

#include "components/base/rGroupBox.h"
#include "components/framed/FcToolbar.h"
#include "app/vrkMainForm.h"
#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "devices/vrkFinishDialogLink.h"
#include "platform/database/Fields.h"
#include "platform/ui/ActnList.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rDBGridSorter.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "resources/MainWindowLayoutTexts.h"

#include <QScopedValueRollback>

namespace {

// One column of the results grid: its Finnish title, the dataset field it shows, whether it is
// visible from the start and its alignment; its width is looked up by field in ColumnWidth.
struct TGridColumnDef {
    const char16_t* Caption;
    const char* Field;
    bool Shown;
    TAlignment Alignment;
};

// Column widths that fit their usual contents; "Tulos" its longest texts
// ("Hyväksytty ilman henkilöä", "Accepted without a person").
int ColumnWidth(const char* Field)
{
    // Looks the field up by name; a field not in the table gets 90. For example, "RENTED_CHIP"
    // gives 45, while "COURSE_LENGTH" is not listed and gives 90.
    static const std::pair<const char*, int> widths[] = {
        {"CLASS_NAME", 90},   {"RESULT_STATUS", 175}, {"PERSON_NAME", 180}, {"CLUB_NAME", 160}, {"CONTROL_CARD", 80},
        {"RENTED_CHIP", 45},  {"STATUS", 110},        {"TIME_STR", 75},     {"INSERTED", 140}};
    for (const auto& [name, w] : widths)
        if (QLatin1String(name) == QLatin1String(Field))
            return w;
    return 90;
}

// BuildGridColumns adds one column per entry in this order. Hidden entries still become columns,
// so the user can show them, and the field groups below name them. Two entries share the title
// "Rata": CLASS_NAME is shown and COURSE_NAME is hidden.
const TGridColumnDef kColumns[] = {
    {u"Rata", "CLASS_NAME", true, taLeftJustify},        {u"Rata", "COURSE_NAME", false, taLeftJustify},
    {u"Pituus", "COURSE_LENGTH", false, taRightJustify}, {u"Nousu", "CLIMB", false, taRightJustify},
    {u"Tulos", "RESULT_STATUS", true, taLeftJustify},    {u"Henkilö", "PERSON_NAME", true, taLeftJustify},
    {u"Seura", "CLUB_NAME", true, taLeftJustify},        {u"Lähtönumero", "START_NUMBER", false, taRightJustify},
    {u"Kortti", "CONTROL_CARD", true, taLeftJustify},    {u"Laina", "RENTED_CHIP", true, taCenter},
    {u"Maksu", "ENTRY_FEE", false, taRightJustify},      {u"Tila", "STATUS", true, taCenter},
    {u"Aika", "TIME_STR", true, taRightJustify},         {u"Nollaleimaus", "START_PUNCH_TIME", false, taLeftJustify},
    {u"Lähtöaika", "START_TIME", false, taLeftJustify},  {u"Maaliaika", "FINISH_TIME", false, taLeftJustify},
    {u"Sakko", "PENALTY_TIME_STR", false, taRightJustify}, {u"Lisätty", "INSERTED", true, taLeftJustify},
    {u"Client", "ORIGIN_CLIENT_NAME", false, taLeftJustify},
};

// Gives an empty text when the dataset is null or has no such field. The callers' toLongLong()
// then yields 0, which the grid actions treat as no run.
QString FieldText(TDataSet* D, const char* Name)
{
    const TField* f = D ? D->FindField(QString::fromLatin1(Name)) : nullptr;
    return f ? f->AsString() : QString();
}

}  // namespace

// The "Tulos" cell's background and the "Tila" cell's text colour, by the
// run's codes and origin; other cells keep the grid's colours.
struct TResultsCellColours {
    // The other-client test comes first. A run from another client is pale for codes "I" and "M"
    // and grey for every other code, so "L" from another client is grey, not salmon. It returns
    // false when no rule applies, and the cell is then left to the grid's own drawing.
    static bool Tulos(const QString& Code, bool OtherClient, TColor& Colour)
    {
        const bool inForest = Code == QLatin1String("I") || Code == QLatin1String("M");
        if (OtherClient) {
            Colour = inForest ? RGB(238, 232, 170) : RGB(192, 192, 192);
            return true;
        }
        if (Code == QLatin1String("L") || Code == QLatin1String("T"))
            Colour = RGB(250, 128, 114);
        else if (Code == QLatin1String("V") || inForest)
            Colour = RGB(238, 232, 170);
        else if (Code == QLatin1String("W"))
            Colour = RGB(144, 238, 144);
        else
            return false;
        return true;
    }
    // Codes "0" and "5" keep the normal text colour, "3" is red, and "1" and "2" are orange. Any
    // other code returns false and the cell is not recoloured.
    static bool Tila(const QString& Code, TColor& Colour)
    {
        if (Code == QLatin1String("0") || Code == QLatin1String("5"))
            Colour = clWindowText;
        else if (Code == QLatin1String("3"))
            Colour = clRed;
        else if (Code == QLatin1String("1") || Code == QLatin1String("2"))
            Colour = RGB(255, 140, 0);
        else
            return false;
        return true;
    }
};

// Points the results grid at the data module's results source and gives the data module's MainGrid
// record the edit, delete and to-result actions.
void TformMain::BindGrid()
{
    rdbgrdResultsClass->SetDataSource(DataModule1->dsResultsClassFD);
    DataModule1->MainGrid.actMainGridEdit = actMainGridEdit;
    DataModule1->MainGrid.actMainGridDelete = actMainGridDelete;
    DataModule1->MainGrid.actMainGridToResult = actMainGridToResult;
}

// Creates the columns, then sets the grid-wide options. These are: no in-place editing, two-line
// titles, a first sort on INSERTED descending so the newest run is on top, the RENTED_CHIP boolean
// mapping, and three field groups.
void TformMain::BuildGridColumns()
{
    for (const TGridColumnDef& c : kColumns) {
        TColumn* col = rdbgrdResultsClass->Columns()->Add();
        col->SetFieldName(QString::fromLatin1(c.Field));
        col->Title()->SetCaption(QString::fromUtf16(c.Caption));
        col->SetVisible(c.Shown);
        col->SetWidth(ColumnWidth(c.Field));
        col->SetAlignment(c.Alignment);
        col->DropDownRows = 10;
        if (QLatin1String(c.Field) == QLatin1String("INSERTED"))
            col->SetReadOnly(true);
    }
    // With dgEditing removed no cell can be typed into; runs change only through the dialogs
    // opened from the actions or by a double click.
    rdbgrdResultsClass->SetOptions(rdbgrdResultsClass->Options() & ~dgEditing);
    rdbgrdResultsClass->SetTitleLines(2);
    rdbgrdResultsClass->SetSortFieldName(QStringLiteral("INSERTED"));
    rdbgrdResultsClass->SetSortDesc(true);
    // The sorter takes each sort field's direction from the directions list:
    // without it the newest runs would come last.
    rdbgrdResultsClass->SetSortDirections(QStringLiteral("D"));
    rdbgrdResultsClass->FieldsAsBoolean.Add(QStringLiteral("RENTED_CHIP=K;E"));
    // Each group is a bracketed header line followed by its field lines, ending with an empty
    // string. FieldsGroupsChanged is called only after every line has been added, and the groups
    // are switched on after that.
    for (const char* line : {"[1::Lisätty::Red::Red::<<INSERTED>>::0]", "INSERTED=M", "ORIGIN_CLIENT_NAME=0", "",
                             "[2::Rata::Red::Red::<<CLASS_NAME>>::0]", "CLASS_NAME=M", "COURSE_NAME=0", "COURSE_LENGTH=0",
                             "CLIMB=0", "", "[3::Aika::Green::Green::<<TIME_STR>>::0]", "TIME_STR=M", "START_PUNCH_TIME=0",
                             "START_TIME=0", "FINISH_TIME=0", "PENALTY_TIME_STR=0", ""})
        rdbgrdResultsClass->FieldsGroups.Add(QString::fromUtf8(line));
    rdbgrdResultsClass->FieldsGroupsChanged();
    rdbgrdResultsClass->SetGroupsActive(true);
    // Only the RESULT_STATUS and STATUS cells are painted here, and only when a colour rule
    // matched. The codes are read through FieldText from fbQueryResultsCFD, not from the Column
    // object.
    rdbgrdResultsClass->OnDrawColumnCell = [this](TComponent*, const TRect& R, int DataCol, TColumn* Column,
                                                  TGridDrawState State) {
        TDataSet* d = DataModule1 ? DataModule1->fbQueryResultsCFD : nullptr;
        TColor colour;
        if (Column->FieldName() == QLatin1String("RESULT_STATUS")) {
            // A run counts as another client's when its origin name differs from this client's
            // name. With no Client the comparison is against an empty text, so any non-empty
            // origin counts as another client's.
            const bool other = FieldText(d, "ORIGIN_CLIENT_NAME") != (Client ? Client->client_name() : QString());
            if (TResultsCellColours::Tulos(FieldText(d, "RESULT_STATUS_CODE"), other, colour)) {
                rdbgrdResultsClass->Canvas()->Brush()->SetColor(colour);
                rdbgrdResultsClass->DefaultDrawColumnCell(R, DataCol, Column, State);
            }
        } else if (Column->FieldName() == QLatin1String("STATUS")) {
            if (TResultsCellColours::Tila(FieldText(d, "STATUS_CODE"), colour)) {
                rdbgrdResultsClass->Canvas()->Font()->SetColor(colour);
                rdbgrdResultsClass->DefaultDrawColumnCell(R, DataCol, Column, State);
            }
        }
    };
    rdbgrdResultsClass->OnDblClick = [this](TComponent*) { GridEdit(true); };
}

// Empties the five last-result labels before the box is minimised.
void TformMain::ClearLastResult()
{
    for (TLabel* l : {lblSarja, lblNimi, lblSeura, lblAika, lblTulos})
        l->SetCaption(QString());
    // Only the caption bar stays until the next result opens it again.
    grpLastResult->SetMinimized(true);
}

// The first call after hiding shows the details box, the grid and an emptied last-result box.
// Every call closes the query, sets the current event and the UI language, reopens and re-sorts
// it, and then disables all grid actions until SetGridActions decides. event must be set here.
void TformMain::nayta_tulokset_grid()
{
    if (!bResultsGridVisible) {
        grpMainAreaDetails->SetVisible(true);
        rdbgrdResultsClass->SetVisible(true);
        grpLastResult->SetVisible(true);
        ClearLastResult();
        bResultsGridVisible = true;
    }
    TFbQuery& q = *DataModule1->fbQueryResultsCFD;
    q.Close();
    q.ParamByName(QStringLiteral("EVENT_ID")).SetAsLargeInt(event->event_id());
    q.ParamByName(QStringLiteral("MESSAGE_LANGUAGE")).SetAsString(vcUILanguageCode);
    q.Open();
    rdbgrdResultsClass->ReSort();
    ShowGridBars(true);
    for (TAction* a : {actMainGridEdit, actMainGridEditPerson, actMainGridMergePerson, actMainGridPrintBadge,
                       actMainGridDelete, actMainGridNew, actMainGridToResult, actMainGridNewTest})
        a->SetEnabled(false);
}

// Does nothing when the grid is already hidden. Resetting the current run id to 0 makes a later
// SetGridActions leave the run actions off.
void TformMain::piilota_tulokset_grid()
{
    if (!bResultsGridVisible)
        return;
    grpMainAreaDetails->SetVisible(false);
    DataModule1->fbQueryResultsCFD->Close();
    bResultsGridVisible = false;
    ShowGridBars(false);
    nMainGridCurrentResultClassId = 0;
}

// Repaints and re-reads the grid, refreshes the event data and then resets the actions. An
// exception anywhere in these steps skips the rest and leaves the grid as it was. While the query
// is closed only the event data and the actions are updated.
void TformMain::refreshMainGrid()
{
    try {
        rdbgrdResultsClass->Invalidate();
        TFbQuery& q = *DataModule1->fbQueryResultsCFD;
        if (q.Active()) {
            q.ParamByName(QStringLiteral("MESSAGE_LANGUAGE")).SetAsString(vcUILanguageCode);
            // Only what changed since the last reading is read again (every
            // desk's runs and the upload marks); the whole query when that
            // cannot be told.
            if (!DataModule1->RefreshChangedRuns())
                rDBGridSorter_FireDac1->DoRefresh(rdbgrdResultsClass, &q);
            // The refresh keeps the current record without a scroll: bring
            // the current run id in step with it.
            DataModule1->ResultsGridAfterScroll(&q);
        }
        refreshEventData();
        // The current run id drops to 0 when the query is closed, empty, or its current row has no
        // RESULTS_CLASS_ID (an empty text reads as 0), so the run actions turn off.
        if (!q.Active() || q.IsEmpty() || FieldText(&q, "RESULTS_CLASS_ID").toLongLong() == 0)
            nMainGridCurrentResultClassId = 0;
        SetGridActions();
    } catch (const std::exception&) {
        // The grid keeps its last content.
    }
}

// Enables the actions in levels, after first turning all of them off. With no processed event or
// no classes nothing is enabled. An event with classes enables New, and NewTest only while it is
// visible. A current run adds edit, person, merge and delete; print needs a chosen printer port,
// and to-result needs code "I" or "M".
void TformMain::SetGridActions()
{
    for (TAction* a : {actMainGridEdit, actMainGridEditPerson, actMainGridMergePerson, actMainGridPrintBadge,
                       actMainGridDelete, actMainGridNew, actMainGridToResult, actMainGridNewTest})
        a->SetEnabled(false);
    if (nCurrentProcessedEvent == 0 || !EventHasClasses())
        return;
    actMainGridNew->SetEnabled(true);
    actMainGridNewTest->SetEnabled(actMainGridNewTest->Visible());
    if (nMainGridCurrentResultClassId == 0)
        return;
    for (TAction* a : {actMainGridEdit, actMainGridEditPerson, actMainGridMergePerson, actMainGridDelete})
        a->SetEnabled(true);
    actMainGridPrintBadge->SetEnabled(PrinterPortChosen());
    const QString code = FieldText(DataModule1->fbQueryResultsCFD, "RESULT_STATUS_CODE");
    actMainGridToResult->SetEnabled(code == QLatin1String("I") || code == QLatin1String("M"));
}

// The device form's hook answers when it is set. Otherwise the configured port text must be
// non-empty after trimming, so "  " counts as no port.
bool TformMain::PrinterPortChosen() const
{
    return Windows.PrinterPortChosen ? Windows.PrinterPortChosen() : !n_chip_printer_com.trimmed().isEmpty();
}

void TformMain::ShowTestAction(bool Visible)
{
    actMainGridNewTest->SetVisible(Visible);
    // The bar closes the gap of a hidden button (or opens one) at once.
    fctlbrMainGrid->PositionControls();
}

bool TformMain::FinishDialogFirst()
{
    // A finish dialog still showing beside the result board holds its read
    // and the run it edits: it is brought to the front to be finished first.
    // A dialog opened over it would take its fields (its closing would then
    // delete or print the grid's run) or turn reading on beside it.
    TFinishDialogLink* finish = FinishDialog();
    // No finish dialog, or a hidden one, returns false so the caller goes on to open its own
    // dialog.
    if (!finish || !finish->Showing())
        return false;
    finish->ShowBeside();
    return true;
}

// The order of steps is fixed. A showing finish dialog stops everything before the reader is
// touched. The reader is disabled only while an event is processed. The open-dialog count is
// raised only while Open runs, and the rollback restores it even if Open throws.
void TformMain::WrapDialog(const std::function<void()>& Open, bool ClassesNeeded)
{
    if (FinishDialogFirst())
        return;
    if (nCurrentProcessedEvent != 0 && Windows.DisableDevice)
        Windows.DisableDevice();
    {
        // (the board's next-card wait leaves reading off until it closes)
        const QScopedValueRollback<int> open(nMainWindowDialogsOpen, nMainWindowDialogsOpen + 1);
        Open();
    }
    // With no processed event the reader was never disabled, so nothing is turned back on.
    if (nCurrentProcessedEvent == 0)
        return;
    if (!ClassesNeeded || EventHasClasses()) {
        if (Windows.EnableDevice)
            Windows.EnableDevice();
    } else if (Windows.LeaveDeviceDisabled) {
        // No courses to read cards for: reading stays off, but the dialog
        // holds it no longer, so "Virkistä" or the reader coming back turns it on.
        Windows.LeaveDeviceDisabled();
    }
}

// The lack of classes is checked here, before WrapDialog, so ClassesNeeded is false. At the start
// desk ("LAHTO") the check-in dialog opens with id 0 and the web-entries flag. Elsewhere the
// finish dialog opens with id 0 and NoChip true.
void TformMain::GridNew()
{
    if (!EventHasClasses()) {
        MessageBox(mwtxt::NoCourses, QString(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    WrapDialog(
        [this] {
            if (vc_main_function == QLatin1String("LAHTO")) {
                setForestWebEntries(event->web_entries());
                if (Windows.CheckInDialog)
                    Windows.CheckInDialog(0, event->web_entries() == QLatin1String("K"));
            } else if (Windows.FinishDialog) {
                Windows.FinishDialog(0, true);
            }
        },
        false);
}

// A double click while Edit is disabled shows a message only when no event is processed; otherwise
// it is silent. Runs with code "I" or "M" open the check-in dialog, and all other codes open the
// finish dialog. NoChip is true when the action is used rather than a double click.
void TformMain::GridEdit(bool FromDoubleClick)
{
    if (FromDoubleClick && !actMainGridEdit->Enabled()) {
        if (nCurrentProcessedEvent == 0)
            MessageBox(mwtxt::EditNotAllowed, QString(), MB_OK);
        return;
    }
    if (!EventHasClasses()) {
        MessageBox(mwtxt::NoCourses, QString(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    TDataSet* d = DataModule1->fbQueryResultsCFD;
    // The id and the code are taken from the current record before WrapDialog. The lambda captures
    // them by reference, which holds because Open runs inside WrapDialog before this method
    // returns.
    const int64_t id = FieldText(d, "RESULTS_CLASS_ID").toLongLong();
    const QString code = FieldText(d, "RESULT_STATUS_CODE");
    WrapDialog(
        [&] {
            if (code == QLatin1String("I") || code == QLatin1String("M")) {
                setForestWebEntries(event->web_entries());
                if (Windows.CheckInDialog)
                    Windows.CheckInDialog(id, event->web_entries() == QLatin1String("K"));
            } else if (Windows.FinishDialog) {
                Windows.FinishDialog(id, !FromDoubleClick);
            }
        },
        false);
}

// Opens the finish dialog for the current run with NoChip false; an id of 0 is passed on as it is.
void TformMain::GridToResult()
{
    const int64_t id = FieldText(DataModule1->fbQueryResultsCFD, "RESULTS_CLASS_ID").toLongLong();
    WrapDialog([&] { if (Windows.FinishDialog) Windows.FinishDialog(id, false); }, false);
}

// changed stays false when no person editor hook is set. The event tree is rebuilt only when the
// editor reports a change.
void TformMain::GridEditPerson()
{
    const int64_t id = FieldText(DataModule1->fbQueryResultsCFD, "PERSON_ID").toLongLong();
    bool changed = false;
    WrapDialog([&] { changed = Windows.PersonEditor && Windows.PersonEditor(id); }, false);
    if (changed)
        refreshMainTreeEvent();
}

// The grid and the event tree are refreshed only after a reported merge. The last-result box is
// emptied either way.
void TformMain::GridMergePerson()
{
    const int64_t id = FieldText(DataModule1->fbQueryResultsCFD, "PERSON_ID").toLongLong();
    bool changed = false;
    WrapDialog([&] { changed = Windows.PersonMerge && Windows.PersonMerge(id); }, false);
    if (changed) {
        refreshMainGrid();
        refreshMainTreeEvent();
    }
    ClearLastResult();
}

// Code "M" asks the forest question and every other code the run question. The run deleted is
// nMainGridCurrentResultClassId, not the id on the current row. The last-result box is emptied
// whether the answer is yes or no.
void TformMain::actMainGridDeleteExecute()
{
    const QString code = FieldText(DataModule1->fbQueryResultsCFD, "RESULT_STATUS_CODE");
    const QString question = code == QLatin1String("M") ? mwtxt::DeleteForest : mwtxt::DeleteRun;
    if (MessageBox(question, QString(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        DataModule1->deleteResultsClass(nMainGridCurrentResultClassId);
        refreshMainGrid();
    }
    ClearLastResult();
}

// Nothing is printed for a row without a run id or when no print hook is set.
void TformMain::GridPrintBadge()
{
    const int64_t id = FieldText(DataModule1->fbQueryResultsCFD, "RESULTS_CLASS_ID").toLongLong();
    if (id != 0 && Windows.PrintBadge)
        Windows.PrintBadge(id);
}

// Only a change to the class's controls refreshes the grid; a course change alone does not.
// ClassesNeeded true brings the reader back only for an event with classes.
void TformMain::RadatMuokkaa()
{
    const int64_t classId = FieldText(DataModule1->fbQueryResultsCFD, "CLASS_ID").toLongLong();
    bool changed = false;
    WrapDialog([&] { changed = Windows.CourseEditor && Windows.CourseEditor(classId).Control; }, true);
    if (changed)
        refreshMainGrid();
}

// The grid is refreshed whether or not a class was added.
void TformMain::RadatUusi()
{
    WrapDialog([&] { if (Windows.NewClassDialog) Windows.NewClassDialog(); }, true);
    refreshMainGrid();
}

// Static: it shows the fixed not-implemented message and touches no window state.
void TformMain::NotImplementedBox()
{
    MessageBox(mwtxt::NotImplemented, QString(), MB_OK);
}

// An unset hook does nothing.
void TformMain::RefreshDevices()
{
    if (Windows.RefreshDevices)
        Windows.RefreshDevices();
}

void TformMain::ShowDeviceForm()
{
    if (Windows.DeviceForm)
        Windows.DeviceForm();
}

// The settings dialog is wrapped like the editors; the reader comes back afterwards only for an
// event with classes.
void TformMain::ShowSettings()
{
    WrapDialog([&] { if (Windows.Settings) Windows.Settings(); }, true);
}
