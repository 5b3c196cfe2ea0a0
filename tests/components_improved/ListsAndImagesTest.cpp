// List boxes following the display scale, check marks by click and double
// click, the scalable image list and its file, and the multi-column combo box.
#include "components/base/rComboBoxEx.h"
#include "components/base/rImageListEx.h"
#include "components/base/rListBoxes.h"
#include "components/base/zlib_interface.h"

#include <QDir>
#include <QFile>
#include "platform/ui/Forms.h"
#include "tests/support/RealInput.h"
#include "tests/support/TempProgramDir.h"

#include "platform/ui/ComboListDraw.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

TEST(ListBoxesTest, ItemHeightFollowsTheScale)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* list = new TrListBox(form.get());
    list->SetParent(form.get());
    list->ScaleBy(144, 96);
    EXPECT_EQ(list->Style(), lbOwnerDrawFixed);
    EXPECT_DOUBLE_EQ(list->ScaleRatio(), 1.5);
    EXPECT_EQ(list->ItemHeight(), 24);
    list->ScaleBy(96, 144);
    EXPECT_DOUBLE_EQ(list->ScaleRatio(), 1.0);
    EXPECT_EQ(list->ItemHeight(), 16);
    list->ScaleBy(11, 10);
    EXPECT_EQ(list->ItemHeight(), 17);  // truncated
    EXPECT_EQ(list->SelectedItemText(), QString());
    // a ratio set by the caller is the one the next scaling multiplies
    auto* check = new TrCheckListBox(form.get());
    auto* colors = new TrColorBox(form.get());
    check->SetParent(form.get());
    colors->SetParent(form.get());
    check->SetScaleRatio(2.0);
    colors->SetScaleRatio(2.0);
    check->ScaleBy(11, 10);
    colors->ScaleBy(11, 10);
    EXPECT_DOUBLE_EQ(check->ScaleRatio(), 2.2);
    EXPECT_EQ(check->ItemHeight(), 35);  // trunc(2.2 x 16)
    EXPECT_DOUBLE_EQ(colors->ScaleRatio(), 2.2);
    EXPECT_EQ(colors->ItemHeight(), 35);
}

namespace {

struct CheckFixture : ::testing::Test {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TrCheckListBox* List = nullptr;
    QStringList Log;

    void SetUp() override
    {
        List = new TrCheckListBox(Form.get());
        List->SetParent(Form.get());
        List->SetBounds(0, 0, 200, 120);
        List->SetItems({QStringLiteral("H21"), QStringLiteral("D21"), QStringLiteral("H35")});
        List->SetItemEnabled(2, false);
        List->OnClickCheck = [this](TComponent*) { Log << QStringLiteral("check"); };
        List->OnClick = [this](TComponent*) { Log << QStringLiteral("click"); };
        List->OnDblClick = [this](TComponent*) { Log << QStringLiteral("dbl"); };
    }

    TPoint TextPoint(int Index) const
    {
        const TRect r = List->ItemRect(Index);
        return {r.Left + List->CheckWidth() + 20, r.Top + 3};
    }
};

}  // namespace

TEST_F(CheckFixture, EmptyListAnswers)
{
    List->SetItems({});
    EXPECT_FALSE(List->SelectedItemChecked());
    EXPECT_EQ(List->SelectedItemText(), QString());
    EXPECT_EQ(List->CheckedCount(), 0);
}

TEST_F(CheckFixture, ItemClickTogglesOnce)
{
    List->CheckboxUpdateMode = chmItemClick;
    const TPoint p = TextPoint(0);
    List->MouseDown(mbLeft, ssLeft, p.X, p.Y);
    EXPECT_TRUE(List->Checked(0));
    EXPECT_EQ(Log.count(QStringLiteral("check")), 1);
    const TRect r = List->ItemRect(1);
    List->MouseDown(mbLeft, ssLeft, r.Left + List->CheckWidth() / 2, r.Top + r.Height() / 2);  // on the box
    EXPECT_TRUE(List->Checked(1));
    EXPECT_EQ(Log.count(QStringLiteral("check")), 2);
    List->MouseDown(mbLeft, ssLeft | ssCtrl, p.X, p.Y);
    EXPECT_TRUE(List->Checked(0));
    const TPoint d = TextPoint(2);
    List->MouseDown(mbLeft, ssLeft, d.X, d.Y);
    EXPECT_FALSE(List->Checked(2));
    EXPECT_EQ(List->CheckedCount(), 2);
}

