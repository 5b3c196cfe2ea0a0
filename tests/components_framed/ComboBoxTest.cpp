// The framed combo box's own completion with typed keys, the list styles'
// search with its reset delay, read-only mode and values.
#include "components/framed/FcCmboBx.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcLstBox.h"
#include "platform/os/Sound.h"
#include "platform/ui/Forms.h"

#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QEnterEvent>
#include <QTest>
#include <QMenu>
#include <QTimer>
#include <QWindow>
#include <QContextMenuEvent>
#include <QAction>
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Themes.h"
#include "tests/components_framed/ItemLook.h"
#include "tests/support/OnXDisplay.h"
#include "tests/support/RealInput.h"
#include <gtest/gtest.h>
#include <memory>

namespace {

void Type(QWidget* W, const QString& Text)
{
    for (QChar ch : Text) {
        const int key = ch == QLatin1Char('\b') ? int(Qt::Key_Backspace) : int(ch.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(W, &press);
    }
}

struct ComboForm {
    explicit ComboForm(TComboBoxStyle Style = csDropDown)
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        combo = new TFcComboBox(form.get());
        combo->SetParent(form.get());
        combo->SetStyle(Style);
        QStringList items;
        for (int i = 0; i <= 10; ++i)
            items << QString::number(i);
        combo->SetItems(items);
        form->AfterConstruction();
        SetSoundSink([this](const QString&) { ++beeps; });
    }
    ~ComboForm() { SetSoundSink(nullptr); }
    // "Helsinki" chosen in a read-only box of two towns, in the shown and
    // active window.
    void ShowReadOnlyTowns()
    {
        combo->SetItems({QStringLiteral("Helsinki"), QStringLiteral("Hamina")});
        combo->SetItemIndex(0);
        combo->SetReadOnly(true);
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        QApplication::processEvents();
    }
    // Items with the first chosen, in the shown and active window with the
    // box focused; its changes are counted from here on.
    void ShowFocused(const QStringList& Items, bool AllowEdit, bool ReadOnly)
    {
        combo->AllowEdit = AllowEdit;
        combo->SetItems(Items);
        combo->SetItemIndex(0);
        combo->SetReadOnly(ReadOnly);
        combo->OnChange = [this](TComponent*) { ++changes; };
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        combo->SetFocus();
        QApplication::processEvents();
    }
    // The form shown and active, the box entered as the operator enters it:
    // by Tab from a field before it (which selects the box's whole text).
    void EnterByTab()
    {
        auto* before = new TFcEdit(form.get());
        before->SetParent(form.get());
        before->SetTop(60);
        before->SetTabOrder(0);
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        before->SetFocus();
        QApplication::processEvents();
        realinput::Key(before, Qt::Key_Tab);
        QApplication::processEvents();
    }
    QWidget* Input() const
    {
        auto* box = static_cast<QComboBox*>(combo->Widget());
        return box->lineEdit() ? static_cast<QWidget*>(box->lineEdit()) : box;
    }
    std::unique_ptr<TForm> form;
    TFcComboBox* combo;
    int beeps = 0;
    int changes = 0;
};

}  // namespace

TEST(FcComboBoxTest, PickListThatCanBeTypedInto)
{
    struct Case {
        const char* typed;
        int index;
        const char* text;
        int beeps;
    } cases[] = {{"1", 1, "1", 0}, {"10", 10, "10", 0}, {"25", 2, "2", 1}, {"x", -1, "", 1}};
    for (const Case& c : cases) {
        ComboForm f;
        f.combo->AllowEdit = false;
        Type(f.Input(), QString::fromLatin1(c.typed));
        EXPECT_EQ(f.combo->ItemIndex(), c.index) << c.typed;
        EXPECT_EQ(f.combo->Text(), QString::fromLatin1(c.text)) << c.typed;
        EXPECT_EQ(f.beeps, c.beeps) << c.typed;
    }
}

TEST(FcComboBoxTest, CompletionSelectsTheTail)
{
    ComboForm f;
    f.combo->SetItems({QStringLiteral("Helsinki"), QStringLiteral("Hamina"), QStringLiteral("Turku")});
    Type(f.Input(), QStringLiteral("tu"));
    EXPECT_EQ(f.combo->Text(), QStringLiteral("Turku"));
    EXPECT_EQ(f.combo->SelStart(), 2);
    EXPECT_EQ(f.combo->SelLength(), 3);
    EXPECT_EQ(f.combo->SearchString(), QStringLiteral("tu"));
    ComboForm g;
    g.combo->SetItems({QStringLiteral("Helsinki")});
    Type(g.Input(), QStringLiteral("Hx"));
    EXPECT_EQ(g.combo->Text(), QStringLiteral("Hx")) << "AllowEdit keeps unlisted text";
    EXPECT_EQ(g.beeps, 0);
    int notInList = 0;
    g.combo->OnNotInList = [&](TComponent*) { ++notInList; };
    g.combo->DoExit();
    EXPECT_EQ(notInList, 1);
    g.combo->SetText(QStringLiteral("he"));
    EXPECT_EQ(g.combo->ItemIndex(), 0) << "text from code completes too";
    g.combo->ForceText(QStringLiteral("h"));
    EXPECT_EQ(g.combo->Text(), QStringLiteral("h"));
}

TEST(FcComboBoxTest, ListStyleSearchResetsAfterTheDelay)
{
    ComboForm f(csDropDownList);
    f.combo->SetItems({QStringLiteral("Aino"), QStringLiteral("Antti"), QStringLiteral("Bertta")});
    Type(f.Input(), QStringLiteral("an"));
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    f.combo->SearchTimerExpired();  // 1500 ms without a key
    EXPECT_TRUE(f.combo->SearchString().isEmpty());
    Type(f.Input(), QStringLiteral("b"));
    EXPECT_EQ(f.combo->ItemIndex(), 2) << "a new search";
    Type(f.Input(), QStringLiteral("x"));
    EXPECT_EQ(f.combo->ItemIndex(), 2);
    EXPECT_EQ(f.beeps, 1);
}

TEST(FcComboBoxTest, ReadOnlyAndValues)
{
    ComboForm f;
    f.combo->SetItemIndex(3);
    f.combo->SetReadOnly(true);
    EXPECT_EQ(f.combo->Color(), clInfoBk);
    Type(f.Input(), QStringLiteral("7"));
    EXPECT_EQ(f.combo->ItemIndex(), 3);
    f.combo->SetReadOnly(false);
    EXPECT_EQ(f.combo->GetValue(), QStringLiteral("3")) << "without values: the text";
    f.combo->SetItems({});
    f.combo->SetSorted(true);
    f.combo->AddItemValue(QStringLiteral("Vaalea"), QStringLiteral("0"));
    f.combo->AddItemValue(QStringLiteral("Tumma"), QStringLiteral("1"));
    EXPECT_EQ(f.combo->GetItemValue(f.combo->IndexOf(QStringLiteral("Tumma"))), QStringLiteral("1"));
    f.combo->SetValue(QStringLiteral("0"));
    EXPECT_EQ(f.combo->Text(), QStringLiteral("Vaalea"));
}

TEST(FcComboBoxTest, MaxLengthRefusesTypingPastIt)
{
    ComboForm f;
    f.combo->AllowEdit = true;
    f.combo->MaxLength = 3;
    f.combo->SetItems({QStringLiteral("Rastiklubi")});
    Type(f.Input(), QStringLiteral("xyzw"));
    EXPECT_EQ(f.combo->Text(), QStringLiteral("xyz"));
    EXPECT_EQ(f.beeps, 1);
}

TEST(FcComboBoxTest, AutoDropDownOpensTheListWhileTyping)
{
    ComboForm f;
    f.combo->AutoDropDown = true;
    f.form->Show();
    f.combo->SetFocus();
    Application->ProcessMessages();
    Type(f.Input(), QStringLiteral("1"));
    EXPECT_TRUE(f.combo->DroppedDown());
    f.combo->SetDroppedDown(false);
    Type(f.Input(), QStringLiteral("\b"));
    EXPECT_FALSE(f.combo->DroppedDown()) << "Backspace leaves the list closed";
    f.form->Hide();
}

TEST(FcComboBoxTest, AutoCloseUpClosesTheListWhenATypedKeyPicksAnItem)
{
    for (TComboBoxStyle style : {csDropDown, csDropDownList}) {
        ComboForm f(style);
        f.combo->AllowEdit = false;
        f.combo->AutoCloseUp = true;
        f.form->Show();
        f.combo->SetFocus();
        Application->ProcessMessages();
        f.combo->SetDroppedDown(true);
        ASSERT_TRUE(f.combo->DroppedDown());
        Type(f.Input(), QStringLiteral("7"));
        EXPECT_EQ(f.combo->ItemIndex(), 7) << style;
        EXPECT_FALSE(f.combo->DroppedDown()) << style << ": the picked item closed the list";
        // with AutoDropDown too, a key that picks an item leaves the list closed
        f.combo->AutoDropDown = true;
        f.combo->ClearSearchString();
        f.combo->SelectAll();  // the next key starts the text over
        Type(f.Input(), QStringLiteral("3"));
        EXPECT_EQ(f.combo->ItemIndex(), 3) << style;
        EXPECT_FALSE(f.combo->DroppedDown()) << style;
        // without it the open list stays open
        f.combo->AutoCloseUp = false;
        f.combo->AutoDropDown = false;
        f.combo->ClearSearchString();
        f.combo->SelectAll();
        f.combo->SetDroppedDown(true);
        Type(f.Input(), QStringLiteral("5"));
        EXPECT_EQ(f.combo->ItemIndex(), 5) << style;
        EXPECT_TRUE(f.combo->DroppedDown()) << style;
        f.combo->SetDroppedDown(false);
        f.form->Hide();
    }
}

