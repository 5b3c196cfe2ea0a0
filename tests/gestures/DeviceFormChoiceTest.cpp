// The device window "Laitteet" at a desk processing an event, its reader and
// receipt printer on two serial ports: a choice in each of its lists, made by
// keys alone or by a click on the entry of the dropped-down list, is written
// to "vrkEvent.ini" as it is made, and the file, the desk's settings and the
// window's lists tell the same; the printer never stays on the reader's port.

#include "tests/gestures/GestureDesk.h"
#include "tests/gestures/Gestures.h"

#include "app/vrkMainForm.h"
#include "core/vrkCommon.h"
#include "devices/vrkDeviceList.h"
#include "devices/vrkEmitReader.h"
#include "platform/ui/StdCtrls.h"
#include "resources/FinishDeskTexts.h"
#include "tests/support/PtyPair.h"
#include "tests/support/RealInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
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
    Key(Form, Entry > List->ItemIndex() ? Qt::Key_Down : Qt::Key_Up);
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

class DeviceFormChoice : public ::testing::TestWithParam<TDeviceChoice> {};

TEST_P(DeviceFormChoice, IsStoredAsTheWindowShowsIt)
{
    GestureDesk desk;
    PtyPair printerPort;
    desk.StartReader();
    // The printer chosen on its own port, as "Laitteet" left the file.
    formMain->n_chip_printer_com = printerPort.NearPath();
    formMain->n_chip_printer_type = 1;
    WriteString_Ini(DeviceIni(), QStringLiteral("CHIP_READER"), QStringLiteral("COM"), formMain->n_chip_reader_com);
    WriteString_Ini(DeviceIni(), QStringLiteral("CHIP_PRINTER"), QStringLiteral("COM"), formMain->n_chip_printer_com);
    WriteInteger_Ini(DeviceIni(), QStringLiteral("CHIP_PRINTER"), QStringLiteral("TYPE"), 1);
    formEmitReader->cbbTulostin->SetItemIndex(1);
    refreshDevices();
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

}  // namespace
