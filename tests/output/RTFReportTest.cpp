#include "components/base/rLibraryLog.h"
#include "components/output/TRTFReport2.h"
#include "components/output/RtfPlainText.h"
#include "components/base/ParioCompGlobalCfg.h"

#include "platform/database/ClientDataSet.h"
#include "platform/print/OfficeConvert.h"
#include "platform/print/Printers.h"
#include "platform/rtl/Exception.h"
#include "tests/output/AbortedPrint.h"
#include "tests/output/SelfNamingCases.h"
#include "tests/output/TextConditionCases.h"
#include "tests/support/MetafileBytes.h"
#include "resources/ReportTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runners: name, middle name, age, group, price, quantity, code, member, memo.
std::unique_ptr<TClientDataSet> Runners(int Rows = 3)
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->SetName(QStringLiteral("Runners"));
    ds->AddField(QStringLiteral("NAME"), ftString, 40);
    ds->AddField(QStringLiteral("MIDDLE"), ftString, 40);
    ds->AddField(QStringLiteral("AGE"), ftInteger);
    ds->AddField(QStringLiteral("GRP"), ftInteger);
    ds->AddField(QStringLiteral("PRICE"), ftFloat);
    ds->AddField(QStringLiteral("QTY"), ftInteger);
    ds->AddField(QStringLiteral("CODE"), ftString, 20);
    ds->AddField(QStringLiteral("MEMBER"), ftBoolean);
    ds->AddField(QStringLiteral("NOTE"), ftMemo);
    ds->CreateDataSet();
    const QVariantList rows[] = {
        {QStringLiteral("Ann"), QString(), 15, 1, 10.5, 2, QStringLiteral("ABCDEF"), true, QStringLiteral("line one\r\nline two")},
        {QStringLiteral("Bob"), QStringLiteral("J"), 30, 1, 20.0, 1, QStringLiteral("AB-12/7"), false, QVariant()},
        {QStringLiteral("Cy"), QString(), 42, 2, 5.25, 4, QStringLiteral("aNN marIE"), true, QStringLiteral("Väinö")},
        {QStringLiteral("Dee"), QString(), 12, 2, 1.0, 1, QStringLiteral("x"), false, QVariant()},
        {QStringLiteral("Eve"), QString(), 50, 3, 2.0, 3, QStringLiteral("y"), true, QVariant()},
    };
    for (int i = 0; i < Rows; ++i)
        ds->AppendRecord(rows[i]);
    ds->First();
    return ds;
}

class RTFReport : public ::testing::Test {
protected:
    // Runs a template given as text and returns what was written.
    QString Run(const QString& Template, const std::vector<TDataSet*>& DataSets, bool Rtf = false)
    {
        Report.TemplateFormat = Rtf ? tfRTF : tfText;
        Report.ActionAfter = aaNone;
        Report.OutputFile = Dir.filePath(QStringLiteral("out.txt"));
        Report.OnGetTemplateStr = [Template](TComponent*, QString& T) { T = Template; };
        Report.Execute(DataSets);
        QFile f(Report.OutputFile);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
    QString Error(const QString& Template, const std::vector<TDataSet*>& DataSets, bool Rtf = false)
    {
        try {
            Run(Template, DataSets, Rtf);
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("(no error)");
    }
    QTemporaryDir Dir;
    TRTFReport2 Report;
};

struct TagCase {
    const char* Template;
    const char* Expected;
};

TEST_F(RTFReport, TagsGiveTheirValues)
{
    auto a = Runners();
    const TagCase cases[] = {
        {"\\\\A.NAME\\\\", "Ann"},
        {"\\\\a.NAME\\\\", "\\\\a.NAME\\\\"},
        {"\\\\X\\\\", "\\\\X\\\\"},
        {"\\\\* MERGEFORMAT \\\\", "\\\\* MERGEFORMAT \\\\"},
        {"[\\\\A.CODE:<4\\\\]", "[ABCD]"},
        {"[\\\\A.NAME:<5\\\\]", "[Ann  ]"},
        {"[\\\\A.NAME:>5\\\\]", "[  Ann]"},
        {"[\\\\A.PRICE:>8:0.00\\\\]", "[   10,50]"},
        {"\\\\A.MEMBER:yes;no\\\\", "yes"},
        {"\\\\A.AGE:label\\\\", "AGE"},
        {"\\\\A.#\\\\/\\\\A.##\\\\", "1/3"},
        {"\\\\A.#1\\\\", ""},
        {"\\\\defvar(TITLE, \"Results\")\\\\\\\\TITLE\\\\", "Results"},
        {"\\\\defvar(TT, \"a\")\\\\\\\\defvar(TT, \"b\")\\\\\\\\TT\\\\", "b"},
        {"\\\\seplist(\", \", A.NAME, A.MIDDLE, A.CODE)\\\\", "Ann, ABCDEF"},
        {"\\\\firstvalue(A.MIDDLE, A.NAME)\\\\", "Ann"},
        {"\\\\str_part(A.CODE, 2, 3)\\\\", "BCD"},
        {"\\\\str_upper(A.NAME)\\\\", "ANN"},
        {"\\\\str_replace(A.CODE, \"abc\", \"x\")\\\\", "xDEF"},
        {"\\\\case(A.AGE;>=18, \"adult\";#ELSE#, \"junior\")\\\\", " \"junior\""},
        {"\\\\numtotext(\"121,50\"):short;;EN\\\\", "One Hundred Twenty One Dollars Fifty Cents"},
        {"\\\\=2+3*4\\\\ \\\\=10-4-3\\\\ \\\\=24/4/2\\\\ \\\\=(10-4)-3\\\\", "14 3 3 3"},
        {"\\\\=-5\\\\ \\\\=abs[-5]\\\\ \\\\=2*(0-3)\\\\", "-5 5 -6"},
        {"\\\\=A.PRICE*A.QTY:0.0\\\\", "21,0"},
        {"\\\\=strlen[A.CODE]\\\\ \\\\=strpos[A.CODE,\"cd\"]\\\\", "6 3"},
    };
    for (const auto& c : cases) {
        a->First();
        EXPECT_EQ(Run(QString::fromUtf8(c.Template), {a.get()}), QString::fromUtf8(c.Expected)) << c.Template;
    }
    a->Next();
    EXPECT_EQ(Run(QStringLiteral("\\\\str_part(A.CODE, \"-\", \"/\")\\\\"), {a.get()}), QStringLiteral("-12"));
    a->Next();
    EXPECT_EQ(Run(QStringLiteral("\\\\str_proper(A.CODE)\\\\"), {a.get()}), QStringLiteral("Ann Marie"));
    EXPECT_EQ(Run(QStringLiteral("\\\\B.NAME\\\\"), {a.get()}), reptxt::UnknownDataset);
    a->Close();
    EXPECT_EQ(Run(QStringLiteral("\\\\A.NAME\\\\"), {a.get()}), reptxt::ClosedDataset);
}

TEST_F(RTFReport, FailingFieldsFollowTheSettings)
{
    auto a = Runners();
    EXPECT_TRUE(Run(QStringLiteral("\\\\A.NOPE\\\\"), {a.get()}).startsWith(QStringLiteral("?NOPE?")));
    Report.FieldNotFoundValue = QStringLiteral("-");
    EXPECT_EQ(Run(QStringLiteral("\\\\A.NOPE\\\\"), {a.get()}), QStringLiteral("-"));
    Report.RaiseUnknownField = true;
    EXPECT_EQ(Error(QStringLiteral("\\\\A.NOPE\\\\"), {a.get()}),
              reptxt::BadFormat + QStringLiteral("\nCalculation error in database field \"NOPE\"."));
}

TEST_F(RTFReport, TextFieldsCompareAsTextAgainstQuotedConstants)
{
    auto a = CodesRecord();
    for (const auto& c : TextConditions)
        EXPECT_EQ(Run(QStringLiteral("{\\rtf1 \\\\iif(%1)\\\\y\\\\elseiif\\\\n\\\\endiif\\\\}").arg(QLatin1String(c.Condition)), {a.get()}, true),
                  QStringLiteral("{\\rtf1 %1}").arg(QLatin1String(c.Branch)))
            << c.Condition;
}

TEST_F(RTFReport, ConditionsKeepTheirGrouping)
{
    auto a = Runners();
    Report.Variables.Add(QStringLiteral("X=1"));
    Report.Variables.Add(QStringLiteral("Y=0"));
    Report.Variables.Add(QStringLiteral("Z=0"));
    Run(QStringLiteral("x"), {a.get()});  // hands A over
    const std::pair<const char*, bool> cases[] = {
        {"X=1 or Y=2 and Z=3", false},
        {"not X=1 or Y=2", false},
        {"X=1 or (Y=2 and Z=3)", true},
        {"A.NAME=\"ann\"", true},
        {"A.NAME==\"ann\"", false},
        {"A.AGE>=15", true},
        {"A.AGE<9", false},
        {"\"TRUE\"", true},
        {"A.MEMBER", true},
        {"A.0", false},
    };
    for (const auto& [cond, expected] : cases)
        EXPECT_EQ(Report.GetConditionResult(QString::fromUtf8(cond)), expected) << cond;
    // Templates decide through the same rules.
    EXPECT_EQ(Run(QStringLiteral("\\\\if(A.NAME=\"Ann\")\\\\yes\\\\elseif\\\\no\\\\endif\\\\"), {a.get()}), QStringLiteral("yes"));
    for (const char* bad : {"TRUE", "A.NAME=smith", "(A.AGE+1)>2"})
        EXPECT_TRUE(Error(QStringLiteral("\\\\if(%1)\\\\y\\\\endif\\\\").arg(QString::fromLatin1(bad)), {a.get()})
                        .contains(QStringLiteral("Calculation error in function")))
            << bad;
}

// A computed operand is compared in the general number form of 15 digits,
// as it would print, not in the full binary value.
TEST_F(RTFReport, ComputedDecimalsCompareAsTheyRead)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("X"), ftFloat);
    d.AddField(QStringLiteral("Y"), ftFloat);
    d.CreateDataSet();
    d.AppendRecord({0.1, 0.2});
    d.First();
    EXPECT_EQ(Run(QStringLiteral("\\\\iif(A.X+A.Y=0,3)\\\\same\\\\elseiif\\\\other\\\\endiif\\\\"), {&d}), QStringLiteral("same"));
    EXPECT_TRUE(Report.GetConditionResult(QStringLiteral("A.X*3>=0,3")));
    EXPECT_FALSE(Report.GetConditionResult(QStringLiteral("A.X+A.Y>0,3")));
}

