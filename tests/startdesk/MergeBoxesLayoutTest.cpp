// The person merge window's two boxes lay out their own fields: when a box
// grows, the fields that reach towards its right side (the kept person's
// name and club, the search with its clear button) and the candidate list
// (also towards its foot) follow it, while the rest keep their places.

#include "StartDeskFixture.h"

#include "components/base/rButton.h"
#include "components/base/rGroupBox.h"
#include "components/dbcontrols/TrDBEdit.h"
#include "components/dbcontrols/TrDBLookupComboBox.h"
#include "components/framed/FcEdit.h"
#include "components/grid/rDBGrid.h"
#include "results/vrkPersonMerge.h"

#include <algorithm>
#include <vector>

namespace {

int RightGap(TControl* C) { return C->Parent()->Width() - (C->Left() + C->Width()); }
int FootGap(TControl* C) { return C->Parent()->Height() - (C->Top() + C->Height()); }

}  // namespace

TEST_F(StartDesk, TheMergeBoxesFieldsFollowTheirBoxes)
{
    TformPersonMerge w(nullptr);
    w.Run().iPersonId = 1001;
    w.Opening();
    struct Case {
        TrGroupBox* Box;
        std::vector<TControl*> Across;  // keep their distance from the right side
        std::vector<TControl*> Down;    // keep their distance from the foot
    };
    const Case cases[] = {
        {w.grpPerson, {w.edtPERSON_NAME, w.edtClub}, {}},
        {w.grpMerged, {w.edtSearchPersons, w.rButton1, w.rdbgrdPersons}, {w.rdbgrdPersons}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Box->Name().toStdString());
        std::vector<TRect> before;
        std::vector<int> right, foot;
        for (int i = 0; i < c.Box->ControlCount(); ++i) {
            TControl* ch = c.Box->Controls(i);
            before.push_back(ch->BoundsRect());
            right.push_back(RightGap(ch));
            foot.push_back(FootGap(ch));
        }
        c.Box->SetBounds(c.Box->Left(), c.Box->Top(), c.Box->Width() + 80, c.Box->Height() + 60);
        for (int i = 0; i < c.Box->ControlCount(); ++i) {
            TControl* ch = c.Box->Controls(i);
            if (ch->Owner() != &w)
                continue;  // a field's own caption, which goes with its field
            SCOPED_TRACE(ch->Name().toStdString());
            const TRect& was = before[size_t(i)];
            const bool across = std::count(c.Across.begin(), c.Across.end(), ch) > 0;
            const bool down = std::count(c.Down.begin(), c.Down.end(), ch) > 0;
            if (across) {
                EXPECT_EQ(RightGap(ch), right[size_t(i)]);
            } else {
                EXPECT_EQ(ch->Left() + ch->Width(), was.Right);
            }
            if (down) {
                EXPECT_EQ(FootGap(ch), foot[size_t(i)]);
            } else {
                EXPECT_EQ(ch->Top() + ch->Height(), was.Bottom);
            }
        }
        // the clear button keeps its size beside the search
        if (c.Box == w.grpMerged) {
            EXPECT_EQ(w.rButton1->Width(), 100);
            EXPECT_EQ(w.rButton1->Left() - (w.edtSearchPersons->Left() + w.edtSearchPersons->Width()), 8);
        }
    }
}