TEST(FcComboBoxTest, PasteAndCutCompleteFromTheItems)
{
    ComboForm f;
    f.combo->AllowEdit = true;
    f.combo->SetItems({QStringLiteral("Espoo"), QStringLiteral("Helsinki")});
    f.form->Show();
    f.combo->SetFocus();
    Application->ProcessMessages();
    Clipboard()->SetAsText(QStringLiteral("hel"));
    QTest::keyClick(f.Input(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("Helsinki"));
    EXPECT_EQ(f.combo->SelText(), QStringLiteral("sinki"));
    // without AllowEdit a paste is refused
    f.combo->AllowEdit = false;
    f.combo->SetItemIndex(0);
    QTest::keyClick(f.Input(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("Espoo"));
    f.form->Hide();
}

// Both paste keys complete the pasted text only while the box completes
// what is typed; with AutoComplete off the pasted text stays as it came.
TEST(FcComboBoxTest, APasteKeyCompletesOnlyWithAutoComplete)
{
    struct Case {
        const char* key;
        Qt::Key code;
        Qt::KeyboardModifiers modifiers;
        bool autoComplete;
        const char* text;
        int index;
    } cases[] = {
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, true, "Helsinki", 1},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, true, "Helsinki", 1},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, false, "hel", -1},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, false, "hel", -1},
    };
    for (const Case& c : cases) {
        ComboForm f;
        f.combo->AllowEdit = true;
        f.combo->SetAutoComplete(c.autoComplete);
        f.combo->SetItems({QStringLiteral("Espoo"), QStringLiteral("Helsinki")});
        f.form->Show();
        f.combo->SetFocus();
        Application->ProcessMessages();
        Clipboard()->SetAsText(QStringLiteral("hel"));
        QTest::keyClick(f.Input(), c.code, c.modifiers);
        EXPECT_EQ(f.combo->Text(), QString::fromUtf8(c.text)) << c.key << " AutoComplete " << c.autoComplete;
        EXPECT_EQ(f.combo->ItemIndex(), c.index) << c.key << " AutoComplete " << c.autoComplete;
        f.form->Hide();
    }
}