TEST_F(RTFReport, ScanBlocksRepeatRowsWithTheirOptions)
{
    auto a = Runners(5);
    const TagCase cases[] = {
        {"\\\\scan(A)\\\\\\\\A.NAME\\\\, \\\\endscan(A)\\\\", "Ann, Bob, Cy, Dee, Eve, "},
        {"\\\\scan(A);sep(, )\\\\\\\\A.NAME\\\\\\\\endscan(A)\\\\", "Ann, Bob, Cy, Dee, Eve"},
        {"\\\\scan(A);maxrows(2);sep(,)\\\\\\\\A.NAME\\\\\\\\endscan(A)\\\\", "Ann,Bob"},
        {"\\\\scan(A);skipif(A.AGE<18);sep(,)\\\\\\\\A.NAME\\\\\\\\endscan(A)\\\\", "Bob,Cy,Eve"},
        {"\\\\scan(A);while(A.GRP=1);sep(,)\\\\\\\\A.NAME\\\\\\\\endscan(A)\\\\|"
         "\\\\scan(A);nofirst;sep(,)\\\\\\\\A.NAME\\\\\\\\endscan(A)\\\\",
         "Ann,Bob|Cy,Dee,Eve"},
        {"Head \\\\scan(A);calc(PRICE, TOTAL=A.PRICE*A.QTY)\\\\H\\\\scanentry(A)\\\\.\\\\scanfooter(A)\\\\"
         "\\\\=Sum[A.PRICE]\\\\/\\\\=Avg[TOTAL]:0.00\\\\/\\\\=Count[TOTAL]\\\\\\\\endscan(A)\\\\",
         "Head H.....38,75/13,80/5"},
        {"\\\\scan(A);sep(|)\\\\\\\\iif(A.AGE>40)\\\\old\\\\elseiif\\\\\\\\iif(A.AGE<13)\\\\kid\\\\elseiif\\\\mid\\\\endiif\\\\\\\\endiif\\\\\\\\endscan(A)\\\\",
         "mid|mid|old|kid|old"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(QString::fromUtf8(c.Template), {a.get()}), QString::fromUtf8(c.Expected)) << c.Template;

    auto two = Runners(2);
    EXPECT_EQ(Run(QStringLiteral("\\\\scan(A);minrows(4)\\\\[\\\\A.NAME\\\\]\\\\endscan(A)\\\\"), {two.get()}),
              QStringLiteral("[Ann][Bob][][]"));
    auto none = Runners(0);
    EXPECT_EQ(Run(QStringLiteral("\\\\scan(A)\\\\H\\\\scanentry(A)\\\\r\\\\scanfooter(A)\\\\F\\\\endscan(A)\\\\"), {none.get()}),
              QStringLiteral("HF"));
    EXPECT_EQ(Run(QStringLiteral("x\\\\scan(A);noifempty\\\\H\\\\scanentry(A)\\\\r\\\\scanfooter(A)\\\\F\\\\endscan(A)\\\\"), {none.get()}),
              QStringLiteral("x"));
    // a scan that shows nothing still starts its totals anew
    EXPECT_EQ(Run(QStringLiteral("\\\\scan(B);noifempty;calc(PRICE)\\\\\\\\endscan(B)\\\\[\\\\=Sum[B.PRICE]\\\\]"),
                  {two.get(), none.get()}),
              QStringLiteral("[0]"));
}

// A part or a replacement of a value with braces and backslashes in an RTF
// report counts and finds the characters as they read, and the result is
// escaped again; any failure inside a string function is the function's.
TEST_F(RTFReport, StringFunctionsSeeTheTextNotItsEscapes)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("CODE"), ftString, 20);
    d.CreateDataSet();
    d.AppendRecord({QStringLiteral("{x}\\y")});
    d.First();
    const QString out = Run(QStringLiteral("{\\rtf1 [\\\\str_part(A.CODE, 2, 3)\\\\]"
                                           "[\\\\str_replace(A.CODE, \"{\", \"(\", \"}\", \")\")\\\\]"
                                           "[\\\\str_part(A.CODE, \"x\", \"y\")\\\\]}"),
                            {&d}, true);
    EXPECT_TRUE(out.contains(QStringLiteral("[x\\'7d\\'5c]"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[(x)\\'5cy]"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[x\\'7d\\'5c]["))) << out.toStdString();
    const QString plain = RtfToPlainText(out);
    EXPECT_TRUE(plain.contains(QStringLiteral("[x}\\][(x)\\y][x}\\]"))) << plain.toStdString();

    Report.RaiseUnknownField = true;
    EXPECT_EQ(Error(QStringLiteral("\\\\str_upper(A.NOPE)\\\\"), {&d}),
              reptxt::BadFormat + QStringLiteral("\nCalculation error in function \"str_upper(A.NOPE); Incorrect tag "
                                                 "\"Calculation error in database field \"NOPE\".\".\"."));
}

TEST_F(RTFReport, TemplateErrorsNameWhatIsWrong)
{
    auto a = Runners();
    const std::pair<const char*, const char*> cases[] = {
        {"\\\\scan(A)\\\\x", "\"endscan(A)\" not found."},
        {"\\\\scan(AB)\\\\x\\\\endscan(AB)\\\\", "Incorrect dataset \"AB\", (A..Z allowed)"},
        {"\\\\scan(A);sideways\\\\x\\\\endscan(A)\\\\", "Incorrect tag \"scan(A);sideways\"."},
        {"\\\\=Sum[A.NOTHING]\\\\", "Calculation error in database field \"A.NOTHING\"."},
        {"\\\\=(1+2\\\\", "Bracket error in function: \"=(1+2\"."},
        {"\\\\str_part(A.NAME, 1, 2, 3)\\\\", "Calculation error in function"},
        {"\\\\str_upper(A.NAME) :<5\\\\", "Calculation error in function"},
    };
    for (const auto& [tmpl, text] : cases) {
        const QString e = Error(QString::fromUtf8(tmpl), {a.get()});
        EXPECT_TRUE(e.startsWith(reptxt::BadFormat + QLatin1Char('\n'))) << tmpl << " " << e.toStdString();
        EXPECT_TRUE(e.contains(QString::fromUtf8(text))) << tmpl << " " << e.toStdString();
    }
    std::vector<TDataSet*> many(27, a.get());
    EXPECT_EQ(Error(QStringLiteral("x"), many), reptxt::TooManyDatasets);
    // A scan without dataset that nothing stops ends with an error instead of growing without bound.
    EXPECT_EQ(Error(QStringLiteral("\\\\scan()\\\\x\\\\endscan()\\\\"), {a.get()}),
              reptxt::BadFormat + QStringLiteral("\nA scan without dataset, while and maxrows was stopped after 100000 rows."));
}

// A scan without dataset that its own maxrows or while ends runs to that end,
// however many rows it takes.
TEST_F(RTFReport, ScanWithoutDatasetRunsToItsOwnLimit)
{
    auto a = Runners();
    EXPECT_EQ(Run(QStringLiteral("\\\\scan();maxrows(100003)\\\\x\\\\endscan()\\\\"), {a.get()}).size(), 100003);
    TClientDataSet b;
    b.AddField(QStringLiteral("N"), ftInteger);
    b.CreateDataSet();
    for (int n = 1; n <= 100002; ++n)
        b.AppendRecord({n});
    b.First();
    const QString out =
        Run(QStringLiteral("\\\\scan();while(A.N<100002)\\\\.\\\\next(A)\\\\\\\\endscan()\\\\[\\\\A.N\\\\]"), {&b});
    EXPECT_EQ(out, QString(100001, QLatin1Char('.')) + QStringLiteral("[100002]")) << out.right(200).toStdString();
}

// Conditional blocks are found by the tag's name: a blank may stand before the
// bracket, and a longer name beginning with "if" or "iif" is a variable.
TEST_F(RTFReport, ConditionTagsAreFoundByName)
{
    auto a = Runners();
    Report.Variables.Add(QStringLiteral("IIFTEXT=one"));
    Report.Variables.Add(QStringLiteral("IFTEXT=two"));
    const TagCase cases[] = {
        {"\\\\IF (A.NAME=\"Ann\")\\\\yes\\\\ELSEIF\\\\no\\\\ENDIF\\\\", "yes"},
        {"\\\\IIF  (A.NAME=\"Bob\")\\\\yes\\\\ELSEIIF\\\\no\\\\ENDIIF\\\\", "no"},
        {"\\\\iif (A.AGE>1)\\\\\\\\iif (A.AGE>99)\\\\a\\\\elseiif\\\\b\\\\endiif\\\\\\\\elseiif\\\\c\\\\endiif\\\\", "b"},
        {"[\\\\IIFTEXT\\\\|\\\\IFTEXT\\\\]", "[one|two]"},
        {"\\\\scan(A);sep(,)\\\\\\\\IIFTEXT\\\\\\\\iif (A.AGE>20)\\\\+\\\\endiif\\\\\\\\endscan(A)\\\\", "one,one+,one+"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(QString::fromUtf8(c.Template), {a.get()}), QString::fromUtf8(c.Expected)) << c.Template;
}

TEST_F(RTFReport, RtfTemplatesAreNormalisedAndEscaped)
{
    auto a = Runners(3);
    // A bold group opened inside the typed tag moves in front of the value.
    EXPECT_EQ(Run(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}}\\\\{\\b A.NAME\\\\}}"), {a.get()}, true),
              QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}}\\b {Ann}}"));
    Report.DefaultCharset = 238;
    a->Last();
    const QString out = Run(QStringLiteral("{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\\\A.NOTE\\\\\r\n\\\\A.NAME\\\\}"), {a.get()}, true);
    EXPECT_EQ(out.toStdString(), QStringLiteral("{\\rtf1{\\fonttbl{\\f0\\fcharset238 Arial;}}V\\u228?in\\u246?Cy}").toStdString());
    a->First();
    EXPECT_EQ(Run(QStringLiteral("{\\rtf1 \\\\A.NOTE\\\\}"), {a.get()}, true), QStringLiteral("{\\rtf1 line one\\par line two}"));
    // A line break that ends a control word still ends it once the breaks are gone.
    EXPECT_EQ(Run(QStringLiteral("{\\rtf1 x\\par\r\n\\\\A.#\\\\. \\\\A.NA\r\nME\\\\\\par\r\nx\\\\par\r\ny}"), {a.get()}, true),
              QStringLiteral("{\\rtf1 x\\par 1. Ann\\par x\\\\pary}"));

    TStringList all, suspicious;
    const QString tmpl = Dir.filePath(QStringLiteral("t.rtf"));
    QFile f(tmpl);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 \\\\A.NAME\\\\ \\\\{A}.NAME\\\\ {\\pict \\\\A.X\\\\ }}");
    f.close();
    Report.ReportFile = tmpl;
    Report.TemplateFormat = tfRTF;
    Report.ExtractCheckTags(&all, &suspicious, true);
    EXPECT_EQ(all.ToQStringList(), (QStringList{QStringLiteral("A.NAME"), QStringLiteral("{A}.NAME")}));
    EXPECT_EQ(suspicious.ToQStringList(), QStringList{QStringLiteral("{A}.NAME")});
}

