// The player's keys played on the Linux window: the editor opens the save
// named on the command line, each key goes to whatever holds the keyboard
// focus (an open list, a box), as Qt delivers a keyboard's, and the file is
// left as the window wrote it. Exits 0 once every key is played, else names
// the step it waited at.
#include "support/PlayerKeys.h"

#include "Controls.h"
#include "window/MainWindowId.h"
#include "qt/EditorApp.h"
#include "qt/QtMainWindow.h"
#include "window/MainWindow.h"
#include "window/EditorState.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <span>

namespace {

using velmar::test::PlayerKey;
using velmar::test::PlayerStep;

Qt::Key QtKey(PlayerKey key)
{
    switch (key) {
    case PlayerKey::Tab:
        return Qt::Key_Tab;
    case PlayerKey::BackTab:
        return Qt::Key_Backtab;
    case PlayerKey::Space:
        return Qt::Key_Space;
    case PlayerKey::Enter:
        return Qt::Key_Return;
    case PlayerKey::Down:
        return Qt::Key_Down;
    case PlayerKey::Home:
        return Qt::Key_Home;
    case PlayerKey::F4:
        return Qt::Key_F4;
    }
    return Qt::Key_unknown;
}

// Plays the steps one by one, each from a timer of its own, so that a key
// that opens a box (whose loop runs inside the key's handling) does not
// hold back the next.
class Player {
public:
    Player(QWidget& window, std::span<const PlayerStep> steps)
        : window_(window)
        , steps_(steps)
    {
        clock_.start();
    }

    bool done() const { return next_ == steps_.size(); }
    std::size_t stoppedAt() const { return next_; }

    void play(const std::function<void()>& finished)
    {
        if (done()) {
            finished();
            return;
        }
        if (clock_.elapsed() > 30000) {
            std::fprintf(stderr, "player_keys_qt: stopped at step %zu\n", next_ + 1);
            finished();
            return;
        }
        const PlayerStep& step = steps_[next_];
        if (!ready(step)) {
            QTimer::singleShot(20, [this, finished] { play(finished); });
            return;
        }
        ++next_;
        QTimer::singleShot(20, [this, finished] { play(finished); });
        if (step.kind == PlayerStep::Kind::Press) {
            const Qt::KeyboardModifiers held = step.key == PlayerKey::BackTab ? Qt::ShiftModifier : Qt::NoModifier;
            for (int i = 0; i < step.times; ++i)
                QTest::keyClick(keyboardTarget(), QtKey(step.key), held);
        } else if (step.kind == PlayerStep::Kind::Type) {
            for (QChar c : QString::fromUtf8(step.text.data(), static_cast<qsizetype>(step.text.size())))
                QTest::sendKeyEvent(QTest::Click, keyboardTarget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

private:
    // Where a keyboard's key would go: the open list, else the control
    // that has (or, in a window the headless platform never activates,
    // would have) the focus in the window in front.
    QWidget* keyboardTarget() const
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        QWidget* front = QApplication::activeModalWidget();
        if (!front)
            front = &window_;
        return front->focusWidget() ? front->focusWidget() : front;
    }

    bool ready(const PlayerStep& step) const
    {
        const QWidget* modal = QApplication::activeModalWidget();
        switch (step.kind) {
        case PlayerStep::Kind::BoxUp:
            return modal && modal != &window_ && modal->isVisible();
        case PlayerStep::Kind::BoxGone:
            return modal == &window_;
        default:
            return true;
        }
    }

    QWidget& window_;
    std::span<const PlayerStep> steps_;
    std::size_t next_ = 0;
    QElapsedTimer clock_;
};

} // namespace

int main(int argc, char* argv[])
{
    using namespace velmar;
    qt::EditorApp app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: player_keys_qt SAVE\n", stderr);
        return 2;
    }
    window::EditorState state;
    window::MainWindow logic(state);
    qt::QtMainWindow dialog(logic);
    logic.OnInit(dialog);
    Player player(dialog, test::playerSteps);
    QTimer::singleShot(0, &dialog, [&] {
        logic.OnStart(std::string(argv[1]));
        // Where the platform makes windows active; the keys go to the
        // window's focus whether or not it does.
        dialog.activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(&dialog));
        auto* list = test::ControlOf<QComboBox>(dialog, MainWindowId::generalList);
        if (list->count() == 0) {
            std::fputs("player_keys_qt: the save did not open\n", stderr);
            dialog.done(0);
            return;
        }
        list->setFocus();
        player.play([&dialog] { dialog.done(0); });
    });
    dialog.exec();
    return player.done() ? 0 : 1;
}
