// Opens windows with the framed controls in their visual styles and states
// and writes one PNG per window into the folder given as the first argument
// (default "gallery_framed"). Run it under Xvfb to look at them.
#include "components/framed/FcButton.h"
#include "components/framed/FcCalculator.h"
#include "components/framed/FcCustomizeToolbar.h"
#include "components/framed/FcPanelDockManager.h"
#include "components/framed/FcToolbarPopup.h"
#include "platform/ui/PopupHost.h"
#include "components/framed/FcChkLst.h"
#include "components/framed/FcCmboBx.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcNumericEdit.h"
#include "components/framed/FcGroupBox.h"
#include "components/framed/FcLabel.h"
#include "components/framed/FcPanel.h"
#include "components/framed/FcRadChk.h"
#include "components/framed/FcRadGrp.h"
#include "components/framed/FcStatus.h"
#include "components/framed/FcStatusBar.h"
#include "components/framed/FcToolButton.h"
#include "components/framed/FcToolbarButton.h"
#include "components/framed/FcToolbar.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QWidget>

namespace {

// Creates a control of type T owned by the form f, so the form's lifetime governs it. It gives the
// control parent as its visual parent, which may be a panel, bar or group box and not only the
// form, and places it at x, y with width w and height h. The caption is set only when one is
// passed: the default QString() is null, while an empty literal would still set an empty caption.
template <class T>
T* Place(TForm* f, TWinControl* parent, int x, int y, int w, int h, const QString& caption = QString())
{
    auto* c = new T(f);
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    if (!caption.isNull())
        c->SetCaption(caption);
    return c;
}

// Each window is owned by the global Application and placed at 40, 40 with width W and height H.
TForm* NewForm(const QString& Caption, int W, int H)
{
    // built while loading, as the program's windows are; Save finishes it
    auto* f = new TForm(Application);
    f->SetCaption(Caption);
    f->SetBounds(40, 40, W, H);
    return f;
}

void Save(TForm* F, const QString& Out, const QString& Name)
{
    // Show comes first, then five rounds of ProcessMessages let queued layout and paint work run
    // before the window is painted into the bitmap, which is written as Out/Name.png.
    F->Show();
    for (int i = 0; i < 5; ++i)
        Application->ProcessMessages();
    TBitmap shot;
    F->PaintTo(&shot);
    shot.SaveToFile(Out + QLatin1Char('/') + Name + QStringLiteral(".png"));
}

// Status bars: the main window's (three panes and the clock), a classic bar
// with framed panes, a gradient bar and a bar in simple mode.
void StatusSheet(const QString& Out)
{
    TForm* f = NewForm(QStringLiteral("Tilarivit"), 640, 260);
    // One look per bar, picked by the loop counter: bar 0 XP, bar 1 classic, bar 2 gradient.
    const TFcVisualStyle looks[3] = {vsWinXP, vsClassic, vsGradient};
    TFcStatusPane* blinker = nullptr;
    for (int i = 0; i < 3; ++i) {
        // Each bar sits in its own borderless 640 x 56 panel at y 0, 60 and 120, so the three bars
        // and the simple bar at y 180 stack without overlapping.
        auto* panel = Place<TFcPanel>(f, f, 0, i * 60, 640, 56);
        panel->SetBorderOuter(fsNone);
        auto* bar = new TFcStatusBar(f);
        bar->SetParent(panel);
        bar->SetVisualStyle(looks[i]);
        bar->SetAutoStyle(false);
        bar->SetBorderWidth(2);
        bar->SetHeight(26);
        // The panes are laid edge to edge: 2 + 220 = 222, 222 + 150 = 372, 372 + 90 = 462, and the
        // clock ends at 462 + 176 = 638, inside the 640-wide bar.
        auto* web = Place<TFcStatusPane>(f, bar, 2, 2, 220, 22, QStringLiteral("Ei yhteyttä Web -tulospalveluun."));
        web->Font()->SetColor(clRed);
        web->Font()->SetStyle(fsBold);
        auto* client = Place<TFcStatusPane>(f, bar, 222, 2, 150, 22, QStringLiteral("Rastiklubi ry"));
        auto* version = Place<TFcStatusPane>(f, bar, 372, 2, 90, 22, QStringLiteral("v 2.4.1"));
        version->SetAlignment(taCenter);
        auto* clock = Place<TFcClockStatus>(f, bar, 462, 2, 176, 22);
        clock->SetAlignment(taRightJustify);
        // The clock gets its time through OnGetDateTime, so a fixed moment makes every run draw
        // the same text and the images can be compared between runs.
        clock->OnGetDateTime = [](TComponent*, TDateTime& t) { t = EncodeDateTime(2026, 6, 13, 18, 42, 7, 0); };
        // Only the classic bar (i == 1) gets framed panes, a filled web pane and the blinking
        // version pane, so blinker is assigned exactly once and is non-null after the loop.
        if (i == 1) {
            client->SetFrameStyle(fsLowered);
            version->SetFrameStyle(fsGroove);
            web->SetTransparent(false);
            web->SetFillColor(clInfoBk);
            blinker = version;
        }
    }
    auto* simple = Place<TFcPanel>(f, f, 0, 180, 640, 40);
    simple->SetBorderOuter(fsNone);
    auto* bar = new TFcStatusBar(f);
    bar->SetParent(simple);
    bar->SetVisualStyle(vsClassic);
    // This bar gets no panes; in simple mode it shows only SimpleCaption.
    bar->SetSimpleStatus(true);
    bar->SetSimpleCaption(QStringLiteral("Luetaan korttia 123456 …"));
    // AfterConstruction ends the loading phase for the whole form; the poll and blink steps below
    // come after it.
    f->AfterConstruction();
    // PollingControls is checked for null, then one poll tick is fired by hand so polled controls
    // update once before the first shot.
    if (PollingControls)
        PollingControls->TimerFired();
    // Blinking starts only after construction. Each of the two forced timer ticks moves the blink
    // state on, and each shot is named from BlinkState after its tick, so a file's name matches
    // the phase drawn in it.
    blinker->SetBlinkColor(clRed);
    blinker->SetBlinking(true);
    for (int phase = 0; phase < 2; ++phase) {
        BlinkingControls->TimerFired();
        Save(f, Out, BlinkingControls->BlinkState() == bsOn ? QStringLiteral("status_blink_on")
                                                            : QStringLiteral("status_blink_off"));
    }
}

// Panels: frame styles, the border band, rounded frames, gradients with a dot grid.
void PanelSheet(const QString& Out)
{
    TForm* f = NewForm(QStringLiteral("Paneelit"), 660, 420);
    // styles and names are parallel arrays: names[i] labels the panel drawn with styles[i].
    const TFrameStyleEx styles[] = {fsRaised, fsLowered, fsGroove, fsBump, fsFlat, fsFlatBold, fsButtonUp,
                                    fsButtonDown, fsStatus, fsPopup, fsFlatRounded, fsNone};
    const char* names[] = {"Raised", "Lowered", "Groove", "Bump", "Flat", "FlatBold", "ButtonUp", "ButtonDown",
                           "Status", "Popup", "FlatRounded", "None + band"};
    for (int i = 0; i < 12; ++i) {
        // Six panels per row, 106 apart, with rows 60 apart: i = 7 gives x = 10 + 1 * 106 = 116
        // and y = 10 + 1 * 60 = 70.
        auto* p = Place<TFcPanel>(f, f, 10 + (i % 6) * 106, 10 + (i / 6) * 60, 96, 50, QString::fromLatin1(names[i]));
        p->SetBorderOuter(styles[i]);
        // Only the last panel, which has no outer frame, gets the 3-wide green border band, so the
        // band is seen on its own.
        if (i == 11) {
            p->SetBorderWidth(3);
            p->SetBorderColor(clGreen);
        }
        if (i == 10)
            p->SetColor(clWhite);
    }
    // Ten gradient directions, one per panel, in two rows of five at y 140 and 220.
    const FcCommon::TGradientDirection dirs[] = {gdHorizontalEnd, gdVerticalEnd, gdHorizontalCenter, gdVerticalCenter,
                                         gdDiagonalUp, gdDiagonalDown, gdHorizontalBox, gdVerticalBox, gdSquareBox,
                                         gdBigSquareBox};
    for (int i = 0; i < 10; ++i) {
        auto* p = Place<TFcPanel>(f, f, 10 + (i % 5) * 128, 140 + (i / 5) * 80, 118, 70, QStringLiteral("Liukuväri"));
        p->SetVisualStyle(vsGradient);
        p->SetGradientDirection(dirs[i]);
        p->SetBorderOuter(fsFlat);
        p->SetFlatColor(clNavy);
        // The colour style cycles with i % 3: 0 takes the MSOffice colours, 1 a custom run from
        // white to RGB(255, 200, 120), and 2 keeps the panel's own colour style.
        if (i % 3 == 0) {
            p->SetGradientColorStyle(gcsMSOffice);
        } else if (i % 3 == 1) {
            p->SetGradientColorStyle(gcsCustom);
            p->SetGradientColorStart(clWhite);
            p->SetGradientColorStop(RGB(255, 200, 120));
        }
        // Only the first three panels show the dot grid, one for each of the grid styles
        // TFcGridStyle(0), (1) and (2); the later panels set a style that is not shown.
        p->SetShowGrid(i < 3);
        p->SetGridStyle(TFcGridStyle(i % 3));
    }
    // The bottom row at y 310 holds a disabled panel and a long caption laid out from the top left
    // with a text margin of 6.
    auto* disabled = Place<TFcPanel>(f, f, 10, 310, 200, 50, QStringLiteral("Ei käytössä"));
    disabled->SetEnabled(false);
    auto* wrap = Place<TFcPanel>(f, f, 220, 310, 200, 50,
                                 QStringLiteral("Pitkä otsikko joka rivittyy kahdelle riville paneelissa"));
    wrap->SetAlignmentVertical(avTop);
    wrap->SetAlignment(taLeftJustify);
    wrap->SetTextMargin(6);
    f->AfterConstruction();
    Save(f, Out, QStringLiteral("panels"));
}

// Group boxes in the six styles.
void AddGroupBoxStyles(TForm* f)
{
    // styles and names are parallel. Boxes go three to a row at x 10, 240 and 470 and y 10 or 90,
    // so i = 4 (Banner) lands at 240, 90.
    const TFcGroupBoxStyle styles[] = {gsStandard, gsCustom, gsTopLine, gsFlat, gsBanner, gsUnderline};
    const char* names[] = {"Standard", "Custom", "TopLine", "Flat", "Banner", "Underline"};
    for (int i = 0; i < 6; ++i) {
        auto* g = Place<TFcCustomGroupBox>(f, f, 10 + (i % 3) * 230, 10 + (i / 3) * 80, 220, 70,
                                           QString::fromLatin1(names[i]));
        g->SetGroupStyle(styles[i]);
        // Only the standard box uses the XP look; the other five are drawn classic.
        g->SetVisualStyle(i == 0 ? vsWinXP : vsClassic);
        if (i == 1)
            g->SetBorderOuter(fsFlatRounded);
        if (i == 2)
            g->CaptionFont()->SetStyle(fsBold);
        // The Flat box gets a caption check box and a child check box parented to the group box
        // itself, so the child is placed inside the box at 10, 30.
        if (i == 3) {
            g->SetShowCheckBox(true);
            Place<TFcCheckBox>(f, g, 10, 30, 150, 17, QStringLiteral("Lapsi"));
        }
    }
}

// Radio groups: a real choice, a read-only one and the container use.
void AddRadioGroups(TForm* f, TFcRadioGroup*& status, TFcRadioGroup*& sex)
{
    // Both groups go back through reference parameters because ChoiceSheet chooses their items
    // only after AfterConstruction.
    status = Place<TFcRadioGroup>(f, f, 10, 180, 440, 70, QStringLiteral("Tila"));
    status->SetItems({QStringLiteral("OK"), QStringLiteral("Keskeytti"), QStringLiteral("Hylätty"),
                      QStringLiteral("Leimausvirhe"), QStringLiteral("Ei lähtenyt")});
    // Five items in four columns need two rows.
    status->SetColumns(4);
    status->SetGroupStyle(gsTopLine);
    status->CaptionFont()->SetStyle(fsBold);
    sex = Place<TFcRadioGroup>(f, f, 460, 180, 220, 70, QStringLiteral("Sukupuoli (vain luku)"));
    sex->SetItems({QStringLiteral("Mies"), QStringLiteral("Nainen")});
    sex->SetColumns(2);
    sex->SetReadOnly(true);
    sex->SetItemHotTrack(true);
    // This group has no items of its own: it is a transparent, top-lined container whose two check
    // boxes are ordinary children at x 8 and 168.
    auto* container = Place<TFcRadioGroup>(f, f, 10, 260, 330, 60, QStringLiteral("Maksu"));
    container->SetGroupStyle(gsTopLine);
    container->SetTransparent(true);
    container->CaptionFont()->SetStyle(fsBold);
    Place<TFcCheckBox>(f, container, 8, 24, 150, 17, QStringLiteral("Tulosta kuitti"));
    Place<TFcCheckBox>(f, container, 168, 24, 150, 17, QStringLiteral("Ei korttia"));
}

// check boxes: themed, hot-track and classic rows; states across
void AddCheckBoxRows(TForm* f)
{
    const char* looks[] = {"Teema", "Korostus", "Klassinen"};
    // Rows sit at y 340, 366 and 392: row 0 is theme-aware, row 1 hot-tracked, and row 2 neither.
    for (int row = 0; row < 3; ++row) {
        const int y = 340 + row * 26;
        auto* l = Place<TLabel>(f, f, 10, y + 2, 70, 17, QString::fromLatin1(looks[row]));
        (void)l;
        for (int col = 0; col < 6; ++col) {
            // Columns at x = 80 + col * 100: col 0 plain, 1 checked, 2 grayed, 3 disabled and
            // checked, 4 read-only and checked, 5 under the mouse.
            auto* c = Place<TFcCheckBox>(f, f, 80 + col * 100, y, 95, 17, QStringLiteral("Valinta %1").arg(col + 1));
            c->SetThemeAware(row == 0);
            c->SetHotTrack(row == 1);
            c->SetAutoSize(false);
            switch (col) {
            case 1: c->SetChecked(true); break;
            // AllowGrayed is switched on before the grayed state is set, so cbGrayed is a state
            // this box allows.
            case 2: c->SetAllowGrayed(true); c->SetState(cbGrayed); break;
            case 3: c->SetEnabled(false); c->SetChecked(true); break;
            case 4: c->SetReadOnly(true); c->SetChecked(true); break;
            // MouseEnter is called directly, with no real pointer, to put the box in its hot state
            // for the picture.
            case 5: static_cast<TControl*>(c)->MouseEnter(); break;
            default: break;
            }
        }
    }
}

// radio buttons: the same three rows
void AddRadioButtonRows(TForm* f)
{
    for (int row = 0; row < 3; ++row) {
        // Each row of five buttons has its own borderless holder panel at y 420, 450 or 480 as
        // parent, so a row's buttons are siblings only of one another and each row shows its own
        // checked button.
        auto* holder = Place<TFcPanel>(f, f, 80, 420 + row * 30, 600, 26);
        holder->SetBorderOuter(fsNone);
        for (int col = 0; col < 5; ++col) {
            auto* r = Place<TFcRadioButton>(f, holder, col * 110, 4, 105, 17, QStringLiteral("Vaihtoehto %1").arg(col + 1));
            r->SetThemeAware(row == 0);
            r->SetHotTrack(row == 1);
            r->SetAutoSize(false);
            // col 1 is checked, col 2 disabled and col 3 made hot by a direct MouseEnter; cols 0
            // and 4 stay plain.
            if (col == 1)
                r->SetChecked(true);
            if (col == 2)
                r->SetEnabled(false);
            if (col == 3)
                static_cast<TControl*>(r)->MouseEnter();
        }
    }
}

// Group boxes in the six styles, radio groups (a real choice and the
// container use), check boxes and radio buttons in their states.
void ChoiceSheet(const QString& Out)
{
    TForm* f = NewForm(QStringLiteral("Valinnat"), 700, 570);
    AddGroupBoxStyles(f);
    TFcRadioGroup* status = nullptr;
    TFcRadioGroup* sex = nullptr;
    AddRadioGroups(f, status, sex);
    AddCheckBoxRows(f);
    AddRadioButtonRows(f);
    // a form scaled to twice the size: the themed glyphs grow with it
    auto* bigCheck = Place<TFcCheckBox>(f, f, 40, 256, 95, 17, QStringLiteral("Iso"));
    bigCheck->SetChecked(true);
    auto* bigRadio = Place<TFcRadioButton>(f, f, 160, 256, 95, 17, QStringLiteral("Iso"));
    bigRadio->SetChecked(true);
    f->AfterConstruction();
    // ScaleBy(2, 1) multiplies each box's size by 2 / 1, doubling it, and is applied after
    // construction to the two boxes alone.
    bigCheck->ScaleBy(2, 1);
    bigRadio->ScaleBy(2, 1);
    // The items are chosen after construction: index 3 of the status group is Leimausvirhe and
    // index 1 of the read-only group is Nainen.
    status->SetItemIndex(3);
    sex->SetItemIndex(1);
    Save(f, Out, QStringLiteral("choices"));
}

// A 24 x 24 picture on a fuchsia (transparent) ground: a coloured disc or square.
TBitmap SquareOrDisc(TColor Tint, bool Disc)
{
    // Fuchsia fills the whole 24 x 24 picture first, so everything outside the figure has the
    // colour ToolbarImages later uses as its mask.
    TBitmap pic(24, 24);
    pic.Canvas()->Brush()->SetColor(clFuchsia);
    pic.Canvas()->FillRect(Rect(0, 0, 24, 24));
    pic.Canvas()->Brush()->SetColor(Tint);
    pic.Canvas()->Pen()->SetColor(clBlack);
    // The brush gives the fill and the black pen the outline: the disc spans 2..22 and the square
    // 3..21, leaving a fuchsia margin around each.
    if (Disc)
        pic.Canvas()->Ellipse(2, 2, 22, 22);
    else
        pic.Canvas()->Rectangle(3, 3, 21, 21);
    return pic;
}

// 24 x 24 pictures: coloured discs and squares
TImageList* ToolbarImages(TForm* f)
{
    // The list is owned by the form, and its size is set to 24 x 24 before any picture is added,
    // matching SquareOrDisc.
    auto* images = new TImageList(f);
    images->SetSize(24, 24);
    const TColor tints[] = {clGreen, clNavy, clMaroon, clTeal, clOlive, clPurple};
    for (int i = 0; i < 6; ++i) {
        // i % 2 is non-zero for odd i, so images 0, 2 and 4 are squares and images 1, 3 and 5 are
        // discs.
        TBitmap pic = SquareOrDisc(tints[i], i % 2);
        // AddMasked takes fuchsia as the mask colour, so the corners around each figure draw as
        // transparent.
        images->AddMasked(&pic, clFuchsia);
    }
    return images;
}

// The buttons of the tool bar in look i: spacers, a hot, a disabled, a
// down and a drop-down button among them.
void AddToolbarButtons(TForm* f, TFcToolbar* bar, int i, TPopupMenu* menu)
{
    // Entries 3 and 6 are empty and become grooved spacers, so each bar holds seven buttons in
    // three groups.
    const char* names[] = {"Uusi", "Muokkaa", "Poista", "", "Lue", "Tulosta", "", "Lähetä", "Asetukset"};
    for (int b = 0; b < 9; ++b) {
        if (b == 3 || b == 6) {
            auto* s = Place<TFcSpacer>(f, bar, 0, 0, 10, 40);
            s->SetGrooved(true);
            continue;
        }
        auto* btn = Place<TFcToolButton>(f, bar, 0, 0, 64, 46, QString::fromUtf8(names[b]));
        // Image indexes wrap at six: b = 7 uses image 1 and b = 8 uses image 2.
        btn->SetImageIndex(b % 6);
        btn->SetUseToolbarVisualStyle(true);
        // Bar 2 also forces its buttons into the classic look, and only bar 1 keeps flat buttons;
        // the others are raised.
        if (i == 2)
            btn->SetVisualStyle(vsClassic);
        if (i != 1)
            btn->SetFlat(false);
        if (b == 1)
            static_cast<TControl*>(btn)->MouseEnter();
        if (b == 2)
            btn->SetEnabled(false);
        // Lue is held down within group index 1.
        if (b == 4) {
            btn->SetGroupIndex(1);
            btn->SetDown(true);
        }
        // The last button, Asetukset, opens the shared menu as a drop-down and also gets an empty
        // OnClick handler.
        if (b == 8) {
            btn->SetDropDownMenu(menu);
            btn->OnClick = [](TComponent*) {};
            btn->SetToolStyle(tsDropDown);
        }
    }
}

void AddToolbars(TForm* f, TImageList* images)
{
    // One empty popup menu owned by the form serves the drop-down button of all three bars.
    auto* menu = new TPopupMenu(f);
    const TFcVisualStyle looks3[] = {vsWinXP, vsGradient, vsClassic};
    const TFcGradientColorStyle colors[] = {gcsSystem, gcsMSOffice, gcsCustom};
    for (int i = 0; i < 3; ++i) {
        // Each bar sits in its own borderless holder at y 0, 70 or 140.
        auto* holder = Place<TFcPanel>(f, f, 0, i * 70, 640, 66);
        holder->SetBorderOuter(fsNone);
        auto* bar = new TFcToolbar(f);
        bar->SetParent(holder);
        // For i = 2 the look is vsGradient, not looks3[2], so bars 1 and 2 are both gradient and
        // differ only in colour style (MSOffice against the custom white to pale blue run), while
        // bar 0 uses the XP look with the system colours.
        bar->SetVisualStyle(i == 2 ? vsGradient : looks3[i]);
        bar->SetGradientColorStyle(colors[i]);
        bar->SetGradientColorStart(clWhite);
        bar->SetGradientColorStop(RGB(200, 220, 255));
        bar->SetImages(images);
        bar->SetTextOptions(ttoShowTextLabels);
        bar->SetRowHeight(50);
        bar->SetButtonWidth(64);
        bar->SetButtonHeight(46);
        // Bars 0 and 1 wrap their controls; bar 2 does not.
        bar->SetWrapControls(i != 2);
        AddToolbarButtons(f, bar, i, menu);
    }
}

// push buttons in the three looks; the last column is held down later
void AddPushButtons(TForm* f, std::vector<TFcButton*>& pressed)
{
    const char* looks[] = {"Teema", "Korostus", "Klassinen"};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 6; ++col) {
            // Rows sit at y 220, 254 and 288, and each caption joins the look and the column
            // number, e.g. row 1, col 1 gives "Korostus 2".
            auto* b = Place<TFcButton>(f, f, 10 + col * 110, 220 + row * 34, 100, 28,
                                       QStringLiteral("%1 %2").arg(QString::fromLatin1(looks[row])).arg(col + 1));
            b->SetThemeAware(row == 0);
            b->SetHotTrack(row == 1);
            // col 0 stays plain, col 1 is default, col 2 disabled, col 3 hot, col 4 down and col 5
            // pressed later.
            if (col == 1)
                b->SetDefault(true);
            if (col == 2)
                b->SetEnabled(false);
            if (col == 3)
                static_cast<TControl*>(b)->MouseEnter();
            if (col == 4) {  // each look held down in a group of its own
                b->SetGroupIndex(row + 1);
                b->SetDown(true);
            }
            // The sixth column is only collected here; its mouse press comes in ToolbarSheet,
            // after AfterConstruction.
            if (col == 5)
                pressed.push_back(b);
        }
    }
}

