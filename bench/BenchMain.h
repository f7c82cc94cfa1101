// The main of a benchmark program that needs a widget application and nothing set up before
// its timings: runs the registered benchmarks offscreen, with settings kept in a temporary
// folder so that no run touches the user's own. And the options every benchmark program takes
// the same way: named ("--songs=N"), taken out of the arguments before Google Benchmark reads
// the rest, which refuses any argument it does not know.
#pragma once

#include "core/ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

namespace bench {

// Says what was wrong with the arguments and ends the program before anything is set up.
[[noreturn]] inline void refuseArguments(const char *program, const QByteArray &why) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QFileInfo(QString::fromLocal8Bit(program)).fileName()),
                 why.constData());
    std::exit(2);
}

// The value of the option "--name=value", taken out of argv (argc shrinks); nothing when it is
// not given. The option without its "=" and value, or given twice, is refused.
inline std::optional<QByteArray> takeOption(int &argc, char **argv, const char *name) {
    const QByteArray flag = QByteArray("--") + name;
    std::optional<QByteArray> value;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg != flag && !arg.startsWith(flag + '=')) {
            argv[kept++] = argv[i];
            continue;
        }
        if (arg == flag)
            refuseArguments(argv[0], flag + " needs a value: " + flag + "=...");
        if (value)
            refuseArguments(argv[0], flag + " is given twice");
        value = arg.mid(flag.size() + 1);
    }
    argc = kept;
    argv[argc] = nullptr;
    return value;
}

// How many songs a program's catalogue holds without --songs, and the fewest its timings need
// to do the work they are named after.
struct CatalogueSize {
    int usual;
    int least;
};

// How many songs the program's catalogue holds: N given as --songs=N, or the usual size. A value
// that is not a whole number, or is below the least, is refused rather than replaced.
inline int takeSongsOption(int &argc, char **argv, CatalogueSize size) {
    const std::optional<QByteArray> given = takeOption(argc, argv, "songs");
    if (!given)
        return size.usual;
    bool ok = false;
    const int songs = given->toInt(&ok);
    if (!ok || songs < size.least)
        refuseArguments(argv[0], "--songs=" + *given + ": the catalogue needs a whole number of songs, at least " +
                                     QByteArray::number(size.least) +
                                     " (without the option: " + QByteArray::number(size.usual) + ")");
    return songs;
}

// Google Benchmark's reading of the arguments; false (after saying so) when any is left that it
// does not know: the program then ends before its timings.
[[nodiscard]] inline bool initializeBenchmarks(int &argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

// Before the application is made: the offscreen platform, and settings in `config` instead of
// the user's own.
inline void prepareOffscreen(const QTemporaryDir &config) {
    core::keepFreedMemory(); // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
}

// After the application is made: the names its settings are kept under.
inline void nameBenchApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Orvalis"));
    QCoreApplication::setApplicationName(QStringLiteral("OrvalisBench"));
}

// `beforeQuit` releases what the benchmarks kept (windows, catalogues) while the application
// still stands.
inline int runOffscreenBenchmarks(int argc, char **argv, const std::function<void()> &beforeQuit = {}) {
    QTemporaryDir config;
    prepareOffscreen(config);
    QApplication app(argc, argv);
    nameBenchApplication();
    if (!initializeBenchmarks(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeQuit)
        beforeQuit();
    return 0;
}

} // namespace bench
