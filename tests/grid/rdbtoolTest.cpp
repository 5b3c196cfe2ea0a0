// The dataset utilities: field kinds and lists, the record walk, locating,
// text masks (the loop fault of a value holding its own tag included), the
// filter text builders and applying them, and the search hint.

#include "components/grid/rdbtool.h"
#include "platform/database/ClientDataSet.h"
#include "platform/database/DataSource.h"
#include "platform/database/FilterExpr.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds a nine-field client dataset with five records and routes modal boxes to a counter, so
// tests can assert how many error boxes a call raised.
class RdbToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitParioComp();
        d = std::make_unique<TClientDataSet>();
        d->AddField(QStringLiteral("ID"), ftInteger);
        d->AddField(QStringLiteral("NAME"), ftWideString, 30);
        d->AddField(QStringLiteral("FIRST_NAME"), ftWideString, 30);
        d->AddField(QStringLiteral("SECS"), ftFloat);
        d->AddField(QStringLiteral("BORN"), ftDate);
        d->AddField(QStringLiteral("OK"), ftBoolean);
        d->AddField(QStringLiteral("NOTE"), ftWideMemo);
        d->AddField(QStringLiteral("PIC"), ftGraphic);
        d->AddField(QStringLiteral("START"), ftTime);
        // ID is the key and the records are appended in ID order, so a record's position and its
        // ID agree; the scan test relies on this.
        d->SetKeyFields(QStringLiteral("ID"));
        d->CreateDataSet();
        // Only ID, NAME, SECS and BORN get values, so FIRST_NAME, OK, NOTE, PIC and START stay
        // null in every record. SECS runs 12.5, 20, 31, 40, 50, and every BORN is 31.12.2024.
        Add(1, QStringLiteral("Alexander"), 12.5);
        Add(2, QStringLiteral("Bob"), 20);
        Add(3, QStringLiteral("O'Neil"), 31);
        // A name holding mask tags, for the check that a filled value is not expanded again.
        Add(4, QStringLiteral("<<NAME>> and <<#13>>"), 40);
        Add(5, QStringLiteral("Eve"), 50);
        d->First();
        // Each box is counted and answered with 1; the hook in place before is kept and put back
        // in TearDown.
        modalHook = SetModalHook([this](TCustomForm*) {
            ++errorBoxes;
            return 1;
        });
    }
    void TearDown() override { SetModalHook(modalHook); }
    void Add(int Id, const QString& Name, double Secs)
    {
        d->Append();
        d->FieldByName(QStringLiteral("ID"))->SetAsInteger(Id);
        d->FieldByName(QStringLiteral("NAME"))->SetAsString(Name);
        d->FieldByName(QStringLiteral("SECS"))->SetAsFloat(Secs);
        d->FieldByName(QStringLiteral("BORN"))->SetAsDateTime(EncodeDate(2024, 12, 31));
        d->Post();
    }
    TField* F(const char* n) { return d->FieldByName(QString::fromLatin1(n)); }
    std::unique_ptr<TClientDataSet> d;
    TModalHook modalHook;
    int errorBoxes = 0;
};

