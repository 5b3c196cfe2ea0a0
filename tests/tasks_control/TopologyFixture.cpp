/*
 * Builds a temporary tree shaped like sysfs under the fixture's directory. It holds an online list
 * of six processors, paired as thread siblings, and, unless NoNodes is chosen, two node
 * directories with cpulist and distance files. Write creates each parent directory before opening
 * the file, and writes nothing if the open fails.
 */
#include "TopologyFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TopologyFixture::TopologyFixture(TNodes nodes)
{
    Write(QStringLiteral("cpu/online"), QStringLiteral("0-5\n"));
    const char* siblings[] = {"0-1", "0-1", "2-3", "2-3", "4-5", "4-5"};
    for (int i = 0; i < 6; ++i)
        Write(QStringLiteral("cpu/cpu%1/topology/thread_siblings_list").arg(i), QString::fromLatin1(siblings[i]));
    if (nodes == NoNodes)
        return;
    // A distance row has one entry per node present, in node order.
    const QString second = nodes == NodesWithAGap ? QStringLiteral("node2") : QStringLiteral("node1");
    // The contiguous layout uses distance 21 and the gapped one 20, and the environment tests
    // expect exactly these values.
    const QString far = nodes == NodesWithAGap ? QStringLiteral("20") : QStringLiteral("21");
    // The second node is written before node0, and the environment test checks that nodes still
    // come out sorted by number.
    Write(QStringLiteral("node/%1/cpulist").arg(second), QStringLiteral("4-5\n"));
    Write(QStringLiteral("node/%1/distance").arg(second), far + QStringLiteral(" 10\n"));
    Write(QStringLiteral("node/node0/cpulist"), QStringLiteral("0-3\n"));
    Write(QStringLiteral("node/node0/distance"), QStringLiteral("10 ") + far + QStringLiteral("\n"));
}

void TopologyFixture::Write(const QString& relPath, const QString& text)
{
    const QString path = FDir.filePath(relPath);
    // mkpath creates every missing level, such as cpu/cpu3/topology, so Write works for any depth
    // of path.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toLatin1());
}
