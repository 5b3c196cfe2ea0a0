// Every framed control, shown in each of its looks, comes to rest: once its
// window is painted, nothing more is painted while nothing changes. A paint
// that asks for another paint of the control itself, of a child or of a
// sibling keeps the window system repainting for ever (Qt paints children in
// the same pass), a whole processor busy while the desk stands idle.
#include "components/framed/FcButton.h"
#include "components/framed/FcCalculator.h"
#include "components/framed/FcChkLst.h"
#include "components/framed/FcCmboBx.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcGrafx.h"
#include "components/framed/FcGroupBox.h"
#include "components/framed/FcLabel.h"
#include "components/framed/FcLstBox.h"
#include "components/framed/FcNumericEdit.h"
#include "components/framed/FcPanel.h"
#include "components/framed/FcPopups.h"
#include "components/framed/FcRadChk.h"
#include "components/framed/FcRadGrp.h"
#include "components/framed/FcStatus.h"
#include "components/framed/FcStatusBar.h"
#include "components/framed/FcTabbedListBox.h"
#include "components/framed/FcToolButton.h"
#include "components/framed/FcToolbar.h"
#include "components/framed/FcToolbarButton.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Themes.h"
#include "tests/support/PaintCounter.h"
#include "tests/support/PutControl.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One parameter of the suite: Name becomes the test's name and starts each failure message, and
// Build puts the controls on a bare form before the test calls AfterConstruction and shows it.
struct RestCase {
    const char* Name;
    // puts the controls on the form
    std::function<void(TForm*)> Build;
};

// The looks a panel-based control is drawn in.
template <class P>
void EveryLook(TForm* Form, const std::function<P*(TForm*, TRect)>& Make)
{
    // Each control of the case is drawn in each of these three looks. The controls are stacked 64
    // pixels apart and are 60 high, so their tops are 0, 64 and 128 and the lowest ends at 188,
    // inside the 300-high form.
    const TFcVisualStyle looks[] = {vsClassic, vsWinXP, vsGradient};
    int top = 0;
    for (TFcVisualStyle look : looks) {
        // Make puts the control and sets it up; the look is set only after that, so every other
        // setting Make chose stays as it was.
        P* p = Make(Form, Rect(0, top, 300, top + 60));
        p->SetVisualStyle(look);
        top += 64;
    }
}

// Builds one toolbar with six captioned tool buttons and a spacer in the given look. The name
// joins the look and the overflow flag, so the three bars of one case never share a name.
void ToolbarWithButtons(TForm* Form, TRect R, TFcVisualStyle Look, bool Overflow)
{
    auto* bar = Put<TFcToolbar>(Form, Form, R);
    // placed where it is put, not along the form's top
    bar->SetAlign(alNone);
    bar->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    bar->SetName(QStringLiteral("tb%1%2").arg(int(Look)).arg(int(Overflow)));
    bar->SetVisualStyle(Look);
    // Each button is set 60 wide, 360 pixels for all six: the 380-wide bars of ToolbarsInEveryLook
    // can hold them, and the 120-wide bars of ToolbarsWithOverflow cannot.
    for (int i = 0; i < 6; ++i) {
        auto* b = Put<TFcToolButton>(Form, bar, Rect(0, 0, 60, 24));
        b->SetCaption(QStringLiteral("Nappi %1").arg(i));
        b->SetShowCaption(true);
    }
    // The spacer is only put on the bar, so that a spacer is drawn among the buttons too; its
    // pointer is not needed afterwards.
    auto* s = Put<TFcSpacer>(Form, bar, Rect(0, 0, 8, 24));
    (void)s;
    // too narrow for its buttons: the overflow button shows once it is laid out
    if (Overflow)
        bar->SetWrapControls(false);
}

// A see-through control of calling code that shows its parent's image and
// tells the parent to paint again, as a control on a scroll box does.
class SeeThroughControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    // Each paint draws the parent's image into this control. If that made the parent paint again,
    // and the parent's paint then painted this child, painting would never stop;
    // SeeThroughControlsOnAScrollBoxAndAnEdit checks that it does stop.
    void Paint() override { DrawParentImage(this, Canvas(), true); }
};

