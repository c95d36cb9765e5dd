#pragma once

#include <QDialog>

class QComboBox;

namespace velmar::ui {

struct EditorState;

// The city-and-items dialog: shows the numbers of the chosen city and its
// ruler, writes the numbers back on "确定", and on the same press can fill
// the domestic stock of the ruler the save's header names. It keeps no data
// of its own: the numbers live in the program-wide CityEdit.
class CCity : public QDialog {
    Q_OBJECT
public:
    explicit CCity(EditorState& state, QWidget* parent = nullptr);

    // Enter in an edit reaches the dialog's OK, which does nothing: only
    // "确定" writes, and only "取消", Escape and the close box close.
    void accept() override;

private:
    void OnInitDialog();
    void SelectCity();
    void Apply();
    void EnableApply();
    void ShowRuler(int rulerIndex);
    void SetNumbersEnabled(bool enabled);

    EditorState& state_;
    QComboBox* cityList_ = nullptr;
};

} // namespace velmar::ui
