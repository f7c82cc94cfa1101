// What a benchmark that writes or reads many files ran on, said beside its figures: the file
// system of each of its folders and what one sync costs there. A copy or an import timed on a
// RAM disk, on a quiet SSD or beside several builds gives figures that mean little without it.
// Google Benchmark prints each note with its context (after the machine's load) and keeps it in
// its JSON output.
#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QStorageInfo>
#include <QString>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

// What one fsync of a small file just written in `folder` costs, in milliseconds: the median
// of five, each on a new file of 4 KB; -1 when no file can be written there.
inline double fsyncMs(const QString &folder) {
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/.orvalis-sync-probe"));
    const QByteArray block(4096, 'x');
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        const bool written = ::write(fd, block.constData(), size_t(block.size())) == block.size();
        QElapsedTimer t;
        t.start();
        const bool synced = written && ::fsync(fd) == 0;
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        ::close(fd);
        ::unlink(path.constData());
        if (!synced)
            return -1;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The file system `folder` lies on and the cost of one sync there, as one line: "ext4 on
// /dev/sda2 (mounted on /), one fsync of a new 4 KB file: 1.84 ms (median of 5)".
inline std::string diskText(const QString &folder) {
    const QStorageInfo disk(folder);
    const double ms = fsyncMs(folder);
    const QString sync = ms < 0
                             ? QStringLiteral("no file can be synced there")
                             : QStringLiteral("one fsync of a new 4 KB file: %1 ms (median of 5)").arg(ms, 0, 'f', 2);
    return QStringLiteral("%1 on %2 (mounted on %3), %4")
        .arg(QString::fromUtf8(disk.fileSystemType()), QString::fromUtf8(disk.device()), disk.rootPath(), sync)
        .toStdString();
}

// Adds to the benchmarks' context, as "disk <what>", the file system of `folder` and the cost of
// one sync there; measured now, before the timings.
inline void noteDisk(const std::string &what, const QString &folder) {
    benchmark::AddCustomContext("disk " + what, folder.toStdString() + ": " + diskText(folder));
}

} // namespace bench
