// The main window's layout as the operator leaves it and finds it again.

#include "tests/app_main/WorkingMainWindow.h"

#include "app/vrkMainForm.h"
#include "core/vrkCommon.h"
#include "components/base/rGroupBox.h"
#include "components/dbcontrols/TrDBTreeView.h"
#include "components/grid/TrDBAction.h"
#include "components/grid/TrDBGridColumnFilters.h"
#include "platform/ui/ActnList.h"
#include "resources/MainWindowLayoutTexts.h"
#include "resources/ProgramTexts.h"
#include "components/grid/rDBGrid.h"
#include "data/vrkDataModule.h"
#include "results/vrkClub.h"
#include "results/vrkCourse.h"
#include "results/vrkPerson.h"
#include "platform/database/Fields.h"
#include "tests/support/RealInput.h"

#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The results grid's runs by card, top to bottom.
QStringList Cards()
{
    QStringList out;
    TDataSet* d = DataModule1->fbQueryResultsCFD;
    const TBookmark bm = d->GetBookmark();
    for (d->First(); !d->Eof(); d->Next())
        out << d->FieldByName(QStringLiteral("CONTROL_CARD"))->AsString();
    d->GotoBookmark(bm);
    return out;
}

// A click on a column's title, as the operator sorts by it.
void ClickTitle(TrDBGrid* G, const QString& FieldName)
{
    for (int raw = G->IndicatorOffset(); raw < G->ColCount(); ++raw) {
        const int data = G->RawToDataColumn(raw);
        if (data < 0 || data >= G->Columns()->Count() || G->Columns()->Items(data)->FieldName() != FieldName)
            continue;
        const TRect r = G->CellRect(raw, 0);
        realinput::Click(G, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        return;
    }
    ADD_FAILURE() << FieldName.toStdString();
}

// Sorts the results by "Kortti", then an exception reaches the application's
// handler, which ends the program; the windows are destroyed. Exits this
// process with 0 when the box was shown and the layout file holds the sort.
[[noreturn]] void SortThenEndByAnUnexpectedError()
{
    QByteArray written;
    QStringList boxes;
    bool terminated = false;
    {
        // the application object, whose handler the main window takes when
        // it is made
        int argc = 1;
        char arg0[] = "sorvex";
        char* argv[] = {arg0, nullptr};
        TApplication app(argc, argv);
        WorkingMainWindow m;
        formMain->SetBounds(0, 0, 1900, 900);
        WorkingMainWindow::Settle();
        ClickTitle(formMain->rdbgrdResultsClass, QStringLiteral("CONTROL_CARD"));
        WorkingMainWindow::Settle();
        QTimer::singleShot(0, [] { throw Exception("boom"); });
        WorkingMainWindow::Settle();
        boxes = m.f.Boxes;
        terminated = Application->Terminated();
        // as the application object destroys its windows
        m.f.Data.Main.reset();
        QFile f(m.f.Data.Home.File(QStringLiteral("sorvex.ini")));
        if (f.open(QIODevice::ReadOnly))
            written = f.readAll();
    }
    const bool ok = terminated && boxes == QStringList({txt::UnexpectedError + QStringLiteral("boom")}) &&
                    written.contains("SortField=CONTROL_CARD");
    std::fprintf(stderr, "%s\nboxes: %s\nsorvex.ini:\n%s\n", ok ? "layout written" : "no layout",
                 boxes.join(QLatin1Char('|')).toUtf8().constData(), written.constData());
    std::fflush(stderr);
    std::_Exit(ok ? 0 : 1);
}

}  // namespace

