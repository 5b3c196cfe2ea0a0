// The filter dialog over a data grid on the Firebird club table, driven
// through the modal hook; the period menu's date ranges.

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rEditNum.h"
#include "components/base/rHTMLLabel.h"
#include "components/base/rdlg.h"
#include "components/dbcontrols/rDBActionDialogs.h"
#include "components/dbcontrols/rDBFilterForm.h"
#include "components/stringgrid/rStringGridEd.h"
#include "components/grid/TrDBAction.h"
#include "components/grid/TrDBGridColumnFilters.h"
#include "components/grid/TrDBGridFilterBar.h"
#include "components/grid/rDBGrid.h"
#include "platform/database/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Menus.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StdCtrls.h"
#include "tests/dbcontrols/ClubsGridFixture.h"
#include "tests/dbcontrols/KeyboardSteps.h"
#include "tests/support/RealInput.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace {

class FilterDialogTest : public ClubsGridFixture {
protected:
    // Drives the dialog; message boxes are counted and answered Ok.
    bool Run(const std::function<int(TrDBFilterForm*)>& Drive)
    {
        previous = SetModalHook([&](TCustomForm* F) {
            if (dynamic_cast<TrDlgForm*>(F)) {
                ++messages;
                return int(mrOk);
            }
            auto* f = dynamic_cast<TrDBFilterForm*>(F);
            if (!f)
                return int(mrCancel);
            f->Show();
            return Drive(f);
        });
        return FilterRec(grid, Sorted);
    }
    // The dialog opened, Text typed into its expression box, Ok clicked:
    // true when the filter was applied.
    bool ApplyTyped(const QString& Text)
    {
        return Run([&](TrDBFilterForm* f) -> int {
            realinput::ClickMiddle(f->eRes);
            realinput::Type(f, Text);
            realinput::ClickMiddle(f->btOk);
            return f->ModalResult();
        });
    }
    // Moves the keyboard to grid G of dialog F and down to the row whose cell Col reads Text.
    static void PickRow(TrDBFilterForm* F, TrStringGridEd* G, const QString& Text, int Col)
    {
        EXPECT_TRUE(TabTo(F, G));
        while (G->Row() > 0)
            realinput::Key(G, Qt::Key_Up);
        for (int i = 0; i < G->RowCount() && G->Cells(Col, G->Row()) != Text; ++i)
            realinput::Key(G, Qt::Key_Down);
        EXPECT_EQ(G->Cells(Col, G->Row()), Text);
    }
    // A click on column Field's filter bar, Text typed over its text, Enter, Escape.
    void TypeIntoBar(const char* Field, const QString& Text)
    {
        TrDBGridFilterBar* bar = TrDBGridFilterBar::Of(grid);
        const int col = grid->GetFieldNameColumnIndex(QLatin1String(Field));
        const TRect r = bar->FilterComboRect(grid->CellRect(grid->DataToRawColumn(col), 0), true);
        realinput::Click(grid, QPoint(r.Left + 6, (r.Top + r.Bottom) / 2));
        ASSERT_TRUE(bar->FilterCombo()->Visible());
        realinput::Key(grid, Qt::Key_A, Qt::ControlModifier);
        realinput::Key(grid, Qt::Key_Delete);
        realinput::Type(grid, Text);
        realinput::Key(grid, Qt::Key_Return);
        realinput::Key(grid, Qt::Key_Escape);
        ASSERT_FALSE(bar->FilterCombo()->Visible());
    }
    bool Sorted = false;
    int Count()
    {
        int n = 0;
        for (clubs->First(); !clubs->Eof(); clubs->Next())
            ++n;
        return n;
    }
    int messages = 0;
};

