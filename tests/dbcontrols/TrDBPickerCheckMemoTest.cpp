// The data-aware date-time picker (null values, FormatEmpty, ReadOnly,
// EnabledAll), check box (stored texts, caption from the field) and memo
// (search in any alphabet, file errors that lose nothing).

#include "components/dbcontrols/TrDBCheckBox.h"
#include "components/dbcontrols/TrDBDateTimePicker.h"
#include "components/dbcontrols/TrDBMemo.h"
#include "platform/rtl/DateUtils.h"
#include "tests/dbcontrols/RunFixture.h"
#include "tests/support/RealInput.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <QApplication>
#include <QTest>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

namespace {

class PickerTest : public RunFixture {
protected:
    TrDBDateTimePicker* MakePicker(const QString& FieldName, const QString& FormatEmpty)
    {
        auto* p = Make<TrDBDateTimePicker>();
        p->SetKind(FieldName == QLatin1String("EVENT_DATE") ? dtkDate : dtkTime);
        p->SetFormat(QStringLiteral("''"));
        p->SetFormatEmpty(FormatEmpty);
        p->SetReadOnlyColor(0xF3F3F3);
        p->SetDataSource(&src);
        p->SetDataField(FieldName);
        return p;
    }
    // A shown form: a picker with the null box on a start time of 10:15, and
    // the focus in an edit beside it.
    TrDBDateTimePicker* ShowNullBoxPickerFocusElsewhere()
    {
        runs.Edit();
        F("START_TIME")->SetAsDateTime(EncodeTime(10, 15, 0, 0));
        runs.Post();
        auto* other = Make<TEdit>(100, 120, 120, 23);
        auto* p = MakePicker(QStringLiteral("START_TIME"), QStringLiteral("00:00:00"));
        p->SetDataAllowNull(true);
        form->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
        other->SetFocus();
        QApplication::processEvents();
        return p;
    }
};

TEST_F(PickerTest, ANullFieldShowsNothingUntilFocusedThenFormatEmpty)
{
    auto* editable = MakePicker(QStringLiteral("START_TIME"), QStringLiteral("00:00:00"));
    auto* display = MakePicker(QStringLiteral("START_TIME"), QStringLiteral("__:__:__"));
    EXPECT_TRUE(editable->Text().isEmpty());
    editable->DoEnter();
    EXPECT_EQ(editable->Text(), FormatDateTime(QStringLiteral("00:00:00"), 0));
    editable->DoExit();
    EXPECT_TRUE(editable->Text().isEmpty());
    display->DoEnter();
    EXPECT_EQ(display->Text(), FormatDateTime(QStringLiteral("__:__:__"), 0));
    display->DoExit();

    // A value shows in the designed (default) format.
    runs.Edit();
    F("START_TIME")->SetAsDateTime(EncodeDateTime(2026, 5, 14, 18, 30, 5, 0));
    runs.Post();
    EXPECT_EQ(editable->Text(), FormatDateTime(FormatSettings().LongTimeFormat, EncodeTime(18, 30, 5, 0)));
}

// A window builds its pickers before they are linked and loaded: the format
// given then is the one the values show in, two-digit hours included.
TEST_F(PickerTest, TheGivenFormatOutlivesLoadingBeforeAValueArrives)
{
    TForm window(nullptr);
    auto* p = new TrDBDateTimePicker(&window);
    p->SetParent(&window);
    p->SetKind(dtkTime);
    p->SetFormat(QStringLiteral("HH:mm:ss"));
    p->SetFormatEmpty(QStringLiteral("__:__:__"));
    window.AfterConstruction();
    p->SetDataSource(&src);
    p->SetDataField(QStringLiteral("START_TIME"));
    runs.Edit();
    F("START_TIME")->SetAsDateTime(EncodeDateTime(2026, 5, 14, 9, 2, 47, 0));
    runs.Post();
    EXPECT_EQ(p->Text(), QStringLiteral("09:02:47"));
}

TEST_F(PickerTest, DeleteClearsAndADigitStartsFromTodayOnlyWhenEditable)
{
    auto* p = MakePicker(QStringLiteral("START_TIME"), QStringLiteral("00:00:00"));
    int changes = 0;
    p->OnChange = [&](TComponent*) { ++changes; };
    Word k = '7';
    p->KeyDown(k, 0);
    EXPECT_EQ(runs.State(), dsEdit);
    ASSERT_FALSE(F("START_TIME")->IsNull());
    EXPECT_DOUBLE_EQ(F("START_TIME")->AsDateTime(), Date()) << "today at 00:00";
    EXPECT_EQ(changes, 0) << "showing the field's value is no operator change";
    k = VK_UP;
    p->KeyDown(k, 0);
    EXPECT_GE(changes, 1);
    k = VK_DELETE;
    p->KeyDown(k, 0);
    EXPECT_EQ(k, 0) << "consumed";
    EXPECT_TRUE(F("START_TIME")->IsNull());
    runs.Post();

    // A dataset that cannot be edited: Delete leaves the value and the key.
    runs.Edit();
    F("START_TIME")->SetAsDateTime(EncodeTime(10, 0, 0, 0));
    runs.Post();
    runs.SetReadOnly(true);
    k = VK_DELETE;
    p->KeyDown(k, 0);
    EXPECT_EQ(k, VK_DELETE);
    EXPECT_FALSE(F("START_TIME")->IsNull());
    runs.SetReadOnly(false);

    // ReadOnly swallows digits and changes snap back.
    p->SetReadOnly(true);
    QChar c = QLatin1Char('5');
    p->KeyPress(c);
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(runs.State(), dsBrowse);
}

// Delete empties a held time as a change its window hears, the field already
// empty when it hears it, as it hears a typed time; Delete on an empty field
// changes nothing and is heard as nothing.
TEST_F(PickerTest, DeleteOfAHeldValueIsAChangeHeardWithTheFieldEmpty)
{
    runs.Edit();
    F("START_TIME")->SetAsDateTime(EncodeDateTime(2026, 5, 14, 10, 15, 0, 0));
    runs.Post();
    auto* p = MakePicker(QStringLiteral("START_TIME"), QStringLiteral("00:00:00"));
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    int changes = 0, timeChanges = 0;
    bool emptyWhenHeard = false;
    p->OnChange = [&](TComponent*) { ++changes; };
    p->OnDateTimeChange = [&](TComponent*) {
        ++timeChanges;
        emptyWhenHeard = F("START_TIME")->IsNull();
    };
    realinput::ClickMiddle(p);
    ASSERT_TRUE(p->Focused());
    realinput::Key(p, Qt::Key_Delete);
    EXPECT_TRUE(F("START_TIME")->IsNull());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(timeChanges, 1);
    EXPECT_TRUE(emptyWhenHeard);
    realinput::Key(p, Qt::Key_Delete);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(timeChanges, 1);
}

// The operator types a time or date key by key into an empty picker and
// leaves it with Tab: the first digit fills the first part of today's value,
// a part that can take no more digits hands over to the next, a separator
// closes a part, and the record gets what was typed.
TEST_F(PickerTest, DigitsTypedIntoAnEmptyPickerFillItsPartsAndReachTheField)
{
    struct Case {
        const char* Field;
        const char* Typed;
        TDateTime Stored;  // on today for a time
    };
    const Case cases[] = {
        {"START_TIME", "7", EncodeTime(7, 0, 0, 0)},
        {"START_TIME", "745", EncodeTime(7, 45, 0, 0)},
        {"START_TIME", "7:45", EncodeTime(7, 45, 0, 0)},
        {"START_TIME", "07:45:30", EncodeTime(7, 45, 30, 0)},
        {"START_TIME", "123456", EncodeTime(12, 34, 56, 0)},
        {"START_TIME", "1:5", EncodeTime(1, 5, 0, 0)},
        {"START_TIME", "9.3.7", EncodeTime(9, 3, 7, 0)},
        {"EVENT_DATE", "15052026", EncodeDate(2026, 5, 15)},
        {"EVENT_DATE", "3.7.2026", EncodeDate(2026, 7, 3)},
    };
    auto* other = Make<TEdit>(100, 120, 120, 23);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " typed " + c.Typed);
        const bool date = QLatin1String(c.Field) == QLatin1String("EVENT_DATE");
        auto* p = MakePicker(QString::fromLatin1(c.Field), date ? QStringLiteral("__.__.____") : QStringLiteral("00:00:00"));
        p->Widget()->show();
        ASSERT_TRUE(F(c.Field)->IsNull());
        p->SetFocus();
        QApplication::processEvents();
        realinput::Type(p, QString::fromLatin1(c.Typed));
        realinput::Key(p, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_FALSE(p->Focused());
        EXPECT_DOUBLE_EQ(F(c.Field)->AsDateTime(), date ? c.Stored : Date() + c.Stored) << p->Text().toStdString();
        runs.Cancel();
        other->SetFocus();
        delete p;
    }
}

