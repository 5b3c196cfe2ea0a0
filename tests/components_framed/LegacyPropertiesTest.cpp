// Settings older versions of the controls stored under other names: each
// control maps them onto what it publishes now, or reads and ignores them;
// names it does not know are left to others. Also the check list's per-item
// lists kept beside its strings.
#include "components/framed/FcButton.h"
#include "components/framed/FcChkLst.h"
#include "components/framed/FcCmboBx.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcFrameController.h"
#include "components/framed/FcLabel.h"
#include "components/framed/FcLegacyProps.h"
#include "components/framed/FcRadChk.h"
#include "components/framed/FcRadGrp.h"
#include "components/framed/FcToolButton.h"
#include "platform/ui/ImgList.h"

#include <gtest/gtest.h>

// ReadLegacyProperty returns true for a name the control knows and false for one it leaves to
// others. For the edit, "FrameFlat" with "True" turns on hot tracking, shows the frame, and sets
// the normal style to fsStatus and the hot style to fsLowered, all in one read.
TEST(LegacyPropertiesTest, FrameSettingsOfEditsCombosListsAndTheController)
{
    // A fresh edit starts with its frame hidden, so the visible frame seen after the read comes
    // from "FrameFlat" through hot tracking.
    TFcEdit edit(nullptr);
    ASSERT_FALSE(edit.FrameVisible());
    EXPECT_TRUE(edit.ReadLegacyProperty(QStringLiteral("FrameFlat"), QStringLiteral("True")));
    EXPECT_TRUE(edit.FrameHotTrack());
    EXPECT_TRUE(edit.FrameVisible()) << "hot tracking shows the frame";
    EXPECT_EQ(edit.FrameStyle(), fsStatus);
    EXPECT_EQ(edit.FrameHotStyle(), fsLowered);
    // "FrameFocusStyle" maps onto the hot style, so it overrides the fsLowered that "FrameFlat"
    // put there.
    EXPECT_TRUE(edit.ReadLegacyProperty(QStringLiteral("FrameFocusStyle"), QStringLiteral("fsRaised")));
    EXPECT_EQ(edit.FrameHotStyle(), fsRaised);
    // "FrameFlatStyle" is a known name (true) but changes nothing: the normal style stays at the
    // fsStatus set by "FrameFlat".
    EXPECT_TRUE(edit.ReadLegacyProperty(QStringLiteral("FrameFlatStyle"), QStringLiteral("fsGroove")));
    EXPECT_EQ(edit.FrameStyle(), fsStatus) << "read and ignored";
    // "Flat" is not an edit name, so the result is false and the value is left for another reader.
    EXPECT_FALSE(edit.ReadLegacyProperty(QStringLiteral("Flat"), QStringLiteral("True")));
    // a frame style out of the range is refused by every frame style setter
    edit.SetFrameStyle(fsFlatRounded);
    EXPECT_EQ(edit.FrameStyle(), fsStatus);

    // With "False" the combo box turns hot tracking off and keeps its frame hidden with style
    // fsFlat. The unknown identifier given for "FrameFocusStyle" still counts as a known name
    // (true), but the hot style keeps its starting fsFlatBold.
    TFcComboBox combo(nullptr);
    EXPECT_TRUE(combo.ReadLegacyProperty(QStringLiteral("FrameFlat"), QStringLiteral("False")));
    EXPECT_FALSE(combo.FrameHotTrack());
    EXPECT_FALSE(combo.FrameVisible());
    EXPECT_EQ(combo.FrameStyle(), fsFlat) << "False keeps the frame";
    EXPECT_TRUE(combo.ReadLegacyProperty(QStringLiteral("FrameFocusStyle"), QStringLiteral("fsNotAStyle")));
    EXPECT_EQ(combo.FrameHotStyle(), fsFlatBold) << "an unknown identifier changes nothing";

    TFcListBox list(nullptr);
    // "HorzExtent" is accepted by the list box, and its "FrameFocusStyle" lands in the hot style
    // as it does for the edit.
    EXPECT_TRUE(list.ReadLegacyProperty(QStringLiteral("HorzExtent"), QStringLiteral("300")));
    EXPECT_TRUE(list.ReadLegacyProperty(QStringLiteral("FrameFocusStyle"), QStringLiteral("fsBump")));
    EXPECT_EQ(list.FrameHotStyle(), fsBump);

    TFcFrameController controller(nullptr);
    EXPECT_TRUE(controller.ReadLegacyProperty(QStringLiteral("FrameFocusStyle"), QStringLiteral("fsPopup")));
    EXPECT_EQ(controller.FrameHotStyle(), fsPopup);
    // The controller's hot style setter refuses fsFlatRounded as the edit's style setter does, so
    // fsPopup stays.
    controller.SetFrameHotStyle(fsFlatRounded);
    EXPECT_EQ(controller.FrameHotStyle(), fsPopup);
}

