// Every saver through a real property file on disk: a window's controls are
// changed, saved and written; a fresh window of the same make reads the file
// and shows the same values. The standard controls (all twelve classes),
// string grids, data grids with their fonts, gradient and drawing style,
// datasets, the library's own controls, and an old check-in grid key.

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rGroupBox.h"
#include "components/base/rImageZoom.h"
#include "components/base/rMemoEx.h"
#include "components/framed/FcDBRGrp.h"
#include "components/framed/FcRadGrp.h"
#include "components/grid/TGridsPropSave.h"
#include "components/grid/TParioCompsPropSave.h"
#include "components/grid/TrDBGridsPropSave.h"
#include "components/grid/rDBGrid.h"
#include "platform/database/DataSource.h"
#include "platform/database/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBListControls.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/Menus.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabControl.h"
#include "tests/rdbgrid/RDBGridFixture.h"
#include "tests/support/OnXDisplay.h"

#include <QFile>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

namespace {

template <typename T>
T* Put(TForm* F, const char* Name)
{
    auto* c = new T(F);
    c->SetName(QLatin1String(Name));
    if constexpr (std::is_base_of_v<TControl, T>)
        c->SetParent(F);
    return c;
}

// A window with a coordinator on a property file; Build places its controls
// and savers (bound to the coordinator).
class TSaverForm : public TForm {
public:
    TSaverForm(const QString& FileName, const std::function<void(TSaverForm&)>& Build) : TForm(nullptr)
    {
        SetName(QStringLiteral("formTest"));
        file = new TPropSaveFile(this);
        file->SetFileName(FileName);
        main = new TPropSaveMain(this);
        main->PropSaveEvents = pseNone;
        main->FormSavePos = false;
        main->SetPropSaveFile(file);
        Build(*this);
        AfterConstruction();
    }
    void Save()
    {
        main->SaveProperties();
        ASSERT_TRUE(file->SaveFile());
    }
    void Read() { main->ReadProperties(); }
    template <typename S>
    S* Saver(const QStringList& Names)
    {
        auto* s = new S(this);
        s->SetPropSaveMain(main);
        for (const QString& n : Names)
            s->Components.Add(n);
        return s;
    }
    TPropSaveFile* file;
    TPropSaveMain* main;
};

class SaverRoundTrip : public ::testing::Test {
protected:
    QString FileName() const { return dir.path() + QStringLiteral("/test.ini"); }
    QString FileText() const
    {
        QFile f(FileName());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir dir;
};

struct StdControls {
    TMemo* memo;
    TListBox* list;
    TCheckListBox* checks;
    TComboBox* combo;
    TComboBox* comboNoStore;
    TColorBox* colors;
    TCheckBox* check;
    TRadioGroup* group;
    TRadioButton* radio;
    TEdit* edit;
    TMenuItem* menu;
    TTabControl* tabs;
    TPageControl* pages;
    TDateTimePicker* date;
};

StdControls BuildStd(TSaverForm& F)
{
    StdControls c{};
    c.memo = Put<TMemo>(&F, "memNotes");
    c.list = Put<TListBox>(&F, "lbClubs");
    c.list->SetItems({QStringLiteral("Rasti"), QStringLiteral("Kiito"), QStringLiteral("Suunta")});
    c.list->SetMultiSelect(true);
    c.checks = Put<TCheckListBox>(&F, "clbColumns");
    c.checks->SetItems({QStringLiteral("NIMI"), QStringLiteral("SEURA"), QStringLiteral("AIKA")});
    c.combo = Put<TComboBox>(&F, "cbCourse");
    c.comboNoStore = Put<TComboBox>(&F, "cbAction_nostore");
    c.comboNoStore->SetStyle(csDropDownList);
    c.comboNoStore->SetItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    c.colors = Put<TColorBox>(&F, "cbColor");
    c.check = Put<TCheckBox>(&F, "chPrint");
    c.group = Put<TRadioGroup>(&F, "rgSide");
    c.group->SetItems({QStringLiteral("Vasen"), QStringLiteral("Oikea"), QStringLiteral("Keski")});
    c.radio = Put<TRadioButton>(&F, "rbAll");
    c.edit = Put<TEdit>(&F, "edtSearch");
    c.menu = Put<TMenuItem>(&F, "miShowHidden");
    c.tabs = Put<TTabControl>(&F, "tcDays");
    c.tabs->SetTabs({QStringLiteral("Ma"), QStringLiteral("Ti"), QStringLiteral("Ke")});
    c.pages = Put<TPageControl>(&F, "pcMain");
    for (int i = 0; i < 3; ++i) {
        auto* sheet = new TTabSheet(&F);
        sheet->SetPageControl(c.pages);
    }
    c.date = Put<TDateTimePicker>(&F, "dtpDay");
    c.date->SetShowCheckbox(true);
    F.main->StdCtrl()->Components.Assign(QStringList{QStringLiteral("memNotes"), QStringLiteral("lbClubs"),
                                                     QStringLiteral("clbColumns"), QStringLiteral("cbCourse"),
                                                     QStringLiteral("cbAction_nostore"), QStringLiteral("cbColor"),
                                                     QStringLiteral("chPrint"), QStringLiteral("rgSide"),
                                                     QStringLiteral("rbAll"), QStringLiteral("edtSearch"),
                                                     QStringLiteral("miShowHidden"), QStringLiteral("tcDays"),
                                                     QStringLiteral("pcMain"), QStringLiteral("dtpDay")});
    return c;
}

}  // namespace

TEST_F(SaverRoundTrip, EveryStandardControlClassComesBack)
{
    const TDateTime day = EncodeDate(2026, 6, 14) + 0.75;
    {
        StdControls c;
        TSaverForm f(FileName(), [&c](TSaverForm& F) { c = BuildStd(F); });
        c.memo->SetText(QStringLiteral("rivi 1\r\nrivi 2"));
        c.list->SetSelected(0, true);
        c.list->SetSelected(2, true);
        c.checks->SetChecked(1, true);
        c.checks->SetItemIndex(2);
        c.combo->SetItems({QStringLiteral("A-rata"), QStringLiteral("B-rata")});
        c.combo->SetText(QStringLiteral("B-rata"));
        c.comboNoStore->SetItemIndex(2);
        c.colors->SetSelected(clRed);
        c.check->SetState(cbGrayed);
        c.group->SetItemIndex(2);
        c.radio->SetChecked(true);
        c.edit->SetText(QStringLiteral("Virtanen\tVille"));
        c.menu->SetChecked(true);
        c.tabs->SetTabIndex(2);
        c.pages->SetActivePageIndex(1);
        c.date->SetDate(day);
        c.date->SetChecked(false);
        f.Save();
    }
    const QString text = FileText();
    EXPECT_TRUE(text.contains(QStringLiteral("[formTest.lbClubs]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Selected2=1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Checked1=1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Virtanen_#9_Ville")));
    EXPECT_FALSE(text.contains(QStringLiteral("[formTest.cbAction_nostore]\r\nItemsCount"))) << "a _nostore box keeps its items";

    StdControls c;
    TSaverForm f(FileName(), [&c](TSaverForm& F) { c = BuildStd(F); });
    f.Read();
    EXPECT_EQ(c.memo->Text(), QStringLiteral("rivi 1\r\nrivi 2"));
    EXPECT_TRUE(c.list->Selected(0));
    EXPECT_FALSE(c.list->Selected(1));
    EXPECT_TRUE(c.list->Selected(2));
    EXPECT_TRUE(c.checks->Checked(1));
    EXPECT_FALSE(c.checks->Checked(0));
    EXPECT_EQ(c.checks->ItemIndex(), 2);
    EXPECT_EQ(c.combo->Items(), (QStringList{QStringLiteral("A-rata"), QStringLiteral("B-rata")}));
    EXPECT_EQ(c.combo->Text(), QStringLiteral("B-rata"));
    EXPECT_EQ(c.comboNoStore->ItemIndex(), 2);
    EXPECT_EQ(c.colors->Selected(), clRed);
    EXPECT_EQ(c.check->State(), cbGrayed);
    EXPECT_EQ(c.group->ItemIndex(), 2);
    EXPECT_TRUE(c.radio->Checked());
    EXPECT_EQ(c.edit->Text(), QStringLiteral("Virtanen\tVille"));
    EXPECT_TRUE(c.menu->Checked());
    EXPECT_EQ(c.tabs->TabIndex(), 2);
    EXPECT_EQ(c.pages->ActivePageIndex(), 1);
    EXPECT_DOUBLE_EQ(c.date->Date(), EncodeDate(2026, 6, 14)) << "the date part only";
    EXPECT_FALSE(c.date->Checked());

    // Deleting removes every key the savers wrote.
    f.main->DeleteProperties();
    for (const char* s : {"formTest.lbClubs", "formTest.clbColumns", "formTest.rgSide", "formTest.dtpDay", "formTest.pcMain"})
        EXPECT_TRUE(f.file->IniFile()->SectionLines(QLatin1String(s)).isEmpty()) << s;
}

// A memo is stored as the lines it holds: an empty memo has no line, and a
// text ending in a line break has no empty line after its last one.
// The framed radio group is a group box, not a radio group: listing one among
// the standard controls is a configuration error, and nothing of it is stored.
TEST_F(SaverRoundTrip, AFramedRadioGroupListedAmongStandardControlsIsAnError)
{
    for (const char* kind : {"TFcRadioGroup", "TFcDBRadioGroup"}) {
        SCOPED_TRACE(kind);
        TSaverForm f(FileName(), [kind](TSaverForm& F) {
            TFcCustomRadioGroup* g = QLatin1String(kind) == QLatin1String("TFcRadioGroup")
                                         ? static_cast<TFcCustomRadioGroup*>(Put<TFcRadioGroup>(&F, "rgMode"))
                                         : Put<TFcDBRadioGroup>(&F, "rgMode");
            g->SetItems({QStringLiteral("Maali"), QStringLiteral("Lähtö")});
            g->SetItemIndex(1);
            F.main->StdCtrl()->Components.Assign(QStringList{QStringLiteral("rgMode")});
        });
        try {
            f.main->SaveProperties();
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("CustomPropSave: cannot save component \"rgMode\"."));
        }
        EXPECT_FALSE(f.file->ValueExists(QStringLiteral("formTest.rgMode"), QStringLiteral("ItemIndex")));
    }
}

