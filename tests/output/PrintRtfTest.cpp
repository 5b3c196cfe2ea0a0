// Print to RTF: the table fitted to the line, escaped data, the template
// kept once written, numbered documents and their cleanup; LibreOffice
// reads the document as the same text.

#include "components/base/ParioCompGlobalCfg.h"
#include "components/output/RtfPlainText.h"
#include "components/output/TDBPrintRTF.h"
#include "components/stringgrid/rStringGridEd.h"
#include "components/stringgrid/rStringGridEdColumn.h"
#include "tests/output/ExportFixture.h"

#include "platform/ui/Forms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TClientDataSet> MakeOddTable()
{
    auto d = std::make_unique<TClientDataSet>();
    d->AddField(QStringLiteral("ID"), ftInteger)->SetAlignment(TFieldAlignment::RightJustify);
    d->AddField(QStringLiteral("NAME"), ftWideString, 30);
    static_cast<TFloatField*>(d->AddField(QStringLiteral("FEE"), ftCurrency))->SetDisplayFormat(QStringLiteral("0.00"));
    d->CreateDataSet();
    d->AppendRecord({1, QStringLiteral("a\\b{c}\\\\par"), 12.5});
    d->AppendRecord({22, QStringLiteral("Hämäläinen Säde"), 7.25});
    d->AppendRecord({QVariant(), QString(), QVariant()});
    d->First();
    return d;
}

struct PrintRun {
    QTemporaryDir dir;
    TDBPrintRTF p;
    PrintRun()
    {
        p.ActionAfter = aaNone;
        p.Folder = dir.path();
        p.ShowProgressBar = false;
    }
    QString Text() const { return RtfToPlainText(QString::fromLatin1(ReadAll(p.OutputFile()))); }
};

}  // namespace

TEST(PrintRtf, AutoformatPicksTheLargestFontThatFits)
{
    // A4 portrait: 103 characters at 8 points, 92 at 9
    EXPECT_EQ(TDBPrintRTF::LineChars(ppA4, 0, 2), 103);
    EXPECT_EQ(TDBPrintRTF::LineChars(ppLegal, 1, 0), 245);
    EXPECT_EQ(TDBPrintRTF::PageLines(ppLetter, 0, 6), 48);
    PrintRun r;
    auto d = MakeOddTable();
    r.p.FontIndex = 0;
    ASSERT_TRUE(r.p.Execute(d.get())) << r.p.LastError().toStdString();
    EXPECT_EQ(r.p.FontIndex, 6);  // a narrow table gets 12 points
    EXPECT_EQ(r.p.Orientation, 0);
    EXPECT_EQ(r.p.PagesFor(0), 1);
}

