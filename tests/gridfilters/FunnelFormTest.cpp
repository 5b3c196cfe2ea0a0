// The funnel value list (distinct values, checks after the present filter,
// "(empty)" and case duplicates, Ok with and without "Add to act. filter")
// and the condition dialog's conditions and date periods as tables.

#include "components/grid/TPropSaveFile.h"
#include "components/grid/TrDBGridColumnFilters.h"
#include "components/grid/TrDBGridFilterBar.h"
#include "components/grid/TrDBGridFilterCondForm.h"
#include "components/grid/TrDBGridFilterForm.h"
#include "components/grid/rDBGrid.h"
#include "components/base/rEditNum.h"
#include "components/base/rHTMLLabel.h"
#include "components/base/rdlg.h"
#include "platform/database/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "components/base/rListBoxes.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/rdbgrid/RDBGridFixture.h"
#include "tests/support/RealInput.h"

#include <QLocale>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <functional>

namespace {

class Funnel : public RDBGridTest {
protected:
    void SetUp() override
    {
        RDBGridTest::SetUp();
        grid->OptionsEx2().Filters.FunnelBtn = true;
        bar = TrDBGridFilterBar::Of(grid);
    }
    TrDBGridFilterForm* Open(int DataCol)
    {
        bar->IntShowFilterDlg(grid->DataToRawColumn(DataCol));
        return bar->FunnelForm();
    }
    QStringList Checked(TrDBGridFilterForm* F)
    {
        QStringList l;
        for (int i = 0; i < F->CheckBoxList->Count(); ++i)
            if (F->CheckBoxList->Checked(i))
                l << F->CheckBoxList->Items()[i];
        return l;
    }
    TrDBGridFilterBar* bar = nullptr;
};

}  // namespace

TEST_F(Funnel, UnfilteredListChecksAllAndOkRemovesTheColumnFilter)
{
    TrDBGridFilterForm* f = Open(2);
    EXPECT_EQ(f->CheckBoxList->Items(), (QStringList{QStringLiteral("(select all)"), QStringLiteral("Kiito-Tampere"),
                                                     QStringLiteral("OK Espoo"), QStringLiteral("Rasti-Helsinki"),
                                                     QStringLiteral("Suunta-Äänekoski")}));
    EXPECT_EQ(Checked(f).size(), 5);
    f->SetFilter();
    EXPECT_FALSE(data->Filtered());
    EXPECT_FALSE(f->Visible());
}

TEST_F(Funnel, TextValuesSortWithoutRegardToCase)
{
    data->First();
    data->Edit();
    data->FieldByName(QStringLiteral("CLUB"))->SetAsString(QStringLiteral("huima-Espoo"));
    data->Post();
    TrDBGridFilterForm* f = Open(2);
    const QStringList items = f->CheckBoxList->Items();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[1], QStringLiteral("huima-Espoo")) << items.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(items[2], QStringLiteral("Kiito-Tampere"));
}

TEST_F(Funnel, HiddenValuesComeUncheckedAndAddToActFilterKeepsTheOtherColumn)
{
    TrDBGridColumnFilters* store = TrDBGridColumnFilters::Of(grid);
    ASSERT_TRUE(store->ProcFilterBarFilter(data->FieldByName(QStringLiteral("STATUS")), QStringLiteral("3")));
    ASSERT_EQ(data->RecordCount(), 4);  // ids 5, 10, 15, 20: clubs 1, 2, 3, 0
    TrDBGridFilterForm* f = Open(1);
    // Ids 5, 10, 15, 20 carry four of the eight names: those checked, the rest hidden.
    EXPECT_EQ(f->CheckBoxList->Count(), 9);
    QStringList checked = Checked(f);
    checked.sort();
    EXPECT_EQ(checked, (QStringList{QStringLiteral("Heikkinen Kaisa"), QStringLiteral("Hämäläinen Säde"),
                                    QStringLiteral("Korhonen Eero"), QStringLiteral("Nieminen Matti")}));
    // Only Laine Juha, joined with the status filter: id 5.
    for (int i = 1; i < f->CheckBoxList->Count(); ++i)
        f->CheckBoxList->SetChecked(i, f->CheckBoxList->Items()[i] == QLatin1String("Laine Juha"));
    f->chAnd->SetChecked(true);
    f->SetFilter();
    EXPECT_EQ(data->RecordCount(), 0);  // Laine Juha is ids 6, 14, 22: none has status 3
    f = Open(1);
    for (int i = 1; i < f->CheckBoxList->Count(); ++i)
        f->CheckBoxList->SetChecked(i, f->CheckBoxList->Items()[i] == QLatin1String("Korhonen Eero"));
    f->CheckBoxList->SetChecked(0, false);
    f->chAnd->SetChecked(true);
    f->SetFilter();
    EXPECT_EQ(Ids(), QList<int>{10});
    // Without it the name replaces the status filter.
    f = Open(1);
    for (int i = 1; i < f->CheckBoxList->Count(); ++i)
        f->CheckBoxList->SetChecked(i, f->CheckBoxList->Items()[i] == QLatin1String("Korhonen Eero"));
    f->CheckBoxList->SetChecked(0, false);
    f->chAnd->SetChecked(false);
    f->SetFilter();
    EXPECT_EQ(Ids(), (QList<int>{2, 10, 18}));
}