TEST_F(SaverRoundTrip, AMemoIsStoredAsTheLinesItHolds)
{
    struct Case {
        const char* name;
        QString text;
        QStringList items;
        QString readBack;
    };
    const Case cases[] = {
        {"empty", QString(), {}, QString()},
        {"trailing line break", QStringLiteral("rivi 1\r\nrivi 2\r\n"), {QStringLiteral("rivi 1"), QStringLiteral("rivi 2")},
         QStringLiteral("rivi 1\r\nrivi 2")},
        {"one line break only", QStringLiteral("\r\n"), {QString()}, QString()},
        {"empty line inside", QStringLiteral("a\r\n\r\nb"), {QStringLiteral("a"), QString(), QStringLiteral("b")},
         QStringLiteral("a\r\n\r\nb")},
    };
    const QString section = QStringLiteral("formTest.memNotes");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QFile::remove(FileName());
        {
            StdControls c;
            TSaverForm f(FileName(), [&c](TSaverForm& F) { c = BuildStd(F); });
            c.memo->SetText(k.text);
            f.Save();
        }
        StdControls c;
        TSaverForm f(FileName(), [&c](TSaverForm& F) { c = BuildStd(F); });
        EXPECT_EQ(f.file->ReadInteger(section, QStringLiteral("ItemsCount"), -1), k.items.size()) << FileText().toStdString();
        for (int i = 0; i < k.items.size(); ++i)
            EXPECT_EQ(f.file->ReadString(section, QStringLiteral("Item%1").arg(i), QStringLiteral("-")), k.items[i]);
        EXPECT_FALSE(f.file->ValueExists(section, QStringLiteral("Item%1").arg(k.items.size())));
        c.memo->SetText(QStringLiteral("ennen"));
        f.Read();
        EXPECT_EQ(c.memo->Text(), k.readBack);
    }
}

