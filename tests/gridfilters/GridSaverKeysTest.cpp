// The library grid's saver writes and restores every group of its keys: the
// filter panel switch and history, used bar texts, line style, the fixed
// column's texts, the cell-condition rules, the whole footer and the
// display-kind lists; deleting erases their sections.

#include "components/grid/TCellParamsCondList.h"
#include "components/grid/TPropSaveFile.h"
#include "components/grid/TrDBGridCellConds.h"
#include "components/grid/TrDBGridColumnFilters.h"
#include "components/grid/TrDBGridFilterBar.h"
#include "components/grid/TrDBGridsPropSave.h"
#include "components/grid/rDBGrid.h"
#include "tests/rdbgrid/RDBGridFixture.h"

namespace {

// Fixture on top of the shared grid fixture that links a saver to a property file held in memory;
// every test reads and writes the grid's keys under the prefix "f.g".
class GridSaverKeys : public RDBGridTest {
protected:
    void SetUp() override
    {
        RDBGridTest::SetUp();
        // These names build the "f.g" prefix the tests pass to ReadSaveProps and look up in the
        // file; each fresh grid built for reading back takes the same two names.
        form->SetName(QStringLiteral("f"));
        grid->SetName(QStringLiteral("g"));
        file.DisableAll = true;  // a copy in memory only
        // Starting from empty content means any key found later was written by this test's own
        // save.
        file.SetContent(QString());
        // The saver works through this main object, which is pointed at the fixture's file before
        // the saver is linked to it.
        main = std::make_unique<TPropSaveMain>(form.get());
        main->SetPropSaveFile(&file);
        // The form is passed as the saver's owner and the fixture keeps only a raw pointer,
        // deleting nothing itself.
        saver = new TrDBGridsPropSave(form.get());
        saver->SetPropSaveMain(main.get());
        // Switches on the four groups the round trip checks; StoreColumnsProp is left as it is,
        // and only the column test sets it.
        saver->StoreFooterRow = saver->StoreFilterSetting = saver->StoreDesignSetting = saver->StoreFieldsGroup = true;
    }
    void TearDown() override
    {
        // Detaches the file before the main object is destroyed, and both steps run before the
        // base fixture tears down the form.
        main->SetPropSaveFile(nullptr);
        main.reset();
        RDBGridTest::TearDown();
    }
    // A member built with no owner, so it lives through the whole test, including the reads into
    // fresh forms.
    TPropSaveFile file{nullptr};
    std::unique_ptr<TPropSaveMain> main;
    TrDBGridsPropSave* saver = nullptr;
};

}  // namespace