TEST_F(RTFReport, BracesAndBackslashesInTheDataPrintAsThemselves)
{
    auto a = Runners(3);
    a->First();
    a->Edit();
    a->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Team {A} \\par B"));
    a->FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("lone } and C:\\new"));
    a->Post();
    a->Next();
    a->Edit();
    a->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("}"));
    a->Post();
    const QString out = Run(QStringLiteral("{\\rtf1\\ansi \\\\scan(A)\\\\\\\\A.NAME\\\\|\\\\A.NOTE\\\\\\par "
                                           "\\\\endscan(A)\\\\End\\par}"),
                            {a.get()}, true);
    // one paragraph per runner and the end mark: nothing of the data acts as markup
    const QStringList lines = RtfToPlainText(out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Team {A} \\par B|lone } and C:\\new"));
    EXPECT_EQ(lines[1], QStringLiteral("}|"));
    EXPECT_EQ(lines[3], QStringLiteral("End"));
    // a condition sees the data, not its escaped form
    a->First();
    EXPECT_EQ(Run(QStringLiteral("{\\rtf1 \\\\if(A.NAME=\"Team \\'7bA\\'7d \\'5cpar B\")\\\\yes\\\\elseif\\\\no\\\\endif\\\\}"),
                  {a.get()}, true),
              QStringLiteral("{\\rtf1 yes}"));
}