// Tool bars in the gradient look with spacers, and push buttons in the three looks.
void ToolbarSheet(const QString& Out)
{
    TForm* f = NewForm(QStringLiteral("Työkalurivit"), 700, 330);
    std::vector<TFcButton*> pressed;
    // The image list is owned by the form and shared by all three bars.
    AddToolbars(f, ToolbarImages(f));
    AddPushButtons(f, pressed);
    f->AfterConstruction();
    // Only MouseDown is sent, never a release, so these buttons are still pressed when Save paints
    // them.
    for (TFcButton* b : pressed)  // held down with the mouse
        static_cast<TControl*>(b)->MouseDown(mbLeft, ssLeft, 5, 5);
    Save(f, Out, QStringLiteral("toolbars"));
}

// Labels: the 3-D text styles, borders, a rotated and an arc label, the
// result board's message line, and a blinking label in both phases.
void LabelSheet(const QString& Out)
{
    TForm* f = NewForm(QStringLiteral("Nimikkeet"), 640, 360);
    f->SetColor(RGB(230, 236, 240));
    const TTextStyle styles[] = {FcCommon::tsNormal, tsRaised, tsRecessed, tsShadow};
    const char* names[] = {"Normaali", "Kohokuvio", "Upotettu", "Varjo"};
    for (int i = 0; i < 4; ++i) {
        // These labels are given zero size and keep their AutoSize setting; the labels below that
        // need a fixed box call SetAutoSize(false).
        auto* l = Place<TFcLabel>(f, f, 10 + i * 150, 10, 0, 0, QString::fromLatin1(names[i]));
        l->Font()->SetHeight(-20);
        l->Font()->SetStyle(fsBold);
        l->SetTextStyle(styles[i]);
    }
    auto* framed = Place<TFcLabel>(f, f, 10, 50, 0, 0, QStringLiteral("Kehystetty nimike"));
    // An outer raised frame and an inner lowered one with a 2-wide silver band between them, and a
    // text margin of 4.
    framed->SetBorderOuter(fsRaised);
    framed->SetBorderInner(fsLowered);
    framed->SetBorderWidth(2);
    framed->SetBorderColor(clSilver);
    framed->SetTextMargin(4);
    auto* rounded = Place<TFcLabel>(f, f, 200, 50, 0, 0, QStringLiteral("Pyöreä kehys"));
    rounded->SetBorderOuter(fsFlatRounded);
    rounded->SetTextMargin(4);
    rounded->SetColor(clWhite);
    rounded->SetTransparent(false);
    // With AutoSize off and word wrap on, the message stays in its 300 x 44 box, centred, in bold
    // red on white.
    auto* message = Place<TFcLabel>(f, f, 10, 90, 300, 44,
                                    QStringLiteral("Kortti 123456 luettu, tulos tallennettu tietokantaan."));
    message->SetAutoSize(false);
    message->SetWordWrap(true);
    message->SetAlignment(taCenter);
    message->SetTransparent(false);
    message->SetColor(clWhite);
    message->Font()->SetColor(clRed);
    message->Font()->SetStyle(fsBold);
    // The result line is white text with font height -22 on black, vertically centred by tlCenter
    // in a fixed 300 x 44 box.
    auto* board = Place<TFcLabel>(f, f, 330, 90, 300, 44, QStringLiteral("1.  Virtanen Matti  32:15"));
    board->SetAutoSize(false);
    board->SetTransparent(false);
    board->SetColor(clBlack);
    board->Font()->SetColor(clWhite);
    board->Font()->SetHeight(-22);
    board->SetLayout(tlCenter);
    // The rotated label has a 150 x 150 box with AutoSize off so the 45° text has room; the
    // vertical one below is 40 wide and 150 high for its 90° text.
    auto* rotated = Place<TFcLabel>(f, f, 10, 150, 150, 150, QStringLiteral("Kierretty 45°"));
    rotated->SetAutoSize(false);
    rotated->Font()->SetHeight(-16);
    rotated->SetAngle(45);
    rotated->SetBorderOuter(fsFlat);
    auto* vertical = Place<TFcLabel>(f, f, 170, 150, 40, 150, QStringLiteral("Pystyssä"));
    vertical->SetAutoSize(false);
    vertical->Font()->SetHeight(-16);
    vertical->SetAngle(90);
    vertical->SetBorderOuter(fsFlat);
    auto* arc = Place<TFcLabel>(f, f, 220, 150, 220, 180, QStringLiteral("Suunnistus kaarella"));
    arc->SetAutoSize(false);
    arc->Font()->SetHeight(-18);
    arc->Font()->SetStyle(fsBold);
    // roCurve lays the caption on an arc shaped by Angle 80 and the lower-centre centre point,
    // drawn in the shadow text style.
    arc->SetRotation(roCurve);
    arc->SetAngle(80);
    arc->SetCenterPoint(cpLowerCenter);
    arc->SetTextStyle(tsShadow);
    // The blink colour is set now, but blinking starts only after AfterConstruction.
    auto* blink = Place<TFcLabel>(f, f, 460, 160, 0, 0, QStringLiteral("Vilkkuva"));
    blink->Font()->SetHeight(-18);
    blink->SetBlinkColor(clRed);
    auto* disabled = Place<TFcLabel>(f, f, 460, 200, 0, 0, QStringLiteral("Ei käytössä"));
    disabled->SetEnabled(false);
    // The caption is condensed at its end to fit the 150 x 20 box.
    auto* condensed = Place<TFcLabel>(f, f, 460, 230, 150, 20, QStringLiteral("Hyvin pitkä teksti joka ei mahdu"));
    condensed->SetCondenseCaption(ccAtEnd);
    condensed->SetBorderOuter(fsLowered);
    f->AfterConstruction();
    // As on the status sheet, two forced ticks follow and each shot is named from the blink state
    // its tick left.
    blink->SetBlinking(true);
    for (int phase = 0; phase < 2; ++phase) {
        BlinkingControls->TimerFired();
        Save(f, Out, BlinkingControls->BlinkState() == bsOn ? QStringLiteral("labels_blink_on")
                                                            : QStringLiteral("labels_blink_off"));
    }
}