// An old form's "FrameFlat" on the controller sets its hot tracking and styles
// only: the frame stays hidden and a control it serves keeps its own look.
TEST(LegacyPropertiesTest, TheControllersFrameFlatSetsItsSettingsOnly)
{
    // The edit's visibility and style are taken before the controller reads "FrameFlat", so the
    // checks afterwards show that the read reached only the controller's own settings.
    TFcFrameController controller(nullptr);
    TFcEdit edit(nullptr);
    edit.SetFrameController(&controller);
    const bool editVisible = edit.FrameVisible();
    const TFrameStyle editStyle = edit.FrameStyle();
    EXPECT_TRUE(controller.ReadLegacyProperty(QStringLiteral("FrameFlat"), QStringLiteral("True")));
    EXPECT_TRUE(controller.FrameHotTrack());
    EXPECT_EQ(controller.FrameStyle(), fsStatus);
    EXPECT_EQ(controller.FrameHotStyle(), fsLowered);
    EXPECT_FALSE(controller.FrameVisible());
    EXPECT_EQ(edit.FrameVisible(), editVisible);
    EXPECT_EQ(edit.FrameStyle(), editStyle);
    edit.SetFrameController(nullptr);
}

// The same old name means different things on different controls. "FrameFlat" turns on a button's
// hot tracking, but the button leaves "Flat" alone. The check box and the radio group take "Flat"
// as hot tracking. "UseGradients" with True selects vsGradient, and "ThemeAware" is read and
// ignored.
TEST(LegacyPropertiesTest, HotTrackingGradientsAndIgnoredNames)
{
    TFcButton button(nullptr);
    EXPECT_TRUE(button.ReadLegacyProperty(QStringLiteral("FrameFlat"), QStringLiteral("True")));
    EXPECT_TRUE(button.HotTrack());
    EXPECT_FALSE(button.ReadLegacyProperty(QStringLiteral("Flat"), QStringLiteral("True")));
    TFcCheckBox check(nullptr);
    EXPECT_TRUE(check.ReadLegacyProperty(QStringLiteral("Flat"), QStringLiteral("True")));
    EXPECT_TRUE(check.HotTrack());
    TFcRadioGroup group(nullptr);
    EXPECT_TRUE(group.ReadLegacyProperty(QStringLiteral("Flat"), QStringLiteral("True")));
    EXPECT_TRUE(group.ItemHotTrack());
    EXPECT_TRUE(group.ReadLegacyProperty(QStringLiteral("UseGradients"), QStringLiteral("True")));
    EXPECT_EQ(group.VisualStyle(), vsGradient);
    EXPECT_TRUE(group.ReadLegacyProperty(QStringLiteral("ThemeAware"), QStringLiteral("False")));
    TFcLabel label(nullptr);
    // The label accepts a set value such as "[sdLeft, sdTop]" for "FrameSides", but returns false
    // for "Caption", which it leaves to others.
    EXPECT_TRUE(label.ReadLegacyProperty(QStringLiteral("FrameSides"), QStringLiteral("[sdLeft, sdTop]")));
    EXPECT_FALSE(label.ReadLegacyProperty(QStringLiteral("Caption"), QStringLiteral("x")));

    TFcToolButton tool(nullptr);
    // Each case pairs an old name and its stored text with the getter of the tool button's
    // selection colour it must set. The values are given as a colour identifier, a "$" hexadecimal
    // number and a decimal number.
    struct Case {
        const char* name;
        const char* value;
        TColor (TFcToolButton::*field)() const;
        TColor expected;
    } cases[] = {{"GradientColorStart", "clWhite", &TFcToolButton::SelectionColorStart, clWhite},
                 {"GradientColorStop", "$00FF0000", &TFcToolButton::SelectionColorStop, TColor(0xFF0000)},
                 {"FrameColor", "255", &TFcToolButton::SelectionFrameColor, TColor(255)}};
    for (const Case& c : cases) {
        EXPECT_TRUE(tool.ReadLegacyProperty(QLatin1String(c.name), QLatin1String(c.value))) << c.name;
        // Calling through the member-function pointer lets one loop check three different getters.
        EXPECT_EQ((tool.*c.field)(), c.expected) << c.name;
    }
    EXPECT_TRUE(tool.ReadLegacyProperty(QStringLiteral("UseGradients"), QStringLiteral("True")));
    EXPECT_EQ(tool.VisualStyle(), vsGradient);
    // read and ignored, but known
    EXPECT_TRUE(tool.ReadLegacyProperty(QStringLiteral("GradientColorDefault"), QStringLiteral("True")));
    EXPECT_TRUE(tool.ReadLegacyProperty(QStringLiteral("ThemeAware"), QStringLiteral("False")));
    EXPECT_EQ(tool.VisualStyle(), vsGradient);
}