TEST(FcComboBoxTest, AValueSetFromCodeRaisesNoEvents)
{
    ComboForm f;
    int changes = 0, clicks = 0;
    f.combo->OnChange = [&](TComponent*) { ++changes; };
    f.combo->OnClick = [&](TComponent*) { ++clicks; };
    f.combo->SetValues({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    f.combo->SetValue(QStringLiteral("b"));
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    EXPECT_EQ(changes + clicks, 0);
    Type(f.Input(), QStringLiteral("5"));
    EXPECT_GT(changes, 0) << "the user's typing still tells";
}

TEST(FcComboBoxTest, ReadOnlyBoxCoversItsButtonAndIgnoresClicks)
{
    ComboForm f;
    f.combo->SetItemIndex(2);
    f.combo->SetReadOnly(true);
    f.form->Show();
    Application->ProcessMessages();
    auto* box = static_cast<QComboBox*>(f.combo->Widget());
    const TRect button = f.combo->ButtonRect();
    const QPoint onButton(button.Left + button.Width() / 2, button.Top + button.Height() / 2);
    // the click goes where the window system sends it: the widget under the point
    auto click = [&] {
        QWidget* target = box->childAt(onButton) ? box->childAt(onButton) : box;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(box, onButton));
    };
    click();
    EXPECT_FALSE(f.combo->DroppedDown());
    // the button is painted over in the box's colour
    TBitmap shot;
    f.combo->PaintTo(&shot);
    EXPECT_EQ(shot.Pixel(onButton.x(), onButton.y()), ColorToRGB(f.combo->Color()));
    f.combo->SetReadOnly(false);
    click();
    EXPECT_TRUE(f.combo->DroppedDown());
    f.combo->SetDroppedDown(false);
    f.form->Hide();
}

// A read-only box of a list style, the owner-drawn ones too, takes no key
// down: Home, End, the arrows, the page keys, F4 and Alt+Down neither change
// the choice nor open the list, and fire no click, select or change; a typed
// character searches nothing. Its button is painted over in the box's colour
// in the owner-drawn styles; a plain drop-down list keeps it.
TEST(FcComboBoxTest, AReadOnlyListStyleBoxTakesNoKeys)
{
    for (TComboBoxStyle style : {csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable}) {
        SCOPED_TRACE(int(style));
        ComboForm f(style);
        f.combo->SetItemIndex(5);
        f.combo->SetReadOnly(true);
        int events = 0;
        f.combo->OnClick = [&](TComponent*) { ++events; };
        f.combo->OnSelect = [&](TComponent*) { ++events; };
        f.combo->OnChange = [&](TComponent*) { ++events; };
        f.form->Show();
        QApplication::setActiveWindow(f.form->Widget());
        f.combo->SetFocus();
        QApplication::processEvents();
        for (auto [key, modifiers] : std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
                 {Qt::Key_Home, {}}, {Qt::Key_End, {}}, {Qt::Key_Down, {}}, {Qt::Key_Up, {}}, {Qt::Key_PageDown, {}},
                 {Qt::Key_PageUp, {}}, {Qt::Key_Right, {}}, {Qt::Key_F4, {}}, {Qt::Key_Down, Qt::AltModifier},
                 {Qt::Key_3, {}}}) {
            realinput::Key(f.combo, key, modifiers);
            QApplication::processEvents();
            EXPECT_EQ(f.combo->ItemIndex(), 5) << "key " << key;
            EXPECT_FALSE(f.combo->DroppedDown()) << "key " << key;
        }
        EXPECT_EQ(events, 0);
        TBitmap shot;
        f.combo->PaintTo(&shot);
        const TRect button = f.combo->ButtonRect();
        const TColor middle = shot.Pixel((button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2);
        if (style == csDropDownList)
            EXPECT_NE(middle, ColorToRGB(f.combo->Color())) << "the list's own button stays";
        else
            EXPECT_EQ(middle, ColorToRGB(f.combo->Color())) << "the button is covered";
        f.combo->SetReadOnly(false);
        realinput::Key(f.combo, Qt::Key_Home);
        EXPECT_EQ(f.combo->ItemIndex(), 0) << "not read-only, Home chooses the first";
        f.form->Hide();
    }
}

TEST(FcComboBoxTest, TabLeavesAReadOnlyBoxBothWays)
{
    for (TComboBoxStyle style : {csDropDown, csDropDownList}) {
        ComboForm f(style);
        auto* before = new TFcEdit(f.form.get());
        before->SetParent(f.form.get());
        before->SetTop(60);
        auto* after = new TFcEdit(f.form.get());
        after->SetParent(f.form.get());
        after->SetTop(100);
        before->SetTabOrder(0);
        f.combo->SetItemIndex(2);
        f.combo->SetReadOnly(true);
        f.form->Show();
        QApplication::setActiveWindow(f.form->Widget());
        for (auto [key, next] : {std::pair{Qt::Key_Tab, after}, std::pair{Qt::Key_Backtab, before}}) {
            f.combo->SetFocus();
            QApplication::processEvents();
            realinput::Key(f.combo, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QApplication::processEvents();
            EXPECT_TRUE(next->Focused()) << "style " << int(style) << ", key " << key;
        }
        EXPECT_EQ(f.combo->ItemIndex(), 2);
        f.form->Hide();
    }
}

TEST(FcComboBoxTest, AnEditableReadOnlyBoxMovesTheCaretButKeepsItsText)
{
    struct Case {
        const char* name;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        int selStart, selLength;
    } cases[] = {
        {"End", {{Qt::Key_End, {}}}, 8, 0},
        {"Home and two to the right", {{Qt::Key_Home, {}}, {Qt::Key_Right, {}}, {Qt::Key_Right, {}}}, 2, 0},
        {"End and one to the left", {{Qt::Key_End, {}}, {Qt::Key_Left, {}}}, 7, 0},
        {"Shift+End selects", {{Qt::Key_Home, {}}, {Qt::Key_End, Qt::ShiftModifier}}, 0, 8},
        {"Delete, Backspace, Down and Shift+Insert change nothing",
         {{Qt::Key_Home, {}}, {Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Delete, {}}, {Qt::Key_Backspace, {}},
          {Qt::Key_Down, {}}, {Qt::Key_Insert, Qt::ShiftModifier}},
         0, 8},
    };
    for (const Case& c : cases) {
        ComboForm f;
        f.ShowReadOnlyTowns();
        f.combo->SetFocus();
        QApplication::processEvents();
        Clipboard()->SetAsText(QStringLiteral("Kotka"));
        for (auto [key, modifiers] : c.keys)
            realinput::Key(f.combo, key, modifiers);
        EXPECT_EQ(f.combo->SelStart(), c.selStart) << c.name;
        EXPECT_EQ(f.combo->SelLength(), c.selLength) << c.name;
        EXPECT_EQ(f.combo->Text(), QStringLiteral("Helsinki")) << c.name;
        EXPECT_EQ(f.combo->ItemIndex(), 0) << c.name;
        if (c.selLength == 8) {
            realinput::Key(f.combo, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("Helsinki")) << c.name << ": Ctrl+C copies the selection";
        }
        f.form->Hide();
    }
}

TEST(FcComboBoxTest, OwnFrameAndFlatButton)
{
    ComboForm f;
    f.combo->SetItemIndex(1);
    f.combo->SetFramingPreference(fpCustomFraming);
    f.combo->SetFrameVisible(true);
    f.combo->SetFrameColor(clRed);
    f.combo->SetFlatButtons(true);
    auto* other = new TFcComboBox(f.form.get());
    other->SetParent(f.form.get());
    other->SetTop(60);
    f.form->Show();
    // neither focused nor under the mouse: not hot (the pointer may start anywhere)
    QCursor::setPos(f.form->Widget()->mapToGlobal(QPoint(f.form->ClientWidth() - 5, f.form->ClientHeight() - 5)));
    other->SetFocus();
    Application->ProcessMessages();
    TBitmap shot;
    f.combo->PaintTo(&shot);
    EXPECT_EQ(shot.Pixel(f.combo->Width() / 2, 0), clRed) << "the frame's top line";
    EXPECT_EQ(shot.Pixel(0, f.combo->Height() / 2), clRed);
    // not hot: the flat button is the box's colour with the arrow, no bevel
    const TRect b = f.combo->ButtonRect();
    EXPECT_EQ(shot.Pixel(b.Left + 1, b.Top + 1), ColorToRGB(f.combo->Color()));
    // under the mouse the flat button shows the visual style's hot
    // drop-down button, whatever the framing preference; without visual
    // styles its face with a bevel
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(f.combo->Widget(), &enter);
    f.combo->PaintTo(&shot);
    EXPECT_EQ(shot.Pixel(b.Left + 2, b.Top + 3), RGB(229, 241, 251)) << "the themed hot button";
    SetThemeServicesEnabled(false);
    const TRect plain = f.combo->ButtonRect();
    f.combo->PaintTo(&shot);
    SetThemeServicesEnabled(true);
    EXPECT_EQ(shot.Pixel(plain.Left + 2, plain.Top + 3), ColorToRGB(clBtnFace)) << "the face";
    EXPECT_EQ(shot.Pixel(plain.Left, plain.Top + 3), ColorToRGB(clBtnHighlight)) << "the bevel's light side";
    EXPECT_EQ(shot.Pixel(plain.Right - 1, plain.Top + 3), ColorToRGB(clBtnShadow)) << "the bevel's dark side";
    f.form->Hide();
}

// A drop-down list under visual styles is drawn by the system as one
// button: neither the custom frame nor a flat button covers it. A frame
// shown under the visual styles' framing keeps the style's border.
TEST(FcComboBoxTest, ThePickListAndTheStylesFramingKeepTheStylesBox)
{
    const struct {
        const char* Name;
        TComboBoxStyle Style;
        TFramingPreference Framing;
        bool FlatButtons;
    } cases[] = {
        {"a drop-down list with the custom frame and a flat button", csDropDownList, fpCustomFraming, true},
        {"a drop-down box with the frame shown under the styles' framing", csDropDown, fpXPThemes, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ComboForm f(c.Style);
        f.combo->SetItemIndex(1);
        f.combo->SetFramingPreference(c.Framing);
        f.combo->SetFrameColor(clRed);
        auto* other = new TFcComboBox(f.form.get());
        other->SetParent(f.form.get());
        other->SetTop(60);
        f.form->Show();
        QCursor::setPos(f.form->Widget()->mapToGlobal(QPoint(f.form->ClientWidth() - 5, f.form->ClientHeight() - 5)));
        other->SetFocus();
        Application->ProcessMessages();
        const QImage plain = f.combo->Widget()->grab().toImage();
        f.combo->SetFrameVisible(true);
        f.combo->SetFlatButtons(c.FlatButtons);
        Application->ProcessMessages();
        const QImage framed = f.combo->Widget()->grab().toImage();
        const int middle = f.combo->Height() / 2;
        EXPECT_NE(framed.pixelColor(0, middle), QColor(Qt::black)) << "no flat border";
        EXPECT_NE(framed.pixelColor(f.combo->Width() / 2, 0), QColor(Qt::red)) << "no custom frame";
        EXPECT_TRUE(framed == plain) << "drawn as without the frame";
        f.form->Hide();
    }
}

// A disabled box that draws its own items keeps its font colour on its
// colour, in the closed box and in the list, and the chosen item of the
// list stays highlighted.
TEST(FcComboBoxTest, ADisabledOwnerDrawnBoxKeepsItsColours)
{
    ComboForm f(csOwnerDrawFixed);
    f.combo->SetItems({QStringLiteral("H12 Rata A"), QStringLiteral("H14 Rata B")});
    f.combo->SetBounds(10, 10, 200, 24);
    f.combo->Font()->SetColor(clNavy);
    f.combo->SetDisabledColor(clBtnFace);
    f.combo->SetItemIndex(0);
    f.combo->SetEnabled(false);
    f.form->Show();
    Application->ProcessMessages();
    QWidget* w = f.combo->Widget();
    const QImage shot = w->grab().toImage();
    const TRect field = Rect(4, 4, f.combo->ButtonRect().Left - 2, f.combo->Height() - 4);
    const ItemLook closed = LookOfItem(shot, field, field.Left + 2);
    EXPECT_TRUE(Near(closed.Back, clBtnFace)) << "behind the closed box's item: " << closed.Back.name().toStdString();
    EXPECT_TRUE(Near(closed.Ink, clNavy)) << "its text: " << closed.Ink.name().toStdString();
    // the list's items as its view draws them
    auto* box = static_cast<QComboBox*>(w);
    const auto paintItem = [&](int Index, bool Selected) {
        QImage image(200, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 200, 20);
        option.state = Selected ? QStyle::State_Selected : QStyle::State_None;
        box->view()->itemDelegate()->paint(&painter, option, box->model()->index(Index, 0));
        painter.end();
        return LookOfItem(image, Rect(0, 0, 200, 20), 3);
    };
    const ItemLook chosen = paintItem(0, true);
    const ItemLook other = paintItem(1, false);
    EXPECT_TRUE(Near(chosen.Back, clHighlight)) << "behind the chosen item: " << chosen.Back.name().toStdString();
    EXPECT_TRUE(Near(chosen.Ink, clHighlightText)) << "its text: " << chosen.Ink.name().toStdString();
    EXPECT_TRUE(Near(other.Back, clBtnFace)) << "behind another item: " << other.Back.name().toStdString();
    EXPECT_TRUE(Near(other.Ink, clNavy)) << "its text: " << other.Ink.name().toStdString();
    f.form->Hide();
}

// The box's entering and leaving are the whole control's: the pointer
// coming onto the edit field enters once, passing from the field to the
// button and back changes nothing, and only going off the box leaves.
TEST(FcComboBoxTest, ThePointerEntersAndLeavesTheWholeBoxOnce)
{
    ComboForm f;
    f.combo->SetBounds(10, 60, 120, 21);
    int enters = 0, leaves = 0;
    f.combo->OnMouseEnter = [&](TComponent*) { ++enters; };
    f.combo->OnMouseLeave = [&](TComponent*) { ++leaves; };
    f.form->Show();
    QApplication::setActiveWindow(f.form->Widget());
    QApplication::processEvents();
    QWindow* window = f.form->Widget()->windowHandle();
    const TRect b = f.combo->ButtonRect();
    const QPoint outside(200, 150), field(30, 70), button(10 + (b.Left + b.Right) / 2, 70);
    ASSERT_TRUE(f.Input()->geometry().translated(10, 60).contains(field));
    ASSERT_FALSE(f.Input()->geometry().translated(10, 60).contains(button));
    const struct {
        const char* Where;
        QPoint At;
        int Enters, Leaves;
    } steps[] = {
        {"away", outside, 0, 0},          {"onto the field", field, 1, 0}, {"to the button", button, 1, 0},
        {"back onto the field", field, 1, 0}, {"off the box", outside, 1, 1},  {"onto the button", button, 2, 1},
        {"onto the field from it", field, 2, 1}, {"off again", outside, 2, 2},
    };
    for (const auto& s : steps) {
        QTest::mouseMove(window, s.At);
        QApplication::processEvents();
        EXPECT_EQ(enters, s.Enters) << s.Where;
        EXPECT_EQ(leaves, s.Leaves) << s.Where;
    }
    f.form->Hide();
}

TEST(FcComboBoxTest, DeletingAnItemLetsItsDataGo)
{
    ComboForm f;
    int a = 1, b = 2;
    f.combo->SetObjects(2, &a);
    f.combo->SetObjects(5, &b);
    std::vector<void*> gone;
    // a handler of the event's own type, as calling code declares it
    const TFcDeleteComboItemEvent release = [&](TComponent* Sender, void* Item) {
        EXPECT_EQ(Sender, f.combo);
        gone.push_back(Item);
    };
    f.combo->OnDeleteItem = release;
    f.combo->Delete(2);
    EXPECT_EQ(gone, std::vector<void*>{&a});
    EXPECT_EQ(f.combo->Count(), 10);
    EXPECT_EQ(f.combo->Objects(4), &b) << "the other items keep their data";
    f.combo->Delete(0);
    EXPECT_EQ(gone.size(), 1u) << "an item without data tells nothing";
    f.combo->ClearItems();
    EXPECT_EQ(gone.back(), &b);
    EXPECT_EQ(f.combo->Count(), 0);
    // the box's other ways of letting items go tell of their data too
    const struct {
        const char* name;
        std::function<void()> remove;
    } ways[] = {
        {"RemoveItem", [&] { f.combo->RemoveItem(1); }},
        {"Clear", [&] { f.combo->Clear(); }},
        {"SetItems", [&] { f.combo->SetItems({QStringLiteral("uusi")}); }},
    };
    for (const auto& way : ways) {
        f.combo->SetItems({QStringLiteral("a"), QStringLiteral("b")});
        f.combo->SetObjects(1, &a);
        gone.clear();
        way.remove();
        EXPECT_EQ(gone, std::vector<void*>{&a}) << way.name;
    }
}

// The letter case of what is typed into the field, and the hint of an empty field.
TEST(FcComboBoxTest, CharCaseAndTextHint)
{
    ComboForm f;
    f.combo->SetItems({});
    f.combo->SetTextHint(QStringLiteral("Seura"));
    EXPECT_EQ(f.combo->TextHint(), QStringLiteral("Seura"));
    auto* box = static_cast<QComboBox*>(f.combo->Widget());
    ASSERT_NE(box->lineEdit(), nullptr);
    EXPECT_EQ(box->lineEdit()->placeholderText(), QStringLiteral("Seura"));
    f.combo->SetCharCase(ecUpperCase);
    f.form->Show();
    f.combo->SetFocus();
    QApplication::processEvents();
    Type(box->lineEdit(), QStringLiteral("ok-rasti"));
    EXPECT_EQ(f.combo->Text(), QStringLiteral("OK-RASTI"));
    f.combo->SetCharCase(ecLowerCase);
    f.combo->SetText(QString());
    Type(box->lineEdit(), QStringLiteral("TuRkU"));
    EXPECT_EQ(f.combo->Text(), QStringLiteral("turku"));
}

TEST(FcComboBoxTest, TheListEndsItsSelectionWithOrWithoutAChoice)
{
    ComboForm f(csDropDownList);
    f.form->Show();
    int ok = 0, cancel = 0;
    f.combo->OnSelEndOk = [&](TComponent*) { ++ok; };
    f.combo->OnSelEndCancel = [&](TComponent*) { ++cancel; };
    auto* box = static_cast<QComboBox*>(f.combo->Widget());
    auto openList = [&] {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 8, box->height() / 2));
        // a release right after the list opened is not taken as a choice
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        return box->view() && box->view()->isVisible();
    };
    // an item taken with the mouse
    ASSERT_TRUE(openList());
    QAbstractItemView* view = box->view();
    const QRect third = view->visualRect(box->model()->index(3, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third.center());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(f.combo->ItemIndex(), 3);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 0);
    // the same item again is still a choice
    ASSERT_TRUE(openList());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third.center());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(ok, 2);
    EXPECT_EQ(cancel, 0);
    // Escape leaves the list without a choice
    ASSERT_TRUE(openList());
    QTest::keyClick(view, Qt::Key_Escape);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(ok, 2);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(f.combo->ItemIndex(), 3);
}