TEST_F(SaverRoundTrip, StringGridCountsMetricsCellsAndLook)
{
    auto build = [](TSaverForm& F) {
        auto* sg = Put<TStringGrid>(&F, "sgSorts");
        sg->SetColCount(2);
        sg->SetRowCount(3);
        F.Saver<TGridsPropSave>({QStringLiteral("sgSorts")});
    };
    {
        TSaverForm f(FileName(), build);
        auto* sg = static_cast<TStringGrid*>(f.FindComponent(QStringLiteral("sgSorts")));
        sg->SetCells(0, 1, QStringLiteral("Nimen mukaan"));
        sg->SetCells(1, 2, QStringLiteral("NAME;CLUB"));
        sg->SetColWidths(1, 222);
        sg->SetRowHeights(2, 33);
        sg->GradientStartColor = 0x112233;
        sg->GradientEndColor = 0x445566;
        sg->SetDrawingStyle(grids::gdsGradient);
        f.Save();
    }
    TGridsPropSave* saver = nullptr;
    TSaverForm f(FileName(), [&saver](TSaverForm& F) {
        auto* sg = Put<TStringGrid>(&F, "sgSorts");
        sg->SetColCount(3);  // a third column the file does not know
        sg->SetRowCount(3);
        sg->SetCells(2, 0, QStringLiteral("oma"));
        saver = F.Saver<TGridsPropSave>({QStringLiteral("sgSorts")});
    });
    auto* sg = static_cast<TStringGrid*>(f.FindComponent(QStringLiteral("sgSorts")));
    saver->StoreRowColCount = false;
    f.Read();
    EXPECT_EQ(sg->ColCount(), 3);
    EXPECT_EQ(sg->Cells(2, 0), QStringLiteral("oma")) << "a column without stored cells keeps its own";
    saver->StoreRowColCount = true;
    f.Read();
    EXPECT_EQ(sg->ColCount(), 2) << "the stored counts come first";
    EXPECT_EQ(sg->Cells(0, 1), QStringLiteral("Nimen mukaan"));
    EXPECT_EQ(sg->Cells(1, 2), QStringLiteral("NAME;CLUB"));
    EXPECT_EQ(sg->ColWidths(1), 222);
    EXPECT_EQ(sg->RowHeights(2), 33);
    EXPECT_EQ(sg->GradientStartColor, TColor(0x112233));
    EXPECT_EQ(sg->GradientEndColor, TColor(0x445566));
    EXPECT_EQ(sg->DrawingStyle(), grids::gdsGradient);
}