// Edits, numeric edits, combo boxes and the list family in their states.
void EditSheet(const QString& Out)
{
    TForm* f = NewForm(QStringLiteral("Kentät ja listat"), 660, 300);
    // Four rows, 30 apart from y 10: normal, focused, read-only and disabled, each with an edit, a
    // numeric edit and a combo box.
    const char* states[] = {"Normaali", "Kohdistettu", "Vain luku", "Ei käytössä"};
    for (int i = 0; i < 4; ++i) {
        Place<TLabel>(f, f, 10, 12 + i * 30, 90, 17, QString::fromUtf8(states[i]));
        auto* e = Place<TFcEdit>(f, f, 100, 10 + i * 30, 150, 21);
        e->SetText(QStringLiteral("Rastiklubi ry"));
        e->SetFocusColor(RGB(220, 235, 255));
        auto* n = Place<TFcNumericEdit>(f, f, 260, 10 + i * 30, 80, 21);
        // With integers-only off, 1234.5 keeps its fraction, and the 0.## format shows at most two
        // decimals, giving 1234.5.
        n->SetIntegersOnly(false);
        n->SetDisplayFormat(QStringLiteral("0.##"));
        n->SetValue(1234.5);
        auto* c = Place<TFcComboBox>(f, f, 350, 10 + i * 30, 120, 21);
        c->SetItems({QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("10")});
        c->AllowEdit = false;
        c->SetFocusColor(RGB(220, 235, 255));
        if (i == 2) {
            e->SetReadOnly(true);
            n->SetReadOnly(true);
            c->SetReadOnly(true);
        } else if (i == 3) {
            e->SetEnabled(false);
            n->SetEnabled(false);
            c->SetEnabled(false);
        }
        // Row 1 is put in the focused state by calling DoEnter on each control rather than by
        // moving keyboard focus.
        if (i == 1) {
            e->DoEnter();
            n->DoEnter();
            c->DoEnter();
        }
        // Every row picks item 1, "5", after its state is set, so the read-only and disabled boxes
        // also show a value.
        c->SetItemIndex(1);
    }
    // the edit's own frames, normal and hot
    const TFrameStyle frames[] = {fsFlat, fsFlatBold, fsLowered, fsGroove};
    // Second column at x 490: custom framing is chosen before the frame style and navy colour are
    // set and made visible; the fourth edit also hot-tracks in red and is entered so its hot frame
    // shows.
    for (int i = 0; i < 4; ++i) {
        auto* e = Place<TFcEdit>(f, f, 490, 10 + i * 30, 150, 21);
        e->SetText(QStringLiteral("Kehys %1").arg(i + 1));
        e->SetFramingPreference(fpCustomFraming);
        e->SetFrameStyle(frames[i]);
        e->SetFrameColor(clNavy);
        e->SetFrameVisible(true);
        if (i == 3) {
            e->SetFrameHotTrack(true);
            e->SetFrameHotColor(clRed);
            e->DoEnter();
        }
    }
    auto* list = Place<TFcListBox>(f, f, 10, 140, 200, 140);
    // The items beginning with // are the group headers that ShowGroups draws.
    list->SetItems({QStringLiteral("//Pojat"), QStringLiteral("H12 Rata A"), QStringLiteral("H14 Rata B"),
                    QStringLiteral("//Tytöt"), QStringLiteral("D12 Rata A"), QStringLiteral("D14 Rata C")});
    list->SetShowGroups(true);
    auto* tabbed = Place<TFcTabbedListBox>(f, f, 220, 140, 200, 140);
    // Tab characters split each item into cells; tsmAutomatic lets the list place its own stops.
    tabbed->SetItems({QStringLiteral("101\tVirtanen Matti\tH21"), QStringLiteral("7\tAho Aino\tD35"),
                      QStringLiteral("1234\tLahtinen Lauri\tH40")});
    tabbed->SetTabStopsMode(tsmAutomatic);
    auto* checks = Place<TFcCheckList>(f, f, 430, 140, 220, 140);
    checks->SetAllowGrayed(true);
    // The header counts as item 0, so SetItemState(4, ...) grays Tulosta, which needs the
    // AllowGrayed set just before; Poista is added with its last argument false.
    checks->AddEx(QStringLiteral("//Painikkeet"), false, true);
    checks->AddEx(QStringLiteral("Uusi"), true, true);
    checks->AddEx(QStringLiteral("Muokkaa"), false, true);
    checks->AddEx(QStringLiteral("Poista"), true, false);
    checks->AddEx(QStringLiteral("Tulosta"), false, true);
    checks->SetItemState(4, cbGrayed);
    f->AfterConstruction();
    // Selections come after construction: H14 Rata B, the Aho Aino row and Muokkaa.
    list->SetItemIndex(2);
    tabbed->SetItemIndex(1);
    checks->SetItemIndex(2);
    Save(f, Out, QStringLiteral("edits_lists"));
}