namespace {

// Puts the caret of the box's edit field at Pos with a real click.
void ClickCaretTo(ComboForm& F, int Pos)
{
    auto* edit = static_cast<QLineEdit*>(F.Input());
    const int keep = edit->cursorPosition();
    edit->setCursorPosition(Pos);
    const QPoint at = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    edit->setCursorPosition(keep);
    QTest::mouseClick(edit, Qt::LeftButton, {}, at);
}

}  // namespace

TEST(FcComboBoxTest, BackspaceTakesWhatTheCaretOrSelectionSays)
{
    struct Case {
        const char* name;
        int selStart, selLength;  // after typing "hel" into "Helsinki"
        const char* text;
    } cases[] = {
        {"the caret inside, nothing selected: the character before it", 2, 0, "Hlsinki"},
        {"a selection inside the prefix: that part", 1, 1, "Hlsinki"},
        {"the caret at the prefix's end: the prefix shrinks and completes again", 3, 5, "Helsinki"},
    };
    for (const Case& c : cases) {
        ComboForm f;
        f.combo->SetItems({QStringLiteral("Helsinki"), QStringLiteral("Hamina")});
        Type(f.Input(), QStringLiteral("hel"));
        ASSERT_EQ(f.combo->Text(), QStringLiteral("Helsinki"));
        f.combo->SetSelStart(c.selStart);
        f.combo->SetSelLength(c.selLength);
        QTest::keyClick(f.Input(), Qt::Key_Backspace);
        EXPECT_EQ(f.combo->Text(), QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(f.beeps, 0) << c.name;
    }
}

TEST(FcComboBoxTest, BackspaceTellsAChangeBeforeTheChoiceFollowsIt)
{
    struct Case {
        const char* typed;
        QList<int> indexSeenByChange;
    } cases[] = {
        {"h", {0, -1}},  // the search emptied: the choice is cleared after the first change
        {"hel", {0, 0}},
    };
    for (const Case& c : cases) {
        ComboForm f;
        f.combo->SetItems({QStringLiteral("Helsinki"), QStringLiteral("Hamina")});
        Type(f.Input(), QString::fromLatin1(c.typed));
        QList<int> seen;
        f.combo->OnChange = [&](TComponent*) { seen << f.combo->ItemIndex(); };
        QTest::keyClick(f.Input(), Qt::Key_Backspace);
        EXPECT_EQ(seen, c.indexSeenByChange) << c.typed;
    }
}

// Clearing the choice empties an editable box's field: Backspace that empties
// the typed prefix, and a value that no item has (also where an item's text
// is empty, which is then not chosen).
TEST(FcComboBoxTest, ClearingTheChoiceEmptiesTheField)
{
    ComboForm f;
    f.combo->SetItems({QStringLiteral("Helsinki"), QStringLiteral("Hamina")});
    Type(f.Input(), QStringLiteral("h"));
    ASSERT_EQ(f.combo->Text(), QStringLiteral("Helsinki"));
    QTest::keyClick(f.Input(), Qt::Key_Backspace);
    EXPECT_EQ(f.combo->ItemIndex(), -1);
    EXPECT_EQ(f.combo->Text(), QString());
    EXPECT_EQ(static_cast<QComboBox*>(f.combo->Widget())->currentText(), QString()) << "the field shows no item's text";
    QTest::keyClick(f.Input(), Qt::Key_Backspace);
    EXPECT_EQ(f.combo->Text(), QString()) << "nothing left to take";

    for (const QStringList& items : {QStringList{QStringLiteral("Vaalea"), QStringLiteral("Tumma")},
                                     QStringList{QStringLiteral("Vaalea"), QString(), QStringLiteral("Tumma")}}) {
        ComboForm g;
        g.combo->SetItems({});
        for (const QString& item : items)
            g.combo->AddItemValue(item, item.isEmpty() ? QStringLiteral("-") : item.left(1));
        g.combo->SetValue(QStringLiteral("T"));
        ASSERT_EQ(g.combo->Text(), QStringLiteral("Tumma"));
        g.combo->SetValue(QStringLiteral("X"));
        EXPECT_EQ(g.combo->ItemIndex(), -1) << items.size();
        EXPECT_EQ(g.combo->Text(), QString()) << items.size();
        EXPECT_EQ(static_cast<QComboBox*>(g.combo->Widget())->currentText(), QString()) << items.size();
    }
}

TEST(FcComboBoxTest, TextSetWhileTheListIsOpenIsNotCompleted)
{
    ComboForm f;
    f.combo->SetItems({QStringLiteral("Helsinki"), QStringLiteral("Hamina")});
    f.form->Show();
    f.combo->SetDroppedDown(true);
    f.combo->SetText(QStringLiteral("ha"));
    EXPECT_EQ(f.combo->Text(), QStringLiteral("ha"));
    EXPECT_EQ(f.combo->ItemIndex(), -1);
    f.combo->SetDroppedDown(false);
    f.combo->SetText(QStringLiteral("he"));
    EXPECT_EQ(f.combo->Text(), QStringLiteral("Helsinki")) << "closed, it completes";
    f.form->Hide();
}

// An item the program chose before the operator entered the box is the
// search string as a typed one is: a key after it at its end searches on
// from it, and entered by Tab (the whole text selected) a key starts afresh
// and Backspace has a search string to edit.
TEST(FcComboBoxTest, AnItemSetFromCodeBeforeEntryIsTheSearchString)
{
    for (const bool allowEdit : {false, true}) {
        const QString why = QStringLiteral("AllowEdit %1").arg(allowEdit);
        ComboForm f;
        f.combo->AllowEdit = allowEdit;
        f.combo->SetItemIndex(10);
        EXPECT_EQ(f.combo->SearchString(), QStringLiteral("10")) << qPrintable(why);
        f.combo->SetSelStart(2);
        f.combo->SetSelLength(0);
        Type(f.Input(), QStringLiteral("2"));
        // nothing begins with "102": a pick list refuses the key, a free one takes it
        EXPECT_EQ(f.combo->Text(), allowEdit ? QStringLiteral("102") : QStringLiteral("10")) << qPrintable(why);
        EXPECT_EQ(f.beeps, allowEdit ? 0 : 1) << qPrintable(why);

        ComboForm g;
        g.combo->AllowEdit = allowEdit;
        g.combo->SetItemIndex(10);
        g.EnterByTab();
        ASSERT_TRUE(g.combo->Focused()) << qPrintable(why);
        EXPECT_EQ(g.combo->SelText(), QStringLiteral("10")) << qPrintable(why);
        EXPECT_EQ(g.combo->SearchString(), QStringLiteral("10")) << qPrintable(why);
        realinput::Key(g.combo, Qt::Key_Backspace);
        EXPECT_EQ(g.beeps, 0) << qPrintable(why);
        ComboForm h;
        h.combo->AllowEdit = allowEdit;
        h.combo->SetItemIndex(10);
        h.EnterByTab();
        realinput::Type(h.combo, QStringLiteral("2"));
        EXPECT_EQ(h.combo->ItemIndex(), 2) << qPrintable(why);
        EXPECT_EQ(h.combo->Text(), QStringLiteral("2")) << qPrintable(why);
        EXPECT_EQ(h.beeps, 0) << qPrintable(why);
        g.form->Hide();
        h.form->Hide();
    }
}

TEST(FcComboBoxTest, DeleteAndAClickTypeOnFromTheWholeText)
{
    // Delete at the start: the prefix is what is left, so "x" completes to "Xamina"
    ComboForm f;
    f.combo->SetItems({QStringLiteral("Hamina"), QStringLiteral("Xamina")});
    Type(f.Input(), QStringLiteral("ha"));
    QTest::keyClick(f.Input(), Qt::Key_Home);
    QTest::keyClick(f.Input(), Qt::Key_Delete);
    EXPECT_EQ(f.combo->SearchString(), QStringLiteral("amina"));
    Type(f.Input(), QStringLiteral("x"));
    EXPECT_EQ(f.combo->Text(), QStringLiteral("Xamina"));
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    // Delete takes the completed tail away, and it stays away
    ComboForm t;
    t.combo->SetItems({QStringLiteral("Hamina")});
    Type(t.Input(), QStringLiteral("ha"));
    ASSERT_EQ(t.combo->SelText(), QStringLiteral("mina"));
    QTest::keyClick(t.Input(), Qt::Key_Delete);
    EXPECT_EQ(t.combo->Text(), QStringLiteral("Ha"));
    // a click inside the text: typing inserts there instead of completing the old prefix
    ComboForm g;
    g.combo->SetItems({QStringLiteral("Hamina"), QStringLiteral("Hxam")});
    Type(g.Input(), QStringLiteral("ham"));
    ASSERT_EQ(g.combo->Text(), QStringLiteral("Hamina"));
    ClickCaretTo(g, 1);
    EXPECT_EQ(g.combo->SearchString(), QStringLiteral("Hamina"));
    Type(g.Input(), QStringLiteral("x"));
    EXPECT_EQ(g.combo->Text(), QStringLiteral("Hxamina"));
}

TEST(FcComboBoxTest, ASurrogatePairIsOneCharacter)
{
    ComboForm f;
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");   // U+1D11E
    const QString other = QString::fromUtf8("\xF0\x9D\x84\xA0");  // U+1D120, the same high half
    f.combo->SetItems({clef + QStringLiteral("abc")});
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, other);
    QApplication::sendEvent(f.Input(), &press);
    EXPECT_EQ(f.combo->Text(), other) << "the low half counts in the match";
    EXPECT_EQ(f.combo->ItemIndex(), -1);
    ComboForm g;
    g.combo->SetItems({clef + QStringLiteral("abc")});
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, clef);
    QApplication::sendEvent(g.Input(), &typed);
    ASSERT_EQ(g.combo->Text(), clef + QStringLiteral("abc"));
    EXPECT_EQ(g.combo->SearchString(), clef);
    QTest::keyClick(g.Input(), Qt::Key_Backspace);
    EXPECT_TRUE(g.combo->SearchString().isEmpty()) << "Backspace takes the whole pair";
    EXPECT_EQ(g.combo->ItemIndex(), -1);
}