// A double click on an item's text is one item click: it toggles once.
TEST_F(CheckFixture, ADoubleClickOnAnItemTogglesItOnce)
{
    List->CheckboxUpdateMode = chmItemClick;
    Form->Show();
    const TPoint p = TextPoint(0);
    realinput::Click(List, QPoint(p.X, p.Y), true);
    EXPECT_TRUE(List->Checked(0));
    EXPECT_EQ(Log.count(QStringLiteral("check")), 1);
    Form->Hide();
}

// Clicks of the mouse toggle the item clicked, once; a click with Ctrl, on a
// disabled item or below the last item toggles nothing.
TEST_F(CheckFixture, ItemClicksByMouseToggleOnlyTheClickedItem)
{
    List->CheckboxUpdateMode = chmItemClick;
    Form->Show();
    const TPoint p = TextPoint(0);
    realinput::Click(List, QPoint(p.X, p.Y));
    EXPECT_TRUE(List->Checked(0));
    QWidget* w = List->Widget();
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, Qt::ControlModifier, w->mapTo(w->window(), QPoint(p.X, p.Y)));
    EXPECT_TRUE(List->Checked(0));
    const TPoint d = TextPoint(2);
    realinput::Click(List, QPoint(d.X, d.Y));
    EXPECT_FALSE(List->Checked(2));
    List->SetItemIndex(1);
    const TRect last = List->ItemRect(2);
    realinput::Click(List, QPoint(last.Left + 60, last.Bottom + 12));
    EXPECT_FALSE(List->Checked(1));
    const TRect box = List->ItemRect(1);
    realinput::Click(List, QPoint(box.Left + List->CheckWidth() / 2, box.Top + box.Height() / 2));
    EXPECT_TRUE(List->Checked(1));
    EXPECT_EQ(Log.count(QStringLiteral("check")), 2);
    EXPECT_EQ(List->CheckedCount(), 2);
    Form->Hide();
}

// A double click of the mouse on an item's text toggles it once, with the
// double click, check and click events in this order.
TEST_F(CheckFixture, AMouseDoubleClickTogglesInOrder)
{
    List->CheckboxUpdateMode = chmItemDblClick;
    Form->Show();
    const TPoint p = TextPoint(1);
    realinput::Click(List, QPoint(p.X, p.Y), true);
    EXPECT_TRUE(List->Checked(1));
    EXPECT_EQ(Log.count(QStringLiteral("check")), 1);
    const qsizetype dbl = Log.indexOf(QStringLiteral("dbl"));
    ASSERT_GE(dbl, 0);
    EXPECT_EQ(Log.mid(dbl), (QStringList{QStringLiteral("dbl"), QStringLiteral("check"), QStringLiteral("click")}));
    const TPoint d = TextPoint(2);
    realinput::Click(List, QPoint(d.X, d.Y), true);  // a disabled item
    EXPECT_FALSE(List->Checked(2));
    Form->Hide();
}

TEST_F(CheckFixture, DoubleClickTogglesInOrder)
{
    List->CheckboxUpdateMode = chmItemDblClick;
    List->SetItemIndex(1);
    Log.clear();
    List->DblClick();
    EXPECT_TRUE(List->Checked(1));
    EXPECT_EQ(Log, (QStringList{QStringLiteral("dbl"), QStringLiteral("check"), QStringLiteral("click")}));
    EXPECT_TRUE(List->SelectedItemChecked());
    EXPECT_EQ(List->SelectedItemText(), QStringLiteral("D21"));
}

namespace {

// A 16 x 16 image: a red 8 x 8 square in the middle of a transparent field.
void AddSquare(TCustomImageList* List)
{
    TBitmap b;
    b.SetAlphaFormat(afDefined);
    b.SetSize(16, 16);
    b.Canvas()->Brush()->SetColor(clRed);
    b.Canvas()->FillRect(Rect(4, 4, 12, 12));
    List->Add(&b);
}

}  // namespace

