// Cell conditions: single rules as a table (fixed values, other fields,
// summaries, nulls, text operators), chaining with AND/OR, stop-if-true,
// a failing rule switched off, and the rule list through a property file.

#include "components/grid/TCellParamsCondList.h"
#include "components/grid/TrDBGridCellConds.h"
#include "components/grid/TrDBGridCellParamsForm.h"
#include "components/base/rHTMLLabel.h"
#include "components/grid/TrDBGridSummaries.h"
#include "components/grid/TrDBGridsPropSave.h"
#include "components/grid/rDBGrid.h"
#include "platform/database/DataSource.h"
#include "platform/ui/Forms.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Graphics.h"
#include "tests/rdbgrid/RDBGridFixture.h"

#include <gtest/gtest.h>

namespace {

// Stands alone rather than on the shared grid fixture: it builds its own form, a 24-row runs table
// and a grid, plus a separate rule list linked to that grid.
class CellConditions : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = MakeRunsTable(24);
        src.SetDataSet(data.get());
        grid = new TrDBGrid(&form);
        grid->SetParent(&form);
        grid->SetDataSource(&src);
        // This list is not the grid's own rule list; linking it to the grid lets its rules find
        // the grid's fields and summaries.
        list.LinkGrid(grid);
        grid->OptionsEx2().CellCondition.Active = true;
        data->SetRecNo(3);  // ID 3, Mäkinen Liisa, Suunta-Äänekoski, STATUS 0, RENTED K, SECS 2979
    }
    // Returns by value a rule with only the field, operator and value set; callers copy it into
    // list items. The value is read as UTF-8 so texts such as "mäkinen liisa" match.
    TCellParamsCond Rule(const char* Field, TCellParamsCondOperators Op, const char* Value)
    {
        TCellParamsCond c;
        c.FieldName = QLatin1String(Field);
        c.CondOperator = Op;
        c.Value = QString::fromUtf8(Value);
        return c;
    }
    // Declared first, the form is destroyed last, and the grid it owns goes with it.
    TForm form{nullptr};
    std::unique_ptr<TClientDataSet> data;
    TDataSource src;
    TrDBGrid* grid = nullptr;
    TCellParamsCondList list;
};

}  // namespace

TEST_F(CellConditions, SingleRulesTable)
{
    struct Case { const char* field; TCellParamsCondOperators op; const char* value; bool expect; };
    // Against record 3 (ID 3, SECS 2979): "ID < =SECS" is 3 < 2979, true; "=COUNTALL(ID)" gives
    // 24, not 3, so false. An empty value never equals a present ID, but differs from it. Text
    // equality ignores case, and "K" > "E" holds.
    const Case cases[] = {
        {"ID", cpoEqual, "3", true},           {"ID", cpoGreater, "3", false},       {"SECS", cpoLess, "2980", true},
        {"SECS", cpoGreaterOrEq, "=SECS", true}, {"ID", cpoLess, "=SECS", true},      {"ID", cpoEqual, "=COUNTALL(ID)", false},
        {"SECS", cpoLess, "=MAX(SECS)", true}, {"ID", cpoEqual, "", false},          {"ID", cpoNotEqual, "", true},
        {"NAME", cpoEqual, "mäkinen liisa", true}, {"NAME", cpoStart, "MÄKI", true}, {"NAME", cpoContain, "liisa", true},
        {"NAME", cpoNotContain, "liisa", false}, {"RENTED", cpoGreater, "E", true},  {"CLUB", cpoAllways, "", true},
    };
    // The summaries are recalculated before the list is pointed at them, so "=MAX(SECS)" reads
    // counted values; the object lives only for this test.
    TrDBGridSummaries sums(grid);
    sums.Recalculate();
    list.Summaries = &sums;
    for (const Case& c : cases)
        EXPECT_EQ(list.Evaluate(Rule(c.field, c.op, c.value)), c.expect) << c.field << " " << c.op << " " << c.value;
}