TEST_F(SaverRoundTrip, DataGridFontsLookFormatsAndTheDataset)
{
    auto data = MakeRunsTable(5);
    TDataSource src;
    src.SetDataSet(data.get());
    auto build = [&src, &data](TSaverForm& F) {
        auto* g = Put<TrDBGrid>(&F, "rdbgrdResultsClass");
        g->SetDataSource(&src);
        auto* s = F.Saver<TrDBGridsPropSave>({QStringLiteral("rdbgrdResultsClass")});
        s->StoreColumnsProp = true;
        data->SetName(QStringLiteral("cdsRuns"));
        auto* d = F.Saver<TDBGridsPropSave>({});
        d->SetName(QStringLiteral("dsSaver"));
        d->StoreColumnsProp = true;
    };
    TField* secs = data->FieldByName(QStringLiteral("SECS"));
    {
        TSaverForm f(FileName(), build);
        auto* g = static_cast<TrDBGrid*>(f.FindComponent(QStringLiteral("rdbgrdResultsClass")));
        TFont font = *g->Font();
        font.SetName(QStringLiteral("DejaVu Serif"));
        font.SetSize(13);
        g->Font()->Assign(font);
        TFont title = *g->TitleFont();
        title.SetSize(17);
        title.SetStyle(fsBold);
        g->SetTitleFont(title);
        g->GradientStartColor = 0x00AA00;
        g->GradientEndColor = 0x0000AA;
        g->SetDrawingStyle(grids::gdsGradient);
        static_cast<TNumericField*>(secs)->SetDisplayFormat(QStringLiteral("0.0"));
        secs->SetDisplayWidth(12);
        // The dataset saver takes the field order and labels.
        auto* d = static_cast<TDBGridsPropSave*>(f.FindComponent(QStringLiteral("dsSaver")));
        data->FieldByName(QStringLiteral("CLUB"))->SetDisplayLabel(QStringLiteral("Seura"));
        d->SaveDataSet(f.file, QStringLiteral("formTest.cdsRuns"), data.get());
        f.Save();
    }
    const QString text = FileText();
    EXPECT_TRUE(text.contains(QStringLiteral("[formTest.rdbgrdResultsClass.Title]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ColorStartGradient=43520")));
    EXPECT_TRUE(text.contains(QStringLiteral("DrawingStyle=2")));
    EXPECT_TRUE(text.contains(QStringLiteral("FieldFormat=0.0")));
    EXPECT_TRUE(text.contains(QStringLiteral("[formTest.cdsRuns.Field5]")));

    secs->SetDisplayFormat(QString());
    secs->SetDisplayWidth(4);
    data->FieldByName(QStringLiteral("CLUB"))->SetDisplayLabel(QStringLiteral("CLUB"));
    TSaverForm f(FileName(), build);
    auto* g = static_cast<TrDBGrid*>(f.FindComponent(QStringLiteral("rdbgrdResultsClass")));
    f.Read();
    EXPECT_EQ(g->Font()->Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(g->Font()->Size(), 13);
    EXPECT_EQ(g->TitleFont()->Size(), 17);
    EXPECT_TRUE(g->TitleFont()->Style() & fsBold);
    EXPECT_EQ(g->GradientStartColor, TColor(0x00AA00));
    EXPECT_EQ(g->GradientEndColor, TColor(0x0000AA));
    EXPECT_EQ(g->DrawingStyle(), grids::gdsGradient);
    EXPECT_EQ(secs->DisplayFormat(), QStringLiteral("0.0"));
    EXPECT_EQ(secs->DisplayWidth(), 12);
    auto* d = static_cast<TDBGridsPropSave*>(f.FindComponent(QStringLiteral("dsSaver")));
    d->ReadDataSet(f.file, QStringLiteral("formTest.cdsRuns"), data.get());
    EXPECT_EQ(data->FieldByName(QStringLiteral("CLUB"))->DisplayLabel(), QStringLiteral("Seura"));
    // An emptied field format is stored as empty and read back so.
    secs->SetDisplayFormat(QString());
    d->SaveDataSet(f.file, QStringLiteral("formTest.cdsRuns"), data.get());
    static_cast<TNumericField*>(secs)->SetDisplayFormat(QStringLiteral("0.00"));
    d->ReadDataSet(f.file, QStringLiteral("formTest.cdsRuns"), data.get());
    EXPECT_EQ(secs->DisplayFormat(), QString());

    // A field the program now sizes itself keeps its designed width and format.
    ParioCompConfig.PropSaveCfg.FieldList_UseNewWidth = QStringLiteral("name; secs");
    secs->SetDisplayFormat(QString());
    secs->SetDisplayWidth(4);
    f.Read();
    EXPECT_EQ(secs->DisplayFormat(), QString());
    EXPECT_EQ(secs->DisplayWidth(), 4);
    ParioCompConfig.PropSaveCfg.FieldList_UseNewWidth.clear();

    // With a global look the grid-wide appearance is neither stored nor read.
    ParioCompConfig.PropSaveCfg.Grids_UseGlobalSetting = true;
    g->SetDrawingStyle(grids::gdsClassic);
    g->SetColorOddRow(clYellow);
    g->OptionsEx2().Appearance.DrawColoredRow = true;
    f.Read();
    EXPECT_EQ(g->DrawingStyle(), grids::gdsClassic);
    EXPECT_EQ(g->ColorOddRow(), TColor(clYellow));
    EXPECT_TRUE(g->OptionsEx2().Appearance.DrawColoredRow);
    const QString gridKey = QStringLiteral("formTest.rdbgrdResultsClass");
    f.file->EraseSection(gridKey);
    f.main->SaveProperties();
    EXPECT_TRUE(f.file->ValueExists(gridKey, QStringLiteral("SortDesc")));
    for (const char* key : {"LookStyle", "DrawingStyle", "DrawColored", "ColorOddRow", "ColorActiveRow", "ActiveRowGradient",
                            "FontColorFiltered"})
        EXPECT_FALSE(f.file->ValueExists(gridKey, QLatin1String(key))) << key;
    ParioCompConfig.PropSaveCfg.Grids_UseGlobalSetting = false;

    // A dataset whose fields changed drops every stored field section.
    f.file->WriteInteger(QStringLiteral("formTest.cdsRuns"), QStringLiteral("FieldCount"), 9);
    d->ReadDataSet(f.file, QStringLiteral("formTest.cdsRuns"), data.get());
    EXPECT_FALSE(f.file->SectionExists(QStringLiteral("formTest.cdsRuns.Field0")));
}

TEST_F(SaverRoundTrip, LibraryControlsAndTheirFonts)
{
    auto build = [](TSaverForm& F) {
        auto* box = Put<TrGroupBox>(&F, "grpMainAreaDetails");
        box->SetBounds(0, 0, 300, 200);
        Put<TrImageZoom>(&F, "imgCard");
        Put<TrMemoEx>(&F, "memParent");
        Put<TrMemoEx>(&F, "memOwn");
        F.Saver<TParioCompsPropSave>({QStringLiteral("grpMainAreaDetails"), QStringLiteral("imgCard"),
                                      QStringLiteral("memParent"), QStringLiteral("memOwn")});
    };
    {
        TSaverForm f(FileName(), build);
        static_cast<TrGroupBox*>(f.FindComponent(QStringLiteral("grpMainAreaDetails")))->SetMinimized(true);
        auto* zoom = static_cast<TrImageZoom*>(f.FindComponent(QStringLiteral("imgCard")));
        zoom->SetAutoFit(false);
        zoom->SetZoom(150);
        auto* own = static_cast<TrMemoEx*>(f.FindComponent(QStringLiteral("memOwn")));
        TFont font = *own->Font();
        font.SetSize(15);
        own->SetFont(font);
        f.Save();
    }
    const QString text = FileText();
    EXPECT_FALSE(text.contains(QStringLiteral("[formTest.memParent]\r\nFont"))) << "a memo on its parent's font stores none";
    TSaverForm f(FileName(), build);
    f.Read();
    EXPECT_TRUE(static_cast<TrGroupBox*>(f.FindComponent(QStringLiteral("grpMainAreaDetails")))->Minimized());
    auto* zoom = static_cast<TrImageZoom*>(f.FindComponent(QStringLiteral("imgCard")));
    EXPECT_EQ(zoom->Zoom(), 150);
    EXPECT_FALSE(zoom->AutoFit());
    EXPECT_EQ(static_cast<TrMemoEx*>(f.FindComponent(QStringLiteral("memOwn")))->Font()->Size(), 15);
}

TEST_F(SaverRoundTrip, AGridStoredUnderItsOldKeyMovesOnce)
{
    TPropSaveFile file(nullptr);
    file.DisableAll = true;  // a copy in memory only
    file.SetContent(QStringLiteral("[rdbgrdWebEntries]\nColCount=1\n[rdbgrdWebEntries.Column0]\nFieldName=NIMI\nColWidth=177\n"
                                   "[rdbgrdWebEntriesOther]\nX=1\n"));
    const QString key = QStringLiteral("formResultsClassForest.rdbgrdWebEntries");
    ASSERT_TRUE(file.MoveSections(QStringLiteral("rdbgrdWebEntries"), key));
    EXPECT_EQ(file.ReadInteger(key + QStringLiteral(".Column0"), QStringLiteral("ColWidth"), 0), 177);
    EXPECT_FALSE(file.SectionExists(QStringLiteral("rdbgrdWebEntries")));
    EXPECT_TRUE(file.SectionExists(QStringLiteral("rdbgrdWebEntriesOther"))) << "only the grid's own sections move";
    file.WriteInteger(QStringLiteral("rdbgrdWebEntries"), QStringLiteral("ColCount"), 5);
    EXPECT_FALSE(file.MoveSections(QStringLiteral("rdbgrdWebEntries"), key)) << "the new key wins once it exists";
    EXPECT_EQ(file.ReadInteger(key, QStringLiteral("ColCount"), 0), 1);
}

TEST_F(SaverRoundTrip, DataAwareComboAndListBoxesKeepTheirItems)
{
    auto data = MakeRunsTable(3);
    TDataSource src;
    src.SetDataSet(data.get());
    data->First();
    const QString club = data->FieldByName(QStringLiteral("CLUB"))->Text();
    auto build = [&src](TSaverForm& F) {
        auto* combo = Put<TDBComboBox>(&F, "dbcbClub");
        combo->SetStyle(csDropDownList);
        combo->SetDataSource(&src);
        combo->SetDataField(QStringLiteral("CLUB"));
        auto* list = Put<TDBListBox>(&F, "dblbClub");
        list->SetDataSource(&src);
        list->SetDataField(QStringLiteral("CLUB"));
        F.Saver<TDBGridsPropSave>({QStringLiteral("dbcbClub"), QStringLiteral("dblbClub")});
    };
    const QStringList items{QStringLiteral("Rasti"), club, QStringLiteral("Kiito")};
    {
        TSaverForm f(FileName(), build);
        static_cast<TDBComboBox*>(f.FindComponent(QStringLiteral("dbcbClub")))->SetItems(items);
        static_cast<TDBListBox*>(f.FindComponent(QStringLiteral("dblbClub")))->SetItems(items);
        f.Save();
    }
    EXPECT_TRUE(FileText().contains(QStringLiteral("[formTest.dbcbClub]"))) << FileText().toStdString();
    TSaverForm f(FileName(), build);
    auto* combo = static_cast<TDBComboBox*>(f.FindComponent(QStringLiteral("dbcbClub")));
    auto* list = static_cast<TDBListBox*>(f.FindComponent(QStringLiteral("dblbClub")));
    ASSERT_TRUE(combo->Items().isEmpty());
    f.Read();
    EXPECT_EQ(combo->Items(), items);
    EXPECT_EQ(list->Items(), items);
    EXPECT_EQ(combo->ItemIndex(), 1) << "the drop-down list shows its field's value among the read items";
    EXPECT_EQ(list->ItemIndex(), 1);
    // Clicking another item writes it to the field.
    list->SetBounds(0, 0, 120, 80);
    const TRect r = list->ItemRect(2);
    QTest::mouseClick(list->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(r.Left + 4, r.Top + 3));
    EXPECT_EQ(list->ItemIndex(), 2);
    list->DataLink()->UpdateRecord();
    data->Post();
    EXPECT_EQ(data->FieldByName(QStringLiteral("CLUB"))->Text(), QStringLiteral("Kiito"));
    // Deleting erases the section.
    f.main->DeleteProperties();
    EXPECT_FALSE(f.file->SectionExists(QStringLiteral("formTest.dbcbClub")));
}

// A saved place is brought inside the limit (the screen): beyond the right or
// bottom edge it moves back whole; left of or above the limit only that side
// is brought in, so the place is cut there; it keeps the least size.
TEST(PositionLimit, APlaceOutsideIsBroughtInside)
{
    TPositionPropSave pos(nullptr);
    pos.LimitRect = TRect(0, 0, 1600, 1000);
    const struct {
        TRect Saved, Read;
    } cases[] = {
        {TRect(100, 50, 900, 650), TRect(100, 50, 900, 650)},          // inside: as it was
        {TRect(-50, 10, 500, 400), TRect(0, 10, 500, 400)},            // partly left of the screen: cut
        {TRect(20, -30, 600, 470), TRect(20, 0, 600, 470)},            // partly above it: cut
        {TRect(-50, -30, 500, 470), TRect(0, 0, 500, 470)},            // both
        {TRect(1400, 900, 1900, 1300), TRect(1100, 600, 1600, 1000)},  // beyond right and bottom: moved
        {TRect(-100, 0, 1800, 900), TRect(0, 0, 1600, 900)},           // wider than the screen
        {TRect(-900, -700, -400, -300), TRect(0, 0, 30, 30)},          // wholly left of and above: the least size
        {TRect(300, 200, 310, 205), TRect(300, 200, 330, 230)},        // too small: the least size
    };
    for (const auto& c : cases) {
        const TRect r = pos.CheckLimit(c.Saved);
        EXPECT_EQ(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top),
                  QRect(c.Read.Left, c.Read.Top, c.Read.Right - c.Read.Left, c.Read.Bottom - c.Read.Top))
            << c.Saved.Left << "," << c.Saved.Top;
    }
    // The least size is the limit rectangle's own; the limit need not start at 0.
    EXPECT_EQ(pos.LimitRect.MinWidthHeight, 30);
    pos.LimitRect.MinWidthHeight = 120;
    EXPECT_EQ(pos.CheckLimit(TRect(300, 200, 310, 205)), TRect(300, 200, 420, 320));
    pos.LimitRect = TRect(-1280, 100, 1600, 1000);
    EXPECT_EQ(pos.CheckLimit(TRect(-1500, 50, -600, 500)), TRect(-1280, 100, -600, 500));
}