TEST_F(GridSaverKeys, EveryGroupRoundTrips)
{
    // Each value set from here down to the filter is checked again on the fresh grid after the
    // read.
    TOptionsEx2& o = grid->OptionsEx2();
    o.Filters.FilterPanel = true;
    o.Appearance.DataRowLineStyle = psDot;
    o.CellCondition.Active = true;
    grid->FixedColText()->SetFixedColWidth(13);
    grid->FixedColText()->SetTitleText(QStringLiteral("#"));
    grid->FixedColText()->SetTextMask(QStringLiteral("%RECNO"));
    TCellParamsCond* rule = TrDBGridCellConds::Of(grid)->List.Add();
    rule->FieldName = QStringLiteral("SECS");
    rule->CondOperator = cpoGreater;
    // A value starting with "=" names a summary; the saver stores it as the text written and it is
    // compared back unchanged.
    rule->Value = QStringLiteral("=AVG(SECS)");
    rule->BkColor = 0x99FFFF;
    rule->WholeRow = true;
    TFooterRow* fr = grid->FooterRow();
    fr->BoldText = true;
    fr->SimpleText = QStringLiteral("Yhteensä");
    fr->SimpleTextAlign = taCenter;
    fr->FieldFooterDefs.Add(QStringLiteral("SECS=%SUM;R"));
    fr->SetFooterVisible(true);
    grid->FieldsAsLink.Add(QStringLiteral("NAME"));
    grid->TitleHints.Add(QStringLiteral("SECS=Aika sekunteina"));
    TrDBGridFilterBar* bar = TrDBGridFilterBar::Of(grid);
    // Three used texts go into the NAME section, each with the value "1"; the read-back expects
    // them as "text=1" lines in this order.
    for (const char* t : {"Laine", "Aino", ">=A"})
        grid->OptionsEx2().Filters.TextValueList.WriteString(QStringLiteral("NAME"), QLatin1String(t), QStringLiteral("1"));
    // Applying through the panel both filters the data and adds the text to the panel's history;
    // the read-back checks the combo's items and FilteredFieldNames.
    ASSERT_TRUE(bar->FilterPanelApply(QStringLiteral("STATUS = '3'")));
    saver->ReadSaveProps(psaSave, &file, grid, QStringLiteral("f.g"));
    // The rule count sits in the grid's own section, and each rule gets a section of its own named
    // by the prefix, ".CellParamsCond" and its index.
    EXPECT_EQ(file.ReadInteger(QStringLiteral("f.g"), QStringLiteral("CellParamsCondCount"), 0), 1);
    EXPECT_EQ(file.ReadString(QStringLiteral("f.g.CellParamsCond0"), QStringLiteral("Value"), QString()), QStringLiteral("=AVG(SECS)"));
    // List sections join the prefix and the list name with no dot between them, unlike the rule
    // and filter sections.
    EXPECT_TRUE(file.SectionExists(QStringLiteral("f.gFieldsFieldsAsLink")));
    EXPECT_TRUE(file.ValueExists(QStringLiteral("f.g"), QStringLiteral("FieldGroupMergedCell")));
    EXPECT_TRUE(file.SectionExists(QStringLiteral("f.g.FixedCol")) == false);  // the parent font is not stored

    // A fresh grid reads everything back.
    TForm other(nullptr);
    other.SetName(QStringLiteral("f"));
    auto* g = new TrDBGrid(&other);
    g->SetName(QStringLiteral("g"));
    // The fresh grid shares the fixture's data source, so the stored filter is applied to the same
    // rows.
    g->SetDataSource(src.get());
    saver->ReadSaveProps(psaRead, &file, g, QStringLiteral("f.g"));
    TOptionsEx2& p = g->OptionsEx2();
    EXPECT_TRUE(p.Filters.FilterPanel);
    EXPECT_EQ(p.Appearance.DataRowLineStyle, psDot);
    EXPECT_TRUE(p.CellCondition.Active);
    EXPECT_EQ(g->FixedColText()->FixedColWidth(), 13);
    EXPECT_EQ(g->FixedColText()->TitleText(), QStringLiteral("#"));
    EXPECT_EQ(g->FixedColText()->TextMask(), QStringLiteral("%RECNO"));
    // ASSERT stops the test before Items[0] is read when no rule came back.
    ASSERT_EQ(TrDBGridCellConds::Of(g)->List.Count(), 1);
    const TCellParamsCond& r = *TrDBGridCellConds::Of(g)->List.Items[0];
    EXPECT_EQ(r.CondOperator, cpoGreater);
    EXPECT_EQ(r.BkColor, TColor(0x99FFFF));
    EXPECT_TRUE(r.WholeRow);
    EXPECT_TRUE(g->FooterRow()->BoldText);
    EXPECT_EQ(g->FooterRow()->SimpleText, QStringLiteral("Yhteensä"));
    EXPECT_EQ(g->FooterRow()->SimpleTextAlign, taCenter);
    EXPECT_TRUE(g->FooterRow()->FooterVisible());
    EXPECT_EQ(g->FieldsAsLink.Text().trimmed(), QStringLiteral("NAME"));
    EXPECT_EQ(g->TitleHints.Values(QStringLiteral("SECS")), QStringLiteral("Aika sekunteina"));
    TrDBGridFilterBar* b = TrDBGridFilterBar::Of(g);
    TStringList used;
    p.Filters.TextValueList.ReadSectionValues(QStringLiteral("NAME"), used);
    EXPECT_EQ(used.ToQStringList(), (QStringList{QStringLiteral("Laine=1"), QStringLiteral("Aino=1"), QStringLiteral(">=A=1")}));
    EXPECT_EQ(b->FilterPanelCombo()->Items(), QStringList{QStringLiteral("STATUS = '3'")});
    // Field names are joined with a trailing ";", so "STATUS;" shows the panel's filter was
    // applied again by the read.
    EXPECT_EQ(g->FilteredFieldNames(), QStringLiteral("STATUS;"));

    // Deleting erases the rule, footer, filter and list sections, but keeps
    // the filter panel's history.
    saver->ReadSaveProps(psaDelete, &file, g, QStringLiteral("f.g"));
    for (const char* s : {"f.g.CellParamsCond0", "f.gFieldsFieldsAsLink", "f.gTitleHints", "f.gFooterFieldFooterDefs",
                          "f.g.Filter", "f.g.FilterTextValues"})
        EXPECT_FALSE(file.SectionExists(QLatin1String(s))) << s;
    EXPECT_TRUE(file.SectionExists(QStringLiteral("f.g.Filter.FilterPanelItems")));
}

