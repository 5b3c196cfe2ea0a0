// The data-aware edit, memos and picture tell the library's general event
// hook that they were created once they are whole: the hook meets the
// control under its own class, with the parts that class adds, and only
// once; loaded, it hears of it once as well.

#include "components/dbcontrols/TrDBEdit.h"
#include "components/dbcontrols/TrDBImage.h"
#include "components/dbcontrols/TrDBMemo.h"
#include "components/dbcontrols/TrDBMemoEx.h"
#include "tests/dbcontrols/GeneralEventRecorder.h"
#include "tests/dbcontrols/RunFixture.h"

#include <functional>
#include <vector>

namespace {

using CreatedEventTest = RunFixture;

// Creates a T on the loaded form and one more inside a form being loaded;
// Whole tells whether the control the hook is handed has its own parts;
// Loadings, how often its loading is announced.
template <class T>
void ExpectCreatedOnceWhole(TForm* Form, const std::function<bool(T*)>& Whole, int Loadings = 1)
{
    GeneralEventRecorder<T> events;
    std::vector<T*> senders;
    std::vector<bool> whole;
    events.OnEvent = [&](T* S, int Id) {
        if (Id == pceComponentCreated) {
            senders.push_back(S);
            whole.push_back(Whole(S));
        }
    };
    auto* c = new T(Form);
    EXPECT_EQ(events.Ids, std::vector<int>{pceComponentCreated});
    EXPECT_EQ(senders, std::vector<T*>{c});
    EXPECT_EQ(whole, std::vector<bool>{true});

    events.Ids.clear();
    TForm loading(nullptr);
    loading.BeginLoading();
    auto* l = new T(&loading);
    l->SetParent(&loading);
    loading.EndLoading();
    std::vector<int> expected{pceComponentCreated};
    expected.insert(expected.end(), Loadings, pceComponentLoaded);
    EXPECT_EQ(events.Ids, expected);
}

TEST_F(CreatedEventTest, EditAndMemosAnnounceTheirCreationOnceTheyAreWhole)
{
    {
        SCOPED_TRACE("edit");
        ExpectCreatedOnceWhole<TrDBEdit>(form.get(), [](TrDBEdit* E) {
            return E->LeftButton() && E->RightButton() && E->LeftButton()->Glyph() && E->RightButton()->Glyph() &&
                   E->DBEditLabel();
        });
    }
    {
        SCOPED_TRACE("memo");
        ExpectCreatedOnceWhole<TrDBMemo>(form.get(), [](TrDBMemo* M) { return M->SearchMenu() != nullptr; });
    }
    {
        SCOPED_TRACE("markup memo");
        ExpectCreatedOnceWhole<TrDBMemoEx>(form.get(), [](TrDBMemoEx* M) {
            return M->ButtonFrm() && M->ButtonEdit() && M->BoundLabel() && M->SearchMenu();
        });
    }
    // A markup memo is a memo too: a hook waiting for memos hears it once.
    GeneralEventRecorder<TrDBMemo> memos;
    new TrDBMemoEx(form.get());
    EXPECT_EQ(memos.Ids, std::vector<int>{pceComponentCreated});
}

TEST_F(CreatedEventTest, PictureAnnouncesItsCreationTwiceAndItsLoadingAtBothLevels)
{
    // The picture control announces its creation as its own making begins
    // and again once it is whole, each time as the picture control; loaded,
    // as its picture view's part ends loading and as the whole control does.
    GeneralEventRecorder<TrImageZoom> views;
    std::vector<TrImageZoom*> senders;
    views.OnEvent = [&](TrImageZoom* S, int) { senders.push_back(S); };
    auto* made = new TrDBImage(form.get());
    EXPECT_EQ(views.Ids, (std::vector<int>{pceComponentCreated, pceComponentCreated}));
    EXPECT_EQ(senders, (std::vector<TrImageZoom*>(2, made)));
    for (TrImageZoom* s : senders)
        EXPECT_NE(dynamic_cast<TrDBImage*>(s), nullptr);

    views.Ids.clear();
    senders.clear();
    TForm loading(nullptr);
    loading.BeginLoading();
    auto* pic = new TrDBImage(&loading);
    pic->SetParent(&loading);
    loading.EndLoading();
    EXPECT_EQ(views.Ids, (std::vector<int>{pceComponentCreated, pceComponentCreated, pceComponentLoaded, pceComponentLoaded}));
    EXPECT_EQ(senders, (std::vector<TrImageZoom*>(4, pic)));
    // A plain picture view still raises both itself.
    views.Ids.clear();
    TForm plain(nullptr);
    plain.BeginLoading();
    (new TrImageZoom(&plain))->SetParent(&plain);
    plain.EndLoading();
    EXPECT_EQ(views.Ids, (std::vector<int>{pceComponentCreated, pceComponentLoaded}));
}

}  // namespace
