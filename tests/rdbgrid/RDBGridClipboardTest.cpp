// The clipboard table text: copying awkward cells (tabs, quotes, line
// breaks, Finnish letters) and pasting them back unchanged, and a paste
// over existing records that stops at the last one.

#include "tests/rdbgrid/RDBGridFixture.h"

#include "components/grid/TrDBAction.h"
#include "platform/database/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Clipbrd.h"
#include "tests/support/ShownBox.h"

#include <algorithm>

namespace {

const QString Awkward[] = {
    QStringLiteral("Tab\tinside"),
    QStringLiteral("Sanoi \"heippa\""),
    QStringLiteral("Kaksi\r\nriviä"),
    QStringLiteral("Äänekosken Älli-Öljy"),
    QStringLiteral("\"Lainausmerkit\" ja\ttabi\r\nja rivi"),
};

}  // namespace

TEST_F(RDBGridTest, CopyAndPasteRoundTripKeepsAwkwardTexts)
{
    auto small = MakeRunsTable(5);
    src->SetDataSet(small.get());
    int i = 0;
    for (small->First(); !small->Eof(); small->Next(), ++i) {
        small->Edit();
        small->FieldByName(QStringLiteral("NAME"))->SetAsString(Awkward[i]);
        small->Post();
    }
    grid->CopyAllData(true, false);
    const QString text = Clipboard()->AsText();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ID\tNAME\tCLUB")));
    EXPECT_TRUE(text.contains(QStringLiteral("\t\"Tab\tinside\"\t")));
    EXPECT_TRUE(text.contains(QStringLiteral("\t\"Sanoi \"\"heippa\"\"\"\t")));
    EXPECT_TRUE(text.contains(QStringLiteral("\t\"Kaksi\nriviä\"\t"))) << "a cell's own line break is a bare LF";
    EXPECT_TRUE(text.contains(QStringLiteral("\tÄänekosken Älli-Öljy\t"))) << "plain cells are not quoted";
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // Pasting the records (without the title line) into an empty table.
    grid->CopyAllData(false, false);
    auto target = MakeRunsTable(0);
    src->SetDataSet(target.get());
    grid->PasteData(true);
    ASSERT_EQ(target->RecordCount(), 5);
    i = 0;
    for (target->First(); !target->Eof(); target->Next(), ++i) {
        EXPECT_EQ(target->FieldByName(QStringLiteral("NAME"))->AsString(), Awkward[i]) << i;
        EXPECT_EQ(target->FieldByName(QStringLiteral("ID"))->AsInteger(), i + 1);
    }
    src->SetDataSet(data.get());
}

TEST_F(RDBGridTest, PasteOverRecordsStopsAtTheLastOne)
{
    auto small = MakeRunsTable(3);
    src->SetDataSet(small.get());
    grid->SetSelectedIndex(1);
    Clipboard()->SetAsText(QStringLiteral("Yksi\r\nKaksi\r\nKolme\r\nNeljä\r\nViisi\r\n"));
    grid->PasteData(false);
    EXPECT_EQ(small->RecordCount(), 3);
    QStringList names;
    for (small->First(); !small->Eof(); small->Next())
        names << small->FieldByName(QStringLiteral("NAME"))->AsString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Yksi"), QStringLiteral("Kaksi"), QStringLiteral("Kolme")}));
    // One line stays in edit state for the user; numbers lose blanks.
    small->First();
    grid->SetSelectedIndex(5);
    Clipboard()->SetAsText(QStringLiteral("1 234\r\n"));
    grid->PasteData(false);
    EXPECT_EQ(small->State(), dsEdit);
    EXPECT_EQ(small->FieldByName(QStringLiteral("SECS"))->AsInteger(), 1234);
    small->Cancel();
    // A single cell copies its display text without quoting or line end.
    EXPECT_EQ(grid->CopyCellData(false), small->FieldByName(QStringLiteral("SECS"))->DisplayText());
    src->SetDataSet(data.get());
}

