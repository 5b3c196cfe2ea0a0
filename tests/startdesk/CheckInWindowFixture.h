#pragma once
// The check-in window shown modally over the start desk's fixture event and
// driven by real keys and clicks.

#include "StartDeskFixture.h"

#include "components/base/rEditNum.h"
#include "components/grid/rDBGrid.h"
#include "platform/ui/DBCtrls.h"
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
    // A click (or a double click) on the person list's row of a person.
    static void ClickPersonRow(TformResultsClassForest& W, int64_t PersonId, bool Double = false)
    {
        TDataSet& persons = *DataModule1->fbQueryLookupPersonFD;
        const int64_t at = W.Run().ListPersonId();
        ASSERT_TRUE(persons.Locate(QStringLiteral("PERSON_ID"), QVariant::fromValue<qlonglong>(PersonId)));
        const int row = W.rdbgrdPersons->TitleOffset() + persons.RecNo() - 1;
        persons.Locate(QStringLiteral("PERSON_ID"), QVariant::fromValue<qlonglong>(at));
        const TRect r = W.rdbgrdPersons->CellRect(W.rdbgrdPersons->IndicatorOffset() + 1, row);
        realinput::Click(W.rdbgrdPersons, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), Double);
    }
    // The row of the open course list whose class begins with Class,
    // clicked as the operator clicks it.
    static void ClickCourseRow(TformResultsClassForest& W, const QString& Class)
    {
        ASSERT_TRUE(W.edtClassCourse->ListVisible());
        EXPECT_TRUE(realinput::ClickListRow(W.edtClassCourse, [&Class](const QString& Row) { return Row.startsWith(Class); }))
            << "no course row " << Class.toStdString();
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