// A plain memo prints its backslashes as themselves, also the doubled ones
// that delimit no tag (a network path), beside the tags it holds, which
// give their values; nothing of it acts as RTF markup.
TEST_F(RTFReport, APlainMemosBackslashesPrintAsThemselvesBesideItsTags)
{
    auto a = Runners(1);
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("\\\\palvelin\\tulokset\\syksy.pdf"), QStringLiteral("\\\\palvelin\\tulokset\\syksy.pdf")},
        {QStringLiteral("Katso \\\\X\\\\, polku C:\\data"), QStringLiteral("Katso \\\\X\\\\, polku C:\\data")},
        {QStringLiteral("Nimi \\\\A.NAME\\\\ kansiossa C:\\temp\\b"), QStringLiteral("Nimi Ann kansiossa C:\\temp\\b")},
        {QStringLiteral("{\\\\A.AGE\\\\} \\\\\\\\ \\\\\\ \\par"), QStringLiteral("{15} \\\\\\\\ \\\\\\ \\par")},
        {QStringLiteral("\\\\iif(A.AGE>18)\\\\aikuinen\\\\elseiif\\\\nuori\\\\endiif\\\\ \\\\x"), QStringLiteral("nuori \\\\x")},
    };
    for (const auto& [memo, printed] : cases) {
        a->Edit();
        a->FieldByName(QStringLiteral("NOTE"))->SetAsString(memo);
        a->Post();
        const QString out = Run(QStringLiteral("{\\rtf1\\ansi \\\\A.NOTE\\\\|}"), {a.get()}, true);
        EXPECT_EQ(RtfToPlainText(out), printed + QLatin1Char('|')) << memo.toStdString() << " -> " << out.toStdString();
    }
}

// A width counts and cuts the value's own characters: a backslash or brace
// escaped for the document and the bytes of a character in the values' code
// page are one character, never cut in two, so the template's text and
// braces after the tag stay as written.
TEST_F(RTFReport, AWidthCountsTheValuesCharactersNotItsEscapes)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("PATH"), ftString, 40);
    d.AddField(QStringLiteral("PLACE"), ftString, 40);
    d.CreateDataSet();
    d.AppendRecord({QStringLiteral("C:\\Temp"), QStringLiteral("Jyväskylä")});
    d.First();
    const struct {
        int CodePage;
        const char* Tag;
        const char* Written;
    } cases[] = {
        {0, "A.PATH:<3", "C:\\'5c"},
        {0, "A.PATH:<5", "C:\\'5cTe"},
        {0, "A.PATH:>9", "  C:\\'5cTemp"},
        {0, "A.PLACE:<4", "Jyv\\u228?"},
        {1252, "A.PLACE:<4", "Jyv\\'e4"},
        {65001, "A.PLACE:<4", "Jyv\\'c3\\'a4"},
        {65001, "A.PLACE:<10", "Jyv\\'c3\\'a4skyl\\'c3\\'a4 "},
    };
    for (const auto& c : cases) {
        Report.TxtCodePage = c.CodePage;
        const QString out = Run(QStringLiteral("{\\rtf1\\ansi {\\b [\\\\%1\\\\]}X\\par}").arg(QLatin1String(c.Tag)), {&d}, true);
        EXPECT_EQ(out.toStdString(), "{\\rtf1\\ansi {\\b [" + std::string(c.Written) + "]}X\\par}") << c.CodePage << " " << c.Tag;
    }
}

