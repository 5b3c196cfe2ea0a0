// The framed combo box's items with their data and values: added, inserted
// and deleted items leave every other item's data where it was, each value
// stays beside its item, in a sorted box too, and the chosen item stays
// chosen.
#include "components/framed/FcCmboBx.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>

namespace {

struct ItemsForm {
    explicit ItemsForm(bool Sorted)
    {
        combo = new TFcComboBox(form.get());
        combo->SetParent(form.get());
        combo->SetSorted(Sorted);
        combo->OnDeleteItem = [this](TComponent*, void* Item) { letGo.push_back(Item); };
        form->AfterConstruction();
    }
    // Each item's text with the name of its data ("-" for none) and its value.
    std::string Shown() const
    {
        QStringList rows;
        for (int i = 0; i < combo->Count(); ++i) {
            const auto* data = static_cast<const char*>(combo->Objects(i));
            rows << combo->Items().at(i) + QLatin1Char('/') + QString::fromLatin1(data ? data : "-") + QLatin1Char('/') +
                        combo->GetItemValue(i);
        }
        return rows.join(QLatin1Char(' ')).toStdString();
    }
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TFcComboBox* combo;
    std::vector<void*> letGo;
};

// Item data: the names themselves.
char espoo[] = "e", helsinki[] = "h", turku[] = "t", vantaa[] = "v";

}  // namespace

TEST(FcComboBoxItemsTest, AddedAndInsertedItemsKeepTheirData)
{
    struct Case {
        bool sorted;
        const char* shown;
        int helsinkiAt, ouluAt;
    } cases[] = {
        {false, "Espoo/e/Espoo Vantaa/-/Vantaa Turku/t/Turku Helsinki/h/Helsinki Oulu/-/Oulu", 3, 4},
        // an inserted item stays where it was put; added ones go after the
        // items from the top that sort before them
        {true, "Espoo/e/Espoo Helsinki/h/Helsinki Oulu/-/Oulu Vantaa/-/Vantaa Turku/t/Turku", 1, 2},
    };
    for (const Case& c : cases) {
        ItemsForm f(c.sorted);
        f.combo->AddObject(QStringLiteral("Turku"), turku);
        f.combo->InsertObject(0, QStringLiteral("Espoo"), espoo);
        f.combo->Insert(1, QStringLiteral("Vantaa"));
        EXPECT_EQ(f.combo->AddObject(QStringLiteral("Helsinki"), helsinki), c.helsinkiAt) << "sorted " << c.sorted;
        EXPECT_EQ(f.combo->Add(QStringLiteral("Oulu")), c.ouluAt) << "sorted " << c.sorted;
        EXPECT_EQ(f.Shown(), std::string(c.shown)) << "sorted " << c.sorted;
        EXPECT_THROW(f.combo->Insert(f.combo->Count() + 1, QStringLiteral("Pori")), EStringListError);
        EXPECT_THROW(f.combo->InsertObject(-1, QStringLiteral("Pori"), vantaa), EStringListError);
        EXPECT_EQ(f.Shown(), std::string(c.shown)) << "nothing changed by a refused insert";
    }
}

TEST(FcComboBoxItemsTest, ItemValuesStayBesideTheirItems)
{
    for (const bool sorted : {false, true}) {
        ItemsForm f(sorted);
        f.combo->AddItemValue(QStringLiteral("Turku"), QStringLiteral("20"));
        f.combo->AddItemValue(QStringLiteral("Espoo"), QStringLiteral("02"));
        f.combo->SetObjects(f.combo->IndexOf(QStringLiteral("Turku")), turku);
        f.combo->SetObjects(f.combo->IndexOf(QStringLiteral("Espoo")), espoo);
        f.combo->InsertItemValue(0, QStringLiteral("Vantaa"), QStringLiteral("01"));
        f.combo->InsertItemValue(2, QStringLiteral("Helsinki"), QStringLiteral("00"));
        f.combo->SetObjects(f.combo->IndexOf(QStringLiteral("Helsinki")), helsinki);
        EXPECT_EQ(f.Shown(), sorted ? "Vantaa/-/01 Espoo/e/02 Helsinki/h/00 Turku/t/20"
                                    : "Vantaa/-/01 Turku/t/20 Helsinki/h/00 Espoo/e/02")
            << "sorted " << sorted;
        EXPECT_THROW(f.combo->InsertItemValue(9, QStringLiteral("Pori"), QStringLiteral("28")), EStringListError);

        f.combo->DeleteItemValue(f.combo->IndexOf(QStringLiteral("Turku")));
        EXPECT_EQ(f.letGo, std::vector<void*>{turku});
        EXPECT_EQ(f.Shown(), sorted ? "Vantaa/-/01 Espoo/e/02 Helsinki/h/00"
                                    : "Vantaa/-/01 Helsinki/h/00 Espoo/e/02")
            << "sorted " << sorted;
        f.combo->SetValue(QStringLiteral("00"));
        EXPECT_EQ(f.combo->Text(), QStringLiteral("Helsinki"));

        f.combo->ClearItemsValues();
        EXPECT_EQ(f.letGo.size(), 3u) << "every item's data let go";
        EXPECT_EQ(f.combo->Count(), 0);
        EXPECT_TRUE(f.combo->Values()->Count() == 0);
        f.combo->AddItemValue(QStringLiteral("Oulu"), QStringLiteral("90"));
        EXPECT_EQ(f.Shown(), "Oulu/-/90");
    }
}

