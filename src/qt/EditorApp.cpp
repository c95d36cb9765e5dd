#include "qt/EditorApp.h"

#include "qt/QtMainWindow.h"
#include "qt/LocalPath.h"
#include "qt/Resources.h"
#include "window/MainWindow.h"

#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>

#include <string_view>

namespace velmar::qt {

namespace {

void DescribeCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Velmar存档修改器"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("a save file to open"),
                                 QStringLiteral("[file]"));
}

} // namespace

bool AsksForHelpOrVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            return false;
        if (argument == "-h" || argument == "--help" || argument == "-?" || argument == "--help-all" || argument == "-v"
            || argument == "--version")
            return true;
    }
    return false;
}

int PrintHelpOrVersion(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationVersion(QStringLiteral(VELMAR_VERSION));
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    parser.process(app); // prints the help or the version, and exits
    return 0;
}

void DrawWithOneHelperThread()
{
    // Qt's raster engine hands every fill of more than about a hundred
    // lines (a scroll bar's groove, a table's background) to the global
    // thread pool, a task for each band, and waits for them all. Fills in
    // windows this small take less than waking a thread for each band: a
    // fifth of the roster's first drawing went on those hand-offs on an
    // eight-core machine. Nothing else of the program uses the pool.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

EditorApp::EditorApp(int& argc, char** argv)
    : QApplication(argc, argv)
    , files_(FileArguments(argc, argv)) // what Qt left of them: its own options are gone
{
    RegisterResources();
    DrawWithOneHelperThread();
    setApplicationVersion(QStringLiteral(VELMAR_VERSION));
    // The name the program's settings would go under; it stores none.
    setOrganizationName(QStringLiteral("应用程序向导生成的本地应用程序"));
    // The window system is handed a small icon: decoding the 256-pixel one
    // and sending it to the X server cost the start-up more than the rest of
    // the icon's work.
    setWindowIcon(WindowIcon());
    // The windows speak Simplified Chinese, and so do Qt's own buttons and
    // dialogs where Qt's translations are installed.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
}

int EditorApp::Run()
{
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    parser.process(arguments());
    if (parser.positionalArguments().size() > 1 || files_.size() > 1)
        parser.showHelp(1);

    window::MainWindow logic(state_);
    QtMainWindow dialog(logic);
    logic.OnInit(dialog);
    // Once the window is up, so that a box it shows has its owner.
    std::optional<std::string> argument;
    if (!files_.empty())
        argument = files_.front();
    QTimer::singleShot(0, &dialog, [&logic, argument] { logic.OnStart(argument); });
    dialog.exec();
    return 0;
}

} // namespace velmar::qt