TEST_F(RTFReport, SavingHooksAndPostProcessing)
{
    auto a = Runners();
    // on the text the hook is handed, or on the produced text the engine holds
    const std::function<void(TComponent*, QString&)> hooks[] = {
        [this](TComponent*, QString& text) {
            Report.FormatText(text, QStringLiteral("Total"), frmBold, true);
            Report.ReplaceText(text, QStringLiteral("m2"), QStringLiteral("m\\^2\\="), false);
        },
        [this](TComponent*, QString&) {
            Report.FormatText(QStringLiteral("Total"), frmBold, true);
            Report.ReplaceText(QStringLiteral("m2"), QStringLiteral("m\\^2\\="), false);
        }};
    for (const auto& hook : hooks) {
        Report.OnModifyBeforeSave = hook;
        EXPECT_EQ(Run(QStringLiteral("{\\rtf1 Total Totals 5 m2}"), {a.get()}, true),
                  QStringLiteral("{\\rtf1 \\b Total\\b0  Totals 5 m\\super 2\\nosupersub }"));
    }

    // The range starts at the given text, or at the top when that text is not there.
    const struct {
        const char* From;
        const char* Result;
    } ranges[] = {{"", "y-y-y"}, {"-", "x-y-y"}, {"nowhere", "y-y-y"}};
    for (const auto& r : ranges) {
        QString text = QStringLiteral("x-x-X");
        Report.ReplaceText(text, QStringLiteral("x"), QStringLiteral("y"), false, QLatin1String(r.From));
        EXPECT_EQ(text, QLatin1String(r.Result)) << r.From;
    }

    // Emptied by the hook: nothing is written.
    Report.OnModifyBeforeSave = [](TComponent*, QString& text) { text.clear(); };
    QFile::remove(Dir.filePath(QStringLiteral("out.txt")));
    Report.TemplateFormat = tfText;
    Report.ActionAfter = aaNone;
    Report.OutputFile = Dir.filePath(QStringLiteral("out.txt"));
    Report.OnGetTemplateStr = [](TComponent*, QString& T) { T = QStringLiteral("x"); };
    Report.Execute({a.get()});
    EXPECT_FALSE(QFile::exists(Report.OutputFile));
    Report.OnModifyBeforeSave = nullptr;

    // Plain text appends when asked.
    Report.AppendToFile = true;
    Run(QStringLiteral("one;"), {a.get()});
    EXPECT_EQ(Run(QStringLiteral("two;"), {a.get()}), QStringLiteral("one;two;"));

    // A run aborted by the host writes nothing.
    Report.AppendToFile = false;
    Report.OnReportProcess = [](TComponent*, int, bool& abort) { abort = true; };
    EXPECT_EQ(Error(QStringLiteral("three"), {a.get()}), reptxt::ActionAborted);
    Report.OnReportProcess = nullptr;

    // An output folder that does not exist fails with the save text.
    Report.OutputFile = Dir.filePath(QStringLiteral("missing/out.txt"));
    Report.OnGetTemplateStr = [](TComponent*, QString& T) { T = QStringLiteral("x"); };
    try {
        Report.Execute({a.get()});
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error during saving file"))) << e.Message().toStdString();
    }
}

// A template's information block sets the engine's properties for its own
// run only: the next template of the same engine starts from the caller's.
TEST_F(RTFReport, InformationBlockSettingsEndWithTheirRun)
{
    auto a = Runners();
    Report.DefaultDateFormat = QStringLiteral("yyyy");
    EXPECT_EQ(Run(QStringLiteral("\\\\info(DefaultNumericFormat=0.000)\\\\\\\\info(FieldNotFoundValue=-)\\\\"
                                 "\\\\info(DefaultDateFormat=d.M.)\\\\\\\\A.PRICE\\\\|\\\\A.NOPE\\\\"),
                  {a.get()}),
              QStringLiteral("10,500|-"));
    const QString second = Run(QStringLiteral("\\\\A.PRICE\\\\|\\\\A.NOPE\\\\"), {a.get()});
    EXPECT_TRUE(second.startsWith(QStringLiteral("10,5|?NOPE?"))) << second.toStdString();
    EXPECT_TRUE(Report.FieldNotFoundValue.isEmpty());
    EXPECT_TRUE(Report.DefaultNumericFormat.isEmpty());
    EXPECT_EQ(Report.DefaultDateFormat, QStringLiteral("yyyy"));
}

TEST_F(RTFReport, InfoAndInsertedFiles)
{
    auto a = Runners();
    QFile part(Dir.filePath(QStringLiteral("part.txt")));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("Name: \\\\A.NAME\\\\\n");
    part.close();
    Report.ReportFile = Dir.filePath(QStringLiteral("main.txt"));
    const QString out = Run(QStringLiteral("\\\\info(DefaultNumericFormat=0.000)\\\\\\\\info(Custom=1)\\\\"
                                           "\\\\insertfile(part.txt)\\\\\\\\A.PRICE\\\\|\\\\insertfile(none.txt)\\\\"),
                            {a.get()});
    EXPECT_EQ(out, QStringLiteral("Name: Ann\r\n10,500|File \"none.txt\" not found."));
    EXPECT_EQ(Report.ExtendedInfo().ToQStringList(),
              (QStringList{QStringLiteral("DefaultNumericFormat=0.000"), QStringLiteral("Custom=1")}));
}

// A value or an inserted file that names itself ends the run with that tag's
// template error: no stack overflow, no endless insertion.
TEST_F(RTFReport, ValuesAndFilesThatNameThemselvesEndTheRun)
{
    const TSelfNaming cases[] = {
        {"\\\\A.NOTE\\\\", "see \\\\A.NOTE\\\\", "", "", "A.NOTE"},
        {"\\\\A.NOTE\\\\", "\\\\A.NOTE\\\\\\\\A.NOTE\\\\", "", "", "A.NOTE"},
        {"\\\\XX\\\\", "", "XX=x\\\\XX\\\\", "", "XX"},
        {"\\\\XX\\\\", "\\\\XX\\\\", "XX=\\\\A.NOTE\\\\", "", "XX"},
        {"\\\\insertfile(self.txt)\\\\", "", "", "again \\\\insertfile(self.txt)\\\\", "insertfile(self.txt)"},
        {"\\\\insertrtffile(self.rtf)\\\\", "", "", "{\\b \\\\insertrtffile(self.rtf)\\\\}", "insertrtffile(self.rtf)"},
    };
    auto a = Runners();
    Report.ReportFile = Dir.filePath(QStringLiteral("main.rtf"));
    for (const auto& c : cases) {
        a->First();
        a->Edit();
        a->FieldByName(QStringLiteral("NOTE"))->SetAsString(QString::fromUtf8(c.Note));
        a->Post();
        const QString tmpl = QStringLiteral("{\\rtf1\\ansi ") + QString::fromUtf8(c.Body) + QLatin1Char('}');
        ExpectRunEndsWithTagError(c, Dir.path(), Report.Variables, [&] { return Error(tmpl, {a.get()}, true); });
    }
}

} // namespace

