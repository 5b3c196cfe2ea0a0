// Docking into a framed panel: zones, 14-pixel grabbers, the close mark.
#include "components/framed/FcPanelDockManager.h"
#include "components/framed/FcEdit.h"
#include "platform/ui/Forms.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

// A window with a dock site 200 wide at its left and panels to dock into it.
struct LeftSite {
    // The constructor builds the site and its clients, calls AfterConstruction, and only then
    // turns on SetDockSite, so each test docks the clients itself with InsertControl.
    explicit LeftSite(int Clients)
    {
        // The form is 400 by 400 at the origin; with alLeft and a width of 200 the site takes the
        // left half at the form's full height, a tall site.
        form->SetBounds(0, 0, 400, 400);
        site = new TFcPanel(form.get());
        site->SetParent(form.get());
        site->SetBorderOuter(fsNone);
        site->SetAlign(alLeft);
        site->SetWidth(200);
        for (int i = 0; i < Clients; ++i) {
            // Each client gets the form as owner but no parent; all of them carry the same
            // caption.
            clients.push_back(new TFcPanel(form.get()));
            clients.back()->SetCaption(QStringLiteral("Lukija"));
        }
        form->AfterConstruction();
        site->SetDockSite(true);
    }
    // A member initialiser runs before the constructor body, so form already exists when the body
    // passes form.get() to the site and the clients.
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TFcPanel* site = nullptr;
    std::vector<TFcPanel*> clients;
};

}  // namespace

TEST(DockManagerTest, GrabbersAndClients)
{
    // Two panels here: one to close by its mark and one to free directly.
    LeftSite f(2);
    TFcPanel* site = f.site;
    std::vector<TFcPanel*>& clients = f.clients;
    TFcPanelDockManager* dm = site->DockManager();
    ASSERT_NE(dm, nullptr);
    // Inserted in this order, the test takes ZoneRect(0) as the first client's zone and
    // ZoneRect(1) as the second's.
    dm->InsertControl(clients[0]);
    dm->InsertControl(clients[1]);
    const TRect zone = dm->ZoneRect(1);
    // On a tall site the grabber is a horizontal band above the client, so the client starts 14
    // pixels lower: a zone whose Top is 100 puts the client's Top at 114.
    EXPECT_EQ(clients[1]->Top(), zone.Top + 14) << "a horizontal grabber above the client";
    EXPECT_EQ(clients[1]->Left(), zone.Left);
    EXPECT_EQ(dm->GrabberRect(zone).Height(), 14);
    TBitmap shot;
    site->PaintTo(&shot);
    // The pixel at x 20, five rows into the zone, lies inside the 14-pixel band, so it shows the
    // grabber's background, clInactiveCaption while no client has the focus.
    EXPECT_EQ(shot.Pixel(20, zone.Top + 5), ColorToRGB(clInactiveCaption)) << "a windowed client without the focus";

    // Aligned to the top the site becomes wide and short; ResetBounds lays the zones out again,
    // after which the grabbers are expected to stand at the clients' left.
    site->SetAlign(alTop);
    dm->ResetBounds();
    EXPECT_TRUE(dm->VerticalGrabbers());
    EXPECT_EQ(clients[0]->Left(), dm->ZoneRect(0).Left + 14) << "a vertical grabber at the client's left";

    // The press lands two pixels inside the close mark's top-left corner; MouseDown is called on
    // the control directly, with no event loop.
    const TRect close = dm->CloseRect(dm->ZoneRect(0));
    static_cast<TControl*>(site)->MouseDown(mbLeft, ssLeft, close.Left + 2, close.Top + 2);
    // The hidden client no longer counts, so one of the two remains.
    EXPECT_EQ(dm->ClientCount(), 1);
    EXPECT_FALSE(clients[0]->Visible()) << "the close mark hides the client";
    // The second client is freed with delete and no RemoveControl, so the count can only reach 0
    // if the manager learns of the freeing itself.
    delete clients[1];
    EXPECT_EQ(dm->ClientCount(), 0) << "a freed client leaves the site";
}