TEST(FcComboBoxTest, TheListStylesSearchTellsTheKeyPressEvent)
{
    ComboForm f(csDropDownList);
    f.combo->SetItems({QStringLiteral("Aino"), QStringLiteral("Bertta")});
    QString keys;
    f.combo->OnKeyPress = [&](TComponent*, QChar& Key) { keys += Key; };
    Type(f.Input(), QStringLiteral("b"));
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    EXPECT_EQ(keys, QStringLiteral("b"));
    Type(f.Input(), QStringLiteral("\b"));
    EXPECT_EQ(f.combo->ItemIndex(), 0) << "the search emptied: the first item";
    EXPECT_EQ(keys, QStringLiteral("b\b"));
}

TEST(FcComboBoxTest, FrameSettersRepaintAndHotTrackingShowsTheFrame)
{
    ComboForm f;
    auto* list = new TFcListBox(f.form.get());
    list->SetParent(f.form.get());
    list->SetTop(60);
    auto* edit = new TFcEdit(f.form.get());
    edit->SetParent(f.form.get());
    edit->SetTop(130);
    edit->SetFramingPreference(fpCustomFraming);
    f.form->Show();
    Application->ProcessMessages();
    for (TFcFrameLook* look :
         {static_cast<TFcFrameLook*>(f.combo), static_cast<TFcFrameLook*>(list), static_cast<TFcFrameLook*>(edit)}) {
        QWidget* w = dynamic_cast<TControl*>(look)->Widget();
        int paints = 0;
        struct Counter : QObject {
            int* n;
            bool eventFilter(QObject*, QEvent* E) override
            {
                if (E->type() == QEvent::Paint)
                    ++*n;
                return false;
            }
        } counter;
        counter.n = &paints;
        w->installEventFilter(&counter);
        look->SetFrameSides(SideBit(sdLeft));
        look->SetFrameColor(clRed);
        QApplication::processEvents();
        EXPECT_GT(paints, 0) << "a change from code repaints";
        w->removeEventFilter(&counter);
        look->SetFrameHotTrack(true);
        EXPECT_TRUE(look->FrameVisible());
        EXPECT_EQ(look->FrameSides(), sdAllSides);
        look->SetFrameStyle(fsFlatRounded);
        EXPECT_EQ(look->FrameStyle(), fsFlat) << "a rounded frame is refused";
    }
    f.form->Hide();
}

TEST(FcComboBoxTest, TheCustomFrameTakesTheSunkenBordersPlace)
{
    ComboForm f;
    auto* list = new TFcListBox(f.form.get());
    list->SetParent(f.form.get());
    auto* edit = new TFcEdit(f.form.get());
    edit->SetParent(f.form.get());
    f.form->SetCtl3D(false);  // the controls start flat, following the form
    // the edit and the list paint their frame into the sunken border's room;
    // the combo's frame replaces the sunken border
    struct Case {
        const char* name;
        TWinControl* control;
        TFcFrameLook* look;
        bool ctl3DWithFrame;
    } cases[] = {{"edit", edit, edit, true}, {"list", list, list, true}, {"combo", f.combo, f.combo, false}};
    for (const Case& c : cases) {
        ASSERT_FALSE(c.control->Ctl3D()) << c.name;
        c.look->SetFrameVisible(true);
        EXPECT_EQ(c.control->Ctl3D(), c.ctl3DWithFrame) << c.name;
        EXPECT_FALSE(c.control->ParentCtl3D()) << c.name;
    }
    f.form->SetCtl3D(true);
    f.combo->SetFrameVisible(false);
    EXPECT_TRUE(f.combo->Ctl3D()) << "without the frame the combo follows the form again";
    EXPECT_TRUE(f.combo->ParentCtl3D());
    // hot tracking shows the frame through the same setter
    auto* other = new TFcComboBox(f.form.get());
    other->SetParent(f.form.get());
    other->SetFrameHotTrack(true);
    EXPECT_FALSE(other->Ctl3D());
}

TEST(FcComboBoxTest, OwnerDrawnSelectedItemsGetAFocusRectangle)
{
    ComboForm f(csOwnerDrawFixed);
    auto* box = static_cast<QComboBox*>(f.combo->Widget());
    auto paintSelected = [&] {
        QImage image(100, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 100, 20);
        option.state = QStyle::State_Enabled | QStyle::State_Selected;
        box->view()->itemDelegate()->paint(&painter, option, box->model()->index(1, 0));
        return image;
    };
    const QImage shown = paintSelected();
    f.combo->ShowFocus = false;
    const QImage hidden = paintSelected();
    EXPECT_NE(shown, hidden) << "the focus rectangle is the difference";
}

// Every change of the values shows the value anew: a value set before its
// item existed is chosen when set again after the item came.
TEST(FcComboBoxTest, AChangeOfTheValuesShowsTheValueAnew)
{
    ComboForm f;
    f.combo->SetItems({});
    f.combo->SetValue(QStringLiteral("x"));
    EXPECT_EQ(f.combo->ItemIndex(), -1);
    f.combo->AddItemValue(QStringLiteral("X-rata"), QStringLiteral("x"));
    f.combo->SetValue(QStringLiteral("x"));
    EXPECT_EQ(f.combo->ItemIndex(), 0);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("X-rata"));
}

// With DropDownWidth 0 the list is as wide as its widest item at every
// drop-down, and the property stays 0.
TEST(FcComboBoxTest, TheAutomaticListWidthFollowsTheItems)
{
    ComboForm f;
    f.combo->SetBounds(10, 10, 60, 24);
    f.form->Show();
    QApplication::processEvents();
    auto* list = static_cast<QComboBox*>(f.combo->Widget())->view();
    f.combo->SetDroppedDown(true);
    const int narrow = list->minimumWidth();
    f.combo->SetDroppedDown(false);
    EXPECT_EQ(f.combo->DropDownWidth(), 0);
    f.combo->AddItem(QStringLiteral("Kuusankosken urheilijat ja seuran nuoret"));
    f.combo->SetDroppedDown(true);
    EXPECT_GT(list->minimumWidth(), narrow + 100) << "widened for the new item";
    f.combo->SetDroppedDown(false);
    EXPECT_EQ(f.combo->DropDownWidth(), 0);
    f.form->Hide();
}

// A pick list that may not be typed into takes no paste, cut or delete from
// its edit field's menu either, and no dropped text.
TEST(FcComboBoxTest, TheFieldsMenuPastesOnlyWhereTypingMay)
{
    for (bool allow : {false, true}) {
        ComboForm f;
        f.combo->AllowEdit = allow;
        f.combo->SetItems({QStringLiteral("Espoo"), QStringLiteral("Helsinki")});
        f.combo->SetItemIndex(0);
        f.form->Show();
        QApplication::setActiveWindow(f.form->Widget());
        f.combo->SetFocus();
        QApplication::processEvents();
        auto* field = static_cast<QLineEdit*>(f.Input());
        EXPECT_FALSE(field->acceptDrops());
        field->selectAll();
        Clipboard()->SetAsText(QStringLiteral("hel"));
        bool pasted = false;
        QTimer::singleShot(100, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
                paste->trigger();
                pasted = true;
            }
            menu->close();
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(field, &e);
        QTest::qWait(300);
        ASSERT_TRUE(pasted);
        EXPECT_EQ(f.combo->Text(), allow ? QStringLiteral("Helsinki") : QStringLiteral("Espoo")) << allow;
        f.form->Hide();
    }
}

