// Closing a window saves its layout into its property file and opening it
// again restores the position, the results grid's columns, widths, order,
// sort, filter and field groups; the ordering of the form hooks; the
// configuration errors of a saver's component list.

#include "components/base/rGroupBox.h"
#include "components/grid/TParioCompsPropSave.h"
#include "components/grid/TrDBGridsPropSave.h"
#include "components/grid/rDBGrid.h"
#include "platform/database/DataSource.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/rdbgrid/RDBGridFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A main window like the program's: position, results grid with column
// properties and field groups (and here its filter too), one edit box; the window's own create and
// destroy handlers record what they see.
class TTestMainForm : public TForm {
public:
    TTestMainForm(TDataSource* Src, const QString& FileName, QStringList* Log) : TForm(nullptr)
    {
        SetName(QStringLiteral("formMain"));
        SetBounds(40, 30, 700, 420);
        // The property file is owned by the window and set as the global file, so it is destroyed
        // with the window.
        file = new TPropSaveFile(this);
        file->SetFileName(FileName);
        file->SetUseAsGlobalFile(true);
        saver = new TPropSaveMain(this);
        saver->SetPropSaveFile(file);
        grid = new TrDBGrid(this);
        grid->SetName(QStringLiteral("rdbgrdResultsClass"));
        grid->SetParent(this);
        grid->SetBounds(0, 0, 640, 340);
        grid->SetDataSource(Src);
        edit = new TEdit(this);
        edit->SetName(QStringLiteral("edtSearch"));
        edit->SetParent(this);
        // The edit box is listed by name with the main saver's standard controls, so its Text is
        // stored on closing and restored on opening. The round trip relies on this to show that
        // the destroy handler's text was kept.
        saver->StdCtrl()->Components.Add(QStringLiteral("edtSearch"));
        // The grid saver hangs off the main saver. It stores column properties, field groups and
        // the dataset's filter, but only for the grids named in its list. Those names must match
        // the SetName calls above.
        gridSaver = new TrDBGridsPropSave(this);
        gridSaver->SetPropSaveMain(saver);
        gridSaver->StoreColumnsProp = true;
        gridSaver->StoreFieldsGroup = true;
        gridSaver->StoreFilterSetting = true;
        gridSaver->Components.Add(QStringLiteral("rdbgrdResultsClass"));
        details = new TrGroupBox(this);
        details->SetName(QStringLiteral("grpMainAreaDetails"));
        details->SetParent(this);
        details->SetBounds(0, 340, 640, 80);
        // This saver keeps the group box's minimized state and OriginSize. The round trip checks
        // both after reopening.
        boxSaver = new TParioCompsPropSave(this);
        boxSaver->SetPropSaveMain(saver);
        boxSaver->Components.Add(QStringLiteral("grpMainAreaDetails"));
        // The handler logs the NAME column's width when OnCreate fires. On a reopening it sees
        // 177, which shows that the stored layout was read before this handler ran.
        OnCreate = [this, Log](TComponent*) {
            if (Log)
                for (int i = 0; i < grid->Columns()->Count(); ++i)
                    if (grid->Columns()->Items(i)->FieldName() == QLatin1String("NAME"))
                        *Log << QStringLiteral("create sees width %1").arg(grid->Columns()->Items(i)->Width());
        };
        // The handler changes the edit text during destruction. The reopened window shows "set in
        // destroy", so this handler runs before the save.
        OnDestroy = [this, Log](TComponent*) {
            edit->SetText(QStringLiteral("set in destroy"));
            if (Log)
                *Log << QStringLiteral("destroy");
        };
        // Construction finishes only after every component, list entry and handler exists. The
        // saver's read and OnCreate therefore see the complete window.
        AfterConstruction();
    }
    TPropSaveFile* file;
    TPropSaveMain* saver;
    TrDBGrid* grid;
    TEdit* edit;
    TrDBGridsPropSave* gridSaver;
    TrGroupBox* details;
    TParioCompsPropSave* boxSaver;
};

// Returns the columns' field names in their display order, or an empty list for a grid with no
// columns.
QStringList ColumnNames(TrDBGrid* G)
{
    QStringList out;
    for (int i = 0; i < G->Columns()->Count(); ++i)
        out << G->Columns()->Items(i)->FieldName();
    return out;
}

