// The column choice dialog over a data grid and over the dataset itself on
// the Firebird club table, driven through the modal hook.

#include "components/base/rEditNum.h"
#include "components/base/rHTMLLabel.h"
#include "components/base/rImageListEx.h"
#include "components/base/rListBoxes.h"
#include "components/base/rdlg.h"
#include "components/dbcontrols/rDBFieldsForm.h"
#include "components/grid/TPropSaveMain.h"
#include "components/grid/TrDBGridsPropSave.h"
#include "components/grid/rDBGrid.h"
#include "platform/os/Sound.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StdCtrls.h"
#include "tests/dbcontrols/GeneralEventRecorder.h"
#include "tests/dbcontrols/ClubsGridFixture.h"
#include "tests/support/RealInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

namespace {

// SORVEX_DRIVER_SHOTS keeps a picture of the screen as the operator sees it.
void Shot(const QString& Name)
{
    const QString dir = qEnvironmentVariable("SORVEX_DRIVER_SHOTS");
    if (dir.isEmpty() || !QGuiApplication::primaryScreen())
        return;
    // the window system maps and paints the window first
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + Name + QStringLiteral(".png"));
}

// Drops the box's list down with a click on its arrow and clicks the entry
// Text in it, as the operator does; Shot names a picture of the open list.
void ClickListEntry(TComboBox* Box, const QString& Text, const QString& ShotName = QString())
{
    realinput::Click(Box, QPoint(Box->Width() - 8, Box->Height() / 2));
    QApplication::processEvents();
    QAbstractItemView* list = static_cast<QComboBox*>(Box->Widget())->view();
    const QModelIndex entry = list->model()->index(int(Box->Items().indexOf(Text)), 0);
    list->scrollTo(entry);
    // the list takes no click within a double-click time of its opening
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    if (!ShotName.isEmpty())
        Shot(ShotName);
    const QPoint at = list->visualRect(entry).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The middle of an entry's text, beside its check box, in its window.
QPoint TextOfEntryInWindow(TrCheckListBox* List, int Row)
{
    const TRect r = List->ItemRect(Row);
    return List->Widget()->mapTo(List->Widget()->window(), QPoint(r.Left + List->CheckWidth() + 20, (r.Top + r.Bottom) / 2));
}

class FieldsDialogTest : public ClubsGridFixture {
protected:
    // Drives the dialog; the questions it asks take Answers in turn.
    void Run(TComponent* Target, int Mode, const std::function<void(TrDBFieldsForm*)>& Drive)
    {
        bool driven = false;
        previous = SetModalHook([&](TCustomForm* F) {
            if (auto* d = dynamic_cast<TrDlgForm*>(F); d && clickAnswer) {
                // the operator's click on the box's first button
                ++questions;
                d->Show();
                TButton* b = d->Buttons.front();
                QTest::mouseMove(b->Widget(), b->Widget()->rect().center());
                QTest::mouseClick(b->Widget(), Qt::LeftButton, Qt::NoModifier, b->Widget()->rect().center());
                const int a = d->ModalResult();
                d->Hide();
                return a;
            }
            if (auto* box = dynamic_cast<TrDlgForm*>(F)) {
                // the operator answers on the box: a click on the button of
                // the answer, or Enter (its first button) when keys answer
                ++questions;
                const int want = answers.empty() ? int(mrCancel) : answers.front();
                if (!answers.empty())
                    answers.pop_front();
                QApplication::processEvents();
                if (boxKey != Qt::Key_unknown) {
                    realinput::Key(box, boxKey);
                } else if (answerByKey) {
                    EXPECT_EQ(box->Buttons.front()->ModalResult(), want) << "Enter gives the first button";
                    realinput::Key(box, Qt::Key_Return);
                }
                for (TButton* b : box->Buttons)
                    if (!answerByKey && box->Visible() && b->ModalResult() == want)
                        realinput::ClickMiddle(b);
                EXPECT_EQ(box->ModalResult(), want);
                EXPECT_FALSE(box->Visible()) << "the box took the answer";
                return box->ModalResult();
            }
            auto* f = dynamic_cast<TrDBFieldsForm*>(F);
            if (!f)
                return int(mrCancel);
            f->Show();
            Drive(f);
            driven = true;
            return int(mrCancel);
        });
        ChooseFields(Target, Mode);
        EXPECT_TRUE(driven);
    }
    TColumn* Col(int i) { return grid->Columns()->Items(i); }
    TField* Fld(const char* Name) { return clubs->FieldByName(QString::fromLatin1(Name)); }
    // The answers the operator gives on the question boxes in turn.
    std::deque<int> answers;
    bool answerByKey = false;
    // A key other than Enter that answers the box.
    Qt::Key boxKey = Qt::Key_unknown;
    bool clickAnswer = false;
    int questions = 0;
};

TEST_F(FieldsDialogTest, GridColumnsShownHiddenMovedAndEdited)
{
    Run(grid, 0, [&](TrDBFieldsForm* f) {
        ASSERT_EQ(f->lbLabels->Count(), 3);
        EXPECT_EQ(f->FixedNum(), 0) << "no row header by default";
        EXPECT_TRUE(f->btFont->Enabled());
        // The numeric key offers the formats, the name none.
        EXPECT_TRUE(f->SelectEntry(0));
        EXPECT_TRUE(f->cbFormat->Enabled());
        EXPECT_EQ(f->cbFormat->Count(), 11);
        EXPECT_TRUE(f->SelectEntry(1));
        EXPECT_FALSE(f->cbFormat->Enabled());

        // Visibility: one entry, then "All" twice.
        f->SetEntryChecked(1, false);
        EXPECT_FALSE(Col(1)->Visible());
        f->AllClick();
        EXPECT_TRUE(Col(0)->Visible() && Col(1)->Visible() && Col(2)->Visible());
        f->AllClick();
        EXPECT_FALSE(Col(0)->Visible() || Col(1)->Visible() || Col(2)->Visible());
        f->AllClick();

        // Edits pending, another entry chosen, Cancel: the edits stay.
        f->eCaption->SetText(QStringLiteral("Seura"));
        f->SetAlign(2);
        EXPECT_TRUE(f->Pending());
        answers = {int(mrCancel)};
        EXPECT_FALSE(f->SelectEntry(2));
        EXPECT_EQ(f->lbLabels->ItemIndex(), 1);
        EXPECT_EQ(f->eCaption->Text(), QStringLiteral("Seura"));
        // Then Yes: applied to column and field.
        answers = {int(mrYes)};
        EXPECT_TRUE(f->SelectEntry(2));
        EXPECT_EQ(Col(1)->Title()->Caption(), QStringLiteral("Seura"));
        EXPECT_EQ(Col(1)->Alignment(), taCenter);
        EXPECT_EQ(Fld("CLUB_NAME")->DisplayLabel(), QStringLiteral("Seura"));
        EXPECT_EQ(Fld("CLUB_NAME")->Alignment(), TFieldAlignment::Center);

        // The abbreviation moves to the front.
        EXPECT_TRUE(f->MoveSelected(true));
        EXPECT_TRUE(f->MoveSelected(true));
        EXPECT_FALSE(f->MoveSelected(true)) << "already first";
        EXPECT_EQ(f->lbLabels->Strings(0), Col(0)->Title()->Caption());
    });
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(Col(0)->FieldName(), QStringLiteral("CLUB_ABBR"));
    EXPECT_EQ(Col(2)->FieldName(), QStringLiteral("CLUB_NAME"));
}

// An entry moved with the arrow buttons shows its own properties again, as a
// dragged one does: a caption typed and not used is dropped, not carried on.
TEST_F(FieldsDialogTest, MovingByTheButtonsShowsTheEntrysPropertiesAgain)
{
    Run(grid, 0, [&](TrDBFieldsForm* f) {
        EXPECT_TRUE(f->SelectEntry(1));
        const QString caption = Col(1)->Title()->Caption();
        for (TControl* button : {static_cast<TControl*>(f->btUp), static_cast<TControl*>(f->btDown)}) {
            f->eCaption->SetText(QStringLiteral("Seura"));
            ASSERT_TRUE(f->Pending());
            realinput::ClickMiddle(button);
            EXPECT_FALSE(f->Pending());
            EXPECT_EQ(f->eCaption->Text(), caption);
            EXPECT_EQ(f->lbLabels->Strings(f->lbLabels->ItemIndex()), caption);
        }
    });
    EXPECT_EQ(questions, 0) << "nothing asked: the edit was not used";
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(Col(i)->Title()->Caption(), QStringLiteral("Seura"));
}

// A grid colour the colour box does not list (a look style's) stays the
// column's colour: shown in the box and the preview, and kept by "Use".
TEST_F(FieldsDialogTest, AnUnlistedColumnColourIsShownAndKept)
{
    const TColor blueOffice = TColor(0xFFEFE8);
    grid->SetColor(blueOffice);
    Run(grid, 0, [&](TrDBFieldsForm* f) {
        EXPECT_GE(f->cbColor->Items().indexOf(QStringLiteral("Default")), 0);
        EXPECT_GE(f->cbColor->Items().indexOf(QStringLiteral("Custom...")), 0);
        EXPECT_GE(f->cbColor->Items().indexOf(QStringLiteral("Red")), 0) << "pretty names";
        const TRect item = f->lbLabels->ItemRect(1);
        realinput::Click(f->lbLabels, QPoint(item.Left + f->lbLabels->CheckWidth() + 20, (item.Top + item.Bottom) / 2));
        ASSERT_EQ(f->lbLabels->ItemIndex(), 1);
        EXPECT_EQ(f->cbColor->Selected(), blueOffice);
        EXPECT_EQ(f->pTest->Color(), blueOffice) << "the preview is not black";
        Shot(QStringLiteral("columns_unlisted_colour"));
        // only the caption is changed, then "Use"
        f->eCaption->SetFocus();
        f->eCaption->SelectAll();
        realinput::Type(f->eCaption, QStringLiteral("Seura"));
        realinput::ClickMiddle(f->btApply);
        EXPECT_EQ(Col(1)->Title()->Caption(), QStringLiteral("Seura"));
        EXPECT_EQ(Col(1)->Color(), blueOffice);
    });
}

// The ways out of the dialog with a caption typed and not yet used, each as
// the operator gives it; the question "Use changes?" is answered on the box
// itself. The close box (what Alt+F4 sends as well) closes without using it;
// Escape and "Close" ask; Enter while typing leaves the dialog open.
TEST_F(FieldsDialogTest, WaysOutWithATypedCaption)
{
    enum TAnswer { None, ClickYes, ClickNo, EscapeKey };
    const struct {
        const char* Way;
        std::function<void(TrDBFieldsForm*)> Leave;
        TAnswer Answer;
        bool OpenAfter;
        bool Used;
    } cases[] = {
        {"close box", [](TrDBFieldsForm* f) { f->Widget()->window()->windowHandle()->close(); }, None, false, false},
        {"Escape, Yes", [](TrDBFieldsForm* f) { realinput::Key(f, Qt::Key_Escape); }, ClickYes, false, true},
        {"Escape, No", [](TrDBFieldsForm* f) { realinput::Key(f, Qt::Key_Escape); }, ClickNo, false, false},
        {"Close, Yes", [](TrDBFieldsForm* f) { realinput::ClickMiddle(f->btClose); }, ClickYes, false, true},
        {"Close, Escape on the box", [](TrDBFieldsForm* f) { realinput::ClickMiddle(f->btClose); }, EscapeKey, true, false},
        {"Enter in the caption", [](TrDBFieldsForm* f) { realinput::Key(f, Qt::Key_Return); }, None, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Way);
        const QString before = Col(1)->Title()->Caption();
        int asked = 0;
        bool openAfter = false;
        QString shown;
        previous = SetModalHook([&](TCustomForm* F) {
            if (auto* box = dynamic_cast<TrDlgForm*>(F)) {
                ++asked;
                const QString want = c.Answer == ClickYes ? QStringLiteral("Yes") : QStringLiteral("No");
                if (c.Answer == EscapeKey)
                    realinput::Key(box, Qt::Key_Escape);
                for (TButton* b : box->Buttons)
                    if (c.Answer != EscapeKey && box->Visible() && StripHotkey(b->Caption()) == want)
                        realinput::ClickMiddle(b);
                return box->ModalResult();
            }
            auto* f = dynamic_cast<TrDBFieldsForm*>(F);
            if (!f)
                return int(mrCancel);
            QApplication::processEvents();
            const TRect item = f->lbLabels->ItemRect(1);
            realinput::Click(f->lbLabels, QPoint(item.Left + f->lbLabels->CheckWidth() + 20, (item.Top + item.Bottom) / 2));
            realinput::ClickMiddle(f->eCaption);
            f->eCaption->SelectAll();
            realinput::Type(f, QStringLiteral("Seura"));
            c.Leave(f);
            QApplication::processEvents();
            openAfter = f->Visible();
            shown = f->eCaption->Text();
            return int(mrCancel);
        });
        ChooseFields(grid, 0);
        SetModalHook(previous);
        EXPECT_EQ(openAfter, c.OpenAfter);
        if (c.OpenAfter) {
            EXPECT_EQ(shown, QStringLiteral("Seura")) << "the typed caption stays in the box";
        }
        EXPECT_EQ(asked, c.Answer == None ? 0 : 1);
        EXPECT_EQ(Col(1)->Title()->Caption(), c.Used ? QStringLiteral("Seura") : before);
        Col(1)->Title()->SetCaption(before);
    }
}

// Presses Tab in the dialog until Target has the focus; false when a round
// of the dialog's controls never reaches it.
bool TabTo(TrDBFieldsForm* F, TWinControl* Target)
{
    for (int i = 0; i < 30 && !Target->Focused(); ++i)
        realinput::Key(F, Qt::Key_Tab);
    return Target->Focused();
}

// Tab goes through the dialog in reading order: the list and its buttons,
// then the chosen entry's properties from top to bottom, then "Close", and
// round to the list again ("Use" waits disabled until something changes).
TEST_F(FieldsDialogTest, TabGoesThroughTheDialogInReadingOrder)
{
    Run(grid, 0, [&](TrDBFieldsForm* f) {
        QApplication::processEvents();
        const std::vector<TWinControl*> order{f->lbLabels, f->btUp,    f->btDown, f->btAll,   f->eCaption, f->cbFormat,
                                              f->enWidth,  f->btFont,  f->cbColor, f->rgAlign, f->btClose,  f->lbLabels};
        f->lbLabels->SetFocus();
        std::vector<TWinControl*> seen{f->lbLabels};
        for (int i = 0; i < 20 && seen.size() < order.size(); ++i) {
            realinput::Key(f, Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            for (TWinControl* c : order)
                if (focus && (c->Widget() == focus || c->Widget()->isAncestorOf(focus)) && seen.back() != c)
                    seen.push_back(c);
        }
        EXPECT_EQ(seen, order);
    });
}

// Each field of the key's entry typed into, and each way out given by the
// keyboard or the mouse; the question "Use changes?" answered by a key or a
// click on the box itself. What was typed is stored only after "Yes"; a
// way that keeps the dialog open keeps the typed text in its field, and
// Enter in the format box adds nothing to the box's list.
TEST_F(FieldsDialogTest, WaysOutByKeysWithEachFieldTyped)
{
    enum TField { Caption, Width, Format };
    enum TAnswer { None, EnterOnBox, ClickNo, EscapeOnBox, KeyN };
    const struct {
        const char* Way;
        TField Field;
        std::function<void(TrDBFieldsForm*)> Leave;
        TAnswer Answer;
        bool OpenAfter;
        bool Stored;
    } cases[] = {
        {"Enter in the size", Width, [](TrDBFieldsForm* f) { realinput::Key(f, Qt::Key_Return); }, None, true, false},
        {"Enter in the format", Format, [](TrDBFieldsForm* f) { realinput::Key(f, Qt::Key_Return); }, None, true, false},
        {"Tab to Close, Space, Enter on the box", Caption,
         [](TrDBFieldsForm* f) {
             ASSERT_TRUE(TabTo(f, f->btClose));
             realinput::Key(f, Qt::Key_Space);
         },
         EnterOnBox, false, true},
        {"Tab to Close, Enter, No clicked", Width,
         [](TrDBFieldsForm* f) {
             ASSERT_TRUE(TabTo(f, f->btClose));
             realinput::Key(f, Qt::Key_Return);
         },
         ClickNo, false, false},
        {"Close clicked, N on the box", Format, [](TrDBFieldsForm* f) { realinput::ClickMiddle(f->btClose); }, KeyN, false, false},
        {"Escape, Escape on the box", Width, [](TrDBFieldsForm* f) { realinput::Key(f, Qt::Key_Escape); }, EscapeOnBox, true, false},
        {"Escape, Enter on the box", Format, [](TrDBFieldsForm* f) { realinput::Key(f, Qt::Key_Escape); }, EnterOnBox, false, true},
        {"close box", Width, [](TrDBFieldsForm* f) { f->Widget()->window()->windowHandle()->close(); }, None, false, false},
        {"Tab to Use, Space", Caption,
         [](TrDBFieldsForm* f) {
             ASSERT_TRUE(TabTo(f, f->btApply));
             realinput::Key(f, Qt::Key_Space);
         },
         None, true, true},
    };
    const struct {
        const char* Typed;
        std::function<QString()> Stored;
    } fields[] = {
        {"Numero", [&] { return Col(0)->Title()->Caption(); }},
        {"7", [&] { return QString::number(Fld("CLUB_ID")->DisplayWidth()); }},
        {"0.000", [&] { return Fld("CLUB_ID")->DisplayFormat(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Way);
        const QString typed = QLatin1String(fields[c.Field].Typed);
        const QString before = fields[c.Field].Stored();
        ASSERT_NE(before, typed);
        const QString caption0 = Col(0)->Title()->Caption(), label0 = Fld("CLUB_ID")->DisplayLabel(),
                      format0 = Fld("CLUB_ID")->DisplayFormat();
        const int width0 = Fld("CLUB_ID")->DisplayWidth();
        int asked = 0;
        bool openAfter = false;
        QString shown;
        int formats = 0;
        previous = SetModalHook([&](TCustomForm* F) {
            if (auto* box = dynamic_cast<TrDlgForm*>(F)) {
                ++asked;
                QApplication::processEvents();
                if (c.Answer == EnterOnBox || c.Answer == EscapeOnBox || c.Answer == KeyN)
                    realinput::Key(box, c.Answer == EnterOnBox ? Qt::Key_Return : c.Answer == KeyN ? Qt::Key_N : Qt::Key_Escape);
                for (TButton* b : box->Buttons)
                    if (c.Answer == ClickNo && box->Visible() && StripHotkey(b->Caption()) == QStringLiteral("No"))
                        realinput::ClickMiddle(b);
                EXPECT_FALSE(box->Visible()) << "the box took the answer";
                return box->ModalResult();
            }
            auto* f = dynamic_cast<TrDBFieldsForm*>(F);
            if (!f)
                return int(mrCancel);
            QApplication::processEvents();
            const TRect item = f->lbLabels->ItemRect(0);
            realinput::Click(f->lbLabels, QPoint(item.Left + f->lbLabels->CheckWidth() + 20, (item.Top + item.Bottom) / 2));
            TWinControl* field = c.Field == Caption ? static_cast<TWinControl*>(f->eCaption)
                                 : c.Field == Width ? static_cast<TWinControl*>(f->enWidth)
                                                    : static_cast<TWinControl*>(f->cbFormat);
            realinput::ClickMiddle(field);
            realinput::Key(f, Qt::Key_A, Qt::ControlModifier);
            realinput::Type(f, typed);
            formats = f->cbFormat->Count();
            c.Leave(f);
            QApplication::processEvents();
            openAfter = f->Visible();
            shown = c.Field == Caption ? f->eCaption->Text() : c.Field == Width ? f->enWidth->Text() : f->cbFormat->Text();
            EXPECT_EQ(f->cbFormat->Count(), formats) << "nothing added to the format list";
            return int(mrCancel);
        });
        ChooseFields(grid, 0);
        SetModalHook(previous);
        EXPECT_EQ(openAfter, c.OpenAfter);
        if (c.OpenAfter) {
            EXPECT_EQ(shown, typed) << "the typed text stays in its field";
        }
        EXPECT_EQ(asked, c.Answer == None ? 0 : 1);
        EXPECT_EQ(fields[c.Field].Stored(), c.Stored ? typed : before);
        // the next case starts from the first properties
        Col(0)->Title()->SetCaption(caption0);
        Fld("CLUB_ID")->SetDisplayLabel(label0);
        Fld("CLUB_ID")->SetDisplayWidth(width0);
        Fld("CLUB_ID")->SetDisplayFormat(format0);
    }
}

// A decimal mark typed into the whole-number size (the point, the comma, the
// keypad's decimal key) is refused with a beep and changes nothing: "1.5"
// typed shows 15 with one beep, and "Use" stores the 15 shown, never a
// silent 15 for the one and a half the operator meant.
TEST_F(FieldsDialogTest, ADecimalMarkInTheSizeBeepsAndIsNotTaken)
{
    int beeps = 0;
    SetSoundSink([&](const QString&) { ++beeps; });
    const struct {
        const char* Name;
        std::function<void(TrDBFieldsForm*)> Mark;
    } marks[] = {
        {"point", [](TrDBFieldsForm* f) { realinput::Type(f, QStringLiteral(".")); }},
        {"comma", [](TrDBFieldsForm* f) { realinput::Type(f, QStringLiteral(",")); }},
        {"keypad decimal",
         [](TrDBFieldsForm* f) {
             QTest::sendKeyEvent(QTest::Click, f->Widget()->window()->windowHandle(), Qt::Key_Period, QStringLiteral(","),
                                 Qt::KeypadModifier);
         }},
    };
    for (const auto& m : marks) {
        SCOPED_TRACE(m.Name);
        Fld("CLUB_ID")->SetDisplayWidth(7);
        QString afterMark, shown;
        int beepsAtMark = -1;
        Run(grid, 0, [&](TrDBFieldsForm* f) {
            QApplication::processEvents();
            const TRect item = f->lbLabels->ItemRect(0);
            realinput::Click(f->lbLabels, QPoint(item.Left + f->lbLabels->CheckWidth() + 20, (item.Top + item.Bottom) / 2));
            realinput::ClickMiddle(f->enWidth);
            realinput::Key(f, Qt::Key_A, Qt::ControlModifier);
            realinput::Type(f, QStringLiteral("1"));
            beeps = 0;
            m.Mark(f);
            afterMark = f->enWidth->Text();
            beepsAtMark = beeps;
            realinput::Type(f, QStringLiteral("5"));
            shown = f->enWidth->Text();
            Shot(QStringLiteral("size_after_a_decimal_mark"));
            realinput::ClickMiddle(f->btApply);
        });
        EXPECT_EQ(beepsAtMark, 1);
        EXPECT_EQ(afterMark, QStringLiteral("1"));
        EXPECT_EQ(shown, QStringLiteral("15"));
        EXPECT_EQ(Fld("CLUB_ID")->DisplayWidth(), 15) << "the size stored is the one shown";
    }
    SetSoundSink(nullptr);
}

// A colour chosen in the colour box by keys alone, by a single click in its
// list, or through its "Custom..." item, is the column's colour after "Use".
TEST_F(FieldsDialogTest, ColourChosenByKeysOrClickOrCustomIsUsed)
{
    const TColor custom = TColor(0x3A5F0B);
    auto oldDialog = SetCommonDialogHook([&](TCommonDialog* D, QString&) {
        auto* c = dynamic_cast<TColorDialog*>(D);
        if (c)
            c->Color = custom;
        return c != nullptr;
    });
    const struct {
        const char* Way;
        std::function<void(TrDBFieldsForm*)> Choose;
        std::function<TColor(TrDBFieldsForm*)> Expected;
    } cases[] = {
        {"keys",
         [](TrDBFieldsForm* f) {
             f->cbColor->SetFocus();
             realinput::Key(f, Qt::Key_Down, Qt::AltModifier);
             realinput::Key(f, Qt::Key_Down);
             realinput::Key(f, Qt::Key_Return);
         },
         [](TrDBFieldsForm* f) { return f->cbColor->Colors(f->cbColor->Items().indexOf(QStringLiteral("Window")) + 1); }},
        {"click",
         [](TrDBFieldsForm* f) {
             ClickListEntry(f->cbColor, QStringLiteral("Red"), QStringLiteral("columns_colour_list"));
         },
         [](TrDBFieldsForm*) { return clRed; }},
        {"Custom... by keys",
         [](TrDBFieldsForm* f) {
             f->cbColor->SetFocus();
             realinput::Key(f, Qt::Key_Down, Qt::AltModifier);
             realinput::Key(f, Qt::Key_Home);
             realinput::Key(f, Qt::Key_Return);
         },
         [&](TrDBFieldsForm*) { return custom; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Way);
        grid->SetColor(clWindow);
        Col(1)->SetColor(clWindow);
        TColor expected = clNone;
        bool dropped = true;
        Run(grid, 0, [&](TrDBFieldsForm* f) {
            QApplication::processEvents();
            const TRect item = f->lbLabels->ItemRect(1);
            realinput::Click(f->lbLabels, QPoint(item.Left + f->lbLabels->CheckWidth() + 20, (item.Top + item.Bottom) / 2));
            ASSERT_EQ(f->cbColor->Selected(), clWindow);
            expected = c.Expected(f);
            c.Choose(f);
            QApplication::processEvents();
            dropped = f->cbColor->DroppedDown();
            EXPECT_EQ(f->cbColor->Selected(), expected);
            EXPECT_EQ(f->pTest->Color(), expected) << "the preview shows the choice";
            EXPECT_TRUE(f->Pending());
            realinput::ClickMiddle(f->btApply);
        });
        EXPECT_FALSE(dropped) << "the list closed with the choice";
        EXPECT_EQ(Col(1)->Color(), expected);
    }
    SetCommonDialogHook(oldDialog);
}

// A display format chosen in the format list by keys alone or by a single
// click is the field's format after "Use".
TEST_F(FieldsDialogTest, FormatChosenByKeysOrClickIsUsed)
{
    const struct {
        const char* Way;
        std::function<void(TrDBFieldsForm*)> Choose;
        const char* Format;
    } cases[] = {
        {"keys",
         [](TrDBFieldsForm* f) {
             f->cbFormat->SetFocus();
             realinput::Key(f, Qt::Key_Down, Qt::AltModifier);
             realinput::Key(f, Qt::Key_Home);
             realinput::Key(f, Qt::Key_Return);
         },
         "0"},
        {"click", [](TrDBFieldsForm* f) { ClickListEntry(f->cbFormat, QStringLiteral("#,##0")); }, "#,##0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Way);
        Fld("CLUB_ID")->SetDisplayFormat(QString());
        Run(grid, 0, [&](TrDBFieldsForm* f) {
            QApplication::processEvents();
            ASSERT_EQ(Col(0)->FieldName(), QStringLiteral("CLUB_ID"));
            const TRect item = f->lbLabels->ItemRect(0);
            realinput::Click(f->lbLabels, QPoint(item.Left + f->lbLabels->CheckWidth() + 20, (item.Top + item.Bottom) / 2));
            c.Choose(f);
            QApplication::processEvents();
            EXPECT_FALSE(f->cbFormat->DroppedDown()) << "the list closed with the choice";
            EXPECT_EQ(f->cbFormat->Text(), QLatin1String(c.Format));
            EXPECT_TRUE(f->Pending());
            realinput::ClickMiddle(f->btApply);
        });
        EXPECT_EQ(Fld("CLUB_ID")->DisplayFormat(), QLatin1String(c.Format));
    }
}

// Glyphs on the move buttons; shown, activated and closed reach the hook.
TEST_F(FieldsDialogTest, MoveButtonGlyphsAndShownActivatedClosedEvents)
{
    GeneralEventRecorder<TrDBFieldsForm> events;
    std::vector<int>& ids = events.Ids;
    Run(grid, 0, [&](TrDBFieldsForm* f) {
        EXPECT_EQ(f->btUp->ImageIndex, 7);
        EXPECT_EQ(f->btDown->ImageIndex, 8);
        EXPECT_EQ(f->btClose->ImageIndex, 2);
        EXPECT_TRUE(f->btUp->Caption().isEmpty()) << "a glyph, not a text arrow";
        EXPECT_EQ(f->btUp->Images, static_cast<TCustomImageList*>(f->rDlgImgEna));
    });
    EXPECT_EQ(ids, (std::vector<int>{pceDialogShown, pceDialogActivated, pceDialogClosed}));
}

TEST_F(FieldsDialogTest, DatasetFieldsWithoutGridProperties)
{
    Run(clubs.get(), 0, [&](TrDBFieldsForm* f) {
        EXPECT_FALSE(f->btFont->Enabled());
        EXPECT_FALSE(f->cbColor->Enabled());
        EXPECT_FALSE(f->btDefault->Enabled());
        EXPECT_TRUE(f->SelectEntry(0));
        f->eCaption->SetText(QStringLiteral("Numero"));
        f->enWidth->SetValue(6);
        f->cbFormat->SetText(QStringLiteral("#,##0"));
        f->SetProp();
        f->SetEntryChecked(1, false);
        EXPECT_TRUE(f->MoveSelected(false));
    });
    EXPECT_EQ(Fld("CLUB_ID")->DisplayLabel(), QStringLiteral("Numero"));
    EXPECT_EQ(Fld("CLUB_ID")->DisplayWidth(), 6);
    EXPECT_EQ(Fld("CLUB_ID")->DisplayFormat(), QStringLiteral("#,##0"));
    EXPECT_FALSE(Fld("CLUB_NAME")->Visible());
    EXPECT_EQ(clubs->Fields()[0]->FieldName(), QStringLiteral("CLUB_NAME"));
    EXPECT_EQ(clubs->Fields()[1]->FieldName(), QStringLiteral("CLUB_ID"));
}

TEST_F(FieldsDialogTest, RowHeaderStaysFirst)
{
    grid->SetOptions(grid->Options() | dgIndicator);
    Run(grid, 1, [&](TrDBFieldsForm* f) {
        ASSERT_EQ(f->FixedNum(), 1);
        EXPECT_EQ(f->lbLabels->Strings(0), QStringLiteral("- Row header -"));
        EXPECT_TRUE(f->lbLabels->Checked(0));
        EXPECT_TRUE(f->SelectEntry(0));
        EXPECT_EQ(f->cbFormat->Items().value(0), QStringLiteral("<<#>>"));
        EXPECT_EQ(f->cbFormat->Items().value(1), QStringLiteral("<<CLUB_ID>>"));
        EXPECT_FALSE(f->MoveSelected(false)) << "the row header does not move";
        f->cbFormat->SetText(QStringLiteral("<<#>>."));
        f->SetProp();
        EXPECT_TRUE(f->SelectEntry(1));
        EXPECT_FALSE(f->MoveSelected(true)) << "nothing goes above the row header";
        f->SetEntryChecked(0, false);
    });
    EXPECT_EQ(grid->FixedColText()->TextMask(), QStringLiteral("<<#>>."));
    EXPECT_FALSE(grid->Options() & dgIndicator);
}

// The alignment group, the row header's notes and "Use", reached as the
// classes they are; the alignment is chosen and used with the mouse.
TEST_F(FieldsDialogTest, AlignmentChosenInItsGroupAndUsedByTheButton)
{
    grid->SetOptions(grid->Options() | dgIndicator);
    Run(grid, 1, [&](TrDBFieldsForm* f) {
        TRadioGroup* rgAlign = f->rgAlign;
        TrButton* btApply = f->btApply;
        TrHTMLLabel* note = f->lContentInfo1;
        EXPECT_EQ(rgAlign->Columns(), 3);
        EXPECT_EQ(rgAlign->Items(), (QStringList{QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center")}));
        EXPECT_TRUE(f->SelectEntry(0));
        EXPECT_TRUE(note->Visible());
        EXPECT_EQ(note->Caption(), QStringLiteral("<<Field>> will be replaced by field content"));
        EXPECT_TRUE(f->SelectEntry(2));
        EXPECT_FALSE(note->Visible());
        EXPECT_EQ(rgAlign->ItemIndex(), 0);
        EXPECT_FALSE(btApply->Enabled());
        realinput::ClickMiddle(rgAlign->Buttons(1));
        EXPECT_EQ(rgAlign->ItemIndex(), 1);
        EXPECT_EQ(f->lTest->Alignment(), taRightJustify) << "the preview follows";
        EXPECT_TRUE(btApply->Enabled());
        realinput::ClickMiddle(btApply);
        EXPECT_FALSE(btApply->Enabled());
    });
    EXPECT_EQ(Col(1)->Alignment(), taRightJustify);
    EXPECT_EQ(questions, 0);
}

// The preview shows the alignment chosen with the mouse: its text stands at
// the left, the right or in the middle of the preview panel as painted.
TEST_F(FieldsDialogTest, ThePreviewShowsTheChosenAlignment)
{
    Run(grid, 0, [&](TrDBFieldsForm* f) {
        QApplication::processEvents();
        const TRect item = f->lbLabels->ItemRect(1);
        realinput::Click(f->lbLabels, QPoint(item.Left + f->lbLabels->CheckWidth() + 20, (item.Top + item.Bottom) / 2));
        for (int align : {1, 2, 0}) {
            SCOPED_TRACE(align);
            realinput::ClickMiddle(f->rgAlign->Buttons(align));
            QApplication::processEvents();
            // the columns and rows where the preview's text is painted
            const QImage shot = f->pTest->Widget()->grab().toImage();
            const QRgb ground = shot.pixel(shot.width() / 2, 3);
            int left = shot.width(), right = -1, top = shot.height(), bottom = -1;
            for (int y = 3; y < shot.height() - 3; ++y)
                for (int x = 3; x < shot.width() - 3; ++x)
                    if (qGray(shot.pixel(x, y)) < qGray(ground) - 80) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            ASSERT_GE(right, 0) << "no text in the preview";
            const int w = shot.width();
            if (align == 0)
                EXPECT_LT(left, w / 4);
            else if (align == 1)
                EXPECT_GT(right, w - w / 4) << "at the right";
            else
                EXPECT_LT(std::abs((left + right) / 2 - w / 2), 8) << "in the middle";
            EXPECT_LT(std::abs((top + bottom) / 2 - shot.height() / 2), 5) << "in the middle of the height";
        }
    });
}

// A plain data grid has a row header too: the entry shows and hides its
// indicator column; it has no row-header settings to edit.
TEST_F(FieldsDialogTest, RowHeaderOfAPlainDataGrid)
{
    auto* plain = new TDBGrid(form.get());
    plain->SetParent(form.get());
    plain->SetBounds(0, 300, 600, 200);
    plain->SetDataSource(&clubSrc);
    plain->SetOptions(plain->Options() | dgIndicator);
    Run(plain, 1, [&](TrDBFieldsForm* f) {
        ASSERT_EQ(f->FixedNum(), 1);
        EXPECT_EQ(f->lbLabels->Strings(0), QStringLiteral("- Row header -"));
        EXPECT_TRUE(f->lbLabels->Checked(0));
        EXPECT_TRUE(f->SelectEntry(0));
        EXPECT_FALSE(f->enWidth->Enabled()) << "nothing of the row header to set";
        EXPECT_FALSE(f->eCaption->Enabled());
        EXPECT_FALSE(f->btFont->Enabled());
        f->SetProp();
        EXPECT_TRUE(f->SelectEntry(1));
        EXPECT_TRUE(f->eCaption->Enabled()) << "a column's caption can be set again";
        EXPECT_TRUE(f->btFont->Enabled());
        f->SetEntryChecked(0, false);
    });
    EXPECT_FALSE(plain->Options() & dgIndicator);
}

// Keys, double-clicks and a drag in the list, as the user gives them.
TEST_F(FieldsDialogTest, ListReorderedByCtrlArrowsAndDragAndToggledByDoubleClick)
{
    grid->SetOptions(grid->Options() | dgIndicator);
    grid->SetFieldsGroupsText(QStringLiteral("[1::Seura::Red::Red::<<CLUB_NAME>>::0]\r\nCLUB_NAME=M\r\nCLUB_ABBR=0\r\n\r\n"));
    grid->SetGroupsActive(true);
    grid->FieldsGroupsChanged();
    Run(grid, 1, [&](TrDBFieldsForm* f) {
        QWidget* list = f->lbLabels->Widget();
        auto centre = [&](int Row) {
            const TRect r = f->lbLabels->ItemRect(Row);
            return QPoint(r.Left + f->lbLabels->CheckWidth() + 20, (r.Top + r.Bottom) / 2);
        };
        EXPECT_EQ(f->EntryFontStyle(0), TFontStyles(fsItalic)) << "the row header";
        EXPECT_EQ(f->EntryFontStyle(2), TFontStyles(fsBold)) << "CLUB_NAME is the group's master";
        EXPECT_EQ(f->EntryFontStyle(1), TFontStyles(0));
        // Ctrl+Up twice brings the abbreviation first, not above the row header.
        f->lbLabels->SetFocus();
        EXPECT_TRUE(f->SelectEntry(3));
        QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(Col(0)->FieldName(), QStringLiteral("CLUB_ABBR"));
        EXPECT_EQ(f->lbLabels->ItemIndex(), 1);
        QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(Col(1)->FieldName(), QStringLiteral("CLUB_ABBR"));
        // Dragged from row 1 (CLUB_ID) down to row 3, moving as the mouse goes.
        QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, centre(1));
        for (int row : {2, 3}) {
            QMouseEvent move(QEvent::MouseMove, centre(row), list->mapToGlobal(centre(row)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list, &move);
        }
        QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, centre(3));
        EXPECT_EQ(Col(2)->FieldName(), QStringLiteral("CLUB_ID"));
        EXPECT_EQ(f->lbLabels->ItemIndex(), 3);
        // A double-click on the entry's text hides the column, another shows it.
        QTest::mouseDClick(list, Qt::LeftButton, Qt::NoModifier, centre(3));
        EXPECT_FALSE(Col(2)->Visible());
        QTest::mouseDClick(list, Qt::LeftButton, Qt::NoModifier, centre(3));
        EXPECT_TRUE(Col(2)->Visible());
    });
}

// The list's keys as the operator gives them: End, Up and Home pick entries
// and show their properties; Space hides and shows the picked column. With a
// caption typed and not used, an arrow asks first: Escape on the box keeps
// the entry and the typed caption, Enter on it ("Yes") uses the caption and
// moves on.
TEST_F(FieldsDialogTest, TheListsKeysPickEntriesAndSpaceShowsOrHides)
{
    Run(grid, 0, [&](TrDBFieldsForm* f) {
        QApplication::processEvents();
        TrCheckListBox* list = f->lbLabels;
        list->SetFocus();
        const struct {
            Qt::Key Key;
            int Entry;
        } steps[] = {{Qt::Key_End, 2}, {Qt::Key_Up, 1}, {Qt::Key_Home, 0}, {Qt::Key_Down, 1}};
        for (const auto& s : steps) {
            realinput::Key(f, s.Key);
            EXPECT_EQ(list->ItemIndex(), s.Entry) << s.Key;
            EXPECT_EQ(f->gb->Caption(), QStringLiteral(" ") + Col(s.Entry)->Title()->Caption() + QStringLiteral(": ")) << s.Key;
        }
        realinput::Key(f, Qt::Key_Space);
        EXPECT_FALSE(list->Checked(1));
        EXPECT_FALSE(Col(1)->Visible());
        realinput::Key(f, Qt::Key_Space);
        EXPECT_TRUE(Col(1)->Visible());

        // a caption typed, then Down: the box asks
        realinput::ClickMiddle(f->eCaption);
        realinput::Key(f, Qt::Key_A, Qt::ControlModifier);
        realinput::Type(f, QStringLiteral("Seura"));
        list->SetFocus();
        answers = {int(mrCancel)};
        answerByKey = false;
        // Escape on the box is its Cancel
        boxKey = Qt::Key_Escape;
        realinput::Key(f, Qt::Key_Down);
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(list->ItemIndex(), 1) << "Cancel keeps the entry";
        EXPECT_EQ(f->eCaption->Text(), QStringLiteral("Seura")) << "and the typed caption";
        EXPECT_NE(Col(1)->Title()->Caption(), QStringLiteral("Seura"));
        answers = {int(mrYes)};
        answerByKey = true;
        boxKey = Qt::Key_unknown;
        realinput::Key(f, Qt::Key_Down);
        EXPECT_EQ(questions, 2);
        EXPECT_EQ(list->ItemIndex(), 2);
        EXPECT_EQ(Col(1)->Title()->Caption(), QStringLiteral("Seura")) << "Yes used the caption";
    });
}

// The list drags its entries as the list itself: an entry dragged onto a row
// moves there with its check and the grid's column follows; a drop onto the
// row header, the row header itself and a control from outside the list are
// refused and move nothing.
TEST_F(FieldsDialogTest, TheListTakesOnlyItsOwnEntriesDraggedBelowTheRowHeader)
{
    const QStringList unmoved{"CLUB_ID", "CLUB_NAME", "CLUB_ABBR"};
    const struct {
        const char* Name;
        int From;  // -1: the panel beside the list
        int Onto;
        bool Taken;
        QStringList Order;
    } cases[] = {
        {"CLUB_ID onto row 3", 1, 3, true, {"CLUB_NAME", "CLUB_ABBR", "CLUB_ID"}},
        {"CLUB_ABBR onto the row header", 3, 0, false, unmoved},
        {"the row header onto row 2", 0, 2, false, unmoved},
        {"a panel onto row 2", -1, 2, false, unmoved},
    };
    grid->SetOptions(grid->Options() | dgIndicator);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Run(grid, 1, [&](TrDBFieldsForm* f) {
            TrCheckListBox* list = f->lbLabels;
            EXPECT_EQ(list->DragMode(), dmAutomatic);
            ASSERT_TRUE(list->OnDragOver && list->OnDragDrop);
            auto* panel = new TPanel(f);
            panel->SetParent(f);
            panel->SetBounds(212, 100, 26, 40);
            panel->SetDragMode(dmAutomatic);
            QApplication::processEvents();
            // the dragged entry's column is hidden: its check goes along
            f->SetEntryChecked(1, false);
            bool taken = false;
            int drops = 0;
            const TDragOverEvent over = list->OnDragOver;
            list->OnDragOver = [&, over](TComponent* Sender, TComponent* Source, int X, int Y, TDragState State, bool& Accept) {
                over(Sender, Source, X, Y, State, Accept);
                if (State != dsDragLeave)
                    taken = Accept;
            };
            const TDragDropEvent drop = list->OnDragDrop;
            list->OnDragDrop = [&, drop](TComponent* Sender, TComponent* Source, int X, int Y) {
                ++drops;
                drop(Sender, Source, X, Y);
            };
            const auto textOf = [&](int Row) {
                const TRect r = list->ItemRect(Row);
                return QPoint(r.Left + list->CheckWidth() + 20, (r.Top + r.Bottom) / 2);
            };
            // straight to the target row, passing no row on the way
            if (c.From < 0)
                realinput::DragOnto(panel, QPoint(13, 20), list, textOf(c.Onto), 1);
            else
                realinput::DragOnto(list, textOf(c.From), list, textOf(c.Onto), 1, [&] {
                    if (c.Taken)
                        Shot(QStringLiteral("fields-dialog-drag"));
                });
            EXPECT_EQ(taken, c.Taken);
            EXPECT_EQ(drops, c.Taken ? 1 : 0);
            EXPECT_FALSE(list->Dragging());
            EXPECT_EQ(list->Strings(0), QStringLiteral("- Row header -"));
            const int idRow = 1 + int(c.Order.indexOf(QStringLiteral("CLUB_ID")));
            EXPECT_FALSE(list->Checked(idRow)) << "the check went with the entry";
            if (c.Taken) {
                EXPECT_EQ(list->ItemIndex(), c.Onto);
                EXPECT_EQ(f->gb->Caption(), QStringLiteral(" ") + list->Strings(c.Onto) + QStringLiteral(": "))
                    << "the moved entry's properties are shown";
            }
        });
        for (int i = 0; i < int(c.Order.size()); ++i)
            EXPECT_EQ(Col(i)->FieldName(), c.Order[i]) << i;
        EXPECT_FALSE(grid->Columns()->Items(int(c.Order.indexOf(QStringLiteral("CLUB_ID"))))->Visible());
        // the next case starts from the first order, every column shown
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            Col(i)->SetVisible(true);
        grid->Columns()->Items(int(c.Order.indexOf(QStringLiteral("CLUB_ID"))))->SetIndex(0);
    }
}

// A press on another entry while the shown one has edits not used asks
// first; the question takes the mouse, so the drag the press began ends and
// moving on with the button held moves no entry.
TEST_F(FieldsDialogTest, TheUseChangesQuestionEndsTheDragThePressBegan)
{
    Run(grid, 0, [&](TrDBFieldsForm* f) {
        TrCheckListBox* list = f->lbLabels;
        ASSERT_TRUE(f->SelectEntry(0));
        f->eCaption->SetText(QStringLiteral("Tunnus"));
        ASSERT_TRUE(f->Pending());
        // the button stays held: the box is answered by Enter
        answers = {mrYes};
        answerByKey = true;
        QWindow* window = list->Widget()->window()->windowHandle();
        const auto at = [list](int Row) { return TextOfEntryInWindow(list, Row); };
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(2));
        EXPECT_EQ(questions, 1);
        EXPECT_FALSE(f->Pending()) << "Yes used the edits";
        QTest::mouseMove(window, at(1));
        EXPECT_FALSE(list->Dragging());
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(1));
        EXPECT_EQ(questions, 1);
    });
    EXPECT_EQ(Col(0)->Title()->Caption(), QStringLiteral("Tunnus"));
    const QStringList order{"CLUB_ID", "CLUB_NAME", "CLUB_ABBR"};
    for (int i = 0; i < int(order.size()); ++i)
        EXPECT_EQ(Col(i)->FieldName(), order[i]) << i;
}

// The question answered by a click on its button: the press on the list
// that asked it begins no drag once the box is gone, so moving the mouse
// over the list afterwards moves no entry.
TEST_F(FieldsDialogTest, AUseChangesQuestionAnsweredByAClickLeavesNoDragBehind)
{
    clickAnswer = true;
    Run(grid, 0, [&](TrDBFieldsForm* f) {
        TrCheckListBox* list = f->lbLabels;
        ASSERT_TRUE(f->SelectEntry(0));
        f->eCaption->SetText(QStringLiteral("Tunnus"));
        ASSERT_TRUE(f->Pending());
        QWindow* window = list->Widget()->window()->windowHandle();
        const auto at = [list](int Row) { return TextOfEntryInWindow(list, Row); };
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(2));
        EXPECT_EQ(questions, 1);
        EXPECT_FALSE(f->Pending()) << "Yes used the edits";
        // the button was let go on the box: the list gets no release
        EXPECT_FALSE(list->Dragging());
        QTest::mouseMove(window, at(1));
        QTest::mouseMove(window, at(0));
        EXPECT_FALSE(list->Dragging());
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        list->EndDrag(false);
    });
    const QStringList order{"CLUB_ID", "CLUB_NAME", "CLUB_ABBR"};
    for (int i = 0; i < int(order.size()); ++i)
        EXPECT_EQ(Col(i)->FieldName(), order[i]) << i;
}

// A click on another entry's check box while "Use" waits asks first; with
// the question cancelled, the check the click changed is the column's
// visibility, and the entry in hand keeps its own.
TEST_F(FieldsDialogTest, ACheckClickedOnAnotherEntryWhileUseWaitsShowsOrHidesThatColumn)
{
    answers = {int(mrCancel)};
    Run(grid, 0, [&](TrDBFieldsForm* f) {
        TrCheckListBox* list = f->lbLabels;
        QApplication::processEvents();
        const TRect first = list->ItemRect(0);
        realinput::Click(list, QPoint(first.Left + list->CheckWidth() + 20, (first.Top + first.Bottom) / 2));
        ASSERT_EQ(list->ItemIndex(), 0);
        realinput::ClickMiddle(f->eCaption);
        f->eCaption->SelectAll();
        realinput::Type(f, QStringLiteral("Tunnus"));
        ASSERT_TRUE(f->Pending());
        const TRect item = list->ItemRect(2);
        realinput::Click(list, QPoint(item.Left + list->CheckWidth() / 2, (item.Top + item.Bottom) / 2));
        QApplication::processEvents();
        EXPECT_EQ(questions, 1);
        for (int i : {0, 2})
            EXPECT_EQ(Col(i)->Visible(), list->Checked(i)) << "entry " << i;
        EXPECT_TRUE(Col(0)->Visible());
    });
}

// A plain click on the list, the entry changed without the mouse moving,
// and a press at the same point asking the question: that press, too,
// begins no drag once the box is gone.
TEST_F(FieldsDialogTest, APressWhereTheLastClickWasAsksAndLeavesNoDragBehind)
{
    Run(grid, 0, [&](TrDBFieldsForm* f) {
        TrCheckListBox* list = f->lbLabels;
        QWindow* window = list->Widget()->window()->windowHandle();
        const auto at = [list](int Row) { return TextOfEntryInWindow(list, Row); };
        QTest::mouseMove(window, at(2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at(2));
        EXPECT_EQ(questions, 0);
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        ASSERT_TRUE(f->SelectEntry(0));
        f->eCaption->SetText(QStringLiteral("Tunnus"));
        ASSERT_TRUE(f->Pending());
        answers = {mrYes};
        answerByKey = true;
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(2));
        EXPECT_EQ(questions, 1);
        EXPECT_FALSE(list->Dragging());
        QTest::mouseMove(window, at(1));
        QTest::mouseMove(window, at(0));
        EXPECT_FALSE(list->Dragging());
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        list->EndDrag(false);
    });
    EXPECT_EQ(Col(0)->Title()->Caption(), QStringLiteral("Tunnus"));
    const QStringList order{"CLUB_ID", "CLUB_NAME", "CLUB_ABBR"};
    for (int i = 0; i < int(order.size()); ++i)
        EXPECT_EQ(Col(i)->FieldName(), order[i]) << i;
}

// Under the list's drag a click on an entry's check box still shows or
// hides its column.
TEST_F(FieldsDialogTest, ACheckBoxClickUnderTheDragShowsOrHidesTheColumn)
{
    Run(grid, 0, [&](TrDBFieldsForm* f) {
        TrCheckListBox* list = f->lbLabels;
        ASSERT_EQ(list->DragMode(), dmAutomatic);
        const TRect r = list->ItemRect(1);
        const QPoint box(r.Left + list->CheckWidth() / 2, (r.Top + r.Bottom) / 2);
        QTest::mouseClick(list->Widget(), Qt::LeftButton, Qt::NoModifier, box);
        EXPECT_FALSE(list->Checked(1));
        EXPECT_FALSE(Col(1)->Visible());
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QTest::mouseClick(list->Widget(), Qt::LeftButton, Qt::NoModifier, box);
        EXPECT_TRUE(list->Checked(1));
        EXPECT_TRUE(Col(1)->Visible());
        EXPECT_EQ(Col(1)->FieldName(), QStringLiteral("CLUB_NAME")) << "nothing moved";
    });
}

// "Set default properties": the grid's stored settings go at the next save.
TEST_F(FieldsDialogTest, DefaultsDisableTheGridsSaversOnItsForm)
{
    auto* main = new TPropSaveMain(form.get());
    auto* saver = new TDBGridsPropSave(form.get());
    saver->SetPropSaveMain(main);
    answers = {int(mrYes)};
    bool openAfter = true;
    Run(grid, 0, [&](TrDBFieldsForm* f) {
        realinput::Click(f->btDefault, QPoint(8, f->btDefault->Height() / 2));
        QApplication::processEvents();
        openAfter = f->Visible();
    });
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(openAfter) << "the dialog closes after the reset";
    for (TCustomPropSave* s : {static_cast<TCustomPropSave*>(saver), static_cast<TCustomPropSave*>(main->StdCtrl())})
        EXPECT_NE(std::find(s->DisableComponents.begin(), s->DisableComponents.end(), grid), s->DisableComponents.end());
}

TEST_F(FieldsDialogTest, NothingWithoutAnActiveDataset)
{
    clubs->Close();
    bool shown = false;
    previous = SetModalHook([&](TCustomForm*) {
        shown = true;
        return int(mrCancel);
    });
    ChooseFields(grid, 0);
    EXPECT_FALSE(shown);
}

// Calling code opens the dialog for a grid or for a bare dataset by their own
// types; the dialog works on what it was given.
TEST_F(FieldsDialogTest, OpenedForAGridOrForADataSet)
{
    void (*forGrid)(TCustomDBGrid*, int) = &ChooseFields;
    void (*forDataSet)(TDataSet*, int) = &ChooseFields;
    TComponent* seen = nullptr;
    previous = SetModalHook([&](TCustomForm* F) {
        if (auto* f = dynamic_cast<TrDBFieldsForm*>(F))
            seen = f->GDS;
        return int(mrCancel);
    });
    forGrid(grid, 0);
    EXPECT_EQ(seen, grid);
    seen = nullptr;
    forDataSet(clubs.get(), 0);
    EXPECT_EQ(seen, clubs.get());
}

}  // namespace