TEST_F(RdbToolTest, FieldKinds)
{
    EXPECT_TRUE(IsSimpleField(F("NAME")));
    EXPECT_TRUE(IsApostrField(F("NAME")));
    EXPECT_FALSE(IsApostrField(F("SECS")));
    EXPECT_TRUE(IsMemoField(F("NOTE")));
    EXPECT_FALSE(IsSimpleField(F("NOTE")));
    EXPECT_TRUE(IsGraphicField(F("PIC")));
    EXPECT_FALSE(IsMemoField(F("PIC")));
    EXPECT_TRUE(IsDateField(F("BORN")));
    EXPECT_TRUE(IsTimeField(F("START")));
    EXPECT_FALSE(IsDateField(F("START")));
    // A time field is a date-time field, though not a date field.
    EXPECT_TRUE(IsDateTimeField(F("START")));
    EXPECT_FALSE(IsSimpleField(nullptr));
    EXPECT_TRUE(IsDataField(F("ID")));
    auto* ok = dynamic_cast<TBooleanField*>(F("OK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(GetBooleanFieldTextValue(ok, true), QStringLiteral("True"));
    // DisplayValues holds the true text, then the false text, split by a semicolon.
    // GetBooleanFieldState matches it without regard to case, so "k" reads as true.
    ok->DisplayValues = QStringLiteral("K;E");
    EXPECT_EQ(GetBooleanFieldTextValue(ok, true), QStringLiteral("K"));
    EXPECT_EQ(GetBooleanFieldTextValue(ok, false), QStringLiteral("E"));
    EXPECT_TRUE(GetBooleanFieldState(ok, QStringLiteral("k")));
    // A field that is not boolean gives empty text.
    EXPECT_EQ(GetBooleanFieldTextValue(F("NAME"), true), QString());
}

// The narrow whole numbers and the extended float a client dataset can carry
// are simple fields, filtered as unquoted numbers.
TEST(RdbToolNarrowKindsTest, SimpleNumericFields)
{
    TClientDataSet d;
    for (TFieldType t : {ftLongWord, ftShortint, ftByte, ftExtended})
        d.AddField(QStringLiteral("F%1").arg(int(t)), t);
    d.CreateDataSet();
    for (int i = 0; i < d.Fields().Count(); ++i) {
        TField* f = d.Fields()[i];
        SCOPED_TRACE(f->FieldName().toStdString());
        EXPECT_TRUE(InSimpleFldSet(f->DataType()));
        EXPECT_TRUE(IsSimpleField(f));
        EXPECT_FALSE(IsApostrField(f));
        // The value goes unquoted, unlike string fields.
        EXPECT_EQ(GetFilterCond(f, QStringLiteral("12"), false, QString()), QStringLiteral("(%1 = 12)").arg(f->FieldName()));
    }
}

// The two field-type sets as calling code tests a type against them.
TEST(RdbToolFieldTypeSetsTest, SimpleAndApostropheKinds)
{
    // Each case gives the type, then whether it belongs to the simple set and to the apostrophe
    // set. Memo and blob are quoted yet not simple; graphic and bytes are in neither set.
    const struct {
        TFieldType Type;
        bool Simple, Apostr;
    } cases[] = {
        {ftWideString, true, true}, {ftInteger, true, false}, {ftDateTime, true, true}, {ftGuid, true, true},
        {ftBoolean, true, false},   {ftWideMemo, false, true}, {ftBlob, false, true},   {ftGraphic, false, false},
        {ftBytes, false, false},    {ftUnknown, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sfSimpleFld.Contains(c.Type), c.Simple) << int(c.Type);
        EXPECT_EQ(sfApostrFld.Contains(c.Type), c.Apostr) << int(c.Type);
    }
}

// A plain blob holds a picture only when flagged as starting with a picture
// header; a memo never does.
TEST(RdbToolGraphicTest, BlobWithGraphicHeaderIsGraphic)
{
    // A global setting: it is forced false for this test and restored at its end, so later tests
    // see the saved value.
    bool& blobAsMemo = ParioCompConfig.rDBToolCfg.BlobField_ftBlobAsMemo;
    const bool saved = blobAsMemo;
    blobAsMemo = false;
    TBlobField blob;
    EXPECT_FALSE(IsGraphicField(&blob));
    blob.SetGraphicHeader(true);
    EXPECT_TRUE(IsGraphicField(&blob));
    TMemoField memo;
    memo.SetGraphicHeader(true);
    EXPECT_FALSE(IsGraphicField(&memo));
    blobAsMemo = saved;
}

TEST_F(RdbToolTest, FieldListsOfDatasetAndGrid)
{
    // Even with every argument true, GetFldDefs does not ask for indexes.
    EXPECT_FALSE(HasFldDef(GetFldDefs(true, true, true, true, true, true, true), fdGetIndex));
    TStringList l;
    // GetFldList returns the count it put in the list. Between them, the two selections cover the
    // dataset's nine fields: seven here, starting with ID, and two in the next, starting with
    // NOTE.
    EXPECT_EQ(GetFldList(d.get(), &l, GetFldDefs(false, false, true, false, false, false, false)), 7);
    EXPECT_EQ(l[0], QStringLiteral("ID"));
    EXPECT_EQ(GetFldList(d.get(), &l, GetFldDefs(false, false, false, true, true, false, false)), 2);
    EXPECT_EQ(l[0], QStringLiteral("NOTE"));
    // An unsupported object leaves the list alone.
    TDataSource src;
    // A data source is not a supported object, so the call returns 0 and the two names from the
    // last call stay.
    EXPECT_EQ(GetFldList(&src, &l, FldDef(fdAllField)), 0);
    EXPECT_EQ(l.Count(), 2);
    // A refill is one change for the list's listener.
    int changes = 0;
    // Refilling fires OnChange once, not once per added name.
    l.OnChange = [&changes] { ++changes; };
    GetFldList(d.get(), &l, FldDef(fdAllField));
    EXPECT_EQ(changes, 1);
    l.OnChange = nullptr;

    src.SetDataSet(d.get());
    TForm form(nullptr);
    auto* g = new TDBGrid(&form);
    g->SetParent(&form);
    g->SetDataSource(&src);
    // The grid's columns are rebuilt by hand: ID, NAME (hidden), SECS (titled "Seconds") and BORN.
    g->Columns()->Clear();
    for (const char* n : {"ID", "NAME", "SECS", "BORN"})
        g->Columns()->Add()->SetFieldName(QString::fromLatin1(n));
    g->Columns()->Items(1)->SetVisible(false);
    g->Columns()->Items(2)->Title()->SetCaption(QStringLiteral("Seconds"));
    // Indexes of the visible columns only: NAME at index 1 is left out, giving 0, 2 and 3, each
    // line ending with CR LF.
    EXPECT_EQ(GetFldList(g, &l, FldDef(fdGetIndex) | FldDef(fdVisibleFieldOnly) | FldDef(fdAllField)), 3);
    EXPECT_EQ(l.Text(), QStringLiteral("0\r\n2\r\n3\r\n"));
    // Without fdVisibleFieldOnly, labels cover all four columns, hidden NAME included, and use the
    // column title where one is set.
    EXPECT_EQ(GetFldList(g, &l, FldDef(fdGetLabels) | FldDef(fdAllField)), 4);
    EXPECT_EQ(l[2], QStringLiteral("Seconds"));
    EXPECT_EQ(GetDataSet(g), d.get());
    EXPECT_EQ(GetDataSet(&src), d.get());
    // IsEditing through a grid reflects the state of the grid's dataset.
    EXPECT_FALSE(IsEditing(g));
    d->Edit();
    EXPECT_TRUE(IsEditing(g));
    d->Cancel();
}

TEST_F(RdbToolTest, ScanAllRecordsCallsBackAndRestores)
{
    // The scan starts on ID 2, not on the first record.
    ASSERT_TRUE(d->Locate(QStringLiteral("ID"), 2));
    int scrolls = 0;
    d->AfterScroll = [&](TDataSet*) { ++scrolls; };
    std::vector<int> seen;
    const bool done = ScanAllRecords(
        d.get(), [&](TDataSet* D, int RecIndex, bool& Abort) {
            seen.push_back(RecIndex);
            EXPECT_EQ(D->FieldByName(QStringLiteral("ID"))->AsInteger(), RecIndex);
            // Abort is set on the third record, so the scan stops there and returns false, having
            // visited 1, 2 and 3 from the first record regardless of where it started.
            Abort = RecIndex == 3;
        },
        true, true, true);
    EXPECT_FALSE(done);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(d->FieldByName(QStringLiteral("ID"))->AsInteger(), 2) << "back on the record it started on";
    EXPECT_EQ(scrolls, 0) << "scroll handlers were detached";
    EXPECT_TRUE(bool(d->AfterScroll)) << "and put back";
    EXPECT_FALSE(d->ControlsDisabled());

    // A failing callback still restores everything before the error passes.
    EXPECT_THROW(ScanAllRecords(
                     d.get(), [](TDataSet*, int, bool&) { throw Exception(QStringLiteral("boom")); }, true, true, true),
                 Exception);
    EXPECT_FALSE(d->ControlsDisabled());
    EXPECT_TRUE(bool(d->AfterScroll));
    // A null dataset is no failure: the call returns true with nothing called.
    EXPECT_TRUE(ScanAllRecords(nullptr, nullptr, true, true, true));
    int n = 0;
    // With every flag false, the callback still sees all five records and the scan returns true.
    EXPECT_TRUE(ScanAllRecords(d.get(), [&](TDataSet*, int, bool&) { ++n; }, false, false, false));
    EXPECT_EQ(n, 5);

    TStringList names;
    // One entry per record: the NAME text, with the ID stored as the entry's object pointer.
    EXPECT_EQ(LoadRecordList(F("NAME"), F("ID"), &names), 5);
    EXPECT_EQ(names[1], QStringLiteral("Bob"));
    EXPECT_EQ(reinterpret_cast<intptr_t>(names.Objects(1)), 2);
}

TEST_F(RdbToolTest, LocateRecord)
{
    // With false, the match ignores case, so "bob" finds Bob; with true, "eve" misses Eve.
    EXPECT_TRUE(LocateRecord(F("NAME"), QStringLiteral("bob"), false));
    EXPECT_EQ(F("ID")->AsInteger(), 2);
    EXPECT_FALSE(LocateRecord(F("NAME"), QStringLiteral("eve"), true));
    EXPECT_TRUE(LocateRecord(F("ID"), 5, true));
    EXPECT_EQ(F("NAME")->AsString(), QStringLiteral("Eve"));
    // An empty value or a null field finds nothing and returns false.
    EXPECT_FALSE(LocateRecord(F("ID"), QVariant(), true));
    EXPECT_FALSE(LocateRecord(nullptr, 1, true));
}

TEST_F(RdbToolTest, FillTextMask)
{
    // Id chooses the record the mask fills from. Unknown fields and unknown # tags come out
    // wrapped in question marks, tag names ignore case, and an unclosed tag stays as typed.
    struct Case {
        int Id;
        const char* Mask;
        const char* Expected;
    };
    // T truncates to the width, R right-aligns, C centres and a bare number pads on the right.
    // Only T shortens, so width 3 leaves Alexander whole, and Bob centred in 7 gets two spaces on
    // each side. StrPart with numbers takes 3 characters from position 2. With letters it runs
    // from the x up to the d, giving xan from Alexander. An empty argument returns the whole
    // value.
    const Case cases[] = {
        {1, "<<NAME:T5>>", "Alexa"},
        {2, "[<<NAME:R8>>]", "[     Bob]"},
        {2, "[<<NAME:C7>>]", "[  Bob  ]"},
        {2, "[<<NAME:6>>]", "[Bob   ]"},
        {1, "[<<NAME:3>>]", "[Alexander]"},
        {2, "<<X>>", "?X?"},
        {2, "a<<#13>>b<<#crlf>>c", "a\rb\r\nc"},
        {2, "<<#what>>", "?#what?"},
        {1, "<<#StrPart(NAME,2,3)>>", "lex"},
        {1, "<<#StrPart(NAME,x,d)>>", "xan"},
        {1, "<<#StrPart(NAME,,3)>>", "Alexander"},
        {2, "<<name>> <<NAME>>", "Bob Bob"},
        {2, "<<>> <<NAME>>", "<<>> <<NAME>>"},
        // Past an empty tag, only tags already met are replaced.
        {2, "<<NAME>><<>><<name>> <<X>>", "Bob<<>>Bob <<X>>"},
        {2, "<<NAME", "<<NAME"},
        // A value that holds its own tag is not expanded again.
        {4, "<<NAME>>!", "<<NAME>> and <<#13>>!"},
    };
    for (const Case& c : cases) {
        // Locate is asserted, so a failed move stops the test rather than checking the wrong
        // record.
        ASSERT_TRUE(d->Locate(QStringLiteral("ID"), c.Id));
        EXPECT_EQ(FillTextMask(QString::fromLatin1(c.Mask), d.get()), QString::fromLatin1(c.Expected)) << c.Mask;
    }
    // The dataset is still on ID 4 from the last case. With the last argument true, an unknown tag
    // stays a tag with its :R5 format dropped, instead of becoming ?X?.
    EXPECT_EQ(FillTextMask(QStringLiteral("<<X:R5>> <<NAME>>"), d.get(), QStringLiteral("<<"), QStringLiteral(">>"), QString(), true),
              QStringLiteral("<<X>> <<NAME>> and <<#13>>"));
    // START is null in every record, so the fifth argument, "-", is written in its place.
    EXPECT_EQ(FillTextMask(QStringLiteral("<<START>>|"), d.get(), QStringLiteral("<<"), QStringLiteral(">>"), QStringLiteral("-")),
              QStringLiteral("-|"));
    // A closed dataset, like a null one, gives empty text.
    d->Close();
    EXPECT_EQ(FillTextMask(QStringLiteral("<<NAME>>"), d.get()), QString());
    EXPECT_EQ(FillTextMask(QStringLiteral("<<NAME>>"), nullptr), QString());
}

TEST_F(RdbToolTest, FilterTextBuilders)
{
    // The in-memory dataset counts as a client dataset: memo fields use LIKE
    // and null tests IS / IS NOT.
    EXPECT_EQ(GetFilterCond(F("NAME"), QStringLiteral("abc"), false, QString()), QStringLiteral("(NAME = 'abc')"));
    // Each quote inside the value is doubled: O'Neil becomes O''Neil, and two quotes become four.
    EXPECT_EQ(GetFilterCond(F("NAME"), QStringLiteral("O'Neil"), false, QString()), QStringLiteral("(NAME = 'O''Neil')"));
    EXPECT_EQ(GetFilterCond(F("NAME"), QStringLiteral("a''b"), false, QString()), QStringLiteral("(NAME = 'a''''b')"));
    EXPECT_EQ(GetFilterCond(F("NAME"), QStringLiteral("ab*"), false, QStringLiteral("LIKE")), QStringLiteral("(NAME LIKE 'ab*')"));
    // A decimal comma is written as a point, and numbers go unquoted.
    EXPECT_EQ(GetFilterCond(F("SECS"), QStringLiteral("12,5"), false, QString()), QStringLiteral("(SECS = 12.5)"));
    // Boolean text maps to true or false: "1" gives true and "no" gives false.
    EXPECT_EQ(GetFilterCond(F("OK"), QStringLiteral("1"), false, QString()), QStringLiteral("(OK = true)"));
    EXPECT_EQ(GetFilterCond(F("OK"), QStringLiteral("no"), false, QString()), QStringLiteral("(OK = false)"));
    // Dates are quoted text in the form typed.
    EXPECT_EQ(GetFilterCond(F("BORN"), QStringLiteral("31.12.2024"), false, QString()), QStringLiteral("(BORN = '31.12.2024')"));
    EXPECT_EQ(GetFilterCond(F("NOTE"), QStringLiteral("abc"), false, QString()), QStringLiteral("(NOTE LIKE 'abc')"));
    // The null tests keep the doubled spaces that MakeFilterCond puts around NULL.
    EXPECT_EQ(GetFilterCond(F("NAME"), QString(), true, QString()), QStringLiteral("(NAME IS  NULL )"));
    EXPECT_EQ(GetFilterCondEx(F("NAME"), QString(), false, true, QString()), QStringLiteral("(NAME IS NOT  NULL )"));
    // FIRST_NAME is bracketed while NAME is not; a graphic field gives no condition at all.
    EXPECT_EQ(GetFilterCond(F("FIRST_NAME"), QStringLiteral("x"), false, QString()), QStringLiteral("([FIRST_NAME] = 'x')"));
    EXPECT_EQ(GetFilterCond(F("PIC"), QStringLiteral("x"), false, QString()), QString());
    EXPECT_EQ(GetQuotedFieldName(QStringLiteral("FIRST NAME")), QStringLiteral("[FIRST NAME]"));
    EXPECT_EQ(GetQuotedFieldName(QStringLiteral("SELECT")), QStringLiteral("[SELECT]"));
    EXPECT_EQ(GetQuotedFieldName(QStringLiteral("NAME")), QStringLiteral("NAME"));
    // Without a dataset, the null tests are = and <> and the wildcard is *; the client dataset
    // uses % instead.
    EXPECT_EQ(GetFilterNullEqualStr(nullptr), QStringLiteral("="));
    EXPECT_EQ(GetFilterNotNullEqualStr(nullptr), QStringLiteral("<>"));
    EXPECT_EQ(GetFilterWildCardChar(nullptr, false), QLatin1Char('*'));
    EXPECT_EQ(GetFilterWildCardChar(d.get(), false), QLatin1Char('%'));
    EXPECT_EQ(GetNumericFieldFilterValue(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(MakeFilterCond(QStringLiteral("NAME"), QStringLiteral("="), QStringLiteral("NULL"), QStringLiteral(" ")),
              QStringLiteral("(NAME =  NULL )"));
    EXPECT_EQ(MakeFilterBetweenCond(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2"), QString()),
              QStringLiteral("(A>=1) AND (A<=2)"));
    // Empty parts are dropped and each kept part is parenthesised once: A=1 gains brackets, while
    // (B=2) keeps its own.
    EXPECT_EQ(MakeSQLCondAND({QStringLiteral("A=1"), QString(), QStringLiteral("(B=2)")}), QStringLiteral("(A=1) AND (B=2)"));
    // "(X) OR (Y)" is wrapped again, since its outer brackets do not enclose the whole part.
    EXPECT_EQ(MakeSQLCondOR({QStringLiteral("(X) OR (Y)"), QStringLiteral("Z")}), QStringLiteral("((X) OR (Y)) OR (Z)"));
    // When no part remains, the result is empty, with no AND left over.
    EXPECT_EQ(MakeSQLCondAND({QString(), QString()}), QString());
}

TEST_F(RdbToolTest, ApplyingFilters)
{
    ASSERT_TRUE(d->Locate(QStringLiteral("ID"), 3));
    // SECS at or above 20 keeps four of the five records, and the dataset stays on ID 3, which
    // passes the filter.
    EXPECT_TRUE(SetFilterString(d.get(), QStringLiteral("(SECS >= 20)"), true));
    EXPECT_TRUE(d->Filtered());
    EXPECT_EQ(d->RecordCount(), 4);
    EXPECT_EQ(F("ID")->AsInteger(), 3) << "the current record is kept";
    // Blanks only: filtering off, the old text stays.
    EXPECT_TRUE(SetFilterString(d.get(), QStringLiteral("   "), true));
    EXPECT_FALSE(d->Filtered());
    EXPECT_EQ(d->Filter(), QStringLiteral("(SECS >= 20)"));
    // A rejected expression: false and the error box.
    EXPECT_FALSE(SetFilterString(d.get(), QStringLiteral("(SECS >= )"), true));
    EXPECT_EQ(errorBoxes, 1);
    // With the third argument false, a rejected filter is reported only by the result, and no
    // second box is raised.
    EXPECT_FALSE(SetFilterString(d.get(), QStringLiteral("(NOPE = 1)"), false));
    EXPECT_EQ(errorBoxes, 1);
    // Filter by the current value, joined with the present filter.
    d->SetFiltered(false);
    // SECS above 15 keeps IDs 2 to 5; since every BORN holds the same date, adding the BORN
    // condition still leaves four.
    SetFilterString(d.get(), QStringLiteral("(SECS > 15)"), true);
    ASSERT_TRUE(d->Locate(QStringLiteral("ID"), 2));
    EXPECT_TRUE(FilterByField(F("BORN"), fjAnd));
    // fjAnd wraps the present filter in its own brackets before joining.
    EXPECT_EQ(d->Filter(), QStringLiteral("((SECS > 15)) AND (BORN = '31.12.2024')"));
    EXPECT_EQ(d->RecordCount(), 4);
    // fjNone drops the present filter and filters on Bob's name alone.
    EXPECT_TRUE(FilterByField(F("NAME"), fjNone));
    EXPECT_EQ(d->Filter(), QStringLiteral("(NAME = 'Bob')"));
    EXPECT_EQ(d->RecordCount(), 1);
    // ClearFilter turns filtering off, and all five records return.
    ClearFilter(d.get());
    EXPECT_FALSE(d->Filtered());
    EXPECT_EQ(d->RecordCount(), 5);
}

TEST_F(RdbToolTest, SearchHint)
{
    // A miss shows the tried text with the extra characters in brackets, and the second line
    // offers Ctrl+Right to filter.
    EXPECT_EQ(GetSearchHintText(QStringLiteral("Smi"), QStringLiteral("x"), stFindFirst, false, true, false),
              QStringLiteral("Smi (Smix not found)\r\n* Ctrl+Right to filter"));
    // Searching forward adds >> after the text; with the last flag true, the second line reports
    // the filter and offers Ctrl+Left.
    EXPECT_EQ(GetSearchHintText(QStringLiteral("Smi"), QString(), stFindNext, true, true, true),
              QStringLiteral("Smi >>\r\n* Filtered, Ctrl+Left to reset"));
    // Searching back puts << before the text; with all three flags false, no second line appears.
    EXPECT_EQ(GetSearchHintText(QStringLiteral("Smi"), QString(), stFindPrev, false, false, false), QStringLiteral("<< Smi (not found)"));
    // Empty search text gives an empty hint, whatever the flags.
    EXPECT_EQ(GetSearchHintText(QString(), QString(), stFindFirst, true, true, false), QString());
}

}  // namespace
