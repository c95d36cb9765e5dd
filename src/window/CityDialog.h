#pragma once

#include "save/CityRecord.h"
#include "save/Edits.h"
#include "window/Window.h"

#include <cstdint>

namespace velmar::window {

struct EditorState;

// What the city-and-items dialog decides: it shows the numbers of the chosen
// city and its ruler, writes the numbers back on "确定", and on the same
// press can fill the domestic stock of the ruler the save's header names. It
// keeps no data of its own: the numbers live in the program-wide CityEdit.
// Enter presses nothing: only "确定" writes, and only "取消", Escape and the
// close box close, asking about unsaved edits first.
class CityDialog : public DialogLogic {
public:
    // Opens on generalCity, the city of the general the main window shows
    // (-1: none shown; then nothing can be edited until a city is chosen).
    CityDialog(EditorState& state, int generalCity);

    static constexpr int closedByApply = 1; // what the window is closed with after "确定"

    void OnInit(Window& window) override;
    void OnClick(int id) override;
    void OnChoose(int id) override;
    void OnEdit(int id) override;
    bool MayClose() override;

private:
    Window& window() const { return *window_; }
    void SelectCity();
    void ShowCity(int city);
    void ShowNoCity();
    void Apply();
    // True when the numbers (and the stock, if asked for) were written.
    bool ApplyToCity();
    bool WriteCityToSave(int city, const CityEdit& values, StockFill stock);
    CityEdit GatherNumbers() const;
    bool HasUnsavedEdits() const;
    bool MayLeaveCity();
    void EnableApply();
    void ShowRuler(int rulerIndex);
    void SetNumbersEnabled(bool enabled);

    EditorState& state_;
    const int generalCity_;
    Window* window_ = nullptr;
    // The city the edits show (-1: none) and its numbers as read or written.
    int shownCity_ = -1;
    CityEdit shownValues_;
    std::int32_t storedMoney_ = 0; // what the record holds
    // The last read failed: nothing can be applied until a read succeeds.
    bool readFailed_ = false;
};

} // namespace velmar::window