// Lists in the standard style with tabs and an owner-drawn indent set: the
// framed list looks as the plain list beside it (tabs at TabWidth, no
// indent), the tabbed list puts its cells at its own stops.
void StandardListsSheet(const QString& Out)
{
    TForm* f = NewForm(QStringLiteral("Tavalliset listat"), 560, 170);
    const QStringList items = {QStringLiteral("101\tVirtanen Matti\tH21"), QStringLiteral("7\tAho Aino\tD35"),
                               QStringLiteral("1234\tLahtinen Lauri\tH40")};
    auto* plain = Place<TListBox>(f, f, 10, 10, 170, 150);
    auto* framed = Place<TFcListBox>(f, f, 190, 10, 170, 150);
    auto* tabbed = Place<TFcTabbedListBox>(f, f, 370, 10, 180, 150);
    // TabWidth is a field of the common base, so all three lists are set through a TCustomListBox
    // pointer; only the framed and tabbed lists then get an owner-draw indent of 30.
    for (TCustomListBox* l : {static_cast<TCustomListBox*>(plain), static_cast<TCustomListBox*>(framed),
                              static_cast<TCustomListBox*>(tabbed)}) {
        l->SetItems(items);
        l->TabWidth = 24;
    }
    framed->SetOwnerDrawIndent(30);
    tabbed->SetOwnerDrawIndent(30);
    tabbed->SetTabStopsMode(tsmAutomatic);
    f->AfterConstruction();
    // Only the framed list has a selection: item 1, the Aho Aino row.
    framed->SetItemIndex(1);
    Save(f, Out, QStringLiteral("standard_lists"));
}