// The middle button pastes the desktop's selection (where the desktop has
// one) only into a box that takes a paste as it takes Ctrl+V: a box without
// AllowEdit and a read-only box keep their text, item and caret, and raise
// no change; a box that allows editing takes the button as its field does.
TEST(FcComboBoxTest, AMiddleClickPastesOnlyWhereTypingMay)
{
    struct Case {
        bool AllowEdit;
        bool ReadOnly;
        bool Takes;
    };
    for (const Case c : {Case{false, false, false}, Case{true, true, false}, Case{false, true, false}, Case{true, false, true}}) {
        ComboForm f;
        f.ShowFocused({QStringLiteral("Espoo"), QStringLiteral("Helsinki")}, c.AllowEdit, c.ReadOnly);
        QClipboard* clipboard = QGuiApplication::clipboard();
        const bool selection = clipboard->supportsSelection();
        if (selection)
            clipboard->setText(QStringLiteral("abc"), QClipboard::Selection);
        auto* field = static_cast<QLineEdit*>(f.Input());
        f.combo->SetSelStart(5);
        ASSERT_EQ(field->cursorPosition(), 5);

        QWidget* window = field->window();
        const QPoint at = field->mapTo(window, QPoint(2, field->height() / 2));
        QTest::mouseClick(window->windowHandle(), Qt::MiddleButton, Qt::NoModifier, at);
        QApplication::processEvents();

        const QString why = QStringLiteral("AllowEdit %1, ReadOnly %2").arg(c.AllowEdit).arg(c.ReadOnly);
        if (c.Takes) {
            EXPECT_EQ(field->cursorPosition(), selection ? 3 : 0) << qPrintable(why);
            if (selection)
                EXPECT_EQ(f.combo->Text(), QStringLiteral("abcEspoo")) << qPrintable(why);
        } else {
            EXPECT_EQ(f.combo->Text(), QStringLiteral("Espoo")) << qPrintable(why);
            EXPECT_EQ(f.combo->ItemIndex(), 0) << qPrintable(why);
            EXPECT_EQ(field->cursorPosition(), 5) << qPrintable(why);
            EXPECT_EQ(f.changes, 0) << qPrintable(why);
        }
        f.form->Hide();
    }
}

// A read-only editable box: a click in its field places the caret (and a
// drag selects) while the text stays; its button opens nothing.
TEST(FcComboBoxTest, AReadOnlyBoxsFieldTakesTheMouse)
{
    ComboForm f;
    f.ShowReadOnlyTowns();
    auto* box = static_cast<QComboBox*>(f.combo->Widget());
    QLineEdit* field = box->lineEdit();
    ASSERT_NE(field, nullptr);
    const QPoint start = field->geometry().topLeft() + QPoint(2, field->height() / 2);
    const QPoint end = field->geometry().topLeft() + QPoint(field->width() - 2, field->height() / 2);
    QWidget* window = box->window();
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, box->mapTo(window, start));
    QTest::mouseMove(window->windowHandle(), box->mapTo(window, end));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, box->mapTo(window, end));
    EXPECT_TRUE(f.combo->Focused());
    EXPECT_EQ(f.combo->SelText(), QStringLiteral("Helsinki")) << "dragged over: selected";
    EXPECT_EQ(f.combo->Text(), QStringLiteral("Helsinki"));
    EXPECT_FALSE(f.combo->DroppedDown());
    f.form->Hide();
}

// A pick made by a key is one click of the box, whichever style and key.
TEST(FcComboBoxTest, AKeyPickClicksOnce)
{
    struct Case {
        TComboBoxStyle style;
        Qt::Key key;
    } cases[] = {{csDropDownList, Qt::Key_3}, {csDropDownList, Qt::Key_Down}, {csDropDown, Qt::Key_3},
                 {csDropDown, Qt::Key_Down}};
    for (const Case& c : cases) {
        ComboForm f(c.style);
        f.combo->SetItemIndex(1);
        int clicks = 0, changes = 0;
        f.combo->OnClick = [&](TComponent*) { ++clicks; };
        f.combo->OnChange = [&](TComponent*) { ++changes; };
        f.EnterByTab();
        realinput::Key(f.combo, c.key);
        QApplication::processEvents();
        EXPECT_EQ(clicks, 1) << int(c.style) << " " << c.key << " index " << f.combo->ItemIndex();
        EXPECT_EQ(changes, 1) << int(c.style) << " " << c.key;
        f.form->Hide();
    }
}

// A read-only box's field is closed to an input method as to typing: the
// desktop's input method is not offered there, and text it commits (as
// the operator types with it) changes neither the text nor the item and
// raises no change, whatever the box allows otherwise. A box that may be
// edited takes both.
TEST(FcComboBoxTest, AReadOnlyBoxsFieldTakesNoTypedNorInputMethodText)
{
    for (const bool readOnly : {true, false}) {
        for (const bool allowEdit : {true, false}) {
            if (!readOnly && !allowEdit)
                continue;
            ComboForm f;
            f.ShowFocused({QStringLiteral("Helsinki"), QStringLiteral("Hamina")}, allowEdit, readOnly);
            const QString why = QStringLiteral("ReadOnly %1, AllowEdit %2").arg(readOnly).arg(allowEdit);
            realinput::Key(f.combo, Qt::Key_End);
            realinput::Type(f.combo, QStringLiteral("Ko"));
            QInputMethodQueryEvent query(Qt::ImEnabled);
            QApplication::sendEvent(QApplication::focusObject(), &query);
            EXPECT_EQ(query.value(Qt::ImEnabled).toBool(), !readOnly) << qPrintable(why);
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("tka"));
            QApplication::sendEvent(QApplication::focusObject(), &commit);
            QApplication::processEvents();
            if (readOnly) {
                EXPECT_EQ(f.combo->Text(), QStringLiteral("Helsinki")) << qPrintable(why);
                EXPECT_EQ(f.combo->ItemIndex(), 0) << qPrintable(why);
                EXPECT_EQ(f.changes, 0) << qPrintable(why);
            } else {
                EXPECT_EQ(f.combo->Text(), QStringLiteral("HelsinkiKotka")) << qPrintable(why);
            }
            f.form->Hide();
        }
    }
}

// A box that takes no free text takes none from the desktop's input method
// either (a dead key or compose sequence commits its character without a
// key): each committed character is a typed one, kept only while the text
// is still the beginning of an item, otherwise refused with a beep and no
// change.
TEST(FcComboBoxTest, InputMethodTextFollowsThePickListsTypingRule)
{
    const QString eAcute = QString::fromUtf8("\xC3\xA9");
    struct Case {
        const char* how;
        bool selectAll;  // else the caret at the end of the chosen item
        QString commit;
        QString text;
        int index;
        int beeps;
        bool unchanged;  // every committed character refused
    } cases[] = {
        {"an accented letter after an item", false, eAcute, QStringLiteral("Helsinki"), 0, 1, true},
        {"an accented letter beginning an item", true, eAcute, QString::fromUtf8("\xC3\x89ura"), 2, 0, false},
        {"two letters beginning an item", true, QStringLiteral("ha"), QStringLiteral("Hamina"), 1, 0, false},
        {"a letter after a prefix", true, QStringLiteral("hx"), QStringLiteral("Helsinki"), 0, 1, false},
    };
    for (const Case& c : cases) {
        ComboForm f;
        f.ShowFocused({QStringLiteral("Helsinki"), QStringLiteral("Hamina"), QString::fromUtf8("\xC3\x89ura")}, false, false);
        realinput::Key(f.combo, c.selectAll ? Qt::Key_Home : Qt::Key_End);
        if (c.selectAll)
            realinput::Key(f.combo, Qt::Key_End, Qt::ShiftModifier);
        f.changes = 0;
        QInputMethodEvent commit;
        commit.setCommitString(c.commit);
        QApplication::sendEvent(QApplication::focusObject(), &commit);
        QApplication::processEvents();
        EXPECT_EQ(f.combo->Text(), c.text) << c.how;
        EXPECT_EQ(f.combo->ItemIndex(), c.index) << c.how;
        EXPECT_EQ(f.beeps, c.beeps) << c.how;
        if (c.unchanged)
            EXPECT_EQ(f.changes, 0) << c.how;
        f.form->Hide();
    }
}

// In a box that takes no free text a character over the selected tail of an
// item, or over the whole text, meets the selection whether it is typed or
// composed by the desktop's input method: one that goes on with no item is
// refused with a beep and leaves the text and its selection; one that goes
// on with an item chooses it. While the input method still shows its
// composition nothing of the text is gone yet.
TEST(FcComboBoxTest, CompositionInAPickListWaitsForItsCharacter)
{
    const QString eAcute = QString::fromUtf8("\xC3\xA9");
    struct Case {
        const char* how;
        QString first;  // typed over the whole text before the character
        QString ch;
        QString text;
        int selStart;
        int selLength;
        int index;
        int beeps;
        int changes;
    } cases[] = {
        {"a letter after a typed prefix", QStringLiteral("h"), QStringLiteral("x"), QStringLiteral("Helsinki"), 1, 7, 0, 1, 0},
        {"a letter over the whole text", QString(), QStringLiteral("x"), QStringLiteral("Helsinki"), 0, 8, 0, 1, 0},
        {"a letter that goes on with another item", QStringLiteral("h"), QStringLiteral("a"), QStringLiteral("Hamina"), 2, 4, 1, 0, 1},
        {"an accented letter beginning an item", QString(), eAcute, QString::fromUtf8("\xC3\x89ura"), 1, 3, 2, 0, 1},
    };
    for (const Case& c : cases) {
        for (const bool composed : {false, true}) {
            ComboForm f;
            f.ShowFocused({QStringLiteral("Helsinki"), QStringLiteral("Hamina"), QString::fromUtf8("\xC3\x89ura")}, false, false);
            realinput::Key(f.combo, Qt::Key_Home);
            realinput::Key(f.combo, Qt::Key_End, Qt::ShiftModifier);
            realinput::Type(f.combo, c.first);
            const QString before = f.combo->Text();
            f.changes = 0;
            f.beeps = 0;
            const QString why = QStringLiteral("%1, %2").arg(QLatin1String(c.how), composed ? QStringLiteral("composed") : QStringLiteral("typed"));
            if (composed) {
                realinput::ShowComposition(c.ch);
                EXPECT_EQ(f.combo->Text(), before) << qPrintable(why) << ", while composing";
                EXPECT_EQ(f.changes, 0) << qPrintable(why) << ", while composing";
                realinput::CommitComposition(c.ch);
            } else {
                realinput::Type(f.combo, c.ch);
            }
            EXPECT_EQ(f.combo->Text(), c.text) << qPrintable(why);
            EXPECT_EQ(f.combo->SelStart(), c.selStart) << qPrintable(why);
            EXPECT_EQ(f.combo->SelLength(), c.selLength) << qPrintable(why);
            EXPECT_EQ(f.combo->ItemIndex(), c.index) << qPrintable(why);
            EXPECT_EQ(f.beeps, c.beeps) << qPrintable(why);
            EXPECT_EQ(f.changes, c.changes) << qPrintable(why);
            f.form->Hide();
        }
    }
}
// An item picked with the mouse stands whole: a key typed after it searches
// from that key alone. The list is opened by a press on the box's button,
// which is no press in the field.
TEST(FcComboBoxTest, AKeyAfterAnItemPickedWithTheMouseSearchesFromItself)
{
    for (const bool allowEdit : {false, true}) {
        ComboForm f;
        f.ShowFocused(f.combo->Items(), allowEdit, false);
        f.combo->SetItemIndex(10);
        realinput::PickFromList(f.combo, 5);
        ASSERT_EQ(f.combo->Text(), QStringLiteral("5")) << "AllowEdit " << allowEdit;
        realinput::Type(f.combo, QStringLiteral("1"));
        EXPECT_EQ(f.combo->ItemIndex(), 1) << "AllowEdit " << allowEdit;
        EXPECT_EQ(f.combo->Text(), QStringLiteral("1")) << "AllowEdit " << allowEdit;
        EXPECT_EQ(f.beeps, 0) << "AllowEdit " << allowEdit;
        f.form->Hide();
    }
}