// Loading the list of a filtered column keeps the current record on its
// screen row, and a small dataset shows no loading window in either pass.
TEST_F(Funnel, LoadingKeepsTheRowAndShowsNoWindowForFewRecords)
{
    TrDBGridColumnFilters* store = TrDBGridColumnFilters::Of(grid);
    ASSERT_TRUE(store->ProcFilterBarFilter(data->FieldByName(QStringLiteral("STATUS")), QStringLiteral("0")));
    data->Last();
    data->Prior();
    data->Prior();
    const int row = grid->DataLink()->ActiveRecord();
    const int id = data->FieldByName(QStringLiteral("ID"))->AsInteger();
    int windows = 0, scans = 0, waits = 0;
    grid->AfterScanDataset = [&](TComponent*, TDataSet*, int) {
        ++scans;
        if (InfoForm() && InfoForm()->Visible())
            ++windows;
        if (Screen->Cursor() == crHourGlass)
            ++waits;
    };
    Open(1);
    EXPECT_EQ(scans, 1) << "one walk over the shown and the hidden values";
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(waits, 1) << "the wait cursor instead";
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(data->FieldByName(QStringLiteral("ID"))->AsInteger(), id);
    EXPECT_EQ(grid->DataLink()->ActiveRecord(), row);
}

// A long load shows "Loading of data..." with its Abort link; a click on it
// ends the load at once: the walk goes no further (the window stays alive
// meanwhile), the list holds the values read so far, and the filter, the
// current record and the dataset's own events are back.
TEST_F(Funnel, AbortEndsALongLoadAtOnce)
{
    auto big = MakeRunsTable(3000);
    src->SetDataSet(big.get());
    TrDBGridColumnFilters* store = TrDBGridColumnFilters::Of(grid);
    ASSERT_TRUE(store->ProcFilterBarFilter(big->FieldByName(QStringLiteral("STATUS")), QStringLiteral("0")));
    big->First();
    big->MoveBy(5);
    const int id = big->FieldByName(QStringLiteral("ID"))->AsInteger();
    int ownScrolls = 0;
    big->AfterScroll = [&](TDataSet*) { ++ownScrolls; };
    int movesAfterAbort = 0;
    bool clicked = false;
    QTimer::singleShot(0, [&] {
        TForm* info = InfoForm();
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->Visible());
        for (int k = 0; k < info->ComponentCount(); ++k)
            if (auto* link = dynamic_cast<TrURLLabel*>(info->Components(k)); link && link->Visible()) {
                QWidget* w = link->Widget();
                const QPointF p(w->width() / 2.0, w->height() / 2.0);
                QMouseEvent down(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(w, &down);
                QMouseEvent up(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(w, &up);
                clicked = true;
            }
        // Every move of the walk from here on is counted (the load detached
        // the dataset's own events and puts them back at its end).
        big->AfterScroll = [&](TDataSet*) { ++movesAfterAbort; };
    });
    TrDBGridFilterForm* f = Open(0);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(f->Aborted);
    EXPECT_LT(movesAfterAbort, 10) << "the walk ended at the Abort";
    EXPECT_LT(f->CheckBoxList->Count(), 10) << "the values read so far";
    EXPECT_EQ(InfoForm(), nullptr);
    EXPECT_TRUE(big->Filtered());
    EXPECT_EQ(big->FieldByName(QStringLiteral("ID"))->AsInteger(), id);
    ownScrolls = 0;
    big->Next();
    EXPECT_EQ(ownScrolls, 1) << "the dataset's own event is back";
    src->SetDataSet(data.get());
}

// A funnel clicked while a long list still loads (the load lets the
// window's messages through, the grid stays usable) ends that load: the
// list that opens is the clicked column's alone, every value once, and its
// Ok filters that column; a click on the funnel that is loading leaves the
// list closed. The click comes through the load's own message processing,
// once its progress window shows a fifth of the records read.
TEST_F(Funnel, AFunnelClickedDuringALongLoadEndsIt)
{
    struct Case { int clicked; QStringList list; };
    const Case cases[] = {
        {2, {QStringLiteral("(select all)"), QStringLiteral("Kiito-Tampere"), QStringLiteral("OK Espoo"),
             QStringLiteral("Rasti-Helsinki"), QStringLiteral("Suunta-Äänekoski")}},
        {1, {}},  // the loading column's own funnel: closed
    };
    auto big = MakeRunsTable(3000);
    src->SetDataSet(big.get());
    form->Show();
    // The operator's click on a column's funnel, Later ms after the last
    // click (the second one comes later than a double click's interval).
    const auto clickFunnel = [&](int DataCol, int Later) {
        const TRect f = bar->FunnelRect(grid->CellRect(grid->DataToRawColumn(DataCol), 0));
        QWidget* w = grid->Widget();
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          w->mapTo(w->window(), QPoint((f.Left + f.Right) / 2, (f.Top + f.Bottom) / 2)), Later);
    };
    for (const Case& c : cases) {
        big->First();
        big->MoveBy(7);
        const int id = big->FieldByName(QStringLiteral("ID"))->AsInteger();
        bool clicked = false, stop = false;
        std::function<void()> watch = [&] {
            if (stop)
                return;
            TProgressBar* progress = nullptr;
            if (TForm* info = InfoForm())
                for (int k = 0; k < info->ComponentCount(); ++k)
                    if (auto* p = dynamic_cast<TProgressBar*>(info->Components(k)))
                        progress = p;
            if (!progress || progress->Position() < 20) {
                QMetaObject::invokeMethod(qApp, watch, Qt::QueuedConnection);
                return;
            }
            stop = clicked = true;
            clickFunnel(c.clicked, 2 * QTest::mouseDoubleClickInterval);
        };
        QMetaObject::invokeMethod(qApp, watch, Qt::QueuedConnection);
        clickFunnel(1, -1);  // NAME: eight names over 3000 runs
        stop = true;
        ASSERT_TRUE(clicked) << c.clicked;
        EXPECT_EQ(InfoForm(), nullptr);
        EXPECT_FALSE(big->Filtered());
        EXPECT_EQ(big->FieldByName(QStringLiteral("ID"))->AsInteger(), id);
        TrDBGridFilterForm* f = bar->FunnelForm();
        ASSERT_NE(f, nullptr);
        if (c.list.isEmpty()) {
            EXPECT_FALSE(f->Visible());
            continue;
        }
        ASSERT_TRUE(f->Visible());
        EXPECT_EQ(f->CheckBoxList->Items(), c.list) << f->CheckBoxList->Items().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Checked(f).size(), c.list.size());
        // OK Espoo unticked (a double click on its text), then Ok.
        const TRect r = f->CheckBoxList->ItemRect(int(c.list.indexOf(QStringLiteral("OK Espoo"))));
        realinput::Click(f->CheckBoxList, QPoint(r.Right - 10, (r.Top + r.Bottom) / 2), true);
        realinput::ClickMiddle(f->btOk);
        EXPECT_FALSE(f->Visible());
        EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("CLUB;"));
        EXPECT_EQ(big->RecordCount(), 2250);
        bool espoo = false;
        for (big->First(); !big->Eof(); big->Next())
            espoo = espoo || big->FieldByName(QStringLiteral("CLUB"))->AsString() == QLatin1String("OK Espoo");
        EXPECT_FALSE(espoo);
        TrDBGridColumnFilters::Of(grid)->SetFilterForField(big->FieldByName(QStringLiteral("CLUB")), QString(), false, true, true);
        ASSERT_FALSE(big->Filtered());
    }
    src->SetDataSet(data.get());
}