TEST_F(CellConditions, ChainsStopAndFailingRules)
{
    TFont font;
    TColor bk = clWindow;
    TDataImageDef img;
    auto add = [this](const TCellParamsCond& C, TCellParamsCondActions A, TColor Bk) {
        TCellParamsCond* c = list.Add();
        *c = C;
        c->Action = A;
        c->BkColor = Bk;
        c->WholeRow = true;
        return c;
    };
    // STATUS = 0 AND RENTED = K >>> yellow; then ID > 100 OR SECS < 2980 >>> green, stop; then always red.
    add(Rule("STATUS", cpoEqual, "0"), cpaAND, clNone);
    add(Rule("RENTED", cpoEqual, "K"), cpaSet, clYellow);
    add(Rule("ID", cpoGreater, "100"), cpaOR, clNone);
    add(Rule("SECS", cpoLess, "2980"), cpaSet, clLime)->StopIfTrue = true;
    add(Rule("ID", cpoAllways, ""), cpaSet, clRed);
    // For record 3: STATUS 0 AND RENTED K gives yellow; ID 3 > 100 fails but SECS 2979 < 2980
    // holds, so the OR gives lime, and the stop keeps the always-red rule from running.
    list.GetFieldCond(data->FieldByName(QStringLiteral("NAME")), &font, bk, img, false, false, true);
    EXPECT_EQ(bk, clLime);

    data->SetRecNo(1);  // RENTED E, SECS 2993: yellow and green do not hold, red does
    // Reset so the colour checked comes only from this call.
    bk = clWindow;
    list.GetFieldCond(data->FieldByName(QStringLiteral("NAME")), &font, bk, img, false, false, true);
    EXPECT_EQ(bk, clRed);

    // A rule over a field the data does not have is switched off with a message.
    TCellParamsCond* bad = list.Add();
    bad->FieldName = QStringLiteral("NO_SUCH_FIELD");
    int shown = 0;
    // The hook stands in for the modal message and counts it; the old hook is put back right after
    // the call.
    auto old = SetModalHook([&shown](TCustomForm*) { ++shown; return int(mrOk); });
    list.GetFieldCond(nullptr, &font, bk, img, false, false, true);
    SetModalHook(old);
    EXPECT_TRUE(bad->Deactive);
    EXPECT_FALSE(bad->ErrorDesc.isEmpty());
    EXPECT_EQ(shown, 1);
}

// The grid's own rule list, asked by calling code, acts while the grid's
// switch is on, from the first question on and not after it is switched
// off; a list of the caller's own kind is asked through the same call.
TEST_F(CellConditions, TheGridsListFollowsTheGridsSwitch)
{
    TCellParamsCondList& own = grid->CellParamsCondList();
    TCellParamsCond* r = own.Add();
    *r = Rule("SECS", cpoLess, "2980");
    r->BkColor = clYellow;
    r->WholeRow = true;
    TFont font;
    TDataImageDef img;
    struct Case { bool on; TColor want; };
    // On, off, then on again: the switch is read at each call, so turning it back on restores the
    // rule's colour.
    for (const Case& c : {Case{true, clYellow}, Case{false, clWindow}, Case{true, clYellow}}) {
        grid->OptionsEx2().CellCondition.Active = c.on;
        TColor bk = clWindow;
        own.GetFieldCond(data->FieldByName(QStringLiteral("NAME")), &font, bk, img, false, false, true);
        EXPECT_EQ(bk, c.want) << "switch " << c.on;
    }

    struct TOwnList : TCellParamsCondList {
        int asked = 0;
        void GetFieldCond(TField*, TFont*, TColor& Background, TDataImageDef&, bool, bool, bool) override
        {
            ++asked;
            Background = clAqua;
        }
    } mine;
    // Called through a base reference, so the result shows the override is the one that runs.
    TCellParamsCondList& asBase = mine;
    TColor bk = clWindow;
    asBase.GetFieldCond(nullptr, &font, bk, img, false, false, false);
    EXPECT_EQ(mine.asked, 1);
    EXPECT_EQ(bk, clAqua);
}

