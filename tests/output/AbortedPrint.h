#pragma once
// A report engine whose progress handler answers "abort" to the event after
// the document is written, for the RTF and the office report tests alike.
#include "components/base/ParioCompGlobalCfg.h"
#include "platform/print/Printers.h"
#include "platform/rtl/Exception.h"

#include <QFile>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

class TComponent;
class TDataSet;

// Report runs over Data with "Print" on a printer that is there; the abort
// answered to the event after the document (record -1) stops that print
// with "Action aborted.", and the document written is kept.
template <class TReport>
void ExpectAbortAfterTheDocumentStopsThePrint(TReport& Report, TDataSet* Data)
{
    SetPrintersForTesting(QStringList{QStringLiteral("Toimisto")}, QStringLiteral("Toimisto"));
    Report.ActionAfter = aaPrint;
    Report.PrinterName = QStringLiteral("Toimisto");
    QList<int> seen;
    Report.OnReportProcess = [&](TComponent*, int RecNbr, bool& Abort) {
        seen << RecNbr;
        Abort = RecNbr == -1;
    };
    QString message = QStringLiteral("(no error)");
    try {
        Report.Execute({Data});
    } catch (const Exception& e) {
        message = e.Message();
    }
    SetPrintersForTesting(std::nullopt);
    Report.OnReportProcess = nullptr;
    EXPECT_TRUE(message.contains(QStringLiteral("Action aborted."))) << message.toStdString();
    EXPECT_TRUE(seen.contains(-1));
    EXPECT_TRUE(QFile::exists(Report.OutputFile));
}
