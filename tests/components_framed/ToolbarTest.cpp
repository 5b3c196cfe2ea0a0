// The tool bar's layout arithmetic: rows, wrapping, the overflow button,
// text options and the saved layout.
#include "components/framed/FcRegIniFile.h"
#include "components/framed/FcToolbar.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Themes.h"
#include "tests/support/PaintCounter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct BarForm {
    explicit BarForm(int Buttons = 6)
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        bar = new TFcToolbar(form.get());
        bar->SetName(QStringLiteral("tbMain"));
        bar->SetParent(form.get());
        bar->SetAlign(alNone);
        bar->SetBounds(0, 0, 400, 32);
        bar->SetRowHeight(48);
        for (int i = 0; i < Buttons; ++i) {
            auto* s = new TFcSpacer(form.get());
            s->SetName(QStringLiteral("btn%1").arg(i));
            s->SetParent(bar);
            s->SetBounds(0, 0, 72, 40);
            buttons.push_back(s);
        }
        form->AfterConstruction();
        bar->SetAlign(alTop);
        bar->SetWidth(400);
        bar->PositionControls();
    }
    std::unique_ptr<TForm> form;
    TFcToolbar* bar;
    std::vector<TFcSpacer*> buttons;
};

}  // namespace

TEST(ToolbarTest, WrapsToASecondRowAndFitsItsHeight)
{
    BarForm f;
    ASSERT_EQ(f.bar->ToolbarControls()->Count(), 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f.buttons[size_t(i)]->Left(), 4 + 72 * i);
        EXPECT_EQ(f.buttons[size_t(i)]->Top(), 2 + 24 - 20);
    }
    EXPECT_EQ(f.buttons[5]->Left(), 4);
    EXPECT_EQ(f.buttons[5]->Top(), 48 + 2 + 24 - 20);
    EXPECT_EQ(f.bar->Height(), 2 * 48 + 4);
    // an invisible control takes no room
    f.buttons[1]->SetVisible(false);
    f.bar->PositionControls();
    EXPECT_EQ(f.buttons[5]->Left(), 4 + 72 * 4);
    EXPECT_EQ(f.bar->Height(), 48 + 4);
}

TEST(ToolbarTest, FirstControlNeverWrapsAndFreedControlsLeaveTheList)
{
    BarForm f(2);
    f.buttons[0]->SetWidth(500);
    f.bar->PositionControls();
    EXPECT_EQ(f.buttons[0]->Left(), 4);
    EXPECT_EQ(f.buttons[0]->Top(), 2 + 24 - 20) << "still on the first row";
    EXPECT_EQ(f.buttons[1]->Top(), 48 + 2 + 24 - 20);
    delete f.buttons[0];
    EXPECT_EQ(f.bar->ToolbarControls()->Count(), 1);
    EXPECT_EQ(f.buttons[1]->Left(), 4) << "the rest close up";
}

TEST(ToolbarTest, OverflowButtonWithoutWrapping)
{
    BarForm f;
    f.bar->SetWrapControls(false);
    f.bar->PositionControls();
    EXPECT_EQ(f.buttons[5]->Left(), 4 + 72 * 5) << "one row";
    EXPECT_EQ(f.bar->Height(), 48 + 4);
    ASSERT_TRUE(f.bar->ShowToolbarPopupButton());
    TFcToolbarPopupButton* overflow = f.bar->ToolbarPopupButton();
    EXPECT_EQ(overflow->BoundsRect(), Rect(400 - 14, 0, 400, f.bar->Height()));
    EXPECT_EQ(overflow->HiddenControls().size(), 1u);
    EXPECT_EQ(f.bar->InvalidateMarginSize(), Point(15, 1));
    f.form->SetWidth(700);
    f.bar->PositionControls();
    EXPECT_FALSE(f.bar->ShowToolbarPopupButton()) << "gone once the bar is wide enough";
}

// A shown bar with its overflow button must come to rest: asking for the
// button's paint from inside the bar's own paint made the two repaint each
// other for ever, a whole processor kept busy while the desk stood idle.
TEST(ToolbarTest, AShownBarWithItsOverflowButtonComesToRest)
{
    BarForm f;
    f.bar->SetWrapControls(false);
    f.bar->PositionControls();
    ASSERT_TRUE(f.bar->ShowToolbarPopupButton());
    f.form->Show();
    TPaintCounter counter(f.bar->Widget());
    f.bar->Repaint();
    // a settled window gets no paint while nothing changes: let a few rounds
    // of the event loop pass and count what still arrives
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    const int settled = counter.Paints;
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(counter.Paints, settled) << "the bar keeps repainting itself";
}

