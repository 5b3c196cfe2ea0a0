// Every published setter of the framed containers, buttons and lists: a new
// value is stored and the control paints again; the same value once more
// paints nothing. The paints are counted on the shown control itself, so a
// setter that forgets to repaint, or repaints on every call, shows here.
#include "components/framed/FcChkLst.h"
#include "components/framed/FcCmboBx.h"
#include "components/framed/FcGroupBox.h"
#include "components/framed/FcPanel.h"
#include "components/framed/FcStatusBar.h"
#include "components/framed/FcToolButton.h"
#include "components/framed/FcToolbar.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "tests/support/PaintCounter.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds the cases that a panel and any class derived from it share. As a template it takes the
// derived pointer itself, so the group box test below passes its own control and the setters are
// called through that type. Each lambda captures P by value, so the list is usable as long as the
// control lives.
template <class P>
std::vector<TSetterCase> PanelCases(P* p)
{
    // Each case is a name, a call that sets one property and a check that reads it back, so a
    // setter that paints but drops the value still fails. Booleans are checked in the sense they
    // were set: WordWrap and PaintClientArea are set false and checked negated, while ShowGrid and
    // Transparent are set true.
    return {
        {"AlignmentVertical", [p] { p->SetAlignmentVertical(avBottom); }, [p] { return p->AlignmentVertical() == avBottom; }},
        {"BorderInner", [p] { p->SetBorderInner(fsLowered); }, [p] { return p->BorderInner() == fsLowered; }},
        {"BorderOuter", [p] { p->SetBorderOuter(fsFlat); }, [p] { return p->BorderOuter() == fsFlat; }},
        {"BorderSides", [p] { p->SetBorderSides(SideBit(sdTop)); }, [p] { return p->BorderSides() == SideBit(sdTop); }},
        {"BorderColor", [p] { p->SetBorderColor(clRed); }, [p] { return p->BorderColor() == clRed; }},
        {"BorderHighlight", [p] { p->SetBorderHighlight(clYellow); }, [p] { return p->BorderHighlight() == clYellow; }},
        {"BorderShadow", [p] { p->SetBorderShadow(clNavy); }, [p] { return p->BorderShadow() == clNavy; }},
        {"FlatColor", [p] { p->SetFlatColor(clGreen); }, [p] { return p->FlatColor() == clGreen; }},
        {"FlatColorAdjustment", [p] { p->SetFlatColorAdjustment(-20); }, [p] { return p->FlatColorAdjustment() == -20; }},
        {"VisualStyle", [p] { p->SetVisualStyle(vsGradient); }, [p] { return p->VisualStyle() == vsGradient; }},
        {"GradientColorStyle", [p] { p->SetGradientColorStyle(gcsCustom); }, [p] { return p->GradientColorStyle() == gcsCustom; }},
        {"GradientColorStart", [p] { p->SetGradientColorStart(clAqua); }, [p] { return p->GradientColorStart() == clAqua; }},
        {"GradientColorStop", [p] { p->SetGradientColorStop(clTeal); }, [p] { return p->GradientColorStop() == clTeal; }},
        {"GradientDirection", [p] { p->SetGradientDirection(gdVerticalEnd); }, [p] { return p->GradientDirection() == gdVerticalEnd; }},
        {"GridColor", [p] { p->SetGridColor(clMaroon); }, [p] { return p->GridColor() == clMaroon; }},
        {"GridStyle", [p] { p->SetGridStyle(gsSolidLines); }, [p] { return p->GridStyle() == gsSolidLines; }},
        {"GridXSize", [p] { p->SetGridXSize(5); }, [p] { return p->GridXSize() == 5; }},
        {"GridYSize", [p] { p->SetGridYSize(6); }, [p] { return p->GridYSize() == 6; }},
        {"ShowGrid", [p] { p->SetShowGrid(true); }, [p] { return p->ShowGrid(); }},
        {"TextMargin", [p] { p->SetTextMargin(3); }, [p] { return p->TextMargin() == 3; }},
        {"TextMarginVertical", [p] { p->SetTextMarginVertical(2); }, [p] { return p->TextMarginVertical() == 2; }},
        {"WordWrap", [p] { p->SetWordWrap(false); }, [p] { return !p->WordWrap(); }},
        {"PaintClientArea", [p] { p->SetPaintClientArea(false); }, [p] { return !p->PaintClientArea(); }},
        {"Transparent", [p] { p->SetTransparent(true); }, [p] { return p->Transparent(); }},
    };
}

}  // namespace

TEST(SetterRepaintTest, Panel)
{
    // f holds a form (f.form, used below by the check list) and the control on it (f.control);
    // that same pointer is both the control whose paints are counted and the one every case acts
    // on.
    TShownControl<TFcPanel> f;
    ExpectSetterRepaints(f.control, PanelCases(f.control));
}