// Each test gets a 24-record table and an ini path inside a temporary directory. No file exists
// when a test starts.
class GridLayoutRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = MakeRunsTable(24);
        src = std::make_unique<TDataSource>();
        src->SetDataSet(data.get());
        fileName = dir.path() + QStringLiteral("/sorvex.ini");
    }
    QTemporaryDir dir;
    std::unique_ptr<TClientDataSet> data;
    std::unique_ptr<TDataSource> src;
    QString fileName;
};

}  // namespace

TEST_F(GridLayoutRoundTrip, ClosingAndReopeningRestoresTheLayout)
{
    QStringList log;
    {
        // The window lives only inside this block. Its destruction at the closing brace is what
        // saves the layout.
        TTestMainForm f(src.get(), fileName, &log);
        TDBGridColumns* cols = f.grid->Columns();
        ASSERT_EQ(cols->Count(), 6);
        // The default order is ID, NAME, CLUB, STATUS, RENTED, SECS. After SECS moves to index 0,
        // NAME sits at index 2 and CLUB at index 3, which is why the hidden column here is
        // Items(3). The reopened window is checked at Items(2) for width 177 and at Items(3) for
        // the hidden column.
        cols->Items(1)->SetWidth(177);          // NAME
        cols->Items(5)->SetIndex(0);            // SECS first
        cols->Items(3)->SetVisible(false);      // CLUB (after the move)
        f.grid->SetSortFieldName(QStringLiteral("NAME"));
        f.grid->SetSortDesc(true);
        f.grid->SetColumnWidth(cwNone);
        f.grid->FieldsGroups.Add(QStringLiteral("Runner=NAME;CLUB"));
        f.grid->OptionsEx2().Groups.Active = true;
        // This filter leaves 20 of the 24 records. The reopened dataset has the same count only if
        // the filter was stored.
        data->SetFilter(QStringLiteral("STATUS = '0'"));
        data->SetFiltered(true);
        f.SetBounds(120, 90, 640, 400);
        f.details->SetMinimized(true);
        f.details->OriginSize = 77;  // the height it opens to again
    }
    // The width seen on the first opening is a default, copied from the log's own last word. Only
    // the order, create and then destroy, is really checked.
    EXPECT_EQ(log, QStringList({QStringLiteral("create sees width %1").arg(log.value(0).section(' ', -1)), QStringLiteral("destroy")}));

    // A fresh dataset and window: everything comes from the file.
    data = MakeRunsTable(24);
    src->SetDataSet(data.get());
    log.clear();
    TTestMainForm f(src.get(), fileName, &log);
    EXPECT_EQ(ColumnNames(f.grid), QStringList({"SECS", "ID", "NAME", "CLUB", "STATUS", "RENTED"}));
    EXPECT_EQ(f.grid->Columns()->Items(2)->Width(), 177);
    EXPECT_FALSE(f.grid->Columns()->Items(3)->Visible());
    EXPECT_EQ(f.grid->SortFieldName(), QStringLiteral("NAME"));
    EXPECT_TRUE(f.grid->SortDesc());
    EXPECT_EQ(f.grid->FieldsGroups.Text(), QStringLiteral("Runner=NAME;CLUB\r\n"));
    EXPECT_TRUE(f.grid->OptionsEx2().Groups.Active);
    EXPECT_TRUE(data->Filtered());
    EXPECT_EQ(data->Filter(), QStringLiteral("STATUS = '0'"));
    EXPECT_EQ(data->RecordCount(), 20);
    // The window's create handler runs after the read: it sees the stored width.
    EXPECT_EQ(log.value(0), QStringLiteral("create sees width 177"));
    // The destroy handler ran before the save, so its change was kept.
    EXPECT_EQ(f.edit->Text(), QStringLiteral("set in destroy"));
    // The position was stored, so Left and Width come back as 120 and 640.
    EXPECT_TRUE(f.saver->WasFormPosSaved());
    EXPECT_EQ(f.Left(), 120);
    EXPECT_EQ(f.Width(), 640);

    EXPECT_TRUE(f.details->Minimized());
    EXPECT_EQ(f.details->OriginSize, 77);
    EXPECT_TRUE(f.file->SectionExists(QStringLiteral("formMain.grpMainAreaDetails")));

    // The program's section names.
    EXPECT_TRUE(f.file->SectionExists(QStringLiteral("formMain_XY")));
    EXPECT_TRUE(f.file->SectionExists(QStringLiteral("formMain.rdbgrdResultsClass")));
    // Columns are stored one section each, numbered by display index. With six columns the last
    // section is Column5.
    EXPECT_TRUE(f.file->SectionExists(QStringLiteral("formMain.rdbgrdResultsClass.Column5")));
    EXPECT_TRUE(f.file->SectionExists(QStringLiteral("formMain.rdbgrdResultsClass.FieldsGroup")));
    // Column3 is the hidden CLUB column; its section carries no ColWidth value.
    EXPECT_FALSE(f.file->ValueExists(QStringLiteral("formMain.rdbgrdResultsClass.Column3"), QStringLiteral("ColWidth")));
}

