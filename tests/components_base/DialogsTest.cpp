// The library's dialogs, answered by the modal test hook.
#include "components/base/rdlg.h"
#include "components/base/rdlg_baseform.h"
#include "components/base/rHTMLLabel.h"
#include "platform/ui/ComCtrls.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Installs a modal hook for one scope and puts back the previous hook on destruction, also when a
// failing ASSERT leaves the test early.
struct HookScope {
    explicit HookScope(TModalHook H) : Old(SetModalHook(std::move(H))) {}
    ~HookScope() { SetModalHook(Old); }
    TModalHook Old;
};

}  // namespace

TEST(DialogsTest, QuestionHasOnlyYesAndNo)
{
    HookScope h([](TCustomForm* f) {
        auto* d = dynamic_cast<TrDlgForm*>(f);
        EXPECT_EQ(d->Buttons.size(), 2u);
        EXPECT_EQ(StripHotkey(d->Buttons[0]->Caption()), QStringLiteral("Yes"));
        EXPECT_EQ(f->BorderIcons(), 0u);
        return int(mrCancel);  // closing the window cannot cancel
    });
    // The hook answered mrCancel, but the question still gives mrNo.
    EXPECT_EQ(DlgQ(QStringLiteral("Jatketaanko?")), mrNo);
}

TEST(DialogsTest, CaptionBoldLineAndCustomButtons)
{
    HookScope h([](TCustomForm* f) {
        auto* d = dynamic_cast<TrDlgForm*>(f);
        EXPECT_EQ(f->Caption(), QStringLiteral("Otsikko"));
        EXPECT_EQ(d->Lines.size(), 2u);
        EXPECT_TRUE(d->Lines[0]->Font()->Style() & fsBold);
        EXPECT_FALSE(d->Lines[1]->Font()->Style() & fsBold);
        EXPECT_EQ(d->Buttons[0]->Caption(), QStringLiteral("Tallenna"));
        EXPECT_EQ(d->Buttons[0]->Width(), d->Buttons[1]->Width());
        // Both buttons share the client width less 50 pixels; for example, 450 wide gives buttons
        // of 200.
        EXPECT_EQ(d->Buttons[0]->Width(), (f->ClientWidth() - 50) / 2);
        EXPECT_GE(d->Buttons[0]->Top(), 60);
        // The click sets the result; mrNone from the hook leaves it, so the second button's mrNo
        // is what ShowDlg returns.
        d->Buttons[1]->Click();
        return int(mrNone);
    });
    // As the hook's checks show, "^C" supplies the caption (trimmed), "^B" a bold line, and
    // "@1"/"@2" the custom buttons' captions.
    EXPECT_EQ(ShowDlg(dtQuestion, btnCustom2, {QStringLiteral("^C Otsikko "), QStringLiteral("^BTärkeä"), QStringLiteral("teksti"),
                                               QStringLiteral("@1Tallenna"), QStringLiteral("@2Hylkää")}, true),
              mrNo);
}

// Only the Ok sets have a default button; a question has none.
TEST(DialogsTest, OnlyTheOkSetsHaveADefaultButton)
{
    const struct {
        TButtonsType set;
        bool okDefault;
    } cases[] = {{btnOk, true}, {btnOkCancel, true}, {btnYesNo, false}, {btnYesNoCancel, false}, {btnCustom2, false}, {btnCustom3, false}};
    for (const auto& c : cases) {
        std::vector<bool> defaults;
        HookScope h([&](TCustomForm* f) {
            for (TButton* b : dynamic_cast<TrDlgForm*>(f)->Buttons)
                defaults.push_back(b->Default());
            return int(mrCancel);
        });
        // The same four lines serve every set; only the custom sets use the "@n" captions.
        ShowDlg(dtInformation, c.set, {QStringLiteral("Teksti"), QStringLiteral("@1Yksi"), QStringLiteral("@2Kaksi"), QStringLiteral("@3Kolme")}, true);
        ASSERT_FALSE(defaults.empty()) << int(c.set);
        EXPECT_EQ(defaults[0], c.okDefault) << int(c.set);
        // When an Ok set has a default, exactly one button is the default.
        EXPECT_EQ(std::count(defaults.begin(), defaults.end(), true), c.okDefault ? 1 : 0) << int(c.set);
    }
}

TEST(DialogsTest, InputIntAsksAgainAfterABadNumber)
{
    // Counts every modal form: 1 is the input, 2 the error box after "viisi", and 3 the input
    // shown again.
    int round = 0;
    HookScope h([&](TCustomForm* f) {
        auto* d = dynamic_cast<TrDlgForm*>(f);
        ++round;
        if (round == 1) {
            EXPECT_EQ(d->Edit->Text(), QStringLiteral("5"));
            d->Edit->SetText(QStringLiteral("viisi"));
            return int(mrOk);
        }
        if (round == 2)  // the error dialog
            return int(mrOk);
        // The repeated input shows the original value again, not the rejected text.
        EXPECT_EQ(d->Edit->Text(), QStringLiteral("5"));
        d->Edit->SetText(QStringLiteral("42"));
        return int(mrOk);
    });
    int v = 5;
    EXPECT_TRUE(InputInt(QStringLiteral("Luku"), QStringLiteral("Anna luku"), v));
    EXPECT_EQ(v, 42);
    EXPECT_EQ(round, 3);
}

