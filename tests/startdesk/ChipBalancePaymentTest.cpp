// The chip balance payment against the series' options: the paid amount, the
// amount added and the balance after, exact; the refusal and the cancel.

#include "StartDeskFixture.h"

#include "components/base/rEditNum.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"
#include "results/vrkSaldoMaksu.h"
#include "tests/support/RealInput.h"

#include "resources/StartDeskTexts.h"
#include "results/vrkSaldoMaksuPayment.h"

namespace {

// Turns a count of cents into a Currency with two decimals, so Eur(1250) is 12,50 and Eur(0)
// equals nothing paid.
Currency Eur(int64_t cents) { return Currency::FromScaled(cents, 2); }

// Each case opens a fresh check-in of card 12345 with payment type SALDO, optionally chooses an
// option and types a price, then checks either the refusal or the stored paid and added amounts.
TEST_F(StartDesk, BalancePaymentsAsATable)
{
    // Three options, the third marked inactive with option_active 'E'; the count check further
    // down expects only two rows in the options query.
    f.Exec(QStringLiteral(
        "insert into vrk_chip_balance_options (chip_balance_options_id, event_series_id, payment_option_name, "
        "payment_option_price, payment_option_add_to_balance) values (1, 1, 'Kymppi', 10, 0);\n"
        "insert into vrk_chip_balance_options (chip_balance_options_id, event_series_id, payment_option_name, "
        "payment_option_price, payment_option_add_to_balance) values (2, 1, 'Bonus', 20, 25);\n"
        "insert into vrk_chip_balance_options (chip_balance_options_id, event_series_id, payment_option_name, "
        "payment_option_price, payment_option_add_to_balance, option_active) values (3, 1, 'Vanha', 5, 5, 'E');\n"));
    struct Case {
        int Option;          // 0: none chosen
        int64_t TypedCents;  // -1: the option's price stands
        bool Accepted;
        int64_t PaidCents, AddedCents;
        QString Label, Button;
    };
    // The labels are the none-chosen balance of 38,00 plus the amount added: 38,00 + 10,00 = 48,00
    // for Kymppi, 38,00 + 25,00 = 63,00 for Bonus, and 38,00 + 12,34 = 50,34 when 12,34 is typed
    // over Kymppi's price. Kymppi's add_to_balance of 0 still gives an added amount equal to the
    // paid one. A typed price with no option chosen is the only refused case.
    const std::vector<Case> cases = {
        {1, -1, true, 1000, 1000, QStringLiteral("SALDO tapahtuman jälkeen: 48,00"), QStringLiteral("Maksettu 10,00")},
        {2, -1, true, 2000, 2500, QStringLiteral("SALDO tapahtuman jälkeen: 63,00"), QStringLiteral("Maksettu 20,00")},
        {1, 1234, true, 1234, 1234, QStringLiteral("SALDO tapahtuman jälkeen: 50,34"), QStringLiteral("Maksettu 12,34")},
        {0, -1, true, 0, 0, QStringLiteral("SALDO tapahtuman jälkeen: 38,00"), QStringLiteral("Maksa saldoa")},
        {0, 500, false, 0, 0, QString(), QString()},
    };
    for (const Case& c : cases) {
        // The trace number packs the option and the typed cents: option 1 with 1234 typed gives
        // 101234, option 2 with -1 gives 199999.
        SCOPED_TRACE(c.Option * 100000 + c.TypedCents);
        TResultsClassForestRun checkIn;
        // Cleared before each card opening, as the other card check-ins in these tests also clear
        // it.
        formMain->vc_last_read_chip.clear();
        checkIn.vcChipString = Card(QStringLiteral("12345"));
        ASSERT_TRUE(checkIn.Open());
        ASSERT_EQ(checkIn.nPaymentType, QStringLiteral("SALDO"));
        TSaldoMaksuPayment pay(checkIn);
        pay.Open();
        EXPECT_EQ(f.Module->fbQueryChipBalanceOptionsFD->RecordCount(), 2);
        // Cancelling the payment is offered only once an option has been chosen.
        EXPECT_FALSE(pay.CancelPaymentEnabled);
        if (c.Option != 0) {
            ASSERT_TRUE(f.Module->fbQueryChipBalanceOptionsFD->Locate(QStringLiteral("CHIP_BALANCE_OPTIONS_ID"), c.Option));
            pay.ChooseOption();
            EXPECT_TRUE(pay.CancelPaymentEnabled);
        }
        if (c.TypedCents >= 0)
            pay.SetPrice(Eur(c.TypedCents));
        // Only the message boxes raised by this Ok are compared.
        Boxes.clear();
        EXPECT_EQ(pay.Ok(), c.Accepted);
        if (!c.Accepted) {
            EXPECT_EQ(Boxes, QStringList{txt::startdesk::NoBalanceOption});
            // The refusal is an error box with an OK button alone.
            EXPECT_EQ(BoxFlags.last(), unsigned(MB_OK | MB_ICONERROR));
            // the window's own refusal, not a message of the day
            EXPECT_FALSE(f.LogLines().join(QLatin1Char('\n')).contains(txt::startdesk::NoBalanceOption));
            // The refused check-in is dropped without saving before the next case.
            checkIn.Cancel();
            continue;
        }
        EXPECT_EQ(checkIn.nChipBalancePaid, Eur(c.PaidCents));
        EXPECT_EQ(checkIn.nChipBalanceAddToBalance, Eur(c.AddedCents));
        EXPECT_EQ(checkIn.BalanceLabel, c.Label);
        EXPECT_EQ(checkIn.PayBalanceCaption, c.Button);
        checkIn.ChooseCourse(401);
        const int64_t id = checkIn.iResultsClassId;
        ASSERT_TRUE(checkIn.Ok());
        // Scaling by 10000 and casting to bigint compares the stored money exactly: 12,34 becomes
        // 123400, that is 1234 cents times 100.
        EXPECT_EQ(Run(id, "cast(chip_balance_paid * 10000 as bigint)").toLongLong(), c.PaidCents * 100);
        EXPECT_EQ(Run(id, "cast(chip_balance_add * 10000 as bigint)").toLongLong(), c.AddedCents * 100);
        // A run with no option stores null, which coalesce turns into 0 to match Option 0.
        EXPECT_EQ(Run(id, "coalesce(chip_balance_options_id, 0)").toLongLong(), c.Option);
        // The saved run is deleted so each case starts from the same stored state.
        f.Exec(QStringLiteral("delete from vrk_results_class where results_class_id = %1;").arg(id), true);
    }
}

// The check-in of a known card with one balance option ("Kymppi", 10).
class OneBalanceOption : public StartDesk {
protected:
    // Holds ASSERTs inside a void helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // the test when the opening fails.
    void OpenWithOneOption()
    {
        f.Exec(QStringLiteral("insert into vrk_chip_balance_options (chip_balance_options_id, event_series_id, "
                              "payment_option_name, payment_option_price, payment_option_add_to_balance) "
                              "values (1, 1, 'Kymppi', 10, 0);"));
        run.vcChipString = Card(QStringLiteral("12345"));
        ASSERT_TRUE(run.Open());
    }
};

TEST_F(OneBalanceOption, CancelledBalancePaymentIsNotSaved)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithOneOption());
    TSaldoMaksuPayment pay(run);
    pay.Open();
    pay.ChooseOption();
    ASSERT_TRUE(pay.Ok());
    // opened again: the earlier payment shows, and can be cancelled
    TSaldoMaksuPayment again(run);
    // A second payment object on the same run reads back the earlier choice: price 10,00, the
    // option's name as info, and cancel enabled.
    again.Open();
    EXPECT_EQ(again.PriceField, Eur(1000));
    EXPECT_EQ(again.InfoField, QStringLiteral("Kymppi"));
    EXPECT_TRUE(again.CancelPaymentEnabled);
    // Cancelling resets the button caption and the paid amount, and the run saved afterwards has
    // no paid balance.
    again.CancelPayment();
    EXPECT_EQ(run.PayBalanceCaption, QStringLiteral("Maksa saldoa"));
    EXPECT_EQ(run.nChipBalancePaid, Currency());
    run.ChooseCourse(401);
    const int64_t id = run.iResultsClassId;
    ASSERT_TRUE(run.Ok());
    EXPECT_EQ(Run(id, "coalesce(chip_balance_paid, 0)").toDouble(), 0.0);
}