TEST(PrintRtf, DataIsEscapedAndReadsBackAsTheTable)
{
    PrintRun r;
    auto d = MakeOddTable();
    r.p.Caption = QStringLiteral("Fees {2026} \\ all");
    r.p.Sum = true;
    ASSERT_TRUE(r.p.Execute(d.get())) << r.p.LastError().toStdString();
    EXPECT_EQ(QFileInfo(r.p.OutputFile()).fileName(), QStringLiteral("printdata1.rtf"));
    const QByteArray raw = ReadAll(r.p.OutputFile());
    // braces stay balanced whatever the data holds
    EXPECT_EQ(raw.count('{') - raw.count("\\{"), raw.count('}') - raw.count("\\}"));
    const QString text = r.Text();
    // the caption sits in the page header, escaped
    EXPECT_TRUE(raw.contains("Fees \\'7b2026\\'7d \\'5c all")) << raw.toStdString();
    EXPECT_TRUE(raw.contains("ID  NAME")) << raw.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("a\\b{c}\\\\par"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Hämäläinen Säde"))) << text.toStdString();
    // right-aligned ID padded in front; sums of the numeric columns
    EXPECT_TRUE(text.contains(QStringLiteral("  1  a\\b"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("19,75"))) << text.toStdString();
}

TEST(PrintRtf, TemplateIsKeptAndDocumentsAreNumberedAndDeleted)
{
    PrintRun r;
    auto d = MakeOddTable();
    const QString tpl = QDir(r.dir.path()).filePath(QStringLiteral("printdata_template1c.rtf"));
    {
        QFile f(tpl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi EDITED \\\\ReportName\\\\\\par}");
    }
    r.p.Caption = QStringLiteral("Mine");
    ASSERT_TRUE(r.p.Execute(d.get()));
    EXPECT_TRUE(r.Text().contains(QStringLiteral("EDITED Mine")));
    QFile::remove(tpl);
    ASSERT_TRUE(r.p.Execute(d.get()));
    EXPECT_EQ(QFileInfo(r.p.OutputFile()).fileName(), QStringLiteral("printdata2.rtf"));
    EXPECT_TRUE(QFileInfo::exists(tpl));  // the built-in one is back
    QFile extra(QDir(r.dir.path()).filePath(QStringLiteral("printdata250.rtf")));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.close();
    TDBPrintRTF::DelFiles(r.dir.path());
    // the documents are numbered 0 to 100; a file numbered beyond is not one of them
    EXPECT_EQ(QDir(r.dir.path()).entryList({QStringLiteral("printdata*.rtf")}, QDir::Files),
              (QStringList{QStringLiteral("printdata250.rtf"), QStringLiteral("printdata_template1c.rtf")}));
}

// When the application ends, the documents folder is cleared of the
// documents numbered 0 to 100, also when nothing was printed in this run; the
// template copies and a file numbered beyond stay.
TEST(PrintRtf, ProgramEndClearsTheDocumentsFolder)
{
    QTemporaryDir dir;
    for (const char* name : {"printdata0.rtf", "printdata3.rtf", "printdata100.rtf", "printdata250.rtf", "printdata_template1c.rtf"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString folder = dir.path();
    EXPECT_EXIT(
        {
            ParioCompConfig.rDBPrintCfg.PrintData_Dir = folder;
            delete QCoreApplication::instance();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("printdata*.rtf")}, QDir::Files),
              (QStringList{QStringLiteral("printdata250.rtf"), QStringLiteral("printdata_template1c.rtf")}));
}

TEST(PrintRtf, LongTextIsCutAndTooWideTablesFail)
{
    PrintRun r;
    TClientDataSet d;
    d.AddField(QStringLiteral("A"), ftWideString, 400);
    d.AddField(QStringLiteral("B"), ftWideString, 400);
    d.CreateDataSet();
    d.AppendRecord({QString(150, QLatin1Char('a')), QString(150, QLatin1Char('b'))});
    d.First();
    ASSERT_TRUE(r.p.Execute(&d)) << r.p.LastError().toStdString();
    EXPECT_EQ(r.p.Orientation, 1);  // no portrait font fits 304 characters
    EXPECT_EQ(r.p.FontIndex, 0);
    EXPECT_TRUE(r.Text().contains(QString(98, QLatin1Char('a')) + QStringLiteral("~  ")));
    // text shrunk below a fifth of its width is refused
    TClientDataSet w;
    w.AddField(QStringLiteral("A"), ftWideString, 4000);
    w.CreateDataSet();
    w.AppendRecord({QString(2000, QLatin1Char('a'))});
    w.First();
    int boxes = 0;
    auto old = SetModalHook([&](TCustomForm*) {
        ++boxes;
        return 1;
    });
    EXPECT_FALSE(r.p.Execute(&w));
    SetModalHook(old);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(r.p.LastError().contains(QStringLiteral("too wide")));
}

TEST(PrintRtf, LibreOfficeReadsTheDocument)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice is not installed";
    PrintRun r;
    QTemporaryDir profile;
    auto d = MakeOddTable();
    r.p.Caption = QStringLiteral("Fees {x}");
    ASSERT_TRUE(r.p.Execute(d.get()));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                      QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"),
                      r.dir.path(), r.p.OutputFile()});
    if (!p.waitForStarted(20000) || !p.waitForFinished(120000)) {
        p.kill();
        GTEST_SKIP() << "LibreOffice cannot run here: " << p.errorString().toStdString();
    }
    const QString out = QDir(r.dir.path()).filePath(QStringLiteral("printdata1.txt"));
    ASSERT_TRUE(QFileInfo::exists(out)) << QString::fromLocal8Bit(p.readAll()).toStdString();
    const QString text = QString::fromUtf8(ReadAll(out));
    EXPECT_TRUE(text.contains(QStringLiteral("a\\b{c}\\\\par"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Hämäläinen Säde"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("12,50"))) << text.toStdString();
}

// A string grid too wide for the line: its text columns give way, a date
// column (no text, though no number either) stays whole.
TEST(PrintRtf, StringGridDateColumnsAreNotShrunk)
{
    PrintRun r;
    TForm form(nullptr);
    auto* g = new TrStringGridEd(&form);
    g->SetParent(&form);
    g->SetColCount(2);
    g->SetRowCount(2);
    g->SetFixedRows(1);
    g->SetFixedCols(0);
    g->Columns()->Items(0)->SetTitleCaption(QStringLiteral("Start"));
    g->Columns()->Items(0)->DataType = sgdDate;
    g->Columns()->Items(1)->SetTitleCaption(QStringLiteral("Note"));
    g->SetCells(0, 1, QStringLiteral("15.3.2024"));
    g->SetCells(1, 1, QString(150, QLatin1Char('n')));
    form.AfterConstruction();
    r.p.Autoformat = false;
    r.p.FontIndex = 6;  // 68 characters on A4 portrait
    ASSERT_TRUE(r.p.ExecuteSource(stStringGrid, g)) << r.p.LastError().toStdString();
    const QString text = r.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("15.3.2024  nnn"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("n~"))) << "the note gives way";
}

// A short text column shrunk to no width keeps its place in the table: its
// title, values and sum cell print as "~" or nothing, each with the blanks
// after it, so every line of the table is as wide as the header.
TEST(PrintRtf, AColumnShrunkToNoWidthKeepsItsPlace)
{
    PrintRun r;
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftWideString, 400);
    d.AddField(QStringLiteral("SEX"), ftWideString, 1);
    d.AddField(QStringLiteral("BIB"), ftInteger);
    d.CreateDataSet();
    d.AppendRecord({QString(250, QLatin1Char('a')), QStringLiteral("M"), 7});
    d.AppendRecord({QStringLiteral("Aino"), QStringLiteral("F"), 8});
    d.First();
    TExportGrid g(&d);
    r.p.Autoformat = false;
    r.p.FontIndex = 6;  // 68 characters on A4 portrait
    r.p.Sum = true;
    // the text columns get 57 / 253 of their width: NAME 56 characters, SEX none
    ASSERT_TRUE(r.p.Execute(g.Grid)) << r.p.LastError().toStdString();
    const QString text = r.Text();
    const QString afterName = QStringLiteral("  ~  ");
    // the header stands in the page header
    const QString raw = QString::fromLatin1(ReadAll(r.p.OutputFile()));
    EXPECT_TRUE(raw.contains(QStringLiteral("NAME") + QString(52, QLatin1Char(' ')) + afterName)) << raw.toStdString();
    EXPECT_TRUE(text.contains(QString(55, QLatin1Char('a')) + QStringLiteral("~") + afterName)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Aino") + QString(52, QLatin1Char(' ')) + afterName)) << text.toStdString();
    // the sum line: 56 + 2 blanks for NAME, 2 for SEX, then BIB's 5 characters right-aligned
    QString sum;
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (l.trimmed() == QStringLiteral("15"))
            sum = l;
    EXPECT_EQ(sum.indexOf(QStringLiteral("15")), 63) << text.toStdString();
}

// A grid with a collapsed field group: the table's header names the master
// column by the column's own title, and the column is as wide as that title
// and its values need, not as the group's title.
TEST(PrintRtf, AGroupedGridsHeaderTakesTheColumnsOwnTitle)
{
    PrintRun r;
    auto d = MakeAwkwardTable();
    TExportGrid g(d.get());
    const QString group = QStringLiteral("Juoksijan nimi, seura ja maksettu osanottomaksu");
    g.Grid->FieldsGroups.SetText(QStringLiteral("[1::") + group + QStringLiteral("::clNone::clNone::<<NAME>>::0]\r\nNAME=M\r\nFEE=0\r\n"));
    g.Grid->OptionsEx2().Groups.Active = true;
    g.Grid->CollapseGroup(1);
    ASSERT_EQ(g.Grid->GetTitleText(g.Grid->Columns()->Items(1)), group) << "the grid shows the group's title";
    ASSERT_TRUE(r.p.Execute(g.Grid)) << r.p.LastError().toStdString();
    // the header stands in the page header
    const QString raw = QString::fromLatin1(ReadAll(r.p.OutputFile()));
    EXPECT_FALSE(raw.contains(QStringLiteral("Juoksijan"))) << raw.toStdString();
    // "Hämäläinen Säde, Österberg" (26 characters) is the widest of the column
    const int at = int(raw.indexOf(QStringLiteral("ID  Runner")));
    ASSERT_GE(at, 0) << raw.toStdString();
    EXPECT_EQ(raw.mid(at + 10, 22), QString(22, QLatin1Char(' '))) << raw.toStdString();
    EXPECT_NE(raw.at(at + 32), QLatin1Char(' ')) << raw.toStdString();
}
