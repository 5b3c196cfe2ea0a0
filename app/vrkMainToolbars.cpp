// The main window's tool bars: the guidance steps' buttons, the tree's bar
// and the results grid's bar, framed tool buttons over the window's actions
// with the glyphs drawn for them and spacers between their groups.

#include "app/vrkMainForm.h"
#include "app/vrkMainMake.h"
#include "core/vrkMainGlyphs.h"
#include "core/vrkProgramToolbars.h"
#include "components/base/rGroupBox.h"
#include "components/framed/FcToolButton.h"
#include "components/framed/FcToolbar.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/StdCtrls.h"
#include "resources/MainWindowLayoutTexts.h"

namespace {

using mainwin::Make;

// Makes a framed button for an action at the given width and a fixed height of 50, with the
// glyph's disabled counterpart looked up from the same glyph number.
TFcToolButton* MakeToolButton(TComponent* Owner, TWinControl* Parent, const char* Name, TAction* Action, int W, int Glyph)
{
    return progbars::MakeButton(Owner, Parent, Name, Action, W, 50, Glyph, DisabledGlyph(TMainGlyph(Glyph)));
}

}  // namespace

void TformMain::BuildGuidanceButtons()
{
    // Takes the form's field by reference, so each guidance button stays reachable through its own
    // member after it is built.
    auto button = [&](TFcToolButton*& B, TFcToolbar* Bar, const char* Name, TAction* A, int W, int Glyph) {
        B = MakeToolButton(this, Bar, Name, A, W, Glyph);
    };
    // Each of the three guidance bars opens with a spacer before its buttons; widths differ per
    // button (144 for the refresh button, 60 for the shortest ones).
    progbars::AddSpacer(this, tlbMenu1, "spcMenu1");
    button(btnAloita, tlbMenu1, "btnAloita", actMaaliAloita, 72, mgStart);
    button(btnLopeta, tlbMenu1, "btnLopeta", actMaaliLopeta, 72, mgStop);
    button(btnValmis, tlbMenu1, "btnValmis", actMaaliValmis, 72, mgReady);
    progbars::AddSpacer(this, tlbMenu2, "spcMenu2");
    button(btnRadatMuokkaa, tlbMenu2, "btnRadatMuokkaa", actRadatMuokkaa, 80, mgCourseEdit);
    button(btnRadatUusi, tlbMenu2, "btnRadatUusi", actRadatUusi, 60, mgCourseNew);
    progbars::AddSpacer(this, tlbMenu3, "spcMenu3");
    button(btnLaitteetVirkista, tlbMenu3, "btnLaitteetVirkista", actLaitteetVirkista, 144, mgDevicesRefresh);
    button(btnLaitteet, tlbMenu3, "btnLaitteet", actMaaliEmitLukija, 80, mgDevices);
    button(btnTulos, tlbMenu3, "btnTulos", actResultBoard, 60, mgBoard);
    // Groups the built buttons per guidance bar, in the order they were added to that bar.
    FMenu1Buttons = {btnAloita, btnLopeta, btnValmis};
    FMenu2Buttons = {btnRadatMuokkaa, btnRadatUusi};
    FMenu3Buttons = {btnLaitteetVirkista, btnLaitteet, btnTulos};
}

void TformMain::BuildTreeToolbar()
{
    // The tree's own bar: flat buttons taking their size and look from it.
    fctlbrMainTree = progbars::MakeToolbar(this, grpNavTree, "fctlbrMainTree", ilMain, 46);
    // The bar sets one size for all its buttons (70 by 44), so the buttons made below are given no
    // bounds of their own.
    fctlbrMainTree->SetButtonWidth(70);
    fctlbrMainTree->SetButtonHeight(44);
    auto button = [this](const char* Name, TAction* A, int Glyph) {
        auto* b = Make<TFcToolButton>(this, fctlbrMainTree, Name);
        // The glyph is put on the action, and the button shows it through SetAction; only the
        // disabled picture is set on the button itself.
        A->SetImageIndex(Glyph);
        b->SetAction(A);
        b->SetDisabledIndex(DisabledGlyph(TMainGlyph(Glyph)));
    };
    button("btnTreeRefresh", actMainTreeRefresh, mgRefresh);
    // Narrower spacers (9) separate refresh, the collapse and expand pair, and settings.
    progbars::AddSpacer(this, fctlbrMainTree, "spcTree1", 9);
    button("btnTreeCollapse", actMainTreeCollapse, mgCollapse);
    button("btnTreeExpand", actMainTreeExpand, mgExpand);
    progbars::AddSpacer(this, fctlbrMainTree, "spcTree2", 9);
    button("btnTreeSettings", actSettings, mgSettings);
}

void TformMain::BuildGridToolbar()
{
    using namespace mwtxt;
    fctlbrMainGrid = progbars::MakeToolbar(this, grpMainAreaDetails, "fctlbrMainGrid", ilMain, 50);
    // The grid action module's bar follows on this bar; on a narrow window
    // it takes a row of its own.
    fctlbrMainGrid->SetWrapControls(true);
    // The returned button is not stored; the form keeps only the bar, and each button follows its
    // action.
    auto button = [this](const char* Name, TAction* A, int W, int Glyph) { MakeToolButton(this, fctlbrMainGrid, Name, A, W, Glyph); };
    // The bar's captions are short; the menu keeps the actions' longer ones.
    auto own = [this](const char* Name, TAction* A, const QString& Caption, int Glyph) {
        // Same fixed size as the plain buttons here (72 by 50), but the short caption replaces the
        // action's own.
        progbars::MakeOwnCaptionButton(this, fctlbrMainGrid, Name, A, Caption, 72, 50, Glyph, DisabledGlyph(TMainGlyph(Glyph)));
    };
    button("btnGridEdit", actMainGridEdit, 80, mgEdit);
    own("btnGridNew", actMainGridNew, Uusi, mgNew);
    button("btnGridDelete", actMainGridDelete, 72, mgDelete);
    progbars::AddSpacer(this, fctlbrMainGrid, "spcGrid1");
    button("btnGridNewTest", actMainGridNewTest, 90, mgTest);
    progbars::AddSpacer(this, fctlbrMainGrid, "spcGrid2");
    button("btnGridRefresh", actMainGridRefresh, 72, mgRefresh);
    button("btnGridPrint", actMainGridPrintBadge, 72, mgPrint);
    progbars::AddSpacer(this, fctlbrMainGrid, "spcGrid3");
    own("btnGridMerge", actMainGridMergePerson, Yhdista, mgMerge);
    button("btnGridToResult", actMainGridToResult, 72, mgToResult);
    // A wider spacer (12) sets the check box apart from the last button group.
    progbars::AddSpacer(this, fctlbrMainGrid, "spcGrid4", 12);
    // The check box sits on the bar like a button at 170 by 40 and starts checked.
    chkAutomaattivirkistys = Make<TCheckBox>(this, fctlbrMainGrid, "chkAutomaattivirkistys");
    chkAutomaattivirkistys->SetCaption(Automaattivirkistys);
    chkAutomaattivirkistys->SetHint(AutomaattivirkistysHint);
    chkAutomaattivirkistys->SetBounds(0, 0, 170, 40);
    chkAutomaattivirkistys->SetChecked(true);
}