// A turned caption stands on its base line two pixels inside the grabber's
// right edge: capitals without descenders reach right up to it.
TEST(DockManagerTest, ATurnedCaptionStandsOnItsBaseLine)
{
    // A single client whose caption is all capitals, so no descender reaches past the base line.
    LeftSite f(1);
    f.clients[0]->SetCaption(QStringLiteral("HELMI"));
    // Top alignment and a height of 150 give vertical grabbers, in which the caption is drawn
    // turned.
    f.site->SetAlign(alTop);
    f.site->SetHeight(150);
    TFcPanelDockManager* dm = f.site->DockManager();
    dm->InsertControl(f.clients[0]);
    ASSERT_TRUE(dm->VerticalGrabbers());
    // The bar is the grabber band of the only zone.
    const TRect bar = dm->GrabberRect(dm->ZoneRect(0));
    TBitmap shot;
    f.site->PaintTo(&shot);
    const TColor ground = ColorToRGB(clInactiveCaption);
    // -1 stays if the band holds no pixel but the ground colour, which fails the first check
    // below.
    int rightmost = -1;
    // Every column of the bar is scanned, leaving out its top 14 rows, and the rightmost column
    // holding any pixel that is not the ground colour is kept.
    for (int x = bar.Left; x < bar.Right; ++x)
        for (int y = bar.Top + 14; y < bar.Bottom; ++y)
            if (shot.Pixel(x, y) != ground)
                rightmost = std::max(rightmost, x);
    // bar.Right is exclusive, so the last column is Right-1; with Right at 14 the letters must end
    // in column 10 or 11.
    EXPECT_GE(rightmost, bar.Right - 4) << "the letters end at the base line";
    EXPECT_LE(rightmost, bar.Right - 3);
}

namespace {

// Unlike LeftSite, this fixture shows the form and processes messages, so the site has a live
// widget that QTest mouse events can reach.
struct DockSite : ::testing::Test {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TFcPanel* site = nullptr;
    // Three edits serve as clients; the array starts as null pointers until SetUp fills it.
    TFcEdit* clients[3] = {};
    TFcPanelDockManager* dm = nullptr;

    void SetUp() override
    {
        // The form is 500 by 400 at 100,100; the site is 300 wide at its left, which leaves 200
        // pixels of the form outside it.
        form->SetBounds(100, 100, 500, 400);
        site = new TFcPanel(form.get());
        site->SetParent(form.get());
        site->SetBorderOuter(fsNone);
        site->SetAlign(alLeft);
        site->SetWidth(300);
        const char* captions[] = {"Lukija", "Tulostin", "Taulu"};
        for (int i = 0; i < 3; ++i) {
            clients[i] = new TFcEdit(form.get());
            clients[i]->SetCaption(QLatin1String(captions[i]));
        }
        form->AfterConstruction();
        site->SetDockSite(true);
        dm = site->DockManager();
        // Showing the form and processing messages before any test body lets the widget be mapped
        // before the first QTest event.
        form->Show();
        Application->ProcessMessages();
    }
    // Mouse events go to the site's widget, in the site's own client coordinates.
    QWidget* W() const { return site->Widget(); }
    // Converts the framework's point to a QPoint for QTest.
    static QPoint Q(const TPoint& P) { return QPoint(P.X, P.Y); }
    // A press, a move in steps and a release on the site, as the mouse does them.
    void Drag(const TPoint& From, const TPoint& To)
    {
        // Drag moves in four equal steps with integer division: from Y 100 to Y 160 the moves fall
        // at 115, 130, 145 and 160, so the last move lands exactly on To before the release there.
        QTest::mousePress(W(), Qt::LeftButton, {}, Q(From));
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(W(), Q(Point(From.X + (To.X - From.X) * step / 4, From.Y + (To.Y - From.Y) * step / 4)));
        QTest::mouseRelease(W(), Qt::LeftButton, {}, Q(To));
    }
};

}  // namespace

TEST_F(DockSite, TheBarBetweenTwoZonesResizesThem)
{
    dm->InsertControl(clients[0]);
    dm->InsertControl(clients[1]);
    const TRect first = dm->ZoneRectOf(clients[0]);
    // One pixel below the first zone's bottom and 50 pixels in lies on the splitter bar between
    // the two zones.
    const TPoint bar = Point(first.Left + 50, first.Bottom + 1);
    // Before any press, CursorAt must already report the vertical-split cursor over that bar.
    EXPECT_EQ(dm->CursorAt(bar.X, bar.Y), crVSplit);
    Drag(bar, Point(bar.X, bar.Y + 60));
    // Dragging the bar 60 pixels down grows the first zone by exactly 60.
    EXPECT_EQ(dm->ZoneRectOf(clients[0]).Height(), first.Height() + 60);
    // The second zone then starts after the moved bottom plus the splitter: with first.Bottom at
    // 180 its Top is 240 plus SplitterSize.
    EXPECT_EQ(dm->ZoneRectOf(clients[1]).Top, first.Bottom + 60 + TFcPanelDockManager::SplitterSize);
}