TEST(ToolbarTest, OverflowOfARightToLeftBarOffersTheButtonsCutOffAtTheLeft)
{
    BarForm f;
    f.bar->SetWrapControls(false);
    f.bar->SetBiDiMode(bdRightToLeft);
    f.bar->PositionControls();
    ASSERT_TRUE(f.bar->ShowToolbarPopupButton());
    ASSERT_LT(f.buttons[5]->Left(), f.bar->Margin()) << "the last button runs off the left edge";
    const std::vector<TControl*> hidden = f.bar->ToolbarPopupButton()->HiddenControls();
    EXPECT_EQ(hidden, std::vector<TControl*>{f.buttons[5]});
}

TEST(ToolbarTest, OverflowButtonGoesWhenNoListedControlIsVisible)
{
    BarForm f;
    f.bar->SetWrapControls(false);
    f.bar->PositionControls();
    ASSERT_TRUE(f.bar->ShowToolbarPopupButton());
    for (TFcSpacer* b : f.buttons)
        b->SetVisible(false);
    f.bar->PositionControls();
    EXPECT_FALSE(f.bar->ShowToolbarPopupButton());
}

TEST(ToolbarTest, AGrowingBarTakesItsButtonsWithTheMarginAndOverflowsNothing)
{
    BarForm f;
    f.bar->SetWrapControls(false);
    f.bar->PositionControls();
    ASSERT_TRUE(f.bar->ShowToolbarPopupButton());
    f.bar->SetAutoSize(true);
    f.bar->PositionControls();
    EXPECT_EQ(f.bar->Width(), 400) << "aligned to the top, the form keeps its width";
    EXPECT_FALSE(f.bar->ShowToolbarPopupButton()) << "a bar that grows shows no overflow button";
    f.bar->SetAlign(alNone);
    f.bar->PositionControls();
    EXPECT_EQ(f.bar->Width(), 4 + 6 * 72 + 4) << "the room after the last button is the margin";
    f.buttons[5]->SetVisible(false);
    EXPECT_EQ(f.bar->Width(), 4 + 5 * 72 + 4) << "a hidden button gives its room back";
}

TEST(ToolbarTest, TextOptions)
{
    BarForm f(1);
    f.bar->SetTextOptions(ttoShowTextLabels);
    EXPECT_EQ(f.bar->ButtonWidth(), 60);
    EXPECT_EQ(f.bar->ButtonHeight(), 40);
    EXPECT_EQ(f.bar->ButtonLayout(), blGlyphTop);
    EXPECT_TRUE(f.bar->ShowButtonCaptions());
    EXPECT_EQ(f.bar->RowHeight(), 40);
    EXPECT_EQ(f.bar->TextOptions(), ttoShowTextLabels);
    f.bar->SetButtonWidth(70);
    EXPECT_EQ(f.bar->TextOptions(), ttoCustom);
    f.bar->SetTextOptions(ttoNoTextLabels);
    EXPECT_EQ(f.bar->RowHeight(), 25);
    EXPECT_FALSE(f.bar->ShowButtonCaptions());
}

TEST(ToolbarTest, SavedLayoutOrderAndVisibility)
{
    BarForm f;
    QTemporaryDir dir;
    TFcRegIniFile ini(nullptr);
    ini.SetPath(dir.filePath(QStringLiteral("bars.ini")));
    EXPECT_THROW(f.bar->SaveLayout(), ENoRegIniFile);
    f.bar->SetRegIniFile(&ini);
    f.buttons[2]->SetVisible(false);
    f.bar->SaveLayout();
    EXPECT_EQ(ini.ReadString(QStringLiteral("tbMain"), QStringLiteral("Control2"), QString()), QStringLiteral("##btn2"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("tbMain"), QStringLiteral("Count"), 0), 6);

    f.buttons[2]->SetVisible(true);
    ini.WriteString(QStringLiteral("tbMain"), QStringLiteral("Control0"), QStringLiteral("btn5"));
    ini.WriteString(QStringLiteral("tbMain"), QStringLiteral("Control5"), QStringLiteral("btn0"));
    f.bar->RestoreLayout();
    EXPECT_EQ(f.bar->ToolbarControls()->Items(0).Control, f.buttons[5]);
    EXPECT_FALSE(f.buttons[2]->Visible()) << "\"##\" hides the control";
    EXPECT_EQ(f.buttons[5]->Left(), 4);

    // a stored count that differs from the bar's list changes nothing
    ini.WriteInteger(QStringLiteral("tbMain"), QStringLiteral("Count"), 5);
    f.buttons[2]->SetVisible(true);
    f.bar->RestoreLayout();
    EXPECT_TRUE(f.buttons[2]->Visible());
    f.bar->SetRegIniFile(nullptr);
}

