// Settings a program changes through a setter or in place on the object a
// control hands out: the control takes the new value, recounts what depends
// on it and repaints; setting an equal value again repaints nothing.
#include "components/framed/FcCalculator.h"
#include "components/framed/FcChkLst.h"
#include "components/framed/FcToolButton.h"
#include "components/framed/FcToolbarButton.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Forms.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A control that counts the repaints asked of it.
template <class T>
class Counting : public T {
public:
    using T::T;
    // Counts the repaint first, then passes it on to the base control, so tests can compare counts
    // before and after a setter while the control still repaints normally.
    void Invalidate() override
    {
        ++Invalidations;
        T::Invalidate();
    }
    int Invalidations = 0;
};

// Builds a form with one counting control on it and keeps the form alive for the test.
template <class T>
struct OnForm {
    OnForm()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 300);
        control = new Counting<T>(form.get());
        control->SetParent(form.get());
        form->AfterConstruction();
        // Zeroed after the form is built, so repaints from construction and parenting are not
        // counted and only the test's own changes show.
        control->Invalidations = 0;
    }
    std::unique_ptr<TForm> form;
    Counting<T>* control;
};

}  // namespace

TEST(InPlaceChangesTest, ToolButtonSelectionColoursRepaintOnAChange)
{
    OnForm<TFcToolButton> f;
    TFcToolButton* b = f.control;
    // Each case pairs a setter with its getter and the default it must start from, so one loop can
    // test all three colours the same way.
    const struct {
        const char* name;
        std::function<void(TColor)> set;
        std::function<TColor()> get;
        TColor initial;
    } cases[] = {
        {"SelectionColorStart", [b](TColor V) { b->SetSelectionColorStart(V); }, [b] { return b->SelectionColorStart(); }, clBtnFace},
        {"SelectionColorStop", [b](TColor V) { b->SetSelectionColorStop(V); }, [b] { return b->SelectionColorStop(); }, clBtnShadow},
        {"SelectionFrameColor", [b](TColor V) { b->SetSelectionFrameColor(V); }, [b] { return b->SelectionFrameColor(); }, cl3DDkShadow},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.get(), c.initial) << c.name;
        const int before = f.control->Invalidations;
        c.set(clRed);
        EXPECT_EQ(c.get(), clRed) << c.name;
        EXPECT_GT(f.control->Invalidations, before) << c.name << ": a new colour repaints";
        // Records the count after the change, so the second equal write can be checked to add no
        // repaint at all.
        const int changed = f.control->Invalidations;
        c.set(clRed);
        EXPECT_EQ(f.control->Invalidations, changed) << c.name << ": the same colour again does not";
    }
}

TEST(InPlaceChangesTest, CalculatorColoursByIndexAndByNameRepaintTheCalculator)
{
    OnForm<TFcCalculator> f;
    TFcCalculatorColors* colors = f.control->CalculatorColors();
    const TColor defaults[8] = {clWindowText, clBtnFace, clWindowText, clBtnFace, clWindowText, clBtnFace, clWindowText, clWindow};
    // Index i gets the colour 0x010101 * (i + 1), so every index holds a different value: index 0
    // gets 0x010101 and index 7 gets 0x080808.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(colors->GetColor(i), defaults[i]) << i;
        const int before = f.control->Invalidations;
        colors->SetColor(i, TColor(0x010101 * (i + 1)));
        EXPECT_EQ(colors->GetColor(i), TColor(0x010101 * (i + 1))) << i;
        EXPECT_GT(f.control->Invalidations, before) << i << ": every write repaints the calculator";
    }
    // Indexes outside 0..7 read as clNone rather than failing.
    EXPECT_EQ(colors->GetColor(8), clNone) << "no ninth colour";
    EXPECT_EQ(colors->GetColor(-1), clNone);
    // the names read the same colours as the indexes
    EXPECT_EQ(colors->NumberFont(), TColor(0x010101));
    EXPECT_EQ(colors->Display(), TColor(0x080808));
    const int before = f.control->Invalidations;
    colors->SetDisplay(clYellow);
    EXPECT_EQ(colors->GetColor(7), clYellow);
    EXPECT_GT(f.control->Invalidations, before);
    // the display shows the colour written in place
    TBitmap shot(f.control->Width(), f.control->Height());
    f.control->PaintTo(&shot);
    // Samples a pixel a few points inside the value area, where the display background and not its
    // text is expected.
    const TRect display = f.control->AreaRect(ccValue);
    EXPECT_EQ(shot.Pixel(display.Left + 4, display.Top + 3), clYellow);
    // a whole set handed over is copied, not shared
    TFcCalculatorColors other;
    other.SetOperatorBtns(clLime);
    // After the copy, changing other must not reach the calculator's own set, which still reads
    // clLime.
    f.control->SetCalculatorColors(other);
    EXPECT_EQ(colors->OperatorBtns(), clLime);
    other.SetOperatorBtns(clAqua);
    EXPECT_EQ(colors->OperatorBtns(), clLime);
}