TEST_F(DockSite, AGrabberDraggedBesideAnotherZoneSplitsIt)
{
    dm->InsertControl(clients[0]);
    dm->InsertControl(clients[1]);
    // the second client's grabber to the right edge of the first zone
    const TRect from = dm->GrabberRect(dm->ZoneRectOf(clients[1]));
    const TRect target = dm->ZoneRectOf(clients[0]);
    // The press is 20 pixels in and 5 down inside the second client's grabber; the drop is 5
    // pixels inside the first zone's right edge, halfway down.
    Drag(Point(from.Left + 20, from.Top + 5), Point(target.Right - 5, target.Top + target.Height() / 2));
    const TRect a = dm->ZoneRectOf(clients[0]), b = dm->ZoneRectOf(clients[1]);
    // Same Top and a's right edge before b's left edge: the two zones now sit in a row.
    EXPECT_EQ(a.Top, b.Top) << "now side by side";
    EXPECT_LT(a.Right, b.Left);
    ASSERT_NE(dm->RootZone(), nullptr);
    EXPECT_TRUE(dm->RootZone()->SideBySide);
    // a third one dropped on the bottom edge of the second zone splits that zone only
    dm->InsertControl(clients[2], alBottom, clients[1]);
    EXPECT_EQ(dm->ZoneRectOf(clients[2]).Left, dm->ZoneRectOf(clients[1]).Left);
    EXPECT_GT(dm->ZoneRectOf(clients[2]).Top, dm->ZoneRectOf(clients[1]).Top);
    // The first zone keeps the root zone's full height, so only the second zone's column was
    // divided.
    EXPECT_EQ(dm->ZoneRectOf(clients[0]).Height(), dm->RootZone()->Bounds.Height()) << "the first zone keeps its full height";
}

TEST_F(DockSite, AGrabberDraggedOutUndocksAndClosingDocksBack)
{
    dm->InsertControl(clients[0]);
    dm->InsertControl(clients[1]);
    const TRect from = dm->GrabberRect(dm->ZoneRectOf(clients[0]));
    // The drop is 80 pixels right of the site, at x 380 with the site 300 wide: inside the form
    // but outside the dock site.
    Drag(Point(from.Left + 20, from.Top + 5), Point(site->Width() + 80, 40));
    EXPECT_EQ(dm->ClientCount(), 1);
    // dynamic_cast gives null unless the new parent is a TForm; the ASSERT stops the test before
    // that null is used.
    auto* window = dynamic_cast<TForm*>(clients[0]->Parent());
    ASSERT_NE(window, nullptr) << "the client floats in a window of its own";
    // The floating window takes the client's caption.
    EXPECT_EQ(window->Caption(), QStringLiteral("Lukija"));
    EXPECT_TRUE(window->Showing());
    EXPECT_EQ(dm->ZoneRectOf(clients[1]).Top, 0) << "the other client has the whole site";
    // The close is processed before the checks, so the client's return happens before the counts
    // are read.
    window->Close();
    Application->ProcessMessages();
    EXPECT_EQ(dm->ClientCount(), 2) << "closing the window brings the client home";
    EXPECT_EQ(clients[0]->Parent(), site);
}

// A docked client freed while the operator holds the bar beside it or its
// grabber (it closed itself, a timer freed it): the drag ends with it, and
// the rest of the press and the release touch nothing of it. Freed memory is
// filled, so that a read of the freed client or its zones fails at once.
TEST_F(DockSite, AClientFreedDuringADragEndsTheDrag)
{
    // Both press places run in one fixture: each pass docks clients[0] again and removes it at the
    // end, so every pass starts from an empty site.
    for (const bool onGrabber : {false, true}) {
        SCOPED_TRACE(onGrabber ? "grabber" : "bar");
        // A fresh client each pass, since this one is freed during the drag.
        auto* client = new TFcEdit(form.get());
        client->SetCaption(QStringLiteral("Kello"));
        dm->InsertControl(clients[0]);
        dm->InsertControl(client);
        const TRect first = dm->ZoneRectOf(clients[0]);
        const TRect grabber = dm->GrabberRect(dm->ZoneRectOf(client));
        const TPoint from = onGrabber ? Point(grabber.Left + 20, grabber.Top + 5) : Point(first.Left + 50, first.Bottom + 1);
        // glibc's M_PERTURB is set only around the press, the freeing and the release, and reset
        // to 0 afterwards so the rest of the process allocates normally.
        mallopt(M_PERTURB, 0xA5);
        QTest::mousePress(W(), Qt::LeftButton, {}, Q(from));
        // One move of 20 pixels before the freeing, so a drag is under way when the client goes.
        QTest::mouseMove(W(), Q(Point(from.X, from.Y + 20)));
        delete client;
        // The move and the release after the delete must not read the freed client or its zones.
        QTest::mouseMove(W(), Q(Point(from.X, from.Y + 40)));
        QTest::mouseRelease(W(), Qt::LeftButton, {}, Q(Point(from.X, from.Y + 40)));
        mallopt(M_PERTURB, 0);
        EXPECT_EQ(dm->ClientCount(), 1);
        // The zone left behind fills the root zone, as after a normal removal.
        EXPECT_EQ(dm->ZoneRectOf(clients[0]), dm->RootZone()->Bounds) << "the other client has the whole site";
        // Undocked again so the next pass can insert clients[0] afresh.
        dm->RemoveControl(clients[0]);
    }
}

