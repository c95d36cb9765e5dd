// How long the roster takes to open on a full roster of 255 generals,
// against the main window's load of the same save, on the Qt window: the
// load into the window already shown, and the window built, loaded and
// shown, as the roster is built, filled and shown. Each figure is the
// median of several runs, the first run left out, and includes drawing.
// Then the name filter typed into the roster, one character after another
// ("z", "zh", "zha", "zhao", then back and by characters): each keystroke's
// narrowing of the table until drawn (aim: at most 16 ms, one frame).
// It prints the figures and never fails for being slow.
//   roster_bench [--runs N]

#include "BenchFiles.h"
#include "qt/EditorApp.h"
#include "qt/QtMainWindow.h"
#include "save/DemoSave.h"
#include "window/RosterDialog.h"
#include "window/RosterDialogId.h"
#include "window/MainWindow.h"
#include "window/DialogTemplate.h"
#include "window/EditorState.h"

#include <QApplication>
#include <QElapsedTimer>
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

namespace {

// Runs what until the windows have drawn what it did; milliseconds.
template <class What>
double Timed(What what)
{
    QElapsedTimer timer;
    timer.start();
    what();
    QApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    int runs = 15;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Whatever the editor keeps goes to a folder of the run's own.
    QTemporaryDir home;
    qputenv("XDG_STATE_HOME", (home.path() + "/state").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    QApplication app(argc, argv);
    velmar::qt::DrawWithOneHelperThread(); // as the editor does

    // Two copies: a window holds the save it loads, so the window opened
    // anew on each run loads a file of its own.
    const std::vector<std::uint8_t> bytes = velmar::BuildDemoSave(255);
    const std::string path = (home.path() + "/full.sav").toStdString();
    const std::string copy = (home.path() + "/copy.sav").toStdString();
    Write(path, bytes);
    Write(copy, bytes);

    velmar::window::EditorState state;
    velmar::window::MainWindow logic(state);
    velmar::qt::QtMainWindow window(logic);
    logic.OnInit(window);
    window.show();
    QApplication::processEvents();

    std::vector<double> loads, opens, rosters;
    for (int run = 0; run <= runs; ++run) {
        const double load = Timed([&] { logic.OnDrop(path); });
        const double open = Timed([&] {
            velmar::window::EditorState otherState;
            velmar::window::MainWindow otherLogic(otherState);
            velmar::qt::QtMainWindow other(otherLogic);
            otherLogic.OnInit(other);
            otherLogic.OnDrop(copy);
            other.show();
            QApplication::processEvents();
        });
        const double roster = Timed([&] {
            velmar::window::RosterDialog rosterLogic(state.save, [] { return true; });
            velmar::qt::QtWindow dialog(velmar::window::LoadDialogTemplate("roster-dialog"), rosterLogic, &window);
            rosterLogic.OnInit(dialog);
            dialog.show();
            QApplication::processEvents();
        });
        if (run == 0)
            continue; // the first of each fills caches the others find
        loads.push_back(load);
        opens.push_back(open);
        rosters.push_back(roster);
    }
    // The filter typed into one roster shown, as a player types: each text
    // is what the edit holds after one more keystroke.
    std::vector<double> keystrokes;
    {
        velmar::window::RosterDialog rosterLogic(state.save, [] { return true; });
        velmar::qt::QtWindow dialog(velmar::window::LoadDialogTemplate("roster-dialog"), rosterLogic, &window);
        rosterLogic.OnInit(dialog);
        dialog.show();
        QApplication::processEvents();
        const char* const typed[] = {"z", "zh", "zha", "zhao", "zha", "zh", "z", "", "赵", "", "s", "sm", "smy", ""};
        for (int run = 0; run <= runs; ++run) {
            for (const char* text : typed) {
                const double keystroke = Timed([&] {
                    dialog.SetText(velmar::RosterDialogId::nameFilter, text);
                    rosterLogic.OnEdit(velmar::RosterDialogId::nameFilter);
                });
                if (run > 0)
                    keystrokes.push_back(keystroke);
            }
        }
    }
    const double load = Median(loads), open = Median(opens), roster = Median(rosters);
    std::printf("medians of %d runs, a save of 255 generals, drawing included\n", runs);
    std::printf("  the main window loading it (the window shown before):  %7.2f ms\n", load);
    std::printf("  the main window built, loaded with it and shown:       %7.2f ms\n", open);
    std::printf("  the roster built, filled from it and shown:            %7.2f ms\n", roster);
    std::printf("  roster / main window opened on it: %.2f (aim: at most 1.20)\n", roster / open);
    std::printf("  roster / the load alone:           %.2f\n", roster / load);
    std::printf("  the name filter, one keystroke narrowing the table of 255 until drawn:\n");
    std::printf("    median %.2f ms, slowest %.2f ms (aim: at most 16 ms)\n", Median(keystrokes),
                *std::max_element(keystrokes.begin(), keystrokes.end()));
    return 0;
}
