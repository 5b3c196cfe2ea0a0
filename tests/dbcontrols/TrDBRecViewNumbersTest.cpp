// Number rows of the record view: which kinds goNumberRight puts to the right
// (what the print engine follows), and which characters the in-place editor
// takes in a row of each kind when the operator types them.

#include "components/dbcontrols/TrDBRecView.h"
#include "platform/database/ClientDataSet.h"
#include "platform/database/DataSource.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Forms.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One field of the test dataset: its name, which is also the name of its row in the view, and its
// type.
struct Kind {
    const char* name;
    TFieldType type;
};
// Eight fields: seven number kinds and one text field standing for the rows that are not numbers.
// SetUp adds them in this order, and the single record gives each a value in the same order.
const Kind Kinds[] = {{"SMALL", ftSmallint}, {"WHOLE", ftInteger}, {"BIG", ftLargeint}, {"REAL", ftFloat},
                      {"MONEY", ftCurrency}, {"FIXED", ftBCD},     {"NUMERIC", ftFMTBcd}, {"NAME", ftWideString}};

class RecViewNumbersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The size argument is 2 for the two decimal kinds, 20 for the text field and 0 for every
        // other kind.
        for (const Kind& k : Kinds)
            numbers.AddField(QString::fromLatin1(k.name), k.type, k.type == ftBCD || k.type == ftFMTBcd ? 2 : k.type == ftWideString ? 20 : 0);
        numbers.CreateDataSet();
        numbers.AppendRecord({1, 2, 3, 4.5, 6, 7.25, 8.5, QStringLiteral("Anna")});
        numbers.First();
        src.SetDataSet(&numbers);
        // With auto-edit on, the typing in TypeInto can put the dataset into edit by itself; no
        // test here calls Edit.
        src.SetAutoEdit(true);
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 420, 300);
        view = new TrDBRecView(form.get());
        view->SetParent(form.get());
        view->SetBounds(10, 10, 380, 260);
        // goEditing is added to the default options so that ShowEditor can open the in-place
        // editor.
        view->SetOptions(view->Options() | goEditing);
        view->SetDataSource(&src);
        form->AfterConstruction();
    }
    // Gives the index of a field in the view's row list, or -1 when the view has no row for it.
    int RowOf(const char* Name) const { return int(view->FieldNames().indexOf(QString::fromLatin1(Name))); }
    // Types Text into the row's editor as the operator does and moves up a row,
    // which writes what was typed.
    QString TypeInto(const char* Name, const QString& Text)
    {
        view->SetFocus();
        view->FocusCell(1, RowOf(Name), true);
        view->ShowEditor();
        QApplication::processEvents();
        // The editor is emptied first, so the typed text replaces the old value instead of being
        // added to it.
        if (TInplaceEdit* e = view->InplaceEditor())
            e->SetText(QString());
        realinput::Type(view, Text);
        // Moving up writes the text, so the field read after it shows what the editor let through
        // and the field then stored.
        realinput::Key(view, Qt::Key_Up);
        return numbers.FieldByName(QString::fromLatin1(Name))->AsString();
    }
    TClientDataSet numbers;
    TDataSource src;
    std::unique_ptr<TForm> form;
    TrDBRecView* view = nullptr;
};

TEST_F(RecViewNumbersTest, NumberRightMovesTheClassicNumberKindsOnly)
{
    // SetOptionsEx replaces the extra options, so only goNumberRight is set here. BIG, NUMERIC and
    // NAME are expected to stay on the left.
    view->SetOptionsEx(GridOptEx(goNumberRight));
    const QStringList right{QStringLiteral("SMALL"), QStringLiteral("WHOLE"), QStringLiteral("REAL"), QStringLiteral("MONEY"),
                            QStringLiteral("FIXED")};
    for (const Kind& k : Kinds) {
        const QString name = QString::fromLatin1(k.name);
        EXPECT_EQ(view->GetDataAlignment(RowOf(k.name)), right.contains(name) ? DT_RIGHT : DT_LEFT) << k.name;
    }
    // With goDataRight alone, BIG, which goNumberRight left on the left, also goes to the right.
    view->SetOptionsEx(GridOptEx(goDataRight));
    EXPECT_EQ(view->GetDataAlignment(RowOf("BIG")), DT_RIGHT) << "goDataRight moves every value";
}

TEST_F(RecViewNumbersTest, TheEditorTakesTheCharactersOfTheFieldsKind)
{
    // The comma becomes the decimal separator, so the number rows below take ',' and turn away
    // '.'.
    FormatSettings().DecimalSeparator = QLatin1Char(',');
    form->Show();
    // The keys are real input, so the window must be active before any typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()->windowHandle()));
    // Each case is a row, the keys typed in it and the field's text after the write. WHOLE keeps
    // only the digits (1e2,3.4 becomes 1234), and BIG keeps the minus but not the x. REAL keeps
    // comma and exponent (1,5e2 becomes 150) but drops the dot (2.5 becomes 25). FIXED drops the
    // e, and NAME takes everything.
    struct Case {
        const char* field;
        QString typed;
        QString stored;
    } cases[] = {
        {"WHOLE", QStringLiteral("1e2,3.4"), QStringLiteral("1234")},
        {"BIG", QStringLiteral("-5x6"), QStringLiteral("-56")},
        {"REAL", QStringLiteral("1,5e2"), QStringLiteral("150")},
        {"REAL", QStringLiteral("2.5"), QStringLiteral("25")},
        {"FIXED", QStringLiteral("3,25e"), QStringLiteral("3,25")},
        {"NAME", QStringLiteral("a1,e."), QStringLiteral("a1,e.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypeInto(c.field, c.typed), c.stored) << c.field << " typed " << c.typed.toStdString();
    // Cancel drops the edit that the typing started on the record.
    numbers.Cancel();
}

}  // namespace
