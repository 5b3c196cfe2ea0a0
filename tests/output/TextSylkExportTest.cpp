#include "components/output/TSLKExport.h"
#include "components/output/TTXTExport.h"
#include "components/output/TrXLSExport.h"
#include "tests/output/ExportFixture.h"
#include "tests/output/ExportReaders.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QStringEncoder>
#include <functional>
#include <gtest/gtest.h>

namespace {

void Quiet(TExportEngine& E)
{
    E.ActionAfter = aaNone;
}

void SetDelimited(TTXTExport& T)
{
    Quiet(T);
    T.FieldSeparator = QStringLiteral(";");
    T.TextApostrophe = QStringLiteral("\"");
    T.FillChar = QChar();
}

// The file that held Old once the awkward table's delimited export, with
// what Setup adds to its settings, was appended to it.
QByteArray AppendedTo(const QByteArray& Old, const std::function<void(TTXTExport&)>& Setup = {})
{
    auto d = MakeAwkwardTable();
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("old.txt"));
    EXPECT_TRUE(WriteAll(fn, Old));
    TTXTExport t;
    SetDelimited(t);
    if (Setup)
        Setup(t);
    t.AppendToFile = true;
    t.ExportFile = fn;
    EXPECT_TRUE(t.Execute(d.get()));
    return ReadAll(fn);
}

}  // namespace

TEST(TextExport, DelimitedQuotesOnlyTextAndSkipsSeparatorAfterEmptyStart)
{
    TClientDataSet d;
    d.AddField(QStringLiteral("N"), ftInteger);
    d.AddField(QStringLiteral("S"), ftWideString, 10);
    d.AddField(QStringLiteral("I"), ftInteger);
    d.AddField(QStringLiteral("E"), ftWideString, 10);
    d.CreateDataSet();
    d.AppendRecord({QVariant(), QStringLiteral("ABC"), 12, QString()});
    TTXTExport t;
    SetDelimited(t);
    t.ExportFieldName = false;
    ASSERT_TRUE(t.Execute(&d));
    ASSERT_EQ(t.ExportResult.Count(), 1);
    // the null first value adds nothing, not even a separator
    EXPECT_EQ(t.ExportResult[0], QStringLiteral("\"ABC\";12;\"\""));
}