TEST_F(DockSite, GrabbersFollowTheFocus)
{
    dm->InsertControl(clients[0]);
    dm->InsertControl(clients[1]);
    // Each call repaints the whole site, so the colour read reflects the focus at that moment; it
    // is sampled mid-width, two rows into the grabber.
    auto grabberColour = [&](int i) {
        TBitmap shot;
        site->PaintTo(&shot);
        const TRect g = dm->GrabberRect(dm->ZoneRectOf(clients[i]));
        return shot.Pixel(g.Left + g.Width() / 2, g.Top + 2);
    };
    // Processing messages lets the focus change reach the site before the next paint.
    clients[1]->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(grabberColour(1), ColorToRGB(clActiveCaption));
    EXPECT_EQ(grabberColour(0), ColorToRGB(clInactiveCaption));
    clients[0]->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(grabberColour(0), ColorToRGB(clActiveCaption));
    EXPECT_EQ(grabberColour(1), ColorToRGB(clInactiveCaption));
}

TEST_F(DockSite, AFloatingWindowMovedOverTheSiteDocksOnceItRests)
{
    dm->InsertControl(clients[0]);
    dm->InsertControl(clients[1]);
    const TRect from = dm->GrabberRect(dm->ZoneRectOf(clients[0]));
    // The same drag as in the undocking test sets the first client afloat.
    Drag(Point(from.Left + 20, from.Top + 5), Point(site->Width() + 80, 40));
    auto* window = dynamic_cast<TForm*>(clients[0]->Parent());
    ASSERT_NE(window, nullptr);
    // moved about outside the site it stays afloat
    window->SetLeft(window->Left() + 30);
    QTest::qWait(TFcPanelDockManager::FloatSettleMs + 200);
    EXPECT_EQ(clients[0]->Parent(), window);
    // dragged by its caption over the lower part of the site, it docks there
    const TPoint target = site->ClientToScreen(Point(100, site->Height() - 40));
    // The window is centred across that point with its top edge on it, keeping its size.
    window->SetBounds(target.X - window->Width() / 2, target.Y, window->Width(), window->Height());
    // Docking is expected only after the window has rested for FloatSettleMs, so the wait covers
    // that span and a margin.
    QTest::qWait(TFcPanelDockManager::FloatSettleMs + 200);
    Application->ProcessMessages();
    EXPECT_EQ(clients[0]->Parent(), site) << "home again";
    EXPECT_EQ(dm->ClientCount(), 2);
    // Dropped over the lower part of the site, the client docks below the one that stayed.
    EXPECT_GT(dm->ZoneRectOf(clients[0]).Top, dm->ZoneRectOf(clients[1]).Top) << "below the other one";
}

TEST(DockManagerTest, WithoutCaptionsTheGrabberHasGrabLinesAndACloseButton)
{
    LeftSite f(1);
    TFcPanel* site = f.site;
    TFcPanel* client = f.clients[0];
    // With captions off, the grabber draws grab lines and a close button instead of a caption.
    site->ShowDockClientCaptions = false;
    TFcPanelDockManager* dm = site->DockManager();
    dm->InsertControl(client);
    const TRect zone = dm->ZoneRect(0);
    const TRect close = dm->CloseRect(zone);
    TBitmap shot;
    site->PaintTo(&shot);
    // Rows 3, 5 and 7 of the zone differ from the button face while row 1 keeps it, so the lines
    // begin below a blank row.
    EXPECT_NE(shot.Pixel(20, zone.Top + 3), ColorToRGB(clBtnFace)) << "the upper grab line's lit edge";
    EXPECT_NE(shot.Pixel(20, zone.Top + 5), ColorToRGB(clBtnFace)) << "and its shadow";
    EXPECT_NE(shot.Pixel(20, zone.Top + 7), ColorToRGB(clBtnFace)) << "the second line";
    EXPECT_EQ(shot.Pixel(20, zone.Top + 1), ColorToRGB(clBtnFace));
    EXPECT_NE(shot.Pixel(close.Left + 3, close.Top + 3), ColorToRGB(clBtnFace)) << "the close mark";
    // The same direct press inside the close mark as with captions must still hide the client.
    static_cast<TControl*>(site)->MouseDown(mbLeft, ssLeft, close.Left + 2, close.Top + 2);
    EXPECT_FALSE(client->Visible()) << "and it still closes";
}