TEST(ImageListExTest, ResizesFromTheLoadedImages)
{
    TrImageListEx list(nullptr);
    AddSquare(&list);
    list.StoreAsOriginalImages();
    TBitmap b;
    list.ResizeImages(1.5);
    ASSERT_EQ(list.Width(), 24);
    list.GetBitmap(0, &b);
    EXPECT_EQ(b.Pixel(8, 8), clRed);   // unscaled: the square stays 8 wide in the centre
    EXPECT_NE(b.Pixel(6, 6), clRed);
    list.ResizeImages(2.0);
    ASSERT_EQ(list.Width(), 32);
    list.GetBitmap(0, &b);
    EXPECT_EQ(b.Pixel(16, 16), clRed);  // resampled: the square grows
    EXPECT_EQ(b.Pixel(10, 10), clRed);
    list.ResizeImages(1.0);
    EXPECT_EQ(list.Width(), 16);
    EXPECT_EQ(list.Count(), 1);
}

namespace {

// The main window's image list "ilKuvat" with one square, its file kept in a
// program folder of its own.
struct NamedImageList : ::testing::Test {
    TempProgramDir home;
    TComponent owner{nullptr};
    TrImageListEx* list = nullptr;

    void SetUp() override
    {
        owner.SetName(QStringLiteral("frmMain"));
        list = new TrImageListEx(&owner);
        list->SetName(QStringLiteral("ilKuvat"));
        AddSquare(list);
    }
};

}  // namespace

TEST_F(NamedImageList, ExternalFileRoundTripAndDamage)
{
    AddSquare(list);
    list->WriteExternalFile();
    EXPECT_TRUE(QFile::exists(home.File(QStringLiteral("frmMain_ilKuvat.rsc"))));
    auto* other = new TrImageListEx(&owner);
    other->SetName(QStringLiteral("ilKuvat"));
    other->ReadExternalFile();
    EXPECT_EQ(other->Count(), 2);
    TBitmap b;
    other->GetBitmap(1, &b);
    EXPECT_EQ(b.Pixel(8, 8), clRed);
    // a zlib error reaches the caller as it is; a stream that is no image list is refused
    home.Write(QStringLiteral("frmMain_ilKuvat.rsc"), QByteArray("ei zlib-virta"));
    EXPECT_THROW(other->ReadExternalFile(), Exception);
    home.Write(QStringLiteral("frmMain_ilKuvat.rsc"), ZCompress(QByteArray("ei kuvalista")));
    EXPECT_THROW(other->ReadExternalFile(), EReadError);
    EXPECT_EQ(other->Count(), 2);
    other->ExternalFileName = QStringLiteral("puuttuu.rsc");
    other->Clear();
    other->ReadExternalFile();
    EXPECT_EQ(other->Count(), 0);
}

// A file that cannot be opened is reported as the file error it is, with the
// file's name and the reason.
TEST(ImageListExTest, AFileThatCannotBeOpenedIsAFileError)
{
    TempProgramDir home;
    TComponent owner(nullptr);
    owner.SetName(QStringLiteral("frmMain"));
    auto* list = new TrImageListEx(&owner);
    list->SetName(QStringLiteral("ilKuvat"));
    list->ColorDepth = cdDefault;
    AddSquare(list);
    const QString file = home.File(QStringLiteral("frmMain_ilKuvat.rsc"));
    ASSERT_TRUE(QDir().mkpath(file));
    try {
        list->ReadExternalFile();
        ADD_FAILURE() << "no error";
    } catch (const EFileStreamError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot open file \"") + file + QStringLiteral("\". ")))
            << e.Message().toStdString();
        EXPECT_GT(e.Message().size(), QStringLiteral("Cannot open file \"%1\". ").arg(file).size());
    } catch (const Exception& e) {
        ADD_FAILURE() << e.Message().toStdString();
    }
    EXPECT_EQ(list->Count(), 1);
}

// A file that cannot be made is reported as the file error it is, with the
// file's name, and the images already in the file stay there.
TEST_F(NamedImageList, AFileThatCannotBeMadeIsAFileError)
{
    list->WriteExternalFile();
    const QString file = home.File(QStringLiteral("frmMain_ilKuvat.rsc"));
    const QByteArray kept = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // the name the new file is first written under is taken by a folder
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral(".tmp")));
    AddSquare(list);
    try {
        list->WriteExternalFile();
        ADD_FAILURE() << "no error";
    } catch (const EFileStreamError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create file \"") + file + QLatin1Char('"'))) << e.Message().toStdString();
    } catch (const Exception& e) {
        ADD_FAILURE() << e.Message().toStdString();
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kept);
}