// Each entry becomes one test. Its Name is also the gtest parameter name, so it must keep to
// letters, digits and underscores.
const RestCase Cases[] = {
    {"Panels", [](TForm* f) { EveryLook<TFcPanel>(f, [](TForm* f, TRect r) { auto* p = Put<TFcPanel>(f, f, r); p->SetCaption(QStringLiteral("Paneeli")); return p; }); }},
    {"GroupBoxes", [](TForm* f) {
         EveryLook<TFcCustomGroupBox>(f, [](TForm* f, TRect r) {
             auto* g = Put<TFcCustomGroupBox>(f, f, r);
             g->SetCaption(QStringLiteral("Ryhmä"));
             // The caption then carries a check box as well, which is drawn in every look.
             g->SetShowCheckBox(true);
             return g;
         });
     }},
    {"BannerGroupBox", [](TForm* f) {
         auto* g = Put<TFcCustomGroupBox>(f, f, Rect(10, 10, 210, 110));
         g->SetCaption(QStringLiteral("Ryhmä"));
         // The banner style is shown in just one look.
         g->SetGroupBoxStyle(gsBanner);
     }},
    {"RadioGroups", [](TForm* f) {
         EveryLook<TFcRadioGroup>(f, [](TForm* f, TRect r) {
             auto* g = Put<TFcRadioGroup>(f, f, r);
             g->SetItems({QStringLiteral("Yksi"), QStringLiteral("Kaksi")});
             // With an item chosen, a checked radio button is drawn as well as an unchecked one.
             g->SetItemIndex(1);
             return g;
         });
     }},
    {"StatusBarWithPanes", [](TForm* f) {
         EveryLook<TFcStatusBar>(f, [](TForm* f, TRect r) {
             auto* bar = Put<TFcStatusBar>(f, f, r);
             // The two panes sit side by side inside the bar, from 2 to 100 and from 100 to 200.
             auto* pane = Put<TFcStatusPane>(f, bar, Rect(2, 2, 100, 20));
             pane->SetCaption(QStringLiteral("Valmis"));
             auto* clock = Put<TFcClockStatus>(f, bar, Rect(100, 2, 200, 20));
             // a format that stays the same while the test runs
             clock->SetFormat(QStringLiteral("yyyy"));
             return bar;
         });
     }},
    {"SimpleStatusBar", [](TForm* f) {
         auto* bar = Put<TFcStatusBar>(f, f, Rect(10, 10, 210, 110));
         bar->SetSimpleCaption(QStringLiteral("Valmis"));
         // The simple caption is shown across the whole bar instead of the panes.
         bar->SetSimpleStatus(true);
     }},
    {"ToolbarsInEveryLook", [](TForm* f) {
         // Bars 60 high at tops 0, 70 and 140 leave 10-pixel gaps and all fit in the 400 by 300
         // form.
         ToolbarWithButtons(f, Rect(0, 0, 380, 60), vsClassic, false);
         ToolbarWithButtons(f, Rect(0, 70, 380, 130), vsWinXP, false);
         ToolbarWithButtons(f, Rect(0, 140, 380, 200), vsGradient, false);
     }},
    {"ToolbarsWithOverflow", [](TForm* f) {
         // Each bar is only 120 wide, so with wrapping off each one needs its overflow button.
         ToolbarWithButtons(f, Rect(0, 0, 120, 30), vsClassic, true);
         ToolbarWithButtons(f, Rect(0, 40, 120, 70), vsWinXP, true);
         ToolbarWithButtons(f, Rect(0, 80, 120, 110), vsGradient, true);
     }},
    {"Buttons", [](TForm* f) {
         auto* b = Put<TFcButton>(f, f, Rect(10, 10, 110, 40));
         b->SetCaption(QStringLiteral("OK"));
         auto* t = Put<TFcButton>(f, f, Rect(10, 50, 110, 80));
         t->SetCaption(QStringLiteral("Peru"));
         // Theme awareness is turned off for this one button, so the visual-style round also draws
         // a button that is not theme-aware.
         t->SetThemeAware(false);
         auto* tb = Put<TFcToolbarButton>(f, f, Rect(120, 10, 200, 40));
         tb->SetCaption(QStringLiteral("Työkalu"));
     }},
    {"SeeThroughControlsOnAGradient", [](TForm* f) {
         // The gradient ground covers nearly the whole form. Each see-through child has to show
         // the gradient behind it without making the ground paint again.
         auto* ground = Put<TFcPanel>(f, f, Rect(0, 0, 390, 290));
         ground->SetVisualStyle(vsGradient);
         auto* inner = Put<TFcPanel>(f, ground, Rect(10, 10, 180, 80));
         inner->SetTransparent(true);
         inner->SetCaption(QStringLiteral("Läpinäkyvä"));
         auto* hot = Put<TFcButton>(f, ground, Rect(200, 10, 300, 40));
         hot->SetCaption(QStringLiteral("Kuuma"));
         // Hot tracking changes drawing only under the mouse; with no mouse moved here, the button
         // has to rest as it is.
         hot->SetHotTrack(true);
         auto* c = Put<TFcCheckBox>(f, ground, Rect(10, 100, 180, 120));
         c->SetCaption(QStringLiteral("Valinta"));
         c->SetTransparent(true);
         auto* r = Put<TFcRadioButton>(f, ground, Rect(10, 130, 180, 150));
         r->SetCaption(QStringLiteral("Vaihtoehto"));
         r->SetTransparent(true);
         auto* g = Put<TFcCustomGroupBox>(f, ground, Rect(200, 100, 380, 200));
         g->SetCaption(QStringLiteral("Ryhmä"));
         g->SetTransparent(true);
         auto* l = Put<TFcLabel>(f, ground, Rect(10, 170, 180, 190));
         l->SetCaption(QStringLiteral("Teksti"));
         l->SetTransparent(true);
     }},
    {"LoneToolButtons", [](TForm* f) {
         // Tool buttons standing alone, not on a toolbar. They are 80 wide and 90 apart, so their
         // left edges are at 0, 90 and 180.
         const TFcVisualStyle looks[] = {vsClassic, vsWinXP, vsGradient};
         int left = 0;
         for (TFcVisualStyle look : looks) {
             auto* b = Put<TFcToolButton>(f, f, Rect(left, 10, left + 80, 40));
             b->SetCaption(QStringLiteral("Nappi"));
             b->SetVisualStyle(look);
             left += 90;
         }
     }},
    {"CheckBoxesAndRadioButtons", [](TForm* f) {
         auto* c = Put<TFcCheckBox>(f, f, Rect(10, 10, 150, 30));
         c->SetCaption(QStringLiteral("Valinta"));
         c->SetChecked(true);
         auto* u = Put<TFcCheckBox>(f, f, Rect(10, 40, 150, 60));
         u->SetCaption(QStringLiteral("Tavallinen"));
         // This check box is not theme-aware, like the second button in Buttons.
         u->SetThemeAware(false);
         auto* r = Put<TFcRadioButton>(f, f, Rect(10, 70, 150, 90));
         r->SetCaption(QStringLiteral("Vaihtoehto"));
         r->SetChecked(true);
     }},
    {"Labels", [](TForm* f) {
         auto* l = Put<TFcLabel>(f, f, Rect(10, 10, 150, 30));
         l->SetCaption(QStringLiteral("Teksti"));
         auto* r = Put<TFcLabel>(f, f, Rect(10, 40, 150, 60));
         r->SetCaption(QStringLiteral("Kohotettu"));
         r->SetTextStyle(tsRaised);
         // Raised text and a raised outer border are both drawn, unlike the plain first label.
         r->SetBorderOuter(fsRaised);
     }},
    {"Edits", [](TForm* f) {
         auto* e = Put<TFcEdit>(f, f, Rect(10, 10, 150, 32));
         e->SetText(QStringLiteral("Teksti"));
         auto* n = Put<TFcNumericEdit>(f, f, Rect(10, 40, 150, 62));
         n->SetDisplayFormat(QStringLiteral("0.00"));
         // The focused edit shows a caret; the test stops its blinking before counting paints.
         e->SetFocus();
     }},
    {"ComboBox", [](TForm* f) {
         auto* c = Put<TFcComboBox>(f, f, Rect(10, 10, 150, 32));
         c->SetItems({QStringLiteral("Yksi"), QStringLiteral("Kaksi")});
         c->SetItemIndex(0);
     }},
    {"Lists", [](TForm* f) {
         auto* l = Put<TFcListBox>(f, f, Rect(10, 10, 150, 100));
         l->SetItems({QStringLiteral("Yksi"), QStringLiteral("Kaksi")});
         auto* t = Put<TFcTabbedListBox>(f, f, Rect(160, 10, 300, 100));
         // The tab splits each item into two columns.
         t->SetItems({QStringLiteral("Yksi\tKaksi"), QStringLiteral("Kolme\tNeljä")});
         auto* c = Put<TFcCheckList>(f, f, Rect(10, 110, 150, 200));
         c->SetItems({QStringLiteral("Yksi"), QStringLiteral("Kaksi")});
     }},
    {"SeeThroughControlsOnAScrollBoxAndAnEdit", [](TForm* f) {
         auto* box = Put<TScrollBox>(f, f, Rect(0, 0, 300, 200));
         Put<SeeThroughControl>(f, box, Rect(10, 10, 110, 60));
         // The two see-through controls overlap, from 60 to 110 across and from 30 to 60 down, so
         // each one's drawing lies over the other.
         Put<SeeThroughControl>(f, box, Rect(60, 30, 160, 90));
         auto* edit = Put<TEdit>(f, f, Rect(10, 220, 210, 250));
         // A see-through control inside an edit, near its right end (180 to 198 of a 200-wide
         // edit).
         Put<SeeThroughControl>(f, edit, Rect(180, 2, 198, 26));
     }},
    {"CalculatorAndPopupPanel", [](TForm* f) {
         Put<TFcCalculator>(f, f, Rect(10, 10, 210, 210));
         Put<TFcPopupPanel>(f, f, Rect(220, 10, 380, 100));
     }},
};

