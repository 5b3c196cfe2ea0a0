// Over a Firebird event database: the find dialog driven through the modal
// hook, and the navigation tree over a chain of detail queries (series,
// seasons, events) rebuilt after its datasets were reopened.

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rImageListEx.h"
#include "components/base/rHTMLLabel.h"
#include "components/base/rListBoxes.h"
#include "components/base/rMemoEx.h"
#include "components/dbcontrols/TrDBTreeView.h"
#include "components/dbcontrols/rDBFindForm.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StdCtrls.h"
#include "tests/dbcontrols/GeneralEventRecorder.h"
#include "tests/dbcontrols/FbClubsFixture.h"
#include "tests/support/RealInput.h"

#include <QTest>
#include <QWidget>
#include <functional>
#include <vector>

namespace {

class FindTest : public FbClubsFixture {
protected:
    void SetUp() override
    {
        FbClubsFixture::SetUp();
        grid = new TDBGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 600, 300);
        grid->SetDataSource(&clubSrc);
        // Reset the find settings each time, because the first test reads LastFindStr and
        // LastOptIndex after its dialog has closed, and another test's values would otherwise
        // remain.
        ParioCompConfig.rDBFindCfg = TrDBFindCfg{};
    }
    void TearDown() override
    {
        // Put back the hook saved in previous, either by Run or by a test that set its own, before
        // the base fixture tears down the form.
        SetModalHook(previous);
        FbClubsFixture::TearDown();
    }
    // Runs FindRec with Drive acting on the shown dialog.
    bool Run(const std::function<void(TrDBFindForm*)>& Drive)
    {
        // The hook stands in for the modal loop. A form that is not a TrDBFindForm is cancelled.
        // The find form is shown without a loop, Drive acts on it, and mrAbort is returned, so the
        // tests expect FindRec to answer false. Drive is captured by reference, so the hook is
        // usable only while this Run call is on the stack.
        previous = SetModalHook([&](TCustomForm* F) {
            auto* f = dynamic_cast<TrDBFindForm*>(F);
            if (!f)
                return int(mrCancel);
            f->Show();
            Drive(f);
            return int(mrAbort);
        });
        return FindRec(grid, false);
    }
    // Does what a user would: fills the text, the comparison index (0 whole field, 1 beginning of
    // field, 2 any part, in the order of rgOpt's items) and the case box, then presses Find.
    void Search(TrDBFindForm* f, const QString& Text, int Opt, bool CaseSensitive)
    {
        f->eText->SetText(Text);
        f->rgOpt->SetItemIndex(Opt);
        f->cbCase->SetChecked(CaseSensitive);
        f->btFindClick(f->btFind);
    }
    TDBGrid* grid = nullptr;
    TModalHook previous;
};

