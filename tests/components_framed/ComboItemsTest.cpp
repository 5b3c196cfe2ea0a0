// The framed combo box's items with their data and values: added, inserted
// and deleted items leave every other item's data where it was, and each
// value stays beside its item, in a sorted box too.
#include "components/framed/FcCmboBx.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>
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
        {true, "Espoo/e/Espoo Helsinki/h/Helsinki Oulu/-/Oulu Turku/t/Turku Vantaa/-/Vantaa", 1, 2},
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
        EXPECT_EQ(f.Shown(), sorted ? "Espoo/e/02 Helsinki/h/00 Turku/t/20 Vantaa/-/01"
                                    : "Vantaa/-/01 Turku/t/20 Helsinki/h/00 Espoo/e/02")
            << "sorted " << sorted;
        EXPECT_THROW(f.combo->InsertItemValue(9, QStringLiteral("Pori"), QStringLiteral("28")), EStringListError);

        f.combo->DeleteItemValue(f.combo->IndexOf(QStringLiteral("Turku")));
        EXPECT_EQ(f.letGo, std::vector<void*>{turku});
        EXPECT_EQ(f.Shown(), sorted ? "Espoo/e/02 Helsinki/h/00 Vantaa/-/01"
                                    : "Vantaa/-/01 Helsinki/h/00 Espoo/e/02")
            << "sorted " << sorted;
        f.combo->SetValue(QStringLiteral("00"));
        EXPECT_EQ(f.combo->Text(), QStringLiteral("Helsinki"));

        f.combo->ClearItemsValues();
        EXPECT_EQ(f.letGo.size(), 3u) << "every item's data let go";
        EXPECT_EQ(f.combo->Count(), 0);
        EXPECT_TRUE(f.combo->Values().isEmpty());
        f.combo->AddItemValue(QStringLiteral("Oulu"), QStringLiteral("90"));
        EXPECT_EQ(f.Shown(), "Oulu/-/90");
    }
}

// An item whose text is already listed is an item of its own: its value goes
// beside it, not beside the item listed before it.
TEST(FcComboBoxItemsTest, ARepeatedTextInASortedBoxGetsItsOwnValue)
{
    ItemsForm f(true);
    f.combo->AddItemValue(QStringLiteral("Vaalea"), QStringLiteral("0"));
    f.combo->AddItemValue(QStringLiteral("Tumma"), QStringLiteral("1"));
    f.combo->AddItemValue(QStringLiteral("Tumma"), QStringLiteral("2"));
    f.combo->InsertItemValue(0, QStringLiteral("Vaalea"), QStringLiteral("3"));
    EXPECT_EQ(f.Shown(), "Tumma/-/1 Tumma/-/2 Vaalea/-/3 Vaalea/-/0");
    EXPECT_EQ(f.combo->Add(QStringLiteral("Tumma")), 2);
}