TEST(InPlaceChangesTest, HotGlyphChangedInPlaceRecountsItsPicturesAndRepaints)
{
    OnForm<TFcToolbarButton> f;
    TFcToolbarButton* b = f.control;
    const struct {
        int width, height, count;
    } cases[] = {{48, 16, 3}, {64, 16, 4}, {80, 16, 1}, {16, 16, 1}, {32, 16, 2}};
    for (const auto& c : cases) {
        const int before = f.control->Invalidations;
        b->HotGlyph()->SetSize(c.width, c.height);
        EXPECT_EQ(b->HotNumGlyphs(), c.count) << c.width << " x " << c.height;
        EXPECT_GT(f.control->Invalidations, before) << c.width << " x " << c.height;
    }
    // a picture loaded in place counts as well
    TBitmap strip(39, 13);
    b->HotGlyph()->LoadFromData(strip.SaveToData());
    EXPECT_EQ(b->HotNumGlyphs(), 3);
}

TEST(InPlaceChangesTest, CheckListCustomGlyphsChangedInPlaceSwitchTheirUse)
{
    OnForm<TFcCheckList> f;
    TFcCheckList* list = f.control;
    list->AddEx(QStringLiteral("Uusi"), true, true);
    ASSERT_FALSE(list->UseCustomGlyphs());
    // Six cells of 11 by 11 side by side, so each glyph is 11 wide.
    list->CustomGlyphs()->SetSize(6 * 11, 11);
    EXPECT_TRUE(list->UseCustomGlyphs()) << "a strip drawn in place turns the custom glyphs on";
    EXPECT_EQ(list->GlyphWidth(), 11) << "one cell of six";
    EXPECT_EQ(list->GlyphHeight(), 11);
    EXPECT_GT(f.control->Invalidations, 0);
    list->CustomGlyphs()->Clear();
    EXPECT_FALSE(list->UseCustomGlyphs()) << "an emptied strip turns them off";
    // With the strip emptied, the glyph width goes back to 13.
    EXPECT_EQ(list->GlyphWidth(), 13);
}

TEST(InPlaceChangesTest, CheckListTextOfAnItemThatIsNotThereRaisesTheListError)
{
    OnForm<TFcCheckList> f;
    TFcCheckList* list = f.control;
    list->AddEx(QStringLiteral("Uusi"), true, true);
    list->AddEx(QStringLiteral("Poista"), false, true);
    EXPECT_EQ(list->Strings(1), QStringLiteral("Poista"));
    // Both past the end (2 and 7) and negative (-1) must throw, and the message carries the bad
    // index itself.
    for (int index : {2, -1, 7}) {
        try {
            (void)list->Strings(index);
            ADD_FAILURE() << "no error for " << index;
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (%1)").arg(index));
        }
        EXPECT_THROW((void)list->Objects(index), EStringListError) << index;
    }
    // also through the plain list box a caller may hold
    TCustomListBox* plain = list;
    EXPECT_THROW((void)plain->Strings(2), EStringListError);
}

TEST(InPlaceChangesTest, ToolbarButtonKeepsAHiddenCaptionInTheWindowText)
{
    OnForm<TFcToolbarButton> f;
    TFcToolbarButton* b = f.control;
    b->SetCaption(QStringLiteral("Tulosta"));
    // While the caption is shown, no extra property is stored.
    EXPECT_TRUE(b->StoredExtraProperties().isEmpty()) << "a shown caption is the caption itself";
    b->SetShowCaption(false);
    b->SetCaption(QStringLiteral("Joen 'oma' tuloste"));
    const QStringList stored = b->StoredExtraProperties();
    ASSERT_EQ(stored.size(), 1);
    // Single quotes inside the caption are doubled within the quoted value.
    EXPECT_EQ(stored[0], QStringLiteral("SaveCaption = 'Joen ''oma'' tuloste'"));
    OnForm<TFcToolbarButton> g;
    g.control->SetShowCaption(false);
    // mid(14) skips "SaveCaption = ", which is 14 characters, and leaves only the quoted value for
    // the second button to read.
    EXPECT_TRUE(g.control->ReadExtraProperty(QStringLiteral("SaveCaption"), stored[0].mid(14)));
    g.control->SetShowCaption(true);
    EXPECT_EQ(g.control->Caption(), QStringLiteral("Joen 'oma' tuloste"));
    // Caption is not taken as an extra property, so reading it reports false.
    EXPECT_FALSE(g.control->ReadExtraProperty(QStringLiteral("Caption"), QStringLiteral("'x'")));
}