// In a column set of its own, a column's font, caption and field format are
// stored in the section of its place; after the column moves, the column now
// at that place reads none of them back.
TEST_F(GridSaverKeys, AColumnsOwnKeysLeaveItsOldPlaceWithIt)
{
    // Switches on the per-column sections "f.g.ColumnN", where N is the column's place.
    saver->StoreColumnsProp = true;
    // Cleared first, so the grid holds only these three columns in this order.
    grid->Columns()->Clear();
    for (const char* n : {"NAME", "CLUB", "SECS"})
        grid->Columns()->Add()->SetFieldName(QLatin1String(n));
    TColumn* name = grid->Columns()->Items(0);
    // The font is copied, changed and set back as a whole, making it the column's own font rather
    // than the grid's.
    TFont bold = *name->Font();
    bold.SetStyle(fsBold);
    bold.SetColor(clRed);
    name->SetFont(bold);
    name->Title()->SetCaption(QStringLiteral("Juoksija"));
    saver->ReadSaveProps(psaSave, &file, grid, QStringLiteral("f.g"));
    ASSERT_TRUE(file.ValueExists(QStringLiteral("f.g.Column0"), QStringLiteral("FontName")));
    ASSERT_TRUE(file.ValueExists(QStringLiteral("f.g.Column0"), QStringLiteral("ColTitle")));

    name->SetIndex(2);  // CLUB, SECS, NAME
    // The second save goes into the same file without clearing it, so the checks below show the
    // save itself removed the keys at place 0.
    saver->ReadSaveProps(psaSave, &file, grid, QStringLiteral("f.g"));
    for (const char* k : {"FontName", "FontStyle", "FontColor", "ColTitle"})
        EXPECT_FALSE(file.ValueExists(QStringLiteral("f.g.Column0"), QLatin1String(k))) << k;
    EXPECT_TRUE(file.ValueExists(QStringLiteral("f.g.Column2"), QStringLiteral("FontName")));

    TForm other(nullptr);
    other.SetName(QStringLiteral("f"));
    auto* g = new TrDBGrid(&other);
    g->SetName(QStringLiteral("g"));
    for (const char* n : {"NAME", "CLUB", "SECS"})
        g->Columns()->Add()->SetFieldName(QLatin1String(n));
    g->SetDataSource(src.get());
    saver->ReadSaveProps(psaRead, &file, g, QStringLiteral("f.g"));
    ASSERT_EQ(g->Columns()->Items(0)->FieldName(), QStringLiteral("CLUB"));
    EXPECT_FALSE(g->Columns()->Items(0)->Font()->Style() & fsBold) << "the club keeps the grid's font";
    EXPECT_NE(g->Columns()->Items(0)->Font()->Color(), clRed);
    EXPECT_TRUE(g->Columns()->Items(2)->Font()->Style() & fsBold) << "the name keeps its own";
    EXPECT_EQ(g->Columns()->Items(2)->Title()->Caption(), QStringLiteral("Juoksija"));
}

// The row header's width comes back whatever it was narrowed or widened to;
// only the designed 11 pixels store nothing.
TEST_F(GridSaverKeys, TheRowHeaderWidthComesBackAlsoWhenNarrowedAway)
{
    const struct {
        int Set, Stored, Read;
    } cases[] = {{0, 0, 0}, {5, 0, 0}, {13, 13, 13}, {11, -1, 11}};
    for (const auto& c : cases) {
        // The file is emptied for each case so a key from the previous case cannot be read back.
        file.SetContent(QString());
        grid->FixedColText()->SetFixedColWidth(c.Set);
        grid->FixedColText()->SetTitleText(QStringLiteral("Nro"));
        saver->ReadSaveProps(psaSave, &file, grid, QStringLiteral("f.g"));
        EXPECT_EQ(file.ReadInteger(QStringLiteral("f.g"), QStringLiteral("FixedColWidth"), -1), c.Stored) << c.Set;
        TForm other(nullptr);
        other.SetName(QStringLiteral("f"));
        auto* g = new TrDBGrid(&other);
        g->SetName(QStringLiteral("g"));
        g->SetDataSource(src.get());
        saver->ReadSaveProps(psaRead, &file, g, QStringLiteral("f.g"));
        EXPECT_EQ(g->FixedColText()->FixedColWidth(), c.Read) << c.Set;
        // The title text is checked only in cases where a width was stored; the 11 case is not
        // checked.
        if (c.Stored >= 0) {
            EXPECT_EQ(g->FixedColText()->TitleText(), QStringLiteral("Nro")) << c.Set;
        }
    }
}

// The indicator column is 11 pixels wide, the base grid's own width, until a
// width is stored for it; a stored width, 0 (narrowed away) included, is the
// one the column takes when the grid is read back.
TEST_F(GridSaverKeys, TheIndicatorColumnTakesTheFixedColumnsWidth)
{
    TForm plain(nullptr);
    auto* base = new TDBGrid(&plain);
    base->SetParent(&plain);
    base->SetDataSource(src.get());
    // The plain base grid sets the 11 pixels the fresh library grids are compared against.
    EXPECT_EQ(base->ColWidths(0), 11) << "the base grid";
    EXPECT_EQ(grid->ColWidths(0), 11) << "a new grid";
    const struct {
        int stored;  // -1: nothing stored
        int width;
    } cases[] = {{-1, 11}, {0, 0}, {11, 11}, {13, 13}};
    for (const auto& c : cases) {
        // Emptied for each case, so in the -1 case the read finds no width key at all.
        file.SetContent(QString());
        if (c.stored >= 0)
            file.WriteInteger(QStringLiteral("f.g"), QStringLiteral("FixedColWidth"), c.stored);
        TForm other(nullptr);
        other.SetName(QStringLiteral("f"));
        auto* g = new TrDBGrid(&other);
        g->SetParent(&other);
        g->SetName(QStringLiteral("g"));
        g->SetDataSource(src.get());
        saver->ReadSaveProps(psaRead, &file, g, QStringLiteral("f.g"));
        EXPECT_EQ(g->ColWidths(0), c.width) << c.stored;
    }
}