namespace {

// A window whose coordinator reads its place when shown and stores it when
// hidden, on the given property file; the screen does not limit the place
// unless asked.
struct TPlacedForm {
    explicit TPlacedForm(const QString& FileName, TFormBorderStyle Border = bsSizeable, TPropSaveEvents Events = pseFormShowHide,
                         bool LimitToScreen = false)
    {
        form.SetName(QStringLiteral("formPlace"));
        form.SetBorderStyle(Border);
        file = new TPropSaveFile(&form);
        file->SetFileName(FileName);
        main = new TPropSaveMain(&form);
        main->PropSaveEvents = Events;
        main->FormLimitToScreen = LimitToScreen;
        main->SetPropSaveFile(file);
        main->OnReadProperties = [this](TPropSaveFile*, const QString&) { ++reads; };
        form.AfterConstruction();
    }
    TRect Place() const { return form.BoundsRect(); }
    TForm form{nullptr};
    TPropSaveFile* file;
    TPropSaveMain* main;
    int reads = 0;
};

}  // namespace

// A window saved maximised keeps the normal place stored before and shows it
// maximised at its first activation; a dialog takes only its position back,
// keeping its designed size; a window shown twice without being hidden reads
// its place once.
TEST_F(SaverRoundTrip, AWindowsPlaceMaximisedAsADialogAndShownTwice)
{
    {
        TPlacedForm f(FileName());
        f.form.SetBounds(100, 80, 500, 400);
        f.main->SaveProperties();
        f.form.SetWindowState(wsMaximized);
        f.main->SaveProperties();
        ASSERT_TRUE(f.file->SaveFile());
    }
    {
        TPlacedForm f(FileName());
        f.form.SetBounds(0, 0, 300, 200);
        f.main->ReadProperties();
        EXPECT_EQ(f.Place(), TRect(100, 80, 600, 480)) << "the normal place stored before";
        EXPECT_EQ(f.form.WindowState(), wsNormal);
        ASSERT_TRUE(f.form.OnActivate);
        f.form.OnActivate(&f.form);
        EXPECT_EQ(f.form.WindowState(), wsMaximized) << "maximised at the first activation";
    }
    {
        TPlacedForm f(FileName(), bsDialog);
        f.form.SetBounds(0, 0, 250, 150);
        f.main->ReadProperties();
        EXPECT_EQ(f.Place(), TRect(100, 80, 350, 230)) << "the position only";
    }
    {
        TPlacedForm f(FileName());
        f.form.Show();
        EXPECT_EQ(f.reads, 1);
        f.form.SetBounds(10, 10, 300, 200);
        f.form.OnShow(&f.form);  // shown again while still showing
        EXPECT_EQ(f.reads, 1);
        EXPECT_EQ(f.Place(), TRect(10, 10, 310, 210)) << "the place is not read again";
        f.form.Hide();
        f.form.Show();
        EXPECT_EQ(f.reads, 2) << "hidden and shown again, it reads again";
    }
}