TEST_F(Funnel, NullsShowOnceAsEmptyAndCaseVariantsOnce)
{
    data->First();
    data->Edit();
    data->FieldByName(QStringLiteral("CLUB"))->Clear();
    data->Post();
    data->Next();
    data->Edit();
    data->FieldByName(QStringLiteral("CLUB"))->SetAsString(QStringLiteral("ok espoo"));
    data->Post();
    TrDBGridFilterForm* f = Open(2);
    const QStringList items = f->CheckBoxList->Items();
    EXPECT_EQ(items.count(QStringLiteral("(empty)")), 1);
    EXPECT_EQ(items.filter(QStringLiteral("espoo"), Qt::CaseInsensitive).size(), 1);
    for (int i = 1; i < f->CheckBoxList->Count(); ++i)
        f->CheckBoxList->SetChecked(i, items[i] == QLatin1String("(empty)"));
    f->CheckBoxList->SetChecked(0, false);
    f->SetFilter();
    EXPECT_EQ(Ids(), QList<int>{1});
}

TEST_F(Funnel, ConditionDialogConditionsAsATable)
{
    TrDBGridFilterCondForm d(form.get());
    struct Case { const char* field; int sign; const char* v1; const char* v2; const char* expected; };
    const Case cases[] = {
        {"SECS", 0, "2900", "", "(SECS = 2900)"},
        {"SECS", 3, "25", "", "(SECS >= 25)"},
        {"SECS", 6, "2900", "2950", "(SECS>=2900) AND (SECS<=2950)"},
        {"NAME", 0, "Laine Juha", "", "(NAME = 'Laine Juha')"},
        {"NAME", 1, "Laine Juha", "", "(NAME <> 'Laine Juha')"},
        {"NAME", 2, "La", "", "(NAME LIKE 'La%')"},
        {"NAME", 3, "ai", "", "(NAME LIKE '%ai%')"},
    };
    for (const Case& c : cases) {
        d.InitCond(grid, data->FieldByName(QLatin1String(c.field)));
        if (QLatin1String(c.field) == QLatin1String("SECS")) {
            d.lbSignNum_nostore->SetItemIndex(c.sign);
            d.eValNum1->SetText(QLatin1String(c.v1));
            d.eValNum2->SetText(QLatin1String(c.v2));
        } else {
            d.lbSignText_nostore->SetItemIndex(c.sign);
            d.cbValText1_nostore->SetText(QLatin1String(c.v1));
        }
        d.RefAll();
        d.btOkClick();
        EXPECT_EQ(d.FilterString, QLatin1String(c.expected)) << c.field << " " << c.sign;
    }
    // "contain" with an empty text keeps Ok disabled; "is between" needs both numbers.
    d.InitCond(grid, data->FieldByName(QStringLiteral("NAME")));
    d.lbSignText_nostore->SetItemIndex(3);
    d.cbValText1_nostore->SetText(QString());
    d.RefAll();
    EXPECT_FALSE(d.btOk->Enabled());
    d.InitCond(grid, data->FieldByName(QStringLiteral("SECS")));
    d.lbSignNum_nostore->SetItemIndex(6);
    d.eValNum1->SetText(QStringLiteral("1"));
    d.eValNum2->SetText(QString());
    d.RefAll();
    EXPECT_FALSE(d.btOk->Enabled());
    EXPECT_TRUE(d.eValNum2->Visible());
}

