#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QComboBox;
class QListWidget;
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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class OpenedBy { Dialog, Drop, Argument };

    void OnInitDialog();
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
};

} // namespace velmar::ui