TEST_F(FilterDialogTest, ConditionsBuiltTestedAndApplied)
{
    const bool applied = Run([&](TrDBFilterForm* f) -> int {
        EXPECT_TRUE(f->eRes->Text().isEmpty());
        EXPECT_TRUE(f->btTest->Enabled()) << "the case box was ticked on the way in";
        EXPECT_TRUE(f->SelectField(QStringLiteral("CLUB_NAME")));
        EXPECT_EQ(f->SelFldType(), 1);
        EXPECT_TRUE(f->eValue->Visible());
        f->SelectSign(0);  // contain
        f->eValue->SetText(QStringLiteral("Forest"));
        f->AddCondition(false);
        EXPECT_EQ(f->eRes->Text(), QStringLiteral("([CLUB_NAME] LIKE '*Forest*')")) << "no joiner before the first";
        EXPECT_EQ(f->eValue->Items(), QStringList{QStringLiteral("Forest")}) << "the value went to the history";
        EXPECT_TRUE(f->SelectField(QStringLiteral("CLUB_ID")));
        EXPECT_EQ(f->SelFldType(), 2);
        EXPECT_TRUE(f->eValNum1->Visible());
        f->SelectSign(0);  // is equal
        f->eValNum1->SetValue(4);
        f->rgAndOr->SetItemIndex(1);
        f->AddCondition(false);
        EXPECT_EQ(f->eRes->Text(), QStringLiteral("([CLUB_NAME] LIKE '*Forest*') OR ([CLUB_ID] = 4)"));
        // Test: the count, then the old (no) filter again; a second test needs a change.
        EXPECT_TRUE(f->btTest->Enabled());
        f->TestClick();
        EXPECT_EQ(f->lTest->Caption(), QStringLiteral("All OK. Selected 3 records."));
        EXPECT_FALSE(f->btTest->Enabled());
        EXPECT_FALSE(clubs->Filtered());
        EXPECT_EQ(Count(), 5);
        f->OkClick();
        return f->ModalResult();
    });
    EXPECT_TRUE(applied);
    EXPECT_TRUE(clubs->Filtered());
    EXPECT_EQ(Count(), 3);

    // The dialog opens with that filter; emptied, Ok switches filtering off.
    const bool cleared = Run([&](TrDBFilterForm* f) -> int {
        EXPECT_EQ(f->eRes->Text(), QStringLiteral("([CLUB_NAME] LIKE '*Forest*') OR ([CLUB_ID] = 4)"));
        EXPECT_TRUE(f->btTest->Enabled()) << "the present filter can be tested";
        f->btClear->Click();
        f->OkClick();
        return f->ModalResult();
    });
    EXPECT_TRUE(cleared);
    EXPECT_FALSE(clubs->Filtered());
    EXPECT_TRUE(clubs->Filter().isEmpty());
    EXPECT_EQ(Count(), 5);
}

// A filter set in the filter dialog and a text typed into the filter bar of
// another column both apply, and the dialog lists what applies: the whole
// filter while the bar's text is in force, the dialog's own condition again
// once the bar is cleared, and, once no filter applies, the text kept for the
// filter switch greyed.
TEST_F(FilterDialogTest, TheBarJoinsTheDialogsFilterAndTheDialogListsWhatApplies)
{
    grid->OptionsEx2().Filters.TextBar = true;
    grid->LayoutChanged();
    form->Show();
    QApplication::processEvents();
    const auto typeIntoBar = [&](const char* Field, const QString& Text) { TypeIntoBar(Field, Text); };
    bool greyed = false;
    const auto shown = [&] {
        QString text;
        Run([&](TrDBFilterForm* f) -> int {
            text = f->eRes->Text();
            greyed = f->eRes->Font()->Color() == clGrayText;
            realinput::ClickMiddle(f->btCancel);
            return f->ModalResult();
        });
        return text;
    };
    const QString dialogs = QStringLiteral("CLUB_NAME LIKE '*Forest*'");
    ASSERT_TRUE(ApplyTyped(dialogs));
    ASSERT_EQ(Count(), 2) << "Forest Runners, Old Forest";

    typeIntoBar("CLUB_ABBR", QStringLiteral("O"));
    EXPECT_EQ(Count(), 1) << "both apply: Old Forest";
    EXPECT_EQ(shown(), QStringLiteral("(CLUB_NAME LIKE '*Forest*') AND ([CLUB_ABBR] LIKE '*O*')"));
    EXPECT_FALSE(greyed);
    EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("CLUB_NAME;CLUB_ABBR;"));

    typeIntoBar("CLUB_ABBR", QString());
    EXPECT_EQ(Count(), 2) << "the dialog's filter stays in force";
    EXPECT_EQ(shown(), dialogs);

    // The dialog's filter emptied there: no filter, and the bar alone.
    Run([&](TrDBFilterForm* f) -> int {
        realinput::ClickMiddle(f->btClear);
        realinput::ClickMiddle(f->btOk);
        return f->ModalResult();
    });
    typeIntoBar("CLUB_ABBR", QStringLiteral("F"));
    EXPECT_EQ(Count(), 2) << "FR, OF";
    EXPECT_EQ(shown(), QStringLiteral("([CLUB_ABBR] LIKE '*F*')"));
    typeIntoBar("CLUB_ABBR", QString());
    EXPECT_EQ(Count(), 5);
    EXPECT_EQ(shown(), QStringLiteral("([CLUB_ABBR] LIKE '*F*')")) << "the text the filter switch brings back";
    EXPECT_TRUE(greyed) << "a filter switched off is no condition in force";
    EXPECT_EQ(Count(), 5);

    // A filter the dialog puts in force is the whole filter: the bar text it
    // replaced no longer shows.
    typeIntoBar("CLUB_ABBR", QStringLiteral("F"));
    ASSERT_TRUE(Run([&](TrDBFilterForm* f) -> int {
        realinput::ClickMiddle(f->btClear);
        realinput::ClickMiddle(f->eRes);
        realinput::Type(f, QStringLiteral("CLUB_ID > 3"));
        realinput::ClickMiddle(f->btOk);
        return f->ModalResult();
    }));
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(TrDBGridColumnFilters::Of(grid)->EditValues.Values(QStringLiteral("CLUB_ABBR")), QString());
    typeIntoBar("CLUB_NAME", QStringLiteral("AB"));
    EXPECT_EQ(Count(), 1) << "ABC";
    form->Hide();
}