namespace {

TEST_F(RTFReport, PicturesAreLinkedOrEmbedded)
{
    auto a = Runners();
    TBitmap bmp(400, 200);
    bmp.Canvas()->Brush()->SetColor(clRed);
    bmp.Canvas()->FillRect(TRect(0, 0, 400, 200));
    const QString png = Dir.filePath(QStringLiteral("logo.png"));
    bmp.SaveToFile(png);
    Report.Variables.Add(QStringLiteral("LOGO=") + png);
    Report.Variables.Add(QStringLiteral("GONE=") + Dir.filePath(QStringLiteral("gone.png")));

    const QString linked = Run(QStringLiteral("{\\rtf1 \\\\picture(LOGO:w=150)\\\\ \\\\picture(LOGO)\\\\}"), {a.get()}, true);
    EXPECT_TRUE(linked.contains(QStringLiteral("INCLUDEPICTURE \"ExtPic1.png\""))) << linked.toStdString();
    EXPECT_TRUE(linked.contains(QStringLiteral("INCLUDEPICTURE \"ExtPic2.png\"")));
    TBitmap first;
    first.LoadFromFile(Dir.filePath(QStringLiteral("ExtPic1.png")));
    EXPECT_EQ(first.Width(), 200);
    EXPECT_EQ(first.Height(), 100);

    const QString embedded = Run(QStringLiteral("{\\rtf1 \\\\picture(LOGO):w=150;insertinrtf\\\\}"), {a.get()}, true);
    EXPECT_TRUE(embedded.contains(QStringLiteral("\\picw400\\pich200\\picwgoal3000\\pichgoal1500\\pngblip 89504E47")))
        << embedded.left(200).toStdString();

    // A picture of another format embeds only when a stored kind is asked for.
    const QString gif = Dir.filePath(QStringLiteral("logo.gif"));
    {
        // one red pixel
        static const char bytes[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                                    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";
        QFile g(gif);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(bytes, sizeof bytes - 1);
    }
    Report.Variables.Add(QStringLiteral("ANIM=") + gif);
    const struct { const char* Options; const char* Expected; } gifCases[] = {
        {"insertinrtf", "{\\rtf1 Bad picture format.}"},
        {"saveaspng;insertinrtf", "\\pngblip 89504E47"},
        {"saveasjpg;insertinrtf", "\\jpegblip FFD8"},
    };
    for (const auto& c : gifCases) {
        const QString out = Run(QStringLiteral("{\\rtf1 \\\\picture(ANIM):%1\\\\}").arg(QLatin1String(c.Options)), {a.get()}, true);
        EXPECT_TRUE(out.contains(QLatin1String(c.Expected))) << c.Options << ": " << out.left(120).toStdString();
    }

    const QString missing = Run(QStringLiteral("{\\rtf1 \\\\picture(GONE)\\\\}"), {a.get()}, true);
    EXPECT_EQ(missing, QStringLiteral("{\\rtf1 File \"%1\" not found.}").arg(Dir.filePath(QStringLiteral("gone.png"))));

    EXPECT_EQ(Run(QStringLiteral("\\\\barcode(\"1234567890\"):type=CodeEANAuto\\\\"), {a.get()}),
              QStringLiteral("Invalid text length (CodeEANAuto): 1234567890"));
    // 13 digits choose EAN-13, whose check digit is always computed: the length message is the value
    EXPECT_EQ(Run(QStringLiteral("\\\\barcode(\"1234567890128\"):type=CodeEANAuto\\\\"), {a.get()}),
              QStringLiteral("Invalid length for barcode \"EAN13\" (must be 12 digits, current \"1234567890128\")."));
    EXPECT_EQ(Run(QStringLiteral("\\\\barcode(\"1\"):type=QR\\\\"), {a.get()}), QStringLiteral("?QR?"));
    const QString code = Run(QStringLiteral("{\\rtf1 \\\\barcode(\"123456789012\"):type=CodeEANAuto;showcode;insertinrtf\\\\}"),
                             {a.get()}, true);
    EXPECT_TRUE(code.startsWith(QStringLiteral("{\\rtf1 {\\pict"))) << code.left(100).toStdString();
}

// A picture resized for its box is resampled smoothly: a picture black on
// its left half and white on its right, enlarged, passes from black to white
// through greys instead of keeping a hard edge. The inch sizes are options of
// office documents only; an RTF report leaves the picture as it is for them.
TEST_F(RTFReport, PicturesResizeSmoothlyAndInchSizesAreNotRtfOptions)
{
    auto a = Runners();
    TBitmap bmp(4, 2);
    bmp.Canvas()->Brush()->SetColor(clBlack);
    bmp.Canvas()->FillRect(TRect(0, 0, 2, 2));
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(TRect(2, 0, 4, 2));
    const QString png = Dir.filePath(QStringLiteral("halves.png"));
    bmp.SaveToFile(png);
    Report.Variables.Add(QStringLiteral("HALVES=") + png);
    Run(QStringLiteral("{\\rtf1 \\\\picture(HALVES:w=150;enlarge)\\\\ \\\\picture(HALVES:winch=1;hinch=1;enlarge)\\\\}"), {a.get()}, true);
    TBitmap big;
    big.LoadFromFile(Dir.filePath(QStringLiteral("ExtPic1.png")));
    ASSERT_EQ(big.Width(), 200);
    int greys = 0;
    for (int x = 0; x < big.Width(); ++x) {
        const int red = (big.ScanLine(big.Height() / 2)[x] >> 16) & 0xFF;
        greys += red > 40 && red < 215;
    }
    EXPECT_GT(greys, 20) << "of 200 pixels";
    TBitmap same;
    same.LoadFromFile(Dir.filePath(QStringLiteral("ExtPic2.png")));
    EXPECT_EQ(same.Width(), 4);
    EXPECT_EQ(same.Height(), 2);
}

} // namespace

TEST_F(RTFReport, CaseFunctionsKeepLineBreaksAndNoCopiesPrintNothing)
{
    auto a = Runners(1);
    const QString out = Run(QStringLiteral("{\\rtf1 \\\\str_upper(A.NOTE)\\\\|\\\\str_proper(A.NOTE)\\\\}"), {a.get()}, true);
    EXPECT_EQ(RtfToPlainText(out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("LINE ONE"), QStringLiteral("LINE TWO|Line One"), QStringLiteral("line Two")}))
        << out.toStdString();

    // no copy asked: nothing goes to the printer, not even the check of its name
    Report.TemplateFormat = tfText;
    Report.OutputFile = Dir.filePath(QStringLiteral("copies.txt"));
    Report.OnGetTemplateStr = [](TComponent*, QString& T) { T = QStringLiteral("\\\\info(SetPrinterName=No such printer)\\\\x"); };
    Report.ActionAfter = aaPrint;
    Report.PrintCopies = 0;
    EXPECT_NO_THROW(Report.Execute({a.get()}));
    EXPECT_TRUE(QFile::exists(Report.OutputFile));
    Report.PrintCopies = 1;
    try {
        Report.Execute({a.get()});
        ADD_FAILURE() << "printed on a printer that is not there";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("Printer \"No such printer\" not found."))) << e.Message().toStdString();
    }
}

// The handler's answer to the event after the document is written stops the
// print that would follow; the document itself is kept.
TEST_F(RTFReport, AbortAfterTheDocumentStopsThePrint)
{
    auto a = Runners(1);
    Report.TemplateFormat = tfText;
    Report.OutputFile = Dir.filePath(QStringLiteral("aborted.txt"));
    Report.OnGetTemplateStr = [](TComponent*, QString& T) { T = QStringLiteral("\\\\A.NOTE\\\\"); };
    Report.PrintCopies = 1;
    ExpectAbortAfterTheDocumentStopsThePrint(Report, a.get());
}