// Lists that draw their own items, disabled with an item chosen (top row) and
// the same enabled (bottom row): a list with group headers, a check list with
// a disabled item and a check list on a shadow-coloured background.
void DisabledListsSheet(const QString& Out)
{
    TForm* f = NewForm(QStringLiteral("Ei käytössä"), 560, 320);
    for (int row = 0; row < 2; ++row) {
        // Two rows 150 apart, at y 10 and 160, are built alike; only row 0 is disabled.
        const int top = 10 + row * 150;
        auto* list = Place<TFcListBox>(f, f, 10, top, 160, 140);
        list->SetItems({QStringLiteral("//Pojat"), QStringLiteral("H12 Rata A"), QStringLiteral("H14 Rata B"),
                        QStringLiteral("//Tytöt"), QStringLiteral("D12 Rata A")});
        list->SetShowGroups(true);
        auto* checks = Place<TFcCheckList>(f, f, 180, top, 180, 140);
        checks->AddEx(QStringLiteral("//Painikkeet"), false, true);
        checks->AddEx(QStringLiteral("Uusi"), true, true);
        checks->AddEx(QStringLiteral("Muokkaa"), false, true);
        checks->AddEx(QStringLiteral("Poista"), true, false);
        checks->AddEx(QStringLiteral("Tulosta"), false, true);
        auto* shadow = Place<TFcCheckList>(f, f, 370, top, 180, 140);
        shadow->AddEx(QStringLiteral("Lähtö"), true, true);
        shadow->AddEx(QStringLiteral("Maali"), false, true);
        shadow->AddEx(QStringLiteral("Väliajat"), true, true);
        // DisabledColor and Color are both the button-shadow colour, so this list's background is
        // the same in the disabled row and the enabled row.
        shadow->SetDisabledColor(clBtnShadow);
        shadow->SetColor(clBtnShadow);
        // Items are chosen before the row is disabled, so the top row shows disabled lists that
        // keep their selection.
        list->SetItemIndex(2);
        checks->SetItemIndex(2);
        shadow->SetItemIndex(1);
        if (row == 0)
            for (TWinControl* c : {static_cast<TWinControl*>(list), static_cast<TWinControl*>(checks),
                                   static_cast<TWinControl*>(shadow)})
                c->SetEnabled(false);
    }
    f->AfterConstruction();
    Save(f, Out, QStringLiteral("disabled_lists"));
}

// Combo boxes in their states: owner-drawn enabled and disabled, a drop-down
// list given the custom frame and a flat button (drawn by the system as one
// button all the same), a hot flat button under the custom framing, and a
// frame shown under the visual styles' framing (the style's border stays).
void ComboStatesSheet(const QString& Out)
{
    TForm* f = NewForm(QStringLiteral("Yhdistelmien tilat"), 420, 190);
    const char* rows[] = {"Piirretty", "Piirretty, ei käytössä", "Lista, oma kehys", "Kuuma litteä painike",
                          "Kehys teeman alla"};
    std::vector<TFcComboBox*> combos;
    for (int i = 0; i < 5; ++i) {
        Place<TLabel>(f, f, 10, 12 + i * 34, 170, 17, QString::fromUtf8(rows[i]));
        auto* c = Place<TFcComboBox>(f, f, 190, 10 + i * 34, 200, 24);
        // Style by row: 0 and 1 owner-drawn fixed, 2 drop-down list, 3 and 4 drop-down.
        c->SetStyle(i < 2 ? csOwnerDrawFixed : i == 2 ? csDropDownList : csDropDown);
        c->SetItems({QStringLiteral("H12 Rata A"), QStringLiteral("H14 Rata B")});
        c->SetItemIndex(0);
        c->Font()->SetColor(clNavy);
        // Row 4 alone uses the visual styles' framing and the rest the custom framing; the red
        // frame is visible from row 2 on, and only rows 2 and 3 have flat buttons.
        c->SetFramingPreference(i == 4 ? fpXPThemes : fpCustomFraming);
        c->SetFrameColor(clRed);
        c->SetFrameVisible(i >= 2);
        c->SetFlatButtons(i == 2 || i == 3);
        combos.push_back(c);
    }
    // Row 1 is disabled before construction ends.
    combos[1]->SetEnabled(false);
    f->AfterConstruction();
    // The window is shown and its messages are processed before MouseEnter, so row 3 turns hot on
    // a window already on screen; Save then shows it again and processes more messages before
    // painting.
    f->Show();
    Application->ProcessMessages();
    combos[3]->MouseEnter();
    Save(f, Out, QStringLiteral("combo_states"));
}

// An edit, a combo box and a list made on a window already open, as calling
// code makes them: each disabled before it is placed, then left disabled,
// enabled again, or given a colour of its own while disabled and enabled.
void ReenabledSheet(const QString& Out)
{
    TForm* f = NewForm(QStringLiteral("Taas käytössä"), 560, 330);
    // AfterConstruction runs before any control exists, so each control below is made on a form
    // whose loading has already ended.
    f->AfterConstruction();
    const char* rows[] = {"Ei käytössä", "Taas käytössä", "Oma väri"};
    for (int i = 0; i < 3; ++i) {
        const int top = 10 + i * 105;
        Place<TLabel>(f, f, 10, top + 2, 110, 17, QString::fromUtf8(rows[i]));
        auto* e = new TFcEdit(f);
        auto* c = new TFcComboBox(f);
        auto* l = new TFcListBox(f);
        // Each entry pairs a control with its rectangle; Width and Height come from the corners,
        // e.g. 120..270 gives 150 and top..top + 21 gives 21.
        const std::pair<TWinControl*, TRect> placed[] = {
            {e, TRect(120, top, 270, top + 21)}, {c, TRect(280, top, 400, top + 21)}, {l, TRect(410, top, 550, top + 95)}};
        for (const auto& [control, r] : placed) {
            // For each control the order is: disabled, given a pale yellow on row 2, then parented
            // and placed, so it is disabled before it has a parent.
            control->SetEnabled(false);
            if (i == 2)
                control->SetColor(RGB(255, 250, 205));
            control->SetParent(f);
            control->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        }
        // Text and items are filled in while the controls are still disabled.
        e->SetText(QStringLiteral("Rastiklubi ry"));
        c->SetItems({QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("10")});
        c->SetItemIndex(1);
        l->SetItems({QStringLiteral("H12 Rata A"), QStringLiteral("H14 Rata B"), QStringLiteral("D12 Rata A")});
        // Rows 1 and 2 are enabled again only after their content is set; row 0 stays disabled.
        if (i > 0)
            for (const auto& [control, r] : placed)
                control->SetEnabled(true);
    }
    Save(f, Out, QStringLiteral("reenabled"));
}