// A window the user maximises or restores by its title bar (the window
// manager changes the widget's state, not the form's) is stored as it is:
// maximised over the normal place it had, and normal again once restored.
TEST_F(SaverRoundTrip, AWindowMaximisedAndRestoredByTheUserIsStoredAsItIs)
{
    TRect normal;
    for (const bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "maximised" : "restored");
        QFile::remove(FileName());
        {
            TPlacedForm f(FileName());
            f.main->PropSaveEvents = pseNone;
            f.form.SetBounds(100, 80, 500, 400);
            f.form.Show();
            QWidget* w = f.form.Widget();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
            normal = f.Place();
            w->showMaximized();
            QTest::qWait(20);
            ASSERT_TRUE(w->isMaximized());
            EXPECT_EQ(f.form.WindowState(), wsMaximized);
            if (!maximised) {
                w->showNormal();
                QTest::qWait(20);
                EXPECT_EQ(f.form.WindowState(), wsNormal);
            }
            f.main->SaveProperties();
            ASSERT_TRUE(f.file->SaveFile());
            f.form.Hide();
        }
        TPlacedForm f(FileName());
        f.main->PropSaveEvents = pseNone;
        f.form.SetBounds(0, 0, 300, 200);
        f.main->ReadProperties();
        EXPECT_EQ(f.file->ReadInteger(QStringLiteral("formPlace_XY"), QStringLiteral("WinMinMax"), -1),
                  int(maximised ? wsMaximized : wsNormal));
        EXPECT_EQ(f.Place(), normal) << "the normal place, not the maximised one";
        EXPECT_EQ(f.main->IsMaximized, maximised);
    }
}