// A bar text the dataset refused (">abc" in a number column) stays behind the
// switched-off filter. Testing another expression over it tries that
// expression and puts the filter back as it found it: no error, and Cancel
// leaves every club shown with the refused text kept.
TEST_F(FilterDialogTest, TestOverARefusedKeptTextPutsTheFilterBack)
{
    grid->OptionsEx2().Filters.TextBar = true;
    grid->LayoutChanged();
    form->Show();
    QApplication::processEvents();
    TypeIntoBar("CLUB_ID", QStringLiteral(">abc"));
    ASSERT_FALSE(clubs->Filtered()) << "the dataset refused the bar's filter";
    const QString refused = clubs->Filter();
    ASSERT_FALSE(refused.isEmpty());
    const QString marks = grid->FilteredFieldNames();

    QString tested;
    Run([&](TrDBFilterForm* f) -> int {
        realinput::ClickMiddle(f->eRes);
        realinput::Key(f, Qt::Key_A, Qt::ControlModifier);
        realinput::Type(f, QStringLiteral("CLUB_ID > 3"));
        realinput::ClickMiddle(f->btTest);
        tested = f->lTest->Caption();
        EXPECT_FALSE(clubs->Filtered()) << "the test is over";
        realinput::ClickMiddle(f->btCancel);
        return f->ModalResult();
    });
    EXPECT_EQ(tested, QStringLiteral("All OK. Selected 2 records."));
    EXPECT_EQ(messages, 0) << "no error";
    EXPECT_FALSE(clubs->Filtered());
    EXPECT_EQ(clubs->Filter(), refused);
    EXPECT_EQ(Count(), 5);
    EXPECT_EQ(grid->FilteredFieldNames(), marks);
    form->Hide();
}

// A filter switched off with Ctrl+Q keeps its text for the switch. The
// dialog opened meanwhile shows that text greyed (it is not in force) until
// the operator edits it; Cancel leaves the filter off with its text, and the
// switch brings it back; Ok applies the text shown.
TEST_F(FilterDialogTest, AFilterSwitchedOffIsShownGreyedAndKeptForTheSwitch)
{
    TrDBAction actions(nullptr);
    InstallDBActionDialogs(&actions);
    form->AddActionList(actions.ActList);
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    grid->SetFocus();
    QApplication::processEvents();
    actions.SetActiveGrid(grid);
    const auto switchFilter = [&] {
        actions.RefreshAction();
        realinput::Key(grid, Qt::Key_Q, Qt::ControlModifier);
    };
    const QString kept = QStringLiteral("CLUB_ID < 3");
    ASSERT_TRUE(ApplyTyped(kept));
    ASSERT_EQ(Count(), 2);
    switchFilter();
    ASSERT_FALSE(clubs->Filtered());
    ASSERT_EQ(Count(), 5);

    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "Ok" : "Cancel");
        QString shown;
        TColor colour = clNone;
        Run([&](TrDBFilterForm* f) -> int {
            shown = f->eRes->Text();
            colour = f->eRes->Font()->Color();
            realinput::ClickMiddle(ok ? f->btOk : f->btCancel);
            return f->ModalResult();
        });
        EXPECT_EQ(shown, kept);
        EXPECT_EQ(colour, clGrayText);
        EXPECT_EQ(clubs->Filter(), kept);
        EXPECT_EQ(clubs->Filtered(), ok) << "Ok applies the text shown";
        EXPECT_EQ(Count(), ok ? 2 : 5);
        if (!ok) {
            switchFilter();
            EXPECT_EQ(Count(), 2) << "the switch brings the kept filter back";
        }
        switchFilter();
        ASSERT_FALSE(clubs->Filtered());
    }

    // An expression Ok refuses stores nothing: Cancel after it leaves the
    // kept filter behind the switch, which brings it back.
    const int before = messages;
    Run([&](TrDBFilterForm* f) -> int {
        realinput::ClickMiddle(f->eRes);
        realinput::Key(f, Qt::Key_A, Qt::ControlModifier);
        realinput::Type(f, QStringLiteral("CLUB_ID >>> 1"));
        realinput::ClickMiddle(f->btOk);
        EXPECT_EQ(f->ModalResult(), mrNone) << "the dialog stays";
        realinput::ClickMiddle(f->btCancel);
        return f->ModalResult();
    });
    EXPECT_EQ(messages, before + 1) << "the refusal was reported";
    EXPECT_EQ(clubs->Filter(), kept);
    EXPECT_FALSE(clubs->Filtered());
    switchFilter();
    EXPECT_EQ(Count(), 2) << "the switch brings the kept filter back";
    switchFilter();
    ASSERT_FALSE(clubs->Filtered());

    // The operator's edit makes the text the expression to apply: plain again.
    Run([&](TrDBFilterForm* f) -> int {
        realinput::ClickMiddle(f->eRes);
        realinput::Key(f, Qt::Key_End);
        realinput::Type(f, QStringLiteral(" OR CLUB_ID = 5"));
        EXPECT_EQ(f->eRes->Font()->Color(), clWindowText);
        realinput::ClickMiddle(f->btOk);
        return f->ModalResult();
    });
    EXPECT_EQ(Count(), 3);
    // A filter in force shows plain.
    Run([&](TrDBFilterForm* f) -> int {
        EXPECT_EQ(f->eRes->Font()->Color(), clWindowText);
        return int(mrCancel);
    });
    actions.SetActiveGrid(nullptr);
    form->RemoveActionList(actions.ActList);
    form->Hide();
}