// A flat split tool button with its menu open (the body hot, the arrow part
// pressed), and a panel docked at the top with its caption turned.
void SplitAndTurnedSheet(const QString& Out)
{
    TForm* f = NewForm(QStringLiteral("Jaettu painike"), 300, 200);
    auto* menu = new TPopupMenu(f);
    // The menu holds a single empty item.
    menu->Items()->Add(new TMenuItem(menu));
    auto* split = Place<TFcToolButton>(f, f, 10, 10, 80, 40, QStringLiteral("Tulosta"));
    split->SetShowCaption(true);
    split->SetDropDownMenu(menu);
    split->OnClick = [](TComponent*) {};
    split->SetToolStyle(tsDropDown);
    auto* site = Place<TFcPanel>(f, f, 10, 70, 280, 120);
    site->SetBorderOuter(fsLowered);
    f->AfterConstruction();
    // After construction the site is aligned to the bottom and made a dock site, and only then is
    // the client inserted through its dock manager.
    site->SetAlign(alBottom);
    site->SetDockSite(true);
    auto* client = new TFcPanel(f);
    client->SetCaption(QStringLiteral("Kortinlukija"));
    client->SetBorderOuter(fsNone);
    client->SetColor(clWindow);
    site->DockManager()->InsertControl(client);
    // The first shot is taken before any button is hot or pressed.
    Save(f, Out, QStringLiteral("split_turned"));
    // The body turns hot first; the press then lands at x = Width() - 5, which is 75 for the
    // 80-wide button, at its right edge where the arrow part is.
    static_cast<TControl*>(split)->MouseEnter();
    // PopupHook is swapped for a handler that paints the whole form to split_menu_open.png when
    // the menu pops up, so the shot shows the pressed arrow while the menu is open. The old hook
    // is put back right after the press, and Out is captured by reference only while this function
    // runs.
    auto old = TPopupMenu::PopupHook;
    TPopupMenu::PopupHook = [&Out, f](TPopupMenu*) {
        TBitmap shot;
        f->PaintTo(&shot);
        shot.SaveToFile(Out + QStringLiteral("/split_menu_open.png"));
    };
    static_cast<TControl*>(split)->MouseDown(mbLeft, ssLeft, split->Width() - 5, 20);
    TPopupMenu::PopupHook = old;
}

// The popups (the calculator of a numeric edit, the overflow copies of a
// tool bar) as they open, written from inside their popup loop, and a panel
// with two docked clients under their grabbers.
void PopupSheet(const QString& Out)
{
    TForm* f = NewForm(QStringLiteral("Ponnahdukset"), 560, 300);
    auto* edit = Place<TFcNumericEdit>(f, f, 10, 10, 100, 21);
    edit->SetIntegersOnly(false);
    edit->SetDisplayFormat(QStringLiteral("0.##"));
    edit->SetValue(12.5);
    // The calculator is switched on so that DoDropDown below opens it as a popup.
    edit->SetCalculatorVisible(true);
    auto* holder = Place<TFcPanel>(f, f, 0, 60, 560, 60);
    holder->SetBorderOuter(fsNone);
    auto* bar = new TFcToolbar(f);
    bar->SetParent(holder);
    bar->SetVisualStyle(vsGradient);
    bar->SetRowHeight(40);
    // Nine buttons of 72 need 648, more than the 560-wide holder, so some of them end up in the
    // overflow popup.
    for (int i = 0; i < 9; ++i) {
        auto* b = Place<TFcToolButton>(f, bar, 0, 0, 72, 36, QStringLiteral("Nappi %1").arg(i + 1));
        b->SetShowCaption(true);
        // With the bar's button size turned off, SetBounds is given again so each button keeps its
        // own 72 x 36.
        b->SetUseToolbarButtonSize(false);
        b->SetBounds(0, 0, 72, 36);
        b->SetFlat(false);
    }
    auto* site = Place<TFcPanel>(f, f, 10, 140, 260, 150);
    site->SetBorderOuter(fsLowered);
    auto* site2 = Place<TFcPanel>(f, f, 290, 140, 260, 150);
    site2->SetBorderOuter(fsLowered);
    f->AfterConstruction();
    // Wrapping is turned off after construction so the buttons stay in one row, and the controls
    // are positioned twice before anything is docked.
    bar->SetWrapControls(false);
    bar->PositionControls();
    bar->PositionControls();
    site->SetDockSite(true);
    // site2 loses its alignment before it becomes a dock site.
    site2->SetAlign(alNone);
    site2->SetDockSite(true);
    TFcPanel* clients[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto* client = new TFcPanel(f);
        client->SetCaption(i == 0 ? QStringLiteral("Kortinlukija") : QStringLiteral("Tulostaulu"));
        client->SetBorderOuter(fsNone);
        client->SetColor(clWindow);
        // Both clients go into the first site one after the other, with no alignment given.
        site->DockManager()->InsertControl(client);
        clients[i] = client;
    }
    // the second site: a split tree, one zone above two side by side
    const char* names[] = {"Lähtö", "Maali", "Väliajat"};
    TFcPanel* first = nullptr;
    for (int i = 0; i < 3; ++i) {
        auto* client = new TFcPanel(f);
        client->SetCaption(QString::fromUtf8(names[i]));
        client->SetBorderOuter(fsNone);
        client->SetColor(i == 2 ? clMoneyGreen : clWindow);
        // Lähtö goes in first, Maali below it with alBottom, and Väliajat at alRight; clients[0]
        // was filled by the loop above and is non-null, so the condition takes
        // DockManager()->Clients(1).
        if (i == 0)
            site2->DockManager()->InsertControl(client);
        else if (i == 1)
            site2->DockManager()->InsertControl(client, alBottom, first);
        else
            site2->DockManager()->InsertControl(client, alRight, clients[0] == nullptr ? first : site2->DockManager()->Clients(1));
        if (i == 0)
            first = client;
    }
    // This shot is written before any popup opens.
    Save(f, Out, QStringLiteral("popups_docked"));
    auto old = PopupHostHook;
    // While this hook is set, each popup's content is painted as it opens: a TFcCalculator as
    // first control marks the calculator, anything else is taken as the overflow popup. For the
    // calculator the edit is painted as well, with its drop button pressed, and the hook returns
    // false.
    PopupHostHook = [&Out, edit](TWinControl* Content) {
        TBitmap shot;
        Content->PaintTo(&shot);
        const bool calculator = dynamic_cast<TFcCalculator*>(Content->Controls(0)) != nullptr;
        shot.SaveToFile(Out + (calculator ? QStringLiteral("/calculator_open.png") : QStringLiteral("/overflow_open.png")));
        if (calculator) {  // the edit under it, its drop button pressed
            TBitmap under;
            edit->PaintTo(&under);
            under.SaveToFile(Out + QStringLiteral("/calculator_edit_pressed.png"));
        }
        return false;
    };
    edit->DoDropDown();
    // The overflow button exists only when buttons overflowed, hence the check before
    // DisplayButtons.
    if (bar->ToolbarPopupButton())
        bar->ToolbarPopupButton()->DisplayButtons();
    // The old hook is put back before SplitAndTurnedSheet, which sets its own menu hook; main
    // reaches that sheet only through here.
    PopupHostHook = old;
    SplitAndTurnedSheet(Out);
}


// The combo box's own frame and flat button: framed, bold, flat, read-only.
std::vector<TFcComboBox*> AddFramedCombos(TForm* f)
{
    // Four rows 30 apart: rows 0 and 1 show the navy frame, flat in row 0 and bold in row 1; rows
    // 2 and 3 have flat buttons and no frame, and row 3 is also read-only.
    const char* rows[] = {"Kehys", "Lihava kehys", "Litteä painike", "Vain luku"};
    std::vector<TFcComboBox*> combos;
    for (int i = 0; i < 4; ++i) {
        Place<TLabel>(f, f, 10, 12 + i * 30, 100, 17, QString::fromUtf8(rows[i]));
        auto* c = Place<TFcComboBox>(f, f, 110, 10 + i * 30, 140, 21);
        c->SetItems({QStringLiteral("Lähtö"), QStringLiteral("Maali")});
        c->SetItemIndex(0);
        c->SetFramingPreference(fpCustomFraming);
        c->SetFrameVisible(i < 2);
        c->SetFrameStyle(i == 1 ? fsFlatBold : fsFlat);
        c->SetFrameColor(clNavy);
        c->SetFlatButtons(i >= 2);
        if (i == 3)
            c->SetReadOnly(true);
        combos.push_back(c);
    }
    // read-only list styles: the plain list keeps its button, the owner-drawn one is covered
    const char* lists[] = {"vain luku, lista", "vain luku, piirretty"};
    // Two read-only combos at x 260, a drop-down list and an owner-drawn one; in the returned
    // vector they are entries 4 and 5, after the four above.
    for (int i = 0; i < 2; ++i) {
        auto* c = Place<TFcComboBox>(f, f, 260, 10 + i * 30, 140, 21);
        c->SetStyle(i == 0 ? csDropDownList : csOwnerDrawFixed);
        c->SetItems({QStringLiteral("Lähtö"), QStringLiteral("Maali")});
        c->SetItemIndex(0);
        c->SetReadOnly(true);
        Place<TLabel>(f, f, 410, 12 + i * 30, 140, 17, QString::fromUtf8(lists[i]));
        combos.push_back(c);
    }
    return combos;
}