namespace {

QByteArray ReadBytes(const QString& File)
{
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString& File, const QByteArray& Bytes)
{
    QFile f(File);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

}  // namespace

// A label, a stand-in for a missing field and the failure text of one are
// values as well: in the code page of the values around them.
TEST_F(RTFReport, LabelsAndMissingFieldsTakeTheValuesCodePage)
{
    auto a = Runners(1);
    a->FieldByName(QStringLiteral("NAME"))->SetDisplayLabel(QStringLiteral("Nimi äö"));
    Report.TxtCodePage = 1250;
    struct Case {
        QString Template, NotFound;
        QByteArray Bytes;
    };
    const Case cases[] = {
        {QStringLiteral("\\\\A.NAME:label\\\\"), QString(), QByteArray("Nimi \xE4\xF6")},
        {QStringLiteral("\\\\A.NOSUCH\\\\"), QStringLiteral("ei löydy"), QByteArray("ei l\xF6ydy")},
    };
    for (const Case& c : cases) {
        Report.FieldNotFoundValue = c.NotFound;
        Run(c.Template, {a.get()});
        EXPECT_EQ(ReadBytes(Report.OutputFile), c.Bytes) << c.Template.toStdString();
    }
    Report.FieldNotFoundValue.clear();
    Run(QStringLiteral("\\\\A.PÄÄ\\\\"), {a.get()});
    EXPECT_TRUE(ReadBytes(Report.OutputFile).startsWith(QByteArray("?P\xC4\xC4?"))) << ReadBytes(Report.OutputFile).toStdString();
}

// With a code page for values, the values reach the file as bytes of that
// code page; the template's own text stays in the system's (UTF-8). An RTF
// report takes the bytes as hexadecimal escapes, read in the font's charset.
TEST_F(RTFReport, CodePageConvertsValuesNotTheTemplate)
{
    auto a = Runners(3);
    a->Last();
    Report.TxtCodePage = 1250;
    Report.Variables.Add(QStringLiteral("PLACE=Žďár"));
    Run(QStringLiteral("Väinö: \\\\A.NOTE\\\\ \\\\PLACE\\\\ \\\\A.#\\\\"), {a.get()});
    EXPECT_EQ(ReadBytes(Report.OutputFile), QByteArray("V\xC3\xA4in\xC3\xB6: V\xE4in\xF6 \x8E\xEF\xE1r 3"));

    Run(QStringLiteral("{\\rtf1\\ansi {\\f0\\fcharset238 Arial;}V\\'e4in\\'f6: \\\\A.NOTE\\\\ \\\\PLACE\\\\}"), {a.get()}, true);
    EXPECT_EQ(ReadBytes(Report.OutputFile),
              QByteArray("{\\rtf1\\ansi {\\f0\\fcharset238 Arial;}V\\'e4in\\'f6: V\\'e4in\\'f6 \\'8e\\'ef\\'e1r}"));

    Report.TxtCodePage = 0;
    Run(QStringLiteral("\\\\PLACE\\\\"), {a.get()});
    EXPECT_EQ(ReadBytes(Report.OutputFile), QByteArray("\xC5\xBD\xC4\x8F\xC3\xA1r"));

    // a code page nothing converts: the values stay as they are, and the log says so
    QStringList logged;
    SetLibraryLogHook([&](const QString& Text) { logged << Text; });
    Report.TxtCodePage = 4242;
    Run(QStringLiteral("\\\\PLACE\\\\"), {a.get()});
    SetLibraryLogHook(nullptr);
    EXPECT_EQ(ReadBytes(Report.OutputFile), QByteArray("\xC5\xBD\xC4\x8F\xC3\xA1r"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("code page 4242"))) << logged[0].toStdString();
}

// An RTF template holding raw 8-bit text of its code page (an "ä" stored as
// the byte E4, as hand-edited RTF has it) is written back in that code page:
// its own bytes go out as they came in, the values as escapes. A letter of
// an inserted RTF file that the code page lacks goes as a Unicode escape,
// one it has as its byte. A UTF-8 template stays UTF-8.
TEST_F(RTFReport, ATemplatesOwnBytesGoOutAsTheyCameIn)
{
    auto a = Runners(3);
    a->Last();
    a->Edit();
    a->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("M\u00E4ki"));
    a->Post();
    // an RTF part in UTF-8, inserted as it is
    ASSERT_TRUE(WriteFile(Dir.filePath(QStringLiteral("part.rtf")), "{\\i \xC5\x81\xC3\xB3" "d\xC5\xBA}"));
    const QString tmpl = Dir.filePath(QStringLiteral("raw.rtf"));
    const QByteArray head = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 P\xE4iv\xE4 \xA7 ";
    struct TCase {
        const char* Name;
        QByteArray Template, Expected;
    };
    const TCase cases[] = {
        {"Windows-1252", head + "\\\\A.NAME\\\\ \\\\insertrtffile(part.rtf)\\\\\\par}",
         head + "M\\u228?ki {\\i \\u321?\xF3" "d\\u378?}\r\n\\par}"},
        {"UTF-8", "{\\rtf1 P\xC3\xA4iv\xC3\xA4 \\\\A.NAME\\\\}", "{\\rtf1 P\xC3\xA4iv\xC3\xA4 M\\u228?ki}"},
    };
    for (const TCase& c : cases) {
        ASSERT_TRUE(WriteFile(tmpl, c.Template));
        Report.ReportFile = tmpl;
        Report.TemplateFormat = tfAutoDetect;
        Report.ActionAfter = aaNone;
        Report.OnGetTemplateStr = nullptr;
        Report.OutputFile = Dir.filePath(QStringLiteral("raw-out.rtf"));
        Report.Execute({a.get()});
        EXPECT_EQ(ReadBytes(Report.OutputFile).toStdString(), c.Expected.toStdString()) << c.Name;
    }
}

// With a code page for values each value is converted once, as it goes into
// the report: a variable set from a field, a condition or a string function
// over it and a memo whose tags give values work on the text itself.
TEST_F(RTFReport, ValuesGoIntoTheCodePageOnce)
{
    auto a = Runners(1);
    a->Edit();
    a->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("M\u00E4ki"));
    a->FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("Hei \\\\A.NAME\\\\ \u00E4"));
    a->Post();
    Report.TxtCodePage = 1250;
    struct TCase {
        const char* Template;
        QByteArray Bytes;
    };
    const TCase cases[] = {
        {"\\\\defvar(XX, A.NAME)\\\\[\\\\XX\\\\]", "[M\xE4ki]"},
        {"\\\\if(A.NAME=\"M\xC3\xA4ki\")\\\\yes\\\\elseif\\\\no\\\\endif\\\\", "yes"},
        {"\\\\str_upper(A.NAME)\\\\ \\\\str_lower(A.NAME)\\\\", "M\xC4KI m\xE4ki"},
        {"\\\\A.NOTE\\\\", "Hei M\xE4ki \xE4"},
    };
    for (const TCase& c : cases) {
        a->First();
        Run(QString::fromUtf8(c.Template), {a.get()});
        EXPECT_EQ(ReadBytes(Report.OutputFile).toStdString(), c.Bytes.toStdString()) << c.Template;
    }
    // an RTF report takes the bytes as hexadecimal escapes
    a->First();
    Run(QStringLiteral("{\\rtf1 \\\\A.NOTE\\\\ \\\\str_upper(A.NAME)\\\\}"), {a.get()}, true);
    EXPECT_EQ(ReadBytes(Report.OutputFile).toStdString(), std::string("{\\rtf1 Hei M\\'e4ki \\'e4 M\\'c4KI}"));
}