// The dialog opens with the dataset's filter in the expression and the case
// box as the dataset's options have it; each is a change, so "Test" is
// ready at once. With nothing to change on the way in (no filter, options
// ignoring case, the box unticked as it was built), "Test" waits for the
// operator's first key in the expression.
TEST_F(FilterDialogTest, TestIsReadyForWhatTheOpeningPutIn)
{
    struct Case {
        const char* filter;
        bool ignoreCase;
        bool readyAtOnce;
        const char* result;
    } cases[] = {
        {"CLUB_ID < 3", true, true, "All OK. Selected 2 records."},
        {"CLUB_ID < 3", false, true, "All OK. Selected 2 records."},
        {"", false, true, "All OK. Selected 5 records."},
        {"", true, false, "All OK. Selected 2 records."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + (c.ignoreCase ? " ignoring case" : " case-sensitive"));
        clubs->SetFilterOptions(c.ignoreCase ? TFilterOptions(foCaseInsensitive) : TFilterOptions(0));
        clubs->SetFilter(QString::fromLatin1(c.filter));
        clubs->SetFiltered(*c.filter != 0);
        Run([&](TrDBFilterForm* f) -> int {
            EXPECT_EQ(f->eRes->Text(), QString::fromLatin1(c.filter));
            EXPECT_EQ(f->chCase->Checked(), !c.ignoreCase);
            EXPECT_EQ(f->btTest->Enabled(), c.readyAtOnce);
            realinput::ClickMiddle(f->btTest);
            if (!c.readyAtOnce) {
                EXPECT_EQ(f->lTest->Caption(), QString()) << "a disabled button takes no click";
                realinput::ClickMiddle(f->eRes);
                realinput::Type(f, QStringLiteral("CLUB_ID > 3"));
                EXPECT_TRUE(f->btTest->Enabled()) << "a typed key is a change";
                realinput::ClickMiddle(f->btTest);
            }
            EXPECT_EQ(f->lTest->Caption(), QString::fromLatin1(c.result));
            EXPECT_FALSE(f->btTest->Enabled()) << "until the next change";
            return int(mrCancel);
        });
        EXPECT_EQ(clubs->Filter(), QString::fromLatin1(c.filter)) << "the test leaves the dataset's filter";
        EXPECT_EQ(clubs->Filtered(), *c.filter != 0);
    }
}