// a hot flat button, and the platform's flat border
TFcComboBox* AddHotAndFlatCombos(TForm* f)
{
    // a hot flat button: the mouse is over the third box
    auto* hot = Place<TFcComboBox>(f, f, 260, 70, 140, 21);
    // Custom framing with a flat button, a visible frame and red hot tracking; ComboButtonSheet
    // enters it later so the hot frame shows.
    hot->SetItems({QStringLiteral("Lähtö")});
    hot->SetItemIndex(0);
    hot->SetFramingPreference(fpCustomFraming);
    hot->SetFlatButtons(true);
    hot->SetFrameVisible(true);
    hot->SetFrameHotTrack(true);
    hot->SetFrameHotColor(clRed);
    Place<TLabel>(f, f, 410, 72, 140, 17, QStringLiteral("kohdistettu"));
    // Ctl3D off: under visual styles the style's border stays
    auto* flatCombo = Place<TFcComboBox>(f, f, 260, 100, 140, 21);
    flatCombo->SetItems({QStringLiteral("Lähtö")});
    flatCombo->SetItemIndex(0);
    // Ctl3D is turned off for both a combo and an edit, placed side by side at y 100.
    flatCombo->SetCtl3D(false);
    auto* flatEdit = Place<TFcEdit>(f, f, 410, 100, 140, 21);
    flatEdit->SetText(QStringLiteral("ohut reuna"));
    flatEdit->SetCtl3D(false);
    return hot;
}

// The third button, Siirrä, is returned so ComboButtonSheet can focus it once the window is shown;
// Ok stays the default and Peruuta is marked as cancel.
TFcButton* AddDialogButtons(TForm* f)
{
    // push buttons: Ok is default, Siirrä has the focus and so the default look
    auto* ok = Place<TFcButton>(f, f, 10, 140, 80, 25, QStringLiteral("&Ok"));
    ok->SetDefault(true);
    auto* cancel = Place<TFcButton>(f, f, 100, 140, 80, 25, QStringLiteral("Peruuta"));
    cancel->SetCancel(true);
    return Place<TFcButton>(f, f, 190, 140, 80, 25, QStringLiteral("&Siirrä"));
}

std::vector<TFcToolbarButton*> AddOldToolbarButtons(TForm* f)
{
    // the older tool-bar buttons: plain, hot glyph shown, caption hidden, down in a group
    auto* bar = Place<TFcToolbar>(f, f, 10, 180, 540, 60);
    // The bounds are set again after SetAlign(alNone), so the bar ends at 10, 180 with size 540 x
    // 60 whatever the earlier alignment did.
    bar->SetAlign(alNone);
    bar->SetBounds(10, 180, 540, 60);
    bar->SetButtonWidth(80);
    bar->SetButtonHeight(50);
    std::vector<TFcToolbarButton*> tbs;
    const char* captions[] = {"&Uusi", "Kuuma", "Piilotettu", "Alhaalla"};
    for (int i = 0; i < 4; ++i) {
        // Every button gets a green square as its glyph and a red disc as its hot glyph, both from
        // SquareOrDisc.
        auto* b = new TFcToolbarButton(f);
        b->SetParent(bar);
        b->SetCaption(QString::fromUtf8(captions[i]));
        TBitmap g = SquareOrDisc(clGreen, false);
        b->SetGlyph(&g);
        TBitmap h = SquareOrDisc(clRed, true);
        b->SetHotGlyph(&h);
        tbs.push_back(b);
    }
    // Button 2 hides its caption and button 3 is held down in group 1; after UpdateButtonSize sets
    // 80 x 50, button 2's caption is hidden once more.
    tbs[2]->SetShowCaption(false);
    tbs[3]->SetGroupIndex(1);
    tbs[3]->SetDown(true);
    bar->UpdateButtonSize(80, 50, true);
    tbs[2]->SetShowCaption(false);
    return tbs;
}

// The combo box's own frame and flat button (normal, hot, read-only), push
// buttons with one default at a time, and the older tool-bar buttons with
// hot glyphs and hidden captions.
void ComboButtonSheet(const QString& Out)
{
    TForm* f = NewForm(QStringLiteral("Yhdistelmät ja painikkeet"), 560, 260);
    std::vector<TFcComboBox*> combos = AddFramedCombos(f);
    TFcComboBox* hot = AddHotAndFlatCombos(f);
    TFcButton* move = AddDialogButtons(f);
    std::vector<TFcToolbarButton*> tbs = AddOldToolbarButtons(f);
    // The window is shown and its messages processed before the controls are entered, focused and
    // hovered: combos[1] is the bold-framed box, hot the red hot-tracked one, move the Siirrä
    // button and tbs[1] the Kuuma button with its hot glyph.
    f->AfterConstruction();
    f->Show();
    Application->ProcessMessages();
    combos[1]->DoEnter();
    hot->DoEnter();
    move->SetFocus();
    tbs[1]->MouseEnter();
    Save(f, Out, QStringLiteral("combos_buttons"));
}

// The same controls twice, left to right and right to left: the right-hand
// column mirrors text, glyphs, drop buttons, arranged buttons and list items.
void RightToLeftSheet(const QString& Out)
{
    TForm* f = NewForm(QStringLiteral("Oikealta vasemmalle"), 760, 470);
    TFcToolbar* bars[2] = {};
    for (int side = 0; side < 2; ++side) {
        // The two hosts, at x 10 and 385, hold the same controls; only the second is switched to
        // right to left, after all its children exist.
        auto* host = Place<TFcPanel>(f, f, 10 + side * 375, 10, 365, 450);
        host->SetBorderOuter(fsNone);
        auto* label = Place<TFcLabel>(f, host, 8, 8, 340, 17, QStringLiteral("Lähtöaika: 10.00"));
        label->SetAutoSize(false);
        auto* pane = Place<TFcStatusPane>(f, host, 8, 30, 340, 20, QStringLiteral("Valmis"));
        pane->SetFrameStyle(fsStatus);
        auto* box = Place<TFcCustomGroupBox>(f, host, 8, 56, 340, 60, QStringLiteral("Sarja"));
        box->SetShowCheckBox(true);
        box->SetVisualStyle(vsClassic);
        Place<TFcCheckBox>(f, box, 10, 28, 150, 17, QStringLiteral("Maksettu"))->SetChecked(true);
        Place<TFcRadioButton>(f, box, 170, 28, 150, 17, QStringLiteral("Vuokrakortti"));
        auto* group = Place<TFcRadioGroup>(f, host, 8, 122, 340, 50, QStringLiteral("Tila"));
        group->SetItems({QStringLiteral("OK"), QStringLiteral("Keskeytti"), QStringLiteral("Hylätty")});
        group->SetColumns(3);
        auto* button = Place<TFcButton>(f, host, 8, 180, 160, 25, QStringLiteral("&Tallenna"));
        button->SetAlignment(taLeftJustify);
        auto* edit = Place<TFcEdit>(f, host, 180, 182, 168, 21);
        edit->SetText(QStringLiteral("Virtanen"));
        edit->SetDropButtonVisible(true);
        auto* combo = Place<TFcComboBox>(f, host, 8, 212, 160, 21);
        combo->SetItems({QStringLiteral("H21"), QStringLiteral("D21")});
        combo->SetStyle(csDropDownList);
        combo->SetItemIndex(0);
        auto* bar = Place<TFcToolbar>(f, host, 0, 0, 365, 32);
        // As with the older bar, SetAlign(alNone) comes first and SetBounds then puts the bar at y
        // 240 within its host.
        bar->SetAlign(alNone);
        bar->SetBounds(0, 240, 365, 32);
        // more buttons than fit: the last ones go to the overflow popup
        const char* captions[] = {"Lähtö", "Maali", "Tulos", "Sarjat", "1", "2", "3", "4", "5", "6"};
        for (int i = 0; i < 10; ++i) {
            // Four buttons of 70 and six of 25 need 280 + 150 = 430, more than the 365-wide bar.
            const int w = i < 4 ? 70 : 25;
            auto* t = Place<TFcToolButton>(f, bar, 0, 0, w, 25, QString::fromUtf8(captions[i]));
            t->SetShowCaption(true);
            // Caption and size come from each button itself, not from the bar, and SetBounds is
            // repeated once the bar's size no longer applies.
            t->SetUseToolbarShowCaption(false);
            t->SetUseToolbarButtonSize(false);
            t->SetBounds(0, 0, w, 25);
            // The sixth button, caption 2, is a raised drop-down.
            if (i == 5) {
                t->SetToolStyle(tsDropDown);
                t->SetFlat(false);
            }
        }
        bars[side] = bar;
        auto* list = Place<TFcCheckList>(f, host, 8, 280, 340, 160);
        list->AddEx(QStringLiteral("Lähtö\t10.00"), true, true);
        list->AddEx(QStringLiteral("Maali\t11.25"), false, true);
        list->AddEx(QStringLiteral("Väliaika\t10.40"), false, false);
        if (side == 1)
            host->SetBiDiMode(bdRightToLeft);
    }
    f->AfterConstruction();
    // As in PopupSheet, both bars have wrapping turned off and are then positioned twice.
    for (TFcToolbar* bar : bars) {
        bar->SetWrapControls(false);
        bar->PositionControls();
        bar->PositionControls();
    }
    Save(f, Out, QStringLiteral("right_to_left"));
    // the mirrored bar's overflow popup, as it opens
    auto old = PopupHostHook;
    // Only the mirrored bar's overflow popup is captured; the hook returns false and is put back
    // afterwards.
    PopupHostHook = [&Out](TWinControl* Content) {
        TBitmap shot;
        Content->PaintTo(&shot);
        shot.SaveToFile(Out + QStringLiteral("/right_to_left_overflow_open.png"));
        return false;
    };
    if (bars[1]->ToolbarPopupButton())
        bars[1]->ToolbarPopupButton()->DisplayButtons();
    PopupHostHook = old;
}

