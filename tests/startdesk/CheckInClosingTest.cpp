// Every way out of the check-in window ends in its closing: only OK keeps the
// run the opening inserted; "Peruuta", Escape and the close box (or Alt+F4)
// delete it, end the check-in's transactions and leave nothing open; an
// edited run closed without OK keeps its old values and is still shown in
// the main window. Only OK and "Peruuta" (its button or Escape) store the
// window's layout in "ResultsClassForest.ini"; the close box leaves the file
// as it was.

#include "CheckInWindowFixture.h"

#include "components/grid/TPropSaveFile.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QFile>

namespace {

using namespace realinput;

struct TWayOut {
    const char* Name;
    std::function<void(TformResultsClassForest&)> Gesture;
    bool Kept;         // the run stays (OK)
    bool SavesLayout;  // "ResultsClassForest.ini" is written
};

class CheckInClosing : public CheckInWindow {
protected:
    std::vector<TWayOut> WaysOut()
    {
        return {
            {"Peruuta clicked", [](TformResultsClassForest& w) { ClickMiddle(w.btnCancel); }, false, true},
            // the opening dropped the course list down: the first Escape closes it
            {"Escape twice",
             [](TformResultsClassForest& w) {
                 Key(&w, Qt::Key_Escape);
                 EXPECT_TRUE(w.Visible());
                 Key(&w, Qt::Key_Escape);
             },
             false, true},
            {"close box", [](TformResultsClassForest& w) { CloseBox(w); }, false, false},
            {"close box with the course list open",
             [](TformResultsClassForest& w) {
                 ClickMiddle(w.edtClassCourse);
                 CloseBox(w);
             },
             false, false},
            // last: the card then stays in the forest
            {"OK clicked",
             [](TformResultsClassForest& w) {
                 ClickMiddle(w.edtClassCourse);
                 Key(&w, Qt::Key_Down);
                 Key(&w, Qt::Key_Return);  // the list takes its row
                 ClickMiddle(w.btnOK);
             },
             true, true},
        };
    }
};

TEST_F(CheckInClosing, OnlyOkKeepsTheRunTheOpeningInserted)
{
    for (const TWayOut& way : WaysOut()) {
        SCOPED_TRACE(way.Name);
        const int before = Runs();
        Closed.clear();
        formMain->vc_last_read_chip.clear();
        TformResultsClassForest w(nullptr);
        const QString layout = w.propResultsClassForest->ResolveFileName(QString());
        QFile::remove(layout);
        w.Run().OnRunClosed = [this](int64_t Id) { Closed << Id; };
        w.Run().vcChipString = Card(QStringLiteral("12345"));
        ASSERT_TRUE(w.Opening());
        const int64_t id = w.Run().iResultsClassId;
        ASSERT_EQ(Runs(), before + 1);
        ShowModalWith(w, [&] {
            Settle();
            way.Gesture(w);
            Settle();
        });
        EXPECT_FALSE(w.Visible());
        EXPECT_FALSE(w.Run().ClosePending());
        EXPECT_EQ(Run(id, "count(*)").toInt(), way.Kept ? 1 : 0) << Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Runs(), before + (way.Kept ? 1 : 0));
        EXPECT_TRUE(TransactionsEnded());
        EXPECT_FALSE(w.edtClassCourse->ListVisible());
        EXPECT_EQ(QFile::exists(layout), way.SavesLayout);
        // The main window shows a kept run; a deleted one it never saw.
        EXPECT_EQ(Closed, way.Kept ? QList<int64_t>{id} : QList<int64_t>{});
        if (way.Kept) {
            EXPECT_EQ(Run(id, "result_status").toString(), QStringLiteral("M"));
        }
    }
}

// An existing run closed with the close box drops what was changed, and the
// main window still shows it as the last one handled.
TEST_F(CheckInClosing, TheCloseBoxDropsTheChangesOfAnExistingRun)
{
    const int64_t id = SavedRun();
    Closed.clear();
    const QVariant updated = Run(id, "updated");
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [this](int64_t Id) { Closed << Id; };
    w.Run().iResultsClassId = id;
    ASSERT_TRUE(w.Opening());
    ShowModalWith(w, [&] {
        Settle();
        ClickMiddle(w.edtPaymentPrice);
        w.edtPaymentPrice->SelectAll();
        Type(&w, QStringLiteral("7"));
        Key(&w, Qt::Key_Tab);
        CloseBox(w);
    });
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(Run(id, "cast(payment_price * 100 as integer)").toInt(), 1200);
    EXPECT_EQ(Run(id, "updated"), updated);
    EXPECT_EQ(Closed, QList<int64_t>{id});
    EXPECT_TRUE(TransactionsEnded());
}

}  // namespace
