/*
 * Test double for window::DialogLogic that logs each event it receives as a line in events, in
 * arrival order, and then calls the matching std::function hook if one is set, so a test can both
 * check the order and react inside it. OnInit stores the window pointer before the init hook runs.
 * Choose and edit events are only logged. MayClose logs "close" and returns mayClose, so a test
 * can refuse a close.
 */
#pragma once

#include "window/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace velmar::test {

// A window's logic that records the events it gets, in order, as
// "click 1038", "choose 1000", "edit 1005", "command 32", "close".
class RecordingLogic : public window::DialogLogic {
public:
    std::function<void(window::Window&)> init;
    std::function<void(int)> click;
    std::function<void(int)> command;
    std::function<void(const std::string&)> drop;
    bool mayClose = true;
    std::vector<std::string> events;
    window::Window* window = nullptr;

    void OnInit(window::Window& w) override
    {
        window = &w;
        if (init)
            init(w);
    }
    void OnClick(int id) override
    {
        events.push_back("click " + std::to_string(id));
        if (click)
            click(id);
    }
    void OnChoose(int id) override { events.push_back("choose " + std::to_string(id)); }
    void OnEdit(int id) override { events.push_back("edit " + std::to_string(id)); }
    void OnCommand(int c) override
    {
        events.push_back("command " + std::to_string(c));
        if (command)
            command(c);
    }
    void OnDrop(const std::string& path) override
    {
        events.push_back("drop " + path);
        if (drop)
            drop(path);
    }
    bool MayClose() override
    {
        events.push_back("close");
        return mayClose;
    }
};

} // namespace velmar::test