// A value holding an apostrophe, typed by keys into the condition dialog
// opened from the funnel list, filters to its record.
TEST_F(Funnel, ConditionDialogFiltersAValueWithAnApostrophe)
{
    data->First();
    data->Edit();
    data->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("O'Neill Sean"));
    data->Post();
    const int id = data->FieldByName(QStringLiteral("ID"))->AsInteger();
    TrDBGridFilterForm* f = Open(1);
    ASSERT_TRUE(f->Visible());
    f->tbTop->Realign();  // the tool bar lays its buttons out side by side
    int boxes = 0;
    const TModalHook old = SetModalHook([&](TCustomForm* F) {
        auto* d = dynamic_cast<TrDBGridFilterCondForm*>(F);
        if (!d) {
            ++boxes;
            return int(mrOk);
        }
        d->Show();
        EXPECT_EQ(d->lbSignText_nostore->ItemIndex(), 0) << "is equal";
        realinput::ClickMiddle(d->cbValText1_nostore);
        realinput::Key(d, Qt::Key_A, Qt::ControlModifier);
        realinput::Type(d, QStringLiteral("O'Neill Sean"));
        realinput::ClickMiddle(d->btOk);
        return d->ModalResult();
    });
    realinput::ClickMiddle(f->tbEnter);
    SetModalHook(old);
    EXPECT_EQ(boxes, 0) << "no error box";
    EXPECT_TRUE(data->Filtered());
    EXPECT_EQ(Ids(), QList<int>{id});
}