TEST(TextExport, AlignValueCutsFillsAndCentres)
{
    struct Case { QString v; int w; TFieldAlignment a; QString out; };
    const Case cases[] = {
        {QStringLiteral("Alexandra"), 6, TFieldAlignment::LeftJustify, QStringLiteral("Alex..")},
        {QStringLiteral("7"), 4, TFieldAlignment::RightJustify, QStringLiteral("   7")},
        {QStringLiteral("ab"), 7, TFieldAlignment::Center, QStringLiteral("  ab   ")},
        {QStringLiteral("ab"), 3, TFieldAlignment::LeftJustify, QStringLiteral("ab ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TTXTExport::AlignValue(c.v, c.w, c.a, QLatin1Char(' ')), c.out) << c.v.toStdString();
    EXPECT_EQ(TTXTExport::AlignValue(QStringLiteral("Alexandra"), 6, TFieldAlignment::LeftJustify, QChar()), QStringLiteral("Alexandra"));
}

TEST(TextExport, AwkwardValuesComeBackWhole)
{
    auto d = MakeAwkwardTable();
    QTemporaryDir dir;
    TTXTExport t;
    SetDelimited(t);
    t.ExportMemoFields = true;
    t.MemoEOLString = QStringLiteral("\\n");
    t.ExportFile = dir.filePath(QStringLiteral("runs.txt"));
    ASSERT_TRUE(t.Execute(d.get()));
    const QByteArray bytes = ReadAll(t.ExportFile);
    ASSERT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    const auto rows = ParseDelimited(QString::fromUtf8(bytes));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{"ID", "Runner", "FEE", "STARTED", "NOTE"}));  // the hidden column stays out
    EXPECT_EQ(rows[1][1], QStringLiteral("a;b\"c"));
    EXPECT_EQ(QString(rows[1][2]).replace(QLatin1Char(','), QLatin1Char('.')), QStringLiteral("12.50"));
    EXPECT_EQ(rows[1][4], QStringLiteral("line one\\nline two"));
    EXPECT_EQ(rows[2][1], QStringLiteral("Hämäläinen Säde, Österberg"));
    EXPECT_EQ(rows[2][4], QString(300, QLatin1Char('m')));
}

// The structure appended to a file keeps its old lines and its byte-order
// mark. The old lines end at CR LF, LF or a lone CR; every line is written
// back with CR LF.
TEST(TextExport, StructureOnlyAppendedAfterTheOldLines)
{
    struct Case {
        QByteArray Old;
        bool FieldNames, Memos;
        QByteArray Out;
    };
    const Case cases[] = {
        {QByteArray("\xEF\xBB\xBFold line\r\n"), false, true,
         QByteArray("\xEF\xBB\xBFold line\r\nID;Runner;FEE;STARTED;NOTE\r\n")},
        {QByteArray("one\rtwo\nthree\r\n"), true, false,
         QByteArray("one\r\ntwo\r\nthree\r\nID;Runner;FEE;STARTED\r\n")},
    };
    for (const Case& c : cases) {
        const QByteArray out = AppendedTo(c.Old, [&c](TTXTExport& t) {
            t.ExportFieldName = c.FieldNames;
            t.ExportStructureOnly = true;
            t.ExportMemoFields = c.Memos;
        });
        EXPECT_EQ(out, c.Out) << c.Old.toStdString();
    }
}

// A file with a byte-order mark is read in the mark's encoding and written
// back whole in it, the appended lines too: its old lines come back as they
// were, without a line break more or a NUL between the letters.
TEST(TextExport, AppendKeepsTheEncodingOfItsByteOrderMark)
{
    struct Case {
        const char* Mark;
        int MarkSize;
        QStringConverter::Encoding Encoding;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF", 3, QStringConverter::Utf8},
        {"\xFF\xFE", 2, QStringConverter::Utf16LE},
        {"\xFE\xFF", 2, QStringConverter::Utf16BE},
        {"\xFF\xFE\x00\x00", 4, QStringConverter::Utf32LE},
        {"\x00\x00\xFE\xFF", 4, QStringConverter::Utf32BE},
    };
    const QString old = QStringLiteral("S\u00e4de vanha\r\nrivi 2\r\n");
    for (const Case& c : cases) {
        const QByteArray mark(c.Mark, c.MarkSize);
        const auto bytes = [&](const QString& Text) { return mark + QByteArray(QStringEncoder(c.Encoding).encode(Text)); };
        const QByteArray out = AppendedTo(bytes(old), [](TTXTExport& t) { t.ExportStructureOnly = true; });
        EXPECT_EQ(out, bytes(old + QStringLiteral("ID;Runner;FEE;STARTED\r\n"))) << QStringEncoder::nameForEncoding(c.Encoding);
    }
}

// A file to append to that cannot be read is no failure of the export to
// report: it leaves Execute (no error box), and nothing is written.
TEST(TextExport, AnUnreadableFileToAppendToReachesTheCaller)
{
    auto d = MakeAwkwardTable();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("kansio.txt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    int boxes = 0;
    const auto old = SetModalHook([&](TCustomForm*) {
        ++boxes;
        return int(mrOk);
    });
    TTXTExport t;
    SetDelimited(t);
    t.AppendToFile = true;
    t.ExportFile = folder;
    EXPECT_THROW(t.Execute(d.get()), EFileStreamError);
    SetModalHook(old);
    EXPECT_EQ(boxes, 0);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// A file without a byte-order mark keeps its own code page: UTF-8 when its
// bytes read as UTF-8, else the single-byte code page the Windows program wrote.
TEST(TextExport, AppendKeepsTheCodePageOfAFileWithoutMark)
{
    struct Case {
        QByteArray Old, Name;
    };
    const Case cases[] = {
        {QByteArray("S\xE4" "de vanha\r\n"), QByteArray("H\xE4m\xE4l\xE4inen S\xE4" "de, \xD6sterberg")},
        {QByteArray("S\xC3\xA4" "de vanha\r\n"), QString::fromUtf8("Hämäläinen Säde, Österberg").toUtf8()},
        // a Central European file: its bytes 81, 8D, 8F, 90 and 9D are unused in
        // Windows-1252 and still come back as they were
        {QByteArray("\x8Doupal \x9D" "ava \x81\x8F\x90 \xE8\r\n"), QByteArray("H\xE4m\xE4l\xE4inen S\xE4" "de, \xD6sterberg")},
    };
    for (const Case& c : cases) {
        const QByteArray out = AppendedTo(c.Old);
        EXPECT_TRUE(out.startsWith(c.Old + "ID;Runner;")) << out.toStdString();
        EXPECT_TRUE(out.contains(c.Name)) << out.toStdString();
    }
}

TEST(SylkExport, EncodesTextNumbersBreaksAndLongValues)
{
    TSLKExport s;
    EXPECT_EQ(s.EncodeValue(QStringLiteral("a;b\"c"), false, true), QStringLiteral("\"a;;b\"c\""));
    EXPECT_EQ(s.EncodeValue(QStringLiteral("x\ny"), false, true), QStringLiteral("\"x") + QChar(27) + QStringLiteral(" :y\""));
    EXPECT_EQ(s.EncodeValue(QStringLiteral("1234,5"), true, false), QStringLiteral("1234.5"));
    EXPECT_EQ(s.EncodeValue(QString(300, QLatin1Char('m')), false, true),
              QLatin1Char('"') + QString(247, QLatin1Char('m')) + QStringLiteral("...\""));
    EXPECT_EQ(s.EncodeValue(QStringLiteral("12"), false, false), QStringLiteral("12"));
}

TEST(SylkExport, WritesPositionsPicturesSumsAndBoldRows)
{
    auto d = MakeAwkwardTable();
    QTemporaryDir dir;
    TSLKExport s;
    Quiet(s);
    s.MakeSumRow = true;
    s.Encoding = seWindows1252;
    s.ExportFile = dir.filePath(QStringLiteral("runs.slk"));
    QList<QPoint> events;
    // a handler of the events' own type serves both
    const TOnExport record = [&](TComponent*, int X, int Y) { events << QPoint(X, Y); };
    s.OnBeforeExport = record;
    s.OnAfterExport = record;
    ASSERT_TRUE(s.Execute(d.get()));
    EXPECT_EQ(events, (QList<QPoint>{QPoint(1, 1), QPoint(5, 5)})) << "first cell, then the extent";
    const QByteArray bytes = ReadAll(s.ExportFile);
    EXPECT_TRUE(bytes.contains("H\xE4m\xE4l\xE4inen"));  // Windows-1252
    const QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.first(), QStringLiteral("ID;PSLKExport"));
    EXPECT_TRUE(lines.contains(QStringLiteral("P;P0.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("F;P1;X4")));
    EXPECT_TRUE(lines.contains(QStringLiteral("C;K45366")));
    EXPECT_TRUE(lines.contains(QStringLiteral("F;P5;X3")));
    EXPECT_TRUE(lines.contains(QStringLiteral("C;K12.5")));
    EXPECT_TRUE(lines.contains(QStringLiteral("C;X1;K3;ESUM(R2C:R4C)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("F;R1;SM1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("F;R5;SM1")));
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("E"));
    const auto rows = SheetRows(ParseSylk(bytes));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[1][1], QStringLiteral("a;b\"c"));
    EXPECT_EQ(rows[1][4], QStringLiteral("line one\nline two"));
    EXPECT_EQ(rows[3], (QStringList{"", "", "", "", ""}));  // nulls leave their cells empty
    EXPECT_EQ(rows[4][1], QStringLiteral("Sum:"));
    EXPECT_EQ(rows[4][2], QStringLiteral("=SUM(R2C:R4C)"));
}

TEST(SylkExport, NilFontDropsFontTableAndBoldRows)
{
    auto d = MakeAwkwardTable();
    QTemporaryDir dir;
    TSLKExport s;
    Quiet(s);
    s.SetFontName = QStringLiteral("nil");
    s.MakeSumRow = true;
    s.ExportFile = dir.filePath(QStringLiteral("runs.slk"));
    ASSERT_TRUE(s.Execute(d.get()));
    const QByteArray bytes = ReadAll(s.ExportFile);
    EXPECT_FALSE(bytes.contains("P;F"));
    EXPECT_FALSE(bytes.contains("F;R"));
}

// ---- the rules every exporter shares, as a table ----

struct TRuleCase {
    const char* Name;
    std::function<void(TExportEngine&, TExportGrid&)> Setup;
    QStringList Titles;
    QStringList FirstColumn;  // IDs of the exported rows
};

QList<QStringList> RunRule(const TRuleCase& C, const char* Kind)
{
    auto d = MakeAwkwardTable();
    TExportGrid g(d.get());
    QTemporaryDir dir;
    QList<QStringList> rows;
    if (QByteArray(Kind) == "txt") {
        TTXTExport t;
        SetDelimited(t);
        t.ExportMemoFields = true;
        t.ExportFile = dir.filePath(QStringLiteral("r.txt"));
        C.Setup(t, g);
        EXPECT_TRUE(t.Execute(g.Grid));
        rows = ParseDelimited(QString::fromUtf8(ReadAll(t.ExportFile)));
    } else {
        TSLKExport s;
        Quiet(s);
        s.ExportFile = dir.filePath(QStringLiteral("r.slk"));
        C.Setup(s, g);
        EXPECT_TRUE(s.Execute(g.Grid));
        rows = SheetRows(ParseSylk(ReadAll(s.ExportFile)));
    }
    return rows;
}

TEST(ExportRules, SharedAcrossTextAndSylk)
{
    const QStringList shown{"ID", "Runner", "FEE", "STARTED", "NOTE"};
    const TRuleCase cases[] = {
        {"visible columns", [](TExportEngine&, TExportGrid&) {}, shown, {"1", "2", ""}},
        {"hidden grid column", [](TExportEngine&, TExportGrid& g) { g.Grid->Columns()->Items(2)->SetVisible(false); },
         {"ID", "Runner", "STARTED", "NOTE"}, {"1", "2", ""}},
        {"all columns", [](TExportEngine& e, TExportGrid& g) { g.Grid->Columns()->Items(2)->SetVisible(false); e.ExportOnlyVisibleFields = false; },
         shown, {"1", "2", ""}},
        {"real names", [](TExportEngine& e, TExportGrid&) { e.RealFieldNamesAsTitle = true; },
         {"ID", "NAME", "FEE", "STARTED", "NOTE"}, {"1", "2", ""}},
        {"selected rows", [](TExportEngine& e, TExportGrid& g) { g.Select({2}); e.ExportOnlySelectedRows = true; }, shown, {"2"}},
        {"structure only", [](TExportEngine& e, TExportGrid&) { e.ExportFieldName = false; e.ExportStructureOnly = true; }, shown, {}},
    };
    for (const char* kind : {"txt", "slk"})
        for (const TRuleCase& c : cases) {
            SCOPED_TRACE(std::string(kind) + ": " + c.Name);
            const auto rows = RunRule(c, kind);
            ASSERT_FALSE(rows.isEmpty());
            QStringList titles = rows[0];
            while (titles.size() > c.Titles.size() && titles.last().isEmpty())
                titles.removeLast();
            EXPECT_EQ(titles, c.Titles);
            QStringList ids;
            for (int i = 1; i < rows.size(); ++i)
                ids << rows[i][0];
            EXPECT_EQ(ids, c.FirstColumn);
        }
}

// With the selected rows only, the text and SYLK progress goes by the
// dataset's record count and the record numbers of the rows taken; the
// spreadsheet's counts the selected rows, so it too ends at 100 %.
TEST(ExportRules, SelectedRowsProgress)
{
    auto d = MakeResultsTable(300);
    TExportGrid g(d.get());
    g.Select({5, 150, 280});
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        std::unique_ptr<TExportEngine> e;
        if (kind == 0)
            e = std::make_unique<TTXTExport>();
        else if (kind == 1)
            e = std::make_unique<TSLKExport>();
        else
            e = std::make_unique<TrXLSExport>();
        Quiet(*e);
        QTemporaryDir dir;
        e->ExportFile = dir.filePath(kind == 2 ? QStringLiteral("sel.xlsx") : QStringLiteral("sel.txt"));
        e->ExportOnlySelectedRows = true;
        std::vector<int> running;
        e->OnProgressEvent = [&](TComponent*, TExportProgressStage st, int p, bool redraw, const TRect& r, const QString&) {
            // as a picture's progress event, with nothing to redraw
            EXPECT_FALSE(redraw);
            EXPECT_EQ(r.Right - r.Left, 0);
            if (st == psRunning)
                running.push_back(p);
        };
        ASSERT_TRUE(e->Execute(g.Grid));
        EXPECT_EQ(running, kind == 2 ? (std::vector<int>{33, 67, 100}) : (std::vector<int>{2, 50, 93}));
    }
}

TEST(ExportRules, AbortLeavesThePreviousFileAlone)
{
    auto d = MakeResultsTable(300);
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("keep.txt"));
    for (int kind = 0; kind < 2; ++kind) {
        {
            QFile f(fn);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("previous");
        }
        std::unique_ptr<TExportEngine> e;
        if (kind == 0)
            e = std::make_unique<TTXTExport>();
        else
            e = std::make_unique<TSLKExport>();
        Quiet(*e);
        e->ExportFile = fn;
        int seen = 0;
        e->OnProgressEvent = [&](TComponent*, TExportProgressStage st, int, bool, const TRect&, const QString&) {
            if (st == psRunning && ++seen == 50)
                e->DoAbort();
        };
        EXPECT_FALSE(e->Execute(d.get()));
        EXPECT_EQ(seen, 50);
        EXPECT_EQ(ReadAll(fn), QByteArray("previous"));
    }
}

TEST(SylkExport, SystemEncodingFollowsTheLocalesCharacterSet)
{
    const std::pair<const char*, TSLKEncoding> cases[] = {
        {"fi_FI.UTF-8", seUtf8}, {"C.utf8", seUtf8}, {"fi_FI.ISO-8859-15", seWindows1252}, {"C", seWindows1252}, {"", seWindows1252}};
    for (const auto& [locale, enc] : cases)
        EXPECT_EQ(TSLKExport::SystemEncoding(QString::fromLatin1(locale)), enc) << locale;
    EXPECT_EQ(TSLKExport::Encode(QStringLiteral("Ä€"), seUtf8), QByteArray("\xC3\x84\xE2\x82\xAC"));
    EXPECT_EQ(TSLKExport::Encode(QStringLiteral("Ä€"), seWindows1252), QByteArray("\xC4\x80"));
    // never a byte-order mark: the file must start with "ID;"
    EXPECT_TRUE(TSLKExport::Encode(QStringLiteral("ID;P"), seUtf8).startsWith("ID;"));
}

// A grouped data grid exports its columns captioned as it shows them: the
// master of a collapsed group under the group's title. Asked for indexes and
// labels at once, the grid answers indexes.
TEST(TextExport, AGroupedGridExportsTheTitlesItShows)
{
    auto d = MakeAwkwardTable();
    TExportGrid g(d.get());
    g.Grid->FieldsGroups.SetText(QStringLiteral("[1::Juoksija::clNone::clNone::<<NAME>>::0]\r\nNAME=M\r\nFEE=0\r\n"));
    g.Grid->OptionsEx2().Groups.Active = true;
    g.Grid->CollapseGroup(1);
    TStringList both, indexes;
    const TGetFldDefs simple = GetFldDefs(false, true, true, false, false, false, false);
    GetFldListrDBGrid(g.Grid, &both, TGetFldDefs(simple | FldDef(fdGetLabels) | FldDef(fdGetIndex)));
    GetFldListrDBGrid(g.Grid, &indexes, TGetFldDefs(simple | FldDef(fdGetIndex)));
    ASSERT_GT(indexes.Count(), 0);
    EXPECT_EQ(both.Text(), indexes.Text());
    TTXTExport t;
    SetDelimited(t);
    t.TextApostrophe.clear();
    ASSERT_TRUE(t.Execute(g.Grid));
    ASSERT_GE(t.ExportResult.Count(), 1);
    EXPECT_TRUE(t.ExportResult[0].split(QLatin1Char(';')).contains(QStringLiteral("Juoksija"))) << t.ExportResult[0].toStdString();
    EXPECT_FALSE(t.ExportResult[0].contains(QStringLiteral("Runner")));
}

// A collapsed field group shows its content in the master's cell: the text
// export takes that cell as shown, SYLK the same content unformatted (a
// whole number's display format stays out of it).
TEST(ExportRules, ACollapsedFieldGroupExportsItsContent)
{
    auto d = MakeAwkwardTable();
    d->FieldByName(QStringLiteral("ID"))->SetDisplayFormat(QStringLiteral("000"));
    TExportGrid g(d.get());
    g.Grid->FieldsGroups.SetText(QStringLiteral("[1::Juoksija::clNone::clNone::<<NAME>> / <<FEE>>::0]\r\nNAME=M\r\nSTARTED=0\r\n"));
    g.Grid->OptionsEx2().Groups.Active = true;
    g.Grid->CollapseGroup(1);
    QString content;
    ASSERT_TRUE(g.Grid->GetGroupMasterCellContent(d->FieldByName(QStringLiteral("NAME")), content));
    ASSERT_TRUE(content.startsWith(QStringLiteral("a;b\"c / "))) << content.toStdString();

    TTXTExport t;
    SetDelimited(t);
    t.FieldSeparator = QStringLiteral("|");
    t.TextApostrophe.clear();
    t.ExportFieldName = false;
    ASSERT_TRUE(t.Execute(g.Grid));
    ASSERT_GE(t.ExportResult.Count(), 1);
    const QStringList cells = t.ExportResult[0].split(QLatin1Char('|'));
    ASSERT_GE(cells.size(), 2) << t.ExportResult[0].toStdString();
    EXPECT_EQ(cells[0], QStringLiteral("001"));
    EXPECT_EQ(cells[1], content);
    EXPECT_FALSE(t.ExportResult[0].contains(QStringLiteral("2024"))) << "the collapsed member stays out";

    QTemporaryDir dir;
    TSLKExport s;
    Quiet(s);
    s.ExportFile = dir.filePath(QStringLiteral("group.slk"));
    ASSERT_TRUE(s.Execute(g.Grid));
    QString slk = QString::fromUtf8(ReadAll(s.ExportFile));
    QString expected = content;
    EXPECT_TRUE(slk.contains(QStringLiteral("C;K\"") + expected.replace(QLatin1Char(';'), QStringLiteral(";;")) + QLatin1Char('"')))
        << slk.toStdString();
    EXPECT_TRUE(slk.contains(QStringLiteral("C;K1\r\n"))) << "the number as it is stored";
    EXPECT_FALSE(slk.contains(QStringLiteral("C;K001")));
}

// Which date and time values go into a SYLK file as day numbers: dates from
// 1 January 1900 on; a day before it, a bare time of day and any time stamp
// go as their text. Each takes the date, time or date-time picture.
TEST(SylkExport, DaysFrom1900AreNumbersOtherDatesAreText)
{
    struct TCase {
        const char* Name;
        TFieldType Type;
        TDateTime Value;
        const char* Position;
        bool Number;
    };
    const TCase cases[] = {
        {"date", ftDate, EncodeDate(2024, 3, 15), "F;P1;X1", true},
        {"first day", ftDateTime, EncodeDate(1900, 1, 1), "F;P4;X1", true},
        {"day before", ftDate, EncodeDate(1899, 12, 31), "F;P1;X1", false},
        {"time of day", ftTime, 0.5, "F;P2;X1", false},
        {"time stamp", ftTimeStamp, EncodeDate(2024, 3, 15) + 0.25, "F;P4;X1", false},
    };
    QTemporaryDir dir;
    for (const TCase& c : cases) {
        TClientDataSet d;
        d.AddField(QStringLiteral("WHEN"), c.Type);
        d.CreateDataSet();
        d.Append();
        d.FieldByName(QStringLiteral("WHEN"))->SetAsDateTime(c.Value);
        d.Post();
        TSLKExport s;
        Quiet(s);
        s.ExportFieldName = false;
        s.ExportFile = dir.filePath(QStringLiteral("when.slk"));
        ASSERT_TRUE(s.Execute(&d)) << c.Name;
        const QStringList lines = QString::fromLatin1(ReadAll(s.ExportFile)).split(QStringLiteral("\r\n"));
        const int at = int(lines.indexOf(QLatin1String(c.Position)));
        ASSERT_GE(at, 0) << c.Name;
        const QString text = d.FieldByName(QStringLiteral("WHEN"))->AsString();
        const QString expected = c.Number ? QStringLiteral("C;K") + QString::number(double(c.Value), 'g', 15)
                                          : QStringLiteral("C;K\"") + text + QLatin1Char('"');
        EXPECT_EQ(lines.value(at + 1), expected) << c.Name;
    }
}

// The picture each date and time cell of a SYLK file refers to: a date the
// date picture, a date-time the date picture and the time picture, a time of
// day the time picture; with and without the defaults given.
TEST(SylkExport, DateTimeCellsTakeTheDateAndTimePicture)
{
    struct TCase {
        const char* Name;
        QString DateFormat, TimeFormat;
        QString Day, Start, Time;
    };
    const TCase cases[] = {
        {"no defaults", QString(), QString(), QStringLiteral("d/m/yyyy"), QStringLiteral("d/m/yyyy h:mm:ss"), QStringLiteral("h:mm")},
        {"defaults", QStringLiteral("dd.mm.yyyy"), QStringLiteral("hh:mm"), QStringLiteral("dd.mm.yyyy"), QStringLiteral("dd.mm.yyyy hh:mm"),
         QStringLiteral("hh:mm")},
    };
    TClientDataSet d;
    d.AddField(QStringLiteral("DAY"), ftDate);
    d.AddField(QStringLiteral("START"), ftDateTime);
    d.AddField(QStringLiteral("NAME"), ftWideString, 30);
    d.AddField(QStringLiteral("TIME"), ftTime);
    d.CreateDataSet();
    d.AppendRecord({QDate(2026, 12, 15), QDateTime(QDate(2026, 12, 15), QTime(4, 10, 23)), QStringLiteral("Mäkinen Liisa"), QTime(4, 10, 23)});
    QTemporaryDir dir;
    for (const TCase& c : cases) {
        TSLKExport s;
        Quiet(s);
        s.ExportFieldName = false;
        s.DefaultDateFormat = c.DateFormat;
        s.DefaultTimeFormat = c.TimeFormat;
        s.ExportFile = dir.filePath(QStringLiteral("start.slk"));
        ASSERT_TRUE(s.Execute(&d)) << c.Name;
        const QStringList lines = QString::fromUtf8(ReadAll(s.ExportFile)).split(QStringLiteral("\r\n"));
        QStringList pictures;
        for (const QString& l : lines)
            if (l.startsWith(QLatin1String("P;P")))
                pictures << l.mid(3);
        // the picture the cell record of column Col refers to
        const auto pictureOf = [&](int Col) {
            for (const QString& l : lines) {
                const QStringList parts = l.split(QLatin1Char(';'));
                if (parts.size() == 3 && parts[0] == QLatin1String("F") && parts[2] == QStringLiteral("X%1").arg(Col))
                    return pictures.value(parts[1].mid(1).toInt(), QStringLiteral("(none)"));
            }
            return QStringLiteral("(no cell)");
        };
        EXPECT_EQ(pictureOf(1), c.Day) << c.Name;
        EXPECT_EQ(pictureOf(2), c.Start) << c.Name;
        EXPECT_EQ(pictureOf(4), c.Time) << c.Name;
    }
}

// Without a file a SYLK run does not start: no progress, no window.
TEST(SylkExport, NoFileNoRun)
{
    auto d = MakeAwkwardTable();
    TSLKExport s;
    Quiet(s);
    int events = 0;
    s.OnProgressEvent = [&](TComponent*, TExportProgressStage, int, bool, const TRect&, const QString&) { ++events; };
    EXPECT_FALSE(s.Execute(d.get()));
    EXPECT_EQ(events, 0);
    QTemporaryDir dir;
    s.ExportFile = dir.filePath(QStringLiteral("x.slk"));
    EXPECT_TRUE(s.Execute(d.get()));
    EXPECT_GT(events, 0) << "with a file the run starts";
}