// A character typed in the options grid chooses the option under the cursor,
// and the price is typed next: the focus is on the price field.
TEST_F(OneBalanceOption, ATypedCharacterInTheOptionsChoosesAndMovesToThePrice)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithOneOption());
    TformSaldoMaksu w(nullptr);
    // Prepare binds the window to the run before it is shown; the options grid then works on the
    // module's options query.
    w.Prepare(run);
    w.Show();
    ASSERT_TRUE(f.Module->fbQueryChipBalanceOptionsFD->Locate(QStringLiteral("CHIP_BALANCE_OPTIONS_ID"), 1));
    w.rdbgrdPaymentMethods->SetFocus();
    // The letter does not pick an option by its name; it chooses whatever row the cursor stands
    // on, here option 1.
    realinput::Type(w.rdbgrdPaymentMethods, QStringLiteral("k"));
    EXPECT_EQ(run.nChipBalanceOptionsId, 1);
    EXPECT_TRUE(w.edtPaymentPrice->Focused());
    w.Hide();
    run.Cancel();
}

// Enter and Backspace are character keys as well: in the options grid they
// choose the option. The price field takes numbers only, and a price that is
// no number keeps the window open on it with nothing paid on it.
TEST_F(OneBalanceOption, EnterOrBackspaceChoosesAndThePriceMustBeANumber)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithOneOption());
    TformSaldoMaksu w(nullptr);
    // The same window is prepared again for each key, with the option id reset to 0 so each key
    // must choose the option anew.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Backspace}) {
        SCOPED_TRACE(int(key));
        run.nChipBalanceOptionsId = 0;
        w.Prepare(run);
        w.Show();
        ASSERT_TRUE(f.Module->fbQueryChipBalanceOptionsFD->Locate(QStringLiteral("CHIP_BALANCE_OPTIONS_ID"), 1));
        w.rdbgrdPaymentMethods->SetFocus();
        realinput::Key(&w, key);
        EXPECT_EQ(run.nChipBalanceOptionsId, 1);
        EXPECT_TRUE(w.edtPaymentPrice->Focused());
    }
    // The field drops the "x" but keeps the "e", so "12,5e" reaches OK and is refused there.
    realinput::Type(&w, QStringLiteral("1x2,5e"));  // the text was selected
    const QString typed = w.edtPaymentPrice->Text();
    realinput::ClickMiddle(w.btnOK);
    EXPECT_EQ(typed, QStringLiteral("12,5e"));
    EXPECT_EQ(w.ModalResult(), mrNone) << "a price that is no number was taken";
    EXPECT_TRUE(w.edtPaymentPrice->Focused());
    // A refused price leaves the chosen option's 10,00 in the run.
    EXPECT_EQ(run.nChipBalancePaid, Eur(1000)) << "the chosen option's price";
    w.edtPaymentPrice->SelectAll();
    // Seventeen nines exceed what Currency holds, so OK is refused again and the paid amount stays
    // 10,00.
    realinput::Type(&w, QStringLiteral("99999999999999999"));
    realinput::ClickMiddle(w.btnOK);
    EXPECT_EQ(w.ModalResult(), mrNone) << "a price larger than money holds was taken";
    EXPECT_TRUE(w.edtPaymentPrice->Focused());
    EXPECT_EQ(run.nChipBalancePaid, Eur(1000));
    w.edtPaymentPrice->SelectAll();
    realinput::Type(&w, QStringLiteral("12,5"));
    // "12,5" is a number and fits, so OK closes the window with 1250 cents paid.
    realinput::ClickMiddle(w.btnOK);
    EXPECT_EQ(w.ModalResult(), mrOk);
    EXPECT_EQ(run.nChipBalancePaid, Eur(1250));
    w.Hide();
    run.Cancel();
}

