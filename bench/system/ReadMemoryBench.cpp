// Memory a desk keeps per card read: the real program at the finish beside
// the result board over an event of 2,000 checked-in runners, cards from the
// reader simulator. The resident size is taken after a first batch of reads
// (caches and pools filled) and again after the measured reads; the growth
// per read is the figure, beside the file's growth per read (the engine's
// page cache takes the new pages in until its bound, 2,048 pages by
// default). SORVEX_MEMORY_READS sets the measured reads (default 300),
// SORVEX_MEMORY_PAGE_BUFFERS the file's page cache size.
//
//   build/bench/bin/read_memory_bench

#include "bench/system/DayDesk.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cstdio>

namespace {

constexpr int kWarmReads = 40;

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int reads = qEnvironmentVariableIsSet("SORVEX_MEMORY_READS") ? qEnvironmentVariableIntValue("SORVEX_MEMORY_READS") : 300;
    TDayDesk day;
    const QString database = day.Desk.Db.Path();
    // SORVEX_MEMORY_PAGE_BUFFERS: the file's own page cache size, small
    // enough to be full before the measured reads, so that what grows is
    // the program's own.
    const auto pageBuffers = [&database] {
        if (const QString buffers = qEnvironmentVariable("SORVEX_MEMORY_PAGE_BUFFERS"); !buffers.isEmpty())
            QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-buffers"), buffers, QStringLiteral("-user"),
                                                       QStringLiteral("SYSDBA"), database});
    };
    if (!day.Start(false, pageBuffers))
        return 1;
    long before = 0;
    qint64 fileBefore = 0;
    for (int i = 0; i < kWarmReads + reads; ++i) {
        if (i == kWarmReads) {
            before = ResidentKb(day.Desk.Pid());
            fileBefore = QFileInfo(database).size();
        }
        // The curve: the engine's page cache takes in the pages the file
        // grows by, up to its bound, so the file size goes beside the
        // resident size.
        if (i > kWarmReads && (i - kWarmReads) % 100 == 0)
            std::printf("%5d reads: resident %ld KB, file %lld KB\n", i, ResidentKb(day.Desk.Pid()),
                        QFileInfo(database).size() / 1024);
        day.Read(kDayFirstCard + i);
    }
    QThread::msleep(2000);
    const long after = ResidentKb(day.Desk.Pid());
    int stored = 0;
    if (!day.End(stored))
        return 1;
    const qint64 fileAfter = QFileInfo(database).size();
    std::printf("resident %ld KB after %d reads, %ld KB after %d more (%d of %d stored): %.1f KB per read; "
                "the file grew %.1f KB per read\n",
                before, kWarmReads, after, reads, stored, kWarmReads + reads, double(after - before) / reads,
                double(fileAfter - fileBefore) / 1024 / reads);
    return 0;
}