TEST(DialogsTest, InputListOnlyWithUnknownValueStartsEmpty)
{
    HookScope h([](TCustomForm* f) {
        auto* d = dynamic_cast<TrDlgForm*>(f);
        // No item is selected, because "M35" is not among the items and the list alone is allowed.
        EXPECT_EQ(d->Combo->ItemIndex(), -1);
        return int(mrOk);
    });
    const QStringList items{QStringLiteral("H21"), QStringLiteral("D21")};
    QString v = QStringLiteral("M35");
    EXPECT_TRUE(ShowInputCB(QStringLiteral("Sarja"), QStringLiteral("Valitse"), v, 200, QChar(), &items, true));
    // A list-only input with nothing chosen clears the value.
    EXPECT_EQ(v, QString());
}

// Without list only the value stands selected, so typing replaces it.
TEST(DialogsTest, InputWithItemsStartsWithTheValueSelected)
{
    HookScope h([](TCustomForm* f) {
        auto* d = dynamic_cast<TrDlgForm*>(f);
        EXPECT_EQ(d->Combo->Text(), QStringLiteral("M35"));
        EXPECT_EQ(d->Combo->SelStart(), 0);
        EXPECT_EQ(d->Combo->SelLength(), 3);
        return int(mrOk);
    });
    const QStringList items{QStringLiteral("H21"), QStringLiteral("D21")};
    QString v = QStringLiteral("M35");
    EXPECT_TRUE(ShowInputCB(QStringLiteral("Sarja"), QStringLiteral("Valitse"), v, 200, QChar(), &items, false));
    EXPECT_EQ(v, QStringLiteral("M35"));
}

// However long an unwrapped line, the dialog widens for it but the line does
// not pass the desktop's right edge: the end of the text stays on the screen.
TEST(DialogsTest, ALongLineStaysWithinTheDesktop)
{
    const int right = Screen->DesktopRect().Right;
    int lineRight = 0, dialogWidth = 0;
    HookScope h([&](TCustomForm* f) {
        auto* d = dynamic_cast<TrDlgForm*>(f);
        for (auto* l : d->Lines)
            lineRight = std::max(lineRight, l->Left() + l->Width());
        dialogWidth = std::max(dialogWidth, f->ClientWidth());
        return int(mrOk);
    });
    // Line lengths run from a twelfth to a third of the desktop width in 'm' characters. The hook
    // keeps the largest line end and dialog width over all of them.
    for (int n = right / 12; n < right / 3; ++n)
        DlgI(QString(n, QLatin1Char('m')), false);
    EXPECT_GT(dialogWidth, right / 2) << "the dialog widens for a long line";
    EXPECT_LE(lineRight, right);
    EXPECT_LE(dialogWidth, right + 10) << "at most the margin beside the line";
}

TEST(DialogsTest, BaseFormRaisesTheGeneralEvents)
{
    QList<int> ids;
    // A global handler records every general event id; it is cleared afterwards so that later
    // tests do not write to this local list.
    ParioCompConfig.Global_OnParioCompGeneralEvent = [&](TComponent*, int id, TComponent*, TComponent*, QVariant&) { ids << id; };
    {
        HookScope h([](TCustomForm*) { return int(mrOk); });
        auto* f = new TrDlgBaseForm(nullptr);
        EXPECT_EQ(f->ShowModal(), mrOk);
        EXPECT_EQ(f->ShowModal(), mrOk);
        EXPECT_EQ(f->Font()->Height(), -11);
        EXPECT_EQ(f->BorderStyle(), bsDialog) << "a fixed dialog frame";
        EXPECT_EQ(f->BorderIcons(), TBorderIcons(biSystemMenu | biMaximize));
        delete f;
    }
    ParioCompConfig.Global_OnParioCompGeneralEvent = nullptr;
    // Two ShowModal calls give each of these ids twice.
    EXPECT_EQ(ids.count(1001), 2);
    EXPECT_EQ(ids.count(1009), 2);
    EXPECT_GE(ids.count(1002), 1);
}