// An item taken whole (by an arrow key or from the list with the mouse)
// leaves nothing typed to take back: Backspace beeps and is dropped, so the
// field keeps showing the item that stays chosen, and nothing is changed.
TEST(FcComboBoxTest, ABackspaceAfterAnItemTakenWholeIsDropped)
{
    enum TTaken { ByDownKey, ByMouse };
    for (const TTaken taken : {ByDownKey, ByMouse}) {
        for (const bool allowEdit : {false, true}) {
            SCOPED_TRACE(testing::Message() << (taken == ByDownKey ? "Down" : "mouse") << ", AllowEdit " << allowEdit);
            ComboForm f;
            f.ShowFocused(f.combo->Items(), allowEdit, false);
            const int chosen = taken == ByDownKey ? 10 : 5;
            if (taken == ByDownKey) {
                f.combo->SetItemIndex(9);
                realinput::Key(f.combo, Qt::Key_Down);
            } else {
                f.combo->SetItemIndex(10);
                realinput::PickFromList(f.combo, 5);
            }
            ASSERT_EQ(f.combo->ItemIndex(), chosen);
            ASSERT_EQ(f.combo->Text(), QString::number(chosen));
            f.changes = 0;
            realinput::Key(f.combo, Qt::Key_Backspace);
            QApplication::processEvents();
            EXPECT_EQ(f.combo->Text(), QString::number(chosen));
            EXPECT_EQ(static_cast<QComboBox*>(f.combo->Widget())->currentText(), QString::number(chosen));
            EXPECT_EQ(f.combo->ItemIndex(), chosen);
            EXPECT_EQ(f.changes, 0);
            EXPECT_EQ(f.beeps, 1);
            f.form->Hide();
        }
    }
}

// Free text typed into a box that takes it stays the operator's to take back
// after leaving the box and coming back: Backspace removes the text selected
// by the Tab that came in, or the character before a caret put at the end
// with the mouse.
TEST(FcComboBoxTest, ABackspaceTakesBackFreeTextAfterComingBack)
{
    for (const bool byMouse : {false, true}) {
        SCOPED_TRACE(byMouse ? "caret put at the end with the mouse" : "whole text selected by Tab");
        ComboForm f;
        f.combo->AllowEdit = true;
        f.combo->SetItems({QStringLiteral("Helsinki"), QStringLiteral("Turku")});
        f.EnterByTab();
        ASSERT_TRUE(f.combo->Focused());
        realinput::Type(f.combo, QStringLiteral("Espoo"));
        ASSERT_EQ(f.combo->Text(), QStringLiteral("Espoo"));
        realinput::Key(f.combo, Qt::Key_Tab, Qt::ShiftModifier);
        QApplication::processEvents();
        ASSERT_FALSE(f.combo->Focused());
        realinput::Key(f.form.get(), Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_TRUE(f.combo->Focused());
        if (byMouse) {
            QWidget* input = f.Input();
            QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(input->width() - 3, input->height() / 2));
            QApplication::processEvents();
            ASSERT_EQ(f.combo->SelStart(), 5);
            ASSERT_EQ(f.combo->SelLength(), 0);
        }
        realinput::Key(f.combo, Qt::Key_Backspace);
        QApplication::processEvents();
        EXPECT_EQ(f.combo->Text(), byMouse ? QStringLiteral("Espo") : QString());
        f.form->Hide();
    }
}

// A box that takes free text keeps a key that completes nothing where it was
// typed, after the prefix as it was typed: the completed tail and the item's
// letter case give way. A text that no typing began (chosen by the program,
// or left by Escape, which ends the typing) is typed on where the caret is,
// over what is selected, and the keys after it go on from that text.
TEST(FcComboBoxTest, UnlistedTypingKeepsTheTypedText)
{
    enum TBefore { NoKeys, EndThenEscape, Escape };
    struct Case {
        const char* typed;
        bool keepSearchCase;
        int chosenFirst;    // an item chosen by the program before the typing (-1: none)
        const char* first;  // typed before, then the keys of Before
        TBefore before;
        const char* text;
    } cases[] = {
        {"hx", false, -1, "", NoKeys, "hx"},
        {"hex", false, -1, "", NoKeys, "hex"},
        {"hex", true, -1, "", NoKeys, "hex"},
        {"HAx", false, -1, "", NoKeys, "HAx"},
        {"x", false, 0, "", NoKeys, "Helsinkix"},
        {"xy", false, 0, "", NoKeys, "Helsinkixy"},
        {"x", false, -1, "h", EndThenEscape, "Helsinkix"},
        {"xy", false, -1, "h", EndThenEscape, "Helsinkixy"},
        {"xy", false, -1, "h", Escape, "Hxy"},
    };
    for (const Case& c : cases) {
        const QString why = QStringLiteral("%1 after \"%2\" and %3 keys").arg(QLatin1String(c.typed), QLatin1String(c.first)).arg(int(c.before));
        ComboForm f;
        f.ShowFocused({QStringLiteral("Helsinki"), QStringLiteral("Hamina")}, true, false);
        f.combo->KeepSearchCase = c.keepSearchCase;
        if (c.chosenFirst < 0)
            f.combo->ForceText(QString());
        else
            f.combo->SetItemIndex(c.chosenFirst);
        f.combo->SetSelStart(int(f.combo->Text().size()));
        realinput::Type(f.combo, QString::fromLatin1(c.first));
        if (c.before == EndThenEscape)
            realinput::Key(f.combo, Qt::Key_End);
        if (c.before != NoKeys) {
            realinput::Key(f.combo, Qt::Key_Escape);
            EXPECT_EQ(f.combo->SearchString(), QString()) << qPrintable(why);
        }
        realinput::Type(f.combo, QString::fromLatin1(c.typed));
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(f.combo->Text(), text) << qPrintable(why);
        EXPECT_EQ(f.combo->SelStart(), int(text.size())) << qPrintable(why);
        EXPECT_EQ(f.combo->SelLength(), 0) << qPrintable(why);
        EXPECT_EQ(f.beeps, 0) << qPrintable(why);
        f.form->Hide();
    }
}

// A text the program puts in the field between two typed keys is the
// prefix the typing goes on from: a key that completes nothing is typed
// after it, and the prefix typed before it is not brought back. A text set
// from code still completes to the first item beginning with it.
TEST(FcComboBoxTest, TypingGoesOnFromATextTheProgramPutsInBetween)
{
    struct Case {
        const char* how;
        std::function<void(TFcComboBox*)> change;
        const char* typed;  // typed after the change
        const char* text;
    } cases[] = {
        {"ItemIndex", [](TFcComboBox* c) { c->SetItemIndex(1); }, "x", "Haminax"},
        {"ItemIndex, two keys", [](TFcComboBox* c) { c->SetItemIndex(1); }, "xy", "Haminaxy"},
        {"FindItem", [](TFcComboBox* c) { c->FindItem(QStringLiteral("Hamina")); }, "x", "Haminax"},
        {"FindClosestItem", [](TFcComboBox* c) { c->FindClosestItem(QStringLiteral("Ham")); }, "x", "Haminax"},
        {"Value", [](TFcComboBox* c) { c->SetValue(QStringLiteral("Hamina")); }, "x", "Haminax"},
        {"Text of no item", [](TFcComboBox* c) { c->SetText(QStringLiteral("Oulu")); }, "x", "Oulux"},
        {"Text completed", [](TFcComboBox* c) { c->SetText(QStringLiteral("ha")); }, "x", "hax"},
        {"Text emptied", [](TFcComboBox* c) { c->SetText(QString()); }, "x", "x"},
        {"ForceText", [](TFcComboBox* c) { c->ForceText(QStringLiteral("Oulu")); }, "x", "Oulux"},
        {"ForceText of an item's start", [](TFcComboBox* c) { c->ForceText(QStringLiteral("Ham")); }, "x", "Hamx"},
    };
    for (const Case& c : cases) {
        const QString why = QString::fromLatin1(c.how);
        ComboForm f;
        f.ShowFocused({QStringLiteral("Helsinki"), QStringLiteral("Hamina")}, true, false);
        f.combo->ForceText(QString());
        realinput::Type(f.combo, QStringLiteral("h"));
        ASSERT_EQ(f.combo->Text(), QStringLiteral("Helsinki")) << qPrintable(why);
        ASSERT_EQ(f.combo->SearchString(), QStringLiteral("h")) << qPrintable(why);
        c.change(f.combo);
        if (f.combo->SelLength() == 0)
            EXPECT_EQ(f.combo->SearchString(), f.combo->Text()) << qPrintable(why);
        realinput::Type(f.combo, QString::fromLatin1(c.typed));
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(f.combo->Text(), text) << qPrintable(why);
        EXPECT_EQ(f.combo->SearchString(), text) << qPrintable(why);
        EXPECT_EQ(f.combo->SelStart(), int(text.size())) << qPrintable(why);
        EXPECT_EQ(f.combo->SelLength(), 0) << qPrintable(why);
        EXPECT_EQ(f.beeps, 0) << qPrintable(why);
        f.form->Hide();
    }
}

