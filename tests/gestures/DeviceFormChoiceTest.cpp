// The device window "Laitteet" at a desk processing an event, its reader and
// receipt printer on two serial ports: a choice in each of its lists, made by
// keys alone or by a click on the entry of the dropped-down list, is written
// to "vrkEvent.ini" as it is made, and the file, the desk's settings and the
// window's lists tell the same; the printer never stays on the reader's port.

#include "tests/gestures/GestureDesk.h"
#include "tests/gestures/Gestures.h"

#include "app/vrkMainForm.h"
#include "core/vrkCommon.h"
#include "core/vrkDoMessage.h"
#include "devices/vrkDeviceList.h"
#include "devices/vrkEmitReader.h"
#include "platform/ui/StdCtrls.h"
#include "resources/FinishDeskTexts.h"
#include "resources/ProgramTexts.h"
#include "tests/support/PtyPair.h"
#include "tests/support/RealInput.h"
#include "tests/support/ShownBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace realinput;

struct TDeviceChoice {
    const char* List;
    bool ByClick;
};

void PrintTo(const TDeviceChoice& C, std::ostream* Out) { *Out << C.List << (C.ByClick ? " by click" : " by keys"); }

QString DeviceIni() { return GetExePath() + QStringLiteral("vrkEvent.ini"); }

// The entry next to the chosen one (the one before at the end of the list).
int OtherEntry(TComboBox* List)
{
    const int at = List->ItemIndex();
    return at + 1 < List->Items().size() ? at + 1 : at - 1;
}