// The operator tabs into a picker that holds a time and corrects it key by
// key: the picker edits one part at a time (entering selects the first part,
// a full part hands over to the next, the arrows and the separator choose
// the part, nothing erases a part), and what it shows on leaving is stored.
TEST_F(PickerTest, DigitsTypedOverAHeldTimeFillItsPartsAndReachTheField)
{
    struct Case {
        const char* Keys;  // '>' Right, '<' Left, '^' Up, '~' End, '#' Backspace
        TDateTime Stored;  // on the held day
    };
    const Case cases[] = {
        {"1030", EncodeTime(10, 30, 0, 0)},
        {"745", EncodeTime(7, 45, 0, 0)},
        {"7", EncodeTime(7, 15, 0, 0)},
        {"123456", EncodeTime(12, 34, 56, 0)},
        {">30", EncodeTime(10, 30, 0, 0)},
        {"9:5", EncodeTime(9, 5, 0, 0)},
        {":45", EncodeTime(10, 45, 0, 0)},
        {"~20<5", EncodeTime(10, 5, 20, 0)},
        {"^", EncodeTime(11, 15, 0, 0)},
        {"#8", EncodeTime(8, 15, 0, 0)},
    };
    const TDateTime day = EncodeDate(2026, 5, 14);
    const std::map<char, Qt::Key> keys = {
        {'>', Qt::Key_Right}, {'<', Qt::Key_Left}, {'^', Qt::Key_Up}, {'~', Qt::Key_End}, {'#', Qt::Key_Backspace}};
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed ") + c.Keys);
        runs.Edit();
        F("START_TIME")->SetAsDateTime(day + EncodeTime(10, 15, 0, 0));
        runs.Post();
        auto* p = MakePicker(QStringLiteral("START_TIME"), QStringLiteral("00:00:00"));
        auto* after = Make<TEdit>(100, 160, 120, 23);
        p->Widget()->show();
        after->Widget()->show();
        after->SetFocus();
        QApplication::processEvents();
        realinput::Key(after, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(p->Focused());
        for (const char* k = c.Keys; *k; ++k) {
            if (keys.count(*k))
                realinput::Key(p, keys.at(*k));
            else
                realinput::Type(p, QString(QLatin1Char(*k)));
        }
        const QString shown = p->Text();
        realinput::Key(p, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_FALSE(p->Focused());
        EXPECT_DOUBLE_EQ(F("START_TIME")->AsDateTime(), day + c.Stored) << shown.toStdString();
        EXPECT_EQ(p->Text(), FormatDateTime(FormatSettings().LongTimeFormat, c.Stored)) << "shown while typed: " << shown.toStdString();
        if (runs.State() != dsBrowse)
            runs.Post();
        delete after;
        delete p;
    }
}

TEST_F(PickerTest, DatePickerStoresWholeDaysAndEnabledAllDisablesEverything)
{
    auto* date = MakePicker(QStringLiteral("EVENT_DATE"), QStringLiteral("__.__.____"));
    runs.Edit();
    date->SetDateTime(EncodeDateTime(2026, 6, 1, 13, 45, 0, 0));
    runs.Post();
    EXPECT_DOUBLE_EQ(F("EVENT_DATE")->AsDateTime(), EncodeDate(2026, 6, 1));
    auto* time = MakePicker(QStringLiteral("START_TIME"), QStringLiteral("00:00:00"));
    runs.Edit();
    time->SetDateTime(EncodeDateTime(2026, 6, 1, 13, 45, 0, 0));
    runs.Post();
    EXPECT_DOUBLE_EQ(F("START_TIME")->AsDateTime(), EncodeDateTime(2026, 6, 1, 13, 45, 0, 0)) << "a time picker keeps its date part";

    EXPECT_EQ(time->Color(), TColor(0xF3F3F3)) << "browse state";
    runs.Edit();
    EXPECT_NE(time->Color(), TColor(0xF3F3F3));
    runs.Cancel();
    time->SetDataAllowNull(true);
    time->SetEnabledAll(false);
    EXPECT_FALSE(time->Enabled());
    EXPECT_FALSE(time->DBEditLabel()->Enabled());
    EXPECT_FALSE(time->CheckBox()->Enabled());
    EXPECT_EQ(time->CheckBox()->Left(), time->Left() - 16) << "the null check box sits left of the picker";
}

TEST_F(PickerTest, NullCheckBoxSwitchesTheFieldBetweenNullAndAValue)
{
    auto* p = MakePicker(QStringLiteral("START_TIME"), QStringLiteral("00:00:00"));
    p->SetDataAllowNull(true);
    p->SetDataSource(&src);
    EXPECT_FALSE(p->IsChecked()) << "a null field";
    EXPECT_FALSE(p->Enabled());
    runs.Edit();
    p->CheckBox()->Click();
    EXPECT_FALSE(F("START_TIME")->IsNull());
    EXPECT_TRUE(p->Enabled());
    p->CheckBox()->Click();
    EXPECT_TRUE(F("START_TIME")->IsNull());
    runs.Cancel();
}

// A picker with the null box but EnabledAll off only shows its field: binding
// it again, in any way, leaves the record as it is, box ticked but disabled.
TEST_F(PickerTest, BindingADisabledPickerWithTheNullBoxAgainLeavesTheRecord)
{
    const TDateTime held = EncodeDateTime(2026, 5, 14, 10, 15, 30, 0);
    const std::vector<std::pair<const char*, std::function<void(TrDBDateTimePicker*)>>> rebinds = {
        {"the same data source again", [&](TrDBDateTimePicker* p) { p->SetDataSource(&src); }},
        {"the data field again", [&](TrDBDateTimePicker* p) { p->SetDataField(QStringLiteral("START_TIME")); }},
        {"the dataset comes back to the data source", [&](TrDBDateTimePicker*) {
             src.SetDataSet(nullptr);
             src.SetDataSet(&runs);
         }},
        {"the data source switched off and on", [&](TrDBDateTimePicker*) {
             src.SetEnabled(false);
             src.SetEnabled(true);
         }},
        {"the null box asked for again", [&](TrDBDateTimePicker* p) { p->SetDataAllowNull(true); }},
    };
    for (const auto& [name, rebind] : rebinds) {
        SCOPED_TRACE(name);
        runs.First();
        runs.Edit();
        F("START_TIME")->SetAsDateTime(held);
        runs.Post();
        auto* p = MakePicker(QStringLiteral("START_TIME"), QStringLiteral("__:__:__"));
        p->SetDataAllowNull(true);
        p->SetEnabledAll(false);
        ASSERT_FALSE(p->ReadOnly());
        ASSERT_TRUE(p->IsChecked());
        rebind(p);
        EXPECT_EQ(runs.State(), dsBrowse);
        EXPECT_DOUBLE_EQ(F("START_TIME")->IsNull() ? 0 : F("START_TIME")->AsDateTime(), held);
        EXPECT_TRUE(p->IsChecked()) << "the box still says the field holds a value";
        EXPECT_FALSE(p->CheckBox()->Enabled());
        EXPECT_FALSE(p->Enabled());
        if (runs.State() != dsBrowse)
            runs.Cancel();
        delete p;
    }
}

// Entering a picker without a field unticks its box (and the picker then
// disables itself); no operator ticked anything, so the record is not edited
// and OnChange is not raised.
TEST_F(PickerTest, ThePickerUntickingItsBoxForAMissingFieldEditsNothing)
{
    auto* p = ShowNullBoxPickerFocusElsewhere();
    int changes = 0;
    p->OnChange = [&](TComponent*) { ++changes; };
    ASSERT_TRUE(p->IsChecked());
    p->SetDataField(QStringLiteral("NOPE"));
    QTest::mouseClick(p->Widget(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(p->IsChecked()) << "entering found no field";
    EXPECT_EQ(runs.State(), dsBrowse);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(F("START_TIME")->AsDateTime(), EncodeTime(10, 15, 0, 0));
}

using CheckBoxTest = RunFixture;

TEST_F(CheckBoxTest, StoredTextsAndCaptionFromTheField)
{
    auto* c = Make<TrDBCheckBox>(10, 10, 40, 20);
    c->ValueChecked = QStringLiteral("K");
    c->ValueUnchecked = QStringLiteral("E");
    c->SetDataSource(&src);
    c->SetDataField(QStringLiteral("RENTED_CHIP"));
    EXPECT_TRUE(c->Checked());
    runs.Next();
    EXPECT_FALSE(c->Checked());

    F("RENTED_CHIP")->SetDisplayLabel(QStringLiteral("Lainakortti, jonka juoksija palauttaa maalissa"));
    c->SetShowFieldCaption(true);
    EXPECT_EQ(c->Caption(), F("RENTED_CHIP")->DisplayLabel());
    EXPECT_GT(c->Width(), 40) << "widened to the caption";
    c->SetDataField(QStringLiteral("NOPE"));
    EXPECT_EQ(c->Caption(), QStringLiteral("FieldLabel"));
}

// A read-only box greys its caption; on either side of the caption the box
// still shows whether the record's flag is set.
TEST_F(CheckBoxTest, AGreyedReadOnlyBoxStillShowsItsStateOnEitherSide)
{
    form->Show();
    for (TAlignment side : {taRightJustify, taLeftJustify}) {
        SCOPED_TRACE(side == taLeftJustify ? "caption left of the box" : "caption right of the box");
        auto* c = Make<TrDBCheckBox>(10, 10, 160, 20);
        c->Alignment = side;
        c->SetCaption(QStringLiteral("Lainakortti"));
        c->ValueChecked = QStringLiteral("K");
        c->ValueUnchecked = QStringLiteral("E");
        c->ShowDisabledIfReadOnly = true;
        c->ReadOnly = true;
        c->SetDataSource(&src);
        c->SetDataField(QStringLiteral("RENTED_CHIP"));
        runs.First();
        ASSERT_TRUE(c->Checked());
        const QImage ticked = c->Widget()->grab().toImage();
        runs.Next();
        ASSERT_FALSE(c->Checked());
        const QImage clear = c->Widget()->grab().toImage();
        EXPECT_NE(ticked, clear) << "the tick must be seen";
        delete c;
    }
}

// A click reaches the field when the focus leaves the box, or at once (after
// the click's own events) with UpdateAfterClick.
TEST_F(CheckBoxTest, AClickReachesTheFieldOnLeavingOrAtOnceWithUpdateAfterClick)
{
    auto* other = Make<TEdit>(10, 80, 80, 23);
    form->Show();
    for (bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce);
        auto* c = Make<TrDBCheckBox>(10, 10, 120, 20);
        c->ValueChecked = QStringLiteral("K");
        c->ValueUnchecked = QStringLiteral("E");
        c->UpdateAfterClick = atOnce;
        c->SetDataSource(&src);
        c->SetDataField(QStringLiteral("RENTED_CHIP"));
        runs.Last();
        c->SetFocus();
        QTest::mouseClick(c->Widget(), Qt::LeftButton, {}, QPoint(6, 10));
        QApplication::processEvents();
        EXPECT_TRUE(c->Checked());
        EXPECT_EQ(runs.State(), dsEdit);
        EXPECT_EQ(F("RENTED_CHIP")->AsString(), atOnce ? QStringLiteral("K") : QStringLiteral("E"));
        other->SetFocus();
        QApplication::processEvents();
        EXPECT_EQ(F("RENTED_CHIP")->AsString(), QStringLiteral("K")) << "written on leaving";
        runs.Cancel();
        delete c;
    }
}

// After leaving, the picker's first part (the day) is the one the arrow
// keys step again, wherever the caret was.
TEST_F(PickerTest, AutoSelectDayPartStepsTheDayAfterComingBack)
{
    runs.Edit();
    F("EVENT_DATE")->SetAsDateTime(EncodeDate(2026, 5, 15));
    for (bool autoSelect : {false, true}) {
        auto* p = MakePicker(QStringLiteral("EVENT_DATE"), QString());
        p->SetFormat(QStringLiteral("dd.mm.yyyy"));
        p->AutoSelectDayPart = autoSelect;
        p->DoEnter();
        p->SetSelStart(4);  // in the month
        p->DoExit();
        p->DoEnter();
        QTest::keyClick(p->Widget(), Qt::Key_Up);
        p->DoExit();
        EXPECT_EQ(F("EVENT_DATE")->AsDateTime(), autoSelect ? EncodeDate(2026, 6, 16) : EncodeDate(2026, 6, 15))
            << (autoSelect ? "the day stepped" : "the month stepped again");
    }
    runs.Cancel();
}

class MemoTest : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        previous = SetModalHook([this](TCustomForm*) {
            ++dialogs;
            return 1;
        });
    }
    void TearDown() override { SetModalHook(previous); }
    TModalHook previous;
    int dialogs = 0;
};