TEST(ComboBoxExTest, ItemsColumnsAndWidth)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* combo = new TrComboBoxEx(form.get());
    combo->SetParent(form.get());
    combo->SetBounds(0, 0, 100, 21);
    combo->SetItems({QStringLiteral("H21"), QStringLiteral("D21")});
    combo->AddTextToItems(QStringLiteral("x"));
    combo->AddTextToItems(QStringLiteral(" h21 "));
    EXPECT_EQ(combo->Count(), 2);
    combo->AddTextToItems(QStringLiteral("H35"));
    EXPECT_EQ(combo->Count(), 3);
    combo->RemoveTextFromItems(QStringLiteral("h35"));
    EXPECT_EQ(combo->Count(), 2);
    combo->DisplayedItems()->SetColumnSeparator(QStringLiteral("#9"));
    combo->DisplayedItems()->SetAddItemAsFirstColumn(true);
    combo->DisplayedItems()->SetListItems({QStringLiteral("Miehet 21\t12,3 km"), QStringLiteral("Naiset 21\t9,8 km")});
    EXPECT_EQ(combo->DisplayedItems()->GetItemDisplayedText(1), QStringLiteral("D21#9Naiset 21\t9,8 km"));
    // Working the columns out makes "#9" (or no separator) the tab, so the
    // item's own text gets a column of its own.
    combo->DisplayedItems()->GetMaxItemWidth(8);
    EXPECT_EQ(combo->DisplayedItems()->ColumnSeparator(), QStringLiteral("\t"));
    EXPECT_EQ(combo->DisplayedItems()->GetItemDisplayedText(1), QStringLiteral("D21\tNaiset 21\t9,8 km"));
    EXPECT_EQ(combo->DisplayedItems()->ColumnWidths().size(), 3u);
    combo->DisplayedItems()->SetColumnSeparator(QStringLiteral("\t"));
    EXPECT_EQ(combo->DisplayedItems()->GetItemDisplayedText(1), QStringLiteral("D21\tNaiset 21\t9,8 km"));
    EXPECT_EQ(combo->DisplayedItems()->GetItemDisplayedText(5), QString());
    const int w = combo->DisplayedItems()->GetMaxItemWidth(8);
    EXPECT_EQ(combo->DisplayedItems()->ColumnWidths().size(), 3u);
    int sum = 0;
    for (int c : combo->DisplayedItems()->ColumnWidths())
        sum += c + 4;
    EXPECT_EQ(w, std::max(sum, 100));
    combo->DropDownMaxWidth = 120;
    combo->DropDown();
    EXPECT_EQ(combo->DropDownWidth(), std::max(100, std::min(120, w)));
    combo->CloseUp();
}

TEST(ComboBoxExTest, AnEditableBoxShowsColumnsInItsList)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* combo = new TrComboBoxEx(form.get());
    combo->SetParent(form.get());
    combo->SetBounds(0, 0, 100, 21);
    combo->SetItems({QStringLiteral("H21"), QStringLiteral("D21")});
    combo->DisplayedItems()->SetColumnSeparator(QStringLiteral("\t"));
    combo->DisplayedItems()->SetListItems({QStringLiteral("Miehet\t12,3 km"), QStringLiteral("Naiset\t9,8 km")});
    EXPECT_EQ(combo->Style(), csDropDown) << "the edit field stays";
    EXPECT_TRUE(ComboListOwnerDrawn(combo)) << "the list draws its columns";
    // the list's rows are painted by the box: the column line between the columns
    std::vector<int> drawn;
    combo->OnGetListItemProps = [&](TComponent*, TCanvas*, int Index, TOwnerDrawState, TRect&, QString&, TBitmap*, bool&, bool&) {
        drawn.push_back(Index);
    };
    form->Show();
    combo->SetDroppedDown(true);
    Application->ProcessMessages();
    combo->SetDroppedDown(false);
    EXPECT_FALSE(drawn.empty());
}

