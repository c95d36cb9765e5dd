#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QComboBox;
class QListWidget;
class QMenu;
class QUrl;

namespace velmar::ui {

struct EditorState;

// The editor's main window: opens a save by the open-file dialog, by a drop
// or from the command line, shows and saves one general, and finds a general
// by the start of its name. It holds controls and handlers only; everything
// it edits lives in the EditorState.
class CzebDlg : public QDialog {
    Q_OBJECT
public:
    explicit CzebDlg(EditorState& state, QWidget* parent = nullptr);
    ~CzebDlg() override; // closes the save

    const QString& baseTitle() const { return baseTitle_; }

    // Loads a save named on the command line the way the open-file dialog
    // loads one.
    void OpenByArgument(const QString& path);

    // Rolls back the edits that a crash or a lost power interrupted, for
    // every save whose journal still matches it, and says so.
    void RecoverPendingEdits();

    void ClearGeneralPanel();
    void SelectGeneral();
    void PickTactic();
    void SaveGeneral();
    void CheckAllTroopTypes();
    void CheckAllFormations();
    void SearchGeneral();

    // The dialog's OK does nothing: neither Enter nor anything else ends the
    // window but its close box.
    void accept() override;

    // A command of the window menu: the About box for the About item
    // (command 16), else the window command itself.
    void OnSysCommand(int command);
    QMenu* windowMenu() const { return windowMenu_; }

    // The window menu's commands, with the window system's numbers.
    struct SysCommand {
        static constexpr int minimize = 0xF020;
        static constexpr int close = 0xF060;
    };
    static constexpr int aboutCommand = 16;
    static constexpr int aboutString = 101;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class OpenedBy { Dialog, Drop, Argument };

    void OnInitDialog();
    void BuildWindowMenu();
    void ShowWindowMenu(const QPoint& globalPosition);
    void RunCityDialog();
    void ShowAbout();
    void ConnectHandlers();
    void OpenByDialog();
    void OpenDropped(const QUrl& url);
    void LoadSave(const QString& path, OpenedBy openedBy);
    void FillLists();
    void RejectFile();

    void UncheckTroopTypes();
    void ShowTroopTypes(int value);
    void UncheckFormations();
    void ShowFormations(int value);
    void ShowTactics();
    void GatherTactics();
    void SetChecked(int id, bool checked);
    bool IsChecked(int id) const;
    void ShowNumber(int id, std::int32_t value);
    std::int32_t NumberOf(int id) const;
    void SetEnabled(int id, bool enabled);

    EditorState& state_;
    QString baseTitle_;
    // The lists bound to their template controls.
    QComboBox* generalList_ = nullptr;
    QComboBox* tacticPicker_ = nullptr;
    QListWidget* tacticList_ = nullptr;
    QComboBox* itemList_ = nullptr;
    QComboBox* rulerList_ = nullptr;
    QComboBox* cityList_ = nullptr;
    QMenu* windowMenu_ = nullptr;
};

} // namespace velmar::ui