// Without the mouse: the arrows move to a field and a comparison, and the
// condition is built on the highlighted ones (the value editors follow).
// The logical operator group and the adding and clearing buttons, reached as
// the classes they are and used with the mouse.
TEST_F(FilterDialogTest, TheOperatorGroupAndTheButtonsTakeTheMouse)
{
    Run([&](TrDBFilterForm* f) -> int {
        TRadioGroup* rgAndOr = f->rgAndOr;
        TrButton* btAdd = f->btAdd;
        TrButton* btClear = f->btClear;
        EXPECT_EQ(rgAndOr->Items(), (QStringList{QStringLiteral("AND"), QStringLiteral("OR")}));
        EXPECT_EQ(rgAndOr->ItemIndex(), 0) << "AND at first";
        EXPECT_TRUE(f->SelectField(QStringLiteral("CLUB_ID")));
        f->SelectSign(0);  // is equal
        f->eValNum1->SetValue(2);
        realinput::ClickMiddle(btAdd);
        f->eValNum1->SetValue(4);
        realinput::ClickMiddle(rgAndOr->Buttons(1));
        EXPECT_EQ(rgAndOr->ItemIndex(), 1);
        realinput::ClickMiddle(btAdd);
        EXPECT_EQ(f->eRes->Text(), QStringLiteral("([CLUB_ID] = 2) OR ([CLUB_ID] = 4)"));
        realinput::ClickMiddle(btClear);
        EXPECT_TRUE(f->eRes->Text().isEmpty());
        // The file dialogs of the load and save buttons belong to the dialog.
        TOpenDialog* OpenDlg = f->OpenDlg;
        TSaveDialog* SaveDlg = f->SaveDlg;
        for (TOpenDialog* d : {OpenDlg, static_cast<TOpenDialog*>(SaveDlg)}) {
            EXPECT_EQ(d->Owner(), f);
            EXPECT_EQ(d->DefaultExt, QStringLiteral("flt"));
            EXPECT_EQ(d->Filter, QStringLiteral("Filter conditions (*.flt)|*.flt|All files (*.*)|*.*"));
        }
        EXPECT_TRUE(SaveDlg->Options & ofOverwritePrompt);
        EXPECT_FALSE(OpenDlg->Options & ofOverwritePrompt);
        return int(mrCancel);
    });
}

TEST_F(FilterDialogTest, KeyboardChosenFieldAndComparisonMakeTheCondition)
{
    const bool applied = Run([&](TrDBFilterForm* f) -> int {
        auto row = [&](TrStringGridEd* G, const QString& Text, int Col) { PickRow(f, G, Text, Col); };
        auto type = [&](TControl* Into, const QString& Text) {
            EXPECT_TRUE(TabTo(f, Into));
            realinput::Type(f, Text);
        };
        auto add = [&] {
            EXPECT_TRUE(TabTo(f, f->btAdd));
            realinput::Key(f, Qt::Key_Space);
        };
        row(f->sgPol, QStringLiteral("CLUB_NAME"), 1);
        EXPECT_TRUE(f->eValue->Visible()) << "a text field takes its value in the value box";
        row(f->sgSign, QStringLiteral("start with"), 0);
        type(f->eValue, QStringLiteral("For"));
        add();
        EXPECT_EQ(f->eRes->Text(), QStringLiteral("([CLUB_NAME] LIKE 'For*')"));
        row(f->sgPol, QStringLiteral("CLUB_ID"), 1);
        EXPECT_TRUE(f->eValNum1->Visible()) << "a number field takes a number";
        row(f->sgSign, QStringLiteral("is between"), 0);
        EXPECT_TRUE(f->eValNum2->Visible()) << "\"is between\" shows the second number";
        type(f->eValNum1, QStringLiteral("2"));
        type(f->eValNum2, QStringLiteral("4"));
        add();
        EXPECT_EQ(f->eRes->Text(), QStringLiteral("([CLUB_NAME] LIKE 'For*') AND ([CLUB_ID]>=2) AND ([CLUB_ID]<=4)"));
        EXPECT_TRUE(TabTo(f, f->btOk));
        realinput::Key(f, Qt::Key_Return);
        return int(mrNone);
    });
    EXPECT_TRUE(applied);
    EXPECT_EQ(Count(), 1) << "Forest Runners alone";
}