// Without a saved layout the runs come newest first, and the "Lisätty" title
// is marked descending; one click on it turns the order round.
TEST(MainWindowLayout, TheResultsComeNewestFirstAtAFirstStart)
{
    WorkingMainWindow m;
    formMain->SetBounds(0, 0, 1900, 900);
    WorkingMainWindow::Settle();
    m.f.Data.Exec(QStringLiteral("update VRK_RESULTS_CLASS set INSERTED = '2024-06-01 19:00:00' where RESULTS_CLASS_ID = 900;\n"
                                 "update VRK_RESULTS_CLASS set INSERTED = '2024-06-01 18:00:00' where RESULTS_CLASS_ID = 901;\n"),
                  true);
    TrDBGrid* g = formMain->rdbgrdResultsClass;
    formMain->nayta_tulokset_grid();  // the event chosen again
    EXPECT_EQ(g->SortFieldName(), QStringLiteral("INSERTED"));
    EXPECT_TRUE(g->GetSortDirection(QStringLiteral("INSERTED")));
    EXPECT_EQ(Cards(), QStringList({QStringLiteral("012345"), QStringLiteral("054321")}));
    ClickTitle(g, QStringLiteral("INSERTED"));
    WorkingMainWindow::Settle();
    EXPECT_FALSE(g->GetSortDirection(QStringLiteral("INSERTED")));
    EXPECT_EQ(Cards(), QStringList({QStringLiteral("054321"), QStringLiteral("012345")}));
}