TEST_F(FindTest, ComparisonKindsAndCaseFindTheRightRecords)
{
    const bool answer = Run([&](TrDBFindForm* f) {
        // An ASSERT inside the lambda returns only from the lambda, so Run and the checks after it
        // still run.
        ASSERT_EQ(f->FieldNames(), (QStringList{QStringLiteral("CLUB_ID"), QStringLiteral("CLUB_NAME"), QStringLiteral("CLUB_ABBR")}));
        Search(f, QStringLiteral("abc"), 0, false);
        EXPECT_EQ(clubs->FieldByName(QStringLiteral("CLUB_ID"))->AsInteger(), 4) << "whole field, any case";
        EXPECT_EQ(f->lblResult->Caption(), QStringLiteral("Found. CLUB_NAME:"));
        // FoundIndex is the position in the field list of the field that matched. Case-sensitive
        // "ABC" hits CLUB_NAME at 1. Case-sensitive "abc" then matches only CLUB_ABBR at 2, and -1
        // means no hit.
        Search(f, QStringLiteral("ABC"), 0, true);
        EXPECT_EQ(f->FoundIndex, 1);
        Search(f, QStringLiteral("abc"), 0, true);
        EXPECT_EQ(f->FoundIndex, 2) << "case sensitive: only the abbreviation matches";
        EXPECT_EQ(f->lblResult->Caption(), QStringLiteral("Found. CLUB_ABBR:"));

        // With beginning of field, "Fo" stops on club 2. Find next then finds nothing, because
        // club 3's name only contains Forest further in.
        Search(f, QStringLiteral("Fo"), 1, false);
        EXPECT_EQ(clubs->FieldByName(QStringLiteral("CLUB_ID"))->AsInteger(), 2) << "beginning of field: Forest, not Old Forest";
        f->btFindClick(f->btFindNext);
        EXPECT_EQ(f->FoundIndex, -1);
        EXPECT_EQ(f->lblResult->Caption(), QStringLiteral("Not found"));
        EXPECT_TRUE(f->btFindPrev->Enabled()) << "enabled before the forward search";
        // The Find inside Search lands on club 2 again, and Find next with any part moves on to
        // club 3.
        Search(f, QStringLiteral("forest"), 2, false);
        f->btFindClick(f->btFindNext);
        EXPECT_EQ(clubs->FieldByName(QStringLiteral("CLUB_ID"))->AsInteger(), 3) << "any part: Old Forest next";
        EXPECT_EQ(f->mInfo->Text(), QStringLiteral("Old Forest"));
        EXPECT_EQ(f->mInfo->HighlightWords(), QStringList{QStringLiteral("forest")}) << "the typed text stands out";
        f->btFindClick(f->btFindPrev);
        EXPECT_EQ(clubs->FieldByName(QStringLiteral("CLUB_ID"))->AsInteger(), 2);

        // Unicode letters fold their case too; quotes are removed when asked.
        f->cbDelQuotes->SetChecked(true);
        // The quotes are stripped from the box before searching, and lowercase "ä" still matches
        // at the start of club 5's value.
        Search(f, QStringLiteral("\"äänekosken\""), 1, false);
        EXPECT_EQ(f->eText->Text(), QStringLiteral("äänekosken"));
        EXPECT_EQ(clubs->FieldByName(QStringLiteral("CLUB_ID"))->AsInteger(), 5);

        // Only the selected fields are searched.
        f->lbLabels->SetSelected(1, false);
        // With CLUB_NAME deselected, only CLUB_ID and CLUB_ABBR are searched, so "forest" finds
        // nothing.
        Search(f, QStringLiteral("forest"), 2, false);
        EXPECT_EQ(f->FoundIndex, -1);
        // Four texts: abc, Fo, forest, äänekosken. "ABC" and the repeated "forest" add no new
        // entries.
        EXPECT_EQ(f->eText->Items().size(), 4) << "the history holds each text once, whatever its case";
    });
    EXPECT_FALSE(answer) << "no button ends the dialog with Ok";
    EXPECT_EQ(ParioCompConfig.rDBFindCfg.LastFindStr, QStringLiteral("forest"));
    EXPECT_EQ(ParioCompConfig.rDBFindCfg.LastOptIndex, 2);
}

// The comparison group, the field list and the two links, reached as the
// classes they are and used with the mouse.
TEST_F(FindTest, TheComparisonGroupAndTheLinksTakeTheMouse)
{
    Run([&](TrDBFindForm* f) {
        TRadioGroup* rgOpt = f->rgOpt;
        TrListBox* lbLabels = f->lbLabels;
        TrURLLabel* btSelAll = f->btSelAll;
        TrHTMLLabel* lblResult = f->lblResult;
        ASSERT_EQ(rgOpt->Items(), (QStringList{QStringLiteral("Whole field"), QStringLiteral("Beginning of field"),
                                               QStringLiteral("Any part of field")}));
        // After the config reset in SetUp, the group starts on Any part of field.
        EXPECT_EQ(rgOpt->ItemIndex(), 2);
        realinput::ClickMiddle(rgOpt->Buttons(1));
        EXPECT_EQ(rgOpt->ItemIndex(), 1) << "Beginning of field";
        EXPECT_EQ(lbLabels->Style(), lbOwnerDrawFixed);
        lbLabels->SetSelected(1, false);
        // The select-all link selects all three fields again and moves the item index back to the
        // first.
        realinput::ClickMiddle(btSelAll);
        EXPECT_EQ(lbLabels->SelCount(), 3) << "every field selected again";
        EXPECT_EQ(lbLabels->ItemIndex(), 0);
        f->eText->SetText(QStringLiteral("Fo"));
        // The search uses the option picked by mouse, Beginning of field, so it stops on club 2.
        realinput::ClickMiddle(f->btFind);
        EXPECT_EQ(clubs->FieldByName(QStringLiteral("CLUB_ID"))->AsInteger(), 2) << "Forest, not Old Forest";
        EXPECT_EQ(lblResult->Caption(), QStringLiteral("Found. CLUB_NAME:"));
        realinput::ClickMiddle(rgOpt->Buttons(2));
        realinput::ClickMiddle(f->btFindNext);
        EXPECT_EQ(clubs->FieldByName(QStringLiteral("CLUB_ID"))->AsInteger(), 3) << "any part: Old Forest";
    });
}

