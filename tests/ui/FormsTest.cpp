// Form life cycle, modal results through the test hook, keys and alignment.
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Dialogs.h"

#include <QStringList>
#include <memory>
#include <gtest/gtest.h>

// OnCreate is assigned only after the constructor has returned, yet it is expected first in the
// log, so it runs later than construction. The modal hook returns mrOk at once, so ShowModal goes
// through the whole cycle without waiting for input.
TEST(FormsTest, LifeCycleHandlersRunInOrder)
{
    QStringList log;
    auto* f = new TForm(nullptr);
    f->OnCreate = [&](TComponent*) { log << "create"; };
    f->OnShow = [&](TComponent*) { log << "show"; };
    f->OnActivate = [&](TComponent*) { log << "activate"; };
    f->OnCloseQuery = [&](TComponent*, bool& can) { log << "closequery"; can = true; };
    f->OnClose = [&](TComponent*, TCloseAction&) { log << "close"; };
    f->OnHide = [&](TComponent*) { log << "hide"; };
    f->OnDestroy = [&](TComponent*) { log << "destroy"; };
    auto old = SetModalHook([](TCustomForm*) { return int(mrOk); });
    EXPECT_EQ(f->ShowModal(), mrOk);
    SetModalHook(old);
    delete f;
    EXPECT_EQ(log.join(','), QStringLiteral("create,show,activate,closequery,close,hide,destroy"));
}

TEST(FormsTest, ModalButtonClickSetsTheResultAndRefusedCloseKeepsItOpen)
{
    auto* f = new TForm(nullptr);
    auto* b = new TButton(f);
    b->SetParent(f);
    b->SetModalResult(mrYes);
    int queries = 0;
    // The first query refuses and every later one allows: queries 1 gives false, and queries 2
    // gives true.
    f->OnCloseQuery = [&](TComponent*, bool& can) { can = ++queries > 1; };
    // The first click's close is refused, so the form must still be showing. The second click
    // closes it. The hook returns mrNone, yet ShowModal is expected to give mrYes, so the button's
    // modal result decides the outcome.
    auto old = SetModalHook([&](TCustomForm* form) {
        b->Click();                       // refused the first time
        EXPECT_TRUE(form->Showing());
        b->Click();
        return int(mrNone);
    });
    EXPECT_EQ(f->ShowModal(), mrYes);
    EXPECT_EQ(queries, 2);
    SetModalHook(old);
    delete f;
}

TEST(FormsTest, AlignmentCarvesTheClientArea)
{
    auto* f = new TForm(nullptr);
    f->SetBounds(0, 0, 300, 200);
    auto* top = new TPanel(f);
    top->SetParent(f);
    top->SetHeight(30);
    top->SetAlign(alTop);
    auto* left = new TPanel(f);
    left->SetParent(f);
    left->SetWidth(50);
    left->SetAlign(alLeft);
    auto* client = new TPanel(f);
    client->SetParent(f);
    client->SetAlign(alClient);
    // AfterConstruction lays out the aligned panels in the order they were added. Top takes the
    // full width and 30 pixels of height. Left takes 50 pixels of what remains, from y 30 to 200.
    // Client fills the rest, from 50,30 to 300,200.
    f->AfterConstruction();
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 300, 30));
    EXPECT_EQ(left->BoundsRect(), Rect(0, 30, 50, 200));
    EXPECT_EQ(client->BoundsRect(), Rect(50, 30, 300, 200));
    // Only the client panel is checked after the resize: it grows to the new corner at 400,250,
    // while top and left keep their height and width.
    f->SetBounds(0, 0, 400, 250);
    EXPECT_EQ(client->BoundsRect(), Rect(50, 30, 400, 250));
    delete f;
}

