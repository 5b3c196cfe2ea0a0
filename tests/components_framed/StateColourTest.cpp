// The background colour by state of the framed edit, combo box and list box
// made at run time: placing a control on its window is no change of its
// colour, so the normal colour a disabled control returns to is the one
// calling code gave it, and so is a focus colour never set apart. Focus by a
// real Tab from a field before the control.
#include "components/framed/FcCmboBx.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcLstBox.h"
#include "platform/ui/Forms.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A control of each kind, seen through the members the three share by name.
struct Kind {
    const char* name;
    int height;
    TWinControl* (*make)(TComponent* Owner);
    void (*setDisabledColor)(TWinControl* C, TColor Value);
    TColor (*focusColor)(TWinControl* C);
};

template <class T>
Kind KindOf(const char* Name, int Height)
{
    return {Name, Height, [](TComponent* Owner) -> TWinControl* { return new T(Owner); },
            [](TWinControl* C, TColor Value) { static_cast<T*>(C)->SetDisabledColor(Value); },
            [](TWinControl* C) { return static_cast<T*>(C)->FocusColor(); }};
}

const Kind Kinds[] = {KindOf<TFcEdit>("edit", 21), KindOf<TFcComboBox>("combo box", 21), KindOf<TFcListBox>("list box", 80)};

// A window already made and showing, with a field that holds the focus; the
// control under test is made afterwards, as calling code makes one.
struct ShownWindow {
    ShownWindow()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 320, 200);
        before = new TFcEdit(form.get());
        before->SetParent(form.get());
        before->SetBounds(10, 10, 120, 21);
        form->AfterConstruction();
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        before->SetFocus();
        QApplication::processEvents();
    }
    ~ShownWindow() { form->Hide(); }
    // The focus moved on by Tab from the field before, as the operator moves it.
    void TabFromBefore()
    {
        before->SetFocus();
        QApplication::processEvents();
        realinput::Key(before, Qt::Key_Tab);
        QApplication::processEvents();
    }
    std::unique_ptr<TForm> form;
    TFcEdit* before = nullptr;
};

// The steps calling code takes on a control not yet on a window: what it
// does before it places the control and what it then expects.
struct Case {
    const char* name;
    void (*beforePlacing)(const Kind& K, TWinControl* C);
    TColor normal;  // shown enabled, not focused
    TColor focus;   // shown focused (the focus colour never set apart)
};

const Case Cases[] = {
    {"disabled, then placed", [](const Kind&, TWinControl* C) { C->SetEnabled(false); }, clWindow, clWindow},
    {"coloured while disabled",
     [](const Kind& K, TWinControl* C) {
         C->SetEnabled(false);
         C->SetColor(clAqua);
         // the disabled look taken again before placing
         K.setDisabledColor(C, clSilver);
     },
     clAqua, clAqua},
    {"coloured, then disabled",
     [](const Kind&, TWinControl* C) {
         C->SetColor(clYellow);
         C->SetEnabled(false);
     },
     clYellow, clYellow},
};

}  // namespace

TEST(FcStateColourTest, PlacingADisabledControlKeepsItsNormalAndFocusColours)
{
    for (const Kind& k : Kinds) {
        for (const Case& c : Cases) {
            const std::string why = std::string(k.name) + ", " + c.name;
            ShownWindow w;
            TWinControl* control = k.make(w.form.get());
            control->SetBounds(10, 50, 150, k.height);
            c.beforePlacing(k, control);
            control->SetParent(w.form.get());
            QApplication::processEvents();
            EXPECT_NE(control->Color(), c.normal) << why << ": disabled, the disabled colour shows";

            control->SetEnabled(true);
            EXPECT_EQ(control->Color(), c.normal) << why << ": enabled again, the normal colour";
            EXPECT_EQ(k.focusColor(control), c.focus) << why;

            w.TabFromBefore();
            ASSERT_TRUE(control->Focused()) << why;
            EXPECT_EQ(control->Color(), c.focus) << why << ": focused, the focus colour";

            realinput::Key(control, Qt::Key_Tab);
            QApplication::processEvents();
            ASSERT_FALSE(control->Focused()) << why;
            EXPECT_EQ(control->Color(), c.normal) << why << ": left, the normal colour again";
        }
    }
}