// StoredItemProperties writes one line per item list, as "Name = (values)" with the values in item
// order separated by spaces. The image and disabled-image lines appear only while an image list is
// set, which gives the four lines counted below.
TEST(LegacyPropertiesTest, CheckListItemListsBesideTheStrings)
{
    TFcCheckList list(nullptr);
    EXPECT_TRUE(list.StoredItemProperties().isEmpty()) << "nothing without items";
    list.AddEx(QStringLiteral("Uusi"), true, true, 2, 5);
    list.AddEx(QStringLiteral("Poista"), false, false);
    EXPECT_EQ(list.StoredItemProperties(),
              QStringList({QStringLiteral("ItemEnabled = (True False)"), QStringLiteral("ItemState = (1 0)")}));
    TImageList images(nullptr);
    list.SetImages(&images);
    const QStringList stored = list.StoredItemProperties();
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored[2], QStringLiteral("ItemImageIndex = (2 -1)"));
    EXPECT_EQ(stored[3], QStringLiteral("ItemDisabledIndex = (5 -1)"));
    // read back onto fresh items in item order
    TFcCheckList other(nullptr);
    // The fresh items are added with their own flags, so the checks that follow can pass only
    // through the values read from the stored lines.
    other.AddEx(QStringLiteral("Uusi"), false, true);
    other.AddEx(QStringLiteral("Poista"), false, true);
    // Each stored line is split at " = " into the name and the parenthesised values, the two texts
    // ReadItemProperty takes.
    for (const QString& line : stored) {
        const int eq = int(line.indexOf(QLatin1String(" = ")));
        EXPECT_TRUE(other.ReadItemProperty(line.left(eq), line.mid(eq + 3))) << line.toStdString();
    }
    EXPECT_TRUE(other.GetItemChecked(0));
    EXPECT_FALSE(other.GetItemEnabled(1));
    EXPECT_EQ(other.GetItemImageIndex(0), 2);
    EXPECT_EQ(other.GetItemDisabledIndex(0), 5);
    // "Items" is not one of the per-item lists, so ReadItemProperty returns false for it.
    EXPECT_FALSE(other.ReadItemProperty(QStringLiteral("Items"), QStringLiteral("()")));
    // Locals are destroyed in reverse order, so images goes before list. The list's pointer to it
    // is cleared before that happens.
    list.SetImages(nullptr);
}

// Each reader takes a stored value text and says whether it is of its kind. The pairs mark the
// edges: "True" is a boolean but "1" is not, an identifier cannot start with a digit, an integer
// may be "$" hexadecimal or signed, a set needs its brackets and may be empty, and a string needs
// its quotes.
TEST(LegacyPropertiesTest, DiscardingReadersKnowTheirKinds)
{
    struct Case {
        bool (*read)(const QString&);
        const char* value;
        bool ofKind;
    } cases[] = {{&TFcOldPropReader::ReadOldBooleanProp, "True", true},
                 {&TFcOldPropReader::ReadOldBooleanProp, "1", false},
                 {&TFcOldPropReader::ReadOldEnumProp, "fsLowered", true},
                 {&TFcOldPropReader::ReadOldIdentProp, "12ab", false},
                 {&TFcOldPropReader::ReadOldIntegerProp, "$00FF", true},
                 {&TFcOldPropReader::ReadOldIntegerProp, "-12", true},
                 {&TFcOldPropReader::ReadOldIntegerProp, "x", false},
                 {&TFcOldPropReader::ReadOldSetProp, "[sdLeft, sdTop]", true},
                 {&TFcOldPropReader::ReadOldSetProp, "[]", true},
                 {&TFcOldPropReader::ReadOldSetProp, "sdLeft", false},
                 {&TFcOldPropReader::ReadOldStringProp, "'Lähtö'", true},
                 {&TFcOldPropReader::ReadOldStringProp, "Lähtö", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.read(QString::fromUtf8(c.value)), c.ofKind) << c.value;
    EXPECT_TRUE(TFcOldPropReader::WriteOldProp().isEmpty());
}