// The number page's Ok waits for a number: "-" alone, typed by keys, is
// none and filters nothing (it is not taken for 0).
TEST_F(Funnel, ConditionDialogOkWaitsForANumber)
{
    TrDBGridFilterForm* f = Open(5);
    ASSERT_TRUE(f->Visible());
    f->tbTop->Realign();  // the tool bar lays its buttons out side by side
    const TModalHook old = SetModalHook([&](TCustomForm* F) {
        auto* d = dynamic_cast<TrDBGridFilterCondForm*>(F);
        if (!d)
            return int(mrOk);
        d->Show();
        realinput::ClickMiddle(d->eValNum1);
        realinput::Key(d, Qt::Key_A, Qt::ControlModifier);
        realinput::Type(d, QStringLiteral("-"));
        EXPECT_FALSE(d->btOk->Enabled()) << "no number yet";
        realinput::ClickMiddle(d->btOk);
        EXPECT_EQ(d->ModalResult(), mrNone);
        realinput::Type(d, QStringLiteral("5"));
        EXPECT_TRUE(d->btOk->Enabled()) << "-5 is a number";
        return int(mrCancel);
    });
    realinput::ClickMiddle(f->tbEnter);
    SetModalHook(old);
    EXPECT_FALSE(data->Filtered());
}

TEST_F(Funnel, PeriodsAsATable)
{
    TrDBGridFilterCondForm d(form.get());
    struct Case { TFilterPeriodKind kind; int n; QDate today, from, to; };
    const Case cases[] = {
        {fpQuarterNo, 2, QDate(2026, 12, 10), QDate(2026, 4, 1), QDate(2026, 6, 30)},
        {fpOther, -4, QDate(2026, 12, 10), QDate(2026, 1, 1), QDate(2026, 12, 10)},
        {fpMonth, -1, QDate(2027, 1, 15), QDate(2026, 12, 1), QDate(2026, 12, 31)},
        {fpWeek, 0, QDate(2026, 12, 10), QDate(2026, 12, 7), QDate(2026, 12, 13)},
    };
    for (const Case& c : cases) {
        d.SetPeriod(c.kind, c.n, c.today);
        EXPECT_EQ(DateTimeToQDate(d.eValDate1->Date()), c.from) << int(c.kind) << " " << c.n;
        EXPECT_EQ(DateTimeToQDate(d.eValDate2->Date()), c.to) << int(c.kind) << " " << c.n;
    }
}