// A pick list that shows columns stays a pick list of the style it was given:
// no edit field, its rows drawn in columns, its closed box drawn by the box.
TEST(ComboBoxExTest, APickListShowingColumnsKeepsItsStyle)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(100, 100, 300, 200);
    auto* combo = new TrComboBoxEx(form.get());
    combo->SetParent(form.get());
    combo->SetStyle(csDropDownList);
    combo->SetBounds(10, 10, 120, 21);
    combo->SetItems({QStringLiteral("H21"), QStringLiteral("D21")});
    combo->DisplayedItems()->SetColumnSeparator(QStringLiteral("\t"));
    combo->DisplayedItems()->SetListItems({QStringLiteral("H21\tMiehet"), QStringLiteral("D21\tNaiset")});
    EXPECT_EQ(combo->Style(), csDropDownList);
    EXPECT_TRUE(ComboListOwnerDrawn(combo));
    auto* box = static_cast<QComboBox*>(combo->Widget());
    EXPECT_FALSE(box->isEditable());
    std::vector<int> rows;
    combo->OnGetListItemProps = [&](TComponent*, TCanvas*, int Index, TOwnerDrawState, TRect&, QString&, TBitmap*, bool&, bool&) {
        rows.push_back(Index);
    };
    int boxDrawn = 0;
    combo->OnDrawItem = [&](TWinControl*, int Index, const TRect&, TOwnerDrawState State) {
        if (State & odComboBoxEdit)
            boxDrawn += Index == 1;
    };
    form->Show();
    combo->SetItemIndex(1);
    box->grab();
    EXPECT_GT(boxDrawn, 0) << "the closed box shows its item through DrawItem";
    realinput::ClickMiddle(combo);
    Application->ProcessMessages();
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_FALSE(rows.empty()) << "the list's rows are drawn in columns";
    combo->SetDroppedDown(false);
    EXPECT_EQ(combo->SelectedText(), QStringLiteral("D21"));
}

// A wide list that would pass the desktop's right edge ends where the box
// ends; one that fits stays at the box's left edge.
TEST(ComboBoxExTest, AListAtTheDesktopsRightEdgeEndsAtTheBoxsRightEdge)
{
    const TRect desk = Screen->DesktopRect();
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(desk.Right - 160, 100, 150, 80);
    auto* combo = new TrComboBoxEx(form.get());
    combo->SetParent(form.get());
    combo->SetBounds(10, 10, 100, 21);
    combo->SetItems({QStringLiteral("H21"), QStringLiteral("D21 pitkä rata, jonka nimi ei mahdu")});
    form->Show();
    Application->ProcessMessages();
    const TPoint at = combo->ClientToScreen({0, 0});
    TRect fits(at.X, 200, at.X + 100, 300);
    combo->PlaceDropDownList(fits);
    EXPECT_EQ(fits.Left, at.X);
    TRect wide(at.X, 200, at.X + 400, 300);
    combo->PlaceDropDownList(wide);
    EXPECT_EQ(wide.Right, at.X + 100);
    EXPECT_EQ(wide.Width(), 400);
    // The list window itself.
    combo->DropDownAutoWidth = false;
    combo->SetDropDownWidth(400);
    combo->SetDroppedDown(true);
    Application->ProcessMessages();
    const QWidget* list = static_cast<QComboBox*>(combo->Widget())->view()->window();
    EXPECT_EQ(list->geometry().right() + 1, at.X + 100);
    combo->SetDroppedDown(false);
}

TEST(ComboBoxExTest, LoadingItemsFromTheTypedTextUpdatesTheListOnce)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* combo = new TrComboBoxEx(form.get());
    combo->SetParent(form.get());
    combo->OnUpdateLoadItems = [&](TComponent*, const QString& Cur, QString&) {
        combo->Clear();
        for (int i = 0; i < 50; ++i)
            combo->AddItem(Cur + QString::number(i));
        // inside the bracket the items are known though the list waits
        EXPECT_EQ(combo->Count(), 50);
    };
    combo->SetText(QStringLiteral("Ra"));
    combo->ResetTimer(false, true);
    EXPECT_EQ(combo->Count(), 50);
    EXPECT_EQ(combo->Items().at(3), QStringLiteral("Ra3"));
}

