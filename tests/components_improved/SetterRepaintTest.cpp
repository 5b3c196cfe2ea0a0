// The settings of the captioned group box, the tab control's drawing, and
// the highlighting memo changed on the shown controls: each setter keeps
// the value and the control paints again; the tab drawing's setters paint
// nothing when given the value they have.
#include "components/base/rGroupBox.h"
#include "components/base/rMemoEx.h"
#include "components/base/rTabControlEx.h"
#include "platform/ui/Forms.h"
#include "tests/support/PaintCounter.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

}  // namespace

TEST(SetterRepaintTest, CaptionedGroupBox)
{
    TShownControl<TrGroupBox> f;
    TrGroupBox* b = f.control;
    // A caption is set first, so the caption settings below change something that is actually
    // drawn.
    b->SetCaption(QStringLiteral("Lähtö"));
    // Each entry names the setting, makes the change and checks that the value stayed. The last
    // two entries depend on their order: the in-place font edit clears CaptionParentFont, so
    // setting it back to true in the next entry is a real change, and the flag is left true for
    // the checks below.
    ExpectSetterRepaints(b, {
        {"FrameType", [b] { b->SetFrameType(ftSingleLine); }, [b] { return b->FrameType() == ftSingleLine; }},
        {"FrameColor", [b] { b->SetFrameColor(clRed); }, [b] { return b->FrameColor() == clRed; }},
        {"CaptionHeight", [b] { b->SetCaptionHeight(20); }, [b] { return b->CaptionHeight() == 20; }},
        {"CaptionColor", [b] { b->SetCaptionColor(clNavy); }, [b] { return b->CaptionColor() == clNavy; }},
        {"CaptionFontColor", [b] { b->SetCaptionFontColor(clYellow); }, [b] { return b->CaptionFontColor() == clYellow; }},
        {"CaptionAlignment", [b] { b->SetCaptionAlignment(taLeftJustify); }, [b] { return b->CaptionAlignment() == taLeftJustify; }},
        {"CaptionPosition", [b] { b->SetCaptionPosition(cpBottom); }, [b] { return b->CaptionPosition() == cpBottom; }},
        {"GradientColorFrom", [b] { b->SetGradientColorFrom(clAqua); }, [b] { return b->GradientColorFrom() == clAqua; }},
        {"GradientColorTo", [b] { b->SetGradientColorTo(clTeal); }, [b] { return b->GradientColorTo() == clTeal; }},
        {"GradientType", [b] { b->SetGradientType(gtVertical); }, [b] { return b->GradientType() == gtVertical; }},
        {"MinMaxBtnType", [b] { b->SetMinMaxBtnType(mmbRect); }, [b] { return b->MinMaxBtnType() == mmbRect; }},
        {"BackgroundPictureType", [b] { b->SetBackgroundPictureType(bkpTile); }, [b] { return b->BackgroundPictureType() == bkpTile; }},
        {"ShowSizeGrip", [b] { b->SetShowSizeGrip(true); }, [b] { return b->ShowSizeGrip(); }},
        {"CaptionFont changed in place", [b] { b->CaptionFont()->SetSize(b->CaptionFont()->Size() + 2); },
         [b] { return !b->CaptionParentFont(); }},
        {"CaptionParentFont", [b] { b->SetCaptionParentFont(true); }, [b] { return b->CaptionParentFont(); }},
    }, false);
    // the caption font follows the box's own font while it is the parent's
    b->Font()->SetSize(b->Font()->Size() + 3);
    // With the flag on, raising the box's own font by 3 carries over to the caption font; for
    // example, a size of 8 becomes 11 on both.
    EXPECT_EQ(b->CaptionFont()->Size(), b->Font()->Size());
    // Changing the box's own font leaves the flag on, unlike editing the caption font itself.
    EXPECT_TRUE(b->CaptionParentFont());
}

