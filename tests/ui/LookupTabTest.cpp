// Tab and Shift+Tab in a lookup combo box, as real keys on its window: from
// the closed box they move on and change nothing; from the dropped list they
// close it and move on, and the row the list showed is not taken (leaving the
// box drops its list, as Escape does).
#include "platform/database/ClientDataSet.h"
#include "platform/database/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/PutControl.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A run's club chosen from the clubs (E, K, R) with a lookup box between two
// edits.
struct ClubForm {
    ClubForm()
    {
        runs.AddField(QStringLiteral("CLUB"), ftWideString, 5);
        runs.CreateDataSet();
        runs.AppendRecord({QStringLiteral("K")});
        runs.First();
        clubs.AddField(QStringLiteral("CLUB"), ftWideString, 5);
        clubs.AddField(QStringLiteral("CLUB_NAME"), ftWideString, 30);
        clubs.CreateDataSet();
        clubs.AppendRecord({QStringLiteral("E"), QStringLiteral("Espoon Suunta")});
        clubs.AppendRecord({QStringLiteral("K"), QStringLiteral("Kiito")});
        clubs.AppendRecord({QStringLiteral("R"), QStringLiteral("Rasti")});
        clubs.First();
        src.SetDataSet(&runs);
        clubSrc.SetDataSet(&clubs);
        form->SetBounds(0, 0, 300, 240);
        before = Put<TEdit>(form.get(), form.get(), 10, 10, 160, 24);
        box = Put<TDBLookupComboBox>(form.get(), form.get(), 10, 40, 160, 24);
        box->SetListSource(&clubSrc);
        box->KeyField = QStringLiteral("CLUB");
        box->ListField = QStringLiteral("CLUB_NAME");
        box->SetDataSource(&src);
        box->SetDataField(QStringLiteral("CLUB"));
        after = Put<TEdit>(form.get(), form.get(), 10, 70, 160, 24);
        form->AfterConstruction();
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        box->SetFocus();
        QApplication::processEvents();
    }
    QString Club() { return runs.FieldByName(QStringLiteral("CLUB"))->AsString(); }

    TClientDataSet runs, clubs;
    TDataSource src, clubSrc;
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TEdit* before = nullptr;
    TDBLookupComboBox* box = nullptr;
    TEdit* after = nullptr;
};

struct TabCase {
    const char* Name;
    bool Dropped;  // the list opened (Alt+Down) and moved one row down first
    bool Back;     // Shift+Tab
    const char* Club;
};

}  // namespace

TEST(LookupTab, TabMovesOnAndTheDroppedListsRowIsNotTaken)
{
    const TabCase cases[] = {
        {"closed, Tab", false, false, "K"},
        {"closed, Shift+Tab", false, true, "K"},
        {"dropped, Tab", true, false, "K"},
        {"dropped, Shift+Tab", true, true, "K"},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ClubForm f;
        ASSERT_TRUE(f.box->Focused());
        if (c.Dropped) {
            realinput::Key(f.box, Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(f.box->ListVisible());
            realinput::Key(f.box, Qt::Key_Down);
            ASSERT_EQ(f.box->DataList()->RecordIndex(), 2);
        }
        if (c.Back)
            realinput::Key(f.box, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            realinput::Key(f.box, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_FALSE(f.box->ListVisible());
        EXPECT_TRUE((c.Back ? f.before : f.after)->Focused());
        EXPECT_EQ(f.Club(), QString::fromLatin1(c.Club));
    }
}
