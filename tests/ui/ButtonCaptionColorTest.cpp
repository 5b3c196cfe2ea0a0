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
    TForm* Form = nullptr;
};

TEST_F(ButtonCaptionColor, CheckBoxesAndRadioButtonsDrawTheirCaptionInTheirFontColour)
{
    using TMaker = std::function<TButtonControl*(TComponent*)>;
    const std::vector<std::pair<const char*, TMaker>> kinds = {
        {"check box", [](TComponent* O) { return new TCheckBox(O); }},
        {"radio button", [](TComponent* O) { return new TRadioButton(O); }},
    };
    struct TCase {
        const char* Name;
        TColor Color;
        bool Enabled;
        const char* Ink;
    };
    const TCase cases[] = {
        {"red font", clRed, true, "red"},
        {"default font", clWindowText, true, "black"},
        {"navy font", clNavy, true, "navy"},
        {"red font, disabled", clRed, false, "grey"},
        {"default font, disabled", clWindowText, false, "grey"},
    };
    for (const auto& [kind, make] : kinds)
        for (const TCase& c : cases) {
            TButtonControl* b = make(Form);
            b->SetParent(Form);
            b->SetBounds(10, 10, 200, 24);
            b->SetCaption(QStringLiteral("Lainakortti"));
            b->Font()->SetColor(c.Color);
            b->SetEnabled(c.Enabled);
            Form->Show();
            EXPECT_EQ(CaptionInkName(b).toStdString(), c.Ink) << kind << ", " << c.Name;
            delete b;
        }
}

// A disabled edit must look disabled: the operator sees at once that a field
// such as the check-in's notes takes no typing until its course is chosen.
TEST_F(ButtonCaptionColor, EditsDrawTheirTextGreyWhileDisabled)
{
    struct TCase {
        const char* Name;
        TColor Color;
        bool Enabled;
        const char* Ink;
    };
    const TCase cases[] = {
        {"default font", clWindowText, true, "black"},
        {"red font", clRed, true, "red"},
        {"default font, disabled", clWindowText, false, "grey"},
        {"red font, disabled", clRed, false, "grey"},
    };
    for (const TCase& c : cases) {
        auto* e = new TEdit(Form);
        e->SetParent(Form);
        e->SetBounds(10, 10, 200, 24);
        e->SetText(QStringLiteral("Lainakortti"));
        e->Font()->SetColor(c.Color);
        e->SetEnabled(c.Enabled);
        Form->Show();
        EXPECT_EQ(CaptionInkName(e).toStdString(), c.Ink) << c.Name;
        delete e;
    }
    // The background stays the control's own colour while disabled: a control
    // with a colour of its own for the disabled state shows that colour.
    for (const bool enabled : {true, false}) {
        auto* e = new TEdit(Form);
        e->SetParent(Form);
        e->SetBounds(10, 10, 200, 24);
        e->SetColor(clYellow);
        e->SetEnabled(enabled);
        Form->Show();
        const QImage image = e->Widget()->grab().toImage();
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(255, 255, 0))
            << (enabled ? "enabled" : "disabled");
        delete e;
    }
}

}  // namespace