// A window with a stored place, shown there, moved and then maximised by the
// user (the widget's state, as the window manager changes it): saved, it
// keeps the normal place stored before and notes it was maximised; the next
// showing brings it back at that place and maximises it as it activates.
TEST_F(SaverRoundTrip, AWindowWithAStoredPlaceMovedAndMaximisedByTheUserKeepsThatPlace)
{
    QFile::remove(FileName());
    {
        TPlacedForm f(FileName());
        f.form.SetBounds(100, 80, 500, 400);
        f.main->SaveProperties();
        ASSERT_TRUE(f.file->SaveFile());
    }
    const QString xy = QStringLiteral("formPlace_XY");
    {
        TPlacedForm f(FileName());
        f.form.SetBounds(0, 0, 300, 200);
        f.form.Show();
        QWidget* w = f.form.Widget();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QTest::qWait(20);
        EXPECT_EQ(f.Place(), TRect(100, 80, 600, 480)) << "shown at its stored place";
        w->move(260, 170);
        QTest::qWait(20);
        ASSERT_EQ(f.form.Left(), 260) << "moved";
        w->showMaximized();
        QTest::qWait(20);
        ASSERT_EQ(f.form.WindowState(), wsMaximized);
        f.main->SaveProperties();
        ASSERT_TRUE(f.file->SaveFile());
        const struct {
            const char* Key;
            int Value;
        } stored[] = {{"WinMinMax", 2}, {"Left", 100}, {"Top", 80}, {"Right", 600}, {"Bottom", 480}};
        for (const auto& k : stored)
            EXPECT_EQ(f.file->ReadInteger(xy, QLatin1String(k.Key), -1), k.Value) << k.Key;
        f.form.Hide();
    }
    TPlacedForm f(FileName());
    f.form.SetBounds(0, 0, 300, 200);
    f.form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.form.Widget()));
    ASSERT_TRUE(f.form.OnActivate);
    f.form.OnActivate(&f.form);
    EXPECT_EQ(f.form.WindowState(), wsMaximized) << "maximised at its first activation";
    EXPECT_EQ(f.form.NormalBoundsRect(), TRect(100, 80, 600, 480)) << "over the stored place";
}

// The unit's own FieldInList answers as the savers do: a name of the
// configured list, without case and blanks; nothing for an empty list.
TEST(FieldsKeepingTheirWidth, FieldInListOfTheUnitFollowsTheConfiguration)
{
    const struct {
        const char* List;
        const char* Name;
        bool Expected;
    } cases[] = {
        {"name; secs", "SECS", true}, {"name; secs", "NAME", true}, {"name; secs", "CLUB", false},
        {"", "NAME", false},           {"  ", "", false},
    };
    const QString saved = ParioCompConfig.PropSaveCfg.FieldList_UseNewWidth;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.List) + " / " + c.Name);
        ParioCompConfig.PropSaveCfg.FieldList_UseNewWidth = QLatin1String(c.List);
        EXPECT_EQ(FieldInList(QLatin1String(c.Name)), c.Expected);
        EXPECT_EQ(TDBGridsPropSave::FieldInList(QLatin1String(c.Name)), c.Expected);
    }
    ParioCompConfig.PropSaveCfg.FieldList_UseNewWidth = saved;
}

// A window whose stored place lies partly left of the desktop, or off every
// screen, comes back inside the desktop as it shows, its frame (title bar and
// borders) included: cut at the left edge, and moved back whole from beyond
// the right and bottom edges.
TEST_F(SaverRoundTrip, AWindowStoredOutsideTheDesktopShowsInsideItWithItsFrame)
{
    const TRect desk = Screen->DesktopRect();
    const struct {
        const char* Case;
        TRect Stored;
        int Left, Top;           // the frame's place; -1: at the right and bottom edges
        int Width, Height;       // the inner area's size
    } cases[] = {
        {"partly left", TRect(desk.Left - 100, desk.Top + 50, desk.Left + 300, desk.Top + 250), desk.Left, desk.Top + 50, 300, 200},
        {"off every screen", TRect(desk.Right + 5000, desk.Bottom + 4000, desk.Right + 5300, desk.Bottom + 4200), -1, -1, 300, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        QFile::remove(FileName());
        {
            TPlacedForm f(FileName());
            f.form.SetBoundsRect(c.Stored);
            f.main->SaveProperties();
            ASSERT_TRUE(f.file->SaveFile());
        }
        TPlacedForm f(FileName());
        f.main->FormLimitToScreen = true;
        f.form.SetBounds(desk.Left + 10, desk.Top + 10, 150, 100);
        f.form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.form.Widget()));
        QTest::qWait(20);
        const TRect whole = f.form.FrameBoundsRect();
        ASSERT_GT(whole.Height(), f.form.Height()) << "the window is framed";
        EXPECT_GE(whole.Left, desk.Left);
        EXPECT_GE(whole.Top, desk.Top);
        EXPECT_LE(whole.Right, desk.Right);
        EXPECT_LE(whole.Bottom, desk.Bottom);
        if (c.Left >= 0) {
            EXPECT_EQ(f.form.Left(), c.Left);
            EXPECT_EQ(f.form.Top(), c.Top);
        } else {
            EXPECT_EQ(whole.Right, desk.Right) << "at the right edge";
            EXPECT_EQ(whole.Bottom, desk.Bottom) << "at the bottom edge";
        }
        EXPECT_EQ(f.form.Width(), c.Width);
        EXPECT_EQ(f.form.Height(), c.Height);
        f.form.Hide();
    }
}