TEST_F(Funnel, ProgramEventsFillTheListAndApplyTheFilter)
{
    grid->OnLoadFunnelFilter = [](TComponent*, TDataSet*, const QString& FieldName, const TrDBGrid::TFunnelFilterAddToList& Add,
                                  bool& IsLoaded) {
        Add(FieldName + QStringLiteral(" b"), QStringLiteral("B"), true);
        Add(FieldName + QStringLiteral(" a"), QStringLiteral("A"), false);
        IsLoaded = true;
    };
    QString applied;
    grid->OnSetColumnFilter = [&](TComponent*, TDataSet*, TField* F, const QString& Filter, const QString&, TForm* Form, bool& Result) {
        applied = F->FieldName() + QLatin1Char(':') + Filter + (Form ? QStringLiteral(" (funnel)") : QString());
        Result = true;
    };
    TrDBGridFilterForm* f = Open(2);
    // The program's entries in its own order; one unchecked leaves "(select all)" unchecked.
    EXPECT_EQ(f->CheckBoxList->Items(), (QStringList{QStringLiteral("(select all)"), QStringLiteral("CLUB b"), QStringLiteral("CLUB a")}));
    EXPECT_FALSE(f->CheckBoxList->Checked(0));
    f->SetFilter();
    EXPECT_EQ(applied, QStringLiteral("CLUB:(CLUB = 'B') (funnel)"));
    EXPECT_FALSE(data->Filtered());  // the grid applied nothing itself
    EXPECT_FALSE(f->Visible());
}

// Values the program adds without taking the loading over are not listed a
// second time by the grid's own pass, whatever their letter case.
TEST_F(Funnel, ValuesTheProgramAddedAreNotListedTwice)
{
    grid->OnLoadFunnelFilter = [](TComponent*, TDataSet*, const QString&, const TrDBGrid::TFunnelFilterAddToList& Add, bool&) {
        Add(QStringLiteral("OK Espoo"), QStringLiteral("OK Espoo"), true);
        Add(QStringLiteral("Kiito-Tampere"), QStringLiteral("KIITO-TAMPERE"), true);
    };
    TrDBGridFilterForm* f = Open(2);
    const QStringList items = f->CheckBoxList->Items();
    EXPECT_EQ(items.count(QStringLiteral("OK Espoo")), 1) << items.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(items.size(), 5) << "(select all) and the four clubs";
}

// The condition dialog leaves the program's property file alone: no place
// of its own is kept between runs.
TEST_F(Funnel, TheConditionDialogKeepsNoPlace)
{
    TPropSaveFile file(nullptr);
    file.SetUseAsGlobalFile(true);
    {
        TrDBGridFilterCondForm d(form.get());
        d.Show();
        d.SetBounds(50, 60, 400, 260);
        d.Hide();
    }
    file.SetUseAsGlobalFile(false);
    file.DisableAll = true;
    EXPECT_FALSE(file.SectionExists(QStringLiteral("TrDBGridFilterCondForm")));
    EXPECT_FALSE(file.SectionExists(QStringLiteral("TrDBGridFilterCondForm_XY")));
}

TEST_F(Funnel, PeriodMenuGroupsItsItemsWithLines)
{
    TrDBGridFilterCondForm d(form.get());
    TMenuItem* root = d.pmPeriod->Items();
    // Sub-menu -> the caption of the item just before its one line.
    const std::pair<int, const char*> lines[] = {
        {0, "Tomorrow"}, {1, nullptr}, {2, "Next"}, {3, "Next"}, {4, "Next"}, {5, "Next"},
        {6, "Since the beginning of the year until today"},
    };
    ASSERT_EQ(root->Count(), 7);
    for (const auto& [sub, before] : lines) {
        TMenuItem* m = root->Items(sub);
        QStringList lineAfter;
        for (int i = 0; i < m->Count(); ++i)
            if (m->Items(i)->IsLine())
                lineAfter << (i > 0 ? m->Items(i - 1)->Caption() : QString());
        EXPECT_EQ(lineAfter, before ? QStringList{QString::fromUtf8(before)} : QStringList{}) << m->Caption().toStdString();
    }
}

namespace {

// Whether image Index of the bar's list has drawn (not transparent) pixels.
bool HasPicture(TToolBar* Bar, int Index)
{
    if (!Bar->Images || Index < 0 || Index >= Bar->Images->Count())
        return false;
    TBitmap b;
    b.SetSize(16, 16);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(TRect(0, 0, 16, 16));
    Bar->Images->Draw(b.Canvas(), 0, 0, Index, true);
    return CountPixels(b.Image(), TRect(0, 0, 16, 16), [](QRgb p) { return (p & 0xFFFFFF) != 0xFFFFFF; }) > 10;
}

}  // namespace