// The options start from their first row, at every opening and after a
// choice: the chosen option shows by its colour, not by the cursor.
TEST_F(StartDesk, TheOptionsCursorStartsOnTheFirstRow)
{
    f.Exec(QStringLiteral(
        "insert into vrk_chip_balance_options (chip_balance_options_id, event_series_id, payment_option_name, "
        "payment_option_price, payment_option_add_to_balance) values (1, 1, 'Kymppi', 10, 0);\n"
        "insert into vrk_chip_balance_options (chip_balance_options_id, event_series_id, payment_option_name, "
        "payment_option_price, payment_option_add_to_balance) values (2, 1, 'Bonus', 20, 25);\n"));
    TResultsClassForestRun checkIn;
    formMain->vc_last_read_chip.clear();
    checkIn.vcChipString = Card(QStringLiteral("12345"));
    ASSERT_TRUE(checkIn.Open());
    TFbQuery& options = *f.Module->fbQueryChipBalanceOptionsFD;
    // Reads the option id under the options cursor, which the test expects back on row 1 whatever
    // option was chosen.
    auto cursor = [&] { return options.FieldByName(QStringLiteral("CHIP_BALANCE_OPTIONS_ID"))->AsLargeInt(); };
    TSaldoMaksuPayment pay(checkIn);
    pay.Open();
    // Option 2 is chosen away from the first row to show the cursor returns to row 1 afterwards.
    ASSERT_TRUE(options.Locate(QStringLiteral("CHIP_BALANCE_OPTIONS_ID"), 2));
    pay.ChooseOption();
    EXPECT_EQ(checkIn.nChipBalanceOptionsId, 2);
    EXPECT_EQ(cursor(), 1) << "after the choice";
    ASSERT_TRUE(pay.Ok());
    TSaldoMaksuPayment again(checkIn);
    again.Open();
    EXPECT_EQ(cursor(), 1) << "opened again";
    // Bonus's add_to_balance of 25 comes back as 25,00 when the payment is opened again.
    EXPECT_EQ(again.AddToBalanceField, Eur(2500)) << "the chosen option's amount added";
    checkIn.Cancel();
}

}  // namespace

