#include "qt/EditorApp.h"

#include "qt/QtMainWindow.h"
#include "qt/LocalPath.h"
#include "qt/Resources.h"
#include "window/EditorArguments.h"
#include "window/MainWindow.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace velmar::qt {

int RunEditor(int& argc, char** argv)
{
    // Answered before Qt starts, so that no window system is needed for
    // them (over ssh, in a package's check).
    using Request = window::EditorArguments::Request;
    const window::EditorArguments parsed = window::ParseEditorArguments(ArgumentsWithoutQtOptions(argc, argv));
    switch (parsed.request) {
    case Request::Help:
        std::fputs(window::EditorUsage().c_str(), stdout);
        return window::EditorExitStatus(parsed.request);
    case Request::Version:
        std::fputs("velmar-editor " VELMAR_VERSION "\n", stdout);
        return window::EditorExitStatus(parsed.request);
    case Request::Mistake:
        std::fputs(window::EditorMistakeText(parsed).c_str(), stderr);
        return window::EditorExitStatus(parsed.request);
    case Request::Open:
        break;
    }
    EditorApp app(argc, argv);
    return app.Run(parsed.file);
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

int EditorApp::Run(const std::optional<std::string>& argument)
{
    window::MainWindow logic(state_);
    QtMainWindow dialog(logic);
    dialog.logic().OnInit(dialog);
    // Once the window is up, so that a box it shows has its owner.
    QTimer::singleShot(0, &dialog, [&dialog, argument] { dialog.logic().OnStart(argument); });
    dialog.exec();
    return 0;
}

} // namespace velmar::qt
