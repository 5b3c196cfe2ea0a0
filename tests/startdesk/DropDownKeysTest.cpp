// The drop-down lists of the check-in and the person editor open on the
// release of every key but the list's own (Enter, Escape, the arrows): Tab
// and Shift into the list too, and in the editor F5-F7 as well, which in the
// check-in take the operator to the window's parts instead.

#include "CheckInWindowFixture.h"

#include "components/dbcontrols/TrDBLookupComboBox.h"
#include "platform/ui/DBCtrls.h"
#include "results/vrkPerson.h"

namespace {

using namespace realinput;

// Whether the list stood open after a key.
struct TSeen {
    const char* Key;
    bool Open;
};

class DropDownKeys : public CheckInWindow {
protected:
    // The release of a key whose press came before the focus did (Tab from
    // the field before the list).
    static void Release(TControl* InWindowOf, Qt::Key K)
    {
        QTest::keyRelease(InWindowOf->Widget()->window()->windowHandle(), K);
    }
    // What the list does for each key released in it, closed again after each.
    static std::vector<TSeen> Released(TDBLookupComboBox* List, const std::vector<std::pair<const char*, Qt::Key>>& Keys)
    {
        std::vector<TSeen> seen;
        for (const auto& [name, k] : Keys) {
            List->SetFocus();
            Settle();
            if (k == Qt::Key_Tab)
                Release(List, k);
            else
                Key(List, k);
            seen.push_back({name, List->ListVisible()});
            List->CloseUp(false);
        }
        return seen;
    }
};

const std::vector<std::pair<const char*, Qt::Key>> kKeys = {
    {"Tab", Qt::Key_Tab}, {"Shift", Qt::Key_Shift}, {"F5", Qt::Key_F5}, {"F6", Qt::Key_F6}, {"F7", Qt::Key_F7},
    {"a letter", Qt::Key_H}, {"Down", Qt::Key_Down},
};

// Which of kKeys open the list: all but the list's own (Down; Enter and
// Escape on a closed list answer the window), and in the check-in not F5-F7
// either.
std::vector<bool> Expected(bool Desk)
{
    return {true, true, !Desk, !Desk, !Desk, true, false};
}

void ExpectSeen(const std::vector<TSeen>& Seen, bool Desk)
{
    const std::vector<bool> expected = Expected(Desk);
    ASSERT_EQ(Seen.size(), expected.size());
    for (size_t i = 0; i < Seen.size(); ++i)
        EXPECT_EQ(Seen[i].Open, expected[i]) << Seen[i].Key;
}

}  // namespace

TEST_F(DropDownKeys, TheCheckInsCourseListOpensForEveryKeyButItsOwnAndF5ToF7)
{
    const int64_t id = SavedRun();
    ASSERT_FALSE(HasFailure());
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    w.Run().iResultsClassId = id;
    ASSERT_TRUE(w.Opening());
    std::vector<TSeen> seen;
    ShowModalWith(w, [&] {
        Settle();
        seen = Released(w.edtClassCourse, kKeys);
        w.SetModalResult(mrCancel);
    });
    ExpectSeen(seen, true);
}

TEST_F(DropDownKeys, ThePersonEditorsClubListOpensForEveryKeyButItsOwn)
{
    TformPerson w(nullptr);
    w.Run().iPersonId = 1003;
    w.Opening();
    std::vector<TSeen> seen;
    ShowModalWith(w, [&] {
        seen = Released(w.edtClub, kKeys);
        w.SetModalResult(mrCancel);
    });
    ExpectSeen(seen, false);
}