namespace {

void PressKeys(TControl* InWindowOf, QKeySequence::StandardKey Keys)
{
    const QKeyCombination k = QKeySequence(Keys)[0];
    realinput::Key(InWindowOf, k.key(), k.keyboardModifiers());
}

}  // namespace

// An undo or a redo brings back text the typed prefix knows nothing of: the
// prefix becomes what the field holds and completes as after a paste, so
// that the next key goes on from the text the operator sees.
TEST(FcComboBoxTest, AfterAnUndoOrARedoTypingGoesOnFromTheText)
{
    {
        ComboForm f;
        f.ShowFocused({QStringLiteral("Helsinki"), QStringLiteral("Hamina")}, true, false);
        f.combo->ForceText(QString());
        realinput::Type(f.combo, QStringLiteral("hx"));
        ASSERT_EQ(f.combo->Text(), QStringLiteral("hx"));
        PressKeys(f.combo, QKeySequence::Undo);
        EXPECT_EQ(f.combo->SearchString(), QStringLiteral("h"));
        EXPECT_EQ(f.combo->Text(), QStringLiteral("Helsinki"));
        EXPECT_EQ(f.combo->SelText(), QStringLiteral("elsinki"));
        realinput::Type(f.combo, QStringLiteral("a"));
        EXPECT_EQ(f.combo->Text(), QStringLiteral("Hamina"));
        EXPECT_EQ(f.combo->ItemIndex(), 1);
        f.form->Hide();
    }
    {
        // the caret moved after the undo: the redo's text is typed on at its end
        ComboForm f;
        f.ShowFocused({QStringLiteral("Helsinki"), QStringLiteral("Hamina")}, true, false);
        f.combo->ForceText(QString());
        realinput::Type(f.combo, QStringLiteral("xy"));
        PressKeys(f.combo, QKeySequence::Undo);
        const QString undone = f.combo->Text();
        ASSERT_NE(undone, QStringLiteral("xy"));
        EXPECT_EQ(f.combo->SearchString(), undone);
        realinput::Key(f.combo, Qt::Key_Home);
        PressKeys(f.combo, QKeySequence::Redo);
        ASSERT_EQ(f.combo->Text(), QStringLiteral("xy"));
        EXPECT_EQ(f.combo->SearchString(), QStringLiteral("xy"));
        f.combo->SetSelStart(2);
        realinput::Type(f.combo, QStringLiteral("z"));
        EXPECT_EQ(f.combo->Text(), QStringLiteral("xyz"));
        EXPECT_EQ(f.beeps, 0);
        f.form->Hide();
    }
}

// The middle button's paste of the desktop's selection is a paste: the box
// completes from what the field then holds, and typing goes on from there.
// Only a real window system has the selection; the test runs itself there.
TEST(FcComboBoxTest, AMiddleButtonPasteCompletesAsAPasteDoes)
{
    if (!OnPrivateXDisplay()) {
        RunThisTestOnXDisplay();
        return;
    }
    ComboForm f;
    f.ShowFocused({QStringLiteral("Helsinki"), QStringLiteral("Hamina")}, true, false);
    if (!QTest::qWaitForWindowExposed(f.form->Widget()->windowHandle(), 30000))
        GTEST_SKIP() << "the window was not shown on the private display within 30 s";
    f.combo->ForceText(QString());
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(clipboard->supportsSelection());
    clipboard->setText(QStringLiteral("hel"), QClipboard::Selection);
    auto* field = static_cast<QLineEdit*>(f.Input());
    QWidget* window = field->window();
    QTest::mouseClick(window->windowHandle(), Qt::MiddleButton, Qt::NoModifier, field->mapTo(window, QPoint(2, field->height() / 2)));
    QApplication::processEvents();
    EXPECT_EQ(f.combo->SearchString(), QStringLiteral("hel"));
    EXPECT_EQ(f.combo->Text(), QStringLiteral("Helsinki"));
    EXPECT_EQ(f.combo->SelText(), QStringLiteral("sinki"));
    EXPECT_EQ(f.combo->ItemIndex(), 0);
    realinput::Type(f.combo, QStringLiteral("x"));
    EXPECT_EQ(f.combo->Text(), QStringLiteral("helx"));
    f.form->Hide();
}

// The focus coming and going by Tab and the pointer crossing the box reach
// UpdateFrame, which a descendant can take over.
TEST(FcComboBoxTest, FocusAndPointerGoThroughUpdateFrame)
{
    struct Recording : TFcComboBox {
        using TFcComboBox::TFcComboBox;
        QStringList calls;
        void UpdateFrame(bool ViaMouse, bool Value) override
        {
            calls << QStringLiteral("%1 %2").arg(ViaMouse ? "mouse" : "focus", Value ? "in" : "out");
            TFcComboBox::UpdateFrame(ViaMouse, Value);
        }
    };
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    auto* edit = new TFcEdit(form.get());
    edit->SetParent(form.get());
    auto* box = new Recording(form.get());
    box->SetParent(form.get());
    box->SetBounds(10, 60, 120, 21);
    box->SetFlatButtons(true);
    form->AfterConstruction();
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    edit->SetFocus();
    QApplication::processEvents();
    box->calls.clear();
    QTest::keyClick(edit->Widget(), Qt::Key_Tab);
    ASSERT_TRUE(box->Focused());
    QTest::keyClick(box->Widget(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(edit->Focused());
    QWidget* window = form->Widget();
    QTest::mouseMove(window->windowHandle(), QPoint(20, 70));
    QTest::mouseMove(window->windowHandle(), QPoint(200, 150));
    QApplication::processEvents();
    EXPECT_EQ(box->calls, QStringList({QStringLiteral("focus in"), QStringLiteral("focus out"), QStringLiteral("mouse in"),
                                       QStringLiteral("mouse out")}));
    form->Hide();
}

// The box counts as focused from after its entering to after its leaving,
// and also while its list holds the keyboard.
TEST(FcComboBoxTest, FocusedIsTheEnteredState)
{
    ComboForm f;
    bool inEnter = true, inExit = false;
    f.combo->OnEnter = [&](TComponent*) { inEnter = f.combo->Focused(); };
    f.combo->OnExit = [&](TComponent*) { inExit = f.combo->Focused(); };
    f.EnterByTab();
    EXPECT_FALSE(inEnter) << "not yet while entering";
    EXPECT_TRUE(f.combo->Focused());
    realinput::Key(f.combo, Qt::Key_Down, Qt::AltModifier);
    QApplication::processEvents();
    ASSERT_TRUE(f.combo->DroppedDown());
    EXPECT_TRUE(f.combo->Focused()) << "the list open";
    realinput::Key(f.combo, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_FALSE(f.combo->DroppedDown());
    realinput::Key(f.combo, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(inExit) << "still while leaving";
    EXPECT_FALSE(f.combo->Focused());
    f.form->Hide();
}

namespace {

// A combo of a program's own: it matches whole items ignoring letter case and
// answers a refused key quietly, counting it.
class CaseBlindQuietCombo : public TFcComboBox {
public:
    using TFcComboBox::TFcComboBox;
    int IndexOf(const QString& S) const override
    {
        const QStringList items = Items();
        for (int i = 0; i < items.size(); ++i)
            if (items.at(i).compare(S, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    void InvalidKeyPressed() override { ++refused; }
    int refused = 0;
};

}  // namespace

// The box's own look-ups and refusals go through a descendant's IndexOf and
// InvalidKeyPressed.
TEST(FcComboBoxTest, ADescendantsIndexOfAndInvalidKeyPressedAreTheBoxs)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* before = new TFcEdit(&form);
    before->SetParent(&form);
    before->SetTop(60);
    auto* combo = new CaseBlindQuietCombo(&form);
    combo->SetParent(&form);
    combo->SetItems({QStringLiteral("Espoo"), QStringLiteral("Turku")});
    form.AfterConstruction();
    int beeps = 0, notInList = 0;
    SetSoundSink([&](const QString&) { ++beeps; });
    combo->OnNotInList = [&](TComponent*) { ++notInList; };
    EXPECT_TRUE(combo->FindItem(QStringLiteral("turku")));
    EXPECT_EQ(combo->ItemIndex(), 1);
    combo->SetValues({QStringLiteral("ESP"), QStringLiteral("TKU")});
    form.Show();
    QApplication::setActiveWindow(form.Widget());
    combo->SetFocus();
    QApplication::processEvents();
    combo->ForceText(QStringLiteral("espoo"));
    EXPECT_EQ(combo->GetValue(), QStringLiteral("ESP"));
    before->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(notInList, 0) << "\"espoo\" is an item to the box";
    // a key that begins no item of a pick list
    combo->AllowEdit = false;
    combo->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(static_cast<QComboBox*>(combo->Widget())->lineEdit(), Qt::Key_X);
    EXPECT_EQ(combo->refused, 1);
    EXPECT_EQ(beeps, 0);
    SetSoundSink(nullptr);
    form.Hide();
}

// A cut takes what the operator selected; the completion follows from what
// is left.
TEST(FcComboBoxTest, ACutTakesTheSelectionBeforeTheCompletion)
{
    ComboForm f;
    f.ShowFocused({QStringLiteral("Espoo"), QStringLiteral("Turku")}, true, false);
    f.combo->SetItemIndex(1);
    f.combo->SetSelStart(0);
    f.combo->SetSelLength(5);
    ASSERT_EQ(f.combo->SelText(), QStringLiteral("Turku"));
    QTest::keyClick(f.Input(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(f.combo->Text(), QString()) << "the selected item went";
    EXPECT_EQ(f.combo->ItemIndex(), -1);
    f.form->Hide();
}