// Sorted by "Kortti" with a click on its title (descending, as the sort it
// replaces), closed and started again: the runs come in the same order, the
// sort marked.
TEST(MainWindowLayout, TheResultsSortComesBackAtTheNextStart)
{
    QByteArray layout;
    QStringList sorted;
    {
        WorkingMainWindow m;
        // Wide enough for every shown column.
        formMain->SetBounds(0, 0, 1900, 900);
        WorkingMainWindow::Settle();
        const QStringList before = Cards();
        ClickTitle(formMain->rdbgrdResultsClass, QStringLiteral("CONTROL_CARD"));
        WorkingMainWindow::Settle();
        sorted = Cards();
        ASSERT_EQ(sorted, QStringList({QStringLiteral("054321"), QStringLiteral("012345")}));
        ASSERT_NE(sorted, before) << "the sort must show";
        TCloseAction a = caFree;
        formMain->FormClose(formMain, a);
        QFile f(m.f.Data.Home.File(QStringLiteral("sorvex.ini")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        layout = f.readAll();
    }
    WorkingMainWindow again(layout);
    TrDBGrid* g = formMain->rdbgrdResultsClass;
    EXPECT_EQ(g->SortFieldName(), QStringLiteral("CONTROL_CARD"));
    EXPECT_TRUE(g->GetSortDirection(QStringLiteral("CONTROL_CARD")));
    EXPECT_EQ(Cards(), sorted);
}

// Sorted by "Kortti", then an unexpected error ends the program (the
// application's handler shows its box and ends the message loop; no window
// is closed, they are destroyed): the layout is written back all the same.
// The program ends here, so the test runs in a process of its own.
TEST(MainWindowLayout, TheLayoutIsWrittenBackWhenAnUnexpectedErrorEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SortThenEndByAnUnexpectedError(), ::testing::ExitedWithCode(0), "layout written");
}

// Closed sorted and filtered to one card (the filter bar's text),
// the window opens at the next start unfiltered, with the sort kept; a
// filter that an earlier version kept in the file is not taken up either.
TEST(MainWindowLayout, AFilterIsNotKeptButTheSortIs)
{
    QByteArray layout;
    {
        WorkingMainWindow m;
        formMain->SetBounds(0, 0, 1900, 900);
        WorkingMainWindow::Settle();
        TrDBGrid* g = formMain->rdbgrdResultsClass;
        ClickTitle(g, QStringLiteral("CONTROL_CARD"));
        WorkingMainWindow::Settle();
        TField* card = DataModule1->fbQueryResultsCFD->FieldByName(QStringLiteral("CONTROL_CARD"));
        ASSERT_TRUE(TrDBGridColumnFilters::Of(g)->ProcFilterBarFilter(card, QStringLiteral("012345")));
        WorkingMainWindow::Settle();
        ASSERT_EQ(Cards(), QStringList{QStringLiteral("012345")}) << "the filter must show";
        TCloseAction a = caFree;
        formMain->FormClose(formMain, a);
        QFile f(m.f.Data.Home.File(QStringLiteral("sorvex.ini")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        layout = f.readAll();
    }
    EXPECT_FALSE(layout.contains("012345")) << layout.toStdString();
    layout += "[formMain.rdbgrdResultsClass.Filter]\r\nCondCount=1\r\nField0=CONTROL_CARD\r\nCond0=*012345*\r\n"
              "Text0=012345\r\nFilterText=CONTROL_CARD = '012345'\r\nFiltered=1\r\n";
    WorkingMainWindow again(layout);
    TrDBGrid* g = formMain->rdbgrdResultsClass;
    EXPECT_EQ(g->SortFieldName(), QStringLiteral("CONTROL_CARD"));
    EXPECT_EQ(Cards(), QStringList({QStringLiteral("054321"), QStringLiteral("012345")})) << "every run, in the kept order";
    EXPECT_FALSE(DataModule1->fbQueryResultsCFD->Filtered());
    EXPECT_TRUE(g->FilteredFieldNames().isEmpty());
}

// The master-data editors' grids keep their columns: a width changed in an
// editor comes back in the editor's next window, and is written to
// "sorvex.ini" under the editor's and the grid's names with the main
// window's layout.
TEST(MainWindowLayout, TheEditorsGridsAreKept)
{
    WorkingMainWindow m;
    // The editors as one start of the program has them: opened, a first
    // column widened, closed.
    struct Editors {
        TformClub Club{nullptr};
        TformCourse Course{nullptr};
        TformPerson Person{nullptr};
        void Open()
        {
            Club.Opening();
            Course.Run().iClassId = 301;
            Course.Opening();
            Person.Opening();
        }
        std::vector<TDBGrid*> Grids() { return {Club.rdbgrdClub, Course.rdbgrdCourse, Course.rdbgrdControl, Person.rdbgrdPerson}; }
        void Close()
        {
            for (TCustomForm* f : {static_cast<TCustomForm*>(&Club), static_cast<TCustomForm*>(&Course), static_cast<TCustomForm*>(&Person)}) {
                TCloseAction a = caHide;
                if (f->OnClose)
                    f->OnClose(f, a);
            }
        }
    };
    std::vector<int> designed;
    {
        Editors first;
        first.Open();
        for (TDBGrid* g : first.Grids()) {
            designed.push_back(g->Columns()->Items(0)->Width());
            g->Columns()->Items(0)->SetWidth(designed.back() + 77);
        }
        first.Close();
        // As at the program's start, the editors' data are not open yet
        // when their windows are made.
        for (TDBGrid* g : first.Grids())
            g->DataSource()->DataSet()->Close();
    }
    {
        Editors next;
        next.Open();
        const std::vector<TDBGrid*> grids = next.Grids();
        for (size_t i = 0; i < grids.size(); ++i)
            EXPECT_EQ(grids[i]->Columns()->Items(0)->Width(), designed[i] + 77) << grids[i]->Name().toStdString();
        next.Close();
    }
    TCloseAction a = caFree;
    formMain->FormClose(formMain, a);
    QFile f(m.f.Data.Home.File(QStringLiteral("sorvex.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray layout = f.readAll();
    EXPECT_TRUE(layout.contains("[formMain.rdbgrdResultsClass]")) << "the main window's grid is kept";
    for (const char* name : {"[formClub.", "[formCourse.", "[formPerson."})
        EXPECT_TRUE(layout.contains(name)) << name;
}

// The window was left small in a corner of the screen: the next start puts
// it back there with the size it was left with. With nothing stored it comes
// up in the middle of the screen; wider than this test's screen, it fills
// the screen's width, its frame (the borders) inside it as well.
TEST(MainWindowLayout, TheWindowComesBackAtItsSavedPlaceWithItsSavedSize)
{
    QByteArray layout;
    {
        WorkingMainWindow m;
        formMain->SetBounds(3, 5, 600, 400);
        WorkingMainWindow::Settle();
        TCloseAction a = caFree;
        formMain->FormClose(formMain, a);
        QFile f(m.f.Data.Home.File(QStringLiteral("sorvex.ini")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        layout = f.readAll();
    }
    {
        WorkingMainWindow again(layout);
        EXPECT_EQ(formMain->Width(), 600);
        EXPECT_EQ(formMain->Height(), 400);
        EXPECT_EQ(formMain->Left(), 3);
        EXPECT_EQ(formMain->Top(), 5);
    }
    WorkingMainWindow fresh;
    const TRect desk = Screen->DesktopRect(), whole = formMain->FrameBoundsRect();
    // (this screen is narrower than the window's first width, and taller
    // than its first height with the frame)
    ASSERT_LT(desk.Width(), 1220);
    ASSERT_GE(desk.Height(), 760 + 30);
    EXPECT_EQ(whole.Left, desk.Left);
    EXPECT_EQ(whole.Right, desk.Right);
    EXPECT_EQ(formMain->Top(), centretop(formMain->Height()));
    EXPECT_LE(whole.Bottom, desk.Bottom);
}

// The last run closed with an event's results shown; this start chooses no
// event: the results area stays hidden until one is chosen.
TEST(MainWindowLayout, TheResultsAreaIsHiddenAtStartWhateverWasSaved)
{
    MainTestFixture f;
    f.InsertClient(QStringLiteral("26.1"));
    f.WriteFile(QStringLiteral("sorvex.ini"), "[formMain.grpMainAreaDetails]\r\nVisible=1\r\nMinimized=0\r\n");
    TrDBAction actions(nullptr);
    rDBAction = &actions;
    formMain->FormShow(formMain);
    formMain->Show();
    WorkingMainWindow::Settle();
    rDBAction = nullptr;
    ASSERT_FALSE(formMain->bNotShown);
    EXPECT_FALSE(formMain->grpMainAreaDetails->Visible());
    EXPECT_FALSE(formMain->rdbgrdResultsClass->Showing());
    formMain->Hide();
}

// The "Tulos" column shows its longest texts whole, in both languages.
TEST(MainWindowLayout, TheResultColumnFitsItsLongestTexts)
{
    WorkingMainWindow m;
    TrDBGrid* g = formMain->rdbgrdResultsClass;
    TColumn* tulos = nullptr;
    for (int i = 0; i < g->Columns()->Count(); ++i)
        if (g->Columns()->Items(i)->FieldName() == QLatin1String("RESULT_STATUS"))
            tulos = g->Columns()->Items(i);
    ASSERT_NE(tulos, nullptr);
    const QStringList longest = {QStringLiteral("Accepted without a person"), QStringLiteral("Hyväksytty ilman henkilöä"),
                                 QStringLiteral("Hyväksytty, lähetetty")};
    g->Canvas()->Font()->Assign(*g->Font());
    for (const QString& text : longest)
        EXPECT_LE(g->Canvas()->TextWidth(text) + 8, tulos->Width()) << text.toStdString();
}

// "Tulosta" follows the receipt printer port chosen now (the device form
// changes it while the program runs), not the one of the start; F5 (a real
// key press) refreshes the grid's actions.
TEST(MainWindowLayout, PrintFollowsThePrinterPortChosenNow)
{
    WorkingMainWindow m;
    DataModule1->fbQueryResultsCFD->Locate(QStringLiteral("RESULTS_CLASS_ID"), QVariant::fromValue<qlonglong>(900));
    for (const bool chosen : {true, false, true}) {
        formMain->n_chip_printer_com = chosen ? QStringLiteral("/dev/ttyUSB0") : QString();
        formMain->rdbgrdResultsClass->SetFocus();
        realinput::Key(formMain->rdbgrdResultsClass, Qt::Key_F5);
        WorkingMainWindow::Settle();
        EXPECT_EQ(formMain->actMainGridPrintBadge->Enabled(), chosen);
    }
}