TEST_F(MemoTest, SearchIgnoresCaseInAnyAlphabetAndFindsTheNextMatch)
{
    auto* m = Make<TrDBMemo>(10, 10, 300, 100);
    m->SetDataSource(&src, QStringLiteral("NOTES"));
    runs.Edit();
    m->SetText(QStringLiteral("Ärrä ja äRRÄ sekä ÅSA"));
    EXPECT_TRUE(m->SearchText(QStringLiteral("ärrä"), true, true));
    EXPECT_EQ(m->SelStart(), 0);
    EXPECT_TRUE(m->SearchNext());
    EXPECT_EQ(m->SelStart(), 8);
    EXPECT_TRUE(m->SearchText(QStringLiteral("åsa"), true, true));
    EXPECT_EQ(m->SelText(), QStringLiteral("ÅSA"));
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(m->SearchNext());
    EXPECT_EQ(dialogs, 1) << "\"Not found\" is shown";
    EXPECT_FALSE(m->SearchText(QStringLiteral("ärrä"), true, false));
    runs.Cancel();
}

TEST_F(MemoTest, FileErrorsAreShownAndKeepTheText)
{
    auto* m = Make<TrDBMemo>(10, 10, 300, 100);
    m->SetDataSource(&src, QStringLiteral("NOTES"));
    EXPECT_EQ(m->Color(), m->ReadOnlyColor());
    QTemporaryDir dir;
    EXPECT_FALSE(m->LoadFromFile(dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_EQ(m->Text(), QStringLiteral("Hyvä"));
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(m->SaveToFile(dir.filePath(QStringLiteral("no/such/folder/x.txt"))));
    EXPECT_EQ(dialogs, 2);
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(m->SaveToFile(file));
    runs.Next();
    ASSERT_TRUE(m->LoadFromFile(file));
    m->UpdateRecord();
    runs.Post();
    EXPECT_EQ(F("NOTES")->AsString(), QStringLiteral("Hyvä"));
}

// A text file from elsewhere comes in with its own letters: one without a
// byte-order mark that is not UTF-8 is read in the Windows code page, a
// marked one by its mark.
TEST_F(MemoTest, LoadedFilesKeepTheirLettersWhateverTheirCodePage)
{
    auto* m = Make<TrDBMemo>(10, 10, 300, 100);
    m->SetDataSource(&src, QStringLiteral("NOTES"));
    const struct {
        const char* Name;
        QByteArray Bytes;
        QString Text;
    } cases[] = {
        {"Windows-1252", QByteArray("Hinta 5 \x80, \x93hyv\xe4\x94"), QStringLiteral("Hinta 5 \u20ac, \u201chyv\u00e4\u201d")},
        {"UTF-8", QByteArray("Hinta 5 \xe2\x82\xac, hyv\xc3\xa4"), QStringLiteral("Hinta 5 \u20ac, hyv\u00e4")},
        {"UTF-16 with its mark", QByteArray("\xff\xfeH\0y\0v\0\xe4\0", 10), QStringLiteral("Hyv\u00e4")},
    };
    QTemporaryDir dir;
    runs.Next();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = dir.filePath(QStringLiteral("notes.txt"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.Bytes);
        out.close();
        ASSERT_TRUE(m->LoadFromFile(file));
        EXPECT_EQ(m->Text(), c.Text);
    }
    runs.Cancel();
}

// The notes memo's menu, opened with a right click: "Change font" shows the
// font dialog and the memo takes the chosen font; switched-off options are
// greyed, and "Find next" waits for a first search.
TEST_F(MemoTest, ChangeFontFromTheMenuTakesTheChosenFont)
{
    auto* m = Make<TrDBMemo>(10, 10, 300, 100);
    m->SetDataSource(&src, QStringLiteral("NOTES"));
    EXPECT_EQ(m->ScrollBars(), ssVertical);
    auto oldDialog = SetCommonDialogHook([](TCommonDialog* D, QString&) {
        auto* f = dynamic_cast<TFontDialog*>(D);
        if (f)
            f->Font.SetSize(17);
        return f != nullptr;
    });
    std::map<QString, bool> enabled;
    QString choose = QStringLiteral("Change font");
    auto oldPopup = TPopupMenu::PopupHook;
    TPopupMenu::PopupHook = [&](TPopupMenu* P) {
        for (int i = 0; i < P->Items()->Count(); ++i) {
            TMenuItem* it = P->Items()->Items(i);
            enabled[it->Caption()] = it->Enabled() && it->Visible();
            if (it->Caption() == choose)
                it->Click();
        }
    };
    QWidget* w = m->Widget();
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(20, 20), w->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(w, &e);
    TPopupMenu::PopupHook = oldPopup;
    SetCommonDialogHook(oldDialog);
    EXPECT_EQ(m->Font()->Size(), 17);
    EXPECT_TRUE(enabled[QStringLiteral("Change font")]);
    EXPECT_FALSE(enabled[QStringLiteral("Word wrap")]) << "greyed with the default options";
    EXPECT_TRUE(enabled.count(QStringLiteral("Word wrap")));
    EXPECT_FALSE(enabled[QStringLiteral("Find next")]);
}

}  // namespace

// A click on the null check box of a picker whose field cannot change now
// (no automatic edit): the field keeps its value, the box shows it checked
// again, and the picker takes the focus as after any click that leaves the
// box checked.
TEST_F(PickerTest, AClickLeavingTheNullBoxCheckedTakesTheFocusToThePicker)
{
    src.SetAutoEdit(false);
    auto* p = ShowNullBoxPickerFocusElsewhere();
    ASSERT_TRUE(p->IsChecked());
    QTest::mouseClick(p->CheckBox()->Widget(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(p->IsChecked()) << "the field still has its value";
    EXPECT_EQ(F("START_TIME")->AsDateTime(), EncodeTime(10, 15, 0, 0));
    EXPECT_TRUE(p->Focused());
    src.SetAutoEdit(true);
}

// Up and Down step the chosen part round within itself; the parts around it,
// the date of a time picker above all, stay as they were.
TEST_F(PickerTest, UpAndDownStepAPartRoundAndKeepTheOtherParts)
{
    struct Case {
        const char* Field;
        TDateTime Held;
        const char* Keys;  // '>' Right, '^' Up, 'v' Down
        TDateTime Stored;
    };
    const TDateTime day = EncodeDate(2026, 5, 14);
    const Case cases[] = {
        {"START_TIME", day + EncodeTime(23, 15, 0, 0), "^", day + EncodeTime(0, 15, 0, 0)},
        {"START_TIME", day + EncodeTime(0, 15, 0, 0), "v", day + EncodeTime(23, 15, 0, 0)},
        {"START_TIME", day + EncodeTime(10, 59, 30, 0), ">^", day + EncodeTime(10, 0, 30, 0)},
        {"START_TIME", day + EncodeTime(10, 15, 0, 0), ">>v", day + EncodeTime(10, 15, 59, 0)},
        {"EVENT_DATE", EncodeDate(2026, 5, 31), "^", EncodeDate(2026, 5, 1)},
        {"EVENT_DATE", EncodeDate(2026, 12, 14), ">^", EncodeDate(2026, 1, 14)},
        {"EVENT_DATE", EncodeDate(2026, 1, 31), ">^", EncodeDate(2026, 2, 28)},
    };
    const std::map<char, Qt::Key> keys = {{'>', Qt::Key_Right}, {'^', Qt::Key_Up}, {'v', Qt::Key_Down}};
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " " + c.Keys);
        const QString field = QString::fromLatin1(c.Field);
        runs.Edit();
        F(c.Field)->SetAsDateTime(c.Held);
        runs.Post();
        auto* p = MakePicker(field, QStringLiteral("00:00:00"));
        if (p->Kind() == dtkDate)
            p->SetFormat(QStringLiteral("d.m.yyyy"));
        auto* after = Make<TEdit>(100, 160, 120, 23);
        p->Widget()->show();
        after->Widget()->show();
        after->SetFocus();
        QApplication::processEvents();
        realinput::Key(after, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(p->Focused());
        for (const char* k = c.Keys; *k; ++k)
            realinput::Key(p, keys.at(*k));
        realinput::Key(p, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(F(c.Field)->AsDateTime(), c.Stored) << p->Text().toStdString();
        if (runs.State() != dsBrowse)
            runs.Post();
        delete after;
        delete p;
    }
}

// A press into a picker without the focus, let go a moment later as a hand
// does, chooses the part under it, and digits then fill that part.
TEST_F(PickerTest, APressIntoAnUnfocusedPickerChoosesThePartUnderIt)
{
    auto* p = ShowNullBoxPickerFocusElsewhere();
    auto* line = static_cast<QLineEdit*>(p->Widget());
    ASSERT_EQ(p->Text(), "10:15:00");
    int x = 0;
    while (x < line->width() && line->cursorPositionAt(QPoint(x, line->height() / 2)) < 7)
        ++x;
    const QPoint at(x, line->height() / 2);
    QTest::mousePress(line, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_TRUE(p->Focused());
    QTest::mouseRelease(line, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    EXPECT_EQ(p->SelStart(), 6);
    EXPECT_EQ(p->SelLength(), 2);
    realinput::Type(p, QStringLiteral("45"));
    EXPECT_EQ(p->Text(), "10:15:45");
}
