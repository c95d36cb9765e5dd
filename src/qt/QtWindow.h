#pragma once

#include "window/DialogTemplate.h"
#include "window/Guard.h"
#include "window/Window.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class QSocketNotifier;

namespace velmar {
class SaveWatch;
}

namespace velmar::qt {

// A window built from its template and bound to its logic: it passes what
// the user does to the logic (a click, a choice in a list, an edit, the
// close box) and does what the logic asks of its controls. What the code
// sets raises no event. Every event reaches the logic through the guard.
class QtWindow : public QDialog, public window::Window {
    Q_OBJECT
public:
    QtWindow(const window::DialogTemplate& dialogTemplate, window::DialogLogic& logic, QWidget* parent = nullptr);

    // The logic behind the guard: what an event is given to.
    window::DialogLogic& logic() { return logic_; }

    // Enter with no default button ends nothing; only the logic closes.
    void accept() override;
    // The close box and Escape: the logic decides.
    void reject() override;

    std::string Text(int id) const override;
    void SetText(int id, const std::string& text) override;
    bool IsChecked(int id) const override;
    void SetChecked(int id, bool checked) override;
    void Enable(int id, bool enabled) override;
    void SetEntries(int id, const std::vector<window::ListEntry>& entries) override;
    void Select(int id, int data) override;
    int Selected(int id) const override;
    void SetColumns(int id, const std::vector<std::string>& titles) override;
    void SetRows(int id, const std::vector<window::TableRow>& rows) override;
    void SelectRows(int id, const std::vector<int>& rows) override;
    std::vector<int> SelectedRows(int id) const override;
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    void EnableCommand(int command, bool enabled) override;
    void Close(int result) override;
    void ShowMessage(const window::Message& message) override;
    int Ask(const window::Question& question) override;
    std::optional<std::string> ChooseSaveFile() override;
    int RunDialog(window::DialogKind kind, window::DialogLogic& logic) override;
    void StartTimer(int milliseconds) override;
    bool WatchSave(const std::string& path) override;
    ~QtWindow() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void RouteEvents(const window::DialogTemplate& dialogTemplate);

    window::GuardedLogic logic_;
    // A list box's selection set from code, whose change is not the user's.
    bool selectingFromCode_ = false;
    QTimer timer_;
    // The watch's descriptor, read in the event loop: no thread and no polling.
    std::unique_ptr<SaveWatch> watch_;
    QSocketNotifier* watchNotifier_ = nullptr;
};

} // namespace velmar::qt
