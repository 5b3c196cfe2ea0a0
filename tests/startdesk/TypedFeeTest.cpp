// A fee with cents typed by the operator is stored to the cent: in the new
// class dialog and in the course editor, with fees large enough that a
// seven-digit number would change their last decimals; and a course saved
// for another field keeps the fee it had exactly.

#include "StartDeskFixture.h"

#include "components/dbcontrols/TrDBEdit.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcNumericEdit.h"
#include "platform/ui/StdCtrls.h"
#include "results/vrkCourse.h"
#include "results/vrkNewClass.h"
#include "tests/support/RealInput.h"

namespace {

using namespace realinput;

// Typed with the comma, stored with the database's point and four decimals.
const struct {
    const char* Typed;
    const char* Stored;
} Fees[] = {{"2345,67", "2345.6700"}, {"8765,43", "8765.4300"}};

class TypedFee : public StartDesk {
protected:
    void SetUp() override
    {
        StartDesk::SetUp();
        formMain->SetBounds(100, 50, 1201, 801);
    }
    // The fee as the database holds it, in its own notation.
    std::string StoredFee(const QString& Where)
    {
        return V(QStringLiteral("select cast(fee as varchar(30)) from vrk_class where ") + Where).toString().toStdString();
    }
    // The operator replaces the text of a field with Text.
    static void Retype(TControl* Window, TControl* Field, const QString& Text)
    {
        ClickMiddle(Field);
        Key(Window, Qt::Key_A, Qt::ControlModifier);
        Type(Window, Text);
    }
};

TEST_F(TypedFee, ANewClassStoresTheFeeAsTyped)
{
    f.Module->getProcessedEventData(100);
    int n = 0;
    for (const auto& fee : Fees) {
        SCOPED_TRACE(fee.Typed);
        const QString name = QStringLiteral("Maksu%1").arg(++n);
        TformNewClass w(nullptr);
        w.Opening();
        Boxes.clear();
        const int result = ShowModalWith(w, [&] {
            QCoreApplication::processEvents();
            Type(&w, name);  // the name has the focus
            Retype(&w, w.edtLength, QStringLiteral("3,2"));
            Retype(&w, w.edtControlsString, QStringLiteral("31,32,33"));
            Retype(&w, w.edtFee, QString::fromLatin1(fee.Typed));
            ClickMiddle(w.btnOK);
        });
        ASSERT_EQ(result, mrOk) << Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(StoredFee(QStringLiteral("class_name = '%1'").arg(name)), std::string(fee.Stored));
    }
}

TEST_F(TypedFee, TheCourseEditorStoresTheFeeAsTypedAndKeepsItWhenAnotherFieldChanges)
{
    for (const auto& fee : Fees) {
        SCOPED_TRACE(fee.Typed);
        TformCourse w(nullptr);
        w.Run().iClassId = 301;
        w.Opening();
        Boxes.clear();
        const int result = ShowModalWith(w, [&] {
            Key(&w, Qt::Key_F9);
            Retype(&w, w.edtFEE, QString::fromLatin1(fee.Typed));
            ClickMiddle(w.btnOK);
        });
        ASSERT_EQ(result, mrOk) << Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(StoredFee(QStringLiteral("class_id = 301")), std::string(fee.Stored));
    }

    // a fee stored exactly (as a download stores it); only the name is
    // changed in the editor
    f.Exec(QStringLiteral("update vrk_class set fee = 2345.67 where class_id = 301;"));
    TformCourse w(nullptr);
    w.Run().iClassId = 301;
    w.Opening();
    Boxes.clear();
    const int result = ShowModalWith(w, [&] {
        Key(&w, Qt::Key_F9);
        ClickMiddle(w.edtCLASS_NAME);
        Key(&w, Qt::Key_End);
        Type(&w, QStringLiteral("X"));
        ClickMiddle(w.btnOK);
    });
    ASSERT_EQ(result, mrOk) << Boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(V(QStringLiteral("select class_name from vrk_class where class_id = 301")).toString(), QStringLiteral("H21X"));
    EXPECT_EQ(StoredFee(QStringLiteral("class_id = 301")), "2345.6700");
}

}  // namespace
