#pragma once
// The check-in window shown modally over the start desk's fixture event and
// driven by real keys and clicks.

#include "StartDeskFixture.h"

#include "components/base/rEditNum.h"
#include "results/vrkResultsClassForest.h"
#include "tests/support/RealInput.h"

#include <QCoreApplication>

class CheckInWindow : public StartDesk {
protected:
    void SetUp() override
    {
        StartDesk::SetUp();
        formMain->SetBounds(100, 50, 1201, 801);
    }
    // Lets the window's deferred focus move happen.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // A run of card 12345 on course 401 saved with "Maastoon".
    int64_t SavedRun()
    {
        run.vcChipString = Card(QStringLiteral("12345"));
        EXPECT_TRUE(run.Open());
        run.ChooseCourse(401);
        const int64_t id = run.iResultsClassId;
        EXPECT_TRUE(run.Ok());
        formMain->vc_last_read_chip.clear();
        return id;
    }
    // The window's close box or Alt+F4: the window system's request to close
    // the window, as the window manager delivers it.
    static void CloseBox(TControl& Window) { Window.Widget()->window()->windowHandle()->close(); }
    // The check-in's transactions have all ended.
    bool TransactionsEnded() const
    {
        return !f.Module->fbTransactionUpdateDefaultFD->Active() && !f.Module->fbTrPaymentMethodFD->Active();
    }
};
