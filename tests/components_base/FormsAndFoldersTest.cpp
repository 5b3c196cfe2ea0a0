// Form creation with the registry of form variables, moving checked items,
// special folders and the program's printer choice.
#include "components/base/rtool.h"
#include "platform/print/Printers.h"
#include "platform/ui/CheckLst.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Counts live instances in Alive, so a test can see that CreateF built exactly one form and that
// FreeF destroyed it.
class CountedForm : public TForm {
public:
    explicit CountedForm(TComponent* AOwner) : TForm(AOwner) { ++Alive; }
    ~CountedForm() override { --Alive; }
    static int Alive;
};
int CountedForm::Alive = 0;

class FailingForm : public TForm {
public:
    // Throws before the constructor finishes, so CreateF never gets a form to assign; the test
    // uses this to check that the variable stays null and the cursor is put back.
    explicit FailingForm(TComponent* AOwner) : TForm(AOwner) { throw Exception(QStringLiteral("no resources")); }
};

// A form variable at namespace scope. The test expects the registry to hold this variable's
// address, not the form's.
CountedForm* GForm = nullptr;

// CreateF makes its forms through the application object.
class CreateFTest : public ::testing::Test {
protected:
    int Argc = 1;
    char Name[8] = "tests";
    char* Argv[2] = {Name, nullptr};
    // Members are initialised in declaration order, so Argc, Name and Argv are ready before App
    // takes them. Argv ends with a null entry, as argv does.
    TApplication App{Argc, Argv};
};

TEST_F(CreateFTest, CreatesOnceRegistersAndFreeEmptiesTheVariable)
{
    const size_t before = CreatedFormAdrList().size();
    // The first call builds the form and returns true. The second call, on a variable that is
    // already set, returns false and leaves the variable alone, so Alive stays 1 and the registry
    // grows by one entry only.
    EXPECT_TRUE(CreateF(GForm, true));
    ASSERT_NE(GForm, nullptr);
    CountedForm* first = GForm;
    EXPECT_FALSE(CreateF(GForm, true));
    EXPECT_EQ(GForm, first);
    EXPECT_EQ(CountedForm::Alive, 1);
    EXPECT_EQ(CreatedFormAdrList().size(), before + 1);
    EXPECT_EQ(CreatedFormAdrList().back(), static_cast<void*>(&GForm));
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // Freeing deletes the form, nulls the variable and drops its registry entry. A second FreeF on
    // the now-null variable returns false.
    EXPECT_TRUE(FreeF(GForm));
    EXPECT_EQ(GForm, nullptr);
    EXPECT_EQ(CountedForm::Alive, 0);
    EXPECT_EQ(CreatedFormAdrList().size(), before);
    EXPECT_FALSE(FreeF(GForm));
    // unregistered forms are freed the same way
    CountedForm* local = nullptr;
    // Passing false skips registration: the registry size is unchanged, yet FreeF still frees the
    // form.
    EXPECT_TRUE(CreateF(local, false));
    EXPECT_EQ(CreatedFormAdrList().size(), before);
    EXPECT_TRUE(FreeF(local));
}

TEST_F(CreateFTest, FailingConstructionRestoresTheCursorAndPassesTheError)
{
    Screen->SetCursor(crHandPoint);
    FailingForm* f = nullptr;
    EXPECT_THROW(CreateF(f, true), Exception);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
    Screen->SetCursor(crDefault);
}

class MoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TForm(nullptr);
        List = new TCheckListBox(Form);
        List->SetParent(Form);
        List->SetStyle(lbOwnerDrawFixed);
        List->SetItemHeight(20);
        List->SetBounds(0, 0, 120, 82);  // four lines of 20
        for (int i = 0; i < 8; ++i)
            List->AddItem(QString::number(i));
        // Only item 5 is checked, so the tests can follow the check as the item moves.
        List->SetChecked(5, true);
    }
    void TearDown() override { delete Form; }
    TForm* Form = nullptr;
    TCheckListBox* List = nullptr;
};

TEST_F(MoveTest, RefusedMovesChangeNothing)
{
    // A move is refused when both indexes are the same, either index is negative, or either is 8,
    // one past the last of the eight items.
    for (auto [from, to] : {std::pair{2, 2}, {-1, 2}, {2, -1}, {2, 8}, {8, 2}})
        EXPECT_FALSE(MoveCheckListBox(List, from, to)) << from << "->" << to;
    EXPECT_EQ(List->Strings(2), QStringLiteral("2"));
    EXPECT_EQ(List->ItemIndex(), -1);
}

TEST_F(MoveTest, MovedItemKeepsItsCheckAndBecomesCurrent)
{
    List->SetTopIndex(4);
    ASSERT_EQ(List->TopIndex(), 4);
    EXPECT_TRUE(MoveCheckListBox(List, 5, 4));
    EXPECT_TRUE(List->Checked(4));
    EXPECT_FALSE(List->Checked(5));
    EXPECT_EQ(List->Strings(4), QStringLiteral("5"));
    EXPECT_EQ(List->ItemIndex(), 4);
    EXPECT_EQ(List->TopIndex(), 3);  // one line up: the top reached the target
    List->SetTopIndex(0);
    EXPECT_TRUE(MoveCheckListBox(List, 1, 3));  // the last visible line: one line down
    EXPECT_EQ(List->TopIndex(), 1);
    EXPECT_EQ(List->ItemIndex(), 3);
    EXPECT_EQ(List->Strings(3), QStringLiteral("1"));
}

TEST(GetSystemDir, KnownFoldersEndInASlashAndUnknownOnesRaise)
{
    const QString docs = GetSystemDir(CSIDL_PERSONAL);
    EXPECT_TRUE(docs.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QDir::isAbsolutePath(docs));
    EXPECT_TRUE(GetSystemDir(CSIDL_APPDATA).endsWith(QLatin1Char('/')));
    try {
        // A folder id the function does not know must raise an Exception, and its message is
        // checked word for word.
        GetSystemDir(0x7777);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("SHGetPathFromIDList failed : invalid ppidl"));
    }
}

TEST(Printers, ProgramDefaultFollowsTheChoice)
{
    // the choice is also the user's default printer of the desktop, in the home folder
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    SetPrintersForTesting(QStringList{QStringLiteral("Lähtö"), QStringLiteral("Maali")}, QStringLiteral("Lähtö"));
    // The list starts non-empty to check that GetPrinterNames replaces its contents rather than
    // appending.
    QStringList names{QStringLiteral("old")};
    GetPrinterNames(names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Lähtö"), QStringLiteral("Maali")}));
    EXPECT_EQ(GetDefaultPrinterName(), QStringLiteral("Lähtö"));
    // A name that is not in the printer list is refused.
    EXPECT_FALSE(SetDefaultPrinter(QStringLiteral("Toimisto"), true));
    EXPECT_TRUE(SetDefaultPrinter(QStringLiteral("Maali"), true));
    EXPECT_EQ(GetDefaultPrinterName(), QStringLiteral("Maali"));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral(".cups/lpoptions"))));
    ResetDefaultPrinterName();
    SetPrintersForTesting(std::nullopt);
    qputenv("HOME", oldHome);
}

}  // namespace