TEST_F(CellConditions, RuleListThroughAPropertyFile)
{
    TCellParamsCond* c = list.Add();
    *c = Rule("NAME", cpoContain, "a\tb");
    c->Action = cpaOR;
    c->BkColor = clYellow;
    c->Bold = true;
    c->ImageDef.ImageIndex = 4;
    TPropSaveFile file(nullptr);
    file.DisableAll = true;  // a copy in memory only
    file.SetContent(QString());
    TrDBGridsPropSave::SaveCellParamsCondList(&file, QStringLiteral("f.g"), list);
    TCellParamsCondList back;
    // A placeholder rule, used below to show that reading an absent prefix leaves the list alone.
    back.Add();
    TrDBGridsPropSave::ReadCellParamsCondList(&file, QStringLiteral("nothing"), back);
    EXPECT_EQ(back.Count(), 1);  // no stored rules: the list stays
    // Reading a stored list replaces the placeholder rather than adding to it, so the count stays
    // 1.
    TrDBGridsPropSave::ReadCellParamsCondList(&file, QStringLiteral("f.g"), back);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Items[0]->Value, QStringLiteral("a\tb"));
    EXPECT_EQ(back.Items[0]->CondOperator, cpoContain);
    EXPECT_EQ(back.Items[0]->Action, cpaOR);
    EXPECT_EQ(back.Items[0]->BkColor, clYellow);
    // The colour was never set on the saved rule and comes back as clNone.
    EXPECT_EQ(back.Items[0]->FontColor, clNone);
    EXPECT_TRUE(back.Items[0]->Bold);
    EXPECT_EQ(back.Items[0]->ImageDef.ImageIndex, 4);
    // Hand-written keys with Operator and Action outside their ranges; the read maps them to
    // cpoAllways and cpaOR.
    file.SetContent(QStringLiteral("[k]\r\nCellParamsCondCount=1\r\n[k.CellParamsCond0]\r\nOperator=99\r\nAction=7\r\n"));
    TrDBGridsPropSave::ReadCellParamsCondList(&file, QStringLiteral("k"), back);
    EXPECT_EQ(back.Items[0]->CondOperator, cpoAllways);
    EXPECT_EQ(back.Items[0]->Action, cpaOR);
}

TEST_F(CellConditions, SummaryValuesAreCountedWhenNothingIsStored)
{
    // As after a restart: the rules came before the data, no summary is stored.
    TCellParamsCondList& own = TrDBGridCellConds::Of(grid)->List;
    data->SetRecNo(1);  // SECS 2993, the largest
    EXPECT_TRUE(own.Evaluate(Rule("SECS", cpoEqual, "=MAX(SECS)")));
    // Record 1 holds the smallest ID, and the function name is accepted in lower case.
    EXPECT_TRUE(own.Evaluate(Rule("ID", cpoEqual, "=min(ID)")));
    // Laid out while the grid had no data: still nothing counted.
    grid->SetDataSource(nullptr);
    grid->RecalculateSummaryResults(true);
    grid->SetDataSource(&src);
    data->SetRecNo(24);
    EXPECT_TRUE(own.Evaluate(Rule("ID", cpoEqual, "=COUNTALL(ID)")));
    // Counting a summary leaves the current record where it was.
    EXPECT_EQ(data->RecNo(), 24);

    // The text of a summary value is the plain number, also above a million.
    TClientDataSet big;
    big.AddField(QStringLiteral("TXT"), ftWideString, 20);
    big.AddField(QStringLiteral("N"), ftFloat);
    big.CreateDataSet();
    // The sum 600000 + 700000 = 1300000 must come out as exactly this text, with no grouping or
    // exponent, for the first record to match.
    big.AppendRecord({QStringLiteral("1300000"), 600000.0});
    big.AppendRecord({QStringLiteral("x"), 700000.0});
    big.First();
    TDataSource bigSrc;
    bigSrc.SetDataSet(&big);
    // A grid with no owner or parent, freed by the unique_ptr.
    std::unique_ptr<TrDBGrid> bigGrid(new TrDBGrid(nullptr));
    bigGrid->SetDataSource(&bigSrc);
    EXPECT_TRUE(TrDBGridCellConds::Of(bigGrid.get())->List.Evaluate(Rule("TXT", cpoEqual, "=SUM(N)")));
}