// Captions with line breaks (auto-sized and condensed labels, a label turned
// flat by no angle, an unwrapped panel caption, a two-line check box), a
// sorted check list keeping its states and a banner radio group.
void CaptionsAndListsSheet(const QString& Out)
{
    TForm* f = NewForm(QStringLiteral("Captions and lists"), 700, 360);
    // The \n splits this caption into two lines; the label sizes itself to them and is drawn white
    // and opaque so its box shows.
    auto* sized = Place<TFcLabel>(f, f, 10, 10, 100, 20, QStringLiteral("Lähtö 10.00\nMaali 11.30"));
    sized->SetAutoSize(true);
    sized->SetColor(clWhite);
    sized->SetTransparent(false);
    // Two long lines in a 90 x 40 label, condensed at their ends.
    auto* condensed = Place<TFcLabel>(f, f, 10, 60, 90, 40, QStringLiteral("Virtanen Ville Johannes\nRasti-Helsinki ry"));
    condensed->SetCondenseCaption(ccAtEnd);
    condensed->SetColor(clWhite);
    condensed->SetTransparent(false);
    auto* flat = Place<TFcLabel>(f, f, 10, 110, 160, 50, QStringLiteral("Keskellä"));
    flat->SetAutoSize(false);
    flat->SetBorderOuter(fsFlat);
    // The label uses roFlat without any angle being set.
    flat->SetRotation(roFlat);
    auto* panel = Place<TFcPanel>(f, f, 200, 10, 160, 70, QStringLiteral("Lue kortti\nLeimaa maali"));
    // Word wrap is off on a panel whose caption already holds a line break.
    panel->SetWordWrap(false);
    auto* check = Place<TFcCheckBox>(f, f, 200, 100, 100, 17, QStringLiteral("Tulosta kuitti\nja väliajat"));
    check->SetAutoSize(true);
    auto* list = Place<TFcCheckList>(f, f, 380, 10, 150, 120);
    list->AddEx(QStringLiteral("Tulosta"), true, true);
    list->AddEx(QStringLiteral("Avaa"), false, false);
    list->AddEx(QStringLiteral("Muokkaa"), true, true);
    list->SetItemState(2, cbGrayed);
    // The list is sorted after its items and states are set: ascending order gives Avaa, Muokkaa,
    // Tulosta, with each state kept on its own item, so item 0 chosen next is Avaa.
    list->SetSorted(true);
    list->SetItemIndex(0);
    // a large font without group headers, the lines wider than the list and scrolled a little
    auto* wide = Place<TFcCheckList>(f, f, 545, 10, 145, 160);
    // No group headers, a horizontal scroll bar and a size-16 font; the left offset of 7 is
    // applied last, after the radio group is built.
    wide->SetShowGroups(false);
    wide->SetHorzScrollBar(true);
    wide->AddEx(QStringLiteral("Lähtöaika 10.00"), true, true);
    wide->AddEx(QStringLiteral("Maaliaika 11.25"), false, true);
    wide->AddEx(QStringLiteral("Väliajat"), true, false);
    wide->Font()->SetSize(16);
    auto* banner = Place<TFcRadioGroup>(f, f, 10, 180, 520, 90, QStringLiteral("Tila"));
    banner->SetItems({QStringLiteral("OK"), QStringLiteral("Keskeytti"), QStringLiteral("Hylätty")});
    banner->SetColumns(3);
    banner->SetGroupStyle(gsBanner);
    // The banner height is set to 12 and then to 30, so 30 is the value in effect.
    banner->SetBannerHeight(12);
    banner->SetBannerHeight(30);
    // Item 1 is Keskeytti.
    banner->SetItemIndex(1);
    wide->SetLeftOffset(7);
    Save(f, Out, QStringLiteral("captions_lists"));
}

// The customize dialog while a row is dragged: row 4 held by the mouse over
// row 1 (the row under the pointer selected), and the list after the drop.
void CustomizeDragSheet(const QString& Out)
{
    TForm* f = NewForm(QStringLiteral("Työkalurivi"), 420, 120);
    // Five buttons and a trailing spacer are parented straight onto the bar, without bounds.
    auto* bar = Place<TFcToolbar>(f, f, 0, 0, 420, 32);
    const char* names[] = {"Lue kortti", "Tulosta", "Hae", "Väliajat", "Maali"};
    for (const char* n : names) {
        auto* b = new TFcToolButton(f);
        b->SetParent(bar);
        b->SetCaption(QString::fromUtf8(n));
    }
    (new TFcSpacer(f))->SetParent(bar);
    f->AfterConstruction();
    Save(f, Out, QStringLiteral("customize_bar"));
    // The dialog has no owner and lives on the stack, so it goes when the function returns;
    // Toolbar and CompOwner are set before UpdateControls fills the list from the bar's customize
    // captions.
    TFcFrmCustomizeToolbar dialog(nullptr);
    dialog.Toolbar = bar;
    dialog.CompOwner = f;
    dialog.UpdateControls(*bar->CustomizeCaptions(), true);
    dialog.SetBounds(60, 60, dialog.Width(), dialog.Height());
    dialog.Show();
    // Five rounds, as in Save, lay the dialog out before ItemRect is read.
    for (int i = 0; i < 5; ++i)
        Application->ProcessMessages();
    QWidget* list = dialog.LstControls->Widget();
    // Builds a Qt mouse event 60 right and 6 below a row's top-left corner, in list coordinates
    // with the matching global point. Press and release name the left button as the acting one
    // while a move names none, and Held gives the buttons still down. sendEvent delivers it at
    // once, then pending messages run.
    const auto send = [list](QEvent::Type Type, const TRect& Row, Qt::MouseButtons Held) {
        const QPointF at(Row.Left + 60, Row.Top + 6);
        QMouseEvent e(Type, at, list->mapToGlobal(at), Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Held,
                      Qt::NoModifier);
        QApplication::sendEvent(list, &e);
        Application->ProcessMessages();
    };
    // ItemRect indexes from zero: index 3 is the fourth row, dragged past index 2 onto index 0.
    const TRect from = dialog.LstControls->ItemRect(3), onto = dialog.LstControls->ItemRect(0);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, dialog.LstControls->ItemRect(2), Qt::LeftButton);
    send(QEvent::MouseMove, onto, Qt::LeftButton);
    // The first shot is taken mid-drag, before the release.
    TBitmap shot;
    dialog.PaintTo(&shot);
    shot.SaveToFile(Out + QStringLiteral("/customize_dragging.png"));
    // The release reports no buttons held, and the same bitmap is painted again to show the
    // dropped state.
    send(QEvent::MouseButtonRelease, onto, Qt::NoButton);
    dialog.PaintTo(&shot);
    shot.SaveToFile(Out + QStringLiteral("/customize_dropped.png"));
    dialog.Hide();
}

}  // namespace

int main(int argc, char** argv)
{
    // The application object is built from the command line before any form is made.
    TApplication app(argc, argv);
    // argv[1] is decoded with the local 8-bit encoding; the default folder name is relative to the
    // working directory.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery_framed");
    // mkpath also creates missing parent folders and succeeds if the folder already exists.
    QDir().mkpath(out);
    // The sheets run in turn, each writing its own files; SplitAndTurnedSheet runs from within
    // PopupSheet.
    StatusSheet(out);
    PanelSheet(out);
    ChoiceSheet(out);
    ToolbarSheet(out);
    LabelSheet(out);
    EditSheet(out);
    ReenabledSheet(out);
    DisabledListsSheet(out);
    StandardListsSheet(out);
    PopupSheet(out);
    ComboButtonSheet(out);
    ComboStatesSheet(out);
    RightToLeftSheet(out);
    CaptionsAndListsSheet(out);
    CustomizeDragSheet(out);
    // The result is 0; no save result is checked.
    return 0;
}
