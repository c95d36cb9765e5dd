#pragma once

#include "save/GeneralRecord.h"
#include "window/FlagBoxes.h"
#include "window/TacticPicks.h"
#include "window/Window.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmar::window {

struct EditorState;

// The main window's general panel: which general it shows, with the ruler
// and the city that general had when read (or was last given), the edits
// over it, their Save, and the question before unsaved edits would be
// thrown away. The model holds none of this: it is what this window shows.
class GeneralPanel {
public:
    explicit GeneralPanel(EditorState& state);

    // The window the panel's controls are in; set once, before any other call.
    void Attach(Window& window) { window_ = &window; }

    // The general shown (0: none), the ruler it had when read or was last
    // given, and its city as read or last saved (-1: no general shown).
    int ShownSlot() const { return shownSlot_; }
    int ShownRuler() const { return shownRuler_; }
    int ShownCity() const { return shownCity_; }

    // Empties the panel, the entries of its lists too.
    void Clear();
    // Reads the general of slot and shows it; after a read that failed or
    // was refused it shows none.
    void Show(int slot);
    // The general list chose another general.
    void SelectGeneral();
    void PickTactic();
    void CheckAllTroopTypes() { troopTypeBoxes_.checkAll(window()); }
    void CheckAllFormations() { formationBoxes_.checkAll(window()); }

    bool HasUnsavedEdits() const;
    // Asks before the shown general's unsaved edits would be thrown away;
    // true when the action that would throw them away may go on.
    bool MayLeave();
    // True when the general was written; false when the Save was refused,
    // failed or cancelled. A file error is thrown.
    [[nodiscard]] bool Save();

    // Everything a Save gathers from the panel: the general's values as
    // they will be written, the chosen city and ruler (-1: none).
    struct Values {
        GeneralEdit edit;
        int city = -1;
        int ruler = -1;
        bool operator==(const Values&) const = default;
    };
    // What the panel showed before another program's write was read: the
    // general, its values as read, and the values typed over them, if any.
    struct Before {
        int slot = 0;
        Values shown;
        std::optional<Values> typed;
    };
    Before BeforeReading() const;
    // After the save was read again: the general shown before as the file
    // now holds it (none, when it left the roster), with the values typed
    // over it kept if the player chooses so.
    void ShowAgain(const Before& before);

private:
    Window& window() const { return *window_; }
    void ShowNone();
    // The panel showing values: the record's as read, or typed ones kept
    // over them.
    void ShowValues(const Values& values);
    void KeepTypedValues(const Values& typed, const Values& before);
    void ClearShownValues();
    Values Gather() const;
    std::vector<std::string> ValueWarnings() const;
    bool WriteToSave(int slot, const Values& values);
    void ShowTacticEntries(std::vector<TacticEntry> entries);
    void ShowNumber(int id, std::int32_t value);
    std::int32_t NumberOf(int id) const;

    EditorState& state_;
    Window* window_ = nullptr;
    FlagBoxes troopTypeBoxes_;
    FlagBoxes formationBoxes_;
    // What the tactic list shows, in its order, with the record slot each
    // entry came from.
    std::vector<TacticEntry> tacticEntries_;
    // The general the panel shows (0: none), its values as last read or
    // saved, and the experience its record holds.
    int shownSlot_ = 0;
    Values shownValues_;
    std::int32_t storedExperience_ = 0;
    // The ruler the shown general had when read, or was last given: a Save
    // gives a ruler only when another is chosen.
    int shownRuler_ = 0;
    // The city the shown general is in, as read or last saved (-1: no
    // general shown), which the city dialog opens on.
    int shownCity_ = -1;
};

} // namespace velmar::window