// A value holding an apostrophe (a name such as O'Neill) is one literal in
// the expression: chosen, typed and entered by keys, it filters to its club.
TEST_F(FilterDialogTest, AValueWithAnApostropheFiltersToItsRecord)
{
    ASSERT_TRUE(clubs->Locate(QStringLiteral("CLUB_ID"), 4));
    clubs->Edit();
    clubs->FieldByName(QStringLiteral("CLUB_NAME"))->SetAsString(QStringLiteral("O'Neill OK"));
    clubs->Post();
    struct Case { const char* sign; const char* value; const char* expression; } cases[] = {
        {"is equal", "O'Neill OK", "([CLUB_NAME] = 'O''Neill OK')"},
        {"contain", "'Neill", "([CLUB_NAME] LIKE '*''Neill*')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sign);
        QString expression;
        const bool applied = Run([&](TrDBFilterForm* f) -> int {
            PickRow(f, f->sgPol, QStringLiteral("CLUB_NAME"), 1);
            PickRow(f, f->sgSign, QLatin1String(c.sign), 0);
            EXPECT_TRUE(TabTo(f, f->eValue));
            realinput::Type(f, QLatin1String(c.value));
            EXPECT_TRUE(TabTo(f, f->btAddOk));
            realinput::Key(f, Qt::Key_Space);
            expression = f->eRes->Text();
            return f->ModalResult();
        });
        EXPECT_EQ(expression, QLatin1String(c.expression));
        EXPECT_TRUE(applied);
        EXPECT_EQ(messages, 0) << "no error box";
        EXPECT_EQ(Count(), 1);
        clubs->First();
        EXPECT_EQ(clubs->FieldByName(QStringLiteral("CLUB_NAME"))->AsString(), QStringLiteral("O'Neill OK"));
    }
}

// The value hook learns the field the condition is about and may change the
// value; the field list welcomes drags (a drop there does nothing).
// A sorted field list is in Finnish order of the captions.
TEST_F(FilterDialogTest, ASortedFieldListIsInFinnishOrder)
{
    const char* captions[] = {"Ähtäri", "Åland", "Zeta"};
    for (int i = 0; i < 3; ++i)
        grid->Columns()->Items(i)->Title()->SetCaption(QString::fromUtf8(captions[i]));
    Sorted = true;
    Run([&](TrDBFilterForm* f) -> int {
        QStringList shown;
        for (int r = 0; r < 3; ++r)
            shown << f->sgPol->Cells(0, r);
        EXPECT_EQ(shown, (QStringList{QStringLiteral("Zeta"), QStringLiteral("Åland"), QStringLiteral("Ähtäri")}));
        return int(mrCancel);
    });
}

TEST_F(FilterDialogTest, ValueHookSeesTheSelectedFieldAndTheFieldListTakesDrags)
{
    QStringList seen;
    auto oldHook = ParioCompConfig.Global_OnParioCompGeneralEvent;
    ParioCompConfig.Global_OnParioCompGeneralEvent = [&](TComponent* S, int Id, const TGeneralEventParam& P, TComponent*, QVariant& V) {
        if (!dynamic_cast<TrDBFilterForm*>(S) || Id != 1)
            return;
        seen << (P.Field() ? P.Field()->FieldName() : QStringLiteral("-"));
        if (P.Field() && P.Field()->FieldName() == QLatin1String("CLUB_ABBR"))
            V = V.toString().toUpper();
    };
    Run([&](TrDBFilterForm* f) -> int {
        EXPECT_TRUE(f->sgPol->DragOverAt(f->sgSign, 5, 5));
        EXPECT_FALSE(f->sgSign->DragOverAt(f->sgPol, 5, 5)) << "only the field list";
        EXPECT_TRUE(f->SelectField(QStringLiteral("CLUB_ABBR")));
        f->SelectSign(0);
        f->eValue->SetText(QStringLiteral("hs"));
        f->AddCondition(false);
        EXPECT_TRUE(f->eRes->Text().contains(QStringLiteral("HS"))) << f->eRes->Text().toStdString();
        return int(mrCancel);
    });
    ParioCompConfig.Global_OnParioCompGeneralEvent = oldHook;
    ASSERT_FALSE(seen.isEmpty());
    for (const QString& name : seen)
        EXPECT_EQ(name, QStringLiteral("CLUB_ABBR"));
}

// A handler of the shown dialog fills the value history: each value is
// appended as given; a value used in a condition puts the history in order.
TEST_F(FilterDialogTest, HandlerValuesAreAppendedAndAUsedValueSortsTheHistory)
{
    auto oldHook = ParioCompConfig.Global_OnParioCompGeneralEvent;
    ParioCompConfig.Global_OnParioCompGeneralEvent = [&](TComponent* S, int Id, const TGeneralEventParam&, TComponent*, QVariant&) {
        if (auto* f = dynamic_cast<TrDBFilterForm*>(S); f && Id == pceDialogShown)
            for (const QString& v : {QStringLiteral("Öljy"), QStringLiteral("Åland"), QStringLiteral("öljy")})
                f->AddTextToValueList(v);
    };
    Run([&](TrDBFilterForm* f) -> int {
        EXPECT_EQ(f->eValue->Items(), (QStringList{QStringLiteral("Öljy"), QStringLiteral("Åland")}));
        EXPECT_TRUE(f->SelectField(QStringLiteral("CLUB_NAME")));
        f->SelectSign(0);  // contain
        EXPECT_TRUE(TabTo(f, f->eValue));
        realinput::Type(f, QStringLiteral("Bor"));
        EXPECT_TRUE(TabTo(f, f->btAdd));
        realinput::Key(f, Qt::Key_Space);
        EXPECT_EQ(f->eValue->Items(), (QStringList{QStringLiteral("Bor"), QStringLiteral("Åland"), QStringLiteral("Öljy")}));
        return int(mrCancel);
    });
    ParioCompConfig.Global_OnParioCompGeneralEvent = oldHook;
}

TEST_F(FilterDialogTest, BetweenWithDotDecimalsAndBadExpressionKeepsDialogOpen)
{
    const bool applied = Run([&](TrDBFilterForm* f) -> int {
        f->SelectField(QStringLiteral("CLUB_ID"));
        f->SelectSign(6);  // is between
        EXPECT_TRUE(f->eValNum2->Visible());
        EXPECT_EQ(f->lValue1->Caption(), QStringLiteral("Value from:"));
        f->eValNum1->SetValue(1.5);
        f->eValNum2->SetValue(3);
        f->AddCondition(false);
        EXPECT_EQ(f->eRes->Text(), QStringLiteral("([CLUB_ID]>=1.5) AND ([CLUB_ID]<=3)"));
        // A broken expression: reported, the dialog stays.
        f->eRes->SetText(QStringLiteral("(CLUB_ID >>> 1"));
        f->OkClick();
        EXPECT_EQ(messages, 1);
        EXPECT_EQ(f->ModalResult(), mrNone);
        f->TestClick();
        EXPECT_TRUE(f->lTest->Caption().isEmpty());
        f->eRes->SetText(QStringLiteral("(CLUB_ID>=1.5) AND (CLUB_ID<=3)"));
        f->chShowRecCount->SetChecked(true);
        f->OkClick();
        return f->ModalResult();
    });
    EXPECT_TRUE(applied);
    EXPECT_EQ(messages, 3) << "the error of Ok and of Test, then the record count";
    EXPECT_EQ(Count(), 2);
}

TEST_F(FilterDialogTest, ConditionsSavedAndLoaded)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("clubs.flt"));
    Run([&](TrDBFilterForm* f) -> int {
        f->eRes->SetText(QStringLiteral("(CLUB_ABBR = 'HS')"));
        f->SaveConditions(file);
        f->eRes->Clear();
        f->LoadConditions(file);
        EXPECT_EQ(f->eRes->Text(), QStringLiteral("(CLUB_ABBR = 'HS')"));
        f->LoadConditions(dir.filePath(QStringLiteral("missing.flt")));
        EXPECT_EQ(messages, 1) << "a missing file is reported";
        EXPECT_EQ(f->eRes->Text(), QStringLiteral("(CLUB_ABBR = 'HS')")) << "and changes nothing";
        f->OkClick();
        return f->ModalResult();
    });
    EXPECT_EQ(Count(), 1);

    // A file the Windows program wrote: plain text in its code page, no mark.
    const QString ansi = dir.filePath(QStringLiteral("windows.flt"));
    {
        QFile out(ansi);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("(CLUB_NAME = '\xC4\xE4nekosken Huima')\r\n");
    }
    Run([&](TrDBFilterForm* f) -> int {
        f->LoadConditions(ansi);
        EXPECT_EQ(f->eRes->Text(), QStringLiteral("(CLUB_NAME = '\u00c4\u00e4nekosken Huima')"));
        f->OkClick();
        return f->ModalResult();
    });
    EXPECT_EQ(Count(), 1) << "the club the file names";
}

