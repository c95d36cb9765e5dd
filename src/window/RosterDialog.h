#pragma once

#include "save/GeneralRecord.h"
#include "save/SaveContext.h"
#include "window/BatchDialog.h"
#include "window/GeneralNumbers.h"
#include "window/Window.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmar::window {

// The roster, "武将一览": every general of the open save in a table, sorted
// by a click on a column title, narrowed by ruler, by city and by name (as
// each character of it is typed: characters, pinyin or initials), several
// selected at once and given one value in one batch edit ("批量修改...",
// one undo). Activating a row ends it with that general to be shown in the
// main window's panel. mayLeavePanel asks about the panel's unsaved edits
// before a batch is written or another general is shown there; true when
// it may go on.
class RosterDialog : public DialogLogic {
public:
    RosterDialog(SaveContext& save, std::function<bool()> mayLeavePanel);

    static constexpr int showGeneral = 1; // what the window is closed with after a row was activated

    void OnInit(Window& window) override;
    void OnClick(int id) override;
    void OnChoose(int id) override;
    void OnEdit(int id) override;
    void OnColumnClick(int id, int column) override;
    void OnActivate(int id, int data) override;

    // The general to show (its slot), once closed with showGeneral.
    int chosenSlot() const { return chosenSlot_; }
    // Whether a batch edit was written: the main window then shows the file anew.
    bool wrote() const { return wrote_; }

    // The columns: name, ruler, city, the twelve numbers, the held item.
    static constexpr int nameColumn = 0;
    static constexpr int rulerColumn = 1;
    static constexpr int cityColumn = 2;
    static constexpr int firstNumberColumn = 3;
    static constexpr int itemColumn = firstNumberColumn + static_cast<int>(generalNumbers.size());
    static constexpr int columnCount = itemColumn + 1;

private:
    // One general as the file holds it; no values for a record the end of
    // the file cuts short.
    struct General {
        int slot = 0;
        int id = 0; // the general ID the slot holds
        std::optional<GeneralEdit> values;
        std::vector<std::string> cells;
    };

    // The filters' choices: a ruler and a city, each allEntry, noneEntry
    // or a code, and the name's text (GBK; empty: every name).
    struct Filters {
        int ruler = 0;
        int city = 0;
        std::string name;
    };

    void ReadGenerals();
    void FillFilters();
    void ShowRows(const std::vector<int>& selectedSlots);
    void ShowColumns();
    void ShowCount();
    Filters ChosenFilters() const;
    static bool Shown(const General& general, const Filters& filters);
    std::vector<std::size_t> SortedOrder() const;
    std::string RulerText(std::int32_t ruler) const;
    void Batch();
    std::vector<std::string> ValueWarnings(const BatchChoice& choice, const std::vector<int>& slots) const;

    SaveContext& save_;
    std::function<bool()> mayLeavePanel_;
    Window* window_ = nullptr;
    std::vector<General> generals_; // in slot order
    std::string nameFilter_;        // the name filter's text as GBK, as typed last
    int sortColumn_ = -1;           // -1: slot order
    bool descending_ = false;
    int chosenSlot_ = 0;
    bool wrote_ = false;
};

} // namespace velmar::window