// The layout order goes out with the window text as "ToolbarControls" and
// comes back in a window built anew: the names, read while that window loads,
// are its controls' order at the end of loading; a repeated name keeps its
// first place and a name of no control of the bar is passed over.
TEST(ToolbarTest, TheLayoutOrderGoesOutAndComesBackWithTheWindowText)
{
    BarForm f;
    TFcToolbarControlList* order = f.bar->ToolbarControls();
    order->Move(5, 0);
    order->Move(1, 5);
    const QStringList stored = f.bar->StoredProperties();
    ASSERT_EQ(stored, QStringList{QStringLiteral("ToolbarControls = (btn5 btn1 btn2 btn3 btn4 btn0)")});

    struct Case {
        const char* name;
        QString value;
        QStringList order;
    } cases[] = {
        {"as written", stored.at(0).section(QStringLiteral(" = "), 1),
         {"btn5", "btn1", "btn2", "btn3", "btn4", "btn0"}},
        {"a repeated name and one of no control", QStringLiteral("(btn3 BTN0 tbMain pnlNone btn3 btn1 btn2 btn4 btn5)"),
         {"btn3", "btn0", "btn1", "btn2", "btn4", "btn5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = std::make_unique<TForm>(nullptr);
        auto* bar = new TFcToolbar(form.get());
        bar->SetName(QStringLiteral("tbMain"));
        bar->SetParent(form.get());
        for (int i = 0; i < 6; ++i) {
            auto* s = new TFcSpacer(form.get());
            s->SetName(QStringLiteral("btn%1").arg(i));
            s->SetParent(bar);
        }
        ASSERT_TRUE(bar->Loading());
        EXPECT_TRUE(bar->ReadProperty(QStringLiteral("ToolbarControls"), c.value));
        EXPECT_FALSE(bar->ReadProperty(QStringLiteral("Controls"), c.value));
        form->AfterConstruction();
        EXPECT_EQ(bar->ToolbarControls()->Names(), c.order);
        EXPECT_EQ(bar->ToolbarControls()->TempControlList(), QStringList()) << "nothing kept past loading";
        EXPECT_EQ(bar->StoredProperties(), QStringList{QStringLiteral("ToolbarControls = (") + c.order.join(QLatin1Char(' ')) +
                                                       QLatin1Char(')')});
    }

    TFcToolbar empty(nullptr);
    EXPECT_EQ(empty.StoredProperties(), QStringList()) << "an empty list is not written";
}

namespace {

// A list that keeps a mark with each item and counts the names it reads.
struct MarkedItem : TFcToolbarControl {
    int Mark = 7;
};
class MarkedList : public TFcToolbarControlList {
public:
    using TFcToolbarControlList::TFcToolbarControlList;
    std::unique_ptr<TFcToolbarControl> CreateToolBarControl() const override { return std::make_unique<MarkedItem>(); }
    void ReadControl(TFcStoredListReader& Reader) override
    {
        ++Read;
        TFcToolbarControlList::ReadControl(Reader);
    }
    int Read = 0;
};
// A bar of the program's own that keeps its controls in that list.
class MarkedBar : public TFcToolbar {
public:
    using TFcToolbar::TFcToolbar;
    int Made = 0;

protected:
    std::unique_ptr<TFcToolbarControlList> CreateToolbarControlList() override
    {
        ++Made;
        return std::make_unique<MarkedList>(this);
    }
};

}  // namespace

// A bar derived by the program keeps its controls in a list of its own
// making: the controls put on it, the order read with the window text and
// the layout all go through that one list.
TEST(ToolbarTest, ADerivedBarKeepsItsControlsInItsOwnList)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    auto* bar = new MarkedBar(form.get());
    bar->SetName(QStringLiteral("tbMain"));
    bar->SetParent(form.get());
    std::vector<TFcSpacer*> spacers;
    for (int i = 0; i < 3; ++i) {
        auto* s = new TFcSpacer(form.get());
        s->SetName(QStringLiteral("btn%1").arg(i));
        s->SetParent(bar);
        s->SetBounds(0, 0, 40, 20);
        spacers.push_back(s);
    }
    EXPECT_TRUE(bar->ReadProperty(QStringLiteral("ToolbarControls"), QStringLiteral("(btn2 btn0 btn1)")));
    form->AfterConstruction();
    auto* list = dynamic_cast<MarkedList*>(bar->ToolbarControls());
    ASSERT_NE(list, nullptr) << "the bar's own list";
    EXPECT_EQ(bar->Made, 1);
    EXPECT_EQ(list->Read, 3);
    ASSERT_EQ(list->Names(), (QStringList{QStringLiteral("btn2"), QStringLiteral("btn0"), QStringLiteral("btn1")}));
    for (int i = 0; i < list->Count(); ++i)
        EXPECT_EQ(dynamic_cast<const MarkedItem&>(list->Items(i)).Mark, 7);
    bar->PositionControls();
    EXPECT_LT(spacers[2]->Left(), spacers[0]->Left());
    EXPECT_LT(spacers[0]->Left(), spacers[1]->Left());
    // A control freed leaves that list too.
    delete spacers[0];
    EXPECT_EQ(list->Names(), (QStringList{QStringLiteral("btn2"), QStringLiteral("btn1")}));
    EXPECT_EQ(bar->Made, 1);
}

namespace {

class CountingToolbar : public TFcToolbar {
public:
    using TFcToolbar::TFcToolbar;
    void Invalidate() override
    {
        ++Invalidations;
        TFcToolbar::Invalidate();
    }
    int Invalidations = 0;
};

}  // namespace

TEST(ToolbarTest, ImageListsRepaintTheBarWithoutTakingTheirOwnHandler)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* bar = new CountingToolbar(form.get());
    bar->SetParent(form.get());
    TImageList images(nullptr), disabled(nullptr), other(nullptr);
    int ownHandler = 0;
    images.OnChange = [&] { ++ownHandler; };
    bar->SetImages(&images);
    bar->SetDisabledImages(&disabled);
    EXPECT_TRUE(bool(images.OnChange)) << "the list keeps its own change handler";
    bar->Invalidations = 0;
    images.SetSize(24, 24);
    EXPECT_EQ(ownHandler, 1);
    EXPECT_EQ(bar->Invalidations, 1) << "a change inside the list repaints the bar";
    disabled.SetSize(24, 24);
    EXPECT_EQ(bar->Invalidations, 2) << "the disabled list too";
    bar->SetImages(&other);
    bar->Invalidations = 0;
    images.SetSize(32, 32);
    EXPECT_EQ(bar->Invalidations, 0) << "a list no longer used calls nothing";
    other.SetSize(32, 32);
    EXPECT_EQ(bar->Invalidations, 1);
    delete bar;  // lists that outlive the bar must not call it any more
    other.SetSize(16, 16);
    disabled.SetSize(16, 16);
    EXPECT_EQ(ownHandler, 2);
}