TEST_F(FindTest, FieldOrderSortAndNoDialogWithoutAnActiveDataset)
{
    Run([&](TrDBFindForm* f) {
        f->lbLabels->SetItemIndex(2);
        // Moves the item at index 2, CLUB_ABBR, up to index 1.
        f->btUpClick(true);
        EXPECT_EQ(f->FieldNames()[1], QStringLiteral("CLUB_ABBR"));
        // No display labels are set here, so the captions are the field names, and sorting by
        // caption also reorders FieldNames.
        f->btSortClick();
        EXPECT_EQ(f->lbLabels->Items(), (QStringList{QStringLiteral("CLUB_ABBR"), QStringLiteral("CLUB_ID"), QStringLiteral("CLUB_NAME")}));
        EXPECT_EQ(f->FieldNames(), f->lbLabels->Items()) << "names move with their captions";
    });
    clubs->Close();
    int shown = 0;
    // The comma operator counts the call and returns mrAbort. A closed dataset must make FindRec
    // return false before any dialog is shown.
    previous = SetModalHook([&](TCustomForm*) { return ++shown, int(mrAbort); });
    EXPECT_FALSE(FindRec(grid, false));
    EXPECT_EQ(shown, 0);
}

// A search that fails on its way gives the dataset its scroll handler back
// and calls it once, as a search that ends does.
TEST_F(FindTest, AFailedSearchStillCallsTheScrollHandlerOnce)
{
    int scrolled = 0, steps = 0;
    clubs->AfterScroll = [&](TDataSet*) { ++scrolled; };
    // BeforeScroll throws on its second call, so the search fails partway through its stepping.
    clubs->BeforeScroll = [&](TDataSet*) {
        if (++steps == 2)
            throw Exception(QStringLiteral("Lukuvirhe"));
    };
    // First fires the handlers, so the counters are reset after it.
    clubs->First();
    scrolled = steps = 0;
    bool failed = false;
    Run([&](TrDBFindForm* f) {
        f->eText->SetText(QStringLiteral("ei tällaista"));
        f->rgOpt->SetItemIndex(2);
        scrolled = steps = 0;
        try {
            // The exception leaves btFindClick and is caught here, so the hook can still return
            // and close the run.
            f->btFindClick(f->btFind);
        } catch (const Exception&) {
            failed = true;
        }
    });
    // The throwing handler is removed before the fixture closes the dataset.
    clubs->BeforeScroll = nullptr;
    EXPECT_TRUE(failed);
    EXPECT_EQ(scrolled, 2) << "the move to the first record, then once after the failure";
    // The search must have put the AfterScroll handler back in place.
    EXPECT_TRUE(bool(clubs->AfterScroll));
}

// "Sort" puts the captions in Finnish order: Z, Å, Ä, Ö, with é among the e's.
TEST_F(FindTest, SortPutsTheCaptionsInFinnishOrder)
{
    // The display labels become the list captions, so Sort orders by them: Zeta, Åland, Ähtäri.
    // The names follow as CLUB_ABBR, CLUB_NAME, CLUB_ID.
    clubs->FieldByName(QStringLiteral("CLUB_ID"))->SetDisplayLabel(QStringLiteral("Ähtäri"));
    clubs->FieldByName(QStringLiteral("CLUB_NAME"))->SetDisplayLabel(QStringLiteral("Åland"));
    clubs->FieldByName(QStringLiteral("CLUB_ABBR"))->SetDisplayLabel(QStringLiteral("Zeta"));
    Run([&](TrDBFindForm* f) {
        f->btSortClick();
        EXPECT_EQ(f->lbLabels->Items(), (QStringList{QStringLiteral("Zeta"), QStringLiteral("Åland"), QStringLiteral("Ähtäri")}));
        EXPECT_EQ(f->FieldNames(), (QStringList{QStringLiteral("CLUB_ABBR"), QStringLiteral("CLUB_NAME"), QStringLiteral("CLUB_ID")}));
    });
}