TEST(DialogsTest, ShowInfoKeepsOneWindow)
{
    // A non-empty text shows the info window, a second call reuses it, and an empty text removes
    // it and puts the cursor back.
    ShowInfo(QStringLiteral("Luetaan..."), nullptr);
    TForm* first = InfoForm();
    ASSERT_NE(first, nullptr);
    ShowInfo(QStringLiteral("Vielä..."), nullptr);
    EXPECT_EQ(InfoForm(), first);
    ShowInfo(QString(), nullptr);
    EXPECT_EQ(InfoForm(), nullptr);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

// Over a form the window stays above that form (its pop-up parent), also
// when another form is the active one; over a control it has none.
TEST(DialogsTest, ShowInfoOverAFormStaysAboveThatForm)
{
    TForm over(nullptr), other(nullptr);
    over.SetBounds(100, 100, 400, 300);
    over.Show();
    other.Show();
    ShowInfo(QStringLiteral("Luetaan..."), &over);
    TForm* info = InfoForm();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->PopupParent(), &over);
    ASSERT_NE(info->Widget()->windowHandle(), nullptr);
    EXPECT_EQ(info->Widget()->windowHandle()->transientParent(), over.Widget()->windowHandle());
    // The button sits on the other form, so the info window is shown over a control rather than a
    // form.
    auto* button = new TButton(&other);
    button->SetParent(&other);
    ShowInfo(QStringLiteral("Vielä..."), button);
    // Over a control the same window loses its pop-up parent.
    EXPECT_EQ(info->PopupParent(), nullptr);
    EXPECT_EQ(info->Widget()->windowHandle()->transientParent(), nullptr);
    ShowInfo(QString(), nullptr);
}

// A question's buttons answer their marked letters as the operator presses
// them: Alt+the letter, or the letter alone while the focus is on a button.
TEST(DialogsTest, AQuestionIsAnsweredByTheButtonsLetters)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int answer;
    } cases[] = {{Qt::Key_N, Qt::AltModifier, mrNo},
                 {Qt::Key_Y, Qt::AltModifier, mrYes},
                 {Qt::Key_N, Qt::NoModifier, mrNo},
                 {Qt::Key_Y, Qt::NoModifier, mrYes}};
    for (const auto& c : cases) {
        bool shown = false;
        // Fires once DlgQ's modal loop is running. It finds the question box, waits for it to be
        // active and presses the key; if the box never becomes active it is closed, and `shown`
        // stays false.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            shown = box && QTest::qWaitForWindowActive(box->windowHandle(), 3000);
            if (!shown) {
                if (box)
                    box->close();
                return;
            }
            QTest::keyClick(box->windowHandle(), c.key, c.mods);
            // a key that answered nothing leaves the box open: it is closed so the test ends
            QTimer::singleShot(200, [left = QPointer<QWidget>(box)] {
                if (left && left->isVisible())
                    QTest::keyClick(left->windowHandle(), Qt::Key_Return);
            });
        });
        EXPECT_EQ(DlgQ(QStringLiteral("Jatketaanko?")), c.answer) << c.key << " " << int(c.mods);
        EXPECT_TRUE(shown);
    }
}

namespace {

template <class T>
T* InfoPart()
{
    // Returns the info window's first component of type T, or null when it has none.
    for (int i = 0; i < InfoForm()->ComponentCount(); ++i)
        if (auto* c = dynamic_cast<T*>(InfoForm()->Components(i)))
            return c;
    return nullptr;
}

}  // namespace

// The "Abort" link stands 8 pixels right of the bar, centred on its height,
// from the window's first call on: with a progress and without one
// (ShowInfoEx, the bar hidden), the bar's right margin leaving it room.
TEST(DialogsTest, TheAbortLinkStandsBesideTheBarFromTheFirstCall)
{
    const struct {
        const char* Name;
        std::function<void(TNotifyEvent)> Show;
        bool BarShown;
    } cases[] = {
        {"with a progress", [](TNotifyEvent Abort) { ShowInfoProgressBar(QStringLiteral("Luetaan..."), nullptr, Abort, 10); }, true},
        {"ShowInfoEx", [](TNotifyEvent Abort) { ShowInfoEx(QStringLiteral("Luetaan..."), nullptr, Abort); }, false},
    };
    for (const auto& c : cases) {
        // A second call on the same window must give the same layout as the first.
        for (int call = 1; call <= 2; ++call) {
            c.Show([](TComponent*) {});
            auto* bar = InfoPart<TProgressBar>();
            auto* link = InfoPart<TrURLLabel>();
            ASSERT_TRUE(bar && link) << c.Name;
            EXPECT_EQ(bar->Visible(), c.BarShown) << c.Name;
            EXPECT_TRUE(link->Visible()) << c.Name;
            // For example, a link 40 wide gives a right margin of 56: the 8-pixel gap plus the
            // link plus 8 beyond it.
            EXPECT_EQ(bar->Margins.Right, link->Width() + 16) << c.Name;
            EXPECT_EQ(link->Left(), bar->Left() + bar->Width() + 8) << c.Name << ", call " << call;
            EXPECT_EQ(link->Top(), bar->Top() + (bar->Height() - link->Height()) / 2) << c.Name << ", call " << call;
            EXPECT_GT(link->Top(), InfoForm()->ClientHeight() / 2) << c.Name << ": at the bottom, not over the text";
        }
        // Removing the window makes the next case's first call build a new one.
        ShowInfo(QString(), nullptr);
    }
}
