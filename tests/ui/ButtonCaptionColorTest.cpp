// The caption colour of check boxes and radio buttons, and the text colour of
// edits: their own font colour, grey while disabled.
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/CaptionInk.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class ButtonCaptionColor : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 300, 120);
    }
    void TearDown() override { delete Form; }

    // C on the form at the same place, dressed by Dress (its text and
    // colours), enabled or not, and the form shown: as the operator sees it.
    template <class T, class TDress>
    T* Shown(T* C, bool Enabled, TDress Dress)
    {
        C->SetParent(Form);
        C->SetBounds(10, 10, 200, 24);
        Dress(C);
        C->SetEnabled(Enabled);
        Form->Show();
        return C;
    }

    TForm* Form = nullptr;
};

// A font colour, enabled or not, and the ink its text shows in.
struct TInkCase {
    const char* Name;
    TColor Color;
    bool Enabled;
    const char* Ink;
};

TEST_F(ButtonCaptionColor, CheckBoxesAndRadioButtonsDrawTheirCaptionInTheirFontColour)
{
    using TMaker = std::function<TButtonControl*(TComponent*)>;
    const std::vector<std::pair<const char*, TMaker>> kinds = {
        {"check box", [](TComponent* O) { return new TCheckBox(O); }},
        {"radio button", [](TComponent* O) { return new TRadioButton(O); }},
    };
    const TInkCase cases[] = {
        {"red font", clRed, true, "red"},
        {"default font", clWindowText, true, "black"},
        {"navy font", clNavy, true, "navy"},
        {"red font, disabled", clRed, false, "grey"},
        {"default font, disabled", clWindowText, false, "grey"},
    };
    for (const auto& [kind, make] : kinds)
        for (const TInkCase& c : cases) {
            TButtonControl* b = Shown(make(Form), c.Enabled, [&c](TButtonControl* B) {
                B->SetCaption(QStringLiteral("Lainakortti"));
                B->Font()->SetColor(c.Color);
            });
            EXPECT_EQ(CaptionInkName(b).toStdString(), c.Ink) << kind << ", " << c.Name;
            delete b;
        }
}

// A disabled edit must look disabled: the operator sees at once that a field
// such as the check-in's notes takes no typing until its course is chosen.
TEST_F(ButtonCaptionColor, EditsDrawTheirTextGreyWhileDisabled)
{
    const TInkCase cases[] = {
        {"default font", clWindowText, true, "black"},
        {"red font", clRed, true, "red"},
        {"default font, disabled", clWindowText, false, "grey"},
        {"red font, disabled", clRed, false, "grey"},
    };
    for (const TInkCase& c : cases) {
        TEdit* e = Shown(new TEdit(Form), c.Enabled, [&c](TEdit* E) {
            E->SetText(QStringLiteral("Lainakortti"));
            E->Font()->SetColor(c.Color);
        });
        EXPECT_EQ(CaptionInkName(e).toStdString(), c.Ink) << c.Name;
        delete e;
    }
    // The background stays the control's own colour while disabled: a control
    // with a colour of its own for the disabled state shows that colour.
    for (const bool enabled : {true, false}) {
        TEdit* e = Shown(new TEdit(Form), enabled, [](TEdit* E) { E->SetColor(clYellow); });
        const QImage image = e->Widget()->grab().toImage();
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(255, 255, 0))
            << (enabled ? "enabled" : "disabled");
        delete e;
    }
}

}  // namespace