TEST_F(GridLayoutRoundTrip, NewColumnsKeepTheirPlaceAndDroppedColumnsAreForgotten)
{
    TPropSaveFile file(nullptr);
    file.DisableAll = true;  // a copy in memory only
    // Three columns are stored. GONE is not a field of the dataset, and ID carries width 55.
    file.SetContent(QStringLiteral(
        "[f.g]\r\nColCount=3\r\n"
        "[f.g.Column0]\r\nFieldName=SECS\r\n"
        "[f.g.Column1]\r\nFieldName=GONE\r\n"
        "[f.g.Column2]\r\nFieldName=ID\r\nColWidth=55\r\n"));
    TForm form(nullptr);
    form.SetName(QStringLiteral("f"));
    TPropSaveMain main(&form);
    main.SetPropSaveFile(&file);
    auto* grid = new TrDBGrid(&form);
    grid->SetName(QStringLiteral("g"));
    grid->SetParent(&form);
    grid->SetDataSource(src.get());
    TDBGridsPropSave saver(&form);
    saver.SetPropSaveMain(&main);
    // The read merges the stored list with the grid's own columns, under the section prefix "f.g".
    saver.ReadSaveProps(psaRead, &file, grid, QStringLiteral("f.g"));
    // NAME..RENTED are unknown to the file and stay behind the stored SECS.
    EXPECT_EQ(ColumnNames(grid).first(), QStringLiteral("SECS"));
    // ID is looked up by name because its position depends on the merge.
    EXPECT_EQ(grid->Columns()->Items(ColumnNames(grid).indexOf(QStringLiteral("ID")))->Width(), 55);
    // The entry for the dropped GONE column is removed from the file during the read.
    EXPECT_FALSE(file.SectionExists(QStringLiteral("f.g.Column1")));
    main.SetPropSaveFile(nullptr);
}

// Calling code stores and reads single columns and the stored column list
// through the saver's own members.
TEST_F(GridLayoutRoundTrip, SingleColumnsThroughTheSaversMembers)
{
    TPropSaveFile file(nullptr);
    file.DisableAll = true;
    TForm form(nullptr);
    auto* grid = new TrDBGrid(&form);
    grid->SetParent(&form);
    grid->SetDataSource(src.get());
    TDBGridsPropSave saver(&form);
    // Items(1) is NAME in the default column order.
    TColumn* name = grid->Columns()->Items(1);
    name->SetWidth(133);
    saver.SaveDBColumn(&file, QStringLiteral("g"), 0, name, true);
    // ReadDBColumnList counts columns from ColCount, set here to one. It returns 1 and fills
    // SavedDBColumnFieldList with NAME.
    file.WriteInteger(QStringLiteral("g"), QStringLiteral("ColCount"), 1);
    // The width is changed to 40 so that the read must restore the saved 133.
    name->SetWidth(40);
    saver.ReadDBColumn(&file, QStringLiteral("g"), 0, name);
    EXPECT_EQ(name->Width(), 133);
    EXPECT_EQ(saver.ReadDBColumnList(&file, QStringLiteral("g")), 1);
    EXPECT_EQ(saver.SavedDBColumnFieldList.ToQStringList(), QStringList{QStringLiteral("NAME")});
}