namespace {

std::unique_ptr<TClientDataSet> MakeStartTimes(std::initializer_list<QDateTime> Starts)
{
    auto d = std::make_unique<TClientDataSet>();
    d->AddField(QStringLiteral("ID"), ftInteger);
    d->AddField(QStringLiteral("START"), ftDateTime);
    d->CreateDataSet();
    int id = 0;
    for (const QDateTime& at : Starts) {
        d->Append();
        d->FieldByName(QStringLiteral("ID"))->SetAsInteger(++id);
        d->FieldByName(QStringLiteral("START"))->SetAsDateTime(QDateToDateTime(at.date()) + at.time().msecsSinceStartOfDay() / 86400000.0);
        d->Post();
    }
    d->First();
    return d;
}

std::string StartTexts(TDataSet& D)
{
    QStringList r;
    for (D.First(); !D.Eof(); D.Next())
        r << D.FieldByName(QStringLiteral("START"))->DisplayText();
    return r.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace

// Start times with a time of day come back whole from a copy: the table
// copied with the menu's "Copy entire table" and inserted as new records
// with "Insert data from clipboard", and pasted by Ctrl+V over other records.
TEST_F(RDBGridTest, DateTimesWithATimeOfDaySurviveCopyAndPaste)
{
    const QDate day(2026, 12, 15);
    auto source = MakeStartTimes({QDateTime(day, QTime(10, 30, 0)), QDateTime(day, QTime(10, 31, 15)), QDateTime(day.addDays(1), QTime(9, 0, 5))});
    auto asNew = MakeStartTimes({});
    auto over = MakeStartTimes({QDateTime(day, QTime(12, 0, 0)), QDateTime(day, QTime(12, 1, 0)), QDateTime(day, QTime(12, 2, 0))});
    const std::string copied = StartTexts(*source);
    ASSERT_EQ(copied, "15.12.2026 10:30:00 | 15.12.2026 10:31:15 | 16.12.2026 9:00:05");
    // A grid of its own, whose columns are the start table's.
    TDataSource times;
    times.SetDataSet(source.get());
    grid->SetVisible(false);
    auto startGrid = std::make_unique<TrDBGrid>(nullptr);
    startGrid->SetParent(form.get());
    startGrid->SetBounds(0, 0, 640, 340);
    startGrid->SetDataSource(&times);
    TrDBAction actions(nullptr);
    actions.OnGetOtherActionState = [](TComponent*, TrDBGrid*, bool& Enabled) { Enabled = true; };
    actions.SetActiveGrid(startGrid.get());
    actions.acoCopyAll->Execute();
    ASSERT_TRUE(Clipboard()->AsText().contains(QStringLiteral("\t15.12.2026 10:31:15\r\n"))) << Clipboard()->AsText().toStdString();

    times.SetDataSet(asNew.get());
    actions.RefreshAction();
    actions.acoPaste->Execute();
    EXPECT_EQ(asNew->State(), dsBrowse);
    EXPECT_EQ(StartTexts(*asNew), copied) << "records pasted as new";

    times.SetDataSet(over.get());
    startGrid->SetOptions(startGrid->Options() | dgEditing);
    startGrid->OptionsEx2().Editors.AllowPasteMultipleCells = true;
    startGrid->SetSelectedIndex(0);
    grid = startGrid.get();  // the keys go to the start times
    Key(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(over->State(), dsBrowse);
    EXPECT_EQ(StartTexts(*over), copied) << "records pasted over";
    actions.SetActiveGrid(nullptr);
}

// A single date-time pasted with Ctrl+V into a start-time cell keeps its
// time of day, both on the grid and in the cell's open editor.
TEST_F(RDBGridTest, CtrlVOfADateTimeKeepsItsTimeOfDay)
{
    const QDate day(2026, 12, 15);
    auto starts = MakeStartTimes({QDateTime(day, QTime(12, 0, 0))});
    TDataSource times;
    times.SetDataSet(starts.get());
    grid->SetVisible(false);
    auto startGrid = std::make_unique<TrDBGrid>(nullptr);
    startGrid->SetParent(form.get());
    startGrid->SetBounds(0, 0, 640, 340);
    startGrid->SetDataSource(&times);
    startGrid->SetOptions(startGrid->Options() | dgEditing);
    startGrid->SetSelectedIndex(1);
    grid = startGrid.get();  // the keys go to the start times
    form->Show();
    grid->SetFocus();

    TField* start = starts->FieldByName(QStringLiteral("START"));
    Clipboard()->SetAsText(QStringLiteral("15.12.2026 10:30:00\r\n"));
    Key(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(start->DisplayText(), QStringLiteral("15.12.2026 10:30:00")) << "Ctrl+V on the grid";
    grid->HideEditor();
    start->Clear();  // an empty cell for its editor to paste into
    starts->Post();

    Clipboard()->SetAsText(QStringLiteral("16.12.2026\u00A0 9:00:05"));
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    Key(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    Key(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(start->DisplayText(), QStringLiteral("16.12.2026 9:00:05")) << "Ctrl+V in the cell's editor";
}

namespace {

// A grid whose NAME column is a collapsed group master.
class CollapsedGroupGrid : public TrDBGrid {
public:
    using TrDBGrid::TrDBGrid;
    bool GetGroupMasterTitleContent(TField* F, QString& T) override
    {
        if (!F || F->FieldName() != QLatin1String("NAME"))
            return false;
        T = QStringLiteral("Juoksija");
        return true;
    }
    bool GetGroupMasterCellContent(TField* F, QString& T) override
    {
        if (!F || F->FieldName() != QLatin1String("NAME"))
            return false;
        T = F->AsString() + QStringLiteral(" / ") + F->DataSet()->FieldByName(QStringLiteral("CLUB"))->AsString();
        return true;
    }
};

}  // namespace

TEST_F(RDBGridTest, CollapsedGroupMastersGiveTheirTextsToTitlesCellsAndCopies)
{
    auto* g = new CollapsedGroupGrid(form.get());
    g->SetParent(form.get());
    g->SetDataSource(src.get());
    TColumn* name = g->Columns()->Items(1);
    EXPECT_EQ(g->GetTitleText(name), QStringLiteral("NAME")) << "groups off";
    g->OptionsEx2().Groups.Active = true;
    EXPECT_EQ(g->GetTitleText(name), QStringLiteral("Juoksija"));
    EXPECT_EQ(g->GetCellValue(data->FieldByName(QStringLiteral("NAME")), true), QStringLiteral("Virtanen Aino / OK Espoo"));
    const QStringList names{QStringLiteral("NAME")};
    const QString copied = g->IntCopyData(false, false, false, false, false, &names);
    EXPECT_EQ(copied, QStringLiteral("Virtanen Aino / OK Espoo\r\n"));
}

// Filling a neighbour record with the current record's values: the next or
// prior record is edited; past the last one a record is appended, before the
// first one inserted; nothing is posted and the column stays.
TEST_F(RDBGridTest, FillCellDataCarriesTheValuesToTheNeighbourRecord)
{
    struct Case {
        const char* Name;
        int From;  // record number, 1 to 3
        bool Up;
        const char* Fields;
        TDataSetState State;
        int To;  // the record filled, 0 for a new one
    };
    const Case cases[] = {
        {"down", 1, false, "", dsEdit, 2},
        {"up", 3, true, "SECS", dsEdit, 2},
        {"down from the last appends", 3, false, "NAME, CLUB", dsInsert, 0},
        {"up from the first inserts", 1, true, "NAME,SECS", dsInsert, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto small = MakeRunsTable(3);
        src->SetDataSet(small.get());
        grid->SetSelectedIndex(1);  // NAME
        small->First();
        small->MoveBy(c.From - 1);
        const QStringList names = QString::fromLatin1(*c.Fields ? c.Fields : "NAME").split(QLatin1Char(','));
        QVariantList values;
        for (const QString& n : names)
            values << small->FieldByName(n.trimmed())->AsVariant();
        ASSERT_TRUE(grid->FillCellData(c.Up, QString::fromLatin1(c.Fields)));
        EXPECT_EQ(small->State(), c.State);
        EXPECT_EQ(grid->SelectedIndex(), 1);
        if (c.To > 0)
            EXPECT_EQ(small->FieldByName(QStringLiteral("ID"))->AsInteger(), c.To);
        else
            EXPECT_TRUE(small->FieldByName(QStringLiteral("ID"))->IsNull());
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ(small->FieldByName(names[i].trimmed())->AsVariant(), values[i]) << names[i].toStdString();
        small->Cancel();
        EXPECT_EQ(small->RecordCount(), 3) << "nothing posted";
    }
    // a dataset that cannot be changed is left alone
    auto fixed = MakeRunsTable(2);
    fixed->SetReadOnly(true);
    src->SetDataSet(fixed.get());
    EXPECT_FALSE(grid->FillCellData(false, QString()));
    EXPECT_EQ(fixed->State(), dsBrowse);
    src->SetDataSet(data.get());
}

// Whatever a window's events answer (every column writable, every edit
// allowed), a grid cut off from its data, or with no column to change,
// puts nothing into edit: neither Ctrl+V nor Delete changes the record.
TEST_F(RDBGridTest, AnInactiveGridEditsNothingWhateverTheWindowsEventsSay)
{
    grid->SetOptions(grid->Options() | dgEditing);
    grid->Columns()->SetState(csCustomized);  // the columns outlive the data
    grid->SetSelectedIndex(1);                // NAME
    grid->OnGeneralEvent = [](TComponent*, TGeneralEventType T, TGeneralEventRec& R, bool&) {
        if (T == geIsReadOnlyColumn)
            R.ParamValue = false;
    };
    int asked = 0;
    grid->OnCanEdit = [&](TComponent*, TField*, TColumn*, bool& Can) {
        ++asked;
        Can = true;
    };
    Clipboard()->SetAsText(QStringLiteral("Liitetty Nimi"));
    const QString before = data->FieldByName(QStringLiteral("NAME"))->AsString();
    const auto hideColumns = [&](bool Hide) {
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            grid->Columns()->Items(i)->SetVisible(!Hide);
    };
    const struct {
        const char* what;
        std::function<void(bool)> set;
    } cases[] = {
        {"data source disabled", [&](bool On) { src->SetEnabled(!On); }},
        {"every column hidden", hideColumns},
    };
    const struct {
        const char* name;
        int key;
        QString text;
        Qt::KeyboardModifiers mods;
    } keys[] = {{"Ctrl+V", Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier},
                {"Delete", Qt::Key_Delete, QString(), Qt::NoModifier}};
    for (const auto& c : cases) {
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string(c.what) + ", " + k.name);
            grid->SetSelectedIndex(1);
            c.set(true);
            Key(k.key, k.text, k.mods);
            EXPECT_EQ(data->State(), dsBrowse);
            EXPECT_FALSE(grid->EditorMode());
            c.set(false);
            EXPECT_EQ(data->FieldByName(QStringLiteral("NAME"))->AsString(), before);
        }
    }
    // The same keys on the usable grid do change the name: the events above
    // were asked and allowed it.
    asked = 0;
    grid->SetSelectedIndex(1);
    ASSERT_EQ(data->State(), dsBrowse);
    Key(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_GT(asked, 0);
    EXPECT_EQ(data->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Liitetty Nimi"));
    grid->HideEditor();
    data->Cancel();
    grid->OnGeneralEvent = nullptr;
    grid->OnCanEdit = nullptr;
}

// Data that cannot be changed (a read-only query) does not make its columns
// read-only: the window's general event hears the column writable, and each
// key that changes a cell asks the data to edit. The data refuses with its
// own error, told in the application's box; nothing changes, and a cut has
// still copied the cell.
TEST_F(RDBGridTest, KeysOnDataThatCannotChangeAreRefusedByTheData)
{
    int argc = 0;
    TApplication app(argc, nullptr);
    QStringList boxes;
    const TMessageBoxHook oldHook = SetMessageBoxHook([&](const TMessageBoxRequest& R) {
        boxes << R.Text;
        return shownbox::AnswerByKey(R);
    });
    grid->SetOptions(grid->Options() | dgEditing);
    TColumn* name = grid->Columns()->Items(1);
    name->PickList = {QStringLiteral("Aino Aalto"), QStringLiteral("Pekka Puu")};
    std::vector<bool> heard;
    grid->OnGeneralEvent = [&](TComponent*, TGeneralEventType T, TGeneralEventRec& R, bool&) {
        if (T == geIsReadOnlyColumn)
            heard.push_back(R.ParamValue.toBool());
    };
    data->SetReadOnly(true);
    form->Show();
    grid->SetFocus();
    const QString before = data->FieldByName(QStringLiteral("NAME"))->AsString();
    const struct {
        const char* name;
        int key;
        QString text;
        Qt::KeyboardModifiers mods;
        QString clipboard;  // what the clipboard holds after the key
    } keys[] = {
        {"Ctrl+V", Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier, QStringLiteral("Liitetty Nimi")},
        {"Shift+Insert", Qt::Key_Insert, QString(), Qt::ShiftModifier, QStringLiteral("Liitetty Nimi")},
        {"Ctrl+X", Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier, before},
        {"Delete", Qt::Key_Delete, QString(), Qt::NoModifier, QStringLiteral("Liitetty Nimi")},
        {"F4 on a pick list", Qt::Key_F4, QString(), Qt::NoModifier, QStringLiteral("Liitetty Nimi")},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        Clipboard()->SetAsText(QStringLiteral("Liitetty Nimi"));
        grid->SetSelectedIndex(1);
        heard.clear();
        boxes.clear();
        Key(k.key, k.text, k.mods);
        EXPECT_FALSE(heard.empty()) << "the key asks whether the column can change";
        EXPECT_EQ(std::count(heard.begin(), heard.end(), true), 0) << "the column itself is writable";
        EXPECT_EQ(boxes.join(QStringLiteral(" | ")).toStdString(), "Cannot modify a read-only dataset");
        EXPECT_EQ(data->State(), dsBrowse);
        EXPECT_FALSE(grid->EditorMode());
        EXPECT_EQ(data->FieldByName(QStringLiteral("NAME"))->AsString(), before);
        EXPECT_EQ(Clipboard()->AsText(), k.clipboard);
    }
    SetMessageBoxHook(oldHook);
    grid->OnGeneralEvent = nullptr;
    data->SetReadOnly(false);
}