// The values are the box's own list: a value changed through Values is the
// box's value from then on, and every such change shows the value anew (the
// first item with that value is chosen).
TEST(FcComboBoxItemsTest, AValueChangedThroughValuesIsTheBoxsValue)
{
    ItemsForm f(false);
    f.combo->AddItemValue(QStringLiteral("Vaalea"), QStringLiteral("0"));
    f.combo->AddItemValue(QStringLiteral("Tumma"), QStringLiteral("1"));
    f.combo->SetValue(QStringLiteral("1"));
    ASSERT_EQ(f.combo->ItemIndex(), 1);
    f.combo->Values()->SetStrings(1, QStringLiteral("9"));
    EXPECT_EQ(f.combo->GetValue(), QStringLiteral("9"));
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    f.combo->Values()->SetStrings(0, QStringLiteral("9"));
    EXPECT_EQ(f.combo->ItemIndex(), 0) << "the value shown anew: its first item";
    EXPECT_EQ(f.combo->Text(), QStringLiteral("Vaalea"));
    f.combo->Values()->Clear();
    EXPECT_EQ(f.combo->GetValue(), QStringLiteral("Vaalea")) << "no values: the text";
}

// An item whose text is already listed is an item of its own: its value goes
// beside it, not beside the item listed before it.
TEST(FcComboBoxItemsTest, ARepeatedTextInASortedBoxGetsItsOwnValue)
{
    ItemsForm f(true);
    f.combo->AddItemValue(QStringLiteral("Vaalea"), QStringLiteral("0"));
    f.combo->AddItemValue(QStringLiteral("Tumma"), QStringLiteral("1"));
    f.combo->AddItemValue(QStringLiteral("Tumma"), QStringLiteral("2"));
    f.combo->InsertItemValue(2, QStringLiteral("Vaalea"), QStringLiteral("3"));
    EXPECT_EQ(f.Shown(), "Tumma/-/1 Tumma/-/2 Vaalea/-/3 Vaalea/-/0");
    EXPECT_EQ(f.combo->Add(QStringLiteral("Tumma")), 2);
}

// Two people of one name, each with a key of their own as the value: the one
// picked stays picked, with their own key, whatever other items come or go.
TEST(FcComboBoxItemsTest, ThePickedItemStaysPickedWhenItemsComeAndGo)
{
    struct Case {
        const char* change;
        std::function<void(TFcComboBox*)> apply;
        int unsortedAt, sortedAt;  // -1: the picked item itself went
    } cases[] = {
        // in the sorted box "Aho" goes before the two, "Öhman" after
        {"an item added", [](TFcComboBox* C) { C->AddItemValue(QStringLiteral("Aho"), QStringLiteral("303")); }, 1, 2},
        {"a text added", [](TFcComboBox* C) { C->Add(QStringLiteral("\u00d6hman")); }, 1, 1},
        {"an item inserted before it", [](TFcComboBox* C) { C->InsertItemValue(1, QStringLiteral("Aho"), QStringLiteral("303")); }, 2, 2},
        {"an item inserted after it", [](TFcComboBox* C) { C->Insert(2, QStringLiteral("Aho")); }, 1, 1},
        {"the item before it deleted", [](TFcComboBox* C) { C->DeleteItemValue(0); }, 0, 0},
        {"an item after it deleted",
         [](TFcComboBox* C) {
             C->AddItemValue(QStringLiteral("\u00d6hman"), QStringLiteral("404"));
             C->DeleteItemValue(2);
         },
         1, 1},
        {"the picked item deleted", [](TFcComboBox* C) { C->Delete(1); }, -1, -1},
    };
    for (const bool sorted : {false, true})
        for (const Case& c : cases) {
            ItemsForm f(sorted);
            f.combo->SetStyle(csDropDownList);
            f.combo->AddItemValue(QStringLiteral("Virtanen"), QStringLiteral("101"));
            f.combo->AddItemValue(QStringLiteral("Virtanen"), QStringLiteral("202"));
            f.combo->SetItemIndex(1);
            ASSERT_EQ(f.combo->GetValue(), QStringLiteral("202"));
            c.apply(f.combo);
            const int at = sorted ? c.sortedAt : c.unsortedAt;
            const bool kept = at >= 0;
            EXPECT_EQ(f.combo->ItemIndex(), at) << c.change << ", sorted " << sorted << ": " << f.Shown();
            EXPECT_EQ(f.combo->GetValue(), kept ? QStringLiteral("202") : QString()) << c.change << ", sorted " << sorted;
            EXPECT_EQ(f.combo->Text(), kept ? QStringLiteral("Virtanen") : QString()) << c.change << ", sorted " << sorted;
        }
}
