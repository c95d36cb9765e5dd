// How long the Qt window takes to show what the game wrote: from the end of
// the stand-in game's write of the save (the process gone) to the general's
// new value shown in the window, the settling included. Each run the game
// writes another value in place, as it saves; the figure is the median of
// the runs. It prints the figures and never fails for being slow.
//   follow_bench --game PATH_OF_stand_in_game [--runs N]

#include "BenchFiles.h"
#include "qt/EditorApp.h"
#include "qt/QtMainWindow.h"
#include "save/DemoSave.h"
#include "save/SaveLayout.h"
#include "window/EditorState.h"
#include "window/MainWindow.h"
#include "window/MainWindowId.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using velmar::bench::Median;
using velmar::bench::Write;
namespace General = velmar::SaveLayout::General;

int main(int argc, char* argv[])
{
    int runs = 15;
    QString game;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--game") == 0)
            game = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (game.isEmpty()) {
        std::fprintf(stderr, "follow_bench: --game PATH names the stand-in game\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_STATE_HOME", (home.path() + "/state").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    QApplication app(argc, argv);
    velmar::qt::DrawWithOneHelperThread();

    std::vector<std::uint8_t> bytes = velmar::BuildDemoSave(255);
    const std::string path = (home.path() + "/game.sav").toStdString();
    const std::string next = (home.path() + "/next.bin").toStdString();
    Write(path, bytes);

    velmar::window::EditorState state;
    velmar::window::MainWindow logic(state);
    velmar::qt::QtMainWindow window(logic);
    logic.OnInit(window);
    window.show();
    logic.OnStart(path);
    constexpr int slot = 2;
    window.Select(velmar::MainWindowId::generalList, slot);
    logic.OnChoose(velmar::MainWindowId::generalList);
    QApplication::processEvents();

    std::vector<double> shown;
    int missed = 0;
    for (int run = 0; run <= runs; ++run) {
        const int value = 100 + run;
        const auto at = static_cast<std::size_t>(General::Record(slot) + General::force);
        bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
        Write(next, bytes);
        QProcess play;
        play.start(game, {QStringLiteral("in-place"), QString::fromStdString(path), QString::fromStdString(next)});
        play.waitForFinished(10000);
        QElapsedTimer since;
        since.start();
        const QString wanted = QString::number(value);
        while (window.Text(velmar::MainWindowId::force) != wanted.toStdString() && since.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const double ms = static_cast<double>(since.nsecsElapsed()) / 1e6;
        if (window.Text(velmar::MainWindowId::force) != wanted.toStdString())
            ++missed;
        else if (run > 0) // the first fills caches the others find
            shown.push_back(ms);
    }
    std::printf("the game's write in place to the window showing it, settling (%d ms) included, %d runs\n",
                velmar::window::MainWindow::settleMilliseconds, runs);
    if (!shown.empty())
        std::printf("  median %.1f ms, slowest %.1f ms (target: median at most 500 ms)\n", Median(shown),
                    *std::max_element(shown.begin(), shown.end()));
    if (missed > 0)
        std::printf("  not shown within 5 s: %d runs\n", missed);
    return 0;
}