TEST_F(CellConditions, SummaryValuesThatCannotBeHadSwitchTheRuleOff)
{
    TCellParamsCondList onData;
    // Linked to the dataset rather than a grid, so it has nothing to take summaries from.
    onData.LinkDataset(data.get());
    struct Case { TCellParamsCondList* list; const char* value; };
    const Case cases[] = {
        {&TrDBGridCellConds::Of(grid)->List, "=FOO(SECS)"},  // no such function: a field named "FOO(SECS)"
        {&TrDBGridCellConds::Of(grid)->List, "=SUM(NOPE)"},
        {&onData, "=SUM(SECS)"},  // a list on a dataset has no grid to ask
    };
    TFont font;
    TColor bk = clWindow;
    TDataImageDef img;
    for (const Case& c : cases) {
        // Each case starts from one fresh rule, so its Deactive flag and message count belong to
        // that case alone.
        c.list->Clear();
        TCellParamsCond* r = c.list->Add();
        *r = Rule("SECS", cpoLess, c.value);
        int shown = 0;
        auto old = SetModalHook([&shown](TCustomForm*) { ++shown; return int(mrOk); });
        c.list->GetFieldCond(nullptr, &font, bk, img, false, false, true);
        SetModalHook(old);
        EXPECT_TRUE(r->Deactive) << c.value;
        EXPECT_EQ(shown, 1) << c.value;
    }
}

TEST_F(CellConditions, RulesThroughIniText)
{
    // These names give the default section "[formRuns.grdRuns]" used when an empty name is passed
    // below.
    form.SetName(QStringLiteral("formRuns"));
    grid->SetName(QStringLiteral("grdRuns"));
    TCellParamsCondList& own = TrDBGridCellConds::Of(grid)->List;
    *own.Add() = Rule("SECS", cpoGreater, "2900");
    own.Items[0]->BkColor = clYellow;
    TStringList lines;
    lines.Add(QStringLiteral("[other]"));
    lines.Add(QStringLiteral("Kept=1"));
    // Adds the grid's section to the given lines and leaves the other section's lines in place.
    own.StoreToIniContent(lines, QString());
    EXPECT_TRUE(lines.Text().contains(QStringLiteral("[formRuns.grdRuns]"))) << lines.Text().toStdString();
    EXPECT_TRUE(lines.Text().contains(QStringLiteral("Kept=1")));

    own.Clear();
    grid->OptionsEx2().CellCondition.Active = false;
    // Loading from an absent section adds no rules and leaves the switch off; loading from the
    // default section restores the rule and turns the switch on.
    own.LoadFromIniContent(lines, QStringLiteral("nothing.here"));
    EXPECT_EQ(own.Count(), 0);
    EXPECT_FALSE(grid->OptionsEx2().CellCondition.Active);
    own.LoadFromIniContent(lines, QString());
    ASSERT_EQ(own.Count(), 1);
    EXPECT_EQ(own.Items[0]->Value, QStringLiteral("2900"));
    EXPECT_EQ(own.Items[0]->BkColor, clYellow);
    EXPECT_TRUE(grid->OptionsEx2().CellCondition.Active);
}

TEST_F(CellConditions, TheValueDialogsListAndCondition)
{
    TClientDataSet words;
    words.AddField(QStringLiteral("W"), ftWideString, 10);
    words.CreateDataSet();
    // "beta" comes before "BETA" and "Alfa" before "alfa", so the result shows that the first
    // spelling seen is the one kept.
    for (const char* w : {"beta", "Alfa", "alfa", "Gamma", "BETA"})
        words.AppendRecord({QString::fromLatin1(w)});
    words.First();
    TDataSource wordSrc;
    wordSrc.SetDataSet(&words);
    std::unique_ptr<TrDBGrid> wordGrid(new TrDBGrid(nullptr));
    wordGrid->SetDataSource(&wordSrc);
    // Distinct without case, in alphabetical order without case.
    EXPECT_EQ(cellconddata::FieldValues(wordGrid.get(), QStringLiteral("W")).Values,
              QStringList({QStringLiteral("Alfa"), QStringLiteral("beta"), QStringLiteral("Gamma")}));

    TrDBGridCellParamsValuesForm v(&form);
    v.cond = QStringLiteral("Aika <");
    QString param = QStringLiteral("Cond");
    ASSERT_TRUE(bool(v.lCond->OnGetParameter));
    // The handler fills the "Cond" parameter with the form's cond text, which the caption's VAR
    // tag shows.
    v.lCond->OnGetParameter(v.lCond, param);
    EXPECT_EQ(param, QStringLiteral("Aika <"));
    EXPECT_EQ(v.lCond->CaptionStrings().join(QString()), QStringLiteral("Entered condition: <B><VAR>Cond</VAR>"));
    TrDBGridCellParamsForm rules(&form, grid);
    EXPECT_EQ(rules.Constraints.MinHeight, 200);
}
