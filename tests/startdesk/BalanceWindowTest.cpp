// The chip balance payment window over the check-in: one page "Saldo -maksu",
// and a window closed by Escape or its close box is taken up by the check-in
// as after OK, an option that adds nothing of its own crediting the whole
// payment to the balance. The check-in's fee page at the top of its column
// when no web entries are shown, clear of the status strip.

#include "CheckInWindowFixture.h"

#include "components/base/rTabControlEx.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"
#include "results/vrkSaldoMaksu.h"

#include <QRect>

namespace {

using namespace realinput;

class BalanceWindow : public CheckInWindow {
protected:
    void SetUp() override
    {
        CheckInWindow::SetUp();
        f.Exec(QStringLiteral("insert into vrk_chip_balance_options (chip_balance_options_id, event_series_id, "
                              "payment_option_name, payment_option_price, payment_option_add_to_balance) "
                              "values (1, 1, 'Kymppi', 10, 0);"));
    }
};

QRect Place(TControl* C) { return QRect(C->Left(), C->Top(), C->Width(), C->Height()); }

TEST_F(BalanceWindow, ClosedByEscapeOrItsCloseBoxThePaymentIsTakenUp)
{
    TformSaldoMaksu pay(nullptr);
    formSaldoMaksu = &pay;
    const struct {
        const char* Name;
        std::function<void()> Close;
    } ways[] = {{"Escape", [&] { Key(&pay, Qt::Key_Escape); }}, {"close box", [&] { CloseBox(pay); }}};
    const int64_t id = SavedRun();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        f.Exec(QStringLiteral("update vrk_results_class set chip_balance_options_id = null, chip_balance_paid = null, "
                              "chip_balance_add = null where results_class_id = %1;").arg(id));
        TformResultsClassForest w(nullptr);
        w.Run().OnRunClosed = [](int64_t) {};
        w.Run().iResultsClassId = id;
        ASSERT_TRUE(w.Opening());
        QString captionBefore, captionAfter, tab;
        bool onPage = false, closed = false;
        ShowModalWith(w, [&] {
            Settle();
            captionBefore = w.btnPayBalance->Caption();
            const TModalHook old = SetModalHook([&](TCustomForm* F) {
                if (F != &pay)
                    return int(mrCancel);
                tab = pay.pcPages->ActivePage() ? pay.pcPages->ActivePage()->Caption() : QString();
                onPage = pay.rdbgrdPaymentMethods->Parent() == pay.tsSaldoMaksu;
                // the option chosen by a typed character, the price typed over it
                ClickMiddle(pay.rdbgrdPaymentMethods);
                Type(&pay, QStringLiteral("k"));
                Type(&pay, QStringLiteral("12,5"));
                Key(&pay, Qt::Key_Tab);
                way.Close();
                Settle();
                closed = !pay.Visible();
                return int(pay.ModalResult());
            });
            ClickMiddle(w.btnPayBalance);
            SetModalHook(old);
            Settle();
            captionAfter = w.btnPayBalance->Caption();
            ClickMiddle(w.btnOK);
        });
        EXPECT_EQ(tab, QStringLiteral("Saldo -maksu"));
        EXPECT_TRUE(onPage);
        EXPECT_TRUE(closed);
        EXPECT_EQ(captionBefore, QStringLiteral("Maksa saldoa"));
        EXPECT_EQ(captionAfter, QStringLiteral("Maksettu 12,50"));
        // paid and credited: the option adds nothing of its own
        EXPECT_EQ(V(QStringLiteral("select cast(chip_balance_paid as numeric(18,2)) || ':' || "
                                   "cast(chip_balance_add as numeric(18,2)) from vrk_results_class "
                                   "where results_class_id = %1").arg(id))
                      .toString(),
                  QStringLiteral("12.50:12.50"))
            << Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(DataModule1->fbQueryCurrResultFD->State(), dsInactive) << "closed with the check-in";
    }
    formSaldoMaksu = nullptr;
}

// Without web entries the fee page stands at the top of the right column;
// the status strip's texts keep to the left column, a long one cut short.
TEST_F(BalanceWindow, TheFeePageStandsAtTheTopClearOfTheStatusStrip)
{
    f.Exec(QStringLiteral("update vrk_person set person_name = 'Virtanen-Kolmiosainen Matti Hannu-Pekka Kalevi' "
                          "where person_id = 1001;"));
    const int64_t id = SavedRun();
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    w.Run().iResultsClassId = id;
    ASSERT_TRUE(w.Opening());
    ASSERT_FALSE(w.Run().bShowWebEntries);
    QRect page, menu1, menu2;
    bool visible = false;
    ShowModalWith(w, [&] {
        Settle();
        visible = w.pcPayment->Visible() && w.lblMenu1->Visible() && w.lblMenu2->Visible();
        page = Place(w.pcPayment);
        menu1 = Place(w.lblMenu1);
        menu2 = Place(w.lblMenu2);
        w.SetModalResult(mrCancel);
    });
    EXPECT_TRUE(visible);
    EXPECT_EQ(page.top(), 4);
    EXPECT_FALSE(menu1.intersects(page));
    EXPECT_FALSE(menu2.intersects(page));
    EXPECT_FALSE(menu1.intersects(menu2));
}

}  // namespace
