// The keys of the editors' own pop-up menus, pressed on the real editors:
// Ctrl+F and Ctrl+Shift+R search in the memo and the rich text editor, the
// rich text editor's formatting keys, and Ctrl+I/O/F/Q in the picture editor.
#include "components/base/rImageEdit.h"
#include "components/base/rImageZoom.h"
#include "components/base/rMemoEx.h"
#include "components/base/rRichEdit.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Menus.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Ctrl+F asks for the text (typed into the input box and confirmed with
// Enter) and selects the first match; Ctrl+Shift+R goes on to the next.
template <class TEditor>
void SearchByKeys(const char* Name)
{
    TForm form(nullptr);
    TForm* Form = &form;
    Form->SetBounds(0, 0, 420, 240);
    auto* Editor = new TEditor(Form);
    Editor->SetParent(Form);
    Editor->SetBounds(0, 0, 400, 200);
    Editor->SetText(QStringLiteral("Rasti ja maali, rasti ja lähtö"));
    Editor->SetSelStart(0);
    Form->Show();
    Editor->SetFocus();
    QApplication::processEvents();
    int asked = 0;
    auto old = SetModalHook([&](TCustomForm* Box) {
        ++asked;
        realinput::Type(Box, QStringLiteral("rasti"));
        realinput::Key(Box, Qt::Key_Return);
        return int(mrNone);
    });
    realinput::Key(Editor, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(asked, 1) << Name << ": Ctrl+F asks for the text";
    EXPECT_EQ(Editor->SelStart(), 0) << Name;
    EXPECT_EQ(Editor->SelLength(), 5) << Name;
    realinput::Key(Editor, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(asked, 1) << Name << ": Ctrl+Shift+R searches the same text";
    EXPECT_EQ(Editor->SelStart(), 16) << Name << ": the next match, letter case ignored";
    EXPECT_EQ(Editor->SelLength(), 5) << Name;
    SetModalHook(old);
}

}  // namespace

TEST(EditorMenuKeysTest, FindAndFindNextByKeysInTheMemoAndTheRichTextEditor)
{
    SearchByKeys<TrMemoEx>("memo");
    SearchByKeys<TrRichEdit>("rich text editor");
}

// The formatting keys reach the rich text editor through its menu.
TEST(EditorMenuKeysTest, RichTextFormattingKeys)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 420, 240);
    auto* edit = new TrRichEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(0, 0, 400, 200);
    edit->SetText(QStringLiteral("Lihava"));
    form.Show();
    edit->SetFocus();
    edit->SetSelStart(0);
    edit->SetSelLength(6);
    QApplication::processEvents();
    realinput::Key(edit, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(edit->SelStyle(), fsBold);
    realinput::Key(edit, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(edit->SelStyle(), 0) << "pressed again, off again";
    realinput::Key(edit, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(edit->ParaAlignment(), taCenter);
}

// "Smaller" and "Bigger" carry Ctrl+Shift+, and Ctrl+Shift+. in the menu,
// and the keys change the selection's size.
TEST(EditorMenuKeysTest, SmallerAndBiggerByTheirKeys)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 420, 240);
    auto* edit = new TrRichEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(0, 0, 400, 200);
    edit->SetText(QStringLiteral("Maalissa"));
    form.Show();
    edit->SetFocus();
    edit->SetSelStart(0);
    edit->SetSelLength(8);
    edit->SetSelFontSize(11);
    QApplication::processEvents();
    const auto shortcutOf = [&](int Tag) {
        for (int i = 0; i < edit->Menu()->Items()->Count(); ++i)
            for (int j = 0; j < edit->Menu()->Items()->Items(i)->Count(); ++j)
                if (TMenuItem* item = edit->Menu()->Items()->Items(i)->Items(j); item->Tag == Tag)
                    return ShortCutToText(item->ShortCut());
        return QString();
    };
    EXPECT_EQ(shortcutOf(111), QStringLiteral("Shift+Ctrl+,"));
    EXPECT_EQ(shortcutOf(112), QStringLiteral("Shift+Ctrl+."));
    realinput::Key(edit, Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->SelFontSize(), 10) << "Smaller: 11 less 11 div 12 + 1";
    realinput::Key(edit, Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier);
    realinput::Key(edit, Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->SelFontSize(), 12) << "Bigger twice";
}

// Ctrl+I, Ctrl+O, Ctrl+F and Ctrl+Q of the window's menu work wherever the
// focus is in the picture editor.
TEST(EditorMenuKeysTest, PictureEditorZoomKeys)
{
    TPicture pic;
    pic.Bitmap()->SetSize(1600, 1200);
    for (int focus = 0; focus < 3; ++focus) {
        auto old = SetModalHook([&](TCustomForm* F) {
            auto* e = dynamic_cast<TrImageEditForm*>(F);
            TWinControl* focused[] = {e->Img, e->trBrAll, e->btOk};
            focused[focus]->SetFocus();
            QApplication::processEvents();
            const int fitted = e->Img->Zoom();
            EXPECT_LT(fitted, 100) << "a large picture is fitted smaller";
            realinput::Key(e, Qt::Key_I, Qt::ControlModifier);
            const int zoomedIn = e->Img->Zoom();
            EXPECT_GT(zoomedIn, fitted) << "Ctrl+I, focus " << focus;
            realinput::Key(e, Qt::Key_O, Qt::ControlModifier);
            EXPECT_LT(e->Img->Zoom(), zoomedIn) << "Ctrl+O, focus " << focus;
            realinput::Key(e, Qt::Key_I, Qt::ControlModifier);
            realinput::Key(e, Qt::Key_F, Qt::ControlModifier);
            EXPECT_EQ(e->Img->Zoom(), fitted) << "Ctrl+F, focus " << focus;
            e->trContr->SetPosition(40);
            realinput::Key(e, Qt::Key_Q, Qt::ControlModifier);
            EXPECT_EQ(e->trContr->Position(), 0) << "Ctrl+Q, focus " << focus;
            EXPECT_EQ(e->Img->Zoom(), 100) << "Ctrl+Q, focus " << focus;
            return int(mrCancel);
        });
        ShowImageEdit(nullptr, &pic, nullptr, true, true);
        SetModalHook(old);
    }
}