// Where plain blobs are not taken for memos, a blob flagged as holding a
// picture goes into the report as a picture, as a graphic field does; an
// unflagged blob stays text.
TEST_F(RTFReport, ABlobFlaggedAsPictureIsAPicture)
{
    const bool asMemo = ParioCompConfig.rDBToolCfg.BlobField_ftBlobAsMemo;
    ParioCompConfig.rDBToolCfg.BlobField_ftBlobAsMemo = false;
    TBitmap bmp(40, 20);
    bmp.Canvas()->Brush()->SetColor(clRed);
    bmp.Canvas()->FillRect(TRect(0, 0, 40, 20));
    const QString png = Dir.filePath(QStringLiteral("logo.png"));
    bmp.SaveToFile(png);
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    for (const bool flagged : {true, false}) {
        TClientDataSet d;
        d.AddField(QStringLiteral("LOGO"), ftBlob);
        d.CreateDataSet();
        auto* blob = dynamic_cast<TBlobField*>(d.FieldByName(QStringLiteral("LOGO")));
        ASSERT_NE(blob, nullptr);
        blob->SetGraphicHeader(flagged);
        d.AppendRecord({bytes});
        d.First();
        const QString out = Run(QStringLiteral("{\\rtf1 \\\\A.LOGO:insertinrtf\\\\}"), {&d}, true);
        EXPECT_EQ(out.contains(QStringLiteral("\\pngblip 89504E47")), flagged) << out.left(120).toStdString();
    }
    ParioCompConfig.rDBToolCfg.BlobField_ftBlobAsMemo = asMemo;
}

// A picture field of a record without a picture (null or no bytes) leaves its
// place empty, linked or embedded, and writes no file; other bytes are no picture.
TEST_F(RTFReport, ARecordWithoutAPictureShowsNothing)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("PHOTO"), ftGraphic);
    d.CreateDataSet();
    d.AppendRecord({QVariant()});
    d.AppendRecord({QByteArray("")});
    d.AppendRecord({QByteArray("not a picture")});
    const struct { const char* Options; const char* Expected[3]; } cases[] = {
        {"", {"{\\rtf1 []}", "{\\rtf1 []}", "{\\rtf1 [Bad picture format.]}"}},
        {"insertinrtf", {"{\\rtf1 []}", "{\\rtf1 []}", "{\\rtf1 [Bad picture format.]}"}},
    };
    for (const auto& c : cases) {
        d.First();
        for (const char* expected : c.Expected) {
            const QString tag = *c.Options ? QStringLiteral("\\\\A.PHOTO:%1\\\\").arg(QLatin1String(c.Options))
                                           : QStringLiteral("\\\\A.PHOTO\\\\");
            EXPECT_EQ(Run(QStringLiteral("{\\rtf1 [") + tag + QStringLiteral("]}"), {&d}, true), QLatin1String(expected))
                << c.Options;
            d.Next();
        }
    }
    EXPECT_TRUE(QDir(Dir.path()).entryList({QStringLiteral("A*_PHOTO*")}, QDir::Files).isEmpty());
}

TEST_F(RTFReport, BigIdsPrintWholeAndDecimalsTakeTheNumberFormat)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("ID"), ftLargeint);
    d.AddField(QStringLiteral("FEE"), ftFMTBcd, 2);
    d.CreateDataSet();
    d.AppendRecord({qint64(1234567890123456789LL), 12.5});
    d.First();
    Report.DefaultNumericFormat = QStringLiteral("0.00");
    EXPECT_EQ(Run(QStringLiteral("\\\\A.ID\\\\ \\\\A.FEE\\\\"), {&d}), QStringLiteral("1234567890123456789 12,50"));
}

// A linked picture named by a field is written under the name its link in
// the document shows, with or without a code page for values.
TEST_F(RTFReport, APictureNamedByAFieldIsWrittenUnderItsLinksName)
{
    TBitmap bmp(20, 10);
    bmp.Canvas()->Brush()->SetColor(clRed);
    bmp.Canvas()->FillRect(TRect(0, 0, 20, 10));
    bmp.SaveToFile(Dir.filePath(QStringLiteral("src.png")));
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftString, 40);
    d.AddField(QStringLiteral("PHOTO"), ftGraphic);
    d.CreateDataSet();
    d.AppendRecord({QStringLiteral("Väinö"), ReadBytes(Dir.filePath(QStringLiteral("src.png")))});
    d.First();
    for (const int codePage : {0, 1250}) {
        QFile::remove(Dir.filePath(QStringLiteral("Väinö.png")));
        Report.TxtCodePage = codePage;
        Run(QStringLiteral("{\\rtf1\\ansi {\\f0\\fcharset238 Arial;}\\\\A.PHOTO:namefield=NAME\\\\}"), {&d}, true);
        EXPECT_TRUE(ReadBytes(Report.OutputFile).contains("INCLUDEPICTURE \"V\\u228?in\\u246?.png\""))
            << ReadBytes(Report.OutputFile).toStdString();
        TBitmap linked;
        linked.LoadFromFile(Dir.filePath(QStringLiteral("Väinö.png")));
        EXPECT_EQ(linked.Width(), 20) << "code page " << codePage;
    }
}

// A metafile in a picture field is drawn and linked as a PNG file beside the
// report, as a metafile file is.
TEST_F(RTFReport, MetafileFieldsAreDrawnIntoThePicture)
{
    if (OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: EMF pictures are drawn by it";
    TClientDataSet d;
    d.AddField(QStringLiteral("DRAWING"), ftGraphic);
    d.CreateDataSet();
    d.AppendRecord({TwoColourMetafile(40, 20)});
    d.First();
    const QString out = Run(QStringLiteral("{\\rtf1 \\\\A.DRAWING\\\\}"), {&d}, true);
    EXPECT_FALSE(out.contains(QStringLiteral("Bad picture format."))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("INCLUDEPICTURE \"A1_DRAWING.png\""))) << out.toStdString();
    TBitmap drawn;
    drawn.LoadFromFile(Dir.filePath(QStringLiteral("A1_DRAWING.png")));
    EXPECT_EQ(drawn.Width(), 40);
    EXPECT_EQ(drawn.Height(), 20);
}