// The window's own code chains a move handler after its place was read and
// before the window manager frames it (the first window of the program, so
// no frame is known at the read): the place is still brought inside the
// desktop with the frame at framing, and the chained handler, which uses
// what it holds after calling the handler before it, is called at that move
// and at every later one.
TEST_F(SaverRoundTrip, AMoveHandlerChainedBeforeTheWindowIsFramedKeepsBeingCalled)
{
    if (!OnPrivateXDisplay()) {
        RunThisTestOnXDisplay();
        return;
    }
    const TRect desk = Screen->DesktopRect();
    {
        TPlacedForm f(FileName(), bsSizeable, pseNone);
        f.form.SetBoundsRect(TRect(desk.Right + 5000, desk.Bottom + 4000, desk.Right + 5300, desk.Bottom + 4200));
        f.main->SaveProperties();
        ASSERT_TRUE(f.file->SaveFile());
    }
    TPlacedForm f(FileName(), bsSizeable, pseNone);
    f.main->FormLimitToScreen = true;
    f.main->ReadProperties();
    ASSERT_EQ(f.form.FrameBoundsRect(), f.form.BoundsRect()) << "no window is framed yet";
    QStringList moves;
    f.form.OnMove = [previous = f.form.OnMove, &moves, name = QStringLiteral("chained")](TComponent* Sender) {
        if (previous)
            previous(Sender);
        moves << name;
    };
    f.form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.form.Widget(), 30000));
    ASSERT_TRUE(QTest::qWaitFor([&f] { return f.form.FrameBoundsRect().Height() > f.form.Height(); }, 10000)) << "the window is framed";
    QTest::qWait(200);
    const TRect whole = f.form.FrameBoundsRect();
    EXPECT_LE(whole.Right, desk.Right);
    EXPECT_LE(whole.Bottom, desk.Bottom);
    EXPECT_EQ(f.form.Width(), 300);
    EXPECT_EQ(f.form.Height(), 200);
    ASSERT_FALSE(moves.isEmpty()) << "the framing move reached the chained handler";
    const int framing = moves.size();
    f.form.SetBounds(desk.Left + 40, desk.Top + 50, 300, 200);
    EXPECT_TRUE(QTest::qWaitFor([&moves, framing] { return moves.size() > framing; }, 3000)) << "a later move reaches the chained handler";
    EXPECT_EQ(moves.back(), QStringLiteral("chained"));
    EXPECT_EQ(f.form.Left(), desk.Left + 40) << "a window the program placed stays where it was put";
    f.form.Hide();
}

// A window made with its coordinator on the default events reads its place,
// stored partly below the desktop, as it is made, before any window was
// framed; shown (not modal), the window manager frames it and then activates
// it: the first activation puts the stored place back inside the desktop with
// the frame, as the framing did, not where the read put it without one.
TEST_F(SaverRoundTrip, AWindowReadBeforeItIsFramedStaysInsideTheDesktopWithItsFrameAsItActivates)
{
    if (!OnPrivateXDisplay()) {
        RunThisTestOnXDisplay();
        return;
    }
    const TRect desk = Screen->DesktopRect();
    {
        TPlacedForm f(FileName(), bsSizeable, pseNone);
        f.form.SetBounds(desk.Left + 200, desk.Bottom - 150, 300, 200);
        f.main->SaveProperties();
        ASSERT_TRUE(f.file->SaveFile());
    }
    TPlacedForm f(FileName(), bsSizeable, pseFormCreateDestroy, true);
    ASSERT_EQ(f.reads, 1) << "read as the window is made";
    ASSERT_EQ(f.form.FrameBoundsRect(), f.form.BoundsRect()) << "no window is framed yet";
    ASSERT_EQ(f.form.BoundsRect().Bottom, desk.Bottom) << "inside the desktop without a frame";
    bool framedAtActivation = false;
    f.form.OnActivate = [previous = f.form.OnActivate, &f, &framedAtActivation](TComponent* Sender) {
        framedAtActivation = f.form.FrameBoundsRect().Height() > f.form.Height();
        if (previous)
            previous(Sender);
    };
    f.form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.form.Widget(), 30000));
    ASSERT_TRUE(QTest::qWaitFor([&f] { return f.form.Active(); }, 10000)) << "the window activates";
    ASSERT_TRUE(framedAtActivation) << "framed before it activated";
    QTest::qWait(200);
    const TRect whole = f.form.FrameBoundsRect();
    EXPECT_GE(whole.Top, desk.Top);
    EXPECT_EQ(whole.Bottom, desk.Bottom) << "at the bottom edge with its frame";
    EXPECT_EQ(f.form.Left(), desk.Left + 200);
    EXPECT_EQ(f.form.Width(), 300);
    EXPECT_EQ(f.form.Height(), 200);
    f.form.Hide();
}
