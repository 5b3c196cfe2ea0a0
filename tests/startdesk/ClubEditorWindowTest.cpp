// The club in the editors' windows: the person's club chosen with the arrow
// keys on the closed club box (the club's "Muokkaa" follows at once), and
// the club editor's "Peruuta" when the database refuses the rollback.

#include "StartDeskFixture.h"

#include "components/dbcontrols/TrDBEdit.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "resources/StartDeskTexts.h"
#include "results/vrkClub.h"
#include "results/vrkPerson.h"
#include "tests/support/RealInput.h"
#include "tests/support/TestDatabase.h"
#include "components/dbcontrols/TrDBLookupComboBox.h"

namespace {

using namespace realinput;
namespace st = txt::startdesk;

class ClubWindows : public StartDesk {
protected:
    void SetUp() override
    {
        StartDesk::SetUp();
        formMain->SetBounds(100, 50, 1201, 801);
        f.Exec(QStringLiteral("insert into vrk_club (club_id, event_series_id, club_name, club_abbr) values (502, 1, 'Rastiveikot', 'RV');"));
    }
};

// Up and Down on the closed box: each club chosen enables the club's
// "Muokkaa", the blank choice disables it; the choice is the person's club.
TEST_F(ClubWindows, AClubChosenWithTheArrowsUpdatesItsEditButton)
{
    TformPerson w(nullptr);
    w.Run().iPersonId = 1001;  // club 501; the list: blank, 501, 502
    w.Opening();
    QList<bool> enabled;
    QList<qlonglong> chosen;
    const int result = ShowModalWith(w, [&] {
        w.edtClub->SetFocus();
        for (Qt::Key k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down}) {
            Key(&w, k);
            enabled << w.actClubEdit->Enabled();
            chosen << w.Run().ClubId();
        }
        EXPECT_FALSE(w.edtClub->ListVisible());
        ClickMiddle(w.btnOK);
    });
    EXPECT_EQ(chosen, (QList<qlonglong>{0, 501, 502}));
    EXPECT_EQ(enabled, (QList<bool>{false, true, true}));
    EXPECT_EQ(result, mrOk);
    w.Run().Close();
    EXPECT_EQ(V(QStringLiteral("select club_id from vrk_person where person_id = 1001")).toLongLong(), 502);
}

// The database ends the editor's connection while a club edit waits:
// "Peruuta" and Yes cannot roll it back. The editor still closes, tells its
// caller that nothing was changed, and the day log has the refusal; the
// program goes on.
TEST_F(ClubWindows, AClubRollbackTheDatabaseRefusesStillClosesTheEditorAsUnchanged)
{
    TformClub w(nullptr);
    w.Run().iClubId = 501;
    w.Opening();
    const int result = ShowModalWith(w, [&] {
        Key(&w, Qt::Key_F9);
        ClickMiddle(w.edtLOCATION_NAME);
        Type(&w, QStringLiteral("Espoo"));
        RowOnOwnConnection(f.Db.Path(),
                           QStringLiteral("execute block returns (n integer) as begin "
                                          "delete from mon$attachments where mon$attachment_id <> current_connection; "
                                          "n = row_count; suspend; end"),
                           QStringLiteral("SYSDBA"));
        Answer = IDYES;
        Boxes.clear();
        ClickMiddle(w.btnCancel);
    });
    EXPECT_EQ(Boxes, QStringList{st::ClubDiscard});
    EXPECT_EQ(result, mrCancel);
    EXPECT_FALSE(w.Run().bDataChanged);
    EXPECT_EQ(w.Run().iNewClubId, 0);
    EXPECT_FALSE(f.Messages(QStringLiteral("Error")).isEmpty()) << "the refused rollback is in the day log";
}

}  // namespace