TEST(SetterRepaintTest, GroupBox)
{
    TShownControl<TFcCustomGroupBox> f;
    TFcCustomGroupBox* g = f.control;
    // The caption is set before ExpectSetterRepaints is called, so setting it is not one of the
    // counted cases.
    g->SetCaption(QStringLiteral("Tila"));
    // One bold font is built here and captured by value in both lambdas of the CaptionFont case;
    // CaptionFont() is read through a pointer, so the check compares only the style, fsBold, and
    // not the font object.
    TFont bold;
    bold.SetStyle(fsBold);
    // Starts from the panel cases, instantiated for TFcCustomGroupBox*, and appends the four
    // group-box settings, so one call covers the inherited and the own setters; the GroupStyle
    // check reads what SetGroupBoxStyle stored.
    std::vector<TSetterCase> cases = PanelCases(g);
    cases.insert(cases.end(), {
        {"GroupStyle", [g] { g->SetGroupBoxStyle(gsBanner); }, [g] { return g->GroupStyle() == gsBanner; }},
        {"BannerHeight", [g] { g->SetBannerHeight(30); }, [g] { return g->BannerHeight() == 30; }},
        {"ShowCheckBox", [g] { g->SetShowCheckBox(true); }, [g] { return g->ShowCheckBox(); }},
        {"CaptionFont", [g, bold] { g->SetCaptionFont(bold); }, [g, bold] { return g->CaptionFont()->Style() == bold.Style(); }},
    });
    ExpectSetterRepaints(g, cases);
}

TEST(SetterRepaintTest, StatusBar)
{
    TShownControl<TFcStatusBar> f;
    TFcStatusBar* s = f.control;
    // The BorderOuter check also asks that AutoStyle reads false afterwards, so a border set by
    // hand must turn the automatic style off as well as store fsFlat.
    ExpectSetterRepaints(s, {
        {"ShowSizeGrip", [s] { s->SetShowSizeGrip(false); }, [s] { return !s->ShowSizeGrip(); }},
        {"SimpleCaption", [s] { s->SetSimpleCaption(QStringLiteral("Valmis")); }, [s] { return s->SimpleCaption() == QStringLiteral("Valmis"); }},
        {"SimpleFrameStyle", [s] { s->SetSimpleFrameStyle(fsLowered); }, [s] { return s->SimpleFrameStyle() == fsLowered; }},
        {"SimpleStatus", [s] { s->SetSimpleStatus(true); }, [s] { return s->SimpleStatus(); }},
        {"BorderOuter", [s] { s->SetBorderOuter(fsFlat); }, [s] { return s->BorderOuter() == fsFlat && !s->AutoStyle(); }},
    });
}

TEST(SetterRepaintTest, ToolButton)
{
    TShownControl<TFcToolButton> f;
    TFcToolButton* b = f.control;
    b->SetCaption(QStringLiteral("Hae"));
    // The four image indexes get distinct values, 2 to 5, so a setter that writes into another
    // index's field fails its check: had SetDownIndex stored into ImageIndex, DownIndex() would
    // not read 3.
    ExpectSetterRepaints(b, {
        {"Alignment", [b] { b->SetAlignment(taLeftJustify); }, [b] { return b->Alignment() == taLeftJustify; }},
        {"Flat", [b] { b->SetFlat(false); }, [b] { return !b->Flat(); }},
        {"ImageIndex", [b] { b->SetImageIndex(2); }, [b] { return b->ImageIndex() == 2; }},
        {"DownIndex", [b] { b->SetDownIndex(3); }, [b] { return b->DownIndex() == 3; }},
        {"DisabledIndex", [b] { b->SetDisabledIndex(4); }, [b] { return b->DisabledIndex() == 4; }},
        {"HotIndex", [b] { b->SetHotIndex(5); }, [b] { return b->HotIndex() == 5; }},
        {"Layout", [b] { b->SetLayout(blGlyphTop); }, [b] { return b->Layout() == blGlyphTop; }},
        {"ShowCaption", [b] { b->SetShowCaption(true); }, [b] { return b->ShowCaption(); }},
        {"Spacing", [b] { b->SetSpacing(8); }, [b] { return b->Spacing() == 8; }},
        {"Transparent", [b] { b->SetTransparent(false); }, [b] { return !b->Transparent(); }},
        {"VisualStyle", [b] { b->SetVisualStyle(vsGradient); }, [b] { return b->VisualStyle() == vsGradient; }},
        {"GradientColorStyle", [b] { b->SetGradientColorStyle(gcsCustom); }, [b] { return b->GradientColorStyle() == gcsCustom; }},
        {"SelectionColorStart", [b] { b->SetSelectionColorStart(clRed); }, [b] { return b->SelectionColorStart() == clRed; }},
        {"ToolStyle", [b] { b->SetToolStyle(tsDropDown); }, [b] { return b->ToolStyle() == tsDropDown; }},
    });
}

