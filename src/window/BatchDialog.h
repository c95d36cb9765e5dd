#pragma once

#include "save/Fields.h"
#include "window/Window.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmar::window {

// What "批量修改..." asks: one field of the generals (one of their twelve
// numbers, or the held item) and the value it is to get.
struct BatchChoice {
    FieldId field = FieldId::force;
    std::string text;       // as typed (a number), or the item's name, UTF-8
    std::int32_t value = 0; // the number the text converts to, or the item's code
    bool operator==(const BatchChoice&) const = default;
};

// The small dialog of "批量修改...": the field, and a number typed or an
// item chosen for it. "确定" ends it with the choice; it writes nothing.
class BatchDialog : public DialogLogic {
public:
    // generals: how many are selected, for the dialog's line above the fields.
    explicit BatchDialog(int generals);

    static constexpr int chosen = 1; // what the window is closed with after "确定"

    void OnInit(Window& window) override;
    void OnClick(int id) override;
    void OnChoose(int id) override;

    const std::optional<BatchChoice>& choice() const { return choice_; }

private:
    bool ItemChosen() const;
    void ShowFieldInput();

    int generals_;
    Window* window_ = nullptr;
    std::optional<BatchChoice> choice_;
};

} // namespace velmar::window