// In the visual-style look the bar's frames are drawn as the panel draws
// them: in the bar's own highlight and shadow colours, with its parent's
// colour round a rounded frame, and nothing round it when the bar is
// transparent.
TEST(ToolbarTest, VisualStyleFramesTakeTheBarsOwnColours)
{
    BarForm f(0);
    f.form->SetColor(clYellow);
    f.bar->SetVisualStyle(vsWinXP);
    f.bar->SetBorderSides(sdAllSides);
    f.bar->SetBorderInner(fsNone);
    f.bar->SetBorderHighlight(clRed);
    f.bar->SetBorderShadow(clBlue);
    f.bar->SetColor(clAqua);
    const struct {
        TFrameStyleEx outer;
        bool transparent;
        int x, y;  // from the right edge when x is below 0
        TColor expected;
        const char* what;
    } cases[] = {
        {fsPopup, false, 0, 10, clRed, "a raised frame lit with the bar's highlight"},
        {fsPopup, false, -1, 10, clBlue, "and shaded with its shadow"},
        {fsStatus, false, 0, 10, clBlue, "a sunken frame the other way round"},
        {fsStatus, false, -1, 10, clRed, "a sunken frame the other way round"},
        {fsFlatRounded, false, 0, 0, clYellow, "the parent's colour outside the rounded corner"},
        {fsFlatRounded, false, 2, 1, clAqua, "the bar's colour inside it"},
        {fsFlatRounded, true, 2, 1, clYellow, "a transparent bar paints no ring"},
    };
    // without visual styles the bar paints as a panel; with them the style's
    // rebar background goes over the whole bar, frames and all
    for (bool themes : {false, true}) {
        SetThemeServicesEnabled(themes);
        for (const auto& c : cases) {
            f.bar->SetBorderOuter(c.outer);
            f.bar->SetTransparent(c.transparent);
            TBitmap shot;
            f.bar->PaintTo(&shot);
            const int x = c.x < 0 ? f.bar->Width() + c.x : c.x;
            EXPECT_EQ(shot.Pixel(x, c.y), themes ? RGB(240, 240, 240) : ColorToRGB(c.expected)) << c.what << themes;
        }
    }
    SetThemeServicesEnabled(true);
}