TEST(FormsTest, LoadedRunsForOwnedComponentsBeforeCreate)
{
    struct Probe : TComponent {
        using TComponent::TComponent;
        QStringList* Log = nullptr;
        void Loaded() override
        {
            TComponent::Loaded();
            *Log << "loaded";
        }
    };
    QStringList log;
    auto* f = new TForm(nullptr);
    auto* p = new Probe(f);
    p->Log = &log;
    // A component owned by an unfinished form stays in Loading until AfterConstruction.
    // AfterConstruction runs its Loaded before OnCreate, as the expected "loaded,create" shows.
    EXPECT_TRUE(p->Loading());
    f->OnCreate = [&](TComponent*) { log << "create"; };
    f->AfterConstruction();
    EXPECT_FALSE(p->Loading());
    EXPECT_EQ(log.join(','), QStringLiteral("loaded,create"));
    delete f;
}

namespace {

// A window whose OnCreate fails as a configuration read can.
struct FailingCreateForm : TForm {
    explicit FailingCreateForm(TComponent* AOwner) : TForm(AOwner)
    {
        OnCreate = [](TComponent*) { throw Exception(QStringLiteral("Asetustiedosto on rikki")); };
    }
};

}  // namespace

// An exception from OnCreate is the application's to report: its default box
// while no handler is installed, the installed handler otherwise. Creating
// the window does not fail, so the program goes on to its next window.
TEST(FormsTest, AnExceptionInOnCreateIsReportedAndTheWindowIsCreated)
{
    int argc = 0;
    TApplication app(argc, nullptr);
    QList<TMessageBoxRequest> boxes;
    // Every message box is recorded and answered IDOK, so none waits for input.
    auto oldHook = SetMessageBoxHook([&](const TMessageBoxRequest& r) {
        boxes << r;
        return IDOK;
    });
    FailingCreateForm* first = nullptr;
    // CreateForm does not pass the OnCreate exception on. The form pointer is still set, and
    // exactly one error box carries the exception's message.
    EXPECT_NO_THROW(app.CreateForm(first));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Asetustiedosto on rikki"));
    EXPECT_TRUE(boxes[0].Flags & MB_ICONERROR);

    QStringList handled;
    // Once OnException is set, the second failure goes to that handler only, so the count of boxes
    // stays at 1.
    app.OnException = [&](TComponent*, const Exception& E) { handled << E.Message(); };
    FailingCreateForm* second = nullptr;
    EXPECT_NO_THROW(app.CreateForm(second));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(handled, QStringList{QStringLiteral("Asetustiedosto on rikki")});
    EXPECT_EQ(boxes.size(), 1);
    SetMessageBoxHook(oldHook);
}

// A main form freed before the program ends: a modal window opened after it
// looks for its owner among the living windows, not in the freed one.
TEST(FormsTest, AFreedMainFormIsNoOwnerOfALaterModalWindow)
{
    static int argc = 0;
    std::unique_ptr<TApplication> own;
    // An application is made only when the suite has none, and own frees it when the test ends.
    if (!Application)
        own = std::make_unique<TApplication>(argc, nullptr);
    ASSERT_NE(Application, nullptr);
    TCustomForm* before = Application->MainForm();
    TForm* first = nullptr;
    Application->CreateForm(first);
    // With an existing main form, the new form would not become the main form, so it is freed and
    // the test is skipped.
    if (before) {
        delete first;
        GTEST_SKIP() << "the suite's application already has a main form";
    }
    ASSERT_EQ(Application->MainForm(), first);
    first->Show();
    // Freeing the main form resets MainForm to null, and the next line checks exactly that.
    delete first;
    EXPECT_EQ(Application->MainForm(), nullptr);
    auto* box = new TForm(nullptr);
    // ShowModal must find its owner among living windows. The hook returns mrOk at once, so the
    // check is only that this completes.
    auto old = SetModalHook([](TCustomForm*) { return int(mrOk); });
    EXPECT_EQ(box->ShowModal(), mrOk);
    SetModalHook(old);
    delete box;
}