void ChooseByKeys(TCustomForm* Form, TComboBox* List, int Entry)
{
    List->SetFocus();
    gesture::Settle();
    Key(Form, Qt::Key_Down, Qt::AltModifier);
    gesture::Settle();
    for (int steps = Entry - List->ItemIndex(); steps != 0; steps += steps > 0 ? -1 : 1)
        Key(Form, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    Key(Form, Qt::Key_Return);
    gesture::Settle();
}

// A click on the list's arrow, then one on the entry in the list it drops.
void ChooseByClick(TComboBox* List, int Entry)
{
    Click(List, QPoint(List->Width() - 8, List->Height() / 2));
    gesture::Settle();
    auto* box = static_cast<QComboBox*>(List->Widget());
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(view->isVisible()) << "the list did not drop down";
    const QRect row = view->visualRect(view->model()->index(Entry, 0));
    // A hand comes to the entry after the list has dropped: the list lets
    // no release through within a double click's time of dropping.
    QTest::mouseMove(view->viewport(), row.center());
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    gesture::Settle();
}

// The reader started on its port, and the printer chosen on its own port, as
// "Laitteet" left the file.
void ReaderAndPrinterOnTwoPorts(GestureDesk& Desk, PtyPair& PrinterPort)
{
    Desk.StartReader();
    formMain->n_chip_printer_com = PrinterPort.NearPath();
    formMain->n_chip_printer_type = 1;
    WriteString_Ini(DeviceIni(), QStringLiteral("CHIP_READER"), QStringLiteral("COM"), formMain->n_chip_reader_com);
    WriteString_Ini(DeviceIni(), QStringLiteral("CHIP_PRINTER"), QStringLiteral("COM"), formMain->n_chip_printer_com);
    WriteInteger_Ini(DeviceIni(), QStringLiteral("CHIP_PRINTER"), QStringLiteral("TYPE"), 1);
    formEmitReader->cbbTulostin->SetItemIndex(1);
    refreshDevices();
}

class DeviceFormChoice : public ::testing::TestWithParam<TDeviceChoice> {};

TEST_P(DeviceFormChoice, IsStoredAsTheWindowShowsIt)
{
    GestureDesk desk;
    PtyPair printerPort;
    ReaderAndPrinterOnTwoPorts(desk, printerPort);
    ASSERT_TRUE(formEmitReader->EmitDeviceStarted());
    formEmitReader->Show();
    gesture::BackTo(formEmitReader);

    auto* list = dynamic_cast<TComboBox*>(formEmitReader->FindComponent(QString::fromLatin1(GetParam().List)));
    ASSERT_TRUE(list);
    ASSERT_GE(list->Items().size(), 2) << "nothing else to choose";
    const int before = list->ItemIndex();
    const int entry = OtherEntry(list);
    const QString chosen = list->Items().value(entry);
    if (GetParam().ByClick)
        ASSERT_NO_FATAL_FAILURE(ChooseByClick(list, entry));
    else
        ChooseByKeys(formEmitReader, list, entry);

    EXPECT_TRUE(formEmitReader->Visible());
    EXPECT_FALSE(list->DroppedDown());
    TComboBox* readerPorts = formEmitReader->cbbLukulaiteCom;
    TComboBox* printerPorts = formEmitReader->cbbTulostinCom;
    TComboBox* printerTypes = formEmitReader->cbbTulostin;
    // The choice stands, except a printer on the reader's port: refused in a
    // box and no printer port left.
    if (list == printerPorts && chosen == readerPorts->Text()) {
        EXPECT_TRUE(desk.Boxes.contains(fdtxt::PrinterPortTaken)) << desk.Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(printerPorts->ItemIndex(), -1);
    } else {
        EXPECT_NE(list->ItemIndex(), before);
        EXPECT_EQ(list->Items().value(list->ItemIndex()), chosen);
    }
    // The file, the settings and the lists agree.
    const QString ini = DeviceIni();
    EXPECT_EQ(ReadString_Ini(ini, QStringLiteral("CHIP_READER"), QStringLiteral("COM"), QStringLiteral("?")), readerPorts->Text());
    EXPECT_EQ(formMain->n_chip_reader_com, readerPorts->Text());
    EXPECT_EQ(ReadString_Ini(ini, QStringLiteral("CHIP_PRINTER"), QStringLiteral("COM"), QStringLiteral("?")), printerPorts->Text());
    EXPECT_EQ(formMain->n_chip_printer_com, printerPorts->Text());
    EXPECT_EQ(ReadInteger_Ini(ini, QStringLiteral("CHIP_PRINTER"), QStringLiteral("TYPE"), -1), printerTypes->ItemIndex());
    EXPECT_EQ(formMain->n_chip_printer_type, printerTypes->ItemIndex());
    EXPECT_TRUE(printerPorts->Text().isEmpty() || printerPorts->Text() != readerPorts->Text());
    formEmitReader->Close();
}

INSTANTIATE_TEST_SUITE_P(Lists, DeviceFormChoice,
                         ::testing::Values(TDeviceChoice{"cbbLukulaiteCom", false}, TDeviceChoice{"cbbLukulaiteCom", true},
                                           TDeviceChoice{"cbbTulostin", false}, TDeviceChoice{"cbbTulostin", true},
                                           TDeviceChoice{"cbbTulostinCom", false}, TDeviceChoice{"cbbTulostinCom", true}),
                         [](const ::testing::TestParamInfo<TDeviceChoice>& I) {
                             return std::string(I.param.List) + (I.param.ByClick ? "ByClick" : "ByKeys");
                         });

// The device file made read-only by the operator: a choice in the printer's
// lists, made by keys, is told in a box on the screen (answered by Enter) and
// in the day log; the choice holds for this run (the window, the desk's
// settings and the receipt printer use it), and the file keeps its bytes.
TEST(DeviceFormChoiceUnwritable, IsToldInABoxAndHoldsForThisRun)
{
    GestureDesk desk;
    PtyPair printerPort;
    ReaderAndPrinterOnTwoPorts(desk, printerPort);
    ASSERT_TRUE(formEmitReader->EmitDeviceStarted());
    QFile file(DeviceIni());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    file.close();
    const QFileDevice::Permissions writable = file.permissions();
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    QStringList boxes;
    const TMessageBoxHook deskHook = SetMessageBoxHook([&](const TMessageBoxRequest& R) {
        boxes << R.Text;
        return shownbox::AnswerByKey(R);
    });
    formEmitReader->Show();
    gesture::BackTo(formEmitReader);
    TComboBox* readerPorts = formEmitReader->cbbLukulaiteCom;
    for (TComboBox* list : {formEmitReader->cbbTulostin, formEmitReader->cbbTulostinCom}) {
        SCOPED_TRACE(list->Name().toStdString());
        // another entry, never the reader's port (that one is refused for
        // its own reason)
        int entry = -1;
        for (int i = 0; i < list->Items().size() && entry < 0; ++i)
            if (i != list->ItemIndex() && (list != formEmitReader->cbbTulostinCom || list->Items()[i] != readerPorts->Text()))
                entry = i;
        if (entry < 0) {
            ADD_FAILURE() << "nothing else to choose";
            break;
        }
        const QString chosen = list->Items()[entry];
        boxes.clear();
        ChooseByKeys(formEmitReader, list, entry);
        EXPECT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(!boxes.isEmpty() && boxes[0].startsWith(txt::IniWriteFailed)) << boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(formEmitReader->Visible());
        EXPECT_FALSE(list->DroppedDown());
        EXPECT_EQ(list->Text(), chosen);
    }
    SetMessageBoxHook(deskHook);
    // The choices hold for this run.
    EXPECT_EQ(formMain->n_chip_printer_type, formEmitReader->cbbTulostin->ItemIndex());
    EXPECT_EQ(formMain->n_chip_printer_com, formEmitReader->cbbTulostinCom->Text());
    EXPECT_NE(formMain->n_chip_printer_com, printerPort.NearPath());
    EXPECT_TRUE(formEmitReader->EmitDeviceStarted());
    // The file keeps what it held, and the day log tells both refusals.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kept);
    file.close();
    QFile log(DayLogFileName(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(txt::IniWriteFailed), 2);
    file.setPermissions(writable);
    formEmitReader->Close();
}

}  // namespace