TEST(FilterPeriodTest, RangesFromAGivenDay)
{
    const QDate d(2026, 5, 15);  // a Friday
    struct Case {
        TFilterPeriodKind Kind;
        int N;
        QDate From, To;
    } cases[] = {
        {fpDay, -1, {2026, 5, 14}, {2026, 5, 14}},
        {fpMonthDay, 0, {2026, 5, 31}, {2026, 5, 31}},
        {fpWeek, -1, {2026, 5, 4}, {2026, 5, 10}},
        {fpWeek, 0, {2026, 5, 11}, {2026, 5, 17}},
        {fpMonth, 1, {2026, 6, 1}, {2026, 6, 30}},
        {fpMonthNo, 2, {2026, 2, 1}, {2026, 2, 28}},
        {fpQuarter, 0, {2026, 4, 1}, {2026, 6, 30}},
        {fpQuarter, -1, {2026, 1, 1}, {2026, 3, 31}},
        {fpQuarterNo, 4, {2026, 10, 1}, {2026, 12, 31}},
        {fpHalf, 1, {2026, 7, 1}, {2026, 12, 31}},
        {fpHalfNo, 1, {2026, 1, 1}, {2026, 6, 30}},
        {fpYear, -1, {2025, 1, 1}, {2025, 12, 31}},
        {fpYearNo, 5, {2031, 1, 1}, {2031, 12, 31}},
        {fpOther, -2, {2026, 4, 1}, {2026, 5, 15}},
        {fpOther, 3, {2026, 5, 15}, {2026, 6, 30}},
    };
    for (const Case& c : cases) {
        const auto [from, to] = FilterPeriod(c.Kind, c.N, d);
        EXPECT_EQ(from, c.From) << c.Kind << " " << c.N;
        EXPECT_EQ(to, c.To) << c.Kind << " " << c.N;
    }
}

}  // namespace