class ComesToRestTest : public ::testing::TestWithParam<RestCase> {};

}  // namespace

// Each round builds a fresh form, lets it paint until no events remain, and checks that ten more
// rounds of event processing add no paint.
TEST_P(ComesToRestTest, AShownControlComesToRest)
{
    // the caret of a focused edit blinks on a timer; it is no loop
    QApplication::setCursorFlashTime(0);
    // with the desktop's visual style and in the classic look
    for (bool themes : {true, false}) {
        // Theme services are switched for the whole program, not just for this form, so they are
        // set back at the end.
        SetThemeServicesEnabled(themes);
        auto form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        GetParam().Build(form.get());
        form->AfterConstruction();
        form->Show();
        // The counter is attached only after Show, so it counts the paints that Show's events
        // bring about.
        TPaintCounter counter(form->Widget());
        // the first paints and whatever they leave queued
        for (int round = 0; round < 10; ++round)
            QApplication::processEvents();
        // Without any paint, an unchanged count would prove nothing.
        ASSERT_GT(counter.Paints, 0) << "the form was painted";
        const int settled = counter.Paints;
        for (int round = 0; round < 10; ++round)
            QApplication::processEvents();
        EXPECT_EQ(counter.Paints, settled) << GetParam().Name << (themes ? " (visual style)" : " (classic)")
                                           << " keep repainting themselves";
    }
    // The last round leaves theme services off; turning them back on keeps later tests from
    // starting in the classic look.
    SetThemeServicesEnabled(true);
}

// Each case's Name is appended to the test's name, so a failing control can be seen in the list of
// tests.
INSTANTIATE_TEST_SUITE_P(EveryFramedControl, ComesToRestTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<RestCase>& Info) { return std::string(Info.param.Name); });