// The list's tool bar shows pictures with its captions: "Filter..." picture 0,
// the clear button picture 1 with only its hint; the period button picture 8.
TEST_F(Funnel, ToolBarButtonsShowTheirPictures)
{
    TrDBGridFilterForm* f = Open(2);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->tbTop->ShowCaptions());
    EXPECT_EQ(f->tbTop->Images, f->ImgList);
    EXPECT_EQ(f->tbEnter->ImageIndex(), 0);
    EXPECT_EQ(f->tbClear->ImageIndex(), 1);
    EXPECT_EQ(f->tbClear->Caption(), QString());
    EXPECT_FALSE(f->tbClear->Hint().isEmpty());
    EXPECT_EQ(f->ImgList->Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(HasPicture(f->tbTop, i)) << i;
    TrDBGridFilterCondForm d(form.get());
    EXPECT_EQ(d.btPeriod->ImageIndex(), 8);
    EXPECT_TRUE(HasPicture(d.ToolBarPeriod, 8));
    d.Show();
    EXPECT_GT(d.btPeriod->Width(), 120) << "room for the picture and the caption";
    d.Hide();
}

// A grid laid out right to left gets a value list whose texts start from
// the right, and the condition dialog opened from it lays out the same way.
TEST_F(Funnel, RightToLeftTheValuesStartFromTheRightAndTheDialogFollows)
{
    grid->SetBiDiMode(bdRightToLeft);
    TrDBGridFilterForm* f = Open(2);
    ASSERT_NE(f, nullptr);
    TBitmap shot;
    f->CheckBoxList->PaintTo(&shot);
    const TRect item = f->CheckBoxList->ItemRect(1);
    ASSERT_GT(item.Width(), 100);
    // Ink of the value's text within 12 pixels of the item's right edge.
    bool ink = false;
    for (int y = item.Top; y < item.Bottom; ++y)
        for (int x = item.Right - 12; x < item.Right; ++x)
            ink = ink || shot.Pixel(x, y) != ColorToRGB(clWindow);
    EXPECT_TRUE(ink) << "the text ends 2 pixels in from the right";
    TBiDiMode shown = bdLeftToRight;
    const TModalHook old = SetModalHook([&](TCustomForm* F) {
        shown = F->BiDiMode();
        return int(mrCancel);
    });
    realinput::ClickMiddle(f->tbEnter);
    SetModalHook(old);
    EXPECT_EQ(shown, bdRightToLeft);
}

// The period menu's months are the program's Finnish month names whatever
// language the desktop speaks.
TEST_F(Funnel, PeriodMenuNamesTheMonthsInFinnish)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TrDBGridFilterCondForm d(form.get());
    QLocale::setDefault(before);
    TMenuItem* month = d.pmPeriod->Items()->Items(2);
    QStringList names;
    for (int i = 0; i < month->Count(); ++i)
        if (i > 0 && month->Items(i - 1)->IsLine())
            for (int k = i; k < month->Count(); ++k)
                names << month->Items(k)->Caption();
    ASSERT_EQ(names.size(), 12);
    EXPECT_EQ(names, FormatSettings().LongMonthNames);
    EXPECT_EQ(names.first(), QStringLiteral("tammikuu"));
}

// A double click on a value's text ticks and unticks it; on "(select all)"
// it ticks or unticks every value.
TEST_F(Funnel, DoubleClickOnAValueTogglesIt)
{
    TrDBGridFilterForm* f = Open(2);
    ASSERT_TRUE(f->Visible());
    TrCheckListBox* list = f->CheckBoxList;
    auto textOf = [&](int i) {
        const TRect r = list->ItemRect(i);
        return QPoint(r.Right - 10, (r.Top + r.Bottom) / 2);
    };
    ASSERT_TRUE(list->Checked(2));
    realinput::Click(list, textOf(2), true);
    EXPECT_FALSE(list->Checked(2));
    EXPECT_FALSE(list->Checked(0)) << "no longer every value";
    realinput::Click(list, textOf(2), true);
    EXPECT_TRUE(list->Checked(2));
    for (const bool all : {true, false}) {
        realinput::Click(list, textOf(0), true);
        for (int i = 0; i < list->Count(); ++i)
            EXPECT_EQ(list->Checked(i), all) << i;
    }
}