// The buttons carry glyphs from the two lists (the disabled list while
// disabled); the dialog tells the hook it was shown, activated and closed;
// after a hit the button that searches on has the focus.
TEST_F(FindTest, GlyphsGeneralEventsAndFocusAfterAHit)
{
    GeneralEventRecorder<TrDBFindForm> events;
    std::vector<int>& ids = events.Ids;
    Run([&](TrDBFindForm* f) {
        // Each button is paired with the glyph index it must carry.
        const std::pair<TrButton*, int> glyphs[] = {{f->btClose, 2}, {f->btUp, 7}, {f->btDown, 8},
                                                   {f->btFindPrev, 13}, {f->btFindNext, 14}, {f->btFind, 16}};
        for (const auto& [b, index] : glyphs) {
            EXPECT_EQ(b->ImageIndex, index);
            // The image list used depends on whether the button is enabled now.
            EXPECT_EQ(b->Images, b->Enabled() ? static_cast<TCustomImageList*>(f->rDlgImgEna) : f->rDlgImgDis);
        }
        EXPECT_EQ(f->rDlgImgEna->Count(), 17);
        EXPECT_EQ(f->rDlgImgDis->Count(), 17);
        // Only shown and activated have been recorded so far; closed comes at the end.
        EXPECT_EQ(ids, (std::vector<int>{pceDialogShown, pceDialogActivated}));
        // The control the dialog's window gives the keys to (the window
        // itself need not be the active one here).
        auto keysTo = [f](TWinControl* C) {
            // True when C's widget or one of its children has the window's focus, since a
            // composite control can hold focus in an inner widget.
            QWidget* w = f->Widget()->focusWidget();
            return w && (w == C->Widget() || C->Widget()->isAncestorOf(w));
        };
        f->eText->SetText(QStringLiteral("Fo"));
        f->rgOpt->SetItemIndex(1);
        // A real mouse click inside the button, rather than calling btFindClick directly.
        QTest::mouseClick(f->btFind->Widget(), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(clubs->FieldByName(QStringLiteral("CLUB_ID"))->AsInteger(), 2);
        EXPECT_TRUE(keysTo(f->btFindNext)) << "Find next after a hit";
        EXPECT_EQ(f->btFindPrev->Images, static_cast<TCustomImageList*>(f->rDlgImgEna)) << "enabled by the hit";
        QTest::mouseClick(f->btFindNext->Widget(), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(f->lblResult->Caption(), QStringLiteral("Not found"));
        EXPECT_TRUE(keysTo(f->eText)) << "no hit: the typed text";
        // After the miss, the whole typed text "Fo" is selected, which gives a length of 2.
        EXPECT_EQ(f->eText->SelLength(), 2);
        // Closing the dialog should make the recorder's last id pceDialogClosed.
        f->Close();
    });
    EXPECT_EQ(ids.back(), pceDialogClosed);
}

using FbTreeTest = FbClubsFixture;

TEST_F(FbTreeTest, ChainOfDetailQueriesRebuildsAfterReopeningAndKeepsTheSelectedEvent)
{
    // Each detail query takes its master's source, and its parameter is named after the master's
    // key field.
    TDataSource seriesSrc, seasonSrc, eventSrc;
    auto series = Query(QStringLiteral("select EVENT_SERIES_ID, EVENT_SERIES_NAME from VRK_EVENT_SERIES order by 1"),
                        QStringLiteral("EVENT_SERIES_ID"));
    seriesSrc.SetDataSet(series.get());
    auto seasons = Query(QStringLiteral("select EVENT_SERIES_SEASON_ID, EVENT_SERIES_SEASON_NAME from VRK_EVENT_SERIES_SEASON "
                                        "where EVENT_SERIES_ID = :EVENT_SERIES_ID order by 1"),
                         QStringLiteral("EVENT_SERIES_SEASON_ID"), &seriesSrc);
    seasonSrc.SetDataSet(seasons.get());
    auto events = Query(QStringLiteral("select EVENT_ID, EVENT_NAME from VRK_EVENT where EVENT_SERIES_SEASON_ID = :EVENT_SERIES_SEASON_ID"),
                        QStringLiteral("EVENT_ID"), &seasonSrc);
    eventSrc.SetDataSet(events.get());
    // Masters are opened before their details.
    series->Open();
    seasons->Open();
    events->Open();
    auto* tree = new TrDBTreeView(form.get());
    tree->SetParent(form.get());
    tree->BeginUpdate();
    TDataItemDef* s = tree->DataItemDefs()->Add();
    s->SetDataSource(&seriesSrc);
    // The key and mask fields are given in lowercase while the queries return uppercase names, so
    // lookup must ignore case.
    s->KeyFieldName = QStringLiteral("event_series_id");
    s->SetRecordTextMask(QStringLiteral("<<event_series_name>>"));
    s->SetExpandNode(false);
    TDataItemDef* se = s->SubDataItemDefs()->Add();
    se->SetDataSource(&seasonSrc);
    se->KeyFieldName = QStringLiteral("event_series_season_id");
    se->SetRecordTextMask(QStringLiteral("<<event_series_season_name>>"));
    se->SetExpandNode(false);
    TDataItemDef* e = se->SubDataItemDefs()->Add();
    e->SetDataSource(&eventSrc);
    e->KeyFieldName = QStringLiteral("event_id");
    e->SetRecordTextMask(QStringLiteral("<<event_name>>"));
    e->SetExpandNode(false);
    tree->EndUpdate();
    // Two series, each with one season and one event, make 2 × 3 = 6 nodes.
    ASSERT_EQ(tree->Items()->Count(), 6) << "two series, a season and an event under each";
    TField* eventKey = events->FieldByName(QStringLiteral("EVENT_ID"));
    // Looks the node up by the event key field and the value 300.
    TTreeNode* winter = tree->FindNode(eventKey, 300);
    ASSERT_NE(winter, nullptr);
    EXPECT_EQ(winter->Text(), QStringLiteral("Yösuunnistus"));
    tree->SetSelected(winter);

    // The windows reopen the tree datasets, rebuild keeping the selection,
    // then close the datasets again: the nodes keep their keys.
    series->Close();
    series->Open();
    // Reopening the master must reopen its closed details too, or the rebuild would see no events.
    ASSERT_TRUE(events->Active()) << "details closed with their master open again with it";
    tree->RefreshData(false, true);
    ASSERT_NE(tree->Selected(), nullptr);
    EXPECT_EQ(tree->Selected()->Text(), QStringLiteral("Yösuunnistus"));
    // With the datasets closed, the nodes still answer to key 300, and so does the selected node's
    // data.
    series->Close();
    EXPECT_NE(tree->FindNode(eventKey, 300), nullptr);
    EXPECT_EQ(tree->GetSelectedData()->KeyValue.toInt(), 300);
}

}  // namespace

// The history link empties the list of earlier search texts only: the text
// being typed stays in the box.
TEST_F(FindTest, TheHistoryLinkKeepsTheTypedText)
{
    Run([&](TrDBFindForm* f) {
        // Typed keys go to the focused control, so the box takes the focus first.
        f->eText->SetFocus();
        realinput::Type(f, QStringLiteral("forest"));
        realinput::ClickMiddle(f->btFind);
        ASSERT_EQ(f->eText->Items(), QStringList{QStringLiteral("forest")});
        f->eText->SetFocus();
        // Selecting everything makes the typing replace "forest" rather than add to it.
        f->eText->SelectAll();
        realinput::Type(f, QStringLiteral("Old"));
        ASSERT_EQ(f->eText->Text(), QStringLiteral("Old"));
        f->btClearHist->Repaint();  // a paint places the link
        ASSERT_EQ(f->btClearHist->Anchors().size(), 1u);
        const TRect link = f->btClearHist->Anchors()[0]->Rect;
        // Aims 3 pixels inside the link's left edge, at half its height.
        const QPoint at(link.Left + 3, (link.Top + link.Bottom) / 2);
        // The pointer is moved onto the link first, in the window's coordinates, and only then
        // clicked.
        QTest::mouseMove(f->btClearHist->Widget()->window()->windowHandle(),
                         f->btClearHist->Widget()->mapTo(f->btClearHist->Widget()->window(), at));
        realinput::Click(f->btClearHist, at);
        EXPECT_TRUE(f->eText->Items().isEmpty());
        // The history is emptied, but the box still holds "Old".
        EXPECT_EQ(f->eText->Text(), QStringLiteral("Old"));
    });
}