TEST(SetterRepaintTest, OverflowButtonFrameColour)
{
    // Built by hand instead of with the shown-control fixture, because the overflow button needs a
    // toolbar as its parent; the unique_ptr frees the form when the test ends.
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    auto* bar = new TFcToolbar(form.get());
    bar->SetParent(form.get());
    auto* button = new TFcToolbarPopupButton(bar);
    button->SetParent(bar);
    // Places the 14 by 22 button at x 300, inside the form's 400 by 300 bounds.
    button->SetBounds(300, 2, 14, 22);
    // AfterConstruction, Show and processEvents run in this order so the form is complete and
    // shown, and the paint events of showing it are handled before the frame-colour case runs.
    form->AfterConstruction();
    form->Show();
    QApplication::processEvents();
    ExpectSetterRepaints(button, {
        {"FrameColor", [button] { button->SetFrameColor(clRed); }, [button] { return button->FrameColor() == clRed; }},
    });
}

TEST(SetterRepaintTest, ComboBoxColours)
{
    TShownControl<TFcComboBox> f;
    TFcComboBox* c = f.control;
    c->SetBounds(10, 10, 150, 24);
    // a state colour shows only in its own state: read-only (the combo has
    // the focus, so the read-only colour is asked for then too), disabled
    c->ReadOnlyColorOnFocus = true;
    // ReadOnly is listed before ReadOnlyColor and Enabled before DisabledColor, so each colour is
    // set while its state is on. The ReadOnlyColor check also asks that Color() reads clAqua, so
    // the read-only colour must become the colour the combo shows at once.
    ExpectSetterRepaints(c, {
        {"ReadOnly", [c] { c->SetReadOnly(true); }, [c] { return c->ReadOnly(); }},
        {"ReadOnlyColor", [c] { c->SetReadOnlyColor(clAqua); }, [c] { return c->ReadOnlyColor() == clAqua && c->Color() == clAqua; }},
        {"Enabled", [c] { c->SetEnabled(false); }, [c] { return !c->Enabled(); }},
        {"DisabledColor", [c] { c->SetDisabledColor(clRed); }, [c] { return c->DisabledColor() == clRed; }},
    });
}

TEST(SetterRepaintTest, CheckList)
{
    TShownControl<TFcCheckList> f;
    TFcCheckList* l = f.control;
    // Two items, so the per-item cases can use index 1 for the check state and index 0 for the
    // rest, both inside the list.
    l->SetItems({QStringLiteral("Lähtö"), QStringLiteral("Maali")});
    auto* images = new TImageList(f.form.get());  // item images show only with an image list
    images->SetSize(16, 16);
    l->SetImages(images);
    // Item 0 gets image index 3 and disabled index 4; the two values differ, so a setter writing
    // into the other field fails its check.
    ExpectSetterRepaints(l, {
        {"ItemState", [l] { l->SetItemState(1, cbChecked); }, [l] { return l->GetItemState(1) == cbChecked; }},
        {"ItemEnabled", [l] { l->SetItemEnabled(0, false); }, [l] { return !l->GetItemEnabled(0); }},
        {"ItemImageIndex", [l] { l->SetItemImageIndex(0, 3); }, [l] { return l->GetItemImageIndex(0) == 3; }},
        {"ItemDisabledIndex", [l] { l->SetItemDisabledIndex(0, 4); }, [l] { return l->GetItemDisabledIndex(0) == 4; }},
        {"UseCustomGlyphs", [l] { l->SetUseCustomGlyphs(true); }, [l] { return l->UseCustomGlyphs(); }},
        {"AllowGrayed", [l] { l->SetAllowGrayed(true); }, [l] { return l->AllowGrayed(); }},
        {"HighlightColor", [l] { l->SetHighlightColor(clRed); }, [l] { return l->HighlightColor() == clRed; }},
        {"ItemFillColor", [l] { l->SetItemFillColor(clYellow); }, [l] { return l->ItemFillColor() == clYellow; }},
        {"ItemFocusColor", [l] { l->SetItemFocusColor(clAqua); }, [l] { return l->ItemFocusColor() == clAqua; }},
        {"ItemFrameColor", [l] { l->SetItemFrameColor(clNavy); }, [l] { return l->ItemFrameColor() == clNavy; }},
        {"TransparentColor", [l] { l->SetTransparentColor(clFuchsia); }, [l] { return l->TransparentColor() == clFuchsia; }},
        {"WinMaskColor", [l] { l->SetWinMaskColor(clMaroon); }, [l] { return l->WinMaskColor() == clMaroon; }},
    });
}