// A pick from the list runs the update at once, whatever the delay, by the
// mouse and by the keys; typing waits for the delay (a delay of 0 never
// fires by itself) and a list left with Escape runs nothing.
TEST(ComboBoxExTest, APickFromTheListRunsTheUpdateAtOnce)
{
    for (int delay : {0, 300}) {
        auto form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 240);
        auto* combo = new TrComboBoxEx(form.get());
        combo->SetParent(form.get());
        combo->SetBounds(10, 10, 160, 21);
        combo->SetItems({QStringLiteral("H21"), QStringLiteral("D21"), QStringLiteral("H35")});
        combo->UpdateTimerDelay = delay;
        QStringList updates;
        combo->OnUpdateTimer = [&](TComponent*) { updates << combo->Text(); };
        form->AfterConstruction();
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        combo->SetFocus();
        QApplication::processEvents();
        QAbstractItemView* list = static_cast<QComboBox*>(combo->Widget())->view();
        auto open = [&] {
            realinput::Key(combo, Qt::Key_Down, Qt::AltModifier);
            EXPECT_TRUE(combo->DroppedDown());
            // the list takes no release that might still belong to its opening
            QTest::qWait(QApplication::doubleClickInterval() + 100);
        };

        realinput::Type(combo, QStringLiteral("Ra"));
        EXPECT_TRUE(updates.isEmpty()) << "typing waits, delay " << delay;
        if (delay > 0)
            EXPECT_TRUE(QTest::qWaitFor([&] { return updates.size() == 1; }, 2000));
        updates.clear();

        open();
        realinput::Key(combo, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(combo->DroppedDown());
        EXPECT_TRUE(updates.isEmpty()) << "no pick, delay " << delay;

        open();
        const QPoint h35 = list->visualRect(list->model()->index(2, 0)).center();
        QTest::mouseMove(list->viewport(), h35);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, h35);
        QApplication::processEvents();
        EXPECT_EQ(updates, QStringList{QStringLiteral("H35")}) << "mouse pick, delay " << delay;

        open();
        realinput::Key(combo, Qt::Key_Up);
        realinput::Key(combo, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(updates, (QStringList{QStringLiteral("H35"), QStringLiteral("D21")})) << "key pick, delay " << delay;
        EXPECT_FALSE(combo->JustClosed) << "the pick's change took the close-up's mark";
    }
}

namespace {

// The items of a combo box with their objects (each a letter) and the
// chosen index: "Espoo/e Turku/t, chosen 1".
QString ItemsWithObjects(const TComboBox* Combo)
{
    QStringList parts;
    for (int i = 0; i < Combo->Count(); ++i) {
        const auto* tag = static_cast<const char*>(Combo->Objects(i));
        parts << Combo->Items().at(i) + QLatin1Char('/') + QLatin1String(tag ? tag : "-");
    }
    return parts.join(QLatin1Char(' ')) + QStringLiteral(", chosen ") + QString::number(Combo->ItemIndex());
}

char TagE[] = "e", TagT[] = "t", TagV[] = "v", TagA[] = "a", TagB[] = "b", TagH[] = "h";

}  // namespace

// A reload from the typed text ends with the items as they stand in a sorted
// box too: an item inserted out of its order keeps its place, each item its
// object, and the chosen item stays chosen, whatever the handler changed.
TEST(ComboBoxExTest, AReloadKeepsEachItemWithItsObjectAndTheChosenItem)
{
    struct Case {
        const char* how;
        std::function<void(TrComboBoxEx*)> before;
        std::function<void(TrComboBoxEx*)> load;
        QString expected;
    } cases[] = {
        {"an item inserted before, nothing loaded",
         [](TrComboBoxEx* c) {
             c->AddItem(QStringLiteral("Espoo"), TagE);
             c->AddItem(QStringLiteral("Turku"), TagT);
             c->InsertItem(0, QStringLiteral("Vantaa"), TagV);
         },
         [](TrComboBoxEx*) {}, QStringLiteral("Vantaa/v Espoo/e Turku/t, chosen -1")},
        {"an item inserted by the handler",
         [](TrComboBoxEx* c) {
             c->AddItem(QStringLiteral("Espoo"), TagE);
             c->AddItem(QStringLiteral("Turku"), TagT);
         },
         [](TrComboBoxEx* c) { c->InsertItem(0, QStringLiteral("Vantaa"), TagV); },
         QStringLiteral("Vantaa/v Espoo/e Turku/t, chosen -1")},
        {"the second of two equal items chosen, one added before them",
         [](TrComboBoxEx* c) {
             c->AddItem(QStringLiteral("Virtanen"), TagA);
             c->AddItem(QStringLiteral("Virtanen"), TagB);
             c->SetItemIndex(1);
         },
         [](TrComboBoxEx* c) { c->AddItem(QStringLiteral("Aho"), TagH); },
         QStringLiteral("Aho/h Virtanen/a Virtanen/b, chosen 2")},
        {"the second of two equal items chosen, one removed before it",
         [](TrComboBoxEx* c) {
             c->AddItem(QStringLiteral("Aho"), TagH);
             c->AddItem(QStringLiteral("Virtanen"), TagA);
             c->AddItem(QStringLiteral("Virtanen"), TagB);
             c->SetItemIndex(2);
         },
         [](TrComboBoxEx* c) { c->RemoveItem(0); }, QStringLiteral("Virtanen/a Virtanen/b, chosen 1")},
    };
    for (const Case& c : cases) {
        auto form = std::make_unique<TForm>(nullptr);
        auto* combo = new TrComboBoxEx(form.get());
        combo->SetParent(form.get());
        combo->SetSorted(true);
        c.before(combo);
        combo->OnUpdateLoadItems = [&](TComponent*, const QString&, QString&) { c.load(combo); };
        combo->ResetTimer(false, true);
        EXPECT_EQ(ItemsWithObjects(combo).toStdString(), c.expected.toStdString()) << c.how;
    }
}