// Runs the same setter check for the tab drawing's settings, then shows how its three fonts follow
// the control's font.
TEST(SetterRepaintTest, TabDrawing)
{
    TShownControl<TrTabControlEx> f;
    TrTabControlEx* t = f.control;
    // The tabs are owner-drawn, and two of them are given so there is a selected tab and an
    // unselected one.
    t->OwnerDraw = true;
    t->SetTabs({QStringLiteral("Lähtö"), QStringLiteral("Maali")});
    // The setters live on the tab drawing object p, but the repaints are counted on the control t.
    TTabPropsEx* p = t->TabPropsEx();
    // Only this call passes true, which matches the header's rule that the tab drawing's setters
    // paint nothing when given the value they already hold.
    ExpectSetterRepaints(t, {
        {"DrawThemed", [p] { p->SetDrawThemed(false); }, [p] { return !p->DrawThemed(); }},
        {"WordWrap", [p] { p->SetWordWrap(true); }, [p] { return p->WordWrap(); }},
        {"TabColor", [p] { p->SetTabColor(clSilver); }, [p] { return p->TabColor() == clSilver; }},
        {"SelectedTabColor", [p] { p->SetSelectedTabColor(clMoneyGreen); }, [p] { return p->SelectedTabColor() == clMoneyGreen; }},
        {"HotTabColor", [p] { p->SetHotTabColor(clYellow); }, [p] { return p->HotTabColor() == clYellow; }},
        {"SelectedBorderColor", [p] { p->SetSelectedBorderColor(clRed); }, [p] { return p->SelectedBorderColor() == clRed; }},
        {"HotBorderColor", [p] { p->SetHotBorderColor(clBlue); }, [p] { return p->HotBorderColor() == clBlue; }},
        {"ShowCloseBtn", [p] { p->SetShowCloseBtn(true); }, [p] { return p->ShowCloseBtn(); }},
        {"CloseBtnSize", [p] { p->SetCloseBtnSize(12); }, [p] { return p->CloseBtnSize() == 12; }},
    }, true);
    // a font of its own: the change switches the parent font off and paints
    TPaintCounter counter(t->Widget());
    // Editing the selected tab's font in place, rather than through a setter, must still cause at
    // least one paint.
    EXPECT_GT(counter.PaintsAfter([p] { p->SelectedTabFont()->SetStyle(fsBold); }), 0);
    // That in-place edit switches ParentFont off.
    EXPECT_FALSE(p->ParentFont());
    // back to the parent font: the control's font replaces all three, and
    // stays when the flag goes off again
    t->Font()->SetSize(13);
    // Size 13 is set before the flag goes on, so switching it on copies size 13 and the control's
    // style into the tab, selected-tab and hot-tab fonts.
    p->SetParentFont(true);
    // Switching the flag off again leaves the copied fonts as they are.
    p->SetParentFont(false);
    for (TFont* font : {p->TabFont(), p->SelectedTabFont(), p->HotTabFont()}) {
        // The bold style given to the selected tab's font earlier has been replaced by the
        // control's style.
        EXPECT_EQ(font->Style(), t->Font()->Style());
        EXPECT_EQ(font->Size(), 13);
    }
}

// Runs the same setter check for the memo's highlighting settings, passing false as the group box
// test does.
TEST(SetterRepaintTest, HighlightingMemo)
{
    TShownControl<TrMemoEx> f;
    TrMemoEx* m = f.control;
    m->SetText(QStringLiteral("/* alku */ key Key KEY"));
    // List settings are checked only by their size and string settings by equality.
    ExpectSetterRepaints(m, {
        {"HighlightWords", [m] { m->SetHighlightWords({QStringLiteral("key")}); }, [m] { return m->HighlightWords().size() == 1; }},
        {"HighlightWholeWords", [m] { m->SetHighlightWholeWords(true); }, [m] { return m->HighlightWholeWords(); }},
        {"HighlightFromStr", [m] { m->SetHighlightFromStr(QStringLiteral("/*")); }, [m] { return m->HighlightFromStr() == QStringLiteral("/*"); }},
        {"HighlightToStr", [m] { m->SetHighlightToStr(QStringLiteral("*/")); }, [m] { return m->HighlightToStr() == QStringLiteral("*/"); }},
        {"HighlightedFontColor", [m] { m->SetHighlightedFontColor(clRed); }, [m] { return m->HighlightedFontColor() == clRed; }},
        {"HighlightedBrushColor", [m] { m->SetHighlightedBrushColor(clYellow); }, [m] { return m->HighlightedBrushColor() == clYellow; }},
        {"HighlightFromToEx", [m] { m->SetHighlightFromToEx({QStringLiteral("alku\t#EOL#")}); }, [m] { return m->HighlightFromToEx().size() == 1; }},
        {"PageBreaksCharNumber", [m] { m->SetPageBreaksCharNumber(QStringLiteral("10")); }, [m] { return m->PageBreaksCharNumber() == QStringLiteral("10"); }},
    }, false);
}