// The window's hidden amount field holds what the chosen option adds to the
// balance: after a choice typed in the grid, and when opened again on it.
TEST_F(OneBalanceOption, TheHiddenAmountFieldHoldsTheChosenOptionsAmountAdded)
{
    // Bonus is inserted before the helper adds Kymppi, so the grid lists two options.
    f.Exec(QStringLiteral("insert into vrk_chip_balance_options (chip_balance_options_id, event_series_id, "
                          "payment_option_name, payment_option_price, payment_option_add_to_balance) "
                          "values (2, 1, 'Bonus', 20, 25);"));
    ASSERT_NO_FATAL_FAILURE(OpenWithOneOption());
    TformSaldoMaksu w(nullptr);
    w.Prepare(run);
    w.Show();
    EXPECT_FALSE(w.edtPaymentAddToBalance->Visible());
    // Before any choice the hidden field shows 0,00.
    EXPECT_EQ(w.edtPaymentAddToBalance->Text(), QStringLiteral("0,00"));
    ASSERT_TRUE(f.Module->fbQueryChipBalanceOptionsFD->Locate(QStringLiteral("CHIP_BALANCE_OPTIONS_ID"), 2));
    w.rdbgrdPaymentMethods->SetFocus();
    // The cursor stands on Bonus, so the typed character chooses it and the hidden field takes its
    // 25,00.
    realinput::Type(w.rdbgrdPaymentMethods, QStringLiteral("b"));
    EXPECT_EQ(w.edtPaymentAddToBalance->Text(), QStringLiteral("25,00"));
    realinput::ClickMiddle(w.btnOK);
    EXPECT_EQ(w.ModalResult(), mrOk);
    w.Hide();
    // Preparing again on the same run, without showing, reloads the chosen option's amount added.
    w.Prepare(run);
    EXPECT_EQ(w.edtPaymentAddToBalance->Text(), QStringLiteral("25,00")) << "opened again";
    run.Cancel();
}