// The handler of a reload works on the list it is building: what it reads of
// the chosen item is of that list, and an item it chooses stays chosen, with
// its text, once the reload ends.
TEST(ComboBoxExTest, AReloadHandlerReadsAndChoosesOnTheListItBuilds)
{
    struct Case {
        const char* how;
        std::function<void(TrComboBoxEx*)> before;
        std::function<void(TrComboBoxEx*)> load;
        QString read;
        QString expected;
    } cases[] = {
        {"a pick list of 40 with the last chosen, emptied to one item",
         [](TrComboBoxEx* c) {
             for (int i = 0; i < 40; ++i)
                 c->AddItem(QStringLiteral("Virtanen"), TagV);
             c->SetItemIndex(39);
         },
         [](TrComboBoxEx* c) {
             c->Clear();
             c->AddItem(QStringLiteral("Cecilia"), TagE);
         },
         QStringLiteral("'' -1 ''"), QStringLiteral("Cecilia/e, chosen -1, text ''")},
        {"the handler inserts an item first and chooses another",
         [](TrComboBoxEx* c) {
             c->AddItem(QStringLiteral("Aho"), TagH);
             c->AddItem(QStringLiteral("Bertta"), TagB);
             c->AddItem(QStringLiteral("Virtanen"), TagV);
             c->SetItemIndex(0);
         },
         [](TrComboBoxEx* c) {
             c->InsertItem(0, QStringLiteral("Cecilia"), TagE);
             c->SetItemIndex(2);
         },
         QStringLiteral("'Bertta' 2 'Bertta'"), QStringLiteral("Cecilia/e Aho/h Bertta/b Virtanen/v, chosen 2, text 'Bertta'")},
        {"the handler takes out the chosen item",
         [](TrComboBoxEx* c) {
             c->AddItem(QStringLiteral("Aho"), TagH);
             c->AddItem(QStringLiteral("Bertta"), TagB);
             c->AddItem(QStringLiteral("Virtanen"), TagV);
             c->SetItemIndex(1);
         },
         [](TrComboBoxEx* c) { c->RemoveItem(1); },
         QStringLiteral("'' -1 ''"), QStringLiteral("Aho/h Virtanen/v, chosen -1, text ''")},
    };
    for (const Case& c : cases) {
        auto form = std::make_unique<TForm>(nullptr);
        auto* combo = new TrComboBoxEx(form.get());
        combo->SetParent(form.get());
        combo->SetStyle(csDropDownList);
        c.before(combo);
        QString read;
        combo->OnUpdateLoadItems = [&](TComponent*, const QString&, QString&) {
            c.load(combo);
            read = QLatin1Char('\'') + combo->SelectedText() + QStringLiteral("' ") + QString::number(combo->ItemIndex()) +
                   QStringLiteral(" '") + combo->Text() + QLatin1Char('\'');
        };
        combo->ResetTimer(false, true);
        EXPECT_EQ(read.toStdString(), c.read.toStdString()) << c.how;
        EXPECT_EQ((ItemsWithObjects(combo) + QStringLiteral(", text '") + combo->Text() + QLatin1Char('\'')).toStdString(),
                  c.expected.toStdString())
            << c.how;
    }
}