TEST_F(GridLayoutRoundTrip, ConfigurationErrorsOfTheComponentList)
{
    TForm form(nullptr);
    form.SetName(QStringLiteral("f"));
    TPropSaveFile file(&form);
    file.SetContent(QString());
    TPropSaveMain main(&form);
    main.SetPropSaveFile(&file);
    auto* panel = new TGroupBox(&form);
    panel->SetName(QStringLiteral("pnl"));
    auto* e = new TEdit(&form);
    e->SetName(QStringLiteral("edt"));
    e->SetParent(panel);
    e->SetText(QStringLiteral("hello"));
    // A name that matches no component makes the save throw.
    main.StdCtrl()->Components.Add(QStringLiteral("missing"));
    EXPECT_THROW(main.SaveProperties(), Exception);
    main.StdCtrl()->Components.Clear();
    // Naming the group box itself also throws. The "pnl.*" form below takes the controls inside it
    // instead.
    main.StdCtrl()->Components.Add(QStringLiteral("pnl"));
    EXPECT_THROW(main.SaveProperties(), Exception);
    main.StdCtrl()->Components.Clear();
    // The wildcard stores the edit box under "f.edt", a section keyed by the form and the
    // control's own name, not by the panel.
    main.StdCtrl()->Components.Add(QStringLiteral("pnl.*"));
    main.SaveProperties();
    EXPECT_EQ(file.ReadString(QStringLiteral("f.edt"), QStringLiteral("Text"), QString()), QStringLiteral("hello"));
    // With the edit box in DisableComponents, the next save leaves no "f.edt" section. The section
    // written by the earlier save is therefore not kept.
    main.StdCtrl()->DisableComponents.push_back(e);
    main.SaveProperties();
    EXPECT_FALSE(file.SectionExists(QStringLiteral("f.edt")));
    // From here the file is kept in memory only while the locals go out of scope.
    file.DisableAll = true;
}

TEST_F(GridLayoutRoundTrip, ReadingKeepsGroupsTogetherAndTitleColoursOnlyWhenTheirOwn)
{
    TPropSaveFile file(nullptr);
    file.DisableAll = true;  // a copy in memory only
    // Stored before NAME and CLUB formed a group: SECS between them.
    file.SetContent(QStringLiteral("[f.g]\r\nColCount=3\r\n[f.g.Column0]\r\nFieldName=NAME\r\n"
                                   "[f.g.Column1]\r\nFieldName=SECS\r\n[f.g.Column2]\r\nFieldName=CLUB\r\n"));
    TForm form(nullptr);
    form.SetName(QStringLiteral("f"));
    auto* grid = new TrDBGrid(&form);
    grid->SetName(QStringLiteral("g"));
    grid->SetParent(&form);
    // The columns are added explicitly, so SECS is last and NAME and CLUB are adjacent.
    for (const char* n : {"ID", "NAME", "CLUB", "STATUS", "RENTED", "SECS"})
        grid->Columns()->Add()->SetFieldName(QLatin1String(n));
    grid->SetDataSource(src.get());
    // The field groups list NAME and CLUB together. The stored order, with SECS between them,
    // conflicts with this grouping.
    grid->SetFieldsGroupsText(QStringLiteral("[1::Juoksija::Red::Red::<<NAME>>::0]\r\nNAME=M\r\nCLUB=0\r\n"));
    grid->OptionsEx2().Groups.Active = true;
    TrDBGridsPropSave saver(&form);  // groups are not among what it stores
    saver.StoreColumnsProp = true;
    // The read keeps the group's members adjacent. CLUB lands right after NAME even though SECS
    // stood between them in the file.
    saver.ReadSaveProps(psaRead, &file, grid, QStringLiteral("f.g"));
    const QStringList order = ColumnNames(grid);
    EXPECT_EQ(order.indexOf(QStringLiteral("CLUB")), order.indexOf(QStringLiteral("NAME")) + 1) << order.join(' ').toStdString();

    // A title given the colour it shows anyway stores nothing; another colour is stored.
    grid->Columns()->Items(0)->Title()->SetColor(grid->FixedColor());
    grid->Columns()->Items(1)->Title()->SetColor(clYellow);
    saver.ReadSaveProps(psaSave, &file, grid, QStringLiteral("f.g"));
    EXPECT_FALSE(file.ValueExists(QStringLiteral("f.g.Column0"), QStringLiteral("ColTitleColor")));
    // A different colour is stored as the colour's integer value.
    EXPECT_EQ(file.ReadInteger(QStringLiteral("f.g.Column1"), QStringLiteral("ColTitleColor"), 0), int(clYellow));
}