// The values typed for conditions are offered again in Finnish order; the
// history link empties that list and leaves the value being typed.
TEST_F(FilterDialogTest, ValueHistoryInFinnishOrderAndItsLinkKeepsTheTypedValue)
{
    Run([&](TrDBFilterForm* f) -> int {
        EXPECT_TRUE(f->SelectField(QStringLiteral("CLUB_NAME")));
        f->SelectSign(0);  // contain
        for (const QString& value : {QStringLiteral("Öljy"), QStringLiteral("Åland"), QStringLiteral("Ähtäri"), QStringLiteral("Zeta")}) {
            EXPECT_TRUE(TabTo(f, f->eValue));
            f->eValue->SelectAll();
            realinput::Type(f, value);
            EXPECT_TRUE(TabTo(f, f->btAdd));
            realinput::Key(f, Qt::Key_Space);
        }
        EXPECT_EQ(f->eValue->Items(), (QStringList{QStringLiteral("Zeta"), QStringLiteral("Åland"), QStringLiteral("Ähtäri"),
                                                   QStringLiteral("Öljy")}));
        EXPECT_TRUE(TabTo(f, f->eValue));
        f->eValue->SelectAll();
        realinput::Type(f, QStringLiteral("Vaa"));
        realinput::ClickMiddle(f->lblClearHist);
        EXPECT_TRUE(f->eValue->Items().isEmpty());
        EXPECT_EQ(f->eValue->Text(), QStringLiteral("Vaa"));
        return int(mrCancel);
    });
}

namespace {

// Calling code opens the dialog for a grid or for a bare dataset by their own
// types; the dialog works on what it was given.
TEST_F(FilterDialogTest, OpenedForAGridOrForADataSet)
{
    bool (*forGrid)(TCustomDBGrid*, bool) = &FilterRec;
    bool (*forDataSet)(TDataSet*, bool) = &FilterRec;
    struct Case {
        const char* Name;
        std::function<bool()> Open;
        TComponent* Target;
    } cases[] = {
        {"grid", [&] { return forGrid(grid, false); }, grid},
        {"dataset", [&] { return forDataSet(clubs.get(), false); }, clubs.get()},
    };
    TComponent* seen = nullptr;
    previous = SetModalHook([&](TCustomForm* F) {
        if (auto* f = dynamic_cast<TrDBFilterForm*>(F))
            seen = f->GDS;
        return int(mrCancel);
    });
    for (const Case& c : cases) {
        seen = nullptr;
        EXPECT_FALSE(c.Open()) << c.Name << ": cancelled";
        EXPECT_EQ(seen, c.Target) << c.Name;
    }
}

}  // namespace

namespace {

// The period items are the dialog's own members under their names; a click
// on one still sets both dates.
TEST_F(FilterDialogTest, PeriodItemsAreReachableAndSetTheDates)
{
    Run([&](TrDBFilterForm* f) -> int {
        const int year = QDate::currentDate().year();
        struct Case {
            TMenuItem* Item;
            const char* Name;
            QDate From, To;
        } cases[] = {
            {f->aMonth2, "aMonth2", {year, 2, 1}, QDate(year, 3, 1).addDays(-1)},
            {f->aQuarter4, "aQuarter4", {year, 10, 1}, {year, 12, 31}},
            {f->aYear11, "aYear11", {year + 5, 1, 1}, {year + 5, 12, 31}},
            {f->rDay2, "rDay2", QDate::currentDate(), QDate::currentDate()},
        };
        for (const Case& c : cases) {
            if (!c.Item) {
                ADD_FAILURE() << c.Name;
                continue;
            }
            EXPECT_EQ(c.Item->Name(), QLatin1String(c.Name));
            c.Item->Click();
            EXPECT_EQ(DateTimeToQDate(f->eValDate1->Date()), c.From) << c.Name;
            EXPECT_EQ(DateTimeToQDate(f->eValDate2->Date()), c.To) << c.Name;
        }
        EXPECT_NE(f->rOther8, nullptr);
        EXPECT_NE(f->aHalf2, nullptr);
        return int(mrCancel);
    });
}

}  // namespace
